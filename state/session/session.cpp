// A diagnostic session from construction to shutdown, and what becomes of a write that the writer refuses.
#include "state/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "state/session/impl.h"

namespace fs = std::filesystem;

namespace zorvat::diagnostics {
namespace {

using Options = DiagnosticSession::Options;

constexpr uint64_t kMinQueueBytes = 1024;
constexpr std::chrono::milliseconds kShutdownRetry{1};

std::string stopped_text(std::string_view reason) {
    return "Diagnostics stopped: " + std::string(reason);
}

// Repeats a command until the writer takes it or has failed. Asking for kQueueFull instead would drop the
// command whenever the worker made room between the refusal and the question.
void insist(const ReplayWriter& writer, const std::function<bool()>& command) {
    // This blocks the caller, so the command must be one that can be repeated after a refusal. The
    // pause gives the worker time to empty its queue.
    while (!command() && !ReplayWriter::is_latched(writer.status()))
        std::this_thread::sleep_for(kShutdownRetry);
}

} // namespace

// `segment` holds the number before the first one, as `begin_segment` adds 1. A `first_segment` of
// 0 wraps to 4294967295 here and back to 0 there. A storage error is kept as the failure instead
// of leaving the constructor.
DiagnosticSession::Impl::Impl(Options session_options)
    : options(std::move(session_options)), segment(options.first_segment - 1) {
    options.frames_per_segment = std::clamp<uint32_t>(options.frames_per_segment, 1, kMaxFramesPerSegment);
    try {
        open_storage();
        // A session that is not enabled still has its writer, so forced jobs such as reports and
        // log lines go through.
        recording = options.enabled;
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

void DiagnosticSession::Impl::open_storage() {
    // The name becomes part of file names in the folder, so one with a separator is refused: `a/b`
    // has the file name `b`, which differs.
    if (options.name.empty() || utf8(fs::path(options.name).filename()) != options.name)
        throw std::runtime_error("invalid diagnostic session name");
    fs::create_directories(options.folder);
    // This runs before the writer exists, so the old segments can be removed directly, with no job
    // competing for them. If it throws, the writer stays null and the session is a stopped one.
    if (options.legacy_layout) {
        adopt_earlier_segments();
        start_log();
    }
    // The floor applies to the writer's queue alone. With `queue_bytes` of 100 the writer gets
    // 1024, but `post` still refuses estimates above 100.
    writer = ReplayWriter::create_with_capacity(ReplayWriter::Format::kState,
                                                std::max(options.queue_bytes, kMinQueueBytes));
    if (!writer) throw std::runtime_error("diagnostic storage worker unavailable");
}

bool DiagnosticSession::Impl::writer_failed() const {
    return writer && ReplayWriter::is_latched(writer->status());
}

void DiagnosticSession::Impl::fail(std::string_view reason) {
    // The flags go first because copying the reason can run out of memory. `writer_segment_open`
    // and `gap_line_pending` are left as they are, since `shutdown` needs them to close the file
    // properly.
    recording = segment_open = gap_pending = false;
    failure = reason;
    const std::lock_guard lock(mutex);
    status_text = stopped_text(failure);
    std::fprintf(stderr, "%s\n", status_text.c_str());
}

// The order of the cases matters: a missing or failed writer must be recognised before the refusal
// is read as a full queue. The last case is the one that lets the recording go on.
bool DiagnosticSession::Impl::accepted(bool answer) {
    if (answer) return true;
    // `end` and forced jobs still reach the writer after a stop, and meet the same trouble again.
    const auto fail_once = [this](std::string_view reason) {
        if (failure != reason) fail(reason);
    };
    if (!writer) {
        fail_once(kNoWriterText);
    } else if (writer_failed()) {
        fail_once(writer->error());
    } else if (options.streaming) {
        fail_once("background writer queue is full.");
    } else {
        ++gaps;
        gap_pending = true;
        // The line is due only if the writer has a segment to put it in; a refused begin, coming
        // after the end, adds none. The `|=` keeps a line that was due already.
        gap_line_pending |= writer_segment_open;
        segment_open = false;
    }
    return false;
}

bool DiagnosticSession::Impl::post(std::function<void()> job, uint64_t estimate, bool force) {
    if (!writer || !(force || recording)) return false;
    // A job larger than the whole queue could not fit even when it is empty, so it is treated like
    // a refusal by the writer: a failure when streaming, otherwise a gap.
    return accepted(estimate <= options.queue_bytes && writer->post(std::move(job), estimate));
}

Options DiagnosticSession::gba_profile(fs::path folder, std::string name) {
    return {.folder = std::move(folder), .name = std::move(name)};
}

Options DiagnosticSession::streaming_profile(fs::path folder, std::string name) {
    return {
        .folder = std::move(folder), .name = std::move(name), .queue_bytes = 16 * kMiB, .streaming = true};
}

Options DiagnosticSession::gb_profile(fs::path folder, std::string name) {
    Options options = streaming_profile(std::move(folder), std::move(name));
    options.number_width = 12;
    options.first_segment = 0;
    options.history_bytes = 64 * kMiB;
    options.legacy_layout = true;
    return options;
}

DiagnosticSession::DiagnosticSession(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

DiagnosticSession::~DiagnosticSession() {
    shutdown();
}

// The writer is asked as well because it can fail on its own thread, while the flag changes only
// when a call on this side notices.
bool DiagnosticSession::recording() const {
    return impl_->recording && impl_->writer && !impl_->writer_failed();
}

// A recorded failure outranks a healthy writer, so a session stopped through `stop` with a reason
// also reads as `kWriteFailed`.
DiagnosticSession::Status DiagnosticSession::status() const {
    return impl_->failure.empty() && impl_->writer ? impl_->writer->status() : Status::kWriteFailed;
}

// The text belongs to the session or its writer, and the next failure may replace it, so a caller
// that keeps it must copy it.
const char* DiagnosticSession::error() const {
    if (!impl_->failure.empty()) return impl_->failure.c_str();
    return impl_->writer ? impl_->writer->error() : kNoWriterText;
}

// A failed writer outranks the stored text, which may still announce an earlier report. The text
// is copied under the lock because a report job changes it on the writer's thread.
std::string DiagnosticSession::message() const {
    if (impl_->writer_failed()) return stopped_text(impl_->writer->error());
    const std::lock_guard lock(impl_->mutex);
    return impl_->status_text;
}

uint64_t DiagnosticSession::free_bytes() const {
    return impl_->writer ? impl_->writer->free_bytes() : 0;
}

void DiagnosticSession::stop(std::string_view reason) noexcept {
    try {
        impl_->fail(reason);
    } catch (const std::exception&) {
        // No memory for the text. The recording was turned off before that, which is what matters.
    }
}

void DiagnosticSession::drain() {
    if (impl_->writer) impl_->writer->drain();
}

// The order is fixed: the gap line and the final line must reach the segment before its end.
// Refusals are waited out here instead of going through `accepted`, which would turn a full queue
// into a new gap or failure. A stopped session takes the same path if its segment is still open in
// the writer.
const char* DiagnosticSession::shutdown(std::string_view final_line) {
    if (!impl_->writer) return error();
    ReplayWriter& writer = *impl_->writer;
    if (impl_->writer_segment_open) {
        if (impl_->gap_line_pending) insist(writer, [&] { return writer.line(kGapLine); });
        if (!final_line.empty()) insist(writer, [&] { return writer.line(final_line); });
        insist(writer, [&] { return writer.end(); });
        // Cleared even if the writer failed, so that the destructor's call after an explicit one
        // does not end the segment again.
        impl_->gap_line_pending = impl_->segment_open = impl_->writer_segment_open = false;
    }
    impl_->recording = false;
    return writer.shutdown();
}

} // namespace zorvat::diagnostics
