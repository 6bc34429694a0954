// Everything the replay writer's two threads share, and the worker's entry point.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "state/replay_writer.h"
#include "state/replay_writer/byte_ring.h"

namespace zorvat::diagnostics {

struct WriterChannel {
    using Status = ReplayWriter::Status;

    explicit WriterChannel(uint64_t capacity) : ring(capacity) {}

    // The first failure wins, whichever thread meets it.
    void latch(Status failure) {
        Status expected = Status::kReady;
        status.compare_exchange_strong(expected, failure);
    }

    ByteRing ring;
    std::atomic<Status> status = Status::kReady; // never kQueueFull
    std::atomic<bool> stop_requested = false;
};

// --- worker.cpp ---

// Slows the worker down like a busy disk, for tests of back-pressure.
struct WorkerDelays {
    static WorkerDelays from_environment();

    std::chrono::microseconds at_start, per_frame;
};

// Carries out commands until one fails, or until the ring is empty with a stop requested.
void run_worker(WriterChannel& channel, ReplayWriter::Format format, WorkerDelays delays);

// Empties the ring without carrying anything out. Only for whoever is its consumer.
void discard_commands(ByteRing& ring);

} // namespace zorvat::diagnostics
