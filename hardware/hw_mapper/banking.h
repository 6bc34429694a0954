// What boards are made of: bank switching, mirroring, work-RAM enables and register decoding.
#pragma once

#include <cstdint>

#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"

// Bank numbers count in units of the window they are mapped into and wrap at the (padded) size of the ROM,
// so these two name the end of any ROM.
constexpr uint32_t kLastBank = UINT32_MAX;
constexpr uint32_t kSecondLastBank = UINT32_MAX - 1;

// The 8 KB windows of PRG.
enum PrgWindow : unsigned { kAt8000, kAtA000, kAtC000, kAtE000 };
// $8000 and $C000 of PRG, or $0000 and $1000 of CHR.
enum Half : unsigned { kLowHalf, kHighHalf };

// --- banking.cpp ---

void map_prg4(unsigned slot, uint32_t bank);
void map_prg8(PrgWindow window, uint32_t bank);
void map_prg16(Half half, uint32_t bank);
void map_prg32(uint32_t bank);
void unmap_prg();
// Three switchable 8 KB banks, then the last one.
void map_prg8_banks(uint32_t at_8000, uint32_t at_a000, uint32_t at_c000);
// The same on chips that can exchange the banks at $8000 and $C000.
void map_prg8_swappable(uint32_t at_8000, uint32_t at_a000, uint32_t at_c000, bool swapped);
// `bank` of 16 KB at $8000, the last one at $C000.
void map_uxrom_prg(uint32_t bank);
void uxrom_reset();

void map_chr1(unsigned slot, uint32_t bank);
void map_chr2(unsigned quarter, uint32_t bank);
void map_chr4(Half half, uint32_t bank);
void map_chr8(uint32_t bank);
// Slot n shows `banks[n]`.
template <typename Bank>
void map_chr1_banks(const Bank* banks) {
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        map_chr1(slot, banks[slot]);
}
// On a board with both kinds of CHR: the slot shows a writable 1 KB bank of the RAM.
void map_chr_ram1(unsigned slot, uint32_t bank);
void set_chr_writable(bool writable);

// For boards that show ROM outside the slots: the byte at `address` within an 8 KB bank of PRG, and where a
// nametable address lies in a 1 KB bank of CHR.
uint8_t prg8_byte(uint32_t bank, uint16_t address);
uint32_t chr1_index(uint32_t bank, uint16_t address);

// --- work_ram.cpp ---

// Stores into `wram`, telling the code watch first.
void wram_store(uint32_t index, uint8_t value);

inline void enable_wram(bool enabled) {
    hw_cart.wram_readable = hw_cart.wram_writable = enabled;
}

// --- Mirroring ---

constexpr HwMirroring vertical_if(bool vertical) {
    return vertical ? kMirrorVertical : kMirrorHorizontal;
}

constexpr HwMirroring horizontal_if(bool horizontal) {
    return vertical_if(!horizontal);
}

constexpr HwMirroring one_screen(bool page) {
    return page ? kMirrorPage1 : kMirrorPage0;
}

// The two-bit field that Konami's and Sunsoft's chips share.
constexpr HwMirroring mirroring_field(uint8_t value) {
    return value & 2 ? one_screen(value & 1) : horizontal_if(value & 1);
}

// Which of the four nametables a PPU address lies in.
constexpr unsigned nametable_of(uint16_t address) {
    return address >> 10 & 3;
}

// --- Register decoding ---

// The start of the 4 KB page that holds `address`.
constexpr uint16_t page_of(uint16_t address) {
    return address & 0xF000;
}

// How many pages after the one at `first_page` `address` lies.
constexpr unsigned pages_after(uint16_t first_page, uint16_t address) {
    return (address - first_page) >> 12;
}

// A ROM that stays enabled during writes fights the CPU for the bus, and zeros win.
inline uint8_t bus_conflict(uint16_t address, uint8_t value) {
    return value & hw_prg_read(address, hw.data_bus);
}

// `word` with the bits of `mask` taken from `bits`.
constexpr unsigned replace_bits(unsigned word, unsigned mask, unsigned bits) {
    return (word & ~mask) | (bits & mask);
}

inline void set_byte(uint16_t& word, bool high, uint8_t value) {
    word = high ? replace_bits(word, 0xFF00, value << 8) : replace_bits(word, 0x00FF, value);
}

// Nibble 0 is the lowest.
template <typename Register>
void set_nibble(Register& target, unsigned nibble, uint8_t value) {
    target = replace_bits(target, 0xFu << nibble * 4, value << nibble * 4);
}

// --- Timers ---

// The board's clock runs right after each access, so a timer would otherwise count the write that starts it.
inline void skip_next_clock() {
    hw_cart.cycle_stamp = hw.cycles + 1;
}

inline bool timer_counts_this_cycle() {
    return hw_cart.irq_enable && hw.cycles != hw_cart.cycle_stamp;
}
