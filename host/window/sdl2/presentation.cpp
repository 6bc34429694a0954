// The picture texture and the sharp copy.
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "host/window/sdl2.h"

namespace {

// Shows a picture through one streaming texture, either copied straight to the renderer or
// enlarged by a whole factor into a second target that is then scaled linearly. Creating, resizing
// and preparing a source all end in make_texture, which replaces the texture and drops the
// enlarged target. The copy keeps that target in the state and rebuilds it only when the wanted
// size changes; when it cannot be made or drawn through, the picture is copied directly instead.
void apply_linear(zp_sdl2_state* s) {
    if (s->texture && s->linear >= 0)
        SDL_SetTextureScaleMode(s->texture, s->linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

bool make_texture(zp_sdl2_state* s, int width, int height) {
    SDL_Texture* texture =
        SDL_CreateTexture(s->renderer, s->format, SDL_TEXTUREACCESS_STREAMING, width, height);
    // The old texture is released only once the new one exists, so a failed resize leaves the
    // texture and its recorded size as they were.
    if (!texture) return false;
    if (s->texture) SDL_DestroyTexture(s->texture);
    s->texture = texture;
    s->width = width;
    s->height = height;
    // The scale mode belongs to the texture, not the renderer, so the stored choice has to be
    // applied again to each new one.
    apply_linear(s);
    zp_sdl2_reset_sharp(s);
    return true;
}

void report_fallback(zp_sdl2_state* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report_fallback(zp_sdl2_state* s, const char* format, ...) {
    // Prints once until a target is made again, so a copy that falls back on every frame does not
    // fill standard error.
    if (!s->fallback_reported) {
        va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
    }
    s->fallback_reported = 1;
    zp_sdl2_reset_sharp(s);
}

int direct(zp_sdl2_state* s, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* destination) {
    return SDL_RenderCopy(s->renderer, texture, source, destination) == 0;
}

} // namespace

zp_sdl2_state* zp_sdl2_create(SDL_Renderer* renderer, uint32_t format, int width, int height, int linear) {
    if (!renderer || width <= 0 || height <= 0) return nullptr;
    // Zeroed memory matters: make_texture and zp_sdl2_reset_sharp test the texture pointers for
    // null before destroying them.
    auto* s = static_cast<zp_sdl2_state*>(std::calloc(1, sizeof(zp_sdl2_state)));
    if (!s) return nullptr;
    s->renderer = renderer;
    s->format = format;
    s->linear = linear;
    if (!make_texture(s, width, height)) {
        std::free(s);
        return nullptr;
    }
    return s;
}

int zp_sdl2_resize(zp_sdl2_state* s, int width, int height) {
    if (!s || width <= 0 || height <= 0) return 0;
    if (s->texture && s->width == width && s->height == height) return 1;
    return make_texture(s, width, height) ? 1 : 0;
}

void zp_sdl2_destroy(zp_sdl2_state* s) {
    if (!s) return;
    zp_sdl2_reset_sharp(s);
    if (s->texture) SDL_DestroyTexture(s->texture);
    std::free(s);
}

SDL_Texture* zp_sdl2_texture(zp_sdl2_state* s) {
    return s ? s->texture : nullptr;
}

void zp_sdl2_set_linear(zp_sdl2_state* s, int linear) {
    if (!s) return;
    s->linear = linear;
    apply_linear(s);
}

int zp_sdl2_upload(zp_sdl2_state* s, const void* pixels, int pitch) {
    if (!s || !s->texture || !pixels) return 0;
    return SDL_UpdateTexture(s->texture, nullptr, pixels, pitch) == 0;
}

int zp_sdl2_copy(zp_sdl2_state* s, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* destination,
                 int width, int height, int k) {
    if (!s || !texture) return 0;
    // The division finds an overflow without multiplying: at k = 4 a side above 536870911 is
    // copied directly. The test for k < 2 comes first and keeps the divisor from being zero.
    if (k < 2 || width < 1 || height < 1 || INT_MAX / k < std::max(width, height))
        return direct(s, texture, source, destination);
    const int target_width = width * k, target_height = height * k;
    // The target is reused while its size holds: 256x240 at k = 3 needs 768x720, and another k or
    // source size rebuilds it.
    if (!s->sharp || s->sharp_width != target_width || s->sharp_height != target_height) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(s->renderer, &info);
        // A limit of 0 counts as no limit.
        if ((info.max_texture_width > 0 && info.max_texture_width < target_width) ||
            (info.max_texture_height > 0 && info.max_texture_height < target_height)) {
            report_fallback(s,
                            "zorvat-presentation: sharp target %dx%d exceeds renderer limit %dx%d; using "
                            "nearest fallback\n",
                            target_width, target_height, info.max_texture_width, info.max_texture_height);
            return direct(s, texture, source, destination);
        }
        zp_sdl2_reset_sharp(s);
        SDL_Texture* target = SDL_CreateTexture(s->renderer, SDL_PIXELFORMAT_RGBA8888,
                                                SDL_TEXTUREACCESS_TARGET, target_width, target_height);
        if (!target) {
            report_fallback(s,
                            "zorvat-presentation: sharp target creation failed: %s; using nearest fallback\n",
                            SDL_GetError());
            return direct(s, texture, source, destination);
        }
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
        s->sharp = target;
        s->sharp_width = target_width;
        s->sharp_height = target_height;
        s->fallback_reported = 0;
    }
    // Whatever target the caller had set is put back on failure and on success alike. It must be
    // back before the second copy, which reads from the sharp texture and draws into the caller's
    // target.
    SDL_Texture* previous = SDL_GetRenderTarget(s->renderer);
    if (SDL_SetRenderTarget(s->renderer, s->sharp) != 0 ||
        SDL_RenderCopy(s->renderer, texture, source, nullptr) != 0) {
        SDL_SetRenderTarget(s->renderer, previous);
        return direct(s, texture, source, destination);
    }
    SDL_SetRenderTarget(s->renderer, previous);
    if (SDL_RenderCopy(s->renderer, s->sharp, nullptr, destination) != 0)
        return direct(s, texture, source, destination);
    return 1;
}

int zp_sdl2_prepare_source(zp_sdl2_state* s, int width, int height, int fit, int* out_width,
                           int* out_height) {
    if (!s || width <= 0 || height <= 0) return 0;
    // Compares the size asked for, not the size made, so a source that had to be halved is not
    // tried again at full size on each call.
    if (s->texture && width == s->source_width && height == s->source_height) {
        if (out_width) *out_width = s->width;
        if (out_height) *out_height = s->height;
        return 1;
    }
    s->source_width = width;
    s->source_height = height;
    if (!fit) {
        if (!zp_sdl2_resize(s, width, height)) return 0;
    } else {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(s->renderer, &info);
        int w = width, h = height;
        auto halve = [&] {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        };
        // With a limit of 2048 on both sides, 5000x3000 becomes 2500x1500 and then 1250x750. Both
        // sides are halved together to keep the shape, and neither goes below 1.
        while ((info.max_texture_width > 0 && w > info.max_texture_width) ||
               (info.max_texture_height > 0 && h > info.max_texture_height)) {
            if (w == 1 && h == 1) break;
            halve();
        }
        // A texture can fail to be made even within the limits, so halving goes on until one is
        // made or 1x1 has failed too.
        for (;;) {
            if (zp_sdl2_resize(s, w, h)) break;
            if (w == 1 && h == 1) return 0;
            halve();
        }
    }
    if (out_width) *out_width = s->width;
    if (out_height) *out_height = s->height;
    return 1;
}

void zp_sdl2_reset_sharp(zp_sdl2_state* s) {
    if (!s) return;
    if (s->sharp) SDL_DestroyTexture(s->sharp);
    s->sharp = nullptr;
    s->sharp_width = s->sharp_height = 0;
}
