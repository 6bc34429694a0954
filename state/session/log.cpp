// The legacy layout's session log: time-stamped lines, appended by the writer's thread one file open each.
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "state/session/impl.h"
#include "util/file.h"

namespace zorvat::diagnostics {
namespace {

constexpr size_t kMaxLoggedText = 4096;    // bytes of one line's text
constexpr uint64_t kMaxLogBytes = 1 << 20; // past this every further line is dropped

// "YYYYMMDD-HHMMSS-MICROSECONDS": the UTC time, then the whole count of microseconds since 1970, from one
// reading of the clock so that the two agree.
std::string time_stamp() {
    const int64_t microseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
    const std::time_t seconds = static_cast<std::time_t>(microseconds / 1'000'000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char date[32];
    const size_t length = std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &utc);
    return std::string(date, length) + "-" + std::to_string(microseconds);
}

} // namespace

void DiagnosticSession::Impl::append_log(std::string_view line) {
    if (log_bytes > kMaxLogBytes) return;
    // Opened and closed for each line, so that every line that was written is on the disk after a crash.
    FileHandle file = file_open(log_path, "ab");
    if (!file || std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() ||
        !file_close(std::move(file)))
        throw std::runtime_error("session log write failed");
    log_bytes += line.size();
}

void DiagnosticSession::log(std::string_view text) {
    if (impl_->log_path.empty()) return;
    try {
        std::string line = time_stamp() + " ";
        line.append(text.substr(0, kMaxLoggedText)).push_back('\n');
        const uint64_t estimate = line.size();
        impl_->post([impl = impl_.get(), line = std::move(line)] { impl->append_log(line); }, estimate, true);
    } catch (const std::exception& error) {
        impl_->fail(error.what());
    }
}

} // namespace zorvat::diagnostics
