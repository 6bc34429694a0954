// Sprite evaluation as the CPU can see it: the overflow flag, $2004, and OAM corruption.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "hardware/hw_ppu/dot_exact.h"
#include "tests/ppu/ppu_runs.h"
#include "tests/ppu/rig.h"
#include "tests/support/test_data.h"

namespace test {
namespace {

constexpr uint8_t kOffScreen = 0xF8;
constexpr int kLine = 50;

// Rendering is on, and the first `count` sprites are the only ones on `kLine`.
void start_with_sprites(int count, PowerOn power_on = {}) {
    start_ppu(power_on);
    std::ranges::fill(ppu.oam, kOffScreen);
    for (int sprite = 0; sprite < count; ++sprite)
        ppu.oam[sprite * 4] = kLine;
    write_register(kPpuMask, kShowAll);
}

TEST(SpriteOverflow, IsSearchedForDiagonally) {
    struct Case {
        const char* what;
        int sprites;
        int sprite, byte; // one more byte of OAM that looks like a Y on the line
        int flag_dot;     // 0: never
    };
    constexpr Case kCases[] = {
        {"eight fit", 7, 63, 0, 0},
        {"a ninth right after the eighth", 8, 8, 0, 130},
        {"a real ninth is missed", 8, 9, 0, 0},
        {"a tile number is taken for one", 8, 9, 1, 132},
        {"an X is taken for one", 8, 11, 3, 136},
        {"the search comes round to Y again", 8, 60, 0, 234},
    };
    for (const Case& c : kCases) {
        start_with_sprites(c.sprites);
        ppu.oam[c.sprite * 4 + c.byte] = kLine;
        while (!ppu.overflow && ppu.scanline < 240)
            run_dot();
        EXPECT_EQ(Dot::now(), (c.flag_dot ? Dot{kLine, c.flag_dot} : Dot{240, 0})) << c.what;
    }
}

TEST(OamData, ReadsShowWhatEvaluationIsDoing) {
    // A read returns what the OAM bus carried on the first dot within the access.
    constexpr std::pair<int, uint8_t> kCases[] = {
        {30, 0xFF},                                                            // clearing
        {64, kLine},  {66, 0x11},  {68, 0x22},  {70, 0x33},  {72, kOffScreen}, // evaluating
        {256, kLine}, {257, 0x11}, {258, 0x22}, {259, 0x33}, {263, 0x33},      // fetching slot 0
        {272, 0xFF},                                                           // an empty slot
        {330, kLine},
    };
    for (const auto& [dot, value] : kCases) {
        start_with_sprites(1);
        std::ranges::copy(std::array{0x11, 0x22, 0x33}, ppu.oam + 1);
        EXPECT_EQ(read_at({kLine, dot}, kOamData), value) << "dot " << dot;
    }
}

TEST(OamData, WritesAreRefusedWhileOamIsBusy) {
    struct Case {
        CycRegion region;
        uint8_t mask;
        int line;
        bool stored;
    };
    constexpr Case kCases[] = {
        {kRegionNtsc, 0x00, 100, true},  {kRegionNtsc, 0x10, 100, false}, {kRegionNtsc, 0x10, 240, true},
        {kRegionNtsc, 0x08, 261, false}, {kRegionPal, 0x18, 264, true},   {kRegionPal, 0x00, 265, false},
        {kRegionPal, 0x00, 310, false},  {kRegionPal, 0x00, 311, true},   {kRegionPal, 0x08, 311, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(text_format("region %u, mask %02X, line %d", c.region, c.mask, c.line));
        start_ppu({.region = c.region});
        write_register(kPpuMask, c.mask);
        write_at({c.line, 322}, kOamAddr, 6);
        write_register(kOamData, 0xFF);
        EXPECT_EQ(ppu.oam[6], c.stored ? 0xE3 : 0x00); // an attribute byte has three bits missing
        EXPECT_EQ(ppu.oam_addr, c.stored ? 7 : 8);
    }
}

TEST(OamAddress, IsResetByTheSpriteFetchesOnly) {
    for (const auto& [mask, address] : {std::pair{0x00, 0x42}, {0x08, 0x00}}) {
        start_ppu();
        write_register(kPpuMask, mask);
        write_at({10, 300}, kOamAddr, 0x42);
        run_to({10, 330});
        EXPECT_EQ(ppu.oam_addr, address);
    }
}

TEST(OamCorruption, CopiesRow0OverTheRowAtWhichRenderingStopped) {
    struct Case {
        uint32_t alignment;
        Dot disable_at, enable_at;
        int row; // 0: no harm done
    };
    constexpr Case kCases[] = {
        {0, {10, 20}, {250, 0}, 10}, // while clearing secondary OAM
        {0, {10, 274}, {250, 0}, 0}, // not while fetching: they read secondary OAM only
        {0, {245, 20}, {250, 0}, 0}, // not while rendering
        {3, {10, 20}, {20, 0}, 10},  {2, {10, 20}, {250, 0}, 10},
        {2, {10, 20}, {20, 0}, 0},  // this alignment spares it when rendering resumes in mid-frame
        {0, {10, 20}, {20, 30}, 0}, // every alignment spares it when rendering resumes in the clear
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << "alignment " << c.alignment << ", " << c.disable_at << " to " << c.enable_at);
        start_with_sprites(0, {.alignment = c.alignment});
        std::iota(std::begin(ppu.oam), std::end(ppu.oam), 0);
        auto expected = std::to_array(ppu.oam);

        write_at(c.disable_at, kPpuMask, 0);
        run_cycles(100);
        EXPECT_EQ(std::to_array(ppu.oam), expected) << "before rendering resumes";

        std::iota(&expected[c.row * 8], &expected[c.row * 8 + 8], 0);
        write_at(c.enable_at, kPpuMask, kShowAll);
        run_to({30, 0});
        EXPECT_EQ(std::to_array(ppu.oam), expected);
    }
}

// Rendering goes dark for twelve lines in mid-frame. Nine sprites share a line inside the dark band and nine
// more line 230; the program reads $2002 two lines above that and three lines into it.
TEST(SpriteOverflow, ComesOnlyFromTheLinesThatAreRendered) {
    struct Case {
        uint8_t nudge; // the switch-off, in 5-cycle steps after line 124, dot 57
        const char* lands;
    };
    constexpr Case kCases[] = {
        {0, "clearing secondary OAM"},
        {8, "searching OAM"},
        {15, "fetching sprites"},
        {17, "fetching sprites, later"},
    };
    constexpr uint8_t kOverflow = 0x20;
    for (uint32_t alignment = 0; alignment < 4; ++alignment) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(text_format("alignment %u, switched off while %s", alignment, c.lands));
            boot(read_bytes(program_path("overflow_reenable")), {alignment});
            run_frames(2);
            hw.ram[0] = c.nudge;
            run_frames(3);
            ASSERT_GE(hw.ram[3], 2) << "frames measured";
            EXPECT_EQ(hw.ram[1] & kOverflow, 0) << "above the second group";
            EXPECT_EQ(hw.ram[2] & kOverflow, kOverflow) << "in the second group";
        }
    }
}

