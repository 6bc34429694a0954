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

bool desktop_fullscreen(uint32_t flags) {
    return (flags & kDesktopFullscreen) == kDesktopFullscreen;
}

bool exclusive_fullscreen(uint32_t flags) {
    return (flags & SDL_WINDOW_FULLSCREEN) && !desktop_fullscreen(flags);
}

int linear_mode() {
    return s_set.linear_filter && !s_set.sharp_filter ? 1 : 0;
}

} // namespace

void cyc_window_fit(int scale, int picture_w, int picture_h, int available_w, int available_h, int* width,
                    int* height) {
    scale = std::max(scale, 1);
    int w = scale * picture_w, h = scale * picture_h;
    if (available_w > 0 && available_h > 0) {
        while ((w > available_w || h > available_h) && scale > 1) {
            --scale;
            w -= picture_w;
            h -= picture_h;
        }
        if ((w > available_w || h > available_h) && w > 0 && h > 0) {
            const double factor =
                std::min(static_cast<double>(available_w) / w, static_cast<double>(available_h) / h);
            w = static_cast<int>(w * factor);
            h = static_cast<int>(h * factor);
        }
    }
    *width = w;
    *height = h;
}

void window_size(int display, int* width, int* height) {
    int available_w = 0, available_h = 0;
    SDL_Rect usable;
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        available_w = usable.w;
        available_h = usable.h - kTitleAllowance;
        // A display too short for the allowance still gets a window.
        if (available_h <= 0) available_h = 1;
    }
    cyc_window_fit(s_set.window_scale, s_tex_w, s_tex_h, available_w, available_h, width, height);
}

void apply_settings() {
    const int synthesis = s_set.synthesis ? kSynthesisBandLimited : kSynthesisLegacy;
    if (cyc_audio_synthesis() != synthesis) {
        cyc_set_audio_synthesis(synthesis);
        if (s_audio_dev && s_audio_rate > 0) {
            cyc_audio_enable(s_audio_rate);
            cyc_sdl_audio_reset();
        }
    }
    if (!s_win) return;

    const uint32_t flags = SDL_GetWindowFlags(s_win);
    const bool was_fullscreen = desktop_fullscreen(flags) || exclusive_fullscreen(flags);
    if (s_set.fullscreen == 1) {
        if (!desktop_fullscreen(flags)) SDL_SetWindowFullscreen(s_win, kDesktopFullscreen);
    } else if (s_set.fullscreen == 2) {
        if (!exclusive_fullscreen(flags)) SDL_SetWindowFullscreen(s_win, SDL_WINDOW_FULLSCREEN);
    } else {
        if (was_fullscreen) SDL_SetWindowFullscreen(s_win, 0);
        int width, height;
        window_size(SDL_GetWindowDisplayIndex(s_win), &width, &height);
        // A size the player dragged stays until the wanted size itself changes.
        if (was_fullscreen || width != s_window_w || height != s_window_h) {
            SDL_SetWindowSize(s_win, width, height);
            s_window_w = width;
            s_window_h = height;
        }
    }

    if (s_ren) SDL_RenderSetLogicalSize(s_ren, s_tex_w, s_tex_h);
    apply_picture_scale();
    if (s_pres) zp_sdl2_set_linear(s_pres, linear_mode());
}

void apply_picture_scale() {
    if (!s_ren) return;
    int output_w = 0, output_h = 0;
    SDL_GetRendererOutputSize(s_ren, &output_w, &output_h);
    const bool wanted = s_set.integer_scale && output_w >= s_tex_w && output_h >= s_tex_h;
    if (static_cast<bool>(SDL_RenderGetIntegerScale(s_ren)) != wanted)
        SDL_RenderSetIntegerScale(s_ren, wanted ? SDL_TRUE : SDL_FALSE);
}

bool ensure_texture(int width, int height) {
    bool ok;
    if (s_pres) {
        ok = zp_sdl2_resize(s_pres, width, height) != 0;
    } else {
        s_pres = zp_sdl2_create(s_ren, SDL_PIXELFORMAT_ARGB8888, width, height, linear_mode());
        ok = s_pres != nullptr;
    }
    s_texture_ok = ok;
    s_tex_w = width;
    s_tex_h = height;
    if (s_ren) SDL_RenderSetLogicalSize(s_ren, width, height);
    apply_picture_scale();
    return ok;
}

void close_pads() {
    for (int i = 0; i < s_pad_count; ++i)
        SDL_GameControllerClose(s_pads[i]);
    std::fill(std::begin(s_pads), std::end(s_pads), nullptr);
    s_pad_count = 0;
}

void open_pads() {
    close_pads();
    const int joysticks = SDL_NumJoysticks();
    for (int index = 0; index < joysticks && s_pad_count < kCycMaxPads; ++index) {
        if (!SDL_IsGameController(index)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(index);
        if (!pad) continue;
        char* guid = s_pad_guid[s_pad_count];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, static_cast<int>(kCycDeviceSize));
        const char* name = SDL_GameControllerName(pad);
        std::printf("[cyc input] controller %d: %s (%s)\n", s_pad_count, name ? name : "", guid);
        s_pads[s_pad_count++] = pad;
    }
    std::fflush(stdout);
}

int32_t cyc_sdl_pad_count() {
    return s_pad_count;
}

void cyc_enter_latch(uint8_t* keys, uint8_t* latch) {
    const bool alt = keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT];
    const bool enter = keys[SDL_SCANCODE_RETURN] || keys[SDL_SCANCODE_KP_ENTER];
    if (alt) {
        *latch = enter;
        return;
    }
    if (!enter) *latch = 0;
    // Letting go of Alt first must not hand the game an Enter press.
    if (*latch) keys[SDL_SCANCODE_RETURN] = keys[SDL_SCANCODE_KP_ENTER] = 0;
}

void read_frame(CycInputFrame* frame) {
    static uint8_t s_keys[kCycKeyCount];
    int count = 0;
    const uint8_t* state = SDL_GetKeyboardState(&count);
    count = std::clamp(count, 0, kCycKeyCount);
    for (int i = 0; i < kCycKeyCount; ++i)
        s_keys[i] = i < count && state[i] ? 1 : 0;
    cyc_enter_latch(s_keys, &s_fullscreen_chord);

    std::memset(frame, 0, sizeof *frame);
    frame->keys = s_keys;
    frame->key_count = kCycKeyCount;
    frame->pad_count = s_pad_count;
    for (int pad = 0; pad < s_pad_count; ++pad) {
        for (int button = 0; button < kCycPadButtons; ++button)
            if (SDL_GameControllerGetButton(s_pads[pad], static_cast<SDL_GameControllerButton>(button)))
                frame->buttons[pad] |= 1u << button;
        for (int axis = 0; axis < kCycPadAxes; ++axis)
            frame->axes[pad][axis] =
                SDL_GameControllerGetAxis(s_pads[pad], static_cast<SDL_GameControllerAxis>(axis));
        frame->guid[pad] = s_pad_guid[pad];
    }
}
