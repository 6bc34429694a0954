// The background pipeline: four fetches per tile, and the shifters that they feed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hardware/hw_ppu/raster.h"
#include "hardware/hw_ppu/register_bits.h"
#include "hardware/hw_ppu/scroll.h"
#include "hardware/hw_ppu/video_bus.h"

namespace dot_exact {

// Fields of the pattern address register `par_chr`.
constexpr uint16_t kPatternRow = 0x0007;
constexpr uint16_t kPatternHighPlane = 0x0008;
constexpr uint16_t kPatternTile = 0x0FF0;
constexpr int kPatternTileShift = 4;
constexpr int kPatternTableShift = 12;

// Bits of `commit`.
constexpr uint8_t kCommitTile = 1;
constexpr uint8_t kCommitAttribute = 2;
constexpr uint8_t kCommitLowPlane = 4;
constexpr uint8_t kCommitHighPlane = 8;

// Moves bit i of a pattern byte to bit 2i.
inline constexpr std::array<uint16_t, 256> ppu_hle_spread8 = [] {
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit)
            table[byte] |= (byte >> bit & 1) << 2 * bit;
    return table;
}();

// A shifter is two neighbouring words of the record, taken as one. The high word is the tile being drawn,
// leftmost pixel on top; the low word is the next tile.
enum Shifter : size_t { kPatternShifter = offsetof(Ppu, bg_lo), kAttributeShifter = offsetof(Ppu, attr_lo) };

inline uint32_t load_shifter(Shifter shifter) {
    uint32_t pixels;
    std::memcpy(&pixels, reinterpret_cast<const std::byte*>(&ppu) + shifter, sizeof pixels);
    return pixels;
}

inline void store_shifter(Shifter shifter, uint32_t pixels) {
    std::memcpy(reinterpret_cast<std::byte*>(&ppu) + shifter, &pixels, sizeof pixels);
}

inline uint16_t nametable_address() {
    return kNametableStart | (ppu.v & ~kFineY);
}

inline uint16_t attribute_address() {
    constexpr uint16_t kAttributeTable = 0x03C0; // one byte for every 4 x 4 tiles
    const unsigned row = (ppu.v & kCoarseY) >> kCoarseYShift;
    const unsigned column = ppu.v & kCoarseX;
    return kNametableStart | (ppu.v & kNametableSelect) | kAttributeTable | row / 4 * 8 | column / 4;
}

// Completes the pattern address around the tile number, which an earlier nametable fetch left in it.
inline uint16_t par_context(unsigned table, uint16_t plane, unsigned row) {
    ppu.par_chr = table << kPatternTableShift | (ppu.par_chr & kPatternTile) | plane | row;
    return ppu.par_chr;
}

inline uint16_t bg_pattern_address(uint16_t plane) {
    return par_context(ppu.bg_table, plane, ppu.v >> kFineYShift);
}

inline void fetch_for_commit(uint16_t address, uint8_t commit) {
    ppu.fetch_data = read_latched(address);
    ppu.commit = commit;
}

// What the four fetches of a tile leave but for the shifters, `v` and the attribute latch: the bus, the latch
// and the pattern address as the high plane's read leaves them, and the bytes read.
inline void leave_fetched_tile(uint16_t low_address, uint8_t low, uint8_t high, uint8_t quadrant) {
    ppu.par_chr = low_address | kPatternHighPlane;
    ppu.octal_latch = uint8_t(ppu.par_chr);
    ppu.vbus = (ppu.par_chr & kBusHighByte) | high;
    ppu.fetch_data = high;
    ppu.commit = 0;
    ppu.lo_plane = low;
    ppu.hi_plane = high;
    ppu.attribute = quadrant;
}