// The same two groups, with rendering off from line 126 to 138 and both switches landing while secondary OAM
// is being cleared. The console keeps the later group whole: the re-enable in the clear copies no row over
// it.
TEST(SpriteOverflow, SurvivesASwitchOffAndOnInTheClear) {
    constexpr PpuTestMode kModes[] = {PpuTestMode::kPictureNative, PpuTestMode::kDotExact,
                                      PpuTestMode::kPerDot, PpuTestMode::kHandover};
    constexpr int kFrames = 12;
    const Bytes image = read_bytes(program_path("overflow_clear_toggle"));
    for (const PpuTestMode mode : kModes) {
        for (uint32_t alignment = 0; alignment < 4; ++alignment) {
            SCOPED_TRACE(text_format("mode %d, alignment %u", int(mode), alignment));
            ppu_shortcuts_enabled = mode != PpuTestMode::kPerDot;
            boot_in_mode(image, mode, {alignment});
            run_frames(kFrames);
            ppu_shortcuts_enabled = true;
            ASSERT_GE(hw.ram[0], kFrames - 3) << "frames measured";
            EXPECT_EQ(hw.ram[1], 0) << "frames whose flag came before the later group";
            EXPECT_EQ(hw.ram[2], 0) << "frames whose flag did not come from it";
        }
    }
}

} // namespace
} // namespace test
