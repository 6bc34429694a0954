// The profiler's names, what it learns of native intervals, and the timing of the guard over modified PRG.
#include <algorithm>
#include <bit>
#include <ctime>

#include "hardware/cyc_machine.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_native.h"

// Holds the label tables that reports index by number, and gathers interval lengths and timings of
// the PRG guard. A label's position is its meaning, so an entry must move together with its
// enumerator. hr_prg_guard_begin and hr_prg_guard_end bracket one check and share s_guard, with
// the start time, or 0 for an untimed check, passed between them by the caller.
const char* const hr_native_reason_names[kHrNativeReasonCount] = {
    "disabled",       "int_pending",       "observer",    "tick_not_1",  "board",        "irq_line",
    "board_deadline", "nmi_edge",          "nmi_input",   "apu_oamdma",  "apu_dmc",      "apu_frameirq",
    "apu_other",      "ppu_blank",         "ppu_general", "ppu_unknown", "ppu_idle_end", "ppu_mmc3_a12",
    "ppu_line_249",   "ppu_limit_nonzero", "region",
};
// Indexed by access kind >> 2, as hr_flush_full_cycles works it out.
const char* const hr_s_names[kHrSites] = {"none",     "ram_r", "ram_w", "rom_fold", "fetch_rom",
                                          "code_ram", "io_r",  "io_w",  "watch_w",  "fetch_interp"};
const char* const hr_ior_names[kHrReadGroups] = {"2002",     "2007",         "ppu_other", "4015",
                                                 "4016_7",   "apu_io_other", "4020_5fff", "6000_7fff",
                                                 "rom_8000", "ram"};
const char* const hr_iow_names[kHrWriteGroups] = {
    "2000",      "2001",      "2002", "2003", "2004", "2005", "2006", "2007", "4014", "apu_regs", "4016",
    "4018_5fff", "6000_7fff", "8000", "8001", "a000", "a001", "c000", "c001", "e000", "e001"};
const char* const hr_oam_names[kHrOamCauses] = {"start",       "dmc",    "source",   "held_io",
                                                "board_snoop", "window", "not_built"};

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

void hr_native_span(uint32_t cycles, HrIntervalEnd end) {
    // Buckets follow the base-2 logarithm: 5 cycles have a bit width of 3 and go to bucket 2.
    // Lengths 0 and 1 share bucket 0, and the last bucket takes everything longer.
    const int bucket = cycles < 2 ? 0 : std::min(int(std::bit_width(cycles)) - 1, kHrIntervalBuckets - 1);
    ++hr_iv_joint[bucket][end];
}

uint64_t hr_prg_guard_begin() {
    // Calls 0, 256, 512 and so on are timed, which keeps clock reads rare.
    if (s_guard.calls++ % kTimedCheckEvery != 0) return 0;
    uint64_t start = 0;
    // After a failed read the start stays 0, so hr_prg_guard_end takes no sample.
    if (!monotonic_now(&start)) ++s_guard.clock_errors;
    return start;
}

// Returns the verdict unchanged, so a caller can end its check with this call.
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
