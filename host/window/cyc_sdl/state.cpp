// The window front end's state, its options, the message line and the settings file.
#include "host/window/cyc_sdl/state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_session.h"
#include "host/picture/cyc_render.h"
#include "host/window/cyc_sdl.h"

// The one window record: start-up's entry points and the menus' host callbacks take no argument.
CycWindow s_window;

namespace {

constexpr uint64_t kNoteMilliseconds = 2500;

void copy_text(char* to, size_t size, const char* from) {
    std::snprintf(to, size, "%s", from ? from : "");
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
    if (!cyc_sdl_boxes_allowed()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) == 0;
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
