// The bounded recorder of one play session: numbered segments in one folder, of which only the newest are
// kept. Its files are written and removed by a ReplayWriter, so only construction and shutdown wait for the
// disk. A failure is never thrown at the caller: it ends the recording and is kept as the session's error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "state/replay_writer.h"

namespace zorvat::diagnostics {

// One thread makes every call, except that `message` may be asked from any.
class DiagnosticSession {
public:
    static constexpr uint64_t kMiB = 1024 * 1024;
    static constexpr uint32_t kMaxFramesPerSegment = 600;

    struct Options {
        std::filesystem::path folder; // created when missing
        std::string name;             // a bare file name
        uint32_t number_width = 6;    // least digits of a segment number in file names
        uint32_t first_segment = 1;
        uint32_t frames_per_segment = kMaxFramesPerSegment; // clamped to 1..kMaxFramesPerSegment
        uint32_t max_segments = 360;
        uint32_t report_segments = 6;          // how many of the newest go into a bug report
        uint64_t queue_bytes = 32 * kMiB;      // the writer's queue; a checkpoint must stay below half of it
        uint64_t history_bytes = 256 * kMiB;   // checkpoint bytes over all kept segments
        uint64_t checkpoint_bytes = 16 * kMiB; // checkpoint bytes within one segment
        bool streaming = false;                // a full queue stops the session instead of leaving a gap
        bool legacy_layout = false;            // a folder shared with earlier sessions, and a log for each
        bool enabled = true;
        uint64_t blob_overhead = 0; // added to the accounted size of every captured blob
        std::string log_header;     // first content of the legacy layout's log
        std::string extension = ".replay";
    };

    using Status = ReplayWriter::Status;
    using Sidecars = ReplayWriter::Sidecars;
    using HeaderFunction = std::function<std::string(uint32_t segment)>;
    using Bytes = std::vector<uint8_t>;
    using StateFunction = std::function<Bytes()>;
    // Turns a run of frames into the bytes of its file, on the writer's thread.
    using BlobEncoder = std::function<Bytes(const Bytes& initial_state, const Bytes& input_records,
                                            uint64_t epoch, uint32_t frames, const Bytes& final_state)>;

    // --- session/session.cpp ---

    static Options gba_profile(std::filesystem::path folder, std::string name);
    static Options gb_profile(std::filesystem::path folder, std::string name);
    static Options streaming_profile(std::filesystem::path folder, std::string name);

    explicit DiagnosticSession(Options options);
    ~DiagnosticSession();

    bool recording() const;
    Status status() const;       // kWriteFailed after any failure of the session itself, else the writer's
    const char* error() const;   // null while all is well; valid until the next failure
    std::string message() const; // the status line for the player
    uint64_t free_bytes() const; // of the writer's queue

    void stop(std::string_view reason) noexcept;
    void drain();
    // Finishes the open segment with `final_line` and waits for the files. Returns the writer's error or
    // null.
    const char* shutdown(std::string_view final_line = {});

    // --- session/segments.cpp ---

    // Ends the open segment and opens the next. The second string of each sidecar is a suffix to the path of
    // the segment's text file.
    bool begin_segment(const HeaderFunction& header, const Sidecars& copies, const Sidecars& writes);
    bool end();
    // Whether a segment may be begun. After a gap that is once half the queue is free again.
    bool ready();

    // As in ReplayWriter. Outside a segment they answer false and do nothing.
    bool line(std::string_view text);
    bool frame(uint64_t number, const ReplayWriter::Part* parts, uint32_t count);
    bool snapshot(const void* data, uint64_t size, char kind);
    bool snapshot_raw(const void* data, uint64_t size);
    void completed_frame();

    // An epoch numbers the discontinuities of the recorded machine. A new one can stay in the open segment,
    // with `snapshot` and `accept_epoch`, as long as its checkpoint of `size` bytes fits the segment's
    // budget.
    bool needs_segment(uint64_t epoch, uint64_t size) const;
    bool discontinuity(uint64_t epoch) const;
    void accept_epoch(uint64_t epoch);
    uint64_t epoch() const;

    bool segment_open() const;
    uint32_t segment() const;        // `first_segment` - 1 until one is begun
    uint32_t oldest_segment() const; // `segment` while none is kept
    std::string segment_path() const;
    uint64_t gaps() const;
    bool has_gap() const;

    // --- session/report.cpp ---

    // Queues a bug report: a ZIP in the folder with the note, the state, the picture (0x00RRGGBB pixels, row
    // by row; left out unless 1..4096 each way), the log and the newest segments. Answers the report's path,
    // or an empty one when the report was not queued. Only the two newest reports of the folder are kept.
    std::filesystem::path report(Bytes current_state, const uint32_t* pixels, uint64_t pixel_count,
                                 uint32_t width, uint32_t height, std::string note);

    // --- session/log.cpp ---

    // Appends a time-stamped line to the session's own log, which only the legacy layout keeps.
    void log(std::string_view text);

    // --- session/blob.cpp ---

    // Blob capture: the frames' fixed-size input records are collected with the state at their start, and
    // each run of up to `frames_per_segment` frames becomes one segment file that `encoder` writes.
    // `capture_begin` goes before a frame, `capture_end` after it; a new epoch starts a new run.
    void capture_begin(uint64_t epoch, Bytes input, const StateFunction& state, BlobEncoder encoder);
    void capture_end(const StateFunction& state);
    // Closes the open run, if any. Call it before `shutdown`.
    void finish_blob(const StateFunction& state);

    struct Impl; // opaque outside session/

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace zorvat::diagnostics
