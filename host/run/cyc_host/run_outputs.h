// The files that a headless run was asked for, and when each is written. One that cannot be written is named
// on standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/game/cyc_session.h"
#include "host/output/miss_log.h"
#include "host/run/cyc_host/run_options.h"
#include "util/atomic_file.h"

// A file that grows during the run under a temporary name, and takes its own name when it is complete.
class DurableStream {
public:
    DurableStream() = default;
    DurableStream(const DurableStream&) = delete;
    DurableStream& operator=(const DurableStream&) = delete;
    ~DurableStream() { zorvat_atomic_file_abort(file_); }

    bool open(const char* path);
    FILE* get() const { return stream_; }
    explicit operator bool() const { return file_ != nullptr; }
    // True when every byte reached the disk under the file's own name.
    bool commit();
    void abandon();

private:
    ZorvatAtomicFile* file_ = nullptr;
    FILE* stream_ = nullptr;
};

// One at a time: it hooks into the machine's trace and run loop.
class RunOutputs {
public:
    explicit RunOutputs(const RunOptions& run)
        : options_(run.outputs), console_is_default_(run.machine.console == kConsoleDefault) {}
    // Completes the files of a run that was cut short.
    ~RunOutputs();
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;

    // Opens the files that grow with every frame. False: the run must not start.
    bool open();

    // Failures in these two let the run go on.
    void begin_frame(int32_t frame);
    void end_frame(int32_t frame);

    // Writes the files that describe the whole run and closes the others. False: the run must end here.
    bool finish();

    bool all_written() const { return all_written_; }

private:
    // Reports the file unless it was `written`, which it returns.
    bool check(bool written, const std::string& path);

    bool open_stream(DurableStream& stream, const char* path);
    void close_stream(DurableStream& stream, const char* path);
    void close_streams();

    bool open_frame_log();
    bool open_wav();
    void drain_audio();

    bool write_text(const char* path, void (*print)(FILE*));
    void write_png(const std::string& path, const CycPicture& picture);
    // One of a numbered series, never in the place of a file that is not the run's own.
    void write_numbered(const char* series, int32_t frame, const CycPicture& picture);
    void write_miss_log();
    bool write_capture_log();

    const OutputOptions& options_;
    const bool console_is_default_;
    DurableStream hashes_, trace_, frame_log_, wav_;
    uint32_t audio_rate_ = 0;
    uint64_t wav_samples_ = 0;
    std::optional<MissLog> miss_log_;
    bool all_written_ = true;
};
