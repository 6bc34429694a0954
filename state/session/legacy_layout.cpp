// The older folder layout, where the sessions in a folder share one history and each has a log.
#include "state/session/housekeeping.h"
#include "state/session/impl.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace zorvat::diagnostics {
namespace {

constexpr const char* kLogPrefix = "session-";
constexpr const char* kLogExtension = ".log";
constexpr size_t kLogsKept = 8;

} // namespace

void DiagnosticSession::Impl::adopt_earlier_segments() {
    for (const fs::path& file : list_owned(options.folder, kLegacySegmentPrefix, kLegacySegmentExtension))
        remember({.path = file, .bytes = fs::file_size(file), .files = {file}});
    while (over_budget()) {
        fs::remove(history.front().path);
        forget_oldest();
    }
}

void DiagnosticSession::Impl::start_log() {
    log_path = options.folder / (kLogPrefix + options.name + kLogExtension);
    write(log_path, text_bytes(options.log_header));
    prune_flat(options.folder, kLogPrefix, kLogExtension, kLogsKept);
}

} // namespace zorvat::diagnostics
