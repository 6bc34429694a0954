// The profiler's context accounting, its per-address histogram and its report.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "hardware/hr_profiler.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_disk.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/mapper_numbers.h"
#include "hardware/hw_native.h"

namespace {

// Charges cycles, DMA, interval time and instructions to the main program, the NMI handler or the
// IRQ handler, and prints the totals. hr_context_sync adds what has passed since the last
// baselines to the current context, so it must run before hr_ctx changes. A report syncs, rebuilds
// its derived sums and prints through hr_print, to standard output or to the buffer given to
// hr_report. When HR_PCHIST names a file, a histogram by code address is kept as well and written
// by hr_dump.
constexpr int16_t kNmiVector = int16_t(0xFFFA);
constexpr int16_t kIrqVector = int16_t(0xFFFE);
constexpr uint16_t kPcRomStart = 0x8000;
constexpr uint32_t kPcSlotOffsetMask = 0x3F000; // 256 KB of PRG told apart
constexpr uint16_t kPcSlotByteMask = 0xFFF;
constexpr int kSlotShift = 12;
constexpr unsigned kSlotMask = 7;
// These equal access kind >> 2 and index hr_s_names.
constexpr int kIoReadSite = 6, kIoWriteSite = 7;
constexpr int kWatchSite = 8, kInterpreterFetchSite = 9;

// The totals at the last context change.
uint64_t hr_ctx_time, hr_ctx_interval, hr_ctx_dma, hr_ctx_ins;
// The instruction total at the last sync; hr_clock_resume carries on from it.
uint64_t hr_ins;
// The previous fetch, which is charged with its cycles when the next one arrives.
uint64_t hr_last_key, hr_last_t;
uint32_t hr_last_valid;
bool hr_registered;

// Report-to-buffer mode.
char* hr_output;
uint64_t hr_output_size, hr_output_used;

// Sums that each report makes again.
uint64_t hr_iv_hist[kHrIntervalBuckets], hr_iv_end[kHrEnds], hr_full_reason[kHrNativeReasonCount];
uint64_t hr_ppu_x[kHrNativeReasonCount][kHrPpuColumns], hr_full_ctx[kHrContexts];
uint64_t hr_ctx_reason[kHrContexts][kHrNativeReasonCount];
uint64_t hr_full_cycles, hr_iv_cycles;
uint64_t hr_site_sum[kHrSites];

// Looked up once.
const char* histogram_path() {
    // An empty value counts as unset.
    static const char* const path = std::getenv("HR_PCHIST");
    return path && *path ? path : nullptr;
}

// An open interval's cycles are not in hw.cycles yet. With 1000 there and 20 consumed the time is
// 1020, and it stays 1020 when the interval closes.
uint64_t now() {
    return hw.cycles + hw_native_interval.consumed;
}

// Isolated cycles stay out while the interval is open.
uint64_t interval_now() {
    return hw_native_interval_cycles + (hw_isolated ? 0 : hw_native_interval.consumed);
}

void take_baselines() {
    hr_ctx_time = now();
    hr_ctx_interval = interval_now();
    hr_ctx_dma = hr_dma_cycles;
    hr_ctx_ins = hr_ins;
}

void report_sums() {
    // Counts still waiting per access kind have to reach the tables before these are summed.
    hr_flush_full_cycles();
    std::copy_n(hr_full_site, kHrSites, hr_site_sum);
    std::fill_n(hr_full_reason, kHrNativeReasonCount, 0);
    for (auto& row : hr_ppu_x)
        std::fill_n(row, kHrPpuColumns, 0);
    for (auto& row : hr_ctx_reason)
        std::fill_n(row, kHrNativeReasonCount, 0);
    // Sites 1 to 5 are kept split by context, refusal reason and PPU column, so their copied
    // totals are replaced by sums over that table. One pass feeds four views, which therefore
    // agree with each other.
    for (int site = 1; site <= 5; ++site) {
        hr_site_sum[site] = 0;
        for (uint32_t context = 0; context < kHrContexts; ++context) {
            for (int reason = 0; reason < kHrNativeReasonCount; ++reason) {
                for (int column = 0; column < kHrPpuColumns; ++column) {
                    const uint64_t cycles = hr_full_joint[context][site][reason][column];
                    hr_site_sum[site] += cycles;
                    hr_full_reason[reason] += cycles;
                    hr_ppu_x[reason][column] += cycles;
                    hr_ctx_reason[context][reason] += cycles;
                }
            }
        }
    }
    // Device accesses are counted by register group, so their site totals are made from the
    // groups.
    hr_site_sum[kIoReadSite] = hr_site_sum[kIoWriteSite] = 0;
    for (const uint64_t cycles : hr_io_r)
        hr_site_sum[kIoReadSite] += cycles;
    for (const uint64_t cycles : hr_io_w)
        hr_site_sum[kIoWriteSite] += cycles;
    hr_full_cycles = 0;
    for (const uint64_t cycles : hr_site_sum)
        hr_full_cycles += cycles;

    std::fill_n(hr_iv_hist, kHrIntervalBuckets, 0);
    std::fill_n(hr_iv_end, kHrEnds, 0);
    for (int bucket = 0; bucket < kHrIntervalBuckets; ++bucket) {
        for (int end = 0; end < kHrEnds; ++end) {
            hr_iv_hist[bucket] += hr_iv_joint[bucket][end];
            hr_iv_end[end] += hr_iv_joint[bucket][end];
        }
    }
    hr_iv_cycles = interval_now();
    // What remains of a context's time after intervals and DMA ran clocked: 1000 cycles less 700
    // and 50 leave 250. The three counters match only right after hr_context_sync.
    for (uint32_t context = 0; context < kHrContexts; ++context)
        hr_full_ctx[context] = hr_cyc_ctx[context] - hr_iv_ctx[context] - hr_dma_ctx[context];
}

using Ull = unsigned long long;

constexpr const char* kContextNames[kHrContexts] = {"main", "nmi", "irq"};

void print_machine_lines() {
    hr_print("HR_frames frames=%llu nmi=%llu irq=%llu\n", Ull(hr_frames), Ull(hr_nmi_count),
             Ull(hr_irq_count));
    hr_print("HR_guest instructions=%llu main=%llu nmi=%llu irq=%llu cycles_main=%llu cycles_nmi=%llu "
             "cycles_irq=%llu\n",
             Ull(hr_ins), Ull(hr_ins_ctx[kHrMain]), Ull(hr_ins_ctx[kHrNmi]), Ull(hr_ins_ctx[kHrIrq]),
             Ull(hr_cyc_ctx[kHrMain]), Ull(hr_cyc_ctx[kHrNmi]), Ull(hr_cyc_ctx[kHrIrq]));
    hr_print("HR_full cycles=%llu ctx_main=%llu ctx_nmi=%llu ctx_irq=%llu dma=%llu dma_oam=%llu\n",
             Ull(hr_full_cycles), Ull(hr_full_ctx[kHrMain]), Ull(hr_full_ctx[kHrNmi]),
             Ull(hr_full_ctx[kHrIrq]), Ull(hr_dma_cycles), Ull(hr_dma_oam_cycles));

    hr_print("HR_oam_dma native_cycles=%llu native_spans=%llu full_cycles=%llu", 0ULL, 0ULL,
             Ull(hr_dma_oam_cycles));
    for (int cause = 0; cause < kHrOamCauses; ++cause)
        hr_print(" full_%s=%llu", hr_oam_names[cause], Ull(hr_oam_full[cause]));
    // Refusal reasons follow the causes in the same array: with 7 causes, reason 3 sits at index
    // 10. Zero entries are left out of the line.
    for (int reason = 0; reason < kHrNativeReasonCount; ++reason) {
        if (const uint64_t refused = hr_oam_full[kHrOamCauses + reason])
            hr_print(" full_refused_%s=%llu", hr_r_names[reason], Ull(refused));
    }
    hr_print("\n");

    // PAL is reported as full_clock whether or not the board declines.
    const char* const decline = hw_cart_native_decline();
    const bool pal = hw_region_timing.pal != 0;
    hr_print("HR_board mapper=%u name=%s intervals=%s decline=%s region=%s extra_lines=%u\n",
             unsigned(hw_cart.mapper), hw_cart_mapper_name(hw_cart.mapper),
             pal || decline ? "full_clock" : "deadline", decline ? decline : "none",
             pal ? "pal_no_ppu_dot_schedule" : "ntsc", unsigned(hw_extra_timing.scanlines));
    if (hw_cart.mapper == kMapperDiskSystem)
        hr_print(
            "HR_fds interval_quiet=%llu interval_events=%llu deadline0_asserted=%llu deadline0_timer=%llu "
            "deadline0_drive=%llu\n",
            Ull(fds_native_quiet_cycles), Ull(fds_native_event_cycles), Ull(fds_native_refusals[0]),
            Ull(fds_native_refusals[1]), Ull(fds_native_refusals[2]));
}

// Several formats here begin with the line break that ends the line before, so the order of the
// calls shapes the output.
void print_cycle_lines() {
    hr_print("HR_full_site");
    for (int site = 0; site < kHrSites; ++site)
        hr_print(" %s=%llu", hr_s_names[site], Ull(hr_site_sum[site]));
    hr_print("\nHR_full_reason");
    for (int reason = 0; reason < kHrNativeReasonCount; ++reason)
        hr_print(" %s=%llu", hr_r_names[reason], Ull(hr_full_reason[reason]));
    hr_print("\nHR_io_read");
    for (int group = 0; group < kHrReadGroups; ++group)
        hr_print(" %s=%llu", hr_ior_names[group], Ull(hr_io_r[group]));
    hr_print("\nHR_io_write");
    for (int group = 0; group < kHrWriteGroups; ++group)
        hr_print(" w%s=%llu", hr_iow_names[group], Ull(hr_io_w[group]));

    hr_print(
        "\nHR_interval cycles=%llu ctx_main=%llu ctx_nmi=%llu ctx_irq=%llu end_limit=%llu end_io_read=%llu "
        "end_io_write=%llu end_cs_other=%llu end_other=%llu\n",
        Ull(hr_iv_cycles), Ull(hr_iv_ctx[kHrMain]), Ull(hr_iv_ctx[kHrNmi]), Ull(hr_iv_ctx[kHrIrq]),
        Ull(hr_iv_end[kHrEndLimit]), Ull(hr_iv_end[kHrEndIoRead]), Ull(hr_iv_end[kHrEndIoWrite]),
        Ull(hr_iv_end[kHrEndCycleOther]), Ull(hr_iv_end[kHrEndOther]));
    hr_print("HR_interval_len_log2");
    for (int bucket = 0; bucket < kHrIntervalBuckets; ++bucket)
        hr_print(" b%u=%llu", unsigned(bucket), Ull(hr_iv_hist[bucket]));
    hr_print("\n");

    hr_print(
        "HR_reason_x_ppu (rows: primary reason; cols: ppu blank general unknown idle_end mmc3_a12 line_249 "
        "limit_nonzero)\n");
    for (int reason = 0; reason < kHrNativeReasonCount; ++reason) {
        if (hr_full_reason[reason] == 0) continue;
        hr_print("HR_x %s", hr_r_names[reason]);
        for (int column = 0; column < kHrPpuColumns; ++column)
            hr_print(" %llu", Ull(hr_ppu_x[reason][column]));
        hr_print("\n");
    }

    // Why the cycles of each context ran clocked: the refusals in force (nonzero ones only), and the cycles
    // whose access has no native form at all (device registers, watched RAM, the interpreter's fetches).
    for (uint32_t context = 0; context < kHrContexts; ++context) {
        hr_print("HR_full_why ctx=%s", kContextNames[context]);
        uint64_t refused = 0;
        for (int reason = 0; reason < kHrNativeReasonCount; ++reason) {
            if (const uint64_t cycles = hr_ctx_reason[context][reason]) {
                hr_print(" %s=%llu", hr_r_names[reason], Ull(cycles));
                refused += cycles;
            }
        }
        // The remainder has no refusal to its name. The comparison keeps the unsigned subtraction
        // from wrapping if the refusals exceed the context's cycles.
        const uint64_t full = hr_full_ctx[context];
        hr_print(" no_native_access=%llu\n", Ull(full > refused ? full - refused : 0));
    }
}

// Writes one line per address key in use: the key in hex, its cycles, then its instructions. If
// the file cannot be opened, nothing is written.
void write_histogram(const char* path) {
    FILE* const file = std::fopen(path, "w");
    if (!file) return;
    for (uint32_t key = 0; key < kHrPcKeys; ++key) {
        if (hr_pc_ins[key] != 0 || hr_pc_cyc[key] != 0)
            std::fprintf(file, "%05X %llu %u\n", unsigned(key), Ull(hr_pc_cyc[key]),
                         unsigned(hr_pc_ins[key]));
    }
    std::fclose(file);
}

void render_report() {
    // Brings the context counters up to the present, which report_sums relies on.
    hr_context_sync();
    report_sums();
    print_machine_lines();
    print_cycle_lines();
    hr_ppu_print();
    hr_apu_print(hr_print);
    // This section is optional and skipped while no function is set.
    if (hr_wait_report) hr_wait_report(hr_print);
    std::fflush(stdout);
}

} // namespace

