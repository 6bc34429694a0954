// Opens, feeds and closes the output files of a headless run. Their formats are in host/output/.
#include "host/run/cyc_host/run_outputs.h"

#include <cinttypes>
#include <filesystem>
#include <utility>

#include "hardware/cyc_machine.h"
#include "hardware/hw_timing.h"
#include "host/output/frame_log.h"
#include "host/output/hash_line.h"
#include "host/output/numbered_path.h"
#include "host/output/png_writer.h"
#include "host/output/wav_writer.h"
#include "native/cyc_ramview.h"
#include "native/cyc_run.h"
#include "native/cyc_trace.h"
#include "native/game_cyc.h"
#include "util/text.h"

namespace {

constexpr uint32_t kDefaultAudioRate = 48000;
constexpr size_t kAudioBlockSamples = 4096;

// The frame being run, and the log if that frame goes into it. The run's observer, which reads them, takes
// no context.
struct Observed {
    // Set by begin_frame before the frame runs, so an observer called in the middle of it sees the
    // right number.
    int32_t frame;
    // Null outside the requested range or without a frame log, which turns observe_frame_log into
    // a no-op.
    FILE* log;
};
Observed s_observed;

// Reached in one of two ways, by the chosen moment: end_frame calls it for kVblankStart, and the
// run loop calls it as cyc_run_observer for kPostRender. A frame is therefore logged once.
void observe_frame_log() {
    if (s_observed.log) write_frame_log(s_observed.log, s_observed.frame);
}

CycPicture machine_picture() {
    return {cyc_frame_argb(), kScreenWidth, kScreenHeight};
}

} // namespace

bool DurableStream::open(const char* path) {
    file_ = zorvat_atomic_file_begin(path, UINT64_MAX);
    stream_ = zorvat_atomic_file_stream(file_);
    return file_ != nullptr;
}

// Exchanging the handle for null first means that the destructor's abort can't touch a file
// already handed to the commit. Whatever the result, the object then counts as closed.
bool DurableStream::commit() {
    stream_ = nullptr;
    return zorvat_atomic_file_commit(std::exchange(file_, nullptr));
}

void DurableStream::abandon() {
    stream_ = nullptr;
    zorvat_atomic_file_abort(std::exchange(file_, nullptr));
}

// After finish() the streams are already empty, so this second close writes nothing.
RunOutputs::~RunOutputs() {
    close_streams();
}

bool RunOutputs::open() {
    if (options_.hashes && !open_stream(hashes_, options_.hashes)) return false;
    const FileAtFrame& trace = options_.trace;
    if (trace.path && trace.frame >= 0 && !open_stream(trace_, trace.path)) return false;
    // Either stream needs the machine's tracing, so one flag serves both.
    if (hashes_ || trace_) cyc_trace_enabled = true;

    if (options_.capture_log) cyc_ramview_capture_start();
    if (options_.miss_log) miss_log_.emplace();
    if (options_.frame_log && !open_frame_log()) return false;
    return !options_.wav || open_wav();
}

void RunOutputs::begin_frame(int32_t frame) {
    // The stream is lent to the tracer for its one frame: with a trace frame of 5, begin_frame(5)
    // sets it and begin_frame(6) takes it away again.
    cyc_trace_file = options_.trace.due(frame) ? trace_.get() : nullptr;
    s_observed.frame = frame;
    s_observed.log = options_.frame_log_frames.contains(frame) ? frame_log_.get() : nullptr;
}

void RunOutputs::end_frame(int32_t frame) {
    // For kPostRender the record was already taken while the frame ran.
    if (options_.frame_log_at == FrameLogMoment::kVblankStart) observe_frame_log();
    if (hashes_) write_hash_line(hashes_.get(), frame);
    // The stream is closed when the machine has no audio output, even though a WAV path was given.
    if (wav_) drain_audio();
    if (options_.state_dump.due(frame)) write_text(options_.state_dump.path, cyc_hw_state_dump);
    // Frame 0 counts as a multiple: with `every` at 60, pictures are due at frames 0, 60 and 120.
    if (options_.presented.due(frame)) write_numbered(options_.presented.path, frame, cyc_session_picture());
    if (options_.screenshots.due(frame)) write_numbered(options_.screenshots.path, frame, machine_picture());
    if (options_.memory_dump.due(frame)) write_text(options_.memory_dump.path, cyc_mem_state_dump);
}

// Only a failed capture log or RAM view list makes this false. Failures of the streams, the miss
// log and the pictures show in all_written() alone.
bool RunOutputs::finish() {
    close_streams();
    if (miss_log_) write_miss_log();
    if (options_.capture_log && !write_capture_log()) return false;
    if (options_.ram_view_list && !write_text(options_.ram_view_list, cyc_ramview_list)) return false;
    if (options_.screenshots.path) write_png(options_.screenshots.path, machine_picture());
    if (options_.presented.path) write_png(options_.presented.path, cyc_session_picture());
    return true;
}

