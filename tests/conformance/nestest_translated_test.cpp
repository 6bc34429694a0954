// nestest's automatic mode on routines translated from it, against the log of a reference run and against
// the interpreter's trace.
#include <gtest/gtest.h>

#include "hardware/cpu6502.h"
#include "native/cyc_run.h"
#include "native/cyc_trace.h"
#include "tests/conformance/nestest_log.h"
#include "tests/console/console.h"
#include "tests/support/test_data.h"

namespace {

// The whole automatic run fits in the first frame.
constexpr int kFrames = 2;

struct Traced {
    std::vector<NestestStep> steps;
    uint64_t trace_hash, cycles;
};

Traced run_traced(bool native) {
    cyc_ram_init = kRamInitZeros;
    test::boot(test::read_bytes(NESTEST_C000_IMAGE));
    cyc_ram_init = kRamInitPattern;
    cyc_run_native = native;
    const uint64_t native_before = cyc_run_native_cycles;
    Traced traced;
    const std::string trace = test::printed([](FILE* file) {
        cyc_trace_enabled = true;
        cyc_trace_file = file;
        test::run_frames(kFrames);
        cyc_trace_file = nullptr;
        cyc_trace_enabled = false;
    });
    cyc_run_native = true;
    EXPECT_EQ(cyc_run_native_cycles > native_before, native);
    traced.steps = nestest_traced_steps(trace);
    traced.trace_hash = cyc_trace_hash;
    traced.cycles = cyc_cycle_count();
    return traced;
}

TEST(NestestTranslated, TraceMatchesTheLogAndTheInterpreter) {
    REQUIRE_TEST_ROMS();
    const Traced native = run_traced(true), interpreted = run_traced(false);
    const std::vector<NestestStep> expected = nestest_logged_steps();
    ASSERT_EQ(expected.size(), kNestestLogLines);
    ASSERT_GE(native.steps.size(), kNestestLogLines);
    for (size_t i = 0; i < kNestestLogLines; ++i)
        ASSERT_EQ(nestest_describe(native.steps[i], native.steps[0]),
                  nestest_describe(expected[i], expected[0]))
            << "line " << i + 1;
    EXPECT_EQ(native.trace_hash, interpreted.trace_hash);
    EXPECT_EQ(native.cycles, interpreted.cycles);
    EXPECT_EQ(cyc_cpu_ram()[2], 0);
    EXPECT_EQ(cyc_cpu_ram()[3], 0);
}

} // namespace
