// The replay capture: when to record, where, the segments and why each begins, the per-frame lines, and the
// end of the recording with its archive.
#include "state/cyc_replay.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "hardware/cyc_cartridge.h"
#include "hardware/cyc_machine.h"
#include "mods/cyc_cheat.h"
#include "mods/mod_plugins.h"
#include "mods/mod_runtime.h"
#include "native/cyc_run.h"
#include "native/game_cyc.h"
#include "state/cyc_replay_archive.h"
#include "state/cyc_state.h"
#include "state/session_c.h"
#include "util/file.h"

namespace {

// Also the ceiling: cyc_replay_init takes NESZORVAT_REPLAY_HISTORY_MIB only from 2 to 256, so the
// environment can shrink the history but not grow it.
constexpr uint64_t kDefaultHistoryBytes = uint64_t{256} << 20;
// With the default segment length this comes to an hour: 360 segments of 600 frames are 216000
// frames at about 60 per second, and 360 of 500 are 180000 at about 50.
constexpr uint32_t kMaxSegments = 360;
constexpr uint64_t kQueueBytes = uint64_t{16} << 20;
// Bytes of event text held between two frame beginnings. The buffer is allocated one byte larger
// so that a completely full one still has room for its terminator.
constexpr size_t kEventCapacity = 256 * 1024;
// One byte under 8 MiB, so a checkpoint plus its overhead stays below half of kQueueBytes. The
// largest machine state accepted is 8388607 - 1352 = 8387255 bytes.
constexpr size_t kCheckpointLimit = 8388607;
constexpr size_t kCheckpointOverhead = 1352;
constexpr size_t kHeaderSize = 6144;
constexpr const char* kPackage = "neszorvat.developer.replay";
constexpr const char* kFeature = "replay-capture";

// Indexed by Why and written on the header's WHY line, so both lists must keep the same order.
// Entry 0 is empty because reason 0 means that no new segment is needed.
const char* const WHY_NAME[] = {"",
                                "start",
                                "segment length",
                                "frames skipped or machine replaced",
                                "save state loaded",
                                "settings changed",
                                "recording resumed"};
enum Why : int { kWhyStart = 1, kWhyLength, kWhySkipped, kWhyLoaded, kWhySettings, kWhyResumed };

// The capture's state, cleared by cyc_replay_init.
struct State {
    // `enabled` gates the frame calls. `stopped` latches once the session has failed. `suspended`
    // and `blocked_by_mods` are pauses that the next permitted frame beginning lifts with a new
    // segment.
    uint8_t enabled, stopped, recorder_started, suspended, blocked_by_mods;
    ZorvatDiagSession* session;
    char session_base[1300];
    char session_name[200];
    char folder[1100];
    char recovery[1320];
    char program[64];
    char segment_path[1600];
    uint32_t frames_per_segment;
    uint64_t history_bytes;
    uint8_t segment_open;
    // What the next frame must start with to continue the open segment. cyc_replay_frame_end sets
    // both after its H line is written, and a mismatch at the next beginning opens a new segment.
    uint32_t expected_frame;
    uint64_t expected_cycles;
    // Values in force when the segment opened. The header or the checkpoint describes them only
    // once, so a later change calls for a new segment.
    uint32_t seg_load_count, seg_settings_revision, seg_mods_revision, seg_policy;
    uint32_t policy;
    int32_t seg_video_mode, seg_video_width, seg_drawable_width, seg_drawable_height;
    // Last light gun state written to this segment. Both flags are reset on opening, so the first
    // frame states the gun again instead of relying on the previous segment.
    uint8_t gun_known, gun_first_frame;
    int32_t gun_x, gun_y, gun_trigger;
    // Owned here: allocated by start_recorder, freed by cyc_replay_shutdown or on a failed start.
    // It holds `event_length` bytes followed by a terminator.
    char* events;
    uint64_t event_length;
    uint8_t event_overflow;
    uint8_t frame_begun;
    uint32_t begun_frame;
    uint64_t ticks_begin, ticks_end, ticks_open_total, ticks_open_worst, frames_counted, openings;
};

State S;
// This and the three variables below stay outside S, so values set before cyc_replay_init survive
// its clearing of S.
char s_config_path[1100];
int s_mod_allows = 1;
int s_plan_has_feature = 0;
CycReplayHost s_host{};

// Nanoseconds from a clock that doesn't jump with the wall time; kTicksPerSecond has to match this
// unit.
uint64_t ticks() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
constexpr double kTicksPerSecond = 1e9;

void copy_text(char* out, size_t capacity, const char* text) {
    std::snprintf(out, capacity, "%s", text ? text : "");
}

// --- Host facts

void note(const char* text) {
    // The host callbacks are optional. These wrappers turn a missing one into no output, false or
    // 0, so the rest of the capture can call them without checking.
    if (s_host.note) s_host.note(text);
}
void report_error(const char* text) {
    if (s_host.error) s_host.error(text);
}
bool mods_enabled() {
    return s_host.mods_enabled && s_host.mods_enabled();
}
uint32_t mods_revision() {
    return s_host.mods_revision ? s_host.mods_revision() : 0;
}
uint32_t settings_revision() {
    return s_host.settings_revision ? s_host.settings_revision() : 0;
}
int32_t video_mode() {
    return s_host.video_mode ? s_host.video_mode() : 0;
}
int32_t video_width() {
    return s_host.video_width ? s_host.video_width() : 0;
}
void drawable_size(int32_t* width, int32_t* height) {
    *width = *height = 0;
    if (s_host.drawable_size) s_host.drawable_size(width, height);
}

// Text beyond 2047 characters is cut off, which suits messages but not data that must be complete.
[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...) {
    char text[2048];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

// --- Plug-in

void replay_plan_reset() {
    s_plan_has_feature = 0;
}
void replay_plan_activate() {
    s_plan_has_feature = 1;
}

// A static object, so both callbacks are registered during program start-up. The reset callback
// clears the flag and the activation sets it again if the plan includes the plug-in;
// cyc_replay_mods_applied then reads the result.
struct RegisterReplayCapture {
    RegisterReplayCapture() {
        nes_mod_register_reset_callback(replay_plan_reset);
        nes_mod_register_activation_plugin("neszorvat.replay-capture", replay_plan_activate);
    }
} register_replay_capture;

// --- Numbers from the environment: whole unsigned decimal text, or nothing.

bool env_number(const char* name, uint64_t* value) {
    const char* text = std::getenv(name);
    if (!text || !*text) return false;
    uint64_t result = 0;
    for (const char* at = text; *at; ++at) {
        if (*at < '0' || *at > '9') return false;
        // Checked before multiplying: up to this bound, result * 10 + 9 still fits in 64 bits, so
        // the sum below can't wrap.
        if (result > (UINT64_MAX - 9) / 10) return false;
        result = result * 10 + static_cast<uint64_t>(*at - '0');
    }
    *value = result;
    return true;
}

// --- Folder and recorder

bool prepare(const char* candidate) {
    return candidate && *candidate && zorvat_diag_prepare_folder(candidate, S.folder, sizeof S.folder);
}

// The replays go beside the session log, wherever the log went; without one, where the log would go.
bool choose_directory() {
    char variable[1300];
    // An explicit replay folder is final. If it can't be prepared the function fails instead of
    // recording somewhere the user didn't ask for.
    if (zorvat_diag_getenv("NESZORVAT_REPLAY_DIR", variable, sizeof variable)) return prepare(variable);
    const char* log = s_host.log_path ? s_host.log_path() : nullptr;
    if (log && *log) {
        // A log path without a directory part gives an empty string here, which prepare refuses,
        // and the search moves on to the next candidate.
        const std::string folder = std::filesystem::path(log).parent_path().string();
        if (folder.size() < sizeof variable && prepare(folder.c_str())) return true;
    }
    if (zorvat_diag_getenv("NESZORVAT_DIAGNOSTICS_DIR", variable, sizeof variable) && prepare(variable))
        return true;
    std::string base = executable_folder().string();
    while (!base.empty() && (base.back() == '/' || base.back() == '\\'))
        base.pop_back();
    base += "/diagnostics";
    if (base.size() <= 1299 && prepare(base.c_str())) return true;
    if (s_host.user_folder && prepare(s_host.user_folder())) return true;
    return false;
}

void no_folder() {
    std::fputs("[replay] no writable diagnostics folder; replay recording is off\n", stderr);
    note("[replay] no writable diagnostics folder; replay recording is off");
    // Keeps later frames from searching for a folder, and printing this message, again.
    S.enabled = 0;
}

void on_cheat(uint16_t address, uint8_t value);
void on_drive(char kind, uint32_t side);

// Stores the counters that frame_begin_impl compares on each frame. start_recorder calls it as
// well as open_segment_impl, though the first frame opens a segment anyway because none is open
// yet.
void remember_segment_start() {
    S.seg_load_count = cyc_state_load_count;
    S.seg_settings_revision = settings_revision();
    S.seg_mods_revision = mods_revision();
    S.seg_policy = S.policy;
}

// Sets up the recovery folder, the session and the event buffer, but opens no segment; the next
// frame beginning does that. Each failure clears `enabled`, so it isn't tried again on every
// frame.
bool start_recorder() {
    char when[32];
    const time_t now = std::time(nullptr);
    struct tm local {};
    if (!localtime_r(&now, &local) || std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local) == 0)
        copy_text(when, sizeof when, "session");
    // The process id separates two runs of the same program started within the same second.
    std::snprintf(S.session_name, sizeof S.session_name, "%s-replay-%s-%ld", S.program, when,
                  static_cast<long>(getpid()));
    // What a killed run or a failed archive left, before a new recording takes a name beside it.
    cyc_archive_recover(S.folder);
    if (!cyc_archive_begin(S.folder, S.session_name, sizeof S.session_name, S.recovery, sizeof S.recovery)) {
        report_error("[replay] cannot create the session recovery folder");
        S.enabled = 0;
        return false;
    }
    // Built after cyc_archive_begin, because that call receives session_name together with its
    // size and may adjust it.
    std::snprintf(S.session_base, sizeof S.session_base, "%s/%s", S.folder, S.session_name);

    ZorvatDiagSessionOptions options{};
    zorvat_diag_session_streaming_profile(&options, S.recovery, S.session_name);
    options.extension = ".cycreplay";
    options.frames_per_segment = S.frames_per_segment;
    options.max_segments = kMaxSegments;
    options.queue_bytes = kQueueBytes;
    options.history_bytes = S.history_bytes;

    S.events = static_cast<char*>(std::malloc(kEventCapacity + 1));
    ZorvatDiagSession* session = zorvat_diag_session_create(&options);
    // recorder_started is still 0 on this path, so cyc_replay_shutdown would return early and
    // release nothing. The buffer, the session and the recovery folder must therefore be dealt
    // with here.
    if (!S.events || !session || !zorvat_diag_session_recording(session)) {
        // The error text is fetched and printed before the session it was asked from is destroyed.
        const char* why = !session ? "out of memory" : zorvat_diag_session_error(session);
        report_error(
            format("[replay] could not start the replay session: %s", why ? why : "unknown error").c_str());
        std::free(S.events);
        S.events = nullptr;
        zorvat_diag_session_destroy(session);
        S.enabled = 0;
        cyc_archive_finish(S.recovery, S.session_name, 0, 0, nullptr);
        return false;
    }
    S.events[0] = '\0';
    S.session = session;
    S.recorder_started = 1;
    remember_segment_start();
    // Hooks go in only after the event buffer exists. Until a segment opens, ev_append ignores
    // what they report.
    cyc_cheat_change_hook = on_cheat;
    if (s_host.set_disk_hook) s_host.set_disk_hook(on_drive);
    const std::string line =
        format("[replay] recording to %s.zip (up to one hour or %u MiB of checkpoints, finalized on quit)",
               S.session_base, static_cast<unsigned>(S.history_bytes >> 20));
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    note(line.c_str());
    return true;
}

// --- Stops

bool check_writer() {
    if (!S.stopped && zorvat_diag_session_recording(S.session)) return true;
    if (!S.stopped) {
        S.stopped = 1;
        S.segment_open = 0;
        const char* why = zorvat_diag_session_error(S.session);
        const std::string line =
            format("[replay] recording stopped: %s", why ? why : "the replay session stopped");
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        note(line.c_str());
    }
    return false;
}

// Stops the session with `reason`, which check_writer then prints once.
void stop(const char* reason) {
    if (!S.stopped) zorvat_diag_session_stop(S.session, reason);
    check_writer();
}

// --- Segments

// Appends a formatted piece to the header, or drops it when it does not fit.
class Header {
public:
    explicit Header(char* buffer) : buffer_(buffer) { buffer_[0] = '\0'; }
    [[gnu::format(printf, 2, 3)]] void add(const char* pattern, ...) {
        const size_t left = kHeaderSize - used_;
        va_list arguments;
        va_start(arguments, pattern);
        const int length = std::vsnprintf(buffer_ + used_, left, pattern, arguments);
        va_end(arguments);
        // vsnprintf returns the length it wanted, not what it wrote. With 44 bytes left, 43
        // characters fit beside the terminator, while 44 would be cut, so that piece is undone by
        // restoring the terminator.
        if (length >= 1 && static_cast<size_t>(length) < left)
            used_ += static_cast<size_t>(length);
        else
            buffer_[used_] = '\0';
    }
    // For text that didn't come from a pattern here: it is copied as it is, so a percent sign in
    // it isn't read as a format.
    void add_text(const char* text, size_t length) {
        if (length >= 1 && length < kHeaderSize - used_) {
            std::memcpy(buffer_ + used_, text, length);
            used_ += length;
        }
        buffer_[used_] = '\0';
    }

private:
    char* buffer_;
    size_t used_ = 0;
};

// Closes the old segment, saves the machine, then writes header and checkpoint. `segment_open`
// becomes 1 only when both were accepted; any failure stops the whole recording, since frame lines
// without a starting state can't be replayed.
bool open_segment_impl(int reason, uint32_t first_frame) {
    if (S.segment_open) zorvat_diag_session_end(S.session);
    S.segment_open = 0;

    uint8_t* checkpoint = nullptr;
    size_t length = 0;
    char error[200] = "";
    // On success the buffer belongs to this function, so each later way out has to free it.
    if (!cyc_state_save(&checkpoint, &length, error, sizeof error)) {
        stop(format("cannot serialize the machine checkpoint: %s", error).c_str());
        return false;
    }
    if (length + kCheckpointOverhead > kCheckpointLimit) {
        std::free(checkpoint);
        stop("the machine checkpoint is larger than the bounded writer queue allows");
        return false;
    }
    const uint32_t number = zorvat_diag_session_next_segment(S.session);

    // A path given through cyc_replay_set_config_path takes precedence over the host's settings
    // path.
    const char* settings =
        s_config_path[0] ? s_config_path : (s_host.settings_path ? s_host.settings_path() : nullptr);
    // Stays null while mods are off, so the segment names no mod state that had no effect on it.
    const char* mods_state = mods_enabled() && s_host.mods_state_path ? s_host.mods_state_path() : nullptr;

    char* header = static_cast<char*>(std::malloc(kHeaderSize));
    if (!header) {
        std::free(checkpoint);
        stop("out of memory");
        return false;
    }
    Header text(header);
    text.add("CYCREPLAY 2\nSEGMENT %u\nSESSION %s\nFIRST_FRAME %u\nWHY %s\n", number, S.session_base,
             first_frame, WHY_NAME[reason]);
    text.add("PROGRAM %s prg=%08X cart=%08X\n", cyc_native_program_name ? cyc_native_program_name : "",
             cyc_native_prg_hash, cyc_native_cart_hash);
    text.add("REGION %s\nFDS %d\nEXTRA_SCANLINES %u\nNATIVE %d\n",
             cyc_region() == kRegionPal ? "pal" : "ntsc", cyc_is_fds() ? 1 : 0,
             static_cast<unsigned>(cyc_extra_scanlines()), cyc_run_native ? 1 : 0);
    if (cyc_is_fds()) {
        uint8_t auto_swap = 0, fast_load = 0;
        if (s_host.hle_plan) s_host.hle_plan(&auto_swap, &fast_load);
        text.add("HLE auto_swap=%d fast_load=%d\n", auto_swap, fast_load);
    }
    text.add("POLICY %08X\nMODS %d\n", S.policy, mods_enabled() ? 1 : 0);
    int32_t drawable_width, drawable_height;
    drawable_size(&drawable_width, &drawable_height);
    text.add("VIDEO %d %d %d %d\n", video_mode(), video_width(), drawable_width, drawable_height);
    int32_t view = 0;
    if (s_host.view_mode && s_host.view_mode(&view)) text.add("VIEW_MODE %d\n", view);
    if (s_host.taken_options) {
        char options[2048];
        // The host may return the length it needed instead of what it stored. A return of 3000 is
        // limited to 2047, and the shorter of that and the string length is then added.
        const size_t taken = std::min(s_host.taken_options(options, sizeof options), sizeof options - 1);
        text.add_text(options, std::strlen(options) < taken ? std::strlen(options) : taken);
    }
    text.add("BEGIN\n");

    const ZorvatReplaySidecar copies[2] = {{settings, ".config.ini"}, {mods_state, ".mods.toml"}};
    bool ok = zorvat_diag_session_begin(S.session, header, copies, 2, nullptr, 0);
    std::free(header);
    // The checkpoint must follow a successful begin, which opens the segment it belongs to. Both
    // buffers are freed whatever the result.
    if (ok) ok = zorvat_diag_session_snapshot_raw(S.session, checkpoint, length);
    std::free(checkpoint);

    if (ok && check_writer()) {
        if (!zorvat_diag_session_segment_path(S.session, S.segment_path, sizeof S.segment_path))
            S.segment_path[0] = '\0';
        S.segment_open = 1;
        S.seg_video_mode = video_mode();
        S.seg_video_width = video_width();
        S.seg_drawable_width = drawable_width;
        S.seg_drawable_height = drawable_height;
        remember_segment_start();
        // Pending events happened before the checkpoint was saved, so their effects are already in
        // it. Writing them to the new segment would apply them twice on replay.
        S.event_length = 0;
        S.events[0] = '\0';
        S.event_overflow = 0;
        S.gun_known = 0;
        S.gun_first_frame = 1;
        return true;
    }
    stop("the replay session refused a write");
    return false;
}

// Failed openings are counted too. The time spent here also falls within ticks_begin, as this runs
// inside frame_begin_impl; the final report therefore gives checkpoints as a part of begin.
bool timed_open(int reason, uint32_t frame) {
    const uint64_t start = ticks();
    const bool ok = open_segment_impl(reason, frame);
    const uint64_t spent = ticks() - start;
    S.openings += 1;
    S.ticks_open_total += spent;
    S.ticks_open_worst = std::max(S.ticks_open_worst, spent);
    return ok;
}

// --- Events

[[gnu::format(printf, 1, 2)]] void ev_append(const char* pattern, ...) {
    // With no open segment nothing needs logging, because the next segment starts from a
    // checkpoint that includes the change. After an overflow further events are refused, so the
    // log can't continue past a gap.
    if (!S.segment_open || !S.events || S.event_overflow) return;
    char line[96];
    va_list arguments;
    va_start(arguments, pattern);
    const int length = std::vsnprintf(line, sizeof line, pattern, arguments);
    va_end(arguments);
    // A line that was cut at 95 characters is dropped rather than stored incomplete.
    if (length <= 0 || length >= static_cast<int>(sizeof line)) return;
    if (S.event_length + static_cast<uint64_t>(length) > kEventCapacity) {
        // Doesn't stop the recording: the next frame beginning sees the flag and starts over from
        // a new checkpoint.
        S.event_overflow = 1;
        return;
    }
    std::memcpy(S.events + S.event_length, line, static_cast<size_t>(length));
    S.event_length += static_cast<uint64_t>(length);
    S.events[S.event_length] = '\0';
}

// Called through cyc_cheat_change_hook. The line is only buffered, tagged with the current frame
// number, and reaches the session at the next frame beginning.
void on_cheat(uint16_t address, uint8_t value) {
    ev_append("P %u %04X %02X\n", cyc_ring_frame, address, value);
}

void on_drive(char kind, uint32_t side) {
    if (kind == 'E')
        ev_append("D %u E\n", cyc_ring_frame);
    else
        ev_append("D %u I %u\n", cyc_ring_frame, side);
}

// --- Frames

void frame_begin_impl(const uint8_t first[2], const uint8_t second[4], const uint8_t third[2]) {
    S.frame_begun = 0;
    if (!S.enabled || S.stopped) return;

    if (s_mod_allows == 0) {
        // The block is checked on every frame, but the segment is closed and the message printed
        // only on the first one.
        if (!S.blocked_by_mods) {
            S.blocked_by_mods = 1;
            if (S.recorder_started) {
                if (S.segment_open) zorvat_diag_session_end(S.session);
                S.segment_open = 0;
                const std::string line =
                    format("[replay] recording stopped (Mods: Replay capture disabled); segment %u closed",
                           zorvat_diag_session_segment(S.session));
                std::fprintf(stderr, "%s\n", line.c_str());
                note(line.c_str());
            }
        }
        return;
    }
    // Reached when mods blocked recording during cyc_replay_init, which then returned before
    // choosing a folder or starting the session.
    if (!S.recorder_started) {
        if (!choose_directory()) {
            no_folder();
            return;
        }
        if (!start_recorder()) return;
    }
    if (!check_writer()) return;

    const uint32_t frame = cyc_ring_frame;
    int32_t drawable_width, drawable_height;
    drawable_size(&drawable_width, &drawable_height);
    int reason = 0;
    if (S.blocked_by_mods) {
        S.blocked_by_mods = 0;
        // Segment number 0 means the session has had no segment yet, so this is a first start
        // rather than a resumption.
        const bool started = zorvat_diag_session_segment(S.session) == 0;
        reason = started ? kWhyStart : kWhyResumed;
        const std::string line =
            format("[replay] recording %s (Mods: Replay capture enabled)", started ? "started" : "resumed");
        std::fprintf(stderr, "%s\n", line.c_str());
        note(line.c_str());
        if (S.suspended) {
            S.suspended = 0;
            reason = kWhyResumed;
        }
    } else if (S.suspended) {
        S.suspended = 0;
        reason = kWhyResumed;
    } else if (!S.segment_open) {
        reason = kWhyStart;
    } else if (zorvat_diag_session_needs_segment(S.session, 0, 0)) {
        // The tests run in order and the first match names the segment. A loaded state can also
        // disturb the frame and cycle counts, so it is tested before them to give the more precise
        // reason.
        reason = kWhyLength;
    } else if (cyc_state_load_count != S.seg_load_count) {
        reason = kWhyLoaded;
    } else if (settings_revision() != S.seg_settings_revision || mods_revision() != S.seg_mods_revision ||
               S.policy != S.seg_policy || video_mode() != S.seg_video_mode ||
               video_width() != S.seg_video_width || drawable_width != S.seg_drawable_width ||
               drawable_height != S.seg_drawable_height) {
        reason = kWhySettings;
    } else if (frame != S.expected_frame || cyc_cycle_count() != S.expected_cycles) {
        reason = kWhySkipped;
    }
    if (reason != 0 && !timed_open(reason, frame)) return;
    // Lost events make the open segment impossible to continue, so a new checkpoint replaces them.
    // A segment just opened above has cleared the flag, so a frame doesn't open two. The header
    // gives the reason as "settings changed".
    if (S.event_overflow && !timed_open(kWhySettings, frame)) return;

    // Events go out before this frame's input lines, as they happened before this beginning.
    if (S.event_length > 0) {
        if (!zorvat_diag_session_line(S.session, S.events)) {
            check_writer();
            return;
        }
    }
    S.event_length = 0;
    S.events[0] = '\0';

    char lines[512];
    int used = 0;
    CycZapperState gun{};
    cyc_zapper_state(&gun);
    // The gun is written only when it changed or the segment is new; a missing Z line means the
    // previous values still hold.
    if (gun.port != 0) {
        const int32_t trigger = gun.trigger ? 1 : 0;
        if (S.gun_first_frame || !S.gun_known || gun.x != S.gun_x || gun.y != S.gun_y ||
            trigger != S.gun_trigger) {
            used += std::snprintf(lines + used, sizeof lines - used, "Z %u %d %d %d\n", frame, gun.x, gun.y,
                                  trigger);
            S.gun_x = gun.x;
            S.gun_y = gun.y;
            S.gun_trigger = trigger;
            S.gun_known = 1;
        }
    }
    uint32_t words[4] = {};
    if (s_host.game_input) s_host.game_input(words);
    used += std::snprintf(lines + used, sizeof lines - used, "E %u %08X %08X %08X %08X\n", frame, words[0],
                          words[1], words[2], words[3]);
    std::snprintf(lines + used, sizeof lines - used, "I %u %02X %02X %02X %02X %02X %02X %02X %02X\n", frame,
                  first[0], first[1], second[0], second[1], second[2], second[3], third[0], third[1]);
    if (!zorvat_diag_session_line(S.session, lines)) {
        check_writer();
        return;
    }
    S.gun_first_frame = 0;
    S.frame_begun = 1;
    S.begun_frame = frame;
}

} // namespace

