// Irem G-101 and H3001: two PRG banks (`reg[0]`, `reg[1]`) and eight CHR banks. The H3001 adds a counter of
// CPU cycles.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// The pages that both chips decode alike.
void write_bank(uint16_t address, uint8_t value) {
    switch (page_of(address)) {
    case 0x8000: hw_cart.reg[0] = value; break;
    case 0xA000: hw_cart.reg[1] = value; break;
    // CHR goes straight to its slot and is not kept in `reg`, so the apply functions leave it
    // alone.
    case 0xB000: map_chr1(address % kSlotCount, value); break;
    }
}

void irem_g101_apply() {
    constexpr uint8_t kPrgLines = 0x1F;
    constexpr uint8_t kHorizontal = 0x01, kPrgSwap = 0x02; // of `ctrl`
    constexpr uint8_t kMajorLeague = 1;                    // submapper: the control register is not connected
    // Without the control register, the swap stays off and mirroring is fixed, whatever was
    // written to $9000.
    const bool has_control = hw_cart.header.submapper != kMajorLeague;
    map_prg8_swappable(hw_cart.reg[0] & kPrgLines, hw_cart.reg[1] & kPrgLines, kSecondLastBank,
                       has_control && hw_cart.ctrl & kPrgSwap);
    hw_cart.mirroring = has_control ? horizontal_if(hw_cart.ctrl & kHorizontal) : kMirrorPage1;
}

void g101_write(uint16_t address, uint8_t value) {
    if (page_of(address) == 0x9000)
        hw_cart.ctrl = value;
    else
        write_bank(address, value);
    irem_g101_apply();
}

void irem_h3001_apply() {
    constexpr uint8_t kPrgSwap = 0x80;        // of `ctrl`
    constexpr uint32_t kLastFixedBank = 0x3F; // the fixed banks drive six lines, however large the ROM
    // Indexed by the top two bits of `mirror_reg`: 0x80 gives 2, horizontal.
    constexpr HwMirroring kModes[] = {kMirrorVertical, kMirrorPage0, kMirrorHorizontal, kMirrorPage0};
    map_prg8_swappable(hw_cart.reg[0], hw_cart.reg[1], kLastFixedBank - 1, hw_cart.ctrl & kPrgSwap);
    // Must follow the call above, which puts the ROM's last bank at $E000. The two differ only on
    // a ROM of more than 64 banks; with 32 banks, 0x3F wraps to 31.
    map_prg8(kAtE000, kLastFixedBank);
    hw_cart.mirroring = kModes[hw_cart.mirror_reg >> 6];
}

void h3001_power_on() {
    // The registers start cleared, so without this $A000 would repeat bank 0.
    hw_cart.reg[1] = 1;
    irem_h3001_apply();
}

void h3001_write(uint16_t address, uint8_t value) {
    // Only A0-A2 count within a page, so $9014 acts as $9004.
    switch (address & 0xF007) {
    case 0x9000: hw_cart.ctrl = value; break;
    case 0x9001: hw_cart.mirror_reg = value; break;
    case 0x9003:
        hw_cart.irq_out = 0;
        hw_cart.irq_enable = value >> 7;
        break;
    case 0x9004:
        hw_cart.irq_out = 0;
        // Writes to the latch leave a running count alone; it is copied only here.
        hw_cart.irq_counter16 = hw_cart.irq_latch16;
        break;
    case 0x9005: set_byte(hw_cart.irq_latch16, true, value); break;
    case 0x9006: set_byte(hw_cart.irq_latch16, false, value); break;
    default: write_bank(address, value);
    }
    irem_h3001_apply();
}

// Zero means stopped: the counter fires once and then rests until reloaded, and a reload of 0
// never fires. This also keeps the subtraction in `h3001_deadline` from going below zero.
bool h3001_counting() {
    return hw_cart.irq_enable && hw_cart.irq_counter16;
}

void h3001_clock() {
    if (h3001_counting() && --hw_cart.irq_counter16 == 0) hw_cart.irq_out = 1;
}

uint32_t h3001_deadline() {
    // From 3, the third clock raises the line, so two cycles pass first.
    return h3001_counting() ? hw_cart.irq_counter16 - 1 : kNoCartDeadline;
}

} // namespace

const HwBoard kIremG101Board = {.power_on = irem_g101_apply, .write = g101_write};

const HwBoard kIremH3001Board = {
    .power_on = h3001_power_on,
    .write = h3001_write,
    .clock = h3001_clock,
    .deadline = h3001_deadline,
};
