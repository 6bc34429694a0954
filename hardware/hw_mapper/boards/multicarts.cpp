// Latch boards that hold several games: an outer register picks the game, an inner one its banks.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// Caltron 6-in-1: `prg` is the PRG bank, `chr0` the outer and `latch` the inner CHR bits.

void caltron_apply() {
    map_prg32(hw_cart.prg);
    map_chr8(hw_cart.chr0 << 2 | hw_cart.latch);
}

// The outer register latches the address: ..MC CPPP.
void caltron_write_outer(uint16_t address, uint8_t value) {
    if ((address & 0xF800) != 0x6000) return wram_write(address, value);
    hw_cart.prg = address & 7;
    hw_cart.chr0 = address >> 3 & 3;
    hw_cart.mirroring = horizontal_if(address & 0x20);
    caltron_apply();
}

void caltron_write_inner(uint16_t address, uint8_t value) {
    constexpr uint8_t kInnerEnable = 0x04;
    if (!(hw_cart.prg & kInnerEnable)) return;
    hw_cart.latch = bus_conflict(address, value) & 3;
    caltron_apply();
}

// Action 52: `chr1` and `latch` hold the address of the last write, `chr0` the low bits of its value.

constexpr uint16_t kAction52Mirror16k = 0x0020; // both halves show the same 16 KB
constexpr uint16_t kAction52Horizontal = 0x2000;

void action52_map_prg(uint16_t address) {
    constexpr uint32_t kChipSize = 512 * kKilobyte;
    constexpr unsigned kPagesPerChip = 32;
    constexpr unsigned kEmptySocket = 2;

    // The real cartridge fills sockets 0, 1 and 3, and its image holds the three chips back to back.
    unsigned chip = address >> 11 & 3;
    if (hw_cart.prg_size == 3 * kChipSize) {
        if (chip == kEmptySocket) return unmap_prg();
        if (chip > kEmptySocket) --chip;
    }
    const unsigned page = chip * kPagesPerChip + (address >> 6) % kPagesPerChip;
    if (!(address & kAction52Mirror16k)) return map_prg32(page / 2);
    map_prg16(kLowHalf, page);
    map_prg16(kHighHalf, page);
}

void action52_write(uint16_t address, uint8_t value) {
    hw_cart.latch = address & 0xFF;
    hw_cart.chr1 = address >> 8;
    hw_cart.chr0 = value & 3;
    action52_map_prg(address);
    map_chr8((address & 0x0F) << 2 | hw_cart.chr0);
    hw_cart.mirroring = horizontal_if(address & kAction52Horizontal);
}

// Camerica Quattro: `ctrl` is the first 16 KB bank of the game, `prg` the bank within it.

void quattro_apply() {
    map_prg16(kLowHalf, hw_cart.ctrl | hw_cart.prg);
    map_prg16(kHighHalf, hw_cart.ctrl | 3);
}

void quattro_write(uint16_t address, uint8_t value) {
    constexpr uint8_t kAladdin = 1; // submapper: the two outer lines are crossed
    if (address >= 0xC000)
        hw_cart.prg = value & 3;
    else if (hw_cart.header.submapper == kAladdin)
        hw_cart.ctrl = (value >> 2 & 4) | (value & 8);
    else
        hw_cart.ctrl = value >> 1 & 0x0C;
    quattro_apply();
}

} // namespace

const HwBoard kCaltronBoard = {
    .power_on = [] { caltron_write_outer(kWorkRamStart, 0); },
    .write_low = caltron_write_outer,
    .write = caltron_write_inner,
};
const HwBoard kAction52Board = {.power_on = [] { action52_write(kPrgStart, 0); }, .write = action52_write};
const HwBoard kQuattroBoard = {.power_on = quattro_apply, .write = quattro_write};
