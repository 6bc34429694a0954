// NTDEC 2722: a disk game moved to a cartridge, so ROM fills $6000-$FFFF and a fixed timer stands in for the
// disk system's.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// Keeps four of the five 8 KB windows on fixed banks, lets writes from $E000 up choose the one at
// $C000, and runs a one-shot timer. The clock and the deadline share irq_counter16 and must agree
// on the cycle of the IRQ.
constexpr uint16_t kTimerCycles = 4096;
constexpr uint32_t kBankAt6000 = 6;

void ntdec_apply() {
    map_prg8(kAt8000, 4);
    map_prg8(kAtA000, 5);
    map_prg8(kAtC000, hw_cart.prg);
    map_prg8(kAtE000, 7);
}

bool ntdec_read_low(uint16_t address, uint8_t* value) {
    if (address < kWorkRamStart) return false;
    *value = prg8_byte(kBankAt6000, address);
    return true;
}

void ntdec_write(uint16_t address, uint8_t value) {
    switch (address & 0xE000) {
    case 0x8000:
        hw_cart.irq_enable = hw_cart.irq_out = 0;
        hw_cart.irq_counter16 = 0;
        break;
    case 0xA000:
        // Only the change from off to on skips a clock; repeated writes leave a running count
        // alone.
        if (!hw_cart.irq_enable) skip_next_clock();
        hw_cart.irq_enable = 1;
        break;
    case 0xE000:
        hw_cart.prg = value & 7;
        ntdec_apply();
        break;
    }
}

void ntdec_clock() {
    // At 4096 the count stays put, so the IRQ is raised once until a write to $8000-$9FFF resets
    // it.
    if (!timer_counts_this_cycle() || hw_cart.irq_counter16 >= kTimerCycles) return;
    if (++hw_cart.irq_counter16 == kTimerCycles) hw_cart.irq_out = 1;
}

uint32_t ntdec_deadline() {
    if (!hw_cart.irq_enable || hw_cart.irq_counter16 >= kTimerCycles) return kNoCartDeadline;
    // From 0 this gives 4095, from 4095 it gives 0: the next count raises the IRQ.
    return kTimerCycles - 1 - hw_cart.irq_counter16;
}

} // namespace

const HwBoard kNtdec2722Board = {
    .power_on = ntdec_apply,
    .read_low = ntdec_read_low,
    .write = ntdec_write,
    .clock = ntdec_clock,
    .deadline = ntdec_deadline,
};
