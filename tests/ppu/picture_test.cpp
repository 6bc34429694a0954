// What ends up in the frame outputs.
#include <gmock/gmock.h>

#include <sstream>

#include "mods/cyc_mod.h"
#include "tests/ppu/rig.h"
#include "tests/support/test_data.h"

namespace test {
namespace {

constexpr int kScenes = 7;
constexpr int kScenesWithHit = 3; // the first ones
// Work RAM bytes shared with the picture program: the test writes the scene number into the first,
// and bit 6 of the second is compared with the expected sprite 0 hit.
constexpr size_t kSceneAddress = 0, kStatusAddress = 1;

struct ReferencePicture {
    int hit_x, hit_y;
    std::vector<int> index, opaque;

    explicit ReferencePicture(int scene) : index(kScreenPixels), opaque(kScreenPixels) {
        std::istringstream text(
            run_script("tests/ppu/reference_picture.py", {program_path("picture"), std::to_string(scene)}));
        // Output that is short or not a number throws here instead of leaving zeros to be compared
        // as pixels.
        text.exceptions(std::ios::failbit);
        text >> hit_x >> hit_y;
        for (int pixel = 0; pixel < kScreenPixels; ++pixel)
            text >> index[pixel] >> opaque[pixel];
    }
};

void show_scene(int scene, PowerOn power_on = {}) {
    boot(read_bytes(program_path("picture")), power_on);
    run_frames(4);
    cyc_cpu_ram()[kSceneAddress] = scene;
    run_frames(3);
}

// ASSERT leaves only this helper at the first wrong pixel, so the calling test still goes on to
// its next check.
void expect_picture(const ReferencePicture& reference) {
    for (int pixel = 0; pixel < kScreenPixels; ++pixel) {
        const int x = pixel % kScreenWidth, y = pixel / kScreenWidth;
        ASSERT_EQ(hw_frame_index[pixel], reference.index[pixel]) << "at " << x << ", " << y;
        ASSERT_EQ(hw_frame_bg[pixel], reference.opaque[pixel]) << "at " << x << ", " << y;
    }
}

class PictureScene : public testing::TestWithParam<int> {};

TEST_P(PictureScene, EqualsTheReference) {
    const ReferencePicture reference(GetParam());
    const bool hit = reference.hit_x >= 0;
    // A negative hit_x stands for a scene without a hit, so scenes 0 to 2 must have one and 3 to 6
    // must not.
    ASSERT_EQ(hit, GetParam() < kScenesWithHit);

    for (uint32_t alignment = 0; alignment < 4; ++alignment) {
        SCOPED_TRACE(text_format("alignment %u", alignment));
        show_scene(GetParam(), {.alignment = alignment});
        for (int parity = 0; parity < 2; ++parity) {
            run_frames(1);
            expect_picture(reference);
            EXPECT_EQ(cyc_cpu_ram()[kStatusAddress] >> 6 & 1, hit);
        }
    }
    if (!hit) return;

    // Column x is composed at dot x + 1, and the flag takes two more dots to reach $2002.
    run_cycles(1);
    // The loop below needs a cleared flag to start from, or it would end at once on the previous
    // frame's hit.
    run_to({0, 1});
    while (!ppu.s0hit_late)
        run_dot();
    EXPECT_EQ(Dot::now(), (Dot{reference.hit_y, reference.hit_x + 3}));
}

INSTANTIATE_TEST_SUITE_P(, PictureScene, testing::Range(0, kScenes));

TEST(PpuPicture, HasRedAndGreenEmphasisExchangedOnPal) {
    // The emphasis bits sit above the six colour bits of a frame index. Mask 0xA0 has emphasis
    // bits 101, and exchanging the lower two gives 110, which is 6.
    for (const auto& [mask, stored] : {std::pair{0x20, 2}, {0x40, 1}, {0xA0, 6}}) {
        start_ppu({.region = kRegionPal});
        write_register(kPpuMask, mask);
        run_to({2, 0});
        EXPECT_EQ(hw_frame_index[kScreenWidth] >> 6, stored);
    }
}

TEST(PpuPicture, RecordsTheRegistersOfEveryLine) {
    show_scene(1); // $2000 = $91, $2001 = $1E, scrolled to 83, 57
    for (const int y : {0, 100, 239}) {
        // For y = 239 the sum 296 wraps to row 56 and flips the vertical nametable bit, so page 1
        // becomes 3. For y = 0, row 57 gives v = 0x14EC.
        const int row = (57 + y) % 240, page = 1 + (57 + y) / 240 * 2;
        const int column = 83 / 8 + 2; // two tiles are fetched ahead
        const HwFrameLine& line = cyc_frame_lines()[y];
        EXPECT_EQ(line.v, row % 8 << 12 | page << 10 | row / 8 << 5 | column) << "line " << y;
        EXPECT_EQ(line.fine_x, 83 % 8);
        EXPECT_EQ(line.ctrl, 0x10);
        EXPECT_EQ(line.mask, 0x1E);
    }
}

TEST(PpuPicture, CapturesTheBackgroundWithoutTheSprites) {
    show_scene(0);
    // Sprites go off in the pre-render line, so the whole next frame holds the background alone.
    write_at({261, 100}, kPpuMask, 0x0A);
    run_to({240, 0});
    const std::vector<uint16_t> background(hw_frame_index, hw_frame_index + kScreenPixels);

    write_register(kPpuMask, kShowAll);
    cyc_background_enabled = true;
    std::vector<uint16_t> captured;
    while (captured.size() < background.size()) {
        run_dot();
        // Column 0 is composed at dot 1 and reaches the last stage of the pipe three dots later,
        // so dots 4 to 259 deliver the line's 256 pixels.
        if (ppu.scanline < 240 && ppu.dot >= 4 && ppu.dot <= 259) captured.push_back(cyc_background_pipe[3]);
    }
    cyc_background_enabled = false;

    EXPECT_TRUE(captured == background);
    EXPECT_FALSE(std::ranges::equal(hw_frame_index, background));
}

TEST(PpuPicture, ShowsThePaletteEntryAtVWhileRenderingIsOff) {
    // An address below $3F00 shows the backdrop, entry 0. $3FF4 repeats $3F14, which shares its
    // entry with $3F04, hence 4.
    for (const auto& [address, entry] : {std::pair{0x2005, 0}, {0x3F05, 5}, {0x3F15, 21}, {0x3FF4, 4}}) {
        start_ppu();
        for (size_t i = 0; i < kPaletteSize; ++i)
            ppu.palette[i] = i + 1;
        set_address(address);
        run_to({2, 0});
        EXPECT_THAT(std::span(hw_frame_index).subspan(kScreenWidth, kScreenWidth), testing::Each(entry + 1));
    }
}

} // namespace
} // namespace test