// Moves the raw counters into the tables and zeroes them, so a second call adds nothing. The
// cycles go to the row of the context in force, so this has to happen before hr_full_row_update
// selects another.
void hr_flush_full_cycles() {
    constexpr uint32_t kFetch = 3;
    // The device read and write kinds are absent, since those cycles are counted by register
    // group.
    constexpr HwAccessKind kCounted[] = {kAccessNone,       kAccessRamRead,  kAccessRamWrite,
                                         kAccessRomFold,    kAccessFetchRom, kAccessWatchedWrite,
                                         kAccessFetchInterp};
    for (const uint32_t kind : kCounted) {
        const uint64_t cycles = std::exchange(hr_kind_cycles[kind], 0);
        if (cycles == 0) continue;
        const uint32_t site = kind >> 2;
        // The subtraction is unsigned, so site 0 wraps to a huge number and one comparison lets
        // through just sites 1 to 5.
        if (site - 1 < 5)
            hr_full_row[site * kHrSiteStride] += cycles;
        else
            hr_full_site[site] += cycles;
        // Low bits of 3 mark an opcode fetch, and one fetch stands for one instruction.
        if ((kind & 3) == kFetch) hr_owner_full_fetches += cycles;
    }
    // Pages marked kHrByRegister belong to no single group, so their counts are not moved here.
    for (uint32_t page = 0; page < std::size(hr_io_read_pages); ++page)
        if (kHrReadPageGroups[page] != kHrByRegister)
            hr_io_r[kHrReadPageGroups[page]] += std::exchange(hr_io_read_pages[page], 0);
}

