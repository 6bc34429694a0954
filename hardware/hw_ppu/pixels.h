// Pixel composition, and the three dots that a colour takes from there to the picture.
#pragma once

#include <cstdint>
#include <cstring>

#include "hardware/hw_ppu/background.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/sprites.h"
#include "mods/cyc_mod.h"

namespace dot_exact {

constexpr int kColourDelayDots = 3;
constexpr int kFirstOutputDot = 1 + kColourDelayDots;
constexpr int kLastOutputDot = kLastPixelDot + kColourDelayDots;
constexpr int kIndexEmphasisShift = 6;

inline unsigned pixel_number(unsigned x) {
    return ppu.scanline * kScreenWidth + x;
}

inline uint8_t apply_greyscale(uint8_t colour) {
    return colour & (ppu.greyscale ? kColourBrightness : kColourMask);
}

// Stage 0 keeps its colour until the next one is computed.
inline void advance_pipeline(uint8_t (&stages)[kColourDelayDots + 1]) {
    uint32_t colours;
    std::memcpy(&colours, stages, sizeof colours);
    colours = colours << 8 | stages[0];
    std::memcpy(stages, &colours, sizeof colours);
}

inline void advance_colour_pipelines() {
    advance_pipeline(ppu.color);
    if (cyc_background_enabled) [[unlikely]]
        advance_pipeline(cyc_background_pipe);
}

// Palette indices of one pixel.
struct Pixel {
    unsigned shown;
    unsigned background; // as if there were no sprites
};

[[gnu::always_inline]] inline Pixel rendered_pixel(unsigned x, bool in_left_column, bool skipped_dot) {
    const bool bg_visible = ppu.show_bg && (!in_left_column || ppu.show_bg8);
    const bool sprites_visible = ppu.show_spr && (!in_left_column || ppu.show_spr8);

    const unsigned background = bg_visible ? background_pixel() : 0;
    hw_frame_bg[pixel_number(x)] = background != 0;

    const unsigned slot = sprites_visible ? front_sprite(skipped_dot) : kSpriteSlots;
    if (slot == kSpriteSlots) return {background, background};
    if (background == 0) return {sprite_pixel(slot), background};

    if (slot == 0 && ppu.cur_has_s0 && ppu.can_s0hit && x != kScreenWidth - 1) {
        ppu.s0hit_pending1 = 1;
        ppu.can_s0hit = 0;
    }
    return {ppu.spr_attr[slot] & kSpriteBehind ? background : sprite_pixel(slot), background};
}

// With rendering off the palette is addressed by `v` whenever that points into it.
inline Pixel backdrop_pixel(unsigned x) {
    hw_frame_bg[pixel_number(x)] = 0;
    const unsigned index = in_palette(ppu.v) ? palette_index(ppu.v) : 0;
    return {index, index};
}

inline void look_up_colour(Pixel pixel) {
    ppu.color[0] = ppu.palette[pixel.shown] & kColourMask;
    if (cyc_background_enabled) [[unlikely]]
        cyc_background_pipe[0] = ppu.palette[pixel.background] & kColourMask;
}

// Dots 1-256 of a visible line.
inline void compute_pixel() {
    const unsigned x = ppu.dot - 1;
    const Pixel pixel =
        rendering_shown() ? rendered_pixel(x, x < kTileSize, ppu.skipped_dot) : backdrop_pixel(x);

    if (ppu.palc_disabled | ppu.palc_v_left) [[unlikely]] {
        constexpr uint8_t kCorruptingAlignment = 2;
        ppu.palc_disabled = ppu.palc_v_left = 0;
        if (hw.align == kCorruptingAlignment)
            corrupt_palette(rendering_shown() ? pixel.shown % 4 : 0, ppu.v % 16);
    }
    look_up_colour(pixel);
}

// The PAL chip has its red and green emphasis bits the other way round.
inline unsigned output_emphasis() {
    if (!hw_region_timing.pal) [[likely]]
        return ppu.emphasis;
    return (ppu.emphasis & kEmphasisBlue) | bit_if(ppu.emphasis & kEmphasisRed, kEmphasisGreen) |
           bit_if(ppu.emphasis & kEmphasisGreen, kEmphasisRed);
}

// Dots 4-259 of a visible line.
[[gnu::always_inline]] inline void output_pixel() {
    const unsigned x = ppu.dot - kFirstOutputDot;
    const unsigned emphasis = output_emphasis();
    const uint16_t index = apply_greyscale(ppu.color[kColourDelayDots]) | emphasis << kIndexEmphasisShift;
    hw_frame_index[pixel_number(x)] = index;

    if (cyc_background_enabled) [[unlikely]]
        cyc_render_background_output(pixel_number(x), emphasis, ppu.greyscale);
    if (hw_zapper.port != 0) [[unlikely]]
        hw_zapper_pixel(x, ppu.scanline, index);
}

} // namespace dot_exact
