// A native interval hands the PPU whole CPU cycles at once. Wherever the PPU grants one, running it must
// leave every record, output and board call as the clock leaves them when it runs the same cycles tick by
// tick.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hardware/cpu6502.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_apu/irq_sample.h"
#include "hardware/hw_machine/early_inputs.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/io_latch.h"
#include "hardware/hw_ppu/tiles.h"
#include "native/cyc_trace.h"
#include "tests/ppu/rig.h"
#include "tests/support/test_data.h"

namespace test {
namespace {

// Plays one program twice, with waits clocked cycle by cycle and with the same waits handed over
// in bulk, and compares a hash per frame. `play` steps the CPU and, where an interval is granted,
// passes part of it to `wait_clocked` or `wait_natively`; state hashes and board calls all go into
// the shared `fingerprint`, restarted for each frame. The fixture sets one clocked run against a
// native run per span mode. The later tests check the granted limits, the bulk decay of the I/O
// latch and the batched OAM stores, the last two against single steps.
constexpr uint16_t kWaitAddress = 0x0000;

// A global, because the board hooks below are lambdas without captures and have no other way to
// reach it.
uint64_t fingerprint;

void note(uint64_t value) {
    fingerprint = cyc_trace_mix(fingerprint, value);
}

void watch_the_bus() {
    hw_cart.ppu_watch = 1;
    // The cycle sits above the 16 address bits, so address $2007 in cycle 5 is noted as 0x52007:
    // the right address in the wrong cycle changes the hash too.
    hw_board.ppu_address = [](uint16_t address, uint64_t cpu_cycle) { note(cpu_cycle << 16 | address); };
    hw_board.ppu_read_ended = [] { note(ppu.dot); };
}

// The CPU waits on a RAM read for `cycles` cycles, clocked.
void wait_clocked(uint32_t cycles) {
    for (uint32_t i = 0; i < cycles; ++i) {
        hw_cycle_start(kWaitAddress, kAccessRamRead);
        hw_cycle_finish(false);
    }
}

// The same wait as a native interval: the PPU first, then the board and the APU, then the interrupt inputs.
void wait_natively(uint32_t cycles) {
    ppu_native_interval_run(cycles, hw.align);
    // The PPU has already run the whole interval; the board and the APU now go through the same
    // cycles one at a time, with `hw.cycles` set for each. For three cycles from 100, the late
    // clock sees 100, 101, 102 and the ordinary one 101, 102, 103.
    const uint64_t first_cycle = hw.cycles;
    for (uint32_t i = 0; i < cycles; ++i) {
        hw.cycles = first_cycle + i;
        if (hw_cart.clock_late) hw_cart_cpu_clock_late();
        hw.cycles = first_cycle + i + 1;
        if (hw_cart.cpu_clocked) hw_cart_cpu_clock();
        if (hw_extra_timing.active) continue;
        if (apu_operation_active)
            ++apu_operation_pending;
        else
            apu_cycle();
    }
    // The interrupt inputs are sampled with the counter back at the interval's first cycle; only
    // then does it move past the interval, from 100 to 103 in the example above.
    hw.cycles = first_cycle;
    hw_sample_early_inputs();
    apu_sample_irq();
    hw.cycles += cycles;
    // No bus cycle was clocked to set these, so they are set by hand to describe the RAM read that
    // `wait_clocked` ends on.
    hw.cpu_addr = kWaitAddress;
    hw.cpu_reading = 1;
    cpu_opcode_fetch = false;
    hw_dma_stalls = 0;
}

// `watched` installs the bus hooks for the run and drops the demand that raster mode ran any
// spans.
struct Session {
    const char* name;
    std::filesystem::path image;
    int frames;
    bool watched = false;
};

// `idle` is the part of `intervals` that began in an idle span; the rest count as render spans.
// The dot and failure counts cover this run alone.
struct Played {
    std::vector<uint64_t> frames;
    uint64_t intervals = 0, idle = 0;
    uint64_t raster_dots = 0, sprite_dots = 0, check_failures = 0;
};

// Between instructions, wherever the PPU grants an interval, the CPU waits through one: a third of it, so
// that the intervals also start in mid-span. Natively, the render spans in them run as `spans` says, each
// checked against the same dots one by one.
Played play(const Session& session, PowerOn power_on, bool natively,
            PpuIntervalSpans spans = PpuIntervalSpans::kRaster) {
    const ClockedPpu clocked;
    boot(read_bytes(session.image), power_on);
    if (session.watched) watch_the_bus();
    // Globals that outlive the run, hence the reset to unchecked raster spans at the end of
    // `play`.
    ppu_interval_spans = spans;
    ppu_interval_spans_checked = natively;
    // These counters keep running from one run to the next, so the run's share is the difference
    // from here.
    const uint64_t raster0 = hr_raster_span_dots, sprites0 = hr_sprite_span_dots;
    const uint64_t failures0 = pn_tile_check_failures;
    Played run;
    for (int frame = 0; frame < session.frames; ++frame) {
        fingerprint = 0;
        hw_frame_done = false;
        while (!hw_frame_done) {
            cpu_interp_step();
            // Both kinds of run ask the same questions at the same point, which is why they should
            // wait in the same places. The PPU is asked only at tick 1, with the APU ready and no
            // DMA cycle wanted.
            const bool apu_quiet = apu_native_interval_ready() && !dma_wants_cycle();
            const uint32_t limit = hw.tick == 1 && apu_quiet ? ppu_native_interval_limit() : 0;
            if (limit == 0) continue;
            // A third, rounded up: a limit of 1 to 3 gives 1 cycle, 10 gives 4. It is never zero
            // and never more than the limit.
            const uint32_t cycles = (limit + 2) / 3;
            const int line = ppu.scanline;
            // Taken before the wait, which moves the PPU on; it picks the bound on the dot below.
            const bool idle = dot_exact::idle_span_ready();
            ++run.intervals;
            run.idle += idle;
            natively ? wait_natively(cycles) : wait_clocked(cycles);
            // Hashed after each wait as well as at the end of the frame, so that a difference that
            // evens out later still shows.
            note(cyc_hw_state_hash());
            EXPECT_EQ(ppu.scanline, line);
            EXPECT_LT(ppu.dot, idle ? 337 : 250);
        }
        note(cyc_hw_state_hash());
        note(cyc_mem_state_hash());
        run.frames.push_back(fingerprint);
    }
    ppu_interval_spans = PpuIntervalSpans::kRaster;
    ppu_interval_spans_checked = false;
    run.raster_dots = hr_raster_span_dots - raster0;
    run.sprite_dots = hr_sprite_span_dots - sprites0;
    run.check_failures = pn_tile_check_failures - failures0;
    return run;
}

// The parameter is the power-on alignment, passed to `play` for the clocked and the native runs
// alike.
class NativeIntervals : public testing::TestWithParam<uint32_t> {
protected:
    // With the render spans in raster spans where they can be, in sprite-output spans, and dot by dot.
    // Returns how many intervals were render spans.
    static uint64_t expect_equivalent(const Session& session) {
        const Played clocked = play(session, {GetParam()}, false);
        uint64_t render_intervals = 0;
        for (const PpuIntervalSpans spans :
             {PpuIntervalSpans::kRaster, PpuIntervalSpans::kSprites, PpuIntervalSpans::kNone}) {
            const Played native = play(session, {GetParam()}, true, spans);
            // The index of the first frame that differs, or the frame count if none does: a
            // failure that shows 37 means frames 0 to 36 matched.
            const auto equal_frames =
                std::ranges::mismatch(clocked.frames, native.frames).in1 - clocked.frames.begin();
            EXPECT_EQ(equal_frames, session.frames) << session.name << " " << int(spans);
            EXPECT_EQ(native.intervals, clocked.intervals) << session.name;
            EXPECT_GT(native.idle, 0u) << session.name;
            EXPECT_EQ(native.check_failures, 0u) << session.name << " " << int(spans);
            render_intervals = native.intervals - native.idle;
            // A program whose intervals were all idle says nothing about render spans, so the
            // checks on span dots are skipped.
            if (render_intervals == 0) continue;
            if (spans == PpuIntervalSpans::kSprites) {
                EXPECT_GT(native.sprite_dots, 0u) << session.name;
            } else if (spans == PpuIntervalSpans::kNone) {
                // Dot by dot, no span may have run at all; otherwise this mode would not test what
                // it claims to.
                EXPECT_EQ(native.sprite_dots + native.raster_dots, 0u) << session.name;
            } else if (!session.watched) {
                EXPECT_GT(native.raster_dots + native.sprite_dots, 0u) << session.name;
            }
        }
        return render_intervals;
    }
};

TEST_P(NativeIntervals, LeaveWhatTheClockLeaves) {
    EXPECT_GT(expect_equivalent({"lantern", program_path("lantern"), 120}), 0u) << "render spans";
    expect_equivalent({"random accesses", program_path("ppu_stress"), 80});
    expect_equivalent({"random accesses, watched", program_path("ppu_stress"), 30, true});
    expect_equivalent({"an MMC3 program", program_path("board_mmc3"), 60});
    expect_equivalent({"sprite 0 across the screen", program_path("sprite0_sweep"), 120});
    expect_equivalent({"tall sprites", program_path("tall_sprites"), 60});
    expect_equivalent({"timed scroll splits", program_path("raster_splits"), 60});
    expect_equivalent({"an MMC1 program", program_path("board_mmc1"), 60});
}

TEST_P(NativeIntervals, LeaveWhatTheClockLeavesInTestRoms) {
    REQUIRE_TEST_ROMS();
    EXPECT_GT(expect_equivalent({"AccuracyCoin", test_rom_path("AccuracyCoin/AccuracyCoin.nes"), 100}), 0u)
        << "render spans";
    expect_equivalent({"mmc3_test_2", test_rom_path("mmc3_test_2/rom_singles/4-scanline_timing.nes"), 80});
}

INSTANTIATE_TEST_SUITE_P(, NativeIntervals, testing::Values(0u, 1u, 2u, 3u),
                         [](const auto& instance) { return text_format("Phase%u", instance.param); });

TEST(NativeIntervalLimit, IsGrantedOnlyWhereNobodyCanLook) {
    struct Case {
        const char* what;
        Dot at;
        uint8_t mask;
        bool granted; // up to dot 337 of an idle line, or dot 249 of a render span
    };
    constexpr Case kCases[] = {
        {"the middle of vertical blank", {250, 100}, 0x00, true},
        {"the middle of vertical blank, rendering on", {250, 100}, kShowAll, true},
        {"the end of an idle line", {250, 334}, 0x00, false},
        {"the dots that set the vertical blank flag", {241, 0}, 0x00, false},
        {"the pre-render line", {261, 100}, 0x00, false},
        {"a blank visible line", {100, 100}, 0x00, false},
        {"a render span", {100, 100}, kShowAll, true},
        {"the end of a render span", {100, 247}, kShowAll, false},
    };
    for (const Case& c : kCases) {
        start_ppu();
        write_register(kPpuMask, c.mask);
        run_to(c.at);
        run_cycles(1);
        // From dot 103, a render span grants (249 - 103) / 3 = 48 cycles and an idle line (337 -
        // 103) / 3 = 78. Vertical blank counts as idle even with rendering on.
        const int end = c.mask && ppu.scanline < 240 ? 249 : 337;
        EXPECT_EQ(ppu_native_interval_limit(), c.granted ? uint32_t(end - ppu.dot) / 3 : 0)
            << c.what << ", at dot " << ppu.dot;
    }
}

TEST(NativeIntervalLimit, LetsTheLatchDecayInBulk) {
    start_ppu();
    const uint64_t start = ppu.io_decay_clock;
    ppu.io_bus = 0xFF;
    for (int bit = 0; bit < 8; ++bit)
        ppu.io_decay_deadline[bit] = start + 10 * bit + 1;
    // The deadlines were written directly, so the next one due has to be worked out again before
    // the clock runs.
    dot_exact::find_next_io_decay();

    const Ppu before = ppu;
    for (int dot = 0; dot < 45; ++dot)
        dot_exact::step_io_decay();
    const Ppu stepped = ppu;
    ppu = before;
    // The deadlines are 1, 11, 21 and so on up to 71 dots away. After 45 dots the five up to 41
    // have passed, which clears bits 0 to 4 of $FF and leaves $E0.
    EXPECT_EQ(dot_exact::io_bus_decay_span(45), 0xE0);
    EXPECT_EQ(ppu.io_decay_clock, stepped.io_decay_clock);
    EXPECT_EQ(ppu.io_decay_next, stepped.io_decay_next);
    EXPECT_EQ(dot_exact::io_bus_decay_span(1000), 0);
    EXPECT_EQ(ppu.io_decay_clock, start + 71) << "the clock stops with the last bit";
}

// What the two ways of storing are compared by: OAM, its address, and the latch with its decay
// timing.
struct OamLatchState {
    std::array<uint8_t, kOamSize> oam;
    uint8_t oam_addr, io_bus;
    uint64_t io_decay_clock, io_decay_next;
    std::array<uint64_t, 8> io_decay_deadline;
    bool operator==(const OamLatchState&) const = default;

