// The life of the session log, and the notes that go into it.
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <utility>

#include "host/diagnostics/cyc_diagnostics.h"
#include "host/diagnostics/cyc_diagnostics/internal.h"
#include "mods/mod_plugins.h"
#include "mods/mod_runtime.h"
#include "util/text.h"

using namespace session_log;

namespace {

// Opens, feeds and closes the one session log of the process. Enabling makes the file, sets up the
// redirection of stdout and stderr and arms the crash handler; disabling takes these down again,
// and a later enabling starts a new file. Notes go straight to the log's descriptor and are
// dropped while no log is open. The frame calls keep the last machine position, which the
// heartbeat, exit and stop notes print.
constexpr const char* kVersion = "1.0.1";
constexpr const char* kRevision = "unknown";
constexpr uint64_t kHeartbeatFrames = 300;

// The session log of the process. The exit handler and the crash handler reach it with no context, so the
// program has one.
struct SessionLog {
    std::optional<LogFile> log;
    Redirection saved_out, saved_err;
    Heartbeat heartbeat;
    // Counts every attempt to make a log, failed ones too. It goes into the file name, so two logs
    // made within one millisecond still get different names.
    unsigned session;
    bool startup;
    bool exit_registered;
    bool exiting;
    bool told; // that no log could be made
};
SessionLog s_session_log;
SessionLog& d = s_session_log;

// One write for the whole text, so that lines of different threads do not mix.
void write_to_log(const std::string& text) {
    file_write_all(d.log->descriptor.get(), text.data(), text.size());
}

void store_position(uint64_t frame, uint64_t cycles, uint32_t pc) {
    d.heartbeat.frame = frame;
    d.heartbeat.cycles = cycles;
    d.heartbeat.pc = pc;
}

void note_with_position(const std::string& event) {
    cyc_diagnostics_note("%s frame=%" PRIu64 " cycles=%" PRIu64 " pc=%04X", event.c_str(),
                         d.heartbeat.frame.load(), d.heartbeat.cycles.load(), d.heartbeat.pc.load());
}

void diagnostics_at_exit() {
    if (!d.exiting) cyc_diagnostics_note("process exit without recorded return code");
    cyc_diagnostics_disable();
}

void activate() {
    cyc_diagnostics_enable();
}

// In this file, which `main` needs: a library member that nothing refers to would not be linked.
[[gnu::constructor]] void register_cycle_diagnostics() {
    nes_mod_register_activation_plugin("neszorvat.diagnostics", activate);
}

} // namespace

void cyc_diagnostics_startup() {
    // Set for good: from here on cyc_diagnostics_sync no longer closes the log when the feature is
    // deselected.
    d.startup = true;
    cyc_diagnostics_enable();
    cyc_diagnostics_note("startup: entered main; initializing host");
}

void cyc_diagnostics_exit(int code) {
    d.exiting = true;
    note_with_position(text_format("exit code=%d", code));
}

bool cyc_diagnostics_enable() {
    if (d.log) return true;

    // Must come before the log is created: in a process started with a standard descriptor closed,
    // the log would take that number and pass for stdout or stderr.
    reserve_standard_descriptors();
    d.log = create_log_file(++d.session);
    if (!d.log) {
        if (!std::exchange(d.told, true))
            std::fprintf(stderr, "[diagnostics] Cannot create a session log (errno=%d)\n", errno);
        return false;
    }
    store_position(0, 0, 0);
    d.exiting = false;
    // Registered at most once, however often the log is reopened.
    if (!std::exchange(d.exit_registered, true)) std::atexit(diagnostics_at_exit);

    const int log = d.log->descriptor.get();
    d.saved_out.begin(stdout, log);
    d.saved_err.begin(stderr, log);
    cyc_diagnostics_note("session version=%s revision=%s pointer_bits=%zu time=UTC backend=cycle", kVersion,
                         kRevision, sizeof(void*) * CHAR_BIT);

    // remove_old_logs relies on this name to delete a dump together with its log.
    const auto dump_path = std::filesystem::path(d.log->path).replace_extension(".dmp");
    const bool crash_handling_ready = start_crash_handling(log, dump_path, &d.heartbeat);
    note_system(crash_handling_ready);
    return true;
}

void cyc_diagnostics_disable() {
    if (!d.log) return;
    note_with_position("diagnostics stopped");
    // The crash handler and both redirections were given the log's bare descriptor number, so they
    // stop before the log itself is let go.
    stop_crash_handling();
    d.saved_out.end(stdout);
    d.saved_err.end(stderr);
    d.log.reset();
}

void cyc_diagnostics_sync() {
    if (d.startup || nes_mod_feature_selected("neszorvat.developer.diagnostics", "diagnostics"))
        cyc_diagnostics_enable();
    else
        cyc_diagnostics_disable();
}

bool cyc_diagnostics_active() {
    return d.log.has_value();
}

const char* cyc_diagnostics_log_path() {
    return d.log ? d.log->path.c_str() : nullptr;
}

void cyc_diagnostics_note(const char* format, ...) {
    if (!d.log) return;
    va_list arguments;
    va_start(arguments, format);
    write_to_log("[diagnostics] " + text_vformat(format, arguments) + '\n');
    va_end(arguments);
}

void cyc_diagnostics_error(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = text_vformat(format, arguments);
    va_end(arguments);

    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    // An active redirection has already carried the text into the log through stderr. Where stderr
    // was left alone, as with a file or pipe, the log needs its own copy.
    if (d.log && !d.saved_err.active()) write_to_log(text);
}

void cyc_diagnostics_frame(uint64_t frame, uint64_t cycles, uint32_t pc) {
    if (!d.log) return;
    store_position(frame, cycles, pc);
    // Frames 1, 300 and 600 leave a heartbeat, and so would frame 0; the others only update the
    // stored position.
    if (frame == 1 || frame % kHeartbeatFrames == 0) note_with_position("heartbeat");
}
