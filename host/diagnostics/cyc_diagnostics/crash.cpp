// Catches fatal signals. The crashed thread only logs one line; a worker that has stood by since the log was
// opened writes the dump, so that a dump that gets stuck cannot keep the process from ending.
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <string>

#include "host/base/cyc_exit_code.h"
#include "host/diagnostics/cyc_diagnostics/internal.h"
#include "host/diagnostics/cyc_diagnostics/signal_safe_writer.h"

namespace session_log {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kDumpTimeoutMilliseconds = 10'000;
constexpr int kNoTimeout = -1;
constexpr size_t kHandlerStackSize = 65'536;

// Once set it stays set. Setting and waiting are async-signal-safe.
class Event {
public:
    bool create() {
        descriptor_ = FileDescriptor(eventfd(0, EFD_CLOEXEC));
        return static_cast<bool>(descriptor_);
    }
    void destroy() { descriptor_ = {}; }

    void set() const {
        const uint64_t increment = 1;
        file_write_all(descriptor_.get(), &increment, sizeof increment);
    }
    void wait(int timeout_milliseconds) const {
        pollfd event = {.fd = descriptor_.get(), .events = POLLIN};
        TEMP_FAILURE_RETRY(poll(&event, 1, timeout_milliseconds));
    }

private:
    FileDescriptor descriptor_;
};

int s_log_handle;
std::string s_dump_path;
Event s_request, s_done;
std::optional<pthread_t> s_worker;
std::atomic<bool> s_shutdown, s_crashing;
Crash s_crash;

struct sigaction s_old_actions[std::size(kFatalSignals)];
stack_t s_old_stack;
// The handler of a stack overflow needs a stack of its own.
alignas(std::max_align_t) char s_handler_stack[kHandlerStackSize];

// --- After a crash: async-signal-safe calls only ---

void dump_and_report() {
    const int error = write_crash_dump(s_dump_path.c_str(), s_crash);
    SignalSafeWriter log(s_log_handle);
    log << "[diagnostics] minidump=" << (error == 0 ? "written" : "failed");
    log << " win32_error=" << Decimal{static_cast<uint64_t>(error)} << '\n';
    log.flush();
    fsync(s_log_handle);
}

void* dump_worker(void*) {
    // Signals for the process must go to other threads, and a fault of this one ends the process at once.
    sigset_t all_signals;
    sigfillset(&all_signals);
    pthread_sigmask(SIG_SETMASK, &all_signals, nullptr);

    s_request.wait(kNoTimeout);
    if (!s_shutdown && s_crashing) dump_and_report();
    s_done.set();
    return nullptr;
}

// Only the first crash is logged. Another thread's waits too, or it would cut the dump short.
void log_crash(const siginfo_t* info, const void* context) {
    if (!s_crashing.exchange(true)) {
        s_crash.signal = *info;
        s_crash.machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
        s_crash.thread = gettid();
        write_crash_line(s_log_handle, s_crash);
        fsync(s_log_handle);
        s_request.set();
    }
    s_done.wait(kDumpTimeoutMilliseconds);
}

// The signal comes again, unhandled, when this returns: the parent and the system's crash reporter see it as
// it was.
void unhandled_exception(int number, siginfo_t* info, void* context) {
    log_crash(info, context);
    signal(number, SIG_DFL);
    raise(number);
}

void abort_signal(int, siginfo_t* info, void* context) {
    log_crash(info, context);
    _exit(kExitAborted);
}

// --- Before and without one ---

void install_handlers() {
    const stack_t stack = {.ss_sp = s_handler_stack, .ss_size = sizeof s_handler_stack};
    sigaltstack(&stack, &s_old_stack);

    struct sigaction action = {};
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        action.sa_sigaction = kFatalSignals[i] == SIGABRT ? abort_signal : unhandled_exception;
        sigaction(kFatalSignals[i], &action, &s_old_actions[i]);
    }
}

void restore_handlers() {
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        sigaction(kFatalSignals[i], &s_old_actions[i], nullptr);

    // The stack belongs to the thread that opened the log, and any thread may call exit.
    stack_t stack;
    if (sigaltstack(nullptr, &stack) == 0 && stack.ss_sp == s_handler_stack)
        sigaltstack(&s_old_stack, nullptr);
}

} // namespace

bool start_crash_handling(int log, const std::filesystem::path& dump_path, const Heartbeat* heartbeat) {
    s_log_handle = log;
    s_dump_path = dump_path;
    s_crash.heartbeat = heartbeat;
    s_crashing = false;
    s_shutdown = false;

    pthread_t worker;
    if (!s_request.create() || !s_done.create() ||
        pthread_create(&worker, nullptr, dump_worker, nullptr) != 0)
        return false;
    s_worker = worker;
    install_handlers();
    return true;
}

void stop_crash_handling() {
    if (s_worker) {
        restore_handlers();
        s_shutdown = true;
        s_request.set();
        pthread_join(*s_worker, nullptr);
        s_worker.reset();
    }
    s_request.destroy();
    s_done.destroy();
}

} // namespace session_log
