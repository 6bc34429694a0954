// Ways to watch and to hold up the replay writer's thread that do not depend on how fast anything runs.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "state/replay_writer.h"
#include "tests/support/files.h"
#include "util/file.h"

namespace test {

constexpr const char* kFrameDelayVariable = "ZORVAT_DIAGNOSTICS_TEST_WRITER_DELAY_US";
constexpr const char* kStartDelayVariable = "ZORVAT_DIAGNOSTICS_TEST_WRITER_START_DELAY_US";

constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kSmallQueue = 4096;
constexpr uint64_t kCommandCost = 136; // queue bytes that a command takes besides its payload

// Polls until `condition` holds. The deadline only turns a hang into a failure.
inline bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A disk that hangs until told otherwise: a segment begun with `sidecars()` has the worker copy from a named
// pipe that nobody has opened. Declare it after the writer, so that it lets go first.
class StalledDisk {
public:
    StalledDisk() {
        EXPECT_EQ(mkfifo(pipe_.c_str(), kFileOwnerOnly), 0);
        zorvat::diagnostics::ReplayWriter::copies_wait_on_pipes = true;
    }
    ~StalledDisk() {
        release();
        zorvat::diagnostics::ReplayWriter::copies_wait_on_pipes = false;
    }

    zorvat::diagnostics::ReplayWriter::Sidecars sidecars(const std::string& destination = ".stall") const {
        return {{pipe_, destination}};
    }

    void release() {
        if (std::exchange(released_, true)) return;
        EXPECT_TRUE(eventually([&] { return open_and_close_pipe(); }));
    }

private:
    // Succeeds once the worker waits at the other end, and gives it an empty file to copy.
    bool open_and_close_pipe() const {
        return static_cast<bool>(FileDescriptor(open(pipe_.c_str(), O_WRONLY | O_NONBLOCK)));
    }

    TempDir folder_;
    std::filesystem::path pipe_ = folder_ / "pipe";
    bool released_ = false;
};

} // namespace test
