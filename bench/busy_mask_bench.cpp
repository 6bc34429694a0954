// Speed of programs/busy_mask on its own translation and on the interpreter: a main loop at the PPU's mask
// register and an interrupt handler that takes about half the frame.
#include <benchmark/benchmark.h>

#include "hardware/cyc_machine.h"
#include "native/cyc_run.h"
#include "tests/console/console.h"
#include "tests/support/test_data.h"

namespace {

constexpr int kFrames = 600;

void run(benchmark::State& state, bool native) {
    const test::Bytes image = test::read_bytes(test::program_path("busy_mask"));
    uint64_t cycles = 0, interval_cycles = 0;
    for (auto _ : state) {
        test::boot(image);
        cyc_run_native = native;
        for (int frame = 0; frame < kFrames; ++frame)
            cyc_run_frame();
        CycFastPathCounts counts;
        cyc_fast_path_counts(&counts);
        cycles += cyc_cycle_count();
        interval_cycles += counts.native_interval_cycles;
    }
    cyc_run_native = false;
    const double frames = double(state.iterations()) * kFrames;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["interval share"] = cycles ? double(interval_cycles) / double(cycles) : 0;
}

BENCHMARK_CAPTURE(run, busy_mask_interpreter, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, busy_mask_native, true)->Unit(benchmark::kMillisecond);

} // namespace
