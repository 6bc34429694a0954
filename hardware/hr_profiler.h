// The run-time profiler: why cycles had to be clocked in full, and what guarding a modified image costs.
#pragma once

#include <cstddef>
#include <cstdint>

// Frames run in the life of the process.
inline uint64_t hr_frames;

struct HrClockReason {
    const char* name;
    uint64_t cycles;
};
// The largest reasons first; returns how many. The two totals cover every reason.
size_t hr_clock_reasons(HrClockReason* reasons, size_t capacity, uint64_t* full_clock_cycles,
                        uint64_t* dma_cycles);

struct HrPrgGuardStats {
    uint64_t calls, rechecks, rejected;
    uint64_t timing_samples, sampled_elapsed_ns, clock_errors;
};
void hr_prg_guard_stats(HrPrgGuardStats* stats);
// The clock that the samples are taken with.
const char* hr_prg_guard_clock();
