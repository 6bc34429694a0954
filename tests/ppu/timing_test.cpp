// The length of a frame, and the status flags within it.
#include <gtest/gtest.h>

#include "hardware/cpu6502.h"
#include "tests/ppu/rig.h"

namespace test {
namespace {

// The dot at which the vertical blanking flag rises. Running from one such dot to the next covers
// exactly one frame, including the pre-render line where a dot may be skipped.
constexpr Dot kFrameEnd = {241, 1};
constexpr InesImage kUxrom = {.mapper = 2, .chr_kb = 0}; // takes extra scanlines

TEST(PpuFrame, HasTheLengthOfItsRegion) {
    struct Case {
        CycRegion region;
        uint8_t mask;
        int extra_lines;
        int even_dots, odd_dots;
    };
    // A frame is its lines times 341 dots: 262 * 341 = 89'342 on NTSC and 312 * 341 = 106'392 on
    // PAL. With background (0x08) or sprites (0x10) enabled, every other NTSC frame is a dot
    // shorter; PAL frames never are. Each extra scanline adds a full 341 dots.
    constexpr Case kCases[] = {
        {kRegionNtsc, 0x00, 0, 89'342, 89'342},
        {kRegionNtsc, 0x08, 0, 89'342, 89'341},
        {kRegionNtsc, 0x10, 0, 89'342, 89'341},
        {kRegionNtsc, 0x18, 20, 89'342 + 20 * 341, 89'341 + 20 * 341},
        {kRegionPal, 0x00, 0, 106'392, 106'392},
        {kRegionPal, 0x18, 0, 106'392, 106'392},
        {kRegionPal, 0x18, 262, 106'392 + 262 * 341, 106'392 + 262 * 341},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(text_format("region %u, mask %02X, %d extra lines", c.region, c.mask, c.extra_lines));
        start_ppu({.region = c.region}, kUxrom);
        ASSERT_TRUE(cyc_set_extra_scanlines(c.extra_lines));
        write_register(kPpuMask, c.mask);
        // Finishes the partial frame after power-on, so that the loop counts whole frames only,
        // starting with an even one.
        run_to(kFrameEnd);
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_EQ(run_to(kFrameEnd), frame % 2 ? c.odd_dots : c.even_dots) << "frame " << frame;
    }
}

TEST(PpuFrame, SkipsItsDotByTheEnablesOfDot339) {
    // A write after dot 337 lands at 339, in time for the decision; one after 338 lands at 340,
    // too late to skip.
    for (const auto& [written_after, skips] :
         {std::pair{337, true}, {338, false}}) { // it lands two dots later
        start_ppu();
        run_to({0, 1}); // of an even frame
        write_at({261, written_after}, kPpuMask, kShowAll);
        run_to({0, 1});
        EXPECT_EQ(ppu.skipped_dot, skips) << written_after;
    }
}

TEST(PpuFrame, EndsWithVerticalBlankingAfterAnyExtraScanlines) {
    for (const int extra_lines : {0, 3}) {
        start_ppu({}, kUxrom);
        ASSERT_TRUE(cyc_set_extra_scanlines(extra_lines));
        run_to({240, 0});
        hw_frame_end_hit = false;
        const uint64_t frames = picture_emulated_frames;

        int dots = 0, dots_in_extra_lines = 0;
        for (; !ppu.vblank; ++dots) {
            ASSERT_FALSE(hw_frame_done || hw_frame_end_hit);
            dots_in_extra_lines += hw_extra_timing.active;
            run_dot();
        }
        EXPECT_EQ(dots, (1 + extra_lines) * 341 + 1);
        EXPECT_EQ(dots_in_extra_lines, extra_lines * 341);
        EXPECT_EQ(Dot::now(), kFrameEnd);
        EXPECT_TRUE(hw_frame_done && hw_frame_end_hit);
        EXPECT_EQ(picture_emulated_frames, frames + 1);
    }
}

TEST(PpuFrame, ClearsTheFlagsAtDot1OfThePreRenderLine) {
    for (const auto& [region, line] : {std::pair{kRegionNtsc, 261}, {kRegionPal, 311}}) {
        start_ppu({.region = region});
        // Only these two are set by hand; their late copies must have followed by dot 0 of the
        // pre-render line.
        ppu.s0hit = ppu.overflow = 1;
        run_to({line, 0});
        EXPECT_TRUE(ppu.vblank && ppu.s0hit_late && ppu.overflow_late);
        run_dot();
        EXPECT_FALSE(ppu.vblank || ppu.s0hit_late || ppu.overflow_late);
    }
}

TEST(PpuFrame, StopsTheExecutorsAtTheObservedLine) {
    for (const int line : {0, 240, 241}) {
        start_ppu();
        hw_observe_line = line;
        hw_observe_hit = false;
        while (!hw_observe_hit) {
            // Cleared before every dot, so that finding it set after the loop proves that the dot
            // reaching the observed line raised it.
            hw_frame_done = false;
            run_dot();
        }
        hw_observe_line = -1;
        hw_observe_hit = false;
        EXPECT_EQ(Dot::now(), (Dot{line, 0}));
        EXPECT_TRUE(hw_frame_done);
    }
}

TEST(PpuStatus, RacesWithTheVerticalBlankFlag) {
    struct Case {
        Dot read_after;
        bool reads_set;
        bool stays_set;
        bool nmi;
    };
    constexpr Case kCases[] = {
        {{240, 339}, false, true, true}, {{240, 340}, false, true, true},
        {{241, 0}, false, false, false}, // just before: the frame has no flag at all
        {{241, 1}, true, false, false},  // just after: cleared before the CPU has sampled it
        {{241, 2}, true, false, false},  {{241, 3}, true, false, true},
    };
    for (uint32_t alignment = 0; alignment < 4; ++alignment) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << "alignment " << alignment << ", after " << c.read_after);
            start_ppu({.alignment = alignment});
            write_register(kPpuCtrl, 0x80);

            // The clock has to run the last dots itself, for it samples the NMI line between them.
            const int target = c.read_after.line * 341 + c.read_after.dot;
            run_to({240, 300});
            hw_cycle_start(0, kAccessRamRead);
            // The loop below advances by whole CPU cycles of three dots, so the distance left must
            // be a multiple of three, or it would step over the target. With 40 dots to go, one is
            // run here and 13 cycles cover the other 39.
            while ((target - ppu.dot - 240 * 341) % 3 != 0)
                run_dot();
            while (Dot::now() != c.read_after) {
                hw_cycle_finish(true);
                hw_cycle_start(kPpuStatus, kAccessIoRead);
            }
            EXPECT_EQ(hw_read(kPpuStatus) >> 7, c.reads_set);
            hw_cycle_finish(true);

            // Gives the flag time to rise after an early read, and the CPU time to notice an NMI
            // edge, before both are checked.
            run_cycles(3);
            EXPECT_EQ(ppu.vblank, c.stays_set);
            EXPECT_EQ(cpu.nmi_edge, c.nmi);
        }
    }
}

} // namespace
} // namespace test