    static OamLatchState now() {
        OamLatchState state = {std::to_array(ppu.oam), ppu.oam_addr,      ppu.io_bus,
                               ppu.io_decay_clock,     ppu.io_decay_next, {}};
        std::ranges::copy(ppu.io_decay_deadline, state.io_decay_deadline.begin());
        return state;
    }
};

// In vertical blank, at an odd OAM address, with the low bits of the latch about to leak away: the high
// ones keep its clock running.
uint64_t start_oam_stores() {
    // Called before each of the two ways, so that both begin from the same state. The clock it
    // returns is the zero point for dot offsets; bits 0 to 3 fall due 4, 9, 14 and 19 dots after
    // it.
    start_ppu();
    run_to({245, 10});
    write_register(kOamAddr, 0x5A);
    for (int bit = 0; bit < 4; ++bit)
        ppu.io_decay_deadline[bit] = ppu.io_decay_clock + 4 + 5 * bit;
    dot_exact::find_next_io_decay();
    return ppu.io_decay_clock;
}

TEST(OamBatchStore, EqualsSingleStores) {
    constexpr std::array<uint8_t, 5> kBytes = {0x81, 0xFF, 0x3C, 0x07, 0x90};
    constexpr Dot kEnd = {246, 0};
    for (uint32_t count = 0; count <= kBytes.size(); ++count) {
        SCOPED_TRACE(text_format("%u stores", count));
        const uint64_t start = start_oam_stores();
        uint64_t first_dots = 0;
        for (uint32_t i = 0; i < count; ++i) {
            write_at({245, 40 + 6 * int(i)}, kOamData, kBytes[i]);
            // Works out when the first store landed from the deadline it gave bit 0. This has to
            // be read before a later store moves that deadline. With no stores it stays 0.
            if (i == 0) first_dots = ppu.io_decay_deadline[0] - dot_exact::kIoDecayDots - start;
        }
        run_to(kEnd);
        const uint64_t dots = ppu.io_decay_clock - start;
        const OamLatchState single = OamLatchState::now();

        start_oam_stores();
        // The batch is opened before the PPU runs on and committed once it is at the end point, so
        // the commit gets the offset of the first store and the total dots to account for.
        ppu_oam_store_begin();
        run_to(kEnd);
        ppu_oam_store_commit(kBytes.data(), count, first_dots, dots);
        EXPECT_EQ(OamLatchState::now(), single);
    }
}

TEST(OamBatchStore, FitsBeforeThePreRenderLine) {
    struct Case {
        CycRegion region;
        Dot at;
        uint32_t window;
    };
    constexpr Case kCases[] = {
        {kRegionNtsc, {239, 100}, 0},        {kRegionNtsc, {240, 0}, (21 * 341) / 3 - 1},
        {kRegionNtsc, {260, 338}, 0},        {kRegionNtsc, {260, 335}, 1},
        {kRegionPal, {264, 0}, 341 / 3 - 1}, {kRegionPal, {265, 0}, 0},
    };
    for (const Case& c : kCases) {
        start_ppu({.region = c.region});
        run_to(c.at);
        EXPECT_EQ(ppu_oam_store_window(), c.window) << c.at;
    }
}

} // namespace
} // namespace test
