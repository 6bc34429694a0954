// Our programs on every PPU: the picture-native renderer, its hand-overs and the clocked PPU's general path
// must leave every record, trace, frame output and sound as the clocked dot-exact PPU beside a stepped APU
// does, frame after frame. The timing programs put their accesses where a fast path is most likely to go
// wrong: mid-line register writes, sprite 0 at every X, crowds of 8x16 sprites, MMC3 splits, and the lines at
// the bottom of the frame with extra scanlines too.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/cyc_machine.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "native/cyc_run.h"
#include "native/cyc_trace.h"
#include "native/cyc_trace_probe.h"
#include "tests/console/console.h"
#include "tests/ppu/ppu_runs.h"
#include "tests/support/test_data.h"
#include "util/text.h"

namespace test {
namespace {

constexpr int kFrames = 600;
constexpr int32_t kSampleRate = 48000;

struct Program {
    const char* name;
    // MMC3 boards keep the clocked PPU until the renderer predicts their IRQ; others must not.
    bool may_keep_clocked_ppu = false;
    uint32_t extra_lines = 0;
    int32_t observe_line = -1; // the host's look in the middle of each frame
    PadScript pads = {};
};

struct Played {
    std::vector<uint64_t> frames;
    bool native_at_power_on = false;
    uint64_t native_frames = 0, handovers = 0;
};

uint64_t seen_by_observer;

void observe() {
    seen_by_observer = cyc_trace_mix(seen_by_observer, cyc_hw_state_hash() ^ cyc_cycle_count());
}

// The sound that the frame made, when audio is on.
uint64_t samples_hash() {
    uint64_t hash = 0;
    int16_t block[1024];
    while (const size_t count = cyc_audio_read(block, std::size(block)))
        hash = cyc_hash_fold_all(hash, std::span(block, count));
    return hash;
}

// The frame's fingerprint and sound, and the CPU, the cycle count and what the observer saw.
uint64_t full_fingerprint() {
    CycCpuState cpu;
    cyc_cpu_state(&cpu);
    uint64_t hash = cyc_trace_mix(frame_fingerprint(), samples_hash());
    hash = cyc_trace_mix(hash, uint64_t(cpu.pc) << 48 | uint64_t(cpu.a) << 40 | uint64_t(cpu.x) << 32 |
                                   uint64_t(cpu.y) << 24 | uint64_t(cpu.s) << 16 | uint64_t(cpu.p) << 8 |
                                   uint64_t(cpu.nmi_pending) << 1 | uint64_t(cpu.irq_pending));
    hash = cyc_trace_mix(hash, cyc_cycle_count());
    return cyc_trace_mix(hash, seen_by_observer);
}

// `traced`: with the trace on, which every cycle records, so that the hashes take in every access; and with
// audio on, so that the tone channels and the sound run too.
Played play(const Program& program, PpuTestMode mode, PowerOn power_on, bool traced = true) {
    const PpuTestMode before = ppu_test_mode();
    ppu_test_set_mode(mode);
    ppu_shortcuts_enabled = mode != PpuTestMode::kPerDot;
    boot(read_bytes(program_path(program.name)), power_on);
    ppu_test_set_mode(before);
    // The reference is the cycle-by-cycle model throughout: its APU steps every cycle too.
    if (mode == PpuTestMode::kDotExact) {
        EXPECT_TRUE(cyc_apu_operation_select(false));
    }
    if (traced) {
        EXPECT_TRUE(cyc_audio_enable(kSampleRate));
    }
    Played run;
    run.native_at_power_on = ppu_native_on;
    EXPECT_TRUE(cyc_set_extra_scanlines(program.extra_lines));
    cyc_set_observe_line(program.observe_line);
    cyc_run_observer = observe;
    seen_by_observer = 0;
    cyc_trace_enabled = traced;

    const uint64_t native0 = picture_native_frames, handovers0 = ppu_handovers;
    for (int frame = 0; frame < kFrames; ++frame) {
        run_frames(1, program.pads);
        run.frames.push_back(full_fingerprint());
    }
    run.native_frames = picture_native_frames - native0;
    run.handovers = ppu_handovers - handovers0;

    cyc_trace_enabled = false;
    cyc_run_observer = nullptr;
    cyc_set_observe_line(-1);
    cyc_set_extra_scanlines(0);
    ppu_shortcuts_enabled = true;
    return run;
}

// The first frame after which the two differ, or the number of frames.
ptrdiff_t equal_frames(const Played& a, const Played& b) {
    return std::ranges::mismatch(a.frames, b.frames).in1 - a.frames.begin();
}

struct Case {
    Program program;
    PowerOn power_on;

