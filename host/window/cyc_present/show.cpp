// One picture: texture, shader or SDL copy, crosshair, chat overlay, menus.
#include <algorithm>
#include <cstdio>

#include "host/game/cyc_session.h"
#include "host/picture/cyc_render.h"
#include "host/window/cyc_chat.h"
#include "host/window/cyc_present.h"
#include "host/window/cyc_ui.h"

namespace {

constexpr int kMaxPicture = 8192;

const uint32_t* picture(CycPresentation* p, int* width, int* height) {
    const CycHostExtras* extras = cyc_host_extras();
    if (extras && extras->picture) {
        int w = 0, h = 0;
        const uint32_t* pixels = extras->picture(extras->user, &w, &h);
        if (pixels && w >= 1 && w <= kMaxPicture && h >= 1 && h <= kMaxPicture) {
            *width = w;
            *height = h;
            p->picture_rendered = 0;
            return pixels;
        }
    }
    p->picture_rendered = 1;
    return cyc_render_present(width, height);
}

bool texture_ready(CycPresentation* p, int width, int height, const CycSettings& settings) {
    if (p->texture) return zp_sdl2_resize(p->texture, width, height) != 0;
    const int linear = cyc_settings_linear(settings);
    p->texture = zp_sdl2_create(p->renderer, SDL_PIXELFORMAT_ARGB8888, width, height, linear);
    return p->texture != nullptr;
}

int prescale(const CycPresentation* p, const CycSettings& settings) {
    if (!settings.sharp_filter || SDL_RenderGetIntegerScale(p->renderer)) return 0;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(p->renderer, &sx, &sy);
    const int k = static_cast<int>(std::min(sx, sy));
    return k <= 1 ? 0 : k;
}

void show_pointer(CycPresentation* p) {
    if (!p->pointer_hidden) return;
    SDL_ShowCursor(SDL_ENABLE);
    p->pointer_hidden = false;
}

void crosshair(CycPresentation* p, int width, const CycSettings& settings) {
    CycZapperState zapper;
    if (p->emu_frame_active)
        zapper = p->zapper;
    else
        cyc_zapper_state(&zapper);
    if (zapper.port == 0 || !settings.zapper_crosshair || p->aim_x < 0 || p->aim_x >= width ||
        cyc_ui_slots.menu_open()) {
        show_pointer(p);
        return;
    }
    const bool focused = p->window && (SDL_GetWindowFlags(p->window) & SDL_WINDOW_INPUT_FOCUS);
    if (focused && !p->pointer_hidden) {
        SDL_ShowCursor(SDL_DISABLE);
        p->pointer_hidden = true;
    } else if (!focused) {
        show_pointer(p);
    }
    const int x = p->aim_x, y = p->aim_y;
    const SDL_Rect bars[2] = {{x - 5, y - 1, 11, 3}, {x - 1, y - 5, 3, 11}};
    SDL_SetRenderDrawBlendMode(p->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(p->renderer, 0, 0, 0, 255);
    SDL_RenderFillRects(p->renderer, bars, 2);
    SDL_SetRenderDrawColor(p->renderer, 255, 255, 255, 255);
    SDL_RenderDrawLine(p->renderer, x - 4, y, x + 4, y);
    SDL_RenderDrawLine(p->renderer, x, y - 4, x, y + 4);
}

} // namespace

void show(CycPresentation* p) {
    if (!p->renderer) return;
    CycSettings defaults;
    if (!p->settings) cyc_settings_default(&defaults);
    const CycSettings& settings = p->settings ? *p->settings : defaults;

    int width = 0, height = 0;
    const uint32_t* pixels = picture(p, &width, &height);
    if (!pixels) return;
    if (cyc_ui_slots.menu_open()) cyc_ui_slots.states_picture(pixels, width, height);
    if (!texture_ready(p, width, height, settings)) return;
    zp_sdl2_upload(p->texture, pixels, width * 4);
    int logical_width = 0, logical_height = 0;
    SDL_RenderGetLogicalSize(p->renderer, &logical_width, &logical_height);
    if (logical_width != width || logical_height != height)
        SDL_RenderSetLogicalSize(p->renderer, width, height);
    SDL_SetRenderDrawColor(p->renderer, 0, 0, 0, 255);
    SDL_RenderClear(p->renderer);
    const SDL_Rect destination = {0, 0, width, height};

    if (settings.shader[0] && !p->shader_tried) {
        p->shader_tried = true;
        CycShaderWhy why{};
        p->shader = cyc_shader_create(p->renderer, settings.shader, &why);
        if (!p->shader)
            std::fprintf(stderr, "[Video shader] unavailable; using standard SDL output: %s\n",
                         why.text[0] ? why.text : "no reason given");
    }
    SDL_Texture* texture = zp_sdl2_texture(p->texture);
    const bool drawn = p->shader && cyc_shader_draw(p->shader, p->window, p->renderer, texture, &destination,
                                                    settings.linear_filter);
    p->shader_drawn = drawn;
    if (!drawn)
        zp_sdl2_copy(p->texture, texture, nullptr, &destination, width, height, prescale(p, settings));
    crosshair(p, width, settings);
    if (p->chat) cyc_chat_draw(p->chat, &p->chat_canvas, p->renderer);
    cyc_ui_slots.render();
}
