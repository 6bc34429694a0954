// Boards with latches below $8000, out of the way of the ROM. Comments give a latch's bits from 7 down to 0:
// P selects PRG, C selects CHR and M the mirroring.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

void nsf_power_on() {
    for (unsigned slot = 0; slot < kSlotCount - 1; ++slot)
        map_prg4(slot, 0);
    map_prg4(kSlotCount - 1, 0xFF);
}

// One register per 4 KB slot, repeated over $5000-$5FFF.
void nsf_write(uint16_t address, uint8_t value) {
    if (page_of(address) != 0x5000) return wram_write(address, value);
    const unsigned slot = address % kSlotCount;
    hw_cart.reg[slot] = value;
    map_prg4(slot, value);
}

// Two unrelated boards share mapper 34; only the NINA-001 banks its CHR.
bool is_nina001() {
    constexpr uint32_t kUnbankedChrSize = 8 * kKilobyte;
    const HwCartHeader& header = hw_cart.header;
    if (!header.prg_rom_size) return hw_cart.chr_size > kUnbankedChrSize;
    return header.submapper == 1 || (header.submapper == 0 && header.chr_rom_size > kUnbankedChrSize);
}

// The registers lie on top of work RAM.
void nina001_write(uint16_t address, uint8_t value) {
    wram_write(address, value);
    if (!is_nina001()) return;
    switch (address) {
    case 0x7FFD: map_prg32(value & 1); break;
    case 0x7FFE: map_chr4(kLowHalf, value & 0x0F); break;
    case 0x7FFF: map_chr4(kHighHalf, value & 0x0F); break;
    }
}

// PPPP PPPP, at $8000-$FFFF.
void bnrom_write(uint16_t address, uint8_t value) {
    if (is_nina001()) return;
    hw_cart.latch = bus_conflict(address, value);
    map_prg32(hw_cart.latch);
}

// A latch at every address of $4100-$5FFF that has A8 set.
template <void (*Select)(uint8_t)>
void write_at_4100(uint16_t address, uint8_t value) {
    if ((address & 0xE100) != 0x4100) return wram_write(address, value);
    hw_cart.latch = value;
    Select(value);
}

// .... PCCC
void nina003_select(uint8_t value) {
    map_prg32(value >> 3 & 1);
    map_chr8(value & 7);
}

// MCPP PCCC
void hes_select(uint8_t value) {
    map_prg32(value >> 3 & 7);
    map_chr8((value >> 3 & 8) | (value & 7));
    hw_cart.mirroring = vertical_if(value & 0x80);
}

// A latch in place of work RAM, from $6000 up to `End`.
template <void (*Select)(uint8_t), uint16_t End = kPrgStart>
void write_at_6000(uint16_t address, uint8_t value) {
    if (address >= kWorkRamStart && address < End) Select(value);
}

// CCCC CCCC
void jaleco_jf10_select(uint8_t value) {
    map_chr8(value);
}

// ..PP CCCC
void jaleco_jf11_select(uint8_t value) {
    map_prg32(value >> 4 & 3);
    map_chr8(value & 0x0F);
}

// .CPP ..CC; $7000-$7FFF belongs to a speech chip.
void jaleco_jf13_select(uint8_t value) {
    map_prg32(value >> 4 & 3);
    map_chr8((value >> 4 & 4) | (value & 3));
}

// .... ..CC, with the two lines crossed.
void j87_select(uint8_t value) {
    map_chr8((value & 1) << 1 | (value >> 1 & 1));
}

// ..HH .LLL: the banks of the high and the low pattern table; the high one's third bit is tied to 1.
void sunsoft1_select(uint8_t value) {
    map_chr4(kLowHalf, value & 7);
    map_chr4(kHighHalf, 4 | (value >> 4 & 3));
}

void sunsoft1_power_on() {
    map_prg32(0);
    sunsoft1_select(0);
}

} // namespace

const HwBoard kNsfBoard = {.power_on = nsf_power_on, .write_low = nsf_write};
const HwBoard kBnromNina001Board = {.write_low = nina001_write, .write = bnrom_write};
const HwBoard kNina003Board = {.write_low = write_at_4100<nina003_select>};
const HwBoard kHesBoard = {.write_low = write_at_4100<hes_select>};
const HwBoard kJalecoJf10Board = {.write_low = write_at_6000<jaleco_jf10_select>};
const HwBoard kJalecoJf11Board = {.write_low = write_at_6000<jaleco_jf11_select>};
const HwBoard kJalecoJf13Board = {.write_low = write_at_6000<jaleco_jf13_select, 0x7000>};
const HwBoard kJ87Board = {.write_low = write_at_6000<j87_select>};
const HwBoard kSunsoft1Board = {.power_on = sunsoft1_power_on, .write_low = write_at_6000<sunsoft1_select>};
