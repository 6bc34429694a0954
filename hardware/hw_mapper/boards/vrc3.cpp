// Konami VRC3: UxROM banking and a counter of CPU cycles, 16 or 8 bits wide.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/boards/vrc_irq.h"

namespace {

void vrc3_write(uint16_t address, uint8_t value) {
    switch (page_of(address)) {
    case 0x8000:
    case 0x9000:
    case 0xA000:
    // Each page sets one nibble of the latch, lowest first: $A000 writes bits 8 to 11. The running
    // counter is not touched.
    case 0xB000: set_nibble(hw_cart.irq_latch16, pages_after(0x8000, address), value); break;
    case 0xC000:
        if (vrc_irq_set_mode(value)) hw_cart.irq_counter16 = hw_cart.irq_latch16;
        break;
    case 0xD000: vrc_irq_acknowledge(); break;
    case 0xF000:
        hw_cart.prg = value & 7;
        map_prg16(kLowHalf, hw_cart.prg);
        break;
    }
}

uint16_t counting_bits() {
    return hw_cart.irq_mode & kVrcCycleMode ? 0x00FF : 0xFFFF;
}

// Counts left until the active bits are all ones: 0xFFF0 leaves 15 in 16-bit mode, and 0x12FE
// leaves 1 in 8-bit mode.
uint32_t counts_before_overflow() {
    return ~hw_cart.irq_counter16 & counting_bits();
}

void vrc3_clock() {
    if (!timer_counts_this_cycle()) return;
    // The IRQ comes on the count after the last one left, so 0xFFFE takes two counts to raise it.
    if (counts_before_overflow()) {
        ++hw_cart.irq_counter16;
        return;
    }
    // In 8-bit mode only the low byte is reloaded and the high byte keeps its value.
    hw_cart.irq_counter16 = replace_bits(hw_cart.irq_counter16, counting_bits(), hw_cart.irq_latch16);
    hw_cart.irq_out = 1;
}

uint32_t vrc3_deadline() {
    return hw_cart.irq_enable ? counts_before_overflow() : kNoCartDeadline;
}

} // namespace

const HwBoard kVrc3Board = {
    .power_on = uxrom_reset,
    .write = vrc3_write,
    .clock = vrc3_clock,
    .deadline = vrc3_deadline,
};
