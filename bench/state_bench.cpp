// Speed of save states and machine snapshots, on the demonstration cartridge a few frames in.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "state/cyc_snapshot.h"
#include "state/cyc_state.h"
#include "tests/console/console.h"
#include "tests/support/test_data.h"

namespace {

// The machine belongs to the whole process, so each benchmark calls this first and begins from the
// same 30 frames, whatever ran before it.
void start() {
    test::boot(test::read_bytes(test::program_path("lantern")));
    test::run_frames(30);
}

// cyc_state_save hands over a block that the caller must free; copying it into a vector lets load
// keep it without cleanup.
std::vector<uint8_t> saved_block() {
    uint8_t* block = nullptr;
    size_t length = 0;
    cyc_state_save(&block, &length, nullptr, 0);
    std::vector<uint8_t> bytes(block, block + length);
    std::free(block);
    return bytes;
}

void bytes_per_second(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

void save(benchmark::State& state) {
    start();
    // Declared outside the loop, so the size of the last block is still there for the throughput
    // figure.
    size_t length = 0;
    for (auto _ : state) {
        uint8_t* block = nullptr;
        if (!cyc_state_save(&block, &length, nullptr, 0)) state.SkipWithError("save failed");
        std::free(block);
    }
    bytes_per_second(state, length);
}

void load(benchmark::State& state) {
    start();
    const std::vector<uint8_t> block = saved_block();
    for (auto _ : state) {
        if (!cyc_state_load(block.data(), block.size(), nullptr, 0)) state.SkipWithError("load failed");
    }
    bytes_per_second(state, block.size());
}

void take(benchmark::State& state, bool isolated) {
    start();
    // One snapshot serves all iterations, which keeps its creation and release out of the timing.
    CycSnapshot* snapshot = cyc_snapshot_new();
    for (auto _ : state)
        isolated ? cyc_snapshot_take_isolated(snapshot) : cyc_snapshot_take(snapshot);
    cyc_snapshot_free(snapshot);
}

void restore(benchmark::State& state) {
    start();
    CycSnapshot* snapshot = cyc_snapshot_new();
    // Restoring needs a filled snapshot; every iteration then puts back this same one.
    cyc_snapshot_take(snapshot);
    for (auto _ : state)
        cyc_snapshot_restore(snapshot);
    cyc_snapshot_free(snapshot);
}

BENCHMARK(save)->Unit(benchmark::kMicrosecond);
BENCHMARK(load)->Unit(benchmark::kMicrosecond);
// The captured names tell the two variants apart in the results: take/whole and take/isolated.
BENCHMARK_CAPTURE(take, whole, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(take, isolated, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(restore)->Unit(benchmark::kMicrosecond);

} // namespace
