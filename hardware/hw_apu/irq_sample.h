// The IRQ sampling tick of every CPU cycle, inline for the clock and the paths that run ticks in its place.
#pragma once

#include "hardware/hw_apu.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"

// While the batched APU is short of its deadline, nothing changes its IRQ outputs: the tick passes on the
// level that the last full sample left, beside the board's. Every catch-up and every entry point that
// catches up clears `apu_irq_settled`.
[[gnu::always_inline]] inline void apu_sample_irq() {
    if (apu_irq_settled && apu_operation_pending < apu_operation_deadline) [[likely]] {
        hw.irq_line = apu_irq_settled_level | hw_cart_irq_sampled;
        return;
    }
    apu_sample_irq_in_full();
}