    friend void PrintTo(const Case& c, std::ostream* out) {
        *out << c.program.name << " with " << c.program.extra_lines << " extra lines";
    }
};

class TimingPrograms : public testing::TestWithParam<Case> {};

TEST_P(TimingPrograms, RunAlikeOnEveryPpu) {
    const auto& [program, power_on] = GetParam();
    const Played reference = play(program, PpuTestMode::kDotExact, power_on);
    const Played native = play(program, PpuTestMode::kPictureNative, power_on);
    const Played handed = play(program, PpuTestMode::kHandover, power_on);
    const Played per_dot = play(program, PpuTestMode::kPerDot, power_on);
    EXPECT_EQ(equal_frames(reference, native), kFrames);
    EXPECT_EQ(equal_frames(reference, handed), kFrames);
    EXPECT_EQ(equal_frames(reference, per_dot), kFrames);

    EXPECT_EQ(reference.native_frames + per_dot.native_frames, 0u);
    if (!program.may_keep_clocked_ppu) {
        EXPECT_TRUE(native.native_at_power_on);
    }
    if (native.native_at_power_on) {
        // Every frame but the one of the power-on, and a hand-over only when asked for: then at the first
        // access after a dot drawn for the frame, which programs that seldom touch the PPU may not reach.
        EXPECT_GE(native.native_frames, uint64_t(kFrames - 1));
        EXPECT_EQ(native.handovers, 0u);
        EXPECT_GT(handed.handovers, 0u);
    } else {
        EXPECT_EQ(native.native_frames + handed.native_frames + handed.handovers, 0u);
    }
}

// Untraced, the CPU's quiet cycles read RAM and PRG without the clock's full cycle: the renderer's run must
// still leave every record as the clocked PPU's full cycles do.
TEST_P(TimingPrograms, RunAlikeUntraced) {
    const auto& [program, power_on] = GetParam();
    const Played reference = play(program, PpuTestMode::kDotExact, power_on, false);
    const Played native = play(program, PpuTestMode::kPictureNative, power_on, false);
    EXPECT_EQ(equal_frames(reference, native), kFrames);
}

// A fault planted in the clock's short paths is caught against the per-dot PPU, which takes none of them:
// blank dots in ticks 1-11 run on alignment 0 as on alignment 3, in lantern's vertical blank, or as a run a
// dot short; a render span's ticks 1-11, and those of a PAL cycle, with the code of the cycle a dot later;
// and the ticks that a read of $2002 runs ahead taken on alignment 1 as on alignment 0, where mmc3_polling
// polls; and, on the picture-native renderer, the APU's step left out of tick 0 between lantern's sprite DMA
// cycles, on NTSC and on PAL, and the short paths of a PAL cycle: ticks 1-15 taken where the renderer is due
// after tick 1, which delays the MMC3's IRQ in mmc3_splits, and tick 0 leaving out the APU's step.
TEST(ClockShortPathsWithAPlantedFault, DifferFromThePerDotPpu) {
    const struct {
        HwClockFault fault;
        const char* program;
        PowerOn power_on;
        PpuTestMode mode = PpuTestMode::kDotExact;
    } cases[] = {{HwClockFault::kBlankTail, "lantern", {.alignment = 0}},
                 {HwClockFault::kBlankRun, "lantern", {.alignment = 0}},
                 {HwClockFault::kRenderTail, "lantern", {.alignment = 0}},
                 {HwClockFault::kRenderTail, "lantern", {.alignment = 0, .region = kRegionPal}},
                 {HwClockFault::kTicksAhead, "mmc3_polling", {.alignment = 1}},
                 {HwClockFault::kDmaTick, "lantern", {.alignment = 2}, PpuTestMode::kPictureNative},
                 {HwClockFault::kDmaTick,
                  "lantern",
                  {.alignment = 0, .region = kRegionPal},
                  PpuTestMode::kPictureNative},
                 {HwClockFault::kPalTail,
                  "mmc3_splits",
                  {.alignment = 0, .region = kRegionPal},
                  PpuTestMode::kPictureNative},
                 {HwClockFault::kPalTick0,
                  "lantern",
                  {.alignment = 0, .region = kRegionPal},
                  PpuTestMode::kPictureNative}};
    for (const auto& c : cases) {
        const Program program = {.name = c.program};
        const Played per_dot = play(program, PpuTestMode::kPerDot, c.power_on, false);
        hw_clock_planted_fault = c.fault;
        const Played clocked = play(program, c.mode, c.power_on, false);
        hw_clock_planted_fault = HwClockFault::kNone;
        EXPECT_LT(equal_frames(per_dot, clocked), kFrames) << c.program << ", fault " << int(c.fault);
    }
}

// Each program on every alignment and on PAL; with extra lines, which take a board that allows them, and with
// the host's look at other lines, on fewer.
std::vector<Case> cases() {
    const Program programs[] = {
        {.name = "raster_splits"},
        {.name = "sprite0_sweep"},
        {.name = "tall_sprites"},
        {.name = "mmc3_splits", .may_keep_clocked_ppu = true},
        // $2002 and $4015 read in a loop through the whole frame, beside the MMC3's splits.
        {.name = "mmc3_polling", .may_keep_clocked_ppu = true},
        {.name = "late_lines"},
        // Our other programs that draw, here on the general path too and for as long.
        {.name = "ppu_stress"},
        {.name = "picture"},
        {.name = "lantern",
         .pads = {{60, kButtonRight}, {120, 0}, {150, kButtonA}, {152, 0}, {300, kButtonLeft}}},
        {.name = "overflow_reenable"},
        {.name = "overflow_clear_toggle"},
        {.name = "sieve"},
        {.name = "native_fixture"},
        // The mask register written every 18 cycles, at every dot of the frame in turn.
        {.name = "busy_mask"},
        // MMC1 boards whose CHR registers differ on lines that reach the CHR memory only.
        {.name = "board_mmc1"},
        {.name = "battery_counter"},
    };
    const Program with_extra_lines_or_looks[] = {
        {.name = "late_lines", .extra_lines = 20, .observe_line = 240},
        {.name = "late_lines", .extra_lines = 70, .observe_line = 120},
        {.name = "mmc3_splits", .may_keep_clocked_ppu = true, .extra_lines = 20, .observe_line = 100},
        {.name = "late_lines", .extra_lines = 262, .observe_line = 241}, // the most, and the frame's end
        {.name = "raster_splits", .observe_line = 261},
    };
    const PowerOn every_power_on[] = {
        {.alignment = 0},
        {.alignment = 1},
        {.alignment = 2},
        {.alignment = 3},
        {.alignment = 0, .region = kRegionPal},
        {.alignment = 4, .region = kRegionPal},
    };
    const PowerOn some_power_ons[] = {
        {.alignment = 0},
        {.alignment = 2},
        {.alignment = 1, .region = kRegionPal},
    };
    std::vector<Case> list;
    for (const Program& program : programs)
        for (const PowerOn& power_on : every_power_on)
            list.push_back({program, power_on});
    for (const Program& program : with_extra_lines_or_looks)
        for (const PowerOn& power_on : some_power_ons)
            list.push_back({program, power_on});
    return list;
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
    const auto& [program, power_on] = info.param;
    std::string name = program.name;
    if (program.extra_lines) name += text_format("_extra%u", program.extra_lines);
    if (program.observe_line >= 0) name += text_format("_at%d", program.observe_line);
    return name + text_format("_%s%u", power_on.region == kRegionPal ? "Pal" : "Ntsc", power_on.alignment);
}

INSTANTIATE_TEST_SUITE_P(, TimingPrograms, testing::ValuesIn(cases()), case_name);

} // namespace
} // namespace test