// Every fetch takes two dots: one for the address, one for the data.
inline void bg_fetch(unsigned step) {
    latch_before_fetch();
    switch (step) {
    case 0: ppu.vbus = nametable_address(); break;
    case 1: fetch_for_commit(nametable_address(), kCommitTile); break;
    case 2: ppu.vbus = attribute_address(); break;
    case 3: fetch_for_commit(attribute_address(), kCommitAttribute); break;
    case 4: ppu.vbus = bg_pattern_address(0); break;
    case 5: fetch_for_commit(ppu.par_chr, kCommitLowPlane); break;
    case 6: ppu.vbus = bg_pattern_address(kPatternHighPlane); break;
    case 7: fetch_for_commit(ppu.par_chr, kCommitHighPlane); break;
    }
    latch_after_fetch();
}

// Dots 337-340 fetch a nametable byte twice, and dot 0 starts on its pattern. Nothing is drawn from them, but
// boards see them: the MMC5 recognises lines by the repeated address.
inline void dummy_fetch(int dot) {
    latch_before_fetch();
    if (dot == 0) {
        if (!on_pre_render_line()) ppu.vbus = bg_pattern_address(0);
    } else if (dot % 2 == 1) {
        ppu.vbus = nametable_address();
    } else {
        fetch_for_commit(nametable_address(), dot == kLastDot ? 0 : kCommitTile);
    }
    latch_after_fetch();
}

inline void fetch_background(int dot) {
    if (dot == 0 || dot > kLastPrefetchDot)
        dummy_fetch(dot);
    else if (!is_sprite_fetch_dot(dot))
        bg_fetch(fetch_step(dot));
}

// The two bits of an attribute byte that belong to the tile at `v`.
inline uint8_t attribute_quadrant(uint8_t attributes) {
    const bool lower_half = has_bit(ppu.v, 2 << kCoarseYShift);
    const bool right_half = has_bit(ppu.v, 2);
    return attributes >> (lower_half * 4 + right_half * 2) & 3;
}

// Second phase: hands the fetched byte on to where it belongs.
inline void bg_commit(int dot) {
    if (ppu.commit & kCommitTile) {
        const uint8_t tile = is_sprite_fetch_dot(dot) ? ppu.load_tile : uint8_t(ppu.vbus);
        copy_bits(ppu.par_chr, tile << kPatternTileShift, kPatternTile);
    }
    if (ppu.commit & kCommitAttribute) ppu.attribute = attribute_quadrant(ppu.fetch_data);
    if (ppu.commit & kCommitLowPlane) ppu.lo_plane = ppu.fetch_data;
    if (ppu.commit & kCommitHighPlane) {
        ppu.hi_plane = ppu.fetch_data;
        const uint32_t next_tile = ppu_hle_spread8[ppu.hi_plane] << 1 | ppu_hle_spread8[ppu.lo_plane];
        store_shifter(kPatternShifter, uint32_t(ppu.bg_hi) << 16 | next_tile);
        ppu.attr_latch = ppu.attribute;
        increment_coarse_x();
    }
    ppu.commit = 0;
}

inline void shift_in(Shifter shifter, unsigned pixel) {
    store_shifter(shifter, load_shifter(shifter) << 2 | pixel);
}

constexpr bool is_shifting_dot(int dot) {
    return within(dot, 1, kLastPixelDot + 1) || within(dot, kLastSpriteFetchDot + 1, kLastPrefetchDot);
}

inline void shift_background() {
    // The high plane's serial input is tied high and the low plane's low. It shows when a reload is missed.
    constexpr unsigned kSerialPixel = 2;
    shift_in(kPatternShifter, kSerialPixel);
    shift_in(kAttributeShifter, ppu.attr_latch);
}

// As an index into the palette; 0 when transparent.
inline unsigned background_pixel() {
    const unsigned scrolled = 2 * ppu.fine_x;
    const unsigned pixel = load_shifter(kPatternShifter) << scrolled >> 30;
    const unsigned palette = ppu.attr_lo << scrolled >> 14 & 3;
    return (palette << 2 | pixel) * (pixel != 0); // a branch on the picture would often be mispredicted
}

} // namespace dot_exact
