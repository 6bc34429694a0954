// The window front end's state, its options, the message line and the settings file.
#include "host/window/cyc_sdl/state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_session.h"
#include "host/window/cyc_render.h"
#include "host/window/cyc_sdl.h"

uint8_t s_running;
int32_t s_exit_after = -1;
int32_t s_frames_done;
uint8_t s_uncapped, s_hidden, s_pause_unfocused, s_review_paused;
const char* s_vpad_path;
const char* s_mods_root;
CycSettings s_set;
char s_set_path[kCycSetPathSize];
const CycHostExtras* s_extras;
uint8_t s_fds;
char s_image[kCycImagePathSize];
const char* s_present_out;
int32_t s_present_every;

uint8_t s_texture_ok;
int32_t s_tex_w, s_tex_h;
char s_note_title[64];
char s_note_body[128];
uint64_t s_note_until;
uint8_t s_zapper_release;
uint8_t s_have_menu;
int32_t s_window_w, s_window_h;

SDL_GameController* s_pads[kCycMaxPads];
int32_t s_pad_count;
char s_pad_guid[kCycMaxPads][kCycDeviceSize];
SDL_Joystick* s_vpad_joy;
std::vector<CycPadStep> s_vpad;
int32_t s_vpad_next;
uint8_t s_fullscreen_chord;

uint8_t cyc_sdl_force_launcher;
uint8_t cyc_sdl_launcher_switches;

namespace {

constexpr uint64_t kNoteMilliseconds = 2500;

void copy_text(char* to, size_t size, const char* from) {
    std::snprintf(to, size, "%s", from ? from : "");
}

} // namespace

void cyc_sdl_option(const char* option, const char* value) {
    const auto is = [&](const char* name) { return std::strcmp(option, name) == 0; };
    if (is("--virtual-pad")) {
        s_vpad_path = value;
    } else if (is("--mods-root")) {
        s_mods_root = value;
    } else if (is("--exit-after")) {
        s_exit_after = static_cast<int32_t>(std::strtol(value, nullptr, 10));
    } else if (is("--config")) {
        copy_text(s_set_path, sizeof s_set_path, value);
    } else if (is("--hidden")) {
        s_hidden = 1;
    } else if (is("--uncapped")) {
        s_uncapped = 1;
    } else if (is("--pause-unfocused")) {
        s_pause_unfocused = 1;
    } else if (is("--paused")) {
        s_review_paused = 1;
    }
}

void cyc_sdl_image_path(const char* path) {
    copy_text(s_image, sizeof s_image, path);
}

void cyc_sdl_present_out(const char* path, int32_t every) {
    s_present_out = path;
    s_present_every = every;
    cyc_present_set_output(path, every);
}

bool cyc_sdl_boxes_allowed() {
    if (s_hidden) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return !driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0);
}

bool cyc_sdl_error_box(const char* title, const char* text) {
    cyc_diagnostics_note("error title=%s text=%s", title, text);
    if (!cyc_sdl_boxes_allowed()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) == 0;
}

void note(const char* title, const char* body) {
    copy_text(s_note_title, sizeof s_note_title, title);
    copy_text(s_note_body, sizeof s_note_body, body);
    s_note_until = now_ms() + kNoteMilliseconds;
    std::printf("[cyc state] f=%ld %s%s%s\n", static_cast<long>(s_frames_done), s_note_title,
                s_note_body[0] ? ": " : "", s_note_body);
    std::fflush(stdout);
}

void save_settings() {
    if (s_set_path[0] == '\0') return;
    const char* why = nullptr;
    if (cyc_settings_save(&s_set, s_set_path, &GAME_KEYS, &why)) return;
    if (why)
        std::fprintf(stderr, "cannot write the settings file %s: %s\n", s_set_path, why);
    else
        std::fprintf(stderr, "cannot write the settings file %s\n", s_set_path);
}

void request_quit() {
    s_running = 0;
}

int32_t frames_done() {
    return s_frames_done;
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

CycShownPicture current_picture() {
    if (s_extras && s_extras->picture) {
        int width = 0, height = 0;
        const uint32_t* pixels = s_extras->picture(s_extras->user, &width, &height);
        if (pixels && width >= 1 && width <= 8192 && height >= 1 && height <= 8192)
            return {pixels, width, height, false};
    }
    int width = 0, height = 0;
    const uint32_t* pixels = cyc_render_present(&width, &height);
    return {pixels, width, height, true};
}
