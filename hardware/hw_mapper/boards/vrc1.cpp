// Konami VRC1: three PRG banks and two 4 KB CHR banks (`chr0`, `chr1`), whose top bits lie in `ctrl`.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// `ctrl`
constexpr uint8_t kHorizontal = 0x01;
constexpr uint8_t kChr0Top = 0x02;
constexpr uint8_t kChr1Top = 0x04;

void vrc1_apply() {
    // The bank is put together from both registers on each call, so the program may write them in
    // either order: `chr0` of 3 with its top bit set gives bank 0x13.
    map_chr4(kLowHalf, (hw_cart.ctrl & kChr0Top ? 0x10 : 0) | hw_cart.chr0);
    map_chr4(kHighHalf, (hw_cart.ctrl & kChr1Top ? 0x10 : 0) | hw_cart.chr1);
    hw_cart.mirroring = horizontal_if(hw_cart.ctrl & kHorizontal);
}

void vrc1_power_on() {
    // The PRG banks are mapped directly and not kept in registers here, so `vrc1_apply` can't
    // restore them and they need this starting point.
    map_prg8_banks(0, 1, 2);
    vrc1_apply();
}

void vrc1_write(uint16_t address, uint8_t value) {
    const uint8_t bank = value & 0x0F;
    switch (page_of(address)) {
    case 0x8000: map_prg8(kAt8000, bank); break;
    case 0x9000: hw_cart.ctrl = value; break;
    case 0xA000: map_prg8(kAtA000, bank); break;
    case 0xC000: map_prg8(kAtC000, bank); break;
    case 0xE000: hw_cart.chr0 = bank; break;
    case 0xF000: hw_cart.chr1 = bank; break;
    }
    vrc1_apply();
}

} // namespace

const HwBoard kVrc1Board = {.power_on = vrc1_power_on, .write = vrc1_write};
