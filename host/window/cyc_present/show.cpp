// One picture: texture, shader or SDL copy, crosshair, chat overlay, menus.
#include <algorithm>
#include <cstdio>

#include "host/game/cyc_session.h"
#include "host/window/cyc_chat.h"
#include "host/window/cyc_present.h"
#include "host/window/cyc_render.h"
#include "host/window/cyc_ui.h"

SDL_Window* s_win = nullptr;
SDL_Renderer* s_ren = nullptr;
zp_sdl2_state* s_pres = nullptr;
const CycSettings* s_show_settings = nullptr;
CycShader* s_shader = nullptr;
bool s_shader_tried = false;
bool s_shader_drawn = false;
int s_picture_rendered = 0;
bool s_pointer_hidden = false;
int s_aim_x = -1, s_aim_y = -1;
CycZapperState s_present_zapper = {};
bool s_emu_frame_active = false;

namespace {

constexpr int kMaxPicture = 8192;

const uint32_t* picture(int* width, int* height) {
    const CycHostExtras* extras = cyc_host_extras();
    if (extras && extras->picture) {
        int w = 0, h = 0;
        const uint32_t* pixels = extras->picture(extras->user, &w, &h);
        if (pixels && w >= 1 && w <= kMaxPicture && h >= 1 && h <= kMaxPicture) {
            *width = w;
            *height = h;
            s_picture_rendered = 0;
            return pixels;
        }
    }
    s_picture_rendered = 1;
    return cyc_render_present(width, height);
}

bool texture_ready(int width, int height, const CycSettings& settings) {
    if (s_pres) return zp_sdl2_resize(s_pres, width, height) != 0;
    const int linear = cyc_settings_linear(settings);
    s_pres = zp_sdl2_create(s_ren, SDL_PIXELFORMAT_ARGB8888, width, height, linear);
    return s_pres != nullptr;
}

int prescale(const CycSettings& settings) {
    if (!settings.sharp_filter || SDL_RenderGetIntegerScale(s_ren)) return 0;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(s_ren, &sx, &sy);
    const int k = static_cast<int>(std::min(sx, sy));
    return k <= 1 ? 0 : k;
}

void show_pointer() {
    if (!s_pointer_hidden) return;
    SDL_ShowCursor(SDL_ENABLE);
    s_pointer_hidden = false;
}

void crosshair(int width, const CycSettings& settings) {
    CycZapperState zapper;
    if (s_emu_frame_active)
        zapper = s_present_zapper;
    else
        cyc_zapper_state(&zapper);
    if (zapper.port == 0 || !settings.zapper_crosshair || s_aim_x < 0 || s_aim_x >= width ||
        cyc_ui_slots.menu_open()) {
        show_pointer();
        return;
    }
    const bool focused = s_win && (SDL_GetWindowFlags(s_win) & SDL_WINDOW_INPUT_FOCUS);
    if (focused && !s_pointer_hidden) {
        SDL_ShowCursor(SDL_DISABLE);
        s_pointer_hidden = true;
    } else if (!focused) {
        show_pointer();
    }
    const int x = s_aim_x, y = s_aim_y;
    const SDL_Rect bars[2] = {{x - 5, y - 1, 11, 3}, {x - 1, y - 5, 3, 11}};
    SDL_SetRenderDrawBlendMode(s_ren, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s_ren, 0, 0, 0, 255);
    SDL_RenderFillRects(s_ren, bars, 2);
    SDL_SetRenderDrawColor(s_ren, 255, 255, 255, 255);
    SDL_RenderDrawLine(s_ren, x - 4, y, x + 4, y);
    SDL_RenderDrawLine(s_ren, x, y - 4, x, y + 4);
}

} // namespace

void show() {
    if (!s_ren) return;
    CycSettings defaults;
    if (!s_show_settings) cyc_settings_default(&defaults);
    const CycSettings& settings = s_show_settings ? *s_show_settings : defaults;

    int width = 0, height = 0;
    const uint32_t* pixels = picture(&width, &height);
    if (!pixels) return;
    if (cyc_ui_slots.menu_open()) cyc_ui_slots.states_picture(pixels, width, height);
    if (!texture_ready(width, height, settings)) return;
    zp_sdl2_upload(s_pres, pixels, width * 4);
    int logical_width = 0, logical_height = 0;
    SDL_RenderGetLogicalSize(s_ren, &logical_width, &logical_height);
    if (logical_width != width || logical_height != height) SDL_RenderSetLogicalSize(s_ren, width, height);
    SDL_SetRenderDrawColor(s_ren, 0, 0, 0, 255);
    SDL_RenderClear(s_ren);
    const SDL_Rect destination = {0, 0, width, height};

    if (settings.shader[0] && !s_shader_tried) {
        s_shader_tried = true;
        s_shader = cyc_shader_create(s_ren, settings.shader);
        if (!s_shader) std::fprintf(stderr, "[Video shader] unavailable; using standard SDL output\n");
    }
    SDL_Texture* texture = zp_sdl2_texture(s_pres);
    const bool drawn =
        s_shader && cyc_shader_draw(s_shader, s_win, s_ren, texture, &destination, settings.linear_filter);
    s_shader_drawn = drawn;
    if (!drawn) zp_sdl2_copy(s_pres, texture, nullptr, &destination, width, height, prescale(settings));
    crosshair(width, settings);
    cyc_chat_draw(s_ren);
    cyc_ui_slots.render();
}
