// Sends standard output and standard error into the log, and back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/diagnostics/cyc_diagnostics/internal.h"

namespace session_log {
namespace {

constexpr int kFirstFreeDescriptor = STDERR_FILENO + 1;

// Service managers and some process libraries hand out sockets where a shell would use a pipe.
bool goes_to_file_or_pipe(int descriptor) {
    struct stat status;
    if (fstat(descriptor, &status) != 0) return false;
    return S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

// In order with the notes, and nothing is lost in a crash.
void unbuffer(FILE* stream) {
    std::setvbuf(stream, nullptr, _IONBF, 0);
}

} // namespace

void reserve_standard_descriptors() {
    // Each opening takes the lowest free number, so the first one above the standard three is the last.
    FileDescriptor null_device;
    do {
        null_device.release();
        null_device = FileDescriptor(open("/dev/null", O_RDWR));
    } while (null_device && null_device.get() < kFirstFreeDescriptor);
}

void Redirection::begin(FILE*& stream, int log) {
    descriptor_ = fileno(stream);
    log_ = log;
    if (goes_to_file_or_pipe(descriptor_)) return;

    std::fflush(stream);
    unbuffer(stream);
    if (isatty(descriptor_))
        replace_stream(stream);
    else
        replace_descriptor();
}

void Redirection::end(FILE*& stream) {
    if (old_stream_) std::fclose(std::exchange(stream, std::exchange(old_stream_, nullptr)));
    if (old_destination_) dup2(old_destination_.get(), descriptor_);
    old_destination_ = {};
}

void Redirection::replace_stream(FILE*& stream) {
    FILE* both = fopencookie(this, "w", {.write = write_to_log_and_terminal});
    if (!both) return;
    unbuffer(both);
    old_stream_ = std::exchange(stream, both);
}

void Redirection::replace_descriptor() {
    FileDescriptor destination(fcntl(descriptor_, F_DUPFD_CLOEXEC, kFirstFreeDescriptor));
    if (destination && dup2(log_, descriptor_) >= 0) old_destination_ = std::move(destination);
}

// Neither a full disk nor a closed terminal may keep the text from the other.
ssize_t Redirection::write_to_log_and_terminal(void* redirection, const char* text, size_t size) {
    const auto& self = *static_cast<const Redirection*>(redirection);
    const bool logged = file_write_all(self.log_, text, size);
    const bool shown = file_write_all(self.descriptor_, text, size);
    return logged || shown ? size : 0;
}

} // namespace session_log
