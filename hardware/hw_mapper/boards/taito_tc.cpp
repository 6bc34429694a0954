// Taito TC0190, and the TC0690, which adds a scanline counter like the MMC3's. `reg[0]` and `reg[1]` bank
// PRG, the rest CHR; `latch` counts the CPU cycles until the IRQ rises.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/boards/mmc3.h"

namespace {

constexpr uint8_t kPrgLines = 0x3F;
constexpr uint8_t kHorizontal = 0x40; // of `mirror_reg`
constexpr uint8_t kIrqDelayCycles = 22;

void taito_apply() {
    map_prg8_banks(hw_cart.reg[0] & kPrgLines, hw_cart.reg[1] & kPrgLines, kSecondLastBank);
    map_chr2(0, hw_cart.reg[2]);
    map_chr2(1, hw_cart.reg[3]);
    for (unsigned slot = 4; slot < kSlotCount; ++slot)
        map_chr1(slot, hw_cart.reg[slot]);
    hw_cart.mirroring = horizontal_if(hw_cart.mirror_reg & kHorizontal);
}

// Four registers at $8000 and four at $A000.
unsigned bank_register(uint16_t address) {
    return (address & 0x2000 ? 4 : 0) + (address & 3);
}

void tc0190_write(uint16_t address, uint8_t value) {
    const unsigned index = bank_register(address);
    hw_cart.reg[index] = value;
    if (index == 0) hw_cart.mirror_reg = value;
    taito_apply();
}

void tc0690_write(uint16_t address, uint8_t value) {
    if (address < 0xC000) hw_cart.reg[bank_register(address)] = value;
    switch (address & 0xE003) {
    case 0xC000: hw_cart.irq_latch = ~value; break;
    case 0xC001: mmc3_request_reload(); break;
    case 0xC002: hw_cart.irq_enable = 1; break;
    case 0xC003: hw_cart.irq_enable = hw_cart.irq_out = hw_cart.latch = 0; break;
    case 0xE000: hw_cart.mirror_reg = value; break;
    }
    taito_apply();
}

void start_irq_delay() {
    if (!hw_cart.latch && !hw_cart.irq_out) hw_cart.latch = kIrqDelayCycles;
}

void tc0690_clock() {
    if (hw_cart.latch && --hw_cart.latch == 0) hw_cart.irq_out = 1;
}

} // namespace

const HwBoard kTaitoTc0190Board = {.power_on = taito_apply, .write = tc0190_write};

const HwBoard kTaitoTc0690Board = {
    .power_on = taito_apply,
    .write = tc0690_write,
    .clock = tc0690_clock,
    .deadline = a12_counter_deadline,
    .a12_changed = [](uint64_t cpu_cycle) { mmc3_count_scanline(cpu_cycle, start_irq_delay); },
};
