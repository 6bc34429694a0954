// The run-time profiler in process: its contexts, the per-address histogram, the guard timing, the clock
// categories and the report into a buffer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "hardware/cpu6502.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "tests/console/console.h"
#include "tests/support/test_data.h"

namespace {

using testing::ElementsAre;
using testing::Pair;

void boot_lantern() {
    test::boot(test::read_bytes(test::program_path("lantern")));
}

TEST(Profiler, SeventeenNestedInterruptsEndInMain) {
    boot_lantern();
    // The counts run on through the whole process, so the test compares differences.
    const uint64_t nmis = hr_nmi_count, irqs = hr_irq_count;
    // 0xFFFA is the 6502's NMI vector and 0xFFFE the one for IRQ; the vector passed selects the
    // new context and the count that grows.
    for (int depth = 0; depth < 16; ++depth)
        hr_int_enter(int16_t(0xFFFA));
    EXPECT_EQ(hr_sp, 16u);
    hr_int_enter(int16_t(0xFFFE)); // changes the context; nothing is saved any more
    EXPECT_EQ(hr_sp, 16u);
    EXPECT_EQ(hr_ctx, kHrIrq);
    EXPECT_EQ(hr_nmi_count - nmis, 16u);
    EXPECT_EQ(hr_irq_count - irqs, 1u);

    std::vector<int> left;
    for (int depth = 0; depth < 17; ++depth)
        left.push_back(hr_int_leave());
    // The first entry saved main and the next fifteen saved NMI, so the leaves give NMI fifteen
    // times and then main. The seventeenth finds nothing saved and stays in main.
    EXPECT_EQ(std::count(left.begin(), left.begin() + 15, int(kHrNmi)), 15);
    EXPECT_THAT(std::vector(left.begin() + 15, left.end()), ElementsAre(int(kHrMain), int(kHrMain)));
    EXPECT_EQ(hr_sp, 0u);
}

TEST(Profiler, ChargesCyclesToTheContextTheyRanIn) {
    boot_lantern();
    // Charges what the boot has run before the starting values are read; otherwise those cycles
    // would be added to the 100 below.
    hr_context_sync();
    const uint64_t main = hr_cyc_ctx[kHrMain], nmi = hr_cyc_ctx[kHrNmi];
    hw.cycles += 100;
    // Entering charges the 100 cycles to main before the context changes, and leaving charges the
    // 30 to NMI. A change of context without that charge would book them under the wrong one.
    hr_int_enter(int16_t(0xFFFA));
    hw.cycles += 30;
    hr_int_leave();
    hr_context_sync();
    EXPECT_EQ(hr_cyc_ctx[kHrMain] - main, 100u);
    EXPECT_EQ(hr_cyc_ctx[kHrNmi] - nmi, 30u);

    // A loaded machine may go back in time: nothing is charged for it, and the count of instructions goes on.
    const uint64_t instructions = hr_instructions();
    // The cut and the resume must bracket the load. A charge taken across the step back would come
    // from a negative difference, and the extra fetch would count as an instruction.
    hr_clock_cut();
    hw.cycles -= 1000;
    ++hr_owner_full_fetches; // as if the load had changed what the counters see
    hr_clock_resume();
    EXPECT_EQ(hr_instructions(), instructions);
    hw.cycles += 5;
    hr_context_sync();
    // 100 from before the interrupt and 5 after the resume; the 1000 cycles taken back leave no
    // trace.
    EXPECT_EQ(hr_cyc_ctx[kHrMain] - main, 105u);
}

// What the clocked cycles of 120 frames of lantern on the interpreter added to the counters, flushed only
// where the row changes and before the reading, or after every instruction as well: each cycle once, under
// the row it ran in.
struct FullCounts {
    std::vector<uint64_t> joint, site, reads, writes;
    uint64_t fetches = 0;
    bool operator==(const FullCounts&) const = default;
};

FullCounts full_counts() {
    // Cycles still held back for the current row must reach the tables before they are copied.
    hr_flush_full_cycles();
    // The array is taken by reference so that it keeps its type and sizeof gives its full size; by
    // value it would decay to a pointer. Tables of several dimensions come out as one flat list.
    const auto copy = [](const auto& array) {
        const auto* first = reinterpret_cast<const uint64_t*>(&array);
        return std::vector<uint64_t>(first, first + sizeof array / sizeof(uint64_t));
    };
    return {copy(hr_full_joint), copy(hr_full_site), copy(hr_io_r), copy(hr_io_w), hr_owner_full_fetches};
}

uint64_t sum(const std::vector<uint64_t>& counts) {
    // The start value sets the type of the sum: with a plain 0 it would be added up in an int.
    return std::accumulate(counts.begin(), counts.end(), uint64_t{0});
}

// Both calls boot the same program and run the same 120 frames, so the extra flushes are the only
// thing that may make the results differ.
FullCounts counted_in_frames(bool flush_every_instruction) {
    boot_lantern();
    const FullCounts before = full_counts();
    const uint64_t cycles = hw.cycles, dma = hr_dma_cycles;
    uint64_t steps = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // The inner loop ends on this flag, so it must be cleared before each frame or the loop
        // would not run again.
        hw_frame_done = false;
        for (; !hw_frame_done; ++steps) {
            cpu_interp_step();
            if (flush_every_instruction) hr_flush_full_cycles();
        }
    }
    FullCounts added = full_counts();
    // Every step fetches once, and every cycle that DMA did not take is counted once.
    EXPECT_EQ(added.fetches - before.fetches, steps);
    // The four tables together must grow by the cycles elapsed less those of DMA. If 29,781 cycles
    // passed and DMA took 513, they must gain 29,268; a cycle counted in two tables would show
    // here.
    EXPECT_EQ(sum(added.joint) + sum(added.site) + sum(added.reads) + sum(added.writes) -
                  (sum(before.joint) + sum(before.site) + sum(before.reads) + sum(before.writes)),
              hw.cycles - cycles - (hr_dma_cycles - dma));
    const auto subtract = [](std::vector<uint64_t>& after, const std::vector<uint64_t>& earlier) {
        for (size_t index = 0; index < after.size(); ++index)
            after[index] -= earlier[index];
    };
    subtract(added.joint, before.joint);
    subtract(added.site, before.site);
    subtract(added.reads, before.reads);
    subtract(added.writes, before.writes);
    added.fetches -= before.fetches;
    return added;
}

