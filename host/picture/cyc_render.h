// The picture presented for each emulated frame: the machine's own, or a wider canvas that a game's
// compositor paints from the finished frame's picture state, or that shows the machine's picture between
// black bars. Queries and drawing functions give a compositor what it needs to extend the playfield. Main
// thread; the queries must not run while the machine makes the next frame.
#pragma once

#include <cstddef>
#include <cstdint>

// --- cyc_render/compositor.cpp ---

// Paints `canvas` (`width` x `height`, cleared to opaque black) around the game area at `origin_x`; returns
// nonzero when it painted.
using CycCompositor = int32_t (*)(uint32_t* canvas, int32_t width, int32_t height, int32_t origin_x,
                                  const uint32_t* frame, void* user);

// A null function removes the compositor.
void cyc_render_set_compositor(CycCompositor compositor, void* user);
bool cyc_render_has_compositor();
// Whether the compositor also paints the 256-pixel picture.
void cyc_render_set_stock_compositing(uint8_t on);
uint8_t cyc_render_stock_compositing();
// How far a composed picture may reach left and right of the game area; negative: no limit.
void cyc_render_set_margins(int32_t left, int32_t right);
// For a compositor, during its call: where it put the game area.
void cyc_render_set_native_origin(int32_t x);
int32_t cyc_render_native_origin(int32_t width);

// The machine has a new picture: after every frame, at the start and after a state was loaded.
void cyc_render_frame_done();
uint64_t cyc_render_generation();

// 0xAARRGGBB, 256 or cyc_video_width() pixels wide, 240 high.
const uint32_t* cyc_render_present(int* width, int* height);

// Pictures presented, each counted once.
struct CycRenderStats {
    uint64_t composed;    // painted by the game's compositor
    uint64_t pillarboxed; // the machine's picture between black bars
    uint64_t native;      // the machine's picture as it is
};
void cyc_render_stats(CycRenderStats* stats);

// --- cyc_render/queries.cpp ---
// Of the last finished frame; lines are clamped to 0..239.

// 0..511 and 0..479: where the line's background starts in the four nametables.
int32_t cyc_render_line_scroll_x(int line);
int32_t cyc_render_line_scroll_y(int line);
uint16_t cyc_render_line_bg_table(int line);     // 0 or 0x1000
uint16_t cyc_render_line_sprite_table(int line); // 0 or 0x1000
int32_t cyc_render_line_sprite16(int line);
uint8_t cyc_render_line_mask(int line);
const uint8_t* cyc_render_oam(); // 256 bytes
uint8_t cyc_render_chr(uint16_t address);
uint8_t cyc_render_nametable(uint16_t address);
uint8_t cyc_render_palette(int index); // 0..63
// Under the emphasis of the frame's last line.
uint32_t cyc_render_color(int index);
uint32_t cyc_render_color_value(int colour);

// --- cyc_render/drawing.cpp ---

enum CycTileFlags : uint32_t {
    kTileMirrorX = 1,
    kTileMirrorY = 2,
    kTileBehind = 4, // only where `bg_mask` is 0
};

// One 8 x 8 tile in palette 0..7 (4..7 the sprite palettes). The masks are laid out like the canvas; a
// pixel drawn sets its byte of `written`. Either mask may be null.
void cyc_render_tile(uint32_t* canvas, int32_t stride, int32_t height, int32_t x, int32_t y, uint16_t pattern,
                     int32_t palette, uint32_t flags, const uint8_t* bg_mask, uint8_t* written);

// May move a sprite by changing `*canvas_x`; 0 skips it.
using CycSpriteFilter = int32_t (*)(int32_t sprite, int32_t sprite_x, int32_t first_line, int32_t* canvas_x,
                                    void* user);
// The 64 sprites of OAM, number 0 on top, with no limit per line.
void cyc_render_sprites(uint32_t* canvas, int32_t stride, int32_t height, int32_t x_offset,
                        const uint8_t* bg_mask, CycSpriteFilter filter, void* filter_user);