// The table is copied, and null removes all callbacks. It should be set before cyc_replay_init,
// which may already start the recorder and use the log path and disk hook.
void cyc_replay_set_host(const CycReplayHost* host) {
    s_host = host ? *host : CycReplayHost{};
}

// Run after the mod plan has been applied, since it reads the flag the plug-in callbacks left. The
// plan can block recording only if mods are on and the feature is present; otherwise recording is
// allowed.
int cyc_replay_mods_applied() {
    if (mods_enabled() && nes_mod_feature_present(kPackage, kFeature))
        s_mod_allows = s_plan_has_feature ? 1 : 0;
    else
        s_mod_allows = 1;
    return s_mod_allows;
}

void cyc_replay_set_config_path(const char* path) {
    copy_text(s_config_path, sizeof s_config_path, path);
}

// Needs the region to be known already, as it sets the default segment length. Starting may fail
// without a return value; frame calls then do nothing because `enabled` is 0.
void cyc_replay_init(const char* program_name) {
    const char* record = std::getenv("NESZORVAT_REPLAY_RECORD");
    // Only the first character counts, so "0" and "01" both turn recording off.
    if (record && record[0] == '0') {
        note("[replay] recording off (NESZORVAT_REPLAY_RECORD=0)");
        return;
    }
    S = State{};
    S.history_bytes = kDefaultHistoryBytes;
    // About ten seconds in either region. The environment can make segments shorter, down to 2
    // frames, but not longer.
    S.frames_per_segment = cyc_region() == kRegionPal ? 500 : 600;
    uint64_t value = 0;
    if (env_number("NESZORVAT_REPLAY_HISTORY_MIB", &value) && value >= 2 && value <= 256)
        S.history_bytes = value << 20;
    if (env_number("NESZORVAT_REPLAY_SEGMENT_FRAMES", &value) && value >= 2 && value <= S.frames_per_segment)
        S.frames_per_segment = static_cast<uint32_t>(value);

    if (!program_name || !*program_name) {
        copy_text(S.program, sizeof S.program, "game");
    } else {
        size_t at = 0;
        // The name becomes part of file names, so everything but ASCII letters and digits turns
        // into a dash, and it is cut at 63 characters. "My Game (1)" becomes "My-Game--1-".
        for (; program_name[at] && at < sizeof S.program - 1; ++at) {
            const char c = program_name[at];
            const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            S.program[at] = keep ? c : '-';
        }
        S.program[at] = '\0';
    }

    S.enabled = 1;
    if (s_mod_allows == 0) {
        S.blocked_by_mods = 1;
        note("[replay] recording off (Mods: Replay capture is disabled; enable it in Mods to record)");
        return;
    }
    if (!choose_directory()) {
        no_folder();
        return;
    }
    start_recorder();
}

