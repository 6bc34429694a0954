// programs/native_fixture.s on its own translation, against the interpreter.
#include <gtest/gtest.h>

#include "hardware/cyc_machine.h"
#include "native/cyc_run.h"
#include "tests/native/equivalence.h"

namespace {

TEST(TranslatedFixture, RunsAsTheInterpreterDoes) {
    const test::Equivalence fixture = {"native_fixture", 600, {}};
    for (const bool traced : {false, true}) {
        // The counters run on from one run to the next, so only differences tell what this run
        // did.
        const uint64_t native_before = cyc_run_native_cycles;
        CycFastPathCounts before, after;
        cyc_fast_path_counts(&before);
        const test::Outcome native = test::run_program(fixture, true, traced);
        cyc_fast_path_counts(&after);
        // Without this floor, a run that fell back to the interpreter throughout would compare
        // equal and prove nothing.
        EXPECT_GT(cyc_run_native_cycles - native_before, native.cycles / 2) << traced;
        // Native intervals must occur in the untraced run and be absent from the traced one.
        EXPECT_EQ(after.native_interval_cycles > before.native_interval_cycles, !traced);
        EXPECT_EQ(native, test::run_program(fixture, false, traced)) << (traced ? "traced" : "untraced");
    }
}

} // namespace
