// Pixel composition, and the three dots that a colour takes from there to the picture.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "hardware/cyc_mod_slots.h"
#include "hardware/hw_ppu/background.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/sprites.h"

namespace dot_exact {

constexpr int kColourDelayDots = 3;
constexpr int kFirstOutputDot = 1 + kColourDelayDots;
constexpr int kLastOutputDot = kLastPixelDot + kColourDelayDots;
constexpr int kIndexEmphasisShift = 6;

constexpr bool is_output_dot(int dot) {
    return within(dot, kFirstOutputDot, kLastOutputDot);
}

inline unsigned pixel_number(unsigned x) {
    return ppu.scanline * kScreenWidth + x;
}

inline uint8_t apply_greyscale(uint8_t colour) {
    return colour & (ppu.greyscale ? kColourBrightness : kColourMask);
}

// --- Eight pixels at a time, a byte each, the first in the lowest ---

constexpr uint64_t kEveryByte = 0x0101010101010101;

// 1 in each byte of `pixels` that is not 0, a byte holding 0-3.
constexpr uint64_t opaque_bytes(uint64_t pixels) {
    return (pixels | pixels >> 1) & kEveryByte;
}

// Four 2-bit pixels, the first in the top bits, as a byte each, the first in the lowest.
inline constexpr std::array<uint32_t, 256> kFourPixels = [] {
    std::array<uint32_t, 256> table{};
    for (unsigned bits = 0; bits < table.size(); ++bits)
        for (unsigned i = 0; i < 4; ++i)
            table[bits] |= (bits >> (6 - 2 * i) & 3) << 8 * i;
    return table;
}();

// Eight 2-bit pixels, the first in the top bits.
inline uint64_t eight_pixels(uint16_t pixels) {
    return kFourPixels[pixels >> 8] | uint64_t(kFourPixels[pixels & 0xFF]) << 32;
}

// Palette indices of eight background pixels: palette x 4 + pixel, 0 where the pixel is transparent.
inline uint64_t background_indices(uint64_t pixels, uint64_t palettes) {
    return (palettes << 2 | pixels) & opaque_bytes(pixels) * 0xFF;
}

// Palette indices of one pixel.
struct Pixel {
    unsigned shown;
    unsigned background; // as if there were no sprites
};

// The background of pixel x, which the background flags take; 0 where it is transparent or not shown.
inline unsigned shown_background(unsigned x, bool in_left_column) {
    const bool bg_visible = ppu.show_bg && (!in_left_column || ppu.show_bg8);
    const unsigned background = bg_visible ? background_pixel() : 0;
    if (!ppu_picture_skipped) [[likely]]
        hw_frame_bg[pixel_number(x)] = background != 0;
    return background;
}

// The front sprite's pixel `sprite` (a palette index) of slot `slot` over `background`: sprite 0 hits where
// both are opaque, but at the last pixel of the line.
inline Pixel sprite_over(unsigned x, unsigned background, unsigned slot, unsigned sprite) {
    if (background == 0) return {sprite, background};
    if (slot == 0 && ppu.cur_has_s0 && ppu.can_s0hit && x != kScreenWidth - 1) {
        ppu.s0hit_pending1 = 1;
        ppu.can_s0hit = 0;
    }
    return {ppu.spr_attr[slot] & kSpriteBehind ? background : sprite, background};
}

inline Pixel rendered_pixel(unsigned x, bool in_left_column, bool skipped_dot) {
    const bool sprites_visible = ppu.show_spr && (!in_left_column || ppu.show_spr8);
    const unsigned background = shown_background(x, in_left_column);
    const unsigned slot = sprites_visible ? front_sprite(skipped_dot) : kSpriteSlots;
    if (slot == kSpriteSlots) return {background, background};
    return sprite_over(x, background, slot, sprite_pixel(slot));
}

// A byte of a prepared sprite line: slot x 4 + the pixel (1-3) of the front sprite, 0 where none is opaque.
constexpr unsigned kPreparedSlotShift = 2;
constexpr uint8_t kPreparedPixel = 3;

// The same, with the front sprite's pixel prepared, and the output slots left as they stand.
inline Pixel prepared_pixel(unsigned x, bool in_left_column, uint8_t prepared) {
    const bool sprites_visible = ppu.show_spr && (!in_left_column || ppu.show_spr8);
    const unsigned background = shown_background(x, in_left_column);
    if (!sprites_visible || prepared == 0) return {background, background};
    const unsigned slot = prepared >> kPreparedSlotShift;
    const unsigned sprite =
        kPaletteSize / 2 | (ppu.spr_attr[slot] & kSpritePalette) << 2 | (prepared & kPreparedPixel);
    return sprite_over(x, background, slot, sprite);
}

// With rendering off the palette is addressed by `v` whenever that points into it.
inline Pixel backdrop_pixel(unsigned x) {
    if (!ppu_picture_skipped) [[likely]]
        hw_frame_bg[pixel_number(x)] = 0;
    const unsigned index = in_palette(ppu.v) ? palette_index(ppu.v) : 0;
    return {index, index};
}

// Moves the colours up a stage. It is one store, so that the next dot can load the word without waiting.
inline void push_colour(uint8_t (&stages)[kColourDelayDots + 1], uint8_t colour) {
    uint32_t colours;
    std::memcpy(&colours, stages, sizeof colours);
    colours = colours << 8 | colour;
    std::memcpy(stages, &colours, sizeof colours);
}

inline void push_pixel(Pixel pixel) {
    push_colour(ppu.color, ppu.palette[pixel.shown] & kColourMask);
    if (cyc_background_enabled) [[unlikely]]
        push_colour(cyc_background_pipe, ppu.palette[pixel.background] & kColourMask);
}

// The pipeline also moves on dots that compose nothing.
inline void repeat_last_pixel() {
    push_colour(ppu.color, ppu.color[0]);
    if (cyc_background_enabled) [[unlikely]]
        push_colour(cyc_background_pipe, cyc_background_pipe[0]);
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
    push_pixel(pixel);
}

// The PAL chip has its red and green emphasis bits the other way round.
inline unsigned output_emphasis() {
    if (!hw_region_timing.pal) [[likely]]
        return ppu.emphasis;
    return (ppu.emphasis & kEmphasisBlue) | bit_if(ppu.emphasis & kEmphasisRed, kEmphasisGreen) |
           bit_if(ppu.emphasis & kEmphasisGreen, kEmphasisRed);
}

// Dots 4-259 of a visible line.
inline void output_pixel() {
    const unsigned x = ppu.dot - kFirstOutputDot;
    const unsigned emphasis = output_emphasis();
    const uint16_t index = apply_greyscale(ppu.color[kColourDelayDots]) | emphasis << kIndexEmphasisShift;
    if (!ppu_picture_skipped) [[likely]] {
        hw_frame_index[pixel_number(x)] = index;
        if (cyc_background_enabled && cyc_background_output) [[unlikely]]
            cyc_background_output(pixel_number(x), emphasis, ppu.greyscale);
    }
    if (hw_zapper.port != 0) [[unlikely]]
        hw_zapper_pixel(x, ppu.scanline, index);
}

} // namespace dot_exact
