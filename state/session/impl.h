// The state of a diagnostic session, and the steps that its operations share.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "state/replay_writer.h"
#include "state/session.h"

namespace zorvat::diagnostics {

constexpr const char* kNoWriterText = "storage worker unavailable";
constexpr std::string_view kGapLine = "G\n"; // ends a segment that lost a write

constexpr const char* kLegacySegmentPrefix = "segment-";
constexpr const char* kLegacySegmentExtension = ".replay";

// `value` in decimal, padded with zeros to at least `width` digits.
inline std::string number(uint64_t value, uint32_t width) {
    const std::string digits = std::to_string(value);
    return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

// A path as text. File names are bytes here, so one in another encoding passes through and still opens.
inline std::string utf8(const std::filesystem::path& path) {
    return path.string();
}

struct DiagnosticSession::Impl {
    // One kept segment.
    struct Entry {
        std::filesystem::path path;               // of its text file
        uint64_t bytes = 0;                       // what it counts against `history_bytes`
        std::vector<std::filesystem::path> files; // all of them, in the order of their removal
        uint32_t number = 0;
    };

    // The open run of a blob capture.
    struct Blob {
        Bytes initial_state;
        Bytes input_records; // one after another
        uint64_t epoch = 0;
        uint32_t frames = 0;      // completed
        uint64_t record_size = 0; // of every input record: that of the run's first
        bool frame_open = false;  // its input record is in, its end has not come
        BlobEncoder encoder;
    };

    // --- session.cpp ---

    explicit Impl(Options session_options);
    void open_storage();
    bool writer_failed() const;
    // Ends the recording. The writer's side of an open segment is left for `shutdown` to finish.
    void fail(std::string_view reason);
    // Passes on the writer's answer to a command, after turning a refusal into a failure or a gap.
    bool accepted(bool answer);
    // Queues a job that owns about `estimate` bytes; with `force`, even after the recording has stopped.
    bool post(std::function<void()> job, uint64_t estimate, bool force);

    // --- segments.cpp ---

    std::filesystem::path path(uint32_t segment_number) const;
    bool writable() const { return writer && recording && segment_open; }
    bool write_pending_gap_line();
    // Makes room in the history for `size` more bytes, then has `write` give them to the writer.
    bool checkpoint(uint64_t size, const std::function<bool()>& write);

    // --- history.cpp ---

    void remember(Entry entry);
    void forget_oldest();
    bool over_budget() const;
    // Queues the removal of the oldest segments until the history is within its budgets.
    bool evict(bool keep_newest);

    // --- legacy_layout.cpp ---

    void adopt_earlier_segments();
    void start_log();

    // --- log.cpp ---

    // On the writer's thread: appends one line, unless the log has grown past its limit.
    void append_log(std::string_view line);

    // --- blob.cpp ---

    // Hands the run to the writer as the next segment. A run that ends inside a frame keeps no final state.
    void close_blob(Bytes final_state);

    Options options;
    std::deque<Entry> history; // oldest first
    uint64_t history_total = 0;

    uint32_t segment;
    uint32_t segment_frames = 0;
    uint64_t segment_checkpoint_bytes = 0;
    uint64_t epoch = 0;
    uint64_t gaps = 0;
    uint64_t reports = 0; // numbers given to bug reports, refused ones included

    bool recording = false;
    // A gap closes the segment for the caller at once, and for the writer only after the gap line.
    bool segment_open = false;
    bool writer_segment_open = false;
    bool gap_pending = false;
    bool gap_line_pending = false;

    std::string failure;            // the latest; empty while there is none
    std::filesystem::path log_path; // empty outside the legacy layout
    uint64_t log_bytes = 0;         // appended since construction; the writer's thread alone uses it
    std::unique_ptr<Blob> blob;     // the open run of a blob capture

    std::mutex mutex; // guards only status_text
    std::string status_text = "Local diagnostics ready.";

    // Null when construction failed. Last, so that its thread is gone before anything a job may refer to.
    std::unique_ptr<ReplayWriter> writer;
};

} // namespace zorvat::diagnostics
