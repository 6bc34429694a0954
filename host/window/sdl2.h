// The small presentation layer over an SDL renderer: one streaming texture for the picture and an optional
// integer-prescaled ("sharp") render target through which it is copied.
#pragma once

#include <SDL.h>

#include <cstdint>

struct zp_sdl2_state {
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    SDL_Texture* sharp;
    uint32_t format;
    int width, height;
    int sharp_width, sharp_height;
    int linear;                      // below 0 the texture's scale mode is left alone; 0 nearest, 1 linear
    int fallback_reported;           // a sharp-target problem was reported; quiet until a target is made
    int source_width, source_height; // last size asked of zp_sdl2_prepare_source
};

// --- sdl2/presentation.cpp ---

// Null for a null renderer, a size that is not positive, or a texture that cannot be made.
zp_sdl2_state* zp_sdl2_create(SDL_Renderer* renderer, uint32_t format, int width, int height, int linear);
// 1 when a texture of that size exists or was made.
int zp_sdl2_resize(zp_sdl2_state* state, int width, int height);
void zp_sdl2_destroy(zp_sdl2_state* state);
SDL_Texture* zp_sdl2_texture(zp_sdl2_state* state);
void zp_sdl2_set_linear(zp_sdl2_state* state, int linear);
// 1 when the whole texture was updated.
int zp_sdl2_upload(zp_sdl2_state* state, const void* pixels, int pitch);
// Copies `texture` to `destination`; with `prescale` >= 2 through a target of (width x k) x (height x k)
// that is then scaled linearly. 1 drawn.
int zp_sdl2_copy(zp_sdl2_state* state, SDL_Texture* texture, const SDL_Rect* source,
                 const SDL_Rect* destination, int width, int height, int prescale);
// Makes a texture for a source of that size, halved until it fits the renderer when `fit`.
int zp_sdl2_prepare_source(zp_sdl2_state* state, int width, int height, int fit, int* out_width,
                           int* out_height);
void zp_sdl2_reset_sharp(zp_sdl2_state* state);
