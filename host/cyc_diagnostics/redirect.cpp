// Sends standard output and standard error into the log, and back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/cyc_diagnostics/internal.h"

namespace session_log {
namespace {

constexpr int kFirstFreeDescriptor = STDERR_FILENO + 1;

// Service managers and some process libraries hand out sockets where a shell would use a pipe.
bool goes_to_file_or_pipe(int descriptor) {
    struct stat status;
    if (fstat(descriptor, &status) != 0) return false;
    return S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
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

FileDescriptor redirect_stream(FILE* stream, int log) {
    const int descriptor = fileno(stream);
    if (goes_to_file_or_pipe(descriptor)) return {};

    std::fflush(stream);
    FileDescriptor original(fcntl(descriptor, F_DUPFD_CLOEXEC, kFirstFreeDescriptor));
    if (!original || dup2(log, descriptor) < 0) return {};
    std::setvbuf(stream, nullptr, _IONBF, 0); // in order with the notes, and nothing is lost in a crash
    return original;
}

void restore_stream(FILE* stream, FileDescriptor original) {
    if (!original) return;
    std::fflush(stream);
    dup2(original.get(), fileno(stream));
}

} // namespace session_log