TEST(Profiler, CountsClockedCyclesAtBoundariesAsItWouldAtEveryInstruction) {
    const FullCounts at_boundaries = counted_in_frames(false);
    // These two checks keep the comparison from being empty: many instructions ran, and the cycles
    // fell into at least four entries, so rows did change between flushes.
    EXPECT_GT(at_boundaries.fetches, 100'000u);
    EXPECT_GE(std::ranges::count_if(at_boundaries.joint, [](uint64_t cycles) { return cycles != 0; }), 4);
    EXPECT_EQ(at_boundaries, counted_in_frames(true));
}

TEST(Profiler, HistogramKeysRomByOffsetAndSkipsLongGaps) {
    boot_lantern();
    // make_unique clears the arrays, so the counts below start from zero.
    auto instructions = std::make_unique<uint32_t[]>(kHrPcKeys);
    auto cycles = std::make_unique<uint64_t[]>(kHrPcKeys);
    hr_pc_ins = instructions.get();
    hr_pc_cyc = cycles.get();
    hr_clock_resume(); // forgets the previous fetch

    // The address selects a 4 KB bank: 0x9123 is bank 1, offset 0x123. With the bank at 0x25000
    // the key is 0x2D123, so code from different banks at one address is kept apart. Addresses
    // below 0x8000 are their own key.
    hw_cart.prg_off[1] = 0x25000;
    EXPECT_EQ(hr_pc_key(0x0300), 0x0300u);
    EXPECT_EQ(hr_pc_key(0x9123), 0x8000u + 0x25000 + 0x123);
    // 256 KB is 0x40000, so 0x45000 folds to 0x5000 and the key is 0xD123, which stays inside the
    // array.
    hw_cart.prg_off[1] = 0x45000; // beyond 256 KB: folded
    EXPECT_EQ(hr_pc_key(0x9123), 0x8000u + 0x05000 + 0x123);

    // A fetch counts its own instruction at once, but its cycles are charged only by the next
    // fetch, to the earlier address. 4095 is still charged; 4096 is dropped, though the
    // instruction at 0x0301 counts.
    hr_fetch_pc(0x0300);
    hw.cycles += 4095;
    hr_fetch_pc(0x0301);
    hw.cycles += 4096;
    hr_fetch_pc(0x0302);
    hw.cycles += 2;
    hr_fetch_pc(0x0302);
    EXPECT_EQ(cycles[0x0300], 4095u);
    EXPECT_EQ(cycles[0x0301], 0u); // the gap charges nothing
    EXPECT_EQ(cycles[0x0302], 2u);
    EXPECT_THAT(std::vector(instructions.get() + 0x300, instructions.get() + 0x303), ElementsAre(1u, 1u, 2u));
    // The profiler holds plain pointers into arrays that are freed when the test returns, so they
    // must be cleared first.
    hr_pc_ins = nullptr;
    hr_pc_cyc = nullptr;
}

TEST(Profiler, TimesTheFirstGuardCheckOfEach256) {
    HrPrgGuardStats stats;
    hr_prg_guard_stats(&stats);
    // Other tests may have left the call count anywhere, so checks are made until it is a multiple
    // of 256 and the next one is the first of its group.
    while (stats.calls % 256 != 0) {
        hr_prg_guard_end(hr_prg_guard_begin(), true, false);
        hr_prg_guard_stats(&stats);
    }
    const uint64_t samples = stats.timing_samples;
    std::vector<int> timed;
    for (int check = 1; check <= 257; ++check) {
        const uint64_t start = hr_prg_guard_begin();
        EXPECT_FALSE(hr_prg_guard_end(start, false, false));
        // A start of 0 means that the check is not timed. Of 257 checks the first is timed, and
        // the next one 256 later.
        if (start != 0) timed.push_back(check);
    }
    EXPECT_THAT(timed, ElementsAre(1, 257));
    hr_prg_guard_stats(&stats);
    EXPECT_EQ(stats.timing_samples - samples, 2u);
}

// The counters are the process's; the test puts them back as it found them.
struct SavedCounters {
    SavedCounters() {
        // Flushed before the copy, so that cycles held back are saved with the rest and do not
        // land in the cleared tables later.
        hr_flush_full_cycles();
        std::memcpy(joint, hr_full_joint, sizeof joint);
        std::memcpy(site, hr_full_site, sizeof site);
        std::memcpy(reads, hr_io_r, sizeof reads);
        std::memcpy(writes, hr_io_w, sizeof writes);
        std::memset(hr_full_joint, 0, sizeof joint);
        std::memset(hr_full_site, 0, sizeof site);
        std::memset(hr_io_r, 0, sizeof reads);
        std::memset(hr_io_w, 0, sizeof writes);
    }
    // The destructor puts the tables back on every way out of the test, and overwrites what the
    // test wrote into them.
    ~SavedCounters() {
        std::memcpy(hr_full_joint, joint, sizeof joint);
        std::memcpy(hr_full_site, site, sizeof site);
        std::memcpy(hr_io_r, reads, sizeof reads);
        std::memcpy(hr_io_w, writes, sizeof writes);
    }
    // The sizes of the copies come from these members, so their dimensions must be those of the
    // live tables.
    uint64_t joint[kHrContexts][kHrSites][kHrNativeReasonCount][kHrPpuColumns];
    uint64_t site[kHrSites], reads[kHrReadGroups], writes[kHrWriteGroups];
};

TEST(Profiler, ClockReasonsComeLargestFirstAndTiesInListOrder) {
    const SavedCounters saved;
    // The indexes are context, site, reason and PPU column. A reason's cycles are summed over the
    // other three: 5 here and 15 in the next line give irq_line 20.
    hr_full_joint[kHrMain][1][kHrNativeIrqLine][0] = 5;
    hr_full_joint[kHrIrq][4][kHrNativeIrqLine][6] = 15; // 20 in all
    hr_full_joint[kHrNmi][5][kHrNativePpu + 5][5] = 20; // ppu_line_249, listed later: after irq_line
    hr_full_joint[kHrMain][2][kHrNativeTickNot1][1] = 7;
    hr_io_r[hr_io_read_group(0x2002)] = 3;
    hr_io_w[hr_io_write_group(0xE001)] = 4; // device_io 7, after tick_not_1
    hr_full_site[9] = 30;                   // interpreter_fetch
    hr_full_site[0] = 1;                    // unannotated

    HrClockReason reasons[kHrClockCategories];
    uint64_t total = 0, dma = 0;
    const size_t count = hr_clock_reasons(reasons, kHrClockCategories, &total, &dma);
    std::vector<std::pair<std::string, uint64_t>> listed;
    for (size_t at = 0; at < count; ++at)
        listed.emplace_back(reasons[at].name, reasons[at].cycles);
    EXPECT_THAT(listed,
                ElementsAre(Pair("interpreter_fetch", 30), Pair("irq_line", 20), Pair("ppu_line_249", 20),
                            Pair("tick_not_1", 7), Pair("device_io", 7), Pair("unannotated", 1)));
    // 30 + 20 + 20 + 7 + 7 + 1 = 85. Cycles of DMA are reported apart and are not in this total.
    EXPECT_EQ(total, 85u);
    EXPECT_EQ(dma, hr_dma_cycles);
    // With room for two entries it returns the number written, not the six that exist; both totals
    // may be null.
    EXPECT_EQ(hr_clock_reasons(reasons, 2, nullptr, nullptr), 2u);
}

TEST(Profiler, AddressClassesOfDeviceAccesses) {
    EXPECT_EQ(hr_io_read_group(0x2002), 0u);
    // The PPU's eight registers repeat up to 0x3FFF, so this address is a mirror of 0x2007.
    EXPECT_EQ(hr_io_read_group(0x3FFF), 1u);
    EXPECT_EQ(hr_io_read_group(0x2004), 2u);
    EXPECT_EQ(hr_io_read_group(0x4015), 3u);
    EXPECT_EQ(hr_io_read_group(0x4017), 4u);
    EXPECT_EQ(hr_io_read_group(0x401F), 5u);
    EXPECT_EQ(hr_io_read_group(0x5000), 6u);
    EXPECT_EQ(hr_io_read_group(0x7FFF), 7u);
    EXPECT_EQ(hr_io_read_group(0xFFFE), 8u);
    EXPECT_EQ(hr_io_read_group(0x07FF), 9u);
    // Writes to the PPU have the register number as their group. From 0x8000 each 8 KB has two
    // groups, even and odd: 0xC001 is 13 + 2 * 2 + 1 = 18.
    for (const auto& [address, group] : {std::pair{0x2000, 0u},
                                         {0x3FFF, 7u},
                                         {0x4014, 8u},
                                         {0x4003, 9u},
                                         {0x4017, 9u},
                                         {0x4016, 10u},
                                         {0x4018, 11u},
                                         {0x6000, 12u},
                                         {0x8000, 13u},
                                         {0x9FFF, 14u},
                                         {0xA000, 15u},
                                         {0xC001, 18u},
                                         {0xE000, 19u},
                                         {0xFFFF, 20u}})
        EXPECT_EQ(hr_io_write_group(address), group) << std::hex << address;
}

TEST(Profiler, ReportIntoABufferIsCutToItsSize) {
    boot_lantern();
    test::run_frames(2);
    char small[10];
    // Filled with a visible character, so a missing terminator could not pass for one that was
    // there already.
    std::memset(small, '#', sizeof small);
    // Nine characters and the terminator fill the ten bytes; the return value leaves the
    // terminator out.
    EXPECT_EQ(hr_report(small, sizeof small), 9u);
    EXPECT_STREQ(small, "HR_frames");
    EXPECT_EQ(hr_report(nullptr, 100), 0u);
    EXPECT_EQ(hr_report(small, 0), 0u);

    // Reports made one after the other agree: each makes its sums again.
    std::vector<char> first(1 << 16), second(1 << 16);
    const size_t length = hr_report(first.data(), first.size());
    EXPECT_EQ(hr_report(second.data(), second.size()), length);
    EXPECT_STREQ(first.data(), second.data());
    // The newline in front makes sure that the text starts a line of the report.
    EXPECT_THAT(std::string(first.data()), testing::HasSubstr("\nHR_ppu_native on=1 "));
}

} // namespace
