// Switching the interpolation on and off, following the display's rate, and attaching it to a game's table.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "host/window/cyc_interpolation/state.h"

using namespace interpolation;

Interpolation interpolation::s_interp;
// One frame is described while the other two are blended; the roles change by index, without
// copying pictures.
CycInterpFrame interpolation::s_frames[3];

namespace {

// The refresh rate of a display, clamped; 0 when it cannot be read or reports none.
int display_rate(int display) {
    SDL_DisplayMode mode;
    // A negative index, which SDL returns when it cannot tell a window's display, counts as
    // unreadable.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 0;
    return std::clamp(mode.refresh_rate, kMinRate, kMaxRate);
}

void tell_table() {
    if (!s_interp.host) return;
    s_interp.host->in_between_enabled = s_interp.enabled != 0;
    s_interp.host->in_between_rate = s_interp.enabled ? static_cast<uint32_t>(s_interp.rate) : 0;
}

} // namespace

int cyc_interpolation_option(const char* text) {
    if (!text) return 0;
    if (std::strcmp(text, "display") == 0) {
        // No window is given here, so display 0 sets the rate until cyc_interpolation_window reads
        // the window's own display.
        const int rate = display_rate(0);
        s_interp.enabled = 1;
        s_interp.rate = rate ? rate : kDefaultRate;
        s_interp.match_display = true;
    } else if (std::strcmp(text, "off") == 0) {
        s_interp.enabled = 0;
        s_interp.rate = 0;
        s_interp.match_display = false;
    } else {
        char* end = nullptr;
        const long rate = std::strtol(text, &end, 10);
        // The digit test refuses the blanks and signs that strtol would skip, and *end refuses
        // trailing text: "120" passes, "+120" and "120fps" do not. The settings are still
        // untouched at this point.
        if (!std::isdigit(static_cast<unsigned char>(*text)) || *end || rate < kMinRate || rate > kMaxRate)
            return 0;
        s_interp.enabled = 1;
        s_interp.rate = static_cast<int32_t>(rate);
        s_interp.match_display = false;
    }
    cyc_interpolation_reset();
    tell_table();
    return 1;
}

void cyc_interpolation_window(SDL_Window* window) {
    if (!s_interp.enabled || !s_interp.match_display || !window) return;
    const int rate = display_rate(SDL_GetWindowDisplayIndex(window));
    // An unreadable display keeps the last rate.
    if (!rate || rate == s_interp.rate) return;
    s_interp.rate = rate;
    tell_table();
}

int cyc_interpolation_enabled() {
    return s_interp.enabled;
}

void cyc_interpolation_reset() {
    Lock lock;
    // Only the flags are cleared. The composed pictures stay, so the presenter still has the
    // newest one to show.
    for (CycInterpFrame& frame : s_frames)
        frame.scene_ready = 0;
    s_interp.phase = 0;
}

int cyc_interpolation_json(char* text, size_t size) {
    const CycInterpFrame& newest = s_frames[s_interp.newest];
    return std::snprintf(text, size,
                         "\"enabled\":%s,\"target_fps\":%d,\"snapshots\":%" PRIu64
                         ",\"fractional_presents\":%" PRIu64 ",\"views\":%d,\"scene_ready\":%s",
                         s_interp.enabled ? "true" : "false", s_interp.rate, s_interp.captures,
                         s_interp.fractional, newest.view_count, newest.scene_ready ? "true" : "false");
}

void cyc_interpolation_attach(CycHostExtras* extras) {
    if (!extras) return;
    if (!s_interp.lock) s_interp.lock = SDL_CreateMutex();
    if (!s_interp.lock) {
        // Without a mutex Lock does nothing and the frames could rotate during a present, so the
        // interpolation goes off and the table's slots stay as they were.
        s_interp.enabled = 0;
        return;
    }
    s_interp.host = extras;
    // Saved before the slot is replaced, since cyc_interpolation_present calls it while the
    // interpolation is off. Attach a table once: a second time would save the presenter as its own
    // original, and it would call itself.
    s_interp.original_present = extras->picture;
    s_interp.original_ctx = extras->user;
    extras->picture = cyc_interpolation_present;
    extras->present_in_between = cyc_interpolation_phase;
    tell_table();
}
