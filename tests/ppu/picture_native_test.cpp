// The picture-native renderer, caught up lazily, and its hand-overs to the clocked PPU must leave every
// record and every frame output exactly as the clocked dot-exact PPU does, frame after frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/cyc_mod_slots.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu.h"
#include "native/cyc_run.h"
#include "native/cyc_trace.h"
#include "state/cyc_snapshot.h"
#include "tests/ppu/ppu_runs.h"
#include "tests/ppu/rig.h"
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

// Boards that follow the PPU's bus cycle by cycle keep the clocked PPU, unless the renderer can tell when
// their IRQ can rise: the MMC3 counts A12 rises, so its frames are the renderer's, and its IRQs come on the
// same cycles.
TEST(PictureNativeChoice, KeepsTheClockedPpuForBoardsThatFollowTheBus) {
    const Bytes mmc1_image = read_bytes(program_path("board_mmc1"));
    const Played mmc1 = play(mmc1_image, PpuTestMode::kPictureNative, {}, 20);
    EXPECT_EQ(mmc1.native_frames, 0u);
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