uint64_t hr_instructions() {
    hr_flush_full_cycles();
    // The open interval's fetches are added because close_interval has yet to move them to
    // hr_native_fetches; the total does not jump when it does. hr_owner_rebase bridges changes of
    // the clock.
    return hr_owner_full_fetches + hr_native_fetches + hr_owner_rebase + hw_native_interval.fetches;
}

void hr_context_sync() {
    hr_ins = hr_instructions();
    const uint64_t time = now(), interval = interval_now();
    const uint32_t context = hr_ctx;
    // A clock that has gone back adds nothing; the unsigned difference would otherwise be
    // enormous. The same holds for the interval count below.
    if (time >= hr_ctx_time) hr_cyc_ctx[context] += time - hr_ctx_time;
    if (interval >= hr_ctx_interval) hr_iv_ctx[context] += interval - hr_ctx_interval;
    hr_dma_ctx[context] += hr_dma_cycles - hr_ctx_dma;
    hr_ins_ctx[context] += hr_ins - hr_ctx_ins;
    // Starts the next stretch here, so that no cycle is charged twice.
    take_baselines();
}

void hr_start() {
    // The exit handler and the histogram tables are set up once; later starts keep the counts
    // gathered so far.
    if (!hr_registered) {
        hr_registered = true;
        std::atexit(hr_dump);
        if (histogram_path()) {
            hr_pc_ins = static_cast<uint32_t*>(std::calloc(kHrPcKeys, sizeof *hr_pc_ins));
            hr_pc_cyc = static_cast<uint64_t*>(std::calloc(kHrPcKeys, sizeof *hr_pc_cyc));
            // Both tables are needed, so one failed allocation leaves the histogram off.
            hr_pc_active = hr_pc_ins && hr_pc_cyc;
        }
    }
    hr_sp = 0;
    hr_ctx = kHrMain;
    hr_full_row_update();
    hr_last_valid = 0;
    // Read before the baselines, which copy hr_ins; work done before the start is thus charged to
    // no context.
    hr_ins = hr_instructions();
    take_baselines();
}

