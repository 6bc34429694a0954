// What the profiler learns of native intervals and of the guard over modified PRG.
#include <algorithm>
#include <bit>
#include <ctime>
#include <span>

#include "hardware/cyc_machine.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_native.h"

const char* const hr_native_reason_names[kHrNativeReasonCount] = {
    "disabled",     "int_pending",  "observer",         "tick_not_1",  "board",       "irq_line",
    "board_deadline", "nmi_edge",   "nmi_input",        "apu_oamdma",  "apu_dmc",     "apu_frameirq",
    "apu_other",    "ppu_blank",    "ppu_general",      "ppu_unknown", "ppu_idle_end", "ppu_mmc3_a12",
    "ppu_line_249", "ppu_limit_nonzero", "region",
};

namespace {

constexpr uint64_t kTimedCheckEvery = 256;
constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;

HrPrgGuardStats s_guard;

bool monotonic_now(uint64_t* nanoseconds) {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
    *nanoseconds = uint64_t(now.tv_sec) * kNanosecondsPerSecond + uint64_t(now.tv_nsec);
    return true;
}

} // namespace

void hr_native_span(uint32_t cycles, bool budget_left) {
    const int length_class = std::min(int(std::bit_width(cycles)) - 1, kHrIntervalClasses - 1);
    ++hr_native_spans[std::max(length_class, 0)][budget_left];
}

uint64_t hr_prg_guard_begin() {
    if (s_guard.calls++ % kTimedCheckEvery != 0) return 0;
    uint64_t start = 0;
    if (!monotonic_now(&start)) ++s_guard.clock_errors;
    return start;
}

bool hr_prg_guard_end(uint64_t start, bool verdict, bool computed) {
    s_guard.rechecks += computed;
    s_guard.rejected += !verdict;
    uint64_t end = 0;
    if (start != 0 && monotonic_now(&end)) {
        ++s_guard.timing_samples;
        s_guard.sampled_elapsed_ns += end - start;
    }
    return verdict;
}

void hr_prg_guard_stats(HrPrgGuardStats* stats) {
    *stats = s_guard;
}

const char* hr_prg_guard_clock() {
    return "host-monotonic-nanoseconds";
}

size_t hr_clock_reasons(HrClockReason* reasons, size_t capacity, uint64_t* full_clock_cycles,
                        uint64_t* dma_cycles) {
    *full_clock_cycles = cyc_cycle_count() - hw_native_interval_cycles;
    *dma_cycles = 0;
    HrClockReason all[kHrNativeReasonCount];
    size_t count = 0;
    for (int reason = 0; reason < kHrNativeReasonCount; ++reason)
        if (hr_native_full_cycles[reason] != 0)
            all[count++] = {hr_native_reason_names[reason], hr_native_full_cycles[reason]};
    std::stable_sort(all, all + count,
                     [](const HrClockReason& a, const HrClockReason& b) { return a.cycles > b.cycles; });
    count = std::min(count, capacity);
    std::copy_n(all, count, reasons);
    return count;
}