// One failure keeps all_written_ false for the rest of the run; later successes don't restore it.
bool RunOutputs::check(bool written, const std::string& path) {
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        all_written_ = false;
    }
    return written;
}

// --- Files that grow with the run

bool RunOutputs::open_stream(DurableStream& stream, const char* path) {
    return check(stream.open(path), path);
}

// A write that failed along the way shows here, and leaves the earlier file as it was.
void RunOutputs::close_stream(DurableStream& stream, const char* path) {
    // A stream that was not asked for has a null path, which must not reach the std::string
    // parameter of check().
    if (stream) check(stream.commit(), path);
}

void RunOutputs::close_streams() {
    // The tracer and the observer let go of their streams before these are committed.
    cyc_trace_file = nullptr;
    s_observed.log = nullptr;
    close_stream(frame_log_, options_.frame_log);
    // The header written at the start said 0 samples; this one gives the real count. If it fails,
    // abandoning the stream makes the next line skip it, so that a file with a wrong header is not
    // committed.
    if (wav_ && !check(wav_header(wav_.get(), audio_rate_, wav_samples_), options_.wav)) wav_.abandon();
    close_stream(wav_, options_.wav);
    close_stream(hashes_, options_.hashes);
    close_stream(trace_, options_.trace.path);
}

bool RunOutputs::open_frame_log() {
    if (!open_stream(frame_log_, options_.frame_log)) return false;
    write_frame_log_header(frame_log_.get());
    if (options_.frame_log_at == FrameLogMoment::kPostRender) {
        cyc_set_observe_line(kPostRenderLine);
        cyc_run_observer = observe_frame_log;
    }
    return true;
}

bool RunOutputs::open_wav() {
    // The session may answer with a rate other than the default, so the machine and both headers
    // use its answer.
    audio_rate_ = cyc_session_audio_rate(kDefaultAudioRate);
    // A machine without audio is no failure: the run goes on, no WAV file is made and all_written_
    // stays as it was.
    if (!cyc_audio_enable(static_cast<int32_t>(audio_rate_))) {
        std::fprintf(stderr, "%s has no audio output\n", cyc_hw_name());
        return true;
    }
    // This header holds the place for the final one. When only the header fails, the stream is
    // open and must be abandoned, or the destructor would commit it.
    if (!check(wav_.open(options_.wav) && wav_header(wav_.get(), audio_rate_, 0), options_.wav)) {
        wav_.abandon();
        return false;
    }
    std::printf("audio: %u Hz, %s output stage%s\n", audio_rate_, cyc_console_name(cyc_console()),
                console_is_default_ ? " (the board's default)" : "");
    return true;
}

void RunOutputs::drain_audio() {
    int16_t block[kAudioBlockSamples];
    // Reads until nothing is waiting, since a frame's samples need not fit one block. A count of 0
    // ends the loop.
    while (const size_t count = cyc_audio_read(block, kAudioBlockSamples)) {
        // The session's audio goes into the block before it is appended, so the file holds the
        // mix.
        cyc_session_audio_mix(block, count);
        wav_append(wav_.get(), {block, count});
        wav_samples_ += count;
    }
}

// --- Files written in one go

// Through the durable store, so that a full disk leaves the earlier file whole.
bool RunOutputs::write_text(const char* path, void (*print)(FILE*)) {
    DurableStream file;
    return check(file.open(path) && (print(file.get()), file.commit()), path);
}

void RunOutputs::write_png(const std::string& path, const CycPicture& picture) {
    const auto [pixels, width, height] = picture;
    DurableStream file;
    // The PNG writer returns 0 on success. After a failure the commit is skipped, and the
    // destructor of `file` discards the temporary file.
    check(file.open(path.c_str()) && zp_png_write_argb_file(file.get(), pixels, width, height, width) == 0 &&
              file.commit(),
          path);
}

void RunOutputs::write_numbered(const char* series, int32_t frame, const CycPicture& picture) {
    const std::string path = numbered_path(series, frame);
    // The refusals include the files that check_run_files registered with numbered_protect. A
    // refused picture is skipped and marks the run as not fully written, but doesn't stop it.
    if (const char* refusal = numbered_refusal(path)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), refusal);
        all_written_ = false;
        return;
    }
    write_png(path, picture);
}

void RunOutputs::write_miss_log() {
    // Read before the merge, so that the message counts this run alone.
    const uint32_t this_run = miss_log_->rom_addresses();
    if (!check(miss_log_->merge_into(options_.miss_log), options_.miss_log)) return;
    std::printf("miss-log: %u ROM addresses started an instruction on the interpreter this run -> %s\n",
                this_run, options_.miss_log);
}

bool RunOutputs::write_capture_log() {
    const int32_t variants = cyc_ramview_capture_write(options_.capture_log, cyc_native_program_name);
    // A negative count means failure; 0 variants is a valid result.
    if (!check(variants >= 0, options_.capture_log)) return false;
    std::printf("capture-log: %" PRIu64 " RAM instructions ran with no view this run; "
                "%d instruction variants -> %s\n",
                cyc_ramview_stats.interpreted, variants, options_.capture_log);
    return true;
}