void hr_int_enter(int16_t vector) {
    // The cycles up to the interrupt belong to the interrupted context.
    hr_context_sync();
    // Stays in force for any vector other than NMI and IRQ.
    uint32_t context = kHrMain;
    if (vector == kNmiVector) {
        ++hr_nmi_count;
        context = kHrNmi;
    } else if (vector == kIrqVector) {
        ++hr_irq_count;
        context = kHrIrq;
    }
    // Saves the context for hr_int_leave: an NMI inside an IRQ handler pushes irq and later
    // returns to it. At full depth nothing is pushed, which keeps the write inside hr_stack.
    if (hr_sp < kHrStackDepth) hr_stack[hr_sp++] = hr_ctx;
    hr_ctx = context;
    hr_full_row_update();
}

int hr_int_leave() {
    hr_context_sync();
    // A return with nothing saved falls back to the main program.
    hr_ctx = hr_sp > 0 ? hr_stack[--hr_sp] : kHrMain;
    hr_full_row_update();
    return int(hr_ctx);
}

// Call before the machine's clock is replaced, with hr_clock_resume after it: this charges the
// time that ran on the old clock.
void hr_clock_cut() {
    hr_context_sync();
}

void hr_clock_resume() {
    // Keeps the instruction total continuous: if hr_ins is 500 and the counters now give 200, the
    // rebase grows by 300.
    hr_owner_rebase += hr_ins - hr_instructions();
    take_baselines();
    // The last fetch was timed on the old clock, so its length can no longer be worked out.
    hr_last_valid = 0;
}

