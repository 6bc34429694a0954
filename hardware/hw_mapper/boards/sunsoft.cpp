// Sunsoft-3 and Sunsoft-4: UxROM's PRG banking with four 2 KB CHR banks. The first adds a counter of CPU
// cycles, the second nametables in CHR ROM.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// Sunsoft-3: `irq_mode` is 1 when the next write to the counter is its low byte.

void sunsoft3_write(uint16_t address, uint8_t value) {
    constexpr uint8_t kIrqEnable = 0x10;
    switch (address & 0xF800) {
    case 0x8000: hw_cart.irq_out = 0; break;
    case 0x8800:
    case 0x9800:
    case 0xA800:
    case 0xB800: map_chr2(pages_after(0x8000, address), value); break;
    case 0xC800:
        set_byte(hw_cart.irq_counter16, !hw_cart.irq_mode, value);
        hw_cart.irq_mode ^= 1;
        break;
    case 0xD800:
        hw_cart.irq_mode = 0;
        hw_cart.irq_enable = (value & kIrqEnable) != 0;
        break;
    case 0xE800: hw_cart.mirroring = mirroring_field(value); break;
    case 0xF800: map_prg16(kLowHalf, value); break;
    }
}

void sunsoft3_clock() {
    if (!hw_cart.irq_enable || hw_cart.irq_counter16-- != 0) return;
    hw_cart.irq_enable = 0;
    hw_cart.irq_out = 1;
}

uint32_t sunsoft3_deadline() {
    return hw_cart.irq_enable ? hw_cart.irq_counter16 : kNoCartDeadline;
}

// Sunsoft-4: `reg[0]` to `reg[3]` bank the patterns, `reg[4]` and `reg[5]` the two nametable pages.

constexpr unsigned kFirstNametableRegister = 4;
constexpr uint8_t kChrNametables = 0x10; // of `ctrl`, above the mirroring field
constexpr uint8_t kWramEnable = 0x10;    // of `prg`, above the bank

void sunsoft4_apply() {
    map_uxrom_prg(hw_cart.prg & 0x0F);
    for (unsigned quarter = 0; quarter < 4; ++quarter)
        map_chr2(quarter, hw_cart.reg[quarter]);
    hw_cart.mirroring = mirroring_field(hw_cart.ctrl);
    enable_wram(hw_cart.prg & kWramEnable);
}

void sunsoft4_write(uint16_t address, uint8_t value) {
    constexpr uint8_t kUpperChrHalf = 0x80; // nametables can only come from the second 128 KB
    const unsigned index = pages_after(0x8000, address);
    switch (page_of(address)) {
    case 0xC000:
    case 0xD000: hw_cart.reg[index] = value | kUpperChrHalf; break;
    case 0xE000: hw_cart.ctrl = value; break;
    case 0xF000: hw_cart.prg = value; break;
    default: hw_cart.reg[index] = value;
    }
    sunsoft4_apply();
}

unsigned sunsoft4_nt_page(uint16_t address) {
    const unsigned nametable = nametable_of(address);
    if (hw_cart.header.four_screen) return nametable != 0;
    switch (hw_cart.mirroring) {
    case kMirrorVertical: return nametable % 2;
    case kMirrorHorizontal: return nametable / 2;
    default: return hw_cart.mirroring == kMirrorPage1;
    }
}

bool sunsoft4_nt_read(uint16_t address, bool strobe, uint8_t* value) {
    if (!(hw_cart.ctrl & kChrNametables)) return false;
    const uint8_t bank = hw_cart.reg[kFirstNametableRegister + sunsoft4_nt_page(address)];
    if (strobe) *value = hw_cart_chr_data[chr1_index(bank, address)];
    return true;
}

bool sunsoft4_nt_write(uint16_t, uint8_t) {
    return hw_cart.ctrl & kChrNametables;
}

} // namespace

const HwBoard kSunsoft3Board = {
    .power_on = uxrom_reset,
    .write = sunsoft3_write,
    .clock = sunsoft3_clock,
    .deadline = sunsoft3_deadline,
};

const HwBoard kSunsoft4Board = {
    .power_on = sunsoft4_apply,
    .write = sunsoft4_write,
    .nt_read = sunsoft4_nt_read,
    .nt_write = sunsoft4_nt_write,
};
