// Native intervals and the idle-loop waits on the whole console, against fully clocked cycles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "hardware/cpu6502.h"
#include "hardware/cpu6502/cycles.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_native.h"
#include "hardware/hw_ppu.h"
#include "native/cyc_native_wait.h"
#include "native/cyc_trace_probe.h"
#include "tests/console/console.h"
#include "tests/support/ines_image.h"
#include "tests/support/test_data.h"

namespace {

// These look at the intervals that the clocked PPU grants.
void boot_lantern(test::PowerOn power_on = {}) {
    // The object has a name so that it lives until the boot has returned; an unnamed temporary
    // would be destroyed at the end of its own statement.
    const test::ClockedPpu clocked;
    test::boot(test::read_bytes(test::program_path("lantern")), power_on);
}

// Runs instructions into the quiet middle of vertical blank, after the NMI handler, where the PPU grants
// intervals.
void to_vertical_blank() {
    test::run_frames(2);
    // Whole instructions cannot jump over this window: it is 181 dots wide on each of eight lines,
    // and an instruction of 8 cycles moves the PPU by 24 dots.
    while (ppu.scanline < 248 || ppu.scanline > 255 || ppu.dot < 20 || ppu.dot > 200)
        cpu_interp_step();
    // The steps above may have passed a frame's end. The flags are cleared so that a later reading
    // of hw_frame_done speaks only of what the test itself ran.
    hw_frame_done = hw_frame_end_hit = false;
}

struct Machine {
    uint64_t hw_hash, mem_hash, cycles;
    bool operator==(const Machine&) const = default;
};

// The flush comes first because cycles consumed in an open interval are counted before they are
// run; without it the hashes would lag behind the count.
Machine machine() {
    hw_native_flush();
    return {cyc_hw_state_hash(), cyc_mem_state_hash(), cyc_cycle_count()};
}

// CPU RAM reads, natively where an interval allows them.
void read_ram(int count, bool native) {
    if (native) hw_native_begin();
    // Each read costs one cycle. The address wraps after 0x100 reads, so read 256 is at 0x0300
    // again and no count leaves that page of RAM.
    for (int i = 0; i < count; ++i)
        cpu_read(0x0300 + i % 0x100);
    if (native) hw_native_end();
}

// Each case runs twice from a fresh boot, once clocked and once native. The machines are compared
// at once and again a frame later, which shows a difference that the first comparison could not
// yet see.
TEST(NativeInterval, RunsCyclesExactlyAsTheClockDoes) {
    const struct {
        int offset; // clocked cycles after the frame's end before the comparison starts
        // The case of 29'780 reads covers nearly a whole NTSC frame, which is 341 * 262 / 3, about
        // 29,780.7 CPU cycles, so it passes the rendered lines too.
        int count;
    } cases[] = {{0, 1}, {0, 2'000}, {7, 29'780}, {250, 3}, {300, 900}, {1'000, 5'000}};
    for (const auto& [offset, count] : cases) {
        Machine after[2], next_frame[2];
        for (const bool native : {false, true}) {
            boot_lantern({.alignment = 2});
            to_vertical_blank();
            read_ram(offset, false);
            // The counter must grow in the native run and stand still in the other. Otherwise two
            // clocked runs could be compared with each other and the test would prove nothing.
            const uint64_t native_before = hw_native_interval_cycles;
            read_ram(count, native);
            EXPECT_EQ(hw_native_interval_cycles > native_before, native) << offset << " + " << count;
            after[native] = machine();
            test::run_frames(1);
            next_frame[native] = machine();
        }
        EXPECT_EQ(after[1], after[0]) << offset << " + " << count;
        EXPECT_EQ(next_frame[1], next_frame[0]) << offset << " + " << count;
    }
}

TEST(NativeInterval, ClosingRestoresTheBusFromTheLastAccess) {
    // Both values are tried, so a close that always wrote the same constant to data_driven would
    // fail one round.
    for (const uint8_t driven : {0, 1}) {
        boot_lantern();
        to_vertical_blank();
        hw_native_begin();
        hw.data_driven = driven;
        cpu_write(0x0010, 0x42, kCyclePlain);
        ASSERT_EQ(hw_native_interval.consumed, 1);
        // The write is consumed but not yet run: hw.cycles still stands before it, and
        // cyc_cycle_count() adds the one consumed cycle.
        EXPECT_EQ(cyc_cycle_count(), hw.cycles + 1) << "counted before it is run";
        hw_native_end();
        EXPECT_EQ(hw.ram[0x10], 0x42);
        EXPECT_EQ(hw.data_bus, 0x42);
        EXPECT_EQ(hw.internal_bus, 0x42);
        // The last access was a write, so the closed interval must leave the bus in the writing
        // direction.
        EXPECT_EQ(hw.cpu_reading, 0);
        EXPECT_EQ(hw.data_driven, driven);
        EXPECT_EQ(hw.cpu_addr, 0x0010);
        EXPECT_EQ(hw_native_interval.budget, 0u);
    }
}

// Each case first shows that an interval can be had, then spoils one condition and expects the
// refusal to name it. The refusal can therefore come only from set_up.
TEST(NativeInterval, OpensOnlyWhereNothingCouldObserveIt) {
    const struct {
        const char* name;
        void (*set_up)();
        HrNativeReason reason;
        const char* block_reason;
    } cases[] = {
        {"tick", [] { hw.tick = 3; }, kHrNativeTickNot1, nullptr},
        {"isolated", [] { hw_isolated = true; }, kHrNativeDisabled, nullptr},
        {"trace", [] { cyc_trace_enabled = true; }, kHrNativeDisabled,
         "trace mode (a traced session or netplay trace)"},
        {"irq", [] { hw.irq_line = 1; }, kHrNativeIrqLine, nullptr},
        {"nmi edge", [] { cpu.nmi_edge = 1; }, kHrNativeNmiEdge, nullptr},
        {"pending", [] { cpu.irq_pending = 1; }, kHrNativeIntPending, nullptr},
        {"observer", [] { cyc_cpu_rts_observer = [] {}; }, kHrNativeObserver, "unwrapped RTS observer"},
    };
    for (const auto& [name, set_up, reason, block_reason] : cases) {
        boot_lantern();
        to_vertical_blank();
        hw_native_begin();
        ASSERT_EQ(hw_native_interval.enabled, 1) << name;
        ASSERT_TRUE(hw_native_prepare()) << name;
        set_up();
        EXPECT_FALSE(hw_native_prepare()) << name;
        EXPECT_EQ(hr_native_reason, reason) << name;
        // The limit falls to zero for the tick, the disabled modes, the IRQ line and the NMI edge.
        // A pending interrupt or an RTS observer is refused by hw_native_prepare() alone, and the
        // limit stays above zero.
        EXPECT_EQ(hw_native_interval_limit() == 0,
                  reason != kHrNativeIntPending && reason != kHrNativeObserver)
            << name;
        const char* text = hw_native_interval_block_reason();
        // A null reason is turned into "-" on both sides, because building a std::string from a
        // null pointer is undefined.
        EXPECT_EQ(std::string(text ? text : "-"), block_reason ? block_reason : "-") << name;
        hw_native_end();
        hw_isolated = cyc_trace_enabled = false;
        cyc_cpu_rts_observer = nullptr;
    }

    boot_lantern({.region = kRegionPal});
    test::run_frames(1);
    hw_native_begin();
    // On PAL hw_native_begin() itself leaves intervals disabled, unlike the cases above, where
    // enabled was 1 before the condition changed.
    EXPECT_EQ(hw_native_interval.enabled, 0);
    EXPECT_STREQ(hw_native_interval_block_reason(), "PAL timing");
    EXPECT_FALSE(hw_native_prepare());
}

// The line held high by the frame counter, or by the DMC's finished sample. When I clears, the interval
// closes; no other opens while the line stays high, and the dispatch keeps its native cycles for later.
TEST(NativeInterval, AMaskedIrqEndsTheIntervalWhenIClears) {
    for (const bool dmc : {false, true}) {
        boot_lantern();
        to_vertical_blank();
        apu_operation_sync();
        // Only one source holds the line in each round: the frame counter when dmc is false, the
        // DMC when it is true.
        apu.frame_irq = apu.frame_irq_out = !dmc;
        apu.irq_inhibit = dmc;
        apu.five_step = apu.frame_irq_clear = 0;
        apu.reset_delay = -1;
        apu.dmc_irq = dmc;
        apu.dmc_bytes = 0;
        hw.irq_line = 1;
        cpu.i = 1;
        hw_native_begin();
        ASSERT_TRUE(hw_native_prepare()) << dmc;
        EXPECT_EQ(hw_native_interval.stop, &cpu.i);
        cpu_read(0x0300);
        EXPECT_EQ(hw_native_interval.consumed, 1);

        cpu.i = 0;
        const uint64_t before = cyc_cycle_count();
        cpu_read(0x0300);
        EXPECT_EQ(cyc_cycle_count(), before + 1) << dmc;
        EXPECT_EQ(hw_native_interval.consumed, 0);
        EXPECT_EQ(hw_native_interval.enabled, 1) << "closed, not ended";
        cpu_read(0x0300);
        EXPECT_EQ(hw_native_interval.consumed, 0) << "the line is high and unmasked";
        EXPECT_EQ(hr_native_reason, kHrNativeIrqLine);
        EXPECT_TRUE(hw_irq_line());
    }
}

TEST(PrgGuard, TheEpochStopsAtItsEnd) {
    boot_lantern();
    size_t length = 0;
    EXPECT_NE(hw_prg_guard_image(&length), nullptr);
    EXPECT_EQ(length, 0x8000u);
    // A write at the largest epoch must not wrap it to 0, since epochs would then repeat and an
    // old one could match again. The guard gives up its image instead.
    hw_prg_guard_epoch = UINT64_MAX;
    hw_prg_guard_write(0);
    EXPECT_EQ(hw_prg_guard_epoch, UINT64_MAX);
    EXPECT_TRUE(prg_guard_exhausted);
    EXPECT_EQ(hw_prg_guard_image(&length), nullptr);
    // The flag is global, so it is cleared for the tests that follow in the same process.
    prg_guard_exhausted = false;
}

// --- The idle-loop waits ---

uint64_t poll_declines(const char* reason) {
    // A name's position here is the index given to cyc_native_wait_declines(), so the order must
    // match the counter's own, and the bound of 11 below must match the length.
    static const char* const kReasons[] = {
        "session_policy", "pc_bounds",       "intervals_disabled", "isolated",
        "trace",          "ram_read_policy", "prg_modified",       "interrupt_pending",
        "exiting",        "mmc1_chr_split",  "hook_site"};
    for (int index = 0; index < 11; ++index)
        if (std::string(kReasons[index]) == reason) return cyc_native_wait_declines(1, index);
    // An unknown name cannot pass unnoticed: the caller expects before + 1, which wraps to 0,
    // while the second reading is UINT64_MAX again.
    return UINT64_MAX;
}

// A zero-poll loop at `pc` in lantern's image, which the wait runs from the bytes it is given.
uint8_t zero_poll_at(uint16_t pc) {
    return cpu_native_wait_zero_poll(pc, 0x40, 0xEA);
}

TEST(IdleWait, DeclinesWhereTheLoopCannotBeSkipped) {
    const struct {
        const char* reason;
        void (*set_up)();
        // The loop is a two-byte load and a two-byte branch. At 0x80FC the branch would return
        // from 0x8100 to the page before, which costs a further cycle; 0x7000 lies below the ROM.
        uint16_t pc;
    } cases[] = {
        {"session_policy", [] { cyc_native_wait_select(0); }, 0x8000},
        {"pc_bounds", [] {}, 0x80FC},
        {"pc_bounds", [] {}, 0x7000},
        {"intervals_disabled", [] { hw_native_end(); }, 0x8000},
        {"interrupt_pending", [] { cpu.nmi_pending = 1; }, 0x8000},
        {"exiting", [] { hw.ram[0x40] = 1; }, 0x8000},
    };
    for (const auto& [reason, set_up, pc] : cases) {
        boot_lantern();
        to_vertical_blank();
        hw_native_begin();
        set_up();
        const uint64_t before = poll_declines(reason);
        // Taken after set_up, so the comparison below shows that the declined wait itself changed
        // neither the state nor the cycle count.
        const Machine unchanged = machine();
        EXPECT_EQ(zero_poll_at(pc), 0) << reason;
        EXPECT_EQ(poll_declines(reason), before + 1) << reason;
        EXPECT_EQ(machine(), unchanged) << reason;
        // The first case switches the waits off for the whole process; the others need them on to
        // reach their own reason.
        cyc_native_wait_select(1);
    }
}

TEST(IdleWait, SkipsToTheNextEventAndStopsAtThePendingNmi) {
    boot_lantern();
    to_vertical_blank();
    hw_native_begin();
    // The loop leaves when this byte is not zero, so it must be 0 here or the wait would decline
    // as "exiting".
    hw.ram[0x40] = 0;
    CycNativeWaitStats before, after;
    cyc_native_wait_stats(&before);
    EXPECT_EQ(zero_poll_at(0x80FB), 1);
    cyc_native_wait_stats(&after);
    hw_native_end();
    EXPECT_EQ(after.entries, before.entries + 1);
    EXPECT_GT(after.spans, before.spans);
    // One turn is a zero-page load of 3 cycles and a taken branch of 3, so 100 turns skipped must
    // add 600 cycles.
    EXPECT_EQ(after.cycles - before.cycles, 6 * (after.iterations - before.iterations));
    // The frame's end or the NMI stopped it, with the PC on an instruction of the loop.
    EXPECT_TRUE(hw_frame_done || cpu.nmi_pending);
    // 0x80FB is the load and 0x80FD the branch. At either one the last load has left A at 0 with Z
    // set, as checked below.
    EXPECT_THAT(cpu.pc, testing::AnyOf(0x80FB, 0x80FD));
    EXPECT_EQ(cpu.a, 0);
    EXPECT_EQ(cpu.z, 1);
}

TEST(IdleWait, TheJumpWaitReturnsZeroWhenItDeclines) {
    boot_lantern();
    to_vertical_blank();
    hw_native_begin();
    cyc_native_wait_select(0);
    EXPECT_EQ(cpu_native_wait_jump(0x8000, 0x80), 0);
    // Switched on again first, so that the next refusal comes from the address. A JMP has three
    // bytes, and at 0x80FE the last would lie at 0x8100.
    cyc_native_wait_select(1);
    EXPECT_EQ(cpu_native_wait_jump(0x80FE, 0x80), 0) << "would cross the page";
    hw_native_end();
}

} // namespace