void cyc_replay_set_policy(uint32_t policy) {
    // Takes effect at the next frame beginning, where a difference from seg_policy opens a new
    // segment. A value set before cyc_replay_init is lost when S is cleared.
    S.policy = policy;
}

void cyc_replay_frame_begin(const uint8_t first[2], const uint8_t second[4], const uint8_t third[2]) {
    if (!S.enabled) return;
    const uint64_t start = ticks();
    frame_begin_impl(first, second, third);
    S.ticks_begin += ticks() - start;
}

// Writes the H line against which a replay can be compared: both state hashes, the CPU registers
// and the cycle count after the frame. It pairs with the cyc_replay_frame_begin call before it.
void cyc_replay_frame_end() {
    if (!S.enabled) return;
    const uint64_t start = ticks();
    const bool begun = S.frame_begun;
    // The segment may have been closed during the frame, for example by cyc_replay_suspend, and
    // then the H line has nowhere to go.
    if (begun && S.segment_open && !S.stopped) {
        S.frame_begun = 0;
        CycCpuState cpu{};
        cyc_cpu_state(&cpu);
        char line[160];
        std::snprintf(line, sizeof line, "H %u %016llX %016llX %04X %02X %02X %02X %02X %02X %llu\n",
                      S.begun_frame, static_cast<unsigned long long>(cyc_mem_state_hash()),
                      static_cast<unsigned long long>(cyc_hw_state_hash()), cpu.pc, cpu.a, cpu.x, cpu.y,
                      cpu.s, cpu.p, static_cast<unsigned long long>(cyc_cycle_count()));
        if (zorvat_diag_session_line(S.session, line)) {
            zorvat_diag_session_completed_frame(S.session);
            S.expected_frame = S.begun_frame + 1;
            // Read after the frame, so cycles run before the next beginning show up as a break.
            S.expected_cycles = cyc_cycle_count();
        } else {
            check_writer();
        }
    }
    if (begun) S.frames_counted += 1;
    S.ticks_end += ticks() - start;
}

