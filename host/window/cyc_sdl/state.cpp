// The window front end's state, its options, the message line and the settings file.
#include "host/window/cyc_sdl/state.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "host/base/cyc_stop_signals.h"
#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_session.h"
#include "host/picture/cyc_render.h"
#include "host/window/cyc_sdl.h"

// The one window record: start-up's entry points and the menus' host callbacks take no argument.
CycWindow s_window;

namespace {

constexpr uint64_t kNoteMilliseconds = 2500;

constexpr long kBoxPollNanoseconds = 20'000'000; // how soon a stop signal takes the box away

void copy_text(char* to, size_t size, const char* from) {
    std::snprintf(to, size, "%s", from ? from : "");
}

// In the box's processes, SDL's own child included: each ends with the process that started it.
void end_with_parent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// The box's process: a group of its own, which the run ends as one, and the stop signals' default effect, so
// that SDL's child (its X11 box forks one) is neither told of them by the run's handler nor left behind.
[[noreturn]] void show_box_here(pid_t run, const char* title, const char* text) {
    setpgid(0, 0);
    end_with_parent();
    if (getppid() != run) _exit(1); // the run ended before the box began
    sigset_t stops;
    sigemptyset(&stops);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        signal(number, SIG_DFL);
        sigaddset(&stops, number);
    }
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    pthread_atfork(nullptr, nullptr, end_with_parent);
    _exit(SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) == 0 ? 0 : 1);
}

// Waits for the box's answer, or ends its processes when a stop signal comes. Whether a box was shown.
bool wait_for_box(pid_t box) {
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(box, &status, WNOHANG);
        if (ended == box) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR) return false;
        if (cyc_host_stop_signal() != 0) break;
        const timespec pause = {0, kBoxPollNanoseconds};
        nanosleep(&pause, nullptr);
    }
    kill(-box, SIGKILL);
    // Every process of the group is this one's to reap: SDL's child became ours when its parent ended.
    for (;;) {
        int status = 0;
        if (waitpid(-box, &status, 0) < 0 && errno != EINTR) return true;
    }
}

// Shows the box from a child and waits for the player's answer; a stop signal ends the box's processes and
// the wait. Whether a box was shown.
bool show_box_apart(const char* title, const char* text) {
    int reaper = 0;
    prctl(PR_GET_CHILD_SUBREAPER, &reaper);
    prctl(PR_SET_CHILD_SUBREAPER, 1); // SDL's child, should it outlive ours, is left to this process
    const pid_t run = getpid();
    const pid_t box = fork();
    if (box == 0) show_box_here(run, title, text);
    bool shown;
    if (box < 0) {
        cyc_diagnostics_note("error box in the run's own process: %s", std::strerror(errno));
        shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) == 0;
    } else {
        setpgid(box, box); // here too, so that the group exists before it is ended
        shown = wait_for_box(box);
    }
    prctl(PR_SET_CHILD_SUBREAPER, reaper);
    return shown;
}

} // namespace

void cyc_sdl_launcher_switches(int switches) {
    s_window.launcher_switches = static_cast<uint8_t>(switches);
    if (switches == 1) s_window.force_launcher = 1;
}

bool cyc_sdl_input_script(const char* path) {
    return load_window_input(&s_window.script, path);
}

void cyc_sdl_option(const char* option, const char* value) {
    CycWindow* const w = &s_window;
    const auto is = [&](const char* name) { return std::strcmp(option, name) == 0; };
    if (is("--virtual-pad")) {
        w->vpad_path = value;
    } else if (is("--mods-root")) {
        w->mods_root = value;
    } else if (is("--exit-after")) {
        w->exit_after = static_cast<int32_t>(std::strtol(value, nullptr, 10));
    } else if (is("--config")) {
        copy_text(w->settings_path, sizeof w->settings_path, value);
    } else if (is("--hidden")) {
        w->hidden = 1;
    } else if (is("--uncapped")) {
        w->uncapped = 1;
    } else if (is("--pause-unfocused")) {
        w->pause_unfocused = 1;
    } else if (is("--paused")) {
        w->review_paused = 1;
    }
}

void cyc_sdl_image_path(const char* path) {
    CycWindow* const w = &s_window;
    copy_text(w->image, sizeof w->image, path);
}

void cyc_sdl_set_region(CycRegion region) {
    s_window.region = region;
}

CycRegion cyc_sdl_region() {
    return s_window.region;
}

void cyc_sdl_present_out(const char* path, int32_t every) {
    CycWindow* const w = &s_window;
    w->present_out = path;
    w->present_every = every;
    cyc_present_set_output(&w->present, path, every);
}

bool cyc_sdl_boxes_allowed() {
    if (s_window.hidden) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return !driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0);
}

bool cyc_sdl_error_box(const char* title, const char* text) {
    cyc_diagnostics_note("error title=%s text=%s", title, text);
    // A run that a signal ends shows nothing more.
    if (!cyc_sdl_boxes_allowed() || cyc_host_stop_signal() != 0) return false;
    return show_box_apart(title, text);
}

void note(CycWindow* w, const char* title, const char* body) {
    copy_text(w->note_title, sizeof w->note_title, title);
    copy_text(w->note_body, sizeof w->note_body, body);
    w->note_until = now_ms() + kNoteMilliseconds;
    std::printf("[cyc state] f=%ld %s%s%s\n", static_cast<long>(w->frames_done), w->note_title,
                w->note_body[0] ? ": " : "", w->note_body);
    std::fflush(stdout);
}

void save_settings(CycWindow* w) {
    if (w->settings_path[0] == '\0') return;
    const char* why = nullptr;
    if (cyc_settings_save(&w->settings, w->settings_path, &GAME_KEYS, &why)) return;
    if (why)
        std::fprintf(stderr, "cannot write the settings file %s: %s\n", w->settings_path, why);
    else
        std::fprintf(stderr, "cannot write the settings file %s\n", w->settings_path);
}

void request_quit(CycWindow* w) {
    w->running = 0;
}

int32_t frames_done(CycWindow* w) {
    return w->frames_done;
}

uint64_t now_ms() {
    return SDL_GetTicks64();
}

bool states_available() {
    return true;
}

void state_mods_changed() {
    cyc_ui_slots.states_reset();
    cyc_session_mods_reapply();
}

CycShownPicture current_picture(CycWindow* w) {
    if (w->extras && w->extras->picture) {
        int width = 0, height = 0;
        const uint32_t* pixels = w->extras->picture(w->extras->user, &width, &height);
        if (pixels && width >= 1 && width <= 8192 && height >= 1 && height <= 8192)
            return {pixels, width, height, false};
    }
    int width = 0, height = 0;
    const uint32_t* pixels = cyc_render_present(&width, &height);
    return {pixels, width, height, true};
}
