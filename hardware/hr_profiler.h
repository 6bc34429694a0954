// The run-time profiler: why cycles had to be clocked in full, and what guarding a modified image costs.
#pragma once

#include <cstddef>
#include <cstdint>

// Close the accounting at the present machine time before the machine is overwritten, and restart it from the
// time it then holds.
void hr_clock_cut();
void hr_clock_resume();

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

// --- hardware/hw_machine/native_profile.cpp ---

// Why a native interval was refused; full cycles are counted under the last reason given.
enum HrNativeReason : int {
    kHrNativeDisabled = 0,
    kHrNativeIntPending = 1,
    kHrNativeObserver = 2,
    kHrNativeTickNot1 = 3,
    kHrNativeBoard = 4,
    kHrNativeIrqLine = 5,
    kHrNativeBoardDeadline = 6,
    kHrNativeNmiEdge = 7,
    kHrNativeNmiInput = 8, // the APU's reasons follow it, 9-12
    kHrNativeApuDmc = 10,
    kHrNativePpu = 13, // the PPU's reasons follow from here, 13-19
    kHrNativeRegion = 20,
    kHrNativeReasonCount = 21,
};
extern const char* const hr_native_reason_names[kHrNativeReasonCount];
inline HrNativeReason hr_native_reason;
inline uint64_t hr_native_full_cycles[kHrNativeReasonCount];
// Records the reason and returns a budget of 0.
inline uint32_t hr_native_refuse(HrNativeReason reason) {
    hr_native_reason = reason;
    return 0;
}
inline void hr_native_full_cycle() {
    ++hr_native_full_cycles[hr_native_reason];
}

// Intervals by the bit length of their cycle count (1: class 0 ... 32,768-65,535: class 15), and whether
// budget was left when they closed.
constexpr int kHrIntervalClasses = 16;
inline uint64_t hr_native_spans[kHrIntervalClasses][2];
inline uint64_t hr_native_fetches; // opcode fetches run natively
void hr_native_span(uint32_t cycles, bool budget_left);

// Every guard check is counted and each 256th is timed. begin returns the start time (0 when untimed); end
// hands back the verdict.
uint64_t hr_prg_guard_begin();
bool hr_prg_guard_end(uint64_t start, bool verdict, bool computed);

// --- hardware/hr_profiler_none.cpp: the per-PC profiler is not built ---

inline bool hr_pc_active;
void hr_fetch_pc(uint16_t pc);
void hr_int_leave();
void hr_ppu_reason(int reason);
