// The VRC IRQ counter. It never sees the PPU: a prescaler turns CPU cycles into scanlines.
#include "hardware/hw_mapper/boards/vrc_irq.h"

#include "hardware/hw_mapper/banking.h"

namespace {

// The prescaler is wired for NTSC: its scanlines last 114, 114 and 113 cycles in turn.
constexpr int kDotsPerCycle = kNtsc.ticks_per_cycle / kNtsc.ticks_per_dot;
// Rounded down to the 113-cycle line, so that vrc_irq_deadline() errs on the early side.
constexpr int kShortestLineCycles = kDotsPerLine / kDotsPerCycle;

// Carrying the remainder over keeps the average exact: from 341 dots the 114th clock reaches -1
// and leaves 340, not 341.
bool prescaler_ends_line() {
    hw_cart.irq_prescaler -= kDotsPerCycle;
    if (hw_cart.irq_prescaler > 0) return false;
    hw_cart.irq_prescaler += kDotsPerLine;
    return true;
}

} // namespace

bool vrc_irq_set_mode(uint8_t value) {
    hw_cart.irq_out = 0;
    hw_cart.irq_mode = value & (kVrcEnableAfterAcknowledge | kVrcEnable | kVrcCycleMode);
    hw_cart.irq_enable = (value & kVrcEnable) != 0;
    if (hw_cart.irq_enable) skip_next_clock();
    return hw_cart.irq_enable;
}

void vrc_irq_power_on() {
    hw_cart.irq_prescaler = kDotsPerLine;
}

void vrc_irq_control(uint8_t value) {
    hw_cart.irq_prescaler = kDotsPerLine;
    if (vrc_irq_set_mode(value)) hw_cart.irq_counter = hw_cart.irq_latch;
}

// The enable comes back from the stored mode bit; counter and prescaler keep their values.
void vrc_irq_acknowledge() {
    hw_cart.irq_out = 0;
    hw_cart.irq_enable = hw_cart.irq_mode & kVrcEnableAfterAcknowledge;
}

void vrc_irq_clock() {
    if (!timer_counts_this_cycle()) return;
    if (!(hw_cart.irq_mode & kVrcCycleMode) && !prescaler_ends_line()) return;
    // Only the wrap from 255 to 0 raises the IRQ, so a latch of $F0 gives one every 16 counts.
    if (++hw_cart.irq_counter != 0) return;
    hw_cart.irq_counter = hw_cart.irq_latch;
    hw_cart.irq_out = 1;
}

// A lower bound on the clocks without an IRQ: prescaler 341 and counter 254 give 113 + 113 = 226,
// and the IRQ comes on clock 228.
uint32_t vrc_irq_deadline() {
    if (!hw_cart.irq_enable) return kNoCartDeadline;
    const uint32_t quiet_counts = UINT8_MAX - hw_cart.irq_counter;
    if (hw_cart.irq_mode & kVrcCycleMode) return quiet_counts;
    if (hw_cart.irq_prescaler <= 0) return 0;
    const uint32_t quiet_cycles_of_this_line = (hw_cart.irq_prescaler - 1) / kDotsPerCycle;
    return quiet_cycles_of_this_line + quiet_counts * kShortestLineCycles;
}
