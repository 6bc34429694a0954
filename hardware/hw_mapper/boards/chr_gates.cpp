// Latch boards that take part in the PPU's fetches: two can disconnect their CHR, one banks it by nametable
// row.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// With no chip driving it, the PPU's shared bus still holds the low byte of the address.
uint8_t floating_chr(uint16_t address) {
    return address & 0xFF;
}

// CNROM with copy protection: the CHR ROM answers to one value of the latch only.

bool protected_chr_enabled() {
    constexpr int kFirstKeyedSubmapper = 4; // submappers 4-7 name the value
    const uint8_t submapper = hw_cart.header.submapper;
    // When the value is unknown: every such game makes two reads that must fail, then expects its graphics.
    if (submapper == 0) return hw_cart.ppu_data_reads > 2;
    return (hw_cart.latch & 3) == submapper - kFirstKeyedSubmapper;
}

uint8_t protected_chr_read(uint16_t address) {
    constexpr uint8_t kPulledUp = 0x01;
    return protected_chr_enabled() ? hw_cart_chr_peek(address) : floating_chr(address) | kPulledUp;
}

void protected_cnrom_write(uint16_t address, uint8_t value) {
    hw_cart.latch = bus_conflict(address, value);
}

void count_ppu_data_read() {
    if (hw_cart.ppu_data_reads < UINT8_MAX) ++hw_cart.ppu_data_reads;
}

// Sunsoft-2 on the Sunsoft-3R board: `ctrl` is 1 while CHR is connected.

void sunsoft3r_power_on() {
    uxrom_reset();
    hw_cart.ctrl = 1;
}

// .PPP ...E
void sunsoft3r_write(uint16_t address, uint8_t value) {
    hw_cart.latch = bus_conflict(address, value);
    hw_cart.ctrl = hw_cart.latch & 1;
    map_prg16(kLowHalf, hw_cart.latch >> 4 & 7);
    set_chr_writable(hw_cart.ctrl && hw_cart.chr_is_ram);
}

uint8_t sunsoft3r_chr_read(uint16_t address) {
    return hw_cart.ctrl ? hw_cart_chr_peek(address) : floating_chr(address);
}

// Oeka Kids: each quarter of the screen has its own 4 KB of patterns, which makes the whole of it a bitmap.
// `ctrl` is the outer CHR bit, `chr0` the quarter and `pattern_addr` the PPU's previous address.

void oeka_kids_map_chr() {
    map_chr4(kLowHalf, hw_cart.ctrl | hw_cart.chr0);
    map_chr4(kHighHalf, hw_cart.ctrl | 3);
}

void oeka_kids_power_on() {
    map_prg32(0);
    oeka_kids_map_chr();
}

// .... .CPP
void oeka_kids_write(uint16_t address, uint8_t value) {
    hw_cart.latch = bus_conflict(address, value);
    hw_cart.ctrl = hw_cart.latch & 4;
    map_prg32(hw_cart.latch & 3);
    oeka_kids_map_chr();
}

bool is_nametable_address(uint16_t address) {
    return (address & 0x3000) == 0x2000;
}

void oeka_kids_ppu_address(uint16_t address, uint64_t) {
    if (is_nametable_address(address) && !is_nametable_address(hw_cart.pattern_addr)) {
        hw_cart.chr0 = address >> 8 & 3;
        oeka_kids_map_chr();
    }
    hw_cart.pattern_addr = address;
}

} // namespace

const HwBoard kProtectedCnromBoard = {
    .write = protected_cnrom_write,
    .chr_read = protected_chr_read,
    .ppu_data_read = count_ppu_data_read,
};

const HwBoard kSunsoft2On3RBoard = {
    .power_on = sunsoft3r_power_on,
    .write = sunsoft3r_write,
    .chr_read = sunsoft3r_chr_read,
};

const HwBoard kOekaKidsBoard = {
    .power_on = oeka_kids_power_on,
    .write = oeka_kids_write,
    .ppu_address = oeka_kids_ppu_address,
};
