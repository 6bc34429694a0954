// programs/busy_mask on its own translation, against the interpreter: a main loop at the mask register and an
// interrupt handler that takes most of the frame, run while the DMC's interrupt holds the line high.
#include <gtest/gtest.h>

#include "hardware/cyc_machine.h"
#include "hardware/hr_profiler.h"
#include "native/cyc_run.h"
#include "tests/native/equivalence.h"

namespace {

// Clocked cycles of the IRQ handlers refused an interval because the line was high and unmasked.
uint64_t irq_line_refusals() {
    hr_flush_full_cycles();
    uint64_t cycles = 0;
    for (const auto& site : hr_full_joint[kHrIrq])
        for (const uint64_t count : site[kHrNativeIrqLine])
            cycles += count;
    return cycles;
}

TEST(TranslatedBusyMask, RunsAsTheInterpreterDoes) {
    const test::Equivalence busy = {"busy_mask", 240, {}};
    CycFastPathCounts before, after;
    cyc_fast_path_counts(&before);
    const uint64_t held_before = irq_line_refusals();
    const uint64_t irqs_before = hr_irq_count;
    const test::Outcome native = test::run_program(busy, true, false);
    cyc_fast_path_counts(&after);
    const uint64_t irqs = hr_irq_count - irqs_before;
    EXPECT_GT(after.native_interval_cycles - before.native_interval_cycles, native.cycles * 9 / 10);
    // The DMC's interrupt holds the line through most of the handler, masked by I: those cycles run natively,
    // and what stays clocked for the line is the little between an RTI and the next entry.
    EXPECT_GT(irqs, 10000u);
    EXPECT_LT(irq_line_refusals() - held_before, irqs * 6);
    EXPECT_EQ(native, test::run_program(busy, false, false));
}

} // namespace
