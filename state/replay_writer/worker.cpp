// The replay writer's thread: takes commands from the ring and decides when the files are flushed.
#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>

#include "state/replay_writer/channel.h"
#include "state/replay_writer/command.h"
#include "state/replay_writer/segment_files.h"
#include "util/file.h"

namespace zorvat::diagnostics {
namespace {

using Clock = std::chrono::steady_clock;

// Polling keeps the producer free of system calls: it has nobody to wake.
constexpr std::chrono::milliseconds kIdlePoll{2};
constexpr std::chrono::milliseconds kFlushInterval{100};

std::chrono::microseconds delay_from(const char* variable) {
    const char* text = std::getenv(variable);
    return std::chrono::microseconds(text ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0);
}

// Writing past the file-size limit raises SIGXFSZ at the writing thread, which would end the game with the
// recording. With the signal blocked the write merely fails.
void block_file_size_signal() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

std::unique_ptr<PostedJob> take_job(RingView payload) {
    return std::unique_ptr<PostedJob>(payload.take_value<PostedJob*>());
}

class Worker {
public:
    Worker(WriterChannel& channel, ReplayWriter::Format format, WorkerDelays delays)
        : channel_(channel), delays_(delays), files_(format) {}

    void run() {
        std::this_thread::sleep_for(delays_.at_start);
        if (!serve()) discard_commands(channel_.ring);
        check(files_.close());
    }

private:
    // False after a failure.
    bool serve() {
        // In this order: whatever was queued before the stop was requested is in the ring by then.
        while (!channel_.stop_requested || !channel_.ring.empty())
            if (!take_command_or_idle() || !check(flush_when_due())) return false;
        return true;
    }

    bool take_command_or_idle() {
        const std::optional<Command> command = peek_command(channel_.ring);
        if (!command) {
            std::this_thread::sleep_for(kIdlePoll);
            return true;
        }
        // Latched first, so that nobody sees the ring drained and the writer still healthy.
        const bool succeeded = check(try_to_perform(*command));
        channel_.ring.consume(command->size());
        dirty_ = files_.is_open();
        return succeeded;
    }

    bool try_to_perform(const Command& command) {
        try {
            return perform(command.header, command.payload);
        } catch (...) {
            return false;
        }
    }

    bool perform(const CommandHeader& header, RingView payload) {
        switch (header.kind) {
        case CommandKind::kBegin: {
            const std::optional<BeginRequest> request = decode_begin(payload);
            return request && files_.begin(*request);
        }
        case CommandKind::kSnapshot: return files_.write_checkpoint(payload, static_cast<char>(header.tag));
        case CommandKind::kLine: return files_.write_text(payload);
        case CommandKind::kFrame:
            std::this_thread::sleep_for(delays_.per_frame);
            return files_.write_frame(header, payload);
        case CommandKind::kRemove: return file_remove(payload.to_string()) || errno == ENOENT;
        case CommandKind::kEnd: return files_.close();
        case CommandKind::kSnapshotRaw: return files_.write_blob(payload);
        case CommandKind::kPost: return run_job(take_job(payload));
        }
        return false;
    }

    bool run_job(std::unique_ptr<PostedJob> job) {
        if (!files_.flush()) return false;
        (*job)();
        return true;
    }

    bool flush_when_due() {
        if (!dirty_) return true;
        const Clock::time_point now = Clock::now();
        if (now - last_flush_ < kFlushInterval) return true;
        last_flush_ = now;
        dirty_ = false;
        return files_.flush();
    }

    bool check(bool succeeded) {
        if (!succeeded) channel_.latch(ReplayWriter::Status::kWriteFailed);
        return succeeded;
    }

    WriterChannel& channel_;
    const WorkerDelays delays_;
    SegmentFiles files_;
    bool dirty_ = false;
    Clock::time_point last_flush_ = Clock::now();
};

} // namespace

WorkerDelays WorkerDelays::from_environment() {
    return {.at_start = delay_from("ZORVAT_DIAGNOSTICS_TEST_WRITER_START_DELAY_US"),
            .per_frame = delay_from("ZORVAT_DIAGNOSTICS_TEST_WRITER_DELAY_US")};
}

void run_worker(WriterChannel& channel, ReplayWriter::Format format, WorkerDelays delays) {
    block_file_size_signal();
    Worker(channel, format, delays).run();
}

void discard_commands(ByteRing& ring) {
    while (const std::optional<Command> command = peek_command(ring)) {
        if (command->header.kind == CommandKind::kPost) take_job(command->payload).reset();
        ring.consume(command->size());
    }
}

} // namespace zorvat::diagnostics
