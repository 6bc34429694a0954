// Where in the frame the PPU is, and what is going on there.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hardware/hw_machine.h"
#include "hardware/hw_ppu.h"

namespace dot_exact {

// Landmarks of a rendering line.
constexpr int kLastOamClearDot = 64;
constexpr int kLastPixelDot = 256; // also the last of sprite evaluation
constexpr int kFirstSpriteFetchDot = 257;
constexpr int kLastSpriteFetchDot = 320;
constexpr int kLastPrefetchDot = 336; // of the next line's first two tiles
constexpr int kLastDot = kDotsPerLine - 1;

constexpr int kTileSize = 8; // in pixels, and in the dots that its fetch takes

// The PAL chip keeps its OAM, which is dynamic RAM, alive through the long vertical blank by evaluating
// sprites from this line on, whatever $2001 says.
constexpr int kPalFirstRefreshLine = 265;

// `render_count` stops here.
constexpr uint8_t kRenderCountLimit = 5;

constexpr bool within(int value, int first, int last) {
    return value >= first && value <= last;
}

constexpr bool is_pixel_dot(int dot) {
    return within(dot, 1, kLastPixelDot);
}

constexpr bool is_oam_clear_dot(int dot) {
    return within(dot, 1, kLastOamClearDot);
}

constexpr bool is_sprite_fetch_dot(int dot) {
    return within(dot, kFirstSpriteFetchDot, kLastSpriteFetchDot);
}

inline int pre_render_line() {
    return hw_region_timing.pal ? kPal.pre_render_line() : kNtsc.pre_render_line();
}

inline bool on_visible_line() {
    return ppu.scanline < kScreenHeight;
}

inline bool on_pre_render_line() {
    return ppu.scanline == pre_render_line();
}

// A line on which the PPU fetches, if rendering is enabled.
inline bool on_fetch_line() {
    return on_visible_line() || on_pre_render_line();
}

// The line numbers alone tell: no NTSC frame gets this far.
inline bool on_pal_refresh_line() {
    return within(ppu.scanline, kPalFirstRefreshLine, kPal.pre_render_line() - 1);
}

// A $2001 write on its way in: its three delays, which lie side by side in the record, read in one load.
inline bool mask_write_under_way() {
    static_assert(offsetof(Ppu, w2001_emph_delay) == offsetof(Ppu, w2001_delay) + 1 &&
                  offsetof(Ppu, w2001_oam_delay) == offsetof(Ppu, w2001_delay) + 2 &&
                  offsetof(Ppu, w2001_delay) + sizeof(uint32_t) <= sizeof(Ppu));
    static_assert(std::endian::native == std::endian::little);
    uint32_t delays;
    std::memcpy(&delays, &ppu.w2001_delay, sizeof delays);
    return (delays & 0xFFFFFF) != 0;
}

inline bool rendering_shown() {
    return ppu.show_bg | ppu.show_spr;
}

inline bool fetches_enabled() {
    return ppu.eval_bg | ppu.eval_spr;
}

// Rendering has the video bus and OAM to itself.
inline bool rendering_now() {
    return rendering_shown() && on_fetch_line();
}

// Which of the eight dots of a tile's or a sprite's fetch this is.
constexpr unsigned fetch_step(unsigned dot) {
    return (dot - 1) % kTileSize;
}

// Counts a delay down; true on the step that ends it.
inline bool expires(uint8_t& delay) {
    return delay != 0 && --delay == 0;
}

} // namespace dot_exact
