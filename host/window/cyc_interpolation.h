// In-between pictures for displays faster than the game: a game's extension describes each finished frame
// as layers (per view a background wider than the view, 8 x 8 sprites at world positions, an overlay), and
// the presenter composes the newest frame again at any phase between the previous frame and the newest.
// The extension describes frames on the emulation thread; present and phase run on the presenting thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct CycHostExtras;
struct SDL_Window;

constexpr int kInterpViews = 2;
constexpr int kInterpSprites = 1024; // per view
constexpr int kInterpMaxWidth = 864;
constexpr int kInterpMargin = 64; // background columns on each side of a view

struct CycInterpSprite {
    uintptr_t key; // the object it belongs to; 0: none, it stays where it is on screen
    int32_t world_x, world_y;
    int32_t screen_x, screen_y; // of its top-left pixel, in the view
    int32_t flags;              // bit 0: behind the background
    uint32_t pixels[64];        // 8 rows of 8; alpha 0 is transparent
};

struct CycInterpView {
    int32_t x, width;
    int32_t scroll; // the camera's horizontal position
    int32_t sprite_count;
    uint8_t overwrite;    // 0: the first sprite on a pixel keeps it
    uint64_t capacity;    // elements of each buffer: (width + 128) x 240
    uint32_t* background; // rows of width + 128, the view's column 0 at column 64
    uint32_t* overlay;    // rows of width: what the extension drew over the picture
    uint32_t* snapshot;   // rows of width
    uint8_t* mask;        // like the background: nonzero where it is opaque
    CycInterpSprite sprites[kInterpSprites];
};

struct CycInterpFrame {
    uintptr_t scene; // frames of two scenes are never blended
    int32_t composed_width;
    int32_t view_count;
    int32_t scene_ready;
    int32_t failed;
    uint64_t composed_capacity;
    uint32_t* composed;
    CycInterpView views[kInterpViews];
};

// --- cyc_interpolation/setup.cpp ---

// "display", "off" or a rate of 60..360; 0 refuses and changes nothing.
int cyc_interpolation_option(const char* text);
// Follows the display the window is on, when the option said "display".
void cyc_interpolation_window(SDL_Window* window);
int cyc_interpolation_enabled();
// The next present shows the newest frame as it is, until two frames of one scene are ready again.
void cyc_interpolation_reset();
// Members of a JSON object, without braces; returns the length the whole text needs.
int cyc_interpolation_json(char* text, size_t size);
// Puts the presenter into the table's picture and in-between slots.
void cyc_interpolation_attach(CycHostExtras* extras);

// --- cyc_interpolation/frames.cpp --- (emulation thread, once per frame, in this order)

void cyc_interpolation_frame_begin();
void cyc_interpolation_scene(uintptr_t scene);
// Returns the view number, or -1.
int cyc_interpolation_view(int view, int32_t x, int32_t width, int32_t scroll, int32_t flags);
uint32_t* cyc_interpolation_background(int view, uint8_t** mask, int32_t* stride);
void cyc_interpolation_sprite(int view, uintptr_t key, int32_t world_x, int32_t world_y, int32_t screen_x,
                              int32_t screen_y, const uint32_t* pixels, int32_t flags);
// `picture` is the view's own width x 240; what changes between the two calls is the overlay.
void cyc_interpolation_overlay_begin(int view, const uint32_t* picture);
void cyc_interpolation_overlay_end(int view, const uint32_t* picture);
void cyc_interpolation_complete(const uint32_t* picture, int32_t width, int32_t height);

// --- cyc_interpolation/present.cpp --- (presenting thread)

const uint32_t* cyc_interpolation_present(void* user, int* width, int* height);
void cyc_interpolation_phase(void* user, double phase);
