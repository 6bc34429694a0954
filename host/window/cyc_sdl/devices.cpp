// The window's size from the settings, the renderer's scaling, the game controllers and the per-pass
// snapshot of the devices.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hardware/cyc_machine.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_sdl/state.h"

namespace {

// Room for the taskbar and the window's title bar below the usable bounds.
constexpr int kTitleAllowance = 48;

constexpr uint32_t kDesktopFullscreen = SDL_WINDOW_FULLSCREEN_DESKTOP;

// The desktop value shares the plain fullscreen bit and adds one more, so a nonzero overlap would
// also match exclusive fullscreen. The whole mask has to be compared, and exclusive_fullscreen
// builds on this test.
bool desktop_fullscreen(uint32_t flags) {
    return (flags & kDesktopFullscreen) == kDesktopFullscreen;
}

bool exclusive_fullscreen(uint32_t flags) {
    return (flags & SDL_WINDOW_FULLSCREEN) && !desktop_fullscreen(flags);
}

int linear_mode(CycWindow* w) {
    return cyc_settings_linear(w->settings) ? 1 : 0;
}

} // namespace

void cyc_window_fit(int scale, int picture_w, int picture_h, int available_w, int available_h, int* width,
                    int* height) {
    scale = std::max(scale, 1);
    int w = scale * picture_w, h = scale * picture_h;
    if (available_w > 0 && available_h > 0) {
        // Scale 3 of a 256x240 picture is 768x720; in an area of 1000x672 one step down gives
        // 512x480, which fits. The loop stops at scale 1 even if that is still too large.
        while ((w > available_w || h > available_h) && scale > 1) {
            --scale;
            w -= picture_w;
            h -= picture_h;
        }
        if ((w > available_w || h > available_h) && w > 0 && h > 0) {
            // The tighter side decides for both, which keeps the aspect: 256x240 in 200x200 takes
            // 200/256 = 0.78125 and becomes 200x187, the fraction being cut off.
            const double factor =
                std::min(static_cast<double>(available_w) / w, static_cast<double>(available_h) / h);
            w = static_cast<int>(w * factor);
            h = static_cast<int>(h * factor);
        }
    }
    *width = w;
    *height = h;
}

// The wanted window size for the current texture size, so tex_w and tex_h must be set first. A
// negative display or a failed bounds query leaves the area at zero, which cyc_window_fit takes as
// no limit.
void window_size(CycWindow* w, int display, int* width, int* height) {
    int available_w = 0, available_h = 0;
    SDL_Rect usable;
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        available_w = usable.w;
        available_h = usable.h - kTitleAllowance;
        // A display too short for the allowance still gets a window.
        if (available_h <= 0) available_h = 1;
    }
    cyc_window_fit(w->settings.window_scale, w->tex_w, w->tex_h, available_w, available_h, width, height);
}

// Brings sound, window mode and scaling in line with the settings. Each part compares with the
// present state first, so calling it again without a change does not resize the window or restart
// the sound. Without a window only the sound part runs.
void apply_settings(CycWindow* w) {
    const int synthesis = w->settings.synthesis ? kSynthesisBandLimited : kSynthesisLegacy;
    if (cyc_audio_synthesis() != synthesis) {
        cyc_set_audio_synthesis(synthesis);
        // The new synthesis is enabled at the open device's rate; with no device there is no rate
        // to enable it at.
        if (w->sound.device && w->sound.rate > 0) {
            cyc_audio_enable(w->sound.rate);
            cyc_sdl_audio_reset(&w->sound);
        }
    }
    if (!w->present.window) return;

    const uint32_t flags = SDL_GetWindowFlags(w->present.window);
    const bool was_fullscreen = desktop_fullscreen(flags) || exclusive_fullscreen(flags);
    if (w->settings.fullscreen == 1) {
        if (!desktop_fullscreen(flags)) SDL_SetWindowFullscreen(w->present.window, kDesktopFullscreen);
    } else if (w->settings.fullscreen == 2) {
        if (!exclusive_fullscreen(flags)) SDL_SetWindowFullscreen(w->present.window, SDL_WINDOW_FULLSCREEN);
    } else {
        if (was_fullscreen) SDL_SetWindowFullscreen(w->present.window, 0);
        int width, height;
        window_size(w, SDL_GetWindowDisplayIndex(w->present.window), &width, &height);
        // A size the player dragged stays until the wanted size itself changes.
        if (was_fullscreen || width != w->window_w || height != w->window_h) {
            SDL_SetWindowSize(w->present.window, width, height);
            // These hold the last size asked for, not the size on screen. If 768x720 was asked for
            // and the player drags to 900x800, the next call still wants 768x720, finds it equal
            // and leaves the window alone.
            w->window_w = width;
            w->window_h = height;
        }
    }

    if (w->present.renderer) SDL_RenderSetLogicalSize(w->present.renderer, w->tex_w, w->tex_h);
    apply_picture_scale(w);
    if (w->present.texture) zp_sdl2_set_linear(w->present.texture, linear_mode(w));
}

void apply_picture_scale(CycWindow* w) {
    if (!w->present.renderer) return;
    int output_w = 0, output_h = 0;
    SDL_GetRendererOutputSize(w->present.renderer, &output_w, &output_h);
    // Whole-number scaling cannot go below one, so an output smaller than the picture, say 200
    // pixels for 256, falls back to fractional scaling rather than cutting the picture off.
    const bool wanted = w->settings.integer_scale && output_w >= w->tex_w && output_h >= w->tex_h;
    if (static_cast<bool>(SDL_RenderGetIntegerScale(w->present.renderer)) != wanted)
        SDL_RenderSetIntegerScale(w->present.renderer, wanted ? SDL_TRUE : SDL_FALSE);
}