// Nothing needs to be called to resume: the next cyc_replay_frame_begin does it. The caller must
// therefore make no frame calls while the unsupported mode lasts. Repeated calls have no effect.
void cyc_replay_suspend(const char* reason) {
    if (!S.enabled || S.stopped || S.suspended) return;
    if (S.segment_open) zorvat_diag_session_end(S.session);
    S.segment_open = 0;
    S.suspended = 1;
    const std::string line =
        format("[replay] recording paused: %s (it resumes with a new segment afterwards)",
               reason ? reason : "unsupported mode");
    std::fprintf(stderr, "%s\n", line.c_str());
    note(line.c_str());
}

bool cyc_replay_active() {
    return S.segment_open && !S.stopped && !S.suspended && !S.blocked_by_mods;
}

const char* cyc_replay_path() {
    return S.segment_open ? S.segment_path : "";
}

// Works between segments too, for instance while suspended, as it needs only a session that is
// still recording.
bool cyc_replay_report(const uint32_t* pixels, uint32_t width, uint32_t height, const char* note_text,
                       char* out_path, size_t out_size) {
    if (!S.recorder_started || !zorvat_diag_session_recording(S.session)) return false;
    uint8_t* checkpoint = nullptr;
    size_t length = 0;
    // A failed save doesn't prevent the report; it goes out with a null checkpoint of length 0.
    if (!cyc_state_save(&checkpoint, &length, nullptr, 0)) {
        checkpoint = nullptr;
        length = 0;
    }
    const bool ok = zorvat_diag_session_report(S.session, checkpoint, length, pixels, width, height,
                                               note_text ? note_text : "", out_path, out_size);
    std::free(checkpoint);
    return ok;
}

