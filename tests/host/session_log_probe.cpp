// A program that keeps a session log and does to it what its arguments say, one step each, crashes included.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

#include "host/diagnostics/cyc_diagnostics.h"

namespace {

// The address lies in the first 64 KiB, which Linux normally leaves unmapped, and the dump test
// looks for this very number.
constexpr uintptr_t kBadAddress = 0xBAD0;
volatile bool keep_recursing = true;

[[gnu::noinline]] void write_to_bad_address() {
    // The inner volatile keeps the write, and the outer one hides the pointer's value from the
    // optimizer.
    volatile int* volatile target = reinterpret_cast<int*>(kBadAddress);
    *target = 1;
}

[[gnu::noinline]] int overflow_stack() {
    volatile int local = 0;
    // Adding to the result after the call rules out a tail call, which would reuse one frame and
    // not exhaust the stack.
    return keep_recursing ? overflow_stack() + local : 0;
}

void read_beyond_mapped_file() {
    // The file has no bytes, so mapping it succeeds but reading the page raises SIGBUS rather than
    // SIGSEGV.
    const void* empty = mmap(nullptr, 1, PROT_READ, MAP_SHARED, memfd_create("empty", 0), 0);
    std::exit(*static_cast<const volatile char*>(empty));
}

void divide_by_zero() {
    // Division by zero is undefined in C++, so the instruction is written out to get SIGFPE.
    asm volatile("xor %%ecx, %%ecx; div %%ecx" ::: "eax", "ecx", "edx");
}

void crash_on_two_threads() {
    std::latch both_running(2);
    const auto crash = [&] {
        // Neither thread writes until both have arrived, so the two crashes overlap.
        both_running.arrive_and_wait();
        write_to_bad_address();
    };
    const std::jthread first(crash), second(crash);
}

// A crash path that printed through stdio would wait for these locks for ever.
void crash_while_streams_are_locked() {
    flockfile(stdout);
    flockfile(stderr);
    // The crash needs another thread, because stdio locks are recursive and would not hold back
    // their owner.
    std::thread(write_to_bad_address).join();
}

void take_dump_name() {
    std::string path = cyc_diagnostics_log_path();
    close(creat(path.replace(path.size() - 3, 3, "dmp").c_str(), 0600));
}

int terminal = -1;

void send_to_terminal(int descriptor) {
    if (terminal < 0) terminal = posix_openpt(O_RDWR | O_NOCTTY);
    // The other end cannot be opened before it is unlocked.
    unlockpt(terminal);
    dup2(open(ptsname(terminal), O_WRONLY | O_NOCTTY), descriptor);
}

// Writes what the terminal has shown to "screen.txt". A mark sent after it says when all has been read.
void save_screen() {
    std::ignore = write(open(ptsname(terminal), O_WRONLY | O_NOCTTY), "$", 1);
    std::ofstream screen("screen.txt");
    // The terminal turns "\n" into "\r\n", so dropping "\r" restores the printed text.
    for (char shown; read(terminal, &shown, 1) == 1 && shown != '$';)
        if (shown != '\r') screen << shown;
}

void run_601_frames() {
    // Ending one past 600 lets the tests tell the last frame from the last heartbeat.
    for (uint64_t frame = 1; frame <= 601; ++frame)
        cyc_diagnostics_frame(frame, frame * 1000, 0xC0DE);
}

void print() {
    std::puts("to output");
    std::fputs("to error\n", stderr);
    cyc_diagnostics_error("refused %d\n", 42);
}

const std::map<std::string_view, void (*)()> kSteps = {
    {"startup", cyc_diagnostics_startup},
    {"enable", [] { cyc_diagnostics_enable(); }},
    {"disable", cyc_diagnostics_disable},
    {"sync", cyc_diagnostics_sync},
    {"exit", [] { cyc_diagnostics_exit(7); }},
    {"frames", run_601_frames},
    {"print", print},
    {"print-by-name", [] { std::ofstream("/dev/stdout") << "by name\n"; }},
    {"chdir", [] { std::ignore = chdir("/"); }},
    {"terminal-output", [] { send_to_terminal(STDOUT_FILENO); }},
    {"terminal-error", [] { send_to_terminal(STDERR_FILENO); }},
    {"save-screen", save_screen},
    {"close-output", [] { close(STDOUT_FILENO); }},
    {"take-dump-name", take_dump_name},
    {"bad-write", write_to_bad_address},
    {"overflow", [] { overflow_stack(); }},
    {"bus-error", read_beyond_mapped_file},
    {"illegal", [] { __builtin_trap(); }},
    {"divide", divide_by_zero},
    {"abort", std::abort},
    {"throw", [] { throw 0; }},
    {"two-threads", crash_on_two_threads},
    {"locked-streams", crash_while_streams_are_locked},
};

} // namespace

int main(int argc, char** argv) {
    const rlimit no_core_files = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core_files);
    // An unknown step makes at() throw, which ends the program. After the last step main simply
    // returns, with no exit code recorded unless "exit" was among the steps.
    for (int i = 1; i < argc; ++i)
        kSteps.at(argv[i])();
}