// The size is recorded even when the texture fails, and before apply_picture_scale, which reads
// it. Callers must look at the result before drawing.
bool ensure_texture(CycWindow* w, int width, int height) {
    bool ok;
    if (w->present.texture) {
        ok = zp_sdl2_resize(w->present.texture, width, height) != 0;
    } else {
        w->present.texture =
            zp_sdl2_create(w->present.renderer, SDL_PIXELFORMAT_ARGB8888, width, height, linear_mode(w));
        ok = w->present.texture != nullptr;
    }
    w->texture_ok = ok;
    w->tex_w = width;
    w->tex_h = height;
    if (w->present.renderer) SDL_RenderSetLogicalSize(w->present.renderer, width, height);
    apply_picture_scale(w);
    return ok;
}

void close_pads(CycWindow* w) {
    for (int i = 0; i < w->pad_count; ++i)
        SDL_GameControllerClose(w->pads[i]);
    std::fill(std::begin(w->pads), std::end(w->pads), nullptr);
    w->pad_count = 0;
}

// Reopens every controller, so slots follow SDL's device order and may change when one is plugged
// in or removed. The count rises only after a successful open; a failed one leaves its slot to the
// next device.
void open_pads(CycWindow* w) {
    close_pads(w);
    const int joysticks = SDL_NumJoysticks();
    for (int index = 0; index < joysticks && w->pad_count < kCycMaxPads; ++index) {
        if (!SDL_IsGameController(index)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(index);
        if (!pad) continue;
        char* guid = w->pad_guid[w->pad_count];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, static_cast<int>(kCycDeviceSize));
        const char* name = SDL_GameControllerName(pad);
        std::printf("[cyc input] controller %d: %s (%s)\n", w->pad_count, name ? name : "", guid);
        w->pads[w->pad_count++] = pad;
    }
    std::fflush(stdout);
}

int32_t cyc_sdl_pad_count() {
    CycWindow* const w = &s_window;
    return w->pad_count;
}

void cyc_enter_latch(uint8_t* keys, uint8_t* latch) {
    const bool alt = keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT];
    const bool enter = keys[SDL_SCANCODE_RETURN] || keys[SDL_SCANCODE_KP_ENTER];
    // With Alt held, Enter stays visible in the snapshot so that a chord of the two can be
    // recognized. The latch then outlives Alt and ends when both Enter keys are up.
    if (alt) {
        *latch = enter;
        return;
    }
    if (!enter) *latch = 0;
    // Letting go of Alt first must not hand the game an Enter press.
    if (*latch) keys[SDL_SCANCODE_RETURN] = keys[SDL_SCANCODE_KP_ENTER] = 0;
}

// Remembers presses between two snapshots, so that a key pressed and released within one pass
// still counts. Key repeats are left out.
void latch_press(CycWindow* w, const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        const int code = event.key.keysym.scancode;
        if (!event.key.repeat && code > 0 && code < kCycKeyCount) w->key_taps[code] = 1;
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button < kCycPadButtons) {
        // The event carries an instance id, not a slot, so the slot is found by comparing the open
        // controllers.
        for (int pad = 0; pad < w->pad_count; ++pad)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(w->pads[pad])) == event.cbutton.which)
                w->pad_taps[pad] |= 1u << event.cbutton.button;
    }
}

// Only a call with take_taps merges and clears the remembered presses; other callers leave them
// for the pass's own read. The frame points into the window's key and GUID arrays, so the next
// call overwrites the keys it shows.
void read_frame(CycWindow* w, CycInputFrame* frame, bool take_taps) {
    int count = 0;
    const uint8_t* state = SDL_GetKeyboardState(&count);
    count = std::clamp(count, 0, kCycKeyCount);
    for (int i = 0; i < kCycKeyCount; ++i)
        w->keys[i] = (i < count && state[i]) || (take_taps && w->key_taps[i]) ? 1 : 0;
    // This comes after the taps are merged, so that a tapped Enter is masked as well.
    cyc_enter_latch(w->keys, &w->fullscreen_chord);

    std::memset(frame, 0, sizeof *frame);
    frame->keys = w->keys;
    frame->key_count = kCycKeyCount;
    frame->pad_count = w->pad_count;
    for (int pad = 0; pad < w->pad_count; ++pad) {
        for (int button = 0; button < kCycPadButtons; ++button)
            if (SDL_GameControllerGetButton(w->pads[pad], static_cast<SDL_GameControllerButton>(button)))
                frame->buttons[pad] |= 1u << button;
        for (int axis = 0; axis < kCycPadAxes; ++axis)
            frame->axes[pad][axis] =
                SDL_GameControllerGetAxis(w->pads[pad], static_cast<SDL_GameControllerAxis>(axis));
        frame->guid[pad] = w->pad_guid[pad];
        if (take_taps) frame->buttons[pad] |= w->pad_taps[pad];
    }
    if (take_taps) {
        std::memset(w->key_taps, 0, sizeof w->key_taps);
        std::memset(w->pad_taps, 0, sizeof w->pad_taps);
    }
}