// Addresses below 0x8000 are their own key; above that the key follows the mapped PRG offset, so
// banks sharing an address stay apart. With slot 1 at offset 0x5000, 0x9234 becomes 0x8000 +
// 0x5000 + 0x234 = 0xD234. Offsets 256 KB apart share a key.
uint32_t hr_pc_key(uint16_t pc) {
    if (pc < kPcRomStart) return pc;
    const uint32_t offset = hw_cart.prg_off[pc >> kSlotShift & kSlotMask];
    return kPcRomStart + (offset & kPcSlotOffsetMask) + (pc & kPcSlotByteMask);
}

// The histogram tables must exist, so callers have to test hr_pc_active first.
void hr_fetch_pc(uint16_t pc) {
    const uint64_t time = now();
    // The time between two fetches goes to the earlier address. A gap above kHrPcGap, or a clock
    // that went back, is charged to none.
    if (hr_last_valid && time >= hr_last_t && time - hr_last_t <= kHrPcGap)
        hr_pc_cyc[hr_last_key] += time - hr_last_t;
    const uint32_t key = hr_pc_key(pc);
    ++hr_pc_ins[key];
    hr_last_key = key;
    hr_last_t = time;
    hr_last_valid = 1;
}

void hr_print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    if (!hr_output) {
        // With no buffer set, the text goes to standard output. Once just the terminator's byte is
        // left in a buffer, further text is dropped.
        std::vprintf(format, arguments);
    } else if (hr_output_size - hr_output_used > 1) {
        const uint64_t left = hr_output_size - hr_output_used;
        const int length = std::vsnprintf(hr_output + hr_output_used, left, format, arguments);
        // vsnprintf returns the length the full text needed, not what it wrote. With 10 bytes left
        // and a text of 25, the fill level grows by 9 and stays on the terminator.
        if (length > 0) hr_output_used += std::min<uint64_t>(uint64_t(length), left - 1);
    }
    va_end(arguments);
}

