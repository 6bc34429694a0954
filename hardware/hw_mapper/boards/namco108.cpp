// Namco 108 and its variants: the MMC3's bank registers without its modes, its mirroring or its IRQ.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/boards/mmc3.h"

namespace {

constexpr uint8_t kChrLines = 0x3F;
constexpr uint8_t kPrgLines = 0x0F;
constexpr unsigned kFirstPrgRegister = 6;

// `prg_bits` are the bits that the two PRG registers keep.
void write_register(uint16_t address, uint8_t value, uint8_t prg_bits) {
    const unsigned index = hw_cart.bank_select & kMmc3RegisterIndex;
    switch (address & kMmc3Decode) {
    case 0x8000: hw_cart.bank_select = value & kMmc3RegisterIndex; break;
    case 0x8001: hw_cart.reg[index] = value & (index < kFirstPrgRegister ? kChrLines : prg_bits); break;
    }
}

void namco108_write(uint16_t address, uint8_t value) {
    write_register(address, value, kPrgLines);
    mmc3_apply();
}

bool chr_a15_nt_page(uint16_t address) {
    constexpr uint8_t kChrA15 = 0x20;
    return mmc3_chr_bank(hw_cart.reg, nametable_of(address)) & kChrA15;
}

void one_screen_power_on() {
    mmc3_reset_banks();
    hw_cart.mirroring = kMirrorPage0;
}

// The mirroring latch lies beside the chip and takes every write, whatever the chip makes of the address.
void one_screen_write(uint16_t address, uint8_t value) {
    hw_cart.mirroring = one_screen(value & 0x40);
    namco108_write(address, value);
}

// The four 1 KB registers are wired one line up: 2 KB banks that cover both pattern tables.
void namco109_apply() {
    map_prg8_banks(hw_cart.reg[6] & kPrgLines, hw_cart.reg[7] & kPrgLines, kSecondLastBank);
    for (unsigned quarter = 0; quarter < 4; ++quarter)
        map_chr2(quarter, hw_cart.reg[2 + quarter]);
}

void namco109_power_on() {
    hw_cart.reg[7] = 1;
    namco109_apply();
}

void namco109_write(uint16_t address, uint8_t value) {
    write_register(address, value, kChrLines);
    namco109_apply();
}

} // namespace

const HwBoard kDxromBoard = {.power_on = mmc3_reset_banks, .write = namco108_write};
const HwBoard kNamco118ChrMirroringBoard = {
    .power_on = mmc3_reset_banks,
    .write = namco108_write,
    .nt_page = chr_a15_nt_page,
};
const HwBoard kNamco118OneScreenBoard = {.power_on = one_screen_power_on, .write = one_screen_write};
const HwBoard kNamco109Board = {.power_on = namco109_power_on, .write = namco109_write};
