// What the files of the session log share.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <ucontext.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "util/file.h"

// The bounds of the executable's code in memory, from the linker.
extern "C" const char __executable_start[], etext[];

namespace session_log {

// Where the machine stood after the last frame. A crash on any thread reads it.
struct Heartbeat {
    std::atomic<uint64_t> frame, cycles;
    std::atomic<uint32_t> pc;
};

// --- log_file.cpp ---

struct LogFile {
    FileDescriptor descriptor;
    std::filesystem::path path; // absolute
};
// `attempt` goes into the name. After a failure errno says why.
std::optional<LogFile> create_log_file(unsigned attempt);

// --- redirect.cpp ---

// Gives a closed standard output or error a descriptor, which the next file opened would otherwise become.
void reserve_standard_descriptors();

// Sends `stdout` or `stderr` into the log unless it goes to a file or a pipe. A terminal goes on showing what
// is printed, or a mistyped option would end the run without a word: for that the variable is pointed at a
// stream that writes to both, as the GNU C library allows. Its descriptor stays the terminal's, so that a
// sanitizer's report is seen and an output file named /dev/stdout does not overwrite the log.
class Redirection {
public:
    void begin(FILE*& stream, int log);
    void end(FILE*& stream);
    bool active() const { return old_stream_ || old_destination_; }

private:
    void replace_stream(FILE*& stream);
    void replace_descriptor();
    static ssize_t write_to_log_and_terminal(void* redirection, const char* text, size_t size);

    int descriptor_ = -1; // the stream's
    int log_ = -1;
    FILE* old_stream_ = nullptr;     // set while the variable is replaced
    FileDescriptor old_destination_; // set while the descriptor is
};

// --- system_notes.cpp ---

void note_system(bool crash_handling_ready);

// --- crash.cpp ---

// `log` and `heartbeat` must last until stop_crash_handling. Returns whether crashes are handled.
bool start_crash_handling(int log, const std::filesystem::path& dump_path, const Heartbeat* heartbeat);
void stop_crash_handling();

// --- crash_dump.cpp: safe to call while another thread stands still in the allocator or holds any lock ---

struct Crash {
    siginfo_t signal;
    mcontext_t machine;
    pid_t thread;
    const Heartbeat* heartbeat;
};

void write_crash_line(int file, const Crash& crash);
// Returns 0, or the error that made it fail; then no file is left.
int write_crash_dump(const char* path, const Crash& crash);

} // namespace session_log
