// The video address `v` as the scroll position that rendering steps: 0yyy NNYY YYYX XXXX.
#pragma once

#include <cstdint>

#include "hardware/hw_ppu/raster.h"

namespace dot_exact {

constexpr uint16_t kCoarseX = 0x001F;
constexpr uint16_t kCoarseY = 0x03E0;
constexpr uint16_t kNametableX = 0x0400;
constexpr uint16_t kNametableY = 0x0800;
constexpr uint16_t kFineY = 0x7000;
constexpr int kCoarseYShift = 5;
constexpr int kNametableShift = 10;
constexpr int kFineYShift = 12;

constexpr uint16_t kNametableSelect = kNametableX | kNametableY;
constexpr uint16_t kHorizontalScroll = kCoarseX | kNametableX;
constexpr uint16_t kVerticalScroll = kCoarseY | kNametableY | kFineY;
constexpr uint16_t kScrollMask = kHorizontalScroll | kVerticalScroll;

// Replaces the bits of `field` in `address` with those of `source`.
inline void copy_bits(uint16_t& address, unsigned source, uint16_t field) {
    address = (address & ~field) | (source & field);
}

inline void increment_coarse_x() {
    if ((ppu.v & kCoarseX) == kCoarseX)
        ppu.v = (ppu.v & ~kCoarseX) ^ kNametableX;
    else
        ++ppu.v;
}

inline void increment_y() {
    if (ppu.copy_v) { // the increment and a $2006 write drive `v` at once, and zeros win
        ppu.v = ppu.w2006_old_v & ppu.w2006_value & kScrollMask;
        return;
    }
    if ((ppu.v & kFineY) != kFineY) {
        ppu.v += 1 << kFineYShift;
        return;
    }

    constexpr unsigned kLastTileRow = 29; // rows 30 and 31 are the attributes, and wrap without a carry
    const unsigned row = (ppu.v & kCoarseY) >> kCoarseYShift;
    if (row == kLastTileRow) ppu.v ^= kNametableY;
    copy_bits(ppu.v, row == kLastTileRow ? 0 : (row + 1) << kCoarseYShift, kCoarseY);
    ppu.v &= ~kFineY;
}

// What rendering does to `v` as `dot` ends.
inline void step_scroll_position(int dot, bool pre_render) {
    constexpr int kFirstVerticalCopyDot = 280;
    constexpr int kLastVerticalCopyDot = 304;

    if (dot == kLastPixelDot)
        increment_y();
    else if (dot == kFirstSpriteFetchDot)
        copy_bits(ppu.v, ppu.t, kHorizontalScroll);
    else if (pre_render && within(dot, kFirstVerticalCopyDot, kLastVerticalCopyDot))
        copy_bits(ppu.v, ppu.t, kVerticalScroll);
}

// What a $2007 access adds to `v` outside rendering.
inline unsigned data_port_step() {
    return ppu.inc32 ? 32 : 1;
}

} // namespace dot_exact