void hr_dump() {
    render_report();
    // The histogram goes to its own file, so it needs the path and both tables.
    if (const char* path = histogram_path(); path && hr_pc_active && !hr_output) write_histogram(path);
}

size_t hr_report(char* buffer, size_t size) {
    // At least one byte is needed for the terminator written below.
    if (!buffer || size == 0) return 0;
    hr_output = buffer;
    hr_output_size = size;
    hr_output_used = 0;
    buffer[0] = '\0';
    render_report();
    // Sends later prints to standard output again and drops the caller's buffer, which may not
    // outlive this call. The result is the text's length without the terminator.
    hr_output = nullptr;
    return size_t(hr_output_used);
}

size_t hr_clock_reasons(HrClockReason* reasons, size_t capacity, uint64_t* full_clock_cycles,
                        uint64_t* dma_cycles) {
    // The tables read below lack the latest cycles until this has run.
    hr_flush_full_cycles();
    HrClockReason all[kHrClockCategories];
    for (int reason = 0; reason < kHrNativeReasonCount; ++reason) {
        uint64_t cycles = 0;
        for (const auto& context : hr_full_joint) {
            for (int site = 1; site <= 5; ++site) {
                for (const uint64_t count : context[site][reason])
                    cycles += count;
            }
        }
        all[reason] = {hr_r_names[reason], cycles};
    }
    uint64_t device = 0;
    for (const uint64_t cycles : hr_io_r)
        device += cycles;
    for (const uint64_t cycles : hr_io_w)
        device += cycles;
    // Four categories without a refusal reason follow the reasons. The total reads the whole
    // array, so its size must match what is filled in here.
    all[kHrNativeReasonCount] = {"device_io", device};
    all[kHrNativeReasonCount + 1] = {"code_watch_write", hr_full_site[kWatchSite]};
    all[kHrNativeReasonCount + 2] = {"interpreter_fetch", hr_full_site[kInterpreterFetchSite]};
    all[kHrNativeReasonCount + 3] = {"unannotated", hr_full_site[0]};

    uint64_t total = 0;
    for (const HrClockReason& category : all)
        total += category.cycles;
    // Taken before the selection below, which zeroes the entries it picks. Either output pointer
    // may be null.
    if (full_clock_cycles) *full_clock_cycles = total;
    if (dma_cycles) *dma_cycles = hr_dma_cycles;

    size_t count = 0;
    // Picks the largest remaining category each time and zeroes it, so 5, 0 and 9 come out as 9
    // and 5. Empty categories are left out, and on a tie the earlier entry goes first.
    while (count < capacity) {
        HrClockReason* largest = nullptr;
        for (HrClockReason& category : all) {
            if (category.cycles != 0 && (!largest || category.cycles > largest->cycles)) largest = &category;
        }
        if (!largest) break;
        reasons[count++] = *largest;
        largest->cycles = 0;
    }
    return count;
}
