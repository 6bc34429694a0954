// The picture-native renderer, caught up lazily, and its hand-overs to the clocked PPU must leave every
// record and every frame output exactly as the clocked dot-exact PPU does, frame after frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/cyc_mod_slots.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/picture_native.h"
#include "hardware/hw_ppu/tiles.h"
#include "native/cyc_run.h"
#include "native/cyc_trace.h"
#include "state/cyc_snapshot.h"
#include "tests/ppu/ppu_runs.h"
#include "tests/ppu/rig.h"
#include "tests/support/ines_image.h"
#include "tests/support/test_data.h"

namespace test {
namespace {

struct Played {
    std::vector<uint64_t> frames;
    uint64_t native_frames = 0, emulated_frames = 0, handovers = 0;
};

// A light gun on port 2 and the background capture, whose results are compared too.
struct Watchers {
    bool on = false;
};

Played play(const Bytes& image, PpuTestMode mode, PowerOn power_on, int frames, const PadScript& pads = {},
            Watchers watchers = {}) {
    boot_in_mode(image, mode, power_on);
    if (watchers.on) {
        watch_pixels(100, 100);
    }

    const uint64_t native0 = picture_native_frames, emulated0 = picture_emulated_frames;
    const uint64_t handovers0 = ppu_handovers;
    Played run;
    for (int frame = 0; frame < frames; ++frame) {
        if (pads.contains(frame)) cyc_set_controller(0, pads.at(frame));
        run_frames(1);
        uint64_t fingerprint = frame_fingerprint();
        if (watchers.on) fingerprint = mix_record(mix_record(fingerprint, hw_zapper), cyc_background_pipe);
        run.frames.push_back(fingerprint);
    }
    cyc_background_enabled = false;
    run.native_frames = picture_native_frames - native0;
    run.emulated_frames = picture_emulated_frames - emulated0;
    run.handovers = ppu_handovers - handovers0;
    return run;
}

ptrdiff_t equal_frames(const Played& a, const Played& b) {
    return std::ranges::mismatch(a.frames, b.frames).in1 - a.frames.begin();
}

struct Program {
    const char* name;
    int frames;
    PadScript pads = {};
};

class PictureNative : public testing::TestWithParam<PowerOn> {};

// Our programs on every alignment and on PAL: the renderer and the hand-overs against the clocked PPU.
TEST_P(PictureNative, ChangesNothingInOurPrograms) {
    const Program programs[] = {
        {"ppu_stress", 200},
        {"picture", 100},
        {"lantern", 200, {{60, kButtonRight}, {120, 0}, {150, kButtonA}, {152, 0}}},
        {"overflow_reenable", 100},
        {"sieve", 60},
        {"native_fixture", 60},
    };
    for (const Program& program : programs) {
        const Bytes image = read_bytes(program_path(program.name));
        const Played reference =
            play(image, PpuTestMode::kDotExact, GetParam(), program.frames, program.pads);
        const Played native =
            play(image, PpuTestMode::kPictureNative, GetParam(), program.frames, program.pads);
        const Played handed = play(image, PpuTestMode::kHandover, GetParam(), program.frames, program.pads);
        EXPECT_EQ(equal_frames(reference, native), program.frames) << program.name;
        EXPECT_EQ(equal_frames(reference, handed), program.frames) << program.name;
        EXPECT_EQ(reference.native_frames, 0u) << program.name;
        EXPECT_GE(native.native_frames, uint64_t(program.frames - 1)) << program.name;
        EXPECT_EQ(native.handovers, 0u) << program.name;
    }
}

INSTANTIATE_TEST_SUITE_P(, PictureNative,
                         testing::Values(PowerOn{0}, PowerOn{1}, PowerOn{2}, PowerOn{3},
                                         PowerOn{0, kRegionPal}, PowerOn{3, kRegionPal}),
                         [](const auto& instance) {
                             return text_format("%s%u", instance.param.region == kRegionPal ? "Pal" : "Ntsc",
                                                instance.param.alignment);
                         });

// The gun reads the light at the dot of the $4017 read, which brings the renderer up to it.
TEST(PictureNativeWatchers, SeeWhatTheyWouldSeeOnTheClockedPpu) {
    const Bytes image = read_bytes(program_path("ppu_stress"));
    constexpr int kFrames = 60;
    const Played reference = play(image, PpuTestMode::kDotExact, {}, kFrames, {}, {true});
    const Played native = play(image, PpuTestMode::kPictureNative, {}, kFrames, {}, {true});
    const Played handed = play(image, PpuTestMode::kHandover, {}, kFrames, {}, {true});
    EXPECT_EQ(equal_frames(reference, native), kFrames);
    EXPECT_EQ(equal_frames(reference, handed), kFrames);
    EXPECT_GT(native.native_frames, 0u);
}

TEST(PictureNativeHandover, HandsOverInMostFramesAndTakesBack) {
    const Bytes image = read_bytes(program_path("ppu_stress"));
    constexpr int kFrames = 100;
    const Played handed = play(image, PpuTestMode::kHandover, {}, kFrames);
    EXPECT_GE(handed.handovers, uint64_t(kFrames / 2));
    // A frame handed over in its middle is finished by the clocked PPU, which hands the next one back.
    EXPECT_EQ(handed.native_frames + handed.emulated_frames, uint64_t(kFrames));
    EXPECT_GE(handed.emulated_frames, handed.handovers);
}

// Boards that watch A12 run on the renderer: the MMC3 counts its rises, so the renderer can tell when its IRQ
// can rise, and its IRQs come on the same cycles; the MMC1's A12 switches nothing the CPU sees unless its CHR
// registers disagree on a line wired to PRG or work RAM, and while they do the clocked PPU runs.
TEST(PictureNativeChoice, RunsTheBoardsThatWatchA12) {
    const Bytes mmc1_image = read_bytes(program_path("board_mmc1"));
    const Played mmc1 = play(mmc1_image, PpuTestMode::kPictureNative, {}, 20);
    EXPECT_GT(mmc1.native_frames, 0u);
    EXPECT_EQ(equal_frames(play(mmc1_image, PpuTestMode::kDotExact, {}, 20), mmc1), 20);

    constexpr int kFrames = 600;
    const Bytes mmc3_image = read_bytes(program_path("board_mmc3"));
    const Played reference = play(mmc3_image, PpuTestMode::kDotExact, {}, kFrames);
    for (const PpuTestMode mode : {PpuTestMode::kPictureNative, PpuTestMode::kHandover}) {
        const Played mmc3 = play(mmc3_image, mode, {}, kFrames);
        EXPECT_EQ(equal_frames(reference, mmc3), kFrames);
        EXPECT_GE(mmc3.native_frames, uint64_t(mode == PpuTestMode::kHandover ? kFrames / 4 : kFrames - 1));
    }
}

// A program for the MMC2 and the MMC4: every tile number in the nametables, $FD and $FE among them, whose
// fetches flip the latches between banks whose bytes differ, and a scroll that moves every frame.
Bytes latch_program(unsigned mapper) {
    const Bytes code = {
        0x78, 0xA2, 0xFF, 0x9A,                   // sei; ldx #$FF; txs
        0x2C, 0x02, 0x20, 0x10, 0xFB,             // wait for vertical blank, twice
        0x2C, 0x02, 0x20, 0x10, 0xFB,             //
        0xA9, 0x20, 0x8D, 0x06, 0x20,             // $2006 = $20
        0xA9, 0x00, 0x8D, 0x06, 0x20,             // $2006 = $00
        0xA2, 0x04, 0xA0, 0x00,                   // ldx #4; ldy #0
        0x98, 0x8D, 0x07, 0x20, 0xC8, 0xD0, 0xF9, // tya; sta $2007; iny; bne
        0xCA, 0xD0, 0xF6,                         // dex; bne
        0xA9, 0x01, 0x8D, 0x00, 0xB0,             // the four CHR banks
        0xA9, 0x02, 0x8D, 0x00, 0xC0,             //
        0xA9, 0x03, 0x8D, 0x00, 0xD0,             //
        0xA9, 0x04, 0x8D, 0x00, 0xE0,             //
        0xA9, 0x10, 0x8D, 0x00, 0x20,             // background from $1000, sprites from $0000
        0xA9, 0x1E, 0x8D, 0x01, 0x20,             // show both
        0x2C, 0x02, 0x20, 0x10, 0xFB,             // each frame: wait for vertical blank,
        0xE6, 0x00, 0xA5, 0x00,                   // inc $00; lda $00
        0x8D, 0x05, 0x20, 0x8D, 0x05, 0x20,       // and scroll by it
        0x4C, 0x44, 0xF0,                         // jmp to the wait
    };
    return InesImage{.mapper = mapper, .prg_kb = 128, .chr_kb = 128}.with_code(code);
}

// The latch boards follow the read strobe: the renderer and its tiles flip the latch at the same fetches.
TEST(PictureNativeChoice, FlipsTheLatchesAtTheSameFetches) {
    constexpr int kFrames = 60;
    for (const unsigned mapper : {9u, 10u}) {
        const Bytes image = latch_program(mapper);
        const Played reference = play(image, PpuTestMode::kDotExact, {}, kFrames);
        const uint64_t tile_dots = pn_hr_tile_dots, failures = pn_tile_check_failures;
        const Played native = play(image, PpuTestMode::kTileCheck, {}, kFrames);
        EXPECT_EQ(pn_tile_check_failures, failures) << mapper;
        EXPECT_GT(pn_hr_tile_dots - tile_dots, uint64_t(kFrames / 2) * 240 * 200) << mapper;
        EXPECT_EQ(equal_frames(reference, native), kFrames) << mapper;
        EXPECT_GE(native.native_frames, uint64_t(kFrames - 1)) << mapper;
        EXPECT_EQ(equal_frames(reference, play(image, PpuTestMode::kPictureNative, {}, kFrames)), kFrames);
        EXPECT_EQ(equal_frames(reference, play(image, PpuTestMode::kHandover, {}, kFrames)), kFrames);
    }
}

// An MMC1 board with 512 KB of PRG whose CHR registers wire A12 to the PRG's upper half in 4 KB mode: the
// program reads $8000 in a loop while the background fetches move A12, so each read sees the half that the
// PPU's A12 selects at that cycle. With `agree_later`, after 80 rounds of the loop (about ten frames) both
// registers select the lower half, and A12 moves nothing the CPU sees again.
Bytes prg_following_a12_program(bool agree_later = false) {
    Bytes code = {0x78, 0xA2, 0xFF, 0x9A, 0xA9, 0x80, 0x8D, 0x00, 0x80}; // sei; ldx; txs; reset the port
    const auto serial = [&](uint8_t value, uint8_t page) {
        code.insert(code.end(), {0xA9, value});
        for (int bit = 0; bit < 5; ++bit) {
            if (bit != 0) code.push_back(0x4A); // lsr
            code.insert(code.end(), {0x8D, 0x00, page});
        }
    };
    serial(0x1E, 0x80); // 4 KB CHR, 16 KB PRG with the last fixed
    serial(0x00, 0xA0); // $0000-$0FFF: the lower half of PRG
    serial(0x10, 0xC0); // $1000-$1FFF: the upper half
    serial(0x00, 0xE0);
    code.insert(code.end(), {0x2C, 0x02, 0x20, 0x10, 0xFB, 0x2C, 0x02, 0x20, 0x10, 0xFB});
    code.insert(code.end(),
                {0xA9, 0x10, 0x8D, 0x00, 0x20, 0xA9, 0x1E, 0x8D, 0x01, 0x20}); // background at $1000
    if (agree_later) code.insert(code.end(), {0xA0, 80});                      // ldy #80
    const auto loop = uint8_t(code.size());
    // ldx #0; lda $8000; sta $0300,x; inx; bne
    code.insert(code.end(), {0xA2, 0x00, 0xAD, 0x00, 0x80, 0x9D, 0x00, 0x03, 0xE8, 0xD0, 0xF7});
    if (agree_later) {
        code.insert(code.end(), {0x88, 0xD0, 0xF2}); // dey; bne to the loop
        serial(0x00, 0xC0);
    }
    code.insert(code.end(), {0x4C, loop, 0xF0}); // jmp to the loop
    constexpr size_t kHalf = 256 * 1024, kLast4k = 4096;
    Bytes image = InesImage{.mapper = 1, .prg_kb = 512, .chr_kb = 0}.with_code(code);
    // Either half fixes its own last bank at $C000: both end alike.
    const auto end = image.begin() + kInesHeaderSize + 2 * kHalf;
    std::copy(end - kLast4k, end, end - kHalf - kLast4k);
    return image;
}

// While A12 switches PRG the clocked PPU tells the board each change in time. The fallback is counted and
// named, and once the registers agree the renderer takes the picture back.
TEST(PictureNativeChoice, LeavesPrgThatFollowsA12ToTheClock) {
    constexpr int kFrames = 30;
    const Bytes ending = prg_following_a12_program(true);
    const uint64_t fallbacks_before = pn_hr_board_fallbacks;
    const Played taken_back = play(ending, PpuTestMode::kPictureNative, {}, kFrames);
    uint64_t fallbacks = 0;
    EXPECT_STREQ(cyc_picture_fallback(&fallbacks), "a12_moves_banks");
    EXPECT_EQ(fallbacks, 1u);
    EXPECT_EQ(pn_hr_board_fallbacks - fallbacks_before, 1u);
    EXPECT_EQ(equal_frames(play(ending, PpuTestMode::kDotExact, {}, kFrames), taken_back), kFrames);
    EXPECT_GE(taken_back.emulated_frames, 5u);
    EXPECT_GE(taken_back.native_frames, uint64_t(kFrames / 2));

    const Bytes image = prg_following_a12_program();
    const Played reference = play(image, PpuTestMode::kDotExact, {}, kFrames);
    EXPECT_EQ(cyc_picture_fallback(nullptr), nullptr) << "the dot-exact test mode is no fallback";
    const Played native = play(image, PpuTestMode::kPictureNative, {}, kFrames);
    EXPECT_EQ(equal_frames(reference, native), kFrames);
    EXPECT_GE(native.emulated_frames, uint64_t(kFrames - 1));
    const uint8_t seen = hw.ram[0x300];
    EXPECT_TRUE(std::ranges::any_of(std::span(hw.ram).subspan(0x300, 256), [&](uint8_t b) {
        return b != seen;
    })) << "the reads see both halves";
}

// A state saved while the renderer runs, loaded into another run, goes on exactly as the clocked PPU does.
TEST(PictureNativeState, SnapshotsResumeExactly) {
    const Bytes image = read_bytes(program_path("ppu_stress"));
    constexpr int kBefore = 40, kAfter = 60;
    const Played reference = play(image, PpuTestMode::kDotExact, {}, kBefore + kAfter);

    play(image, PpuTestMode::kPictureNative, {}, kBefore);
    // In the middle of a frame, at an instruction boundary.
    for (int i = 0; i < 3000; ++i)
        cpu_interp_step();
    CycSnapshot* snapshot = cyc_snapshot_new();
    ASSERT_NE(snapshot, nullptr);
    cyc_snapshot_take(snapshot);
    play(image, PpuTestMode::kPictureNative, {}, 3); // something else in between
    cyc_snapshot_restore(snapshot);
    cyc_snapshot_free(snapshot);

    Played resumed;
    for (int frame = 0; frame < kAfter; ++frame) {
        run_frames(1);
        resumed.frames.push_back(frame_fingerprint());
    }
    // The first frame's picture holds rows of the run in between, which a snapshot does not bring back.
    const std::vector<uint64_t> tail(reference.frames.begin() + kBefore + 1, reference.frames.end());
    EXPECT_EQ(tail, std::vector(resumed.frames.begin() + 1, resumed.frames.end()));
}

class PictureNativeInTestRoms : public testing::TestWithParam<std::string> {};

TEST_P(PictureNativeInTestRoms, ChangesNothing) {
    constexpr int kFrames = 600;
    const Bytes image = with_work_ram(read_bytes(test_rom_path(GetParam())));
    const Played reference = play(image, PpuTestMode::kDotExact, {}, kFrames);
    const Played native = play(image, PpuTestMode::kPictureNative, {}, kFrames);
    EXPECT_EQ(equal_frames(reference, native), kFrames);
    if (native.native_frames == 0) return; // a board that keeps the clocked PPU
    const Played handed = play(image, PpuTestMode::kHandover, {}, kFrames);
    EXPECT_EQ(equal_frames(reference, handed), kFrames);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PictureNativeInTestRoms);
INSTANTIATE_TEST_SUITE_P(, PictureNativeInTestRoms, testing::ValuesIn(every_test_rom()),
                         [](const auto& instance) { return test_rom_test_name(instance.param); });

} // namespace
} // namespace test
