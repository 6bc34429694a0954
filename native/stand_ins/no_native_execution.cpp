// What the reports learn of a build without native intervals, idle waits, RAM views and their profiler.
#include "hardware/cyc_machine.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_native.h"
#include "native/cyc_ramview.h"

const char* hw_native_interval_block_reason() {
    return "native intervals not built";
}

void cyc_native_wait_stats(CycNativeWaitStats* stats) {
    *stats = {};
}

// Every cycle is clocked in full, and nothing tells the cycles of DMA from the others.
size_t hr_clock_reasons(HrClockReason* reasons, size_t capacity, uint64_t* full_clock_cycles,
                        uint64_t* dma_cycles) {
    *full_clock_cycles = cyc_cycle_count();
    *dma_cycles = 0;
    if (capacity == 0 || *full_clock_cycles == 0) return 0;
    reasons[0] = {"unannotated", *full_clock_cycles};
    return 1;
}

void hr_prg_guard_stats(HrPrgGuardStats* stats) {
    *stats = {};
}

const char* hr_prg_guard_clock() {
    return "host-monotonic-nanoseconds";
}

CycRamViewStats cyc_ramview_stats;

uint32_t cyc_ramview_count() {
    return 0;
}

void cyc_ramview_list(FILE* file) {
    std::fputs("# RAM views: index hash first-last entries folded-bytes runs state\n", file);
}

void cyc_ramview_capture_start() {
    std::fputs("--capture-log: this build cannot capture code that runs from RAM\n", stderr);
}

int32_t cyc_ramview_capture_write(const char*, const char*) {
    return -1;
}
