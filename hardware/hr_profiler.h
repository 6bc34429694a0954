// The run-time profiler: the guest's cycles and instructions by interrupt context, why cycles had to be
// clocked in full, how long native intervals ran, optionally the cycles of every program address, and what
// guarding a modified image costs. It prints "HR_" lines on standard output when the process exits.
//
// The counters are plain process-wide variables that the clock, the interval code and the executors bump;
// everything here runs on the emulation thread.
#pragma once

#include <cstddef>
#include <cstdint>

// --- hardware/hw_machine/profiler.cpp ---

// At every CPU power-on: the first call registers the exit report and, with HR_PCHIST set, allocates the
// per-address histogram. Every call restarts the context accounting from the present totals.
void hr_start();
// The interrupt sequence enters a handler through `vector` ($FFFA NMI, $FFFE IRQ); RTI leaves it. Up to 16
// nested contexts are saved; deeper entries change the context without saving the one they leave.
void hr_int_enter(int16_t vector);
int hr_int_leave();
// Charges the elapsed totals to the current context.
void hr_context_sync();

// Close the accounting at the present machine time before the machine is overwritten, and restart it from the
// time it then holds, so that the instruction count goes on where it was.
void hr_clock_cut();
void hr_clock_resume();

// The report, at process exit; into a buffer (nothing for a null buffer or size 0; returns the bytes written,
// never writes the histogram file); and the printer that the chips' report lines go through.
void hr_dump();
size_t hr_report(char* buffer, size_t size);
[[gnu::format(printf, 1, 2)]] void hr_print(const char* format, ...);
using HrPrinter = void (*)(const char* format, ...);
// The run loop's idle-loop waits print their lines through this when it is set.
inline void (*hr_wait_report)(HrPrinter print);

enum HrContext : uint32_t { kHrMain = 0, kHrNmi = 1, kHrIrq = 2, kHrContexts = 3 };
constexpr int kHrStackDepth = 16;
inline uint32_t hr_ctx;
inline uint32_t hr_stack[kHrStackDepth];
inline uint32_t hr_sp;
inline uint64_t hr_cyc_ctx[kHrContexts], hr_iv_ctx[kHrContexts], hr_dma_ctx[kHrContexts],
    hr_ins_ctx[kHrContexts];
inline uint64_t hr_nmi_count, hr_irq_count;
// Frames run in the life of the process.
inline uint64_t hr_frames;
// Instruction fetches run fully clocked; natively run ones are hr_native_fetches.
inline uint64_t hr_owner_full_fetches;
inline uint64_t hr_owner_rebase; // keeps the instruction count continuous across loaded machines
// Guest instructions up to now, the open native interval's fetches included.
uint64_t hr_instructions();

// --- Fully clocked cycles, counted by hw_cycle_start ---

constexpr int kHrSites = 10;
constexpr int kHrPpuColumns = 7;
constexpr int kHrReadGroups = 10;
constexpr int kHrWriteGroups = 21;
constexpr int kHrOamCauses = 7;
extern const char* const hr_s_names[kHrSites];
extern const char* const hr_ior_names[kHrReadGroups];
extern const char* const hr_iow_names[kHrWriteGroups];
extern const char* const hr_oam_names[kHrOamCauses];

// Why a native interval was refused; the fully clocked cycles that follow are counted under the last reason
// given, with what the PPU said at the time.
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
inline const char* const* const hr_r_names = hr_native_reason_names;
inline HrNativeReason hr_native_reason;
inline uint8_t hr_native_ppu_column;

// The PPU's answer, 0-6, to why it allows no native interval (hardware/hw_ppu/interval.cpp).
int hr_ppu_reason();
// The PPU's four report lines (hardware/hw_ppu/profile_lines.cpp).
void hr_ppu_print();

// By the interrupt context the cycle ran in, its site, the reason in force and the PPU's column.
inline uint64_t hr_full_joint[kHrContexts][kHrSites][kHrNativeReasonCount][kHrPpuColumns];
// Site 0's counter of the context, reason and column in force; a site's is `kHrSiteStride` entries on per
// site.
constexpr size_t kHrSiteStride = size_t{kHrNativeReasonCount} * kHrPpuColumns;
inline uint64_t* hr_full_row = &hr_full_joint[kHrMain][0][0][0];

// Fully clocked cycles other than device accesses, by access kind (`HwAccessKind`), not yet charged to their
// counters: the clock counts here, and `hr_flush_full_cycles` charges them to the row in force. The row is
// flushed before it changes, and everything that reads the counters flushes first.
constexpr int kHrAccessKinds = 40;
inline uint64_t hr_kind_cycles[kHrAccessKinds];
// Device reads on the pages whose read group does not depend on the register, by page, likewise.
inline uint64_t hr_io_read_pages[16];
void hr_flush_full_cycles();

// Points `hr_full_row` at the context, reason and column in force.
inline void hr_full_row_update() {
    uint64_t* const row = &hr_full_joint[hr_ctx][0][hr_native_reason][hr_native_ppu_column];
    if (row == hr_full_row) return;
    hr_flush_full_cycles();
    hr_full_row = row;
}

// Records the reason and returns a budget of 0.
inline uint32_t hr_native_refuse(HrNativeReason reason) {
    hr_native_reason = reason;
    hr_native_ppu_column = uint8_t(hr_ppu_reason());
    hr_full_row_update();
    return 0;
}

