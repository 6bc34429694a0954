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

// What the fatal-signal handler and the dump worker share. A signal handler takes no context, so the process
// has one.
struct CrashHandling {
    int log_handle;
    std::string dump_path;
    Event request, done;
    std::optional<pthread_t> worker;
    std::atomic<bool> shutdown, crashing;
    Crash crash;
    struct sigaction old_actions[std::size(kFatalSignals)];
    stack_t old_stack;
};
CrashHandling s_handling;
CrashHandling& h = s_handling;
// The handler of a stack overflow needs a stack of its own, apart from the record so it stays in .bss.
alignas(std::max_align_t) char s_handler_stack[kHandlerStackSize];

// --- After a crash: async-signal-safe calls only ---

void dump_and_report() {
    const int error = write_crash_dump(h.dump_path.c_str(), h.crash);
    SignalSafeWriter log(h.log_handle);
    log << "[diagnostics] minidump=" << (error == 0 ? "written" : "failed");
    log << " win32_error=" << Decimal{static_cast<uint64_t>(error)} << '\n';
    log.flush();
    fsync(h.log_handle);
}

void* dump_worker(void*) {
    // Signals for the process must go to other threads, and a fault of this one ends the process at once.
    sigset_t all_signals;
    sigfillset(&all_signals);
    pthread_sigmask(SIG_SETMASK, &all_signals, nullptr);

    h.request.wait(kNoTimeout);
    if (!h.shutdown && h.crashing) dump_and_report();
    h.done.set();
    return nullptr;
}

// Only the first crash is logged. Another thread's waits too, or it would cut the dump short.
void log_crash(const siginfo_t* info, const void* context) {
    if (!h.crashing.exchange(true)) {
        h.crash.signal = *info;
        h.crash.machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
        h.crash.thread = gettid();
        write_crash_line(h.log_handle, h.crash);
        fsync(h.log_handle);
        h.request.set();
    }
    h.done.wait(kDumpTimeoutMilliseconds);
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
    sigaltstack(&stack, &h.old_stack);

    struct sigaction action = {};
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        action.sa_sigaction = kFatalSignals[i] == SIGABRT ? abort_signal : unhandled_exception;
        sigaction(kFatalSignals[i], &action, &h.old_actions[i]);
    }
}

void restore_handlers() {
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        sigaction(kFatalSignals[i], &h.old_actions[i], nullptr);

    // The stack belongs to the thread that opened the log, and any thread may call exit.
    stack_t stack;
    if (sigaltstack(nullptr, &stack) == 0 && stack.ss_sp == s_handler_stack)
        sigaltstack(&h.old_stack, nullptr);
}

} // namespace

bool start_crash_handling(int log, const std::filesystem::path& dump_path, const Heartbeat* heartbeat) {
    h.log_handle = log;
    h.dump_path = dump_path;
    h.crash.heartbeat = heartbeat;
    h.crashing = false;
    h.shutdown = false;

    pthread_t worker;
    if (!h.request.create() || !h.done.create() ||
        pthread_create(&worker, nullptr, dump_worker, nullptr) != 0)
        return false;
    h.worker = worker;
    install_handlers();
    return true;
}

void stop_crash_handling() {
    if (h.worker) {
        restore_handlers();
        h.shutdown = true;
        h.request.set();
        pthread_join(*h.worker, nullptr);
        h.worker.reset();
    }
    h.request.destroy();
    h.done.destroy();
}

} // namespace session_log
