// The video bus and what answers on it: pattern memory, nametables and, inside the chip, the palette.
#pragma once

#include <cstdint>

#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/scroll.h"

namespace dot_exact {

constexpr uint16_t kVideoAddressMask = 0x3FFF;
constexpr uint16_t kBusHighByte = 0xFF00;
constexpr uint16_t kNametableStart = 0x2000;
constexpr uint16_t kNametableSize = 0x400;
constexpr uint16_t kPaletteStart = 0x3F00;

constexpr bool in_palette(uint16_t address) {
    return (address & kPaletteStart) == kPaletteStart;
}

// Colour 0 of each sprite palette is the same cell as that of the background palette below it.
constexpr unsigned palette_index(uint16_t address) {
    return address % 4 == 0 ? address % (kPaletteSize / 2) : address % kPaletteSize;
}

inline unsigned ciram_page(uint16_t address) {
    if (hw_cart_drives_nt_a10()) [[unlikely]]
        return hw_cart_nt_a10(address);
    if (hw_cart.header.four_screen) [[unlikely]]
        return address & kNametableSelect;
    switch (hw_cart.mirroring) {
    case kMirrorHorizontal: return (address & kNametableY) >> 1;
    case kMirrorVertical: return address & kNametableX;
    case kMirrorPage1: return kNametableSize;
    default: return 0;
    }
}

inline uint8_t& nametable_cell(uint16_t address) {
    return ppu.ciram[ciram_page(address) | address % kNametableSize];
}

// The cell of nametable RAM that the board shows at a pattern address, or null where it shows CHR.
inline uint8_t* pattern_in_ciram(uint16_t address) {
    if (hw_cart.ciram_chr_mask == 0) [[likely]]
        return nullptr;
    const unsigned slot = address / kChrSlotSize;
    if (!(hw_cart.ciram_chr_mask >> slot & 1)) return nullptr;
    return &ppu.ciram[(hw_cart.chr_off[slot] | address % kChrSlotSize) % sizeof ppu.ciram];
}

inline uint8_t read_pattern(uint16_t address) {
    const uint8_t* cell = pattern_in_ciram(address);
    return cell ? *cell : hw_cart_chr_read(address);
}

inline void write_pattern(uint16_t address, uint8_t value) {
    if (uint8_t* cell = pattern_in_ciram(address))
        *cell = value;
    else
        hw_cart_chr_write(address, value);
}

// One memory access with the strobes as they stand. Memory sees the latch in place of the bus's low byte,
// which receives the data; unless the read strobe is high nothing drives it and it keeps its value.
inline uint8_t vram_fetch() {
    const uint16_t address = (ppu.vbus & kVideoAddressMask & kBusHighByte) | ppu.octal_latch;
    const uint8_t floating = uint8_t(ppu.vbus);
    uint8_t data = floating;

    if (address & kNametableStart) {
        if (!hw_cart_nt_read(address, ppu.rd, &data) && ppu.rd) data = nametable_cell(address);
    } else {
        if (ppu.rd) data = read_pattern(address);
        if (ppu.wr) [[unlikely]]
            write_pattern(address, floating);
    }

    ppu.vbus = (ppu.vbus & kBusHighByte) | data;
    return data;
}

// The second dot of a fetch: the upper address lines are driven anew, the lower ones come from the latch.
inline uint8_t read_latched(uint16_t address) {
    ppu.vbus = (address & kBusHighByte) | ppu.octal_latch;
    return vram_fetch();
}

// Rendering latches an address on odd dots and reads on even ones.
inline void set_rendering_strobes(int dot) {
    ppu.ale = dot % 2;
    ppu.rd = !ppu.ale;
}

inline void latch_low_address() {
    ppu.octal_latch = uint8_t(ppu.vbus);
}

// Both strobes are high only when a $2007 access collides with rendering. The open latch then takes what
// the last dot left on the bus, before this dot's fetch.
inline void latch_before_fetch() {
    if (ppu.ale && ppu.rd) latch_low_address();
}

inline void latch_after_fetch() {
    if (ppu.ale && !ppu.rd) latch_low_address();
}

} // namespace dot_exact