// Returns true if there was nothing to finish or the archive was completed, and false if the
// recovery files were left as they are.
bool cyc_replay_shutdown() {
    if (!S.recorder_started) return true;
    S.recorder_started = 0;
    // The hooks come out before the session and event buffer they lead to are gone.
    cyc_cheat_change_hook = nullptr;
    if (s_host.set_disk_hook) s_host.set_disk_hook(nullptr);
    if (S.segment_open) zorvat_diag_session_end(S.session);
    S.segment_open = 0;

    // Both numbers are read before the session is destroyed, and later tell cyc_archive_finish
    // which segments to pack.
    const uint32_t last = zorvat_diag_session_segment(S.session);
    const uint32_t oldest = zorvat_diag_session_oldest_segment(S.session);
    const char* destroyed = zorvat_diag_session_destroy(S.session);
    S.session = nullptr;
    // Copied at once, since the text is printed further down; after this `destroyed` serves only
    // as a yes or no.
    const std::string why = destroyed ? destroyed : "";

    const double frames = static_cast<double>(S.frames_counted);
    // Microseconds per frame: 6000000 ns over 600 frames give 10.0. With no frames the result is 0
    // instead of a division by zero.
    auto per_frame = [&](uint64_t spent) {
        return S.frames_counted ? static_cast<double>(spent) * 1e6 / kTicksPerSecond / frames : 0.0;
    };
    const double mean_ms = S.openings ? static_cast<double>(S.ticks_open_total) * 1e3 / kTicksPerSecond /
                                            static_cast<double>(S.openings)
                                      : 0.0;
    const std::string cost =
        format("[replay] %llu frames in %llu segments (last %u); recording cost per frame: %.1f us total "
               "(begin %.1f, "
               "hashes %.1f; checkpoints are %.1f of begin); %llu checkpoints, mean %.2f ms, worst %.2f ms",
               static_cast<unsigned long long>(S.frames_counted), static_cast<unsigned long long>(S.openings),
               last, per_frame(S.ticks_begin + S.ticks_end), per_frame(S.ticks_begin), per_frame(S.ticks_end),
               per_frame(S.ticks_open_total), static_cast<unsigned long long>(S.openings), mean_ms,
               static_cast<double>(S.ticks_open_worst) * 1e3 / kTicksPerSecond);
    std::printf("%s\n", cost.c_str());
    std::fflush(stdout);
    note(cost.c_str());

    // If the recording had already stopped, check_writer has printed the reason, so it isn't
    // reported a second time.
    if (destroyed && !S.stopped) {
        const std::string line = format("[replay] %s; the last frames may be missing", why.c_str());
        std::fprintf(stderr, "%s\n", line.c_str());
        note(line.c_str());
    }
    const std::string kept = format("[replay] could not finalize ZIP. Recovery files in %s", S.recovery);
    bool packed = false;
    // After a failure the archive isn't attempted. The recovery folder is released with its files
    // in place, and the message below says where they are.
    if (destroyed || S.stopped) {
        cyc_archive_release(S.recovery);
    } else if (cyc_archive_finish(S.recovery, S.session_name, oldest, last,
                                  s_host.log_path ? s_host.log_path() : nullptr)) {
        packed = true;
        // With no segment recorded there is nothing to announce, though the finish still counts as
        // a success.
        if (last > 0) note(format("[replay] saved %s.zip", S.session_base).c_str());
    }
    if (!packed) report_error(kept.c_str());
    std::free(S.events);
    S.events = nullptr;
    S.segment_open = 0;
    // Turns later frame calls into no-ops, which matters because the session is gone.
    S.enabled = 0;
    return packed;
}
