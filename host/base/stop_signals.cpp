// The signals that end a run the orderly way, headless or in a window.
#include <signal.h>
#include <time.h>

#include <atomic>
#include <initializer_list>

#include "host/base/cyc_stop_signals.h"

namespace {

// A terminal that closes, and `timeout`, send the signal to the process and to its group: the same request
// arrives twice within moments. Only a later one is the player's second request, which ends the run at once.
constexpr int64_t kRepeatNanoseconds = 1'000'000'000;

// The signal that asked the run to end, or 0, and when it came: set by the signal handler, which takes no
// context.
volatile sig_atomic_t s_stop_signal = 0;
std::atomic<int64_t> s_stop_time{0};

int64_t monotonic_nanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now); // safe in a signal handler
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void note_stop_signal(int number) {
    const int64_t now = monotonic_nanoseconds();
    if (s_stop_signal == 0) {
        s_stop_time = now;
        s_stop_signal = number;
        return;
    }
    if (now - s_stop_time < kRepeatNanoseconds) return;
    signal(number, SIG_DFL);
    raise(number);
}

} // namespace

void cyc_host_catch_stop_signals() {
    struct sigaction action = {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, number);
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(number, &action, nullptr);
}

void cyc_host_ignore_file_size_signal() {
    signal(SIGXFSZ, SIG_IGN);
}

int cyc_host_stop_signal() {
    return s_stop_signal;
}