// Native cycles are off until the next dispatch: the clocked cycles up to it count as "disabled", under the
// PPU's last answer.
inline void hr_native_disabled() {
    hr_native_reason = kHrNativeDisabled;
    hr_full_row_update();
}

inline uint64_t hr_full_site[kHrSites]; // sites 0 and 8-9 counted here; 1-5 and 6-7 summed by the report
inline uint64_t hr_io_r[kHrReadGroups], hr_io_w[kHrWriteGroups];
inline uint64_t hr_oam_full[kHrOamCauses + kHrNativeReasonCount];
inline uint64_t hr_dma_cycles, hr_dma_oam_cycles;

constexpr uint32_t kHrOamNotBuilt = 6;

// The address classes of fully clocked device reads and writes. Reads go by the 4 KB page of the address,
// and on the pages of the PPU's and the APU's registers by the register.
constexpr uint8_t kHrByRegister = 0xFF;
constexpr uint8_t kHrReadPageGroups[16] = {
    9, 9, kHrByRegister, kHrByRegister, kHrByRegister, 6, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8};
inline unsigned hr_io_read_group(uint16_t address) {
    const unsigned group = kHrReadPageGroups[address >> 12];
    if (group != kHrByRegister) [[likely]]
        return group;
    if (address < 0x4000) return (address & 7) == 2 ? 0 : (address & 7) == 7 ? 1 : 2;
    if (address < 0x4020) return address == 0x4015 ? 3 : address == 0x4016 || address == 0x4017 ? 4 : 5;
    return 6;
}
inline unsigned hr_io_write_group(uint16_t address) {
    if (address < 0x4000) return address & 7;
    if (address < 0x4018) return address == 0x4014 ? 8 : address == 0x4016 ? 10 : 9;
    if (address < 0x6000) return 11;
    if (address < 0x8000) return 12;
    return 13 + (address >> 13 & 3) * 2 + (address & 1);
}

// Counts a fully clocked cycle at its start, after the isolation check and before its leading ticks: one
// increment by kind, or the device access's group.
inline void hr_count_full_cycle(uint16_t address, uint32_t kind) {
    constexpr uint32_t kIoRead = 6 * 4 + 1, kIoWrite = 7 * 4 + 2;
    if (kind - kIoRead <= kIoWrite - kIoRead) [[unlikely]] {
        if (kind != kIoRead)
            ++hr_io_w[hr_io_write_group(address)];
        else if (kHrReadPageGroups[address >> 12] == kHrByRegister) [[unlikely]]
            ++hr_io_r[hr_io_read_group(address)];
        else
            ++hr_io_read_pages[address >> 12]; // most often PRG ROM
        return;
    }
    ++hr_kind_cycles[kind];
}
// A cycle that DMA took.
inline void hr_count_dma_cycle(bool oam) {
    ++hr_dma_cycles;
    if (oam) {
        ++hr_dma_oam_cycles;
        ++hr_oam_full[kHrOamNotBuilt];
    }
}

// --- Native intervals ---

// By the base-2 logarithm of their length (0 and 1 in bucket 0) and by what ended them.
constexpr int kHrIntervalBuckets = 17;
enum HrIntervalEnd : int { kHrEndLimit, kHrEndIoRead, kHrEndIoWrite, kHrEndCycleOther, kHrEndOther, kHrEnds };
inline uint64_t hr_iv_joint[kHrIntervalBuckets][kHrEnds];
inline uint64_t hr_native_fetches; // opcode fetches run natively
void hr_native_span(uint32_t cycles, HrIntervalEnd end);

// --- The per-address histogram (HR_PCHIST) ---

constexpr uint32_t kHrPcKeys = 0x48000;
constexpr uint64_t kHrPcGap = 4095; // longer gaps between two fetches charge nothing
inline uint8_t hr_pc_active;        // both arrays exist: fetches are reported to hr_fetch_pc
inline uint32_t* hr_pc_ins;
inline uint64_t* hr_pc_cyc;
// The histogram index of an instruction at `pc`: pc below $8000, else by PRG offset.
uint32_t hr_pc_key(uint16_t pc);
void hr_fetch_pc(uint16_t pc);

// --- What the host's path report asks ---

struct HrClockReason {
    const char* name;
    uint64_t cycles;
};
constexpr int kHrClockCategories = 25;
// The largest categories first (ties: the earlier one), zeros skipped; returns how many. The totals cover all
// 25 categories, and the cycles DMA took; either pointer may be null.
size_t hr_clock_reasons(HrClockReason* reasons, size_t capacity, uint64_t* full_clock_cycles,
                        uint64_t* dma_cycles);

struct HrPrgGuardStats {
    uint64_t calls, rechecks, rejected;
    uint64_t timing_samples, sampled_elapsed_ns, clock_errors;
};
void hr_prg_guard_stats(HrPrgGuardStats* stats);
// The clock that the samples are taken with.
const char* hr_prg_guard_clock();
// Every guard check is counted and each 256th is timed (the 1st, the 257th ...). begin returns the start time
// (0 when untimed); end hands back the verdict.
uint64_t hr_prg_guard_begin();
bool hr_prg_guard_end(uint64_t start, bool verdict, bool computed);
