// The frame blend and the flash guard on small frames whose every pixel is known.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/zorvat_flash_guard.h"
#include "ui/zorvat_frame_blend.h"

namespace {

// The create call hands out a raw pointer, so unique_ptr needs this deleter to give it back to the
// matching destroy call on every way out of a test.
struct BlendDeleter {
    void operator()(ZorvatFrameBlend* blend) const { zorvat_frame_blend_destroy(blend); }
};
struct GuardDeleter {
    void operator()(ZorvatFlashGuard* guard) const { zorvat_flash_guard_destroy(guard); }
};

// Rows are packed with no gap, so the matching pitch is width x 4 bytes. The cast comes before the
// multiplication so that the product is computed in size_t and not in int.
std::vector<uint32_t> filled(int width, int height, uint32_t pixel) {
    return std::vector<uint32_t>(static_cast<size_t>(width) * height, pixel);
}

TEST(FrameBlend, AveragesEachByteWithoutCarry) {
    // The result rounds down: the three low bytes give (0 + 255) / 2 = 127 = 0x7F, while the top
    // byte stays (255 + 255) / 2 = 255.
    EXPECT_EQ(zorvat_frame_blend_average(0xFF000000, 0xFFFFFFFF), 0xFF7F7F7Fu);
    EXPECT_EQ(zorvat_frame_blend_average(1, 2), 1u);
    // Byte by byte from the top: (1 + 3) / 2 = 2, (255 + 1) / 2 = 0x80, 0, and (0x80 + 0x81) / 2 =
    // 0x80. The sum 256 in the second byte must not spill into the first.
    EXPECT_EQ(zorvat_frame_blend_average(0x01FF0080, 0x03010081), 0x02800080u);
    for (uint32_t a : {0u, 0x12345678u, 0xFFFFFFFFu, 0x80808080u})
        for (uint32_t b : {0u, 0x9ABCDEF0u, 0x7F7F7F7Fu, 0x01010101u}) {
            // The reference adds each pair of bytes in a full 32-bit integer, where even 255 + 255
            // = 510 fits, and halves the sum before shifting it back. That makes it independent of
            // whatever trick the blend uses.
            uint32_t expected = 0;
            for (int shift = 0; shift < 32; shift += 8)
                expected |= (((a >> shift & 255) + (b >> shift & 255)) / 2) << shift;
            EXPECT_EQ(zorvat_frame_blend_average(a, b), expected) << std::hex << a << " " << b;
        }
}

TEST(FrameBlend, EachOutputAveragesTwoInputs) {
    std::unique_ptr<ZorvatFrameBlend, BlendDeleter> blend(zorvat_frame_blend_create());
    const uint32_t A = 0xFF102030, B = 0xFF405060, C = 0xFF0000FF;
    // A pitch with a gap after each row: the gap is never touched.
    const int width = 3, height = 2, pitch = 4 * 4;
    // Fills the three visible pixels of each row and leaves the fourth at 0xDEADBEEF. Since the
    // tests compare whole vectors, a write into the gap fails them just as a wrong pixel does.
    auto frame = [&](uint32_t pixel) {
        std::vector<uint32_t> f(4 * height, 0xDEADBEEF);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                f[y * 4 + x] = pixel;
        return f;
    };
    std::vector<uint32_t> a = frame(A), b = frame(B), c = frame(C);
    // With no earlier frame stored there is nothing to average with, so the call answers 0 and the
    // pixels stay as they came. The input is still stored, which the next call shows.
    EXPECT_EQ(zorvat_frame_blend_apply(blend.get(), a.data(), width, height, pitch), 0);
    EXPECT_EQ(a, frame(A));
    EXPECT_EQ(zorvat_frame_blend_apply(blend.get(), b.data(), width, height, pitch), 1);
    EXPECT_EQ(b, frame(zorvat_frame_blend_average(B, A)));
    EXPECT_EQ(zorvat_frame_blend_apply(blend.get(), c.data(), width, height, pitch), 1);
    // C with B gives 0xFF2028AF. Had the blend stored its own output 0xFF283848 instead of the
    // input B, the result would be 0xFF141CA3 and old frames would trail on.
    EXPECT_EQ(c, frame(zorvat_frame_blend_average(C, B))) << "with the input B, not the output";

    // Holding blends with the stored C and stores nothing.
    for (int twice = 0; twice < 2; ++twice) {
        std::vector<uint32_t> x = frame(A);
        EXPECT_EQ(zorvat_frame_blend_apply_holding(blend.get(), x.data(), width, height, pitch), 1);
        EXPECT_EQ(x, frame(zorvat_frame_blend_average(A, C)));
    }
    zorvat_frame_blend_reset(blend.get());
    std::vector<uint32_t> x = frame(A);
    // After the reset even a frame of the same size finds no partner, so it comes back unchanged.
    EXPECT_EQ(zorvat_frame_blend_apply_holding(blend.get(), x.data(), width, height, pitch), 0);
    EXPECT_EQ(x, frame(A));
}

TEST(FrameBlend, SizesAndBadFrames) {
    std::unique_ptr<ZorvatFrameBlend, BlendDeleter> blend(zorvat_frame_blend_create());
    std::vector<uint32_t> small = filled(256, 240, 0xFF000000), wide = filled(320, 240, 0xFFFFFFFF);
    zorvat_frame_blend_apply(blend.get(), small.data(), 256, 240, 1024);
    EXPECT_EQ(zorvat_frame_blend_apply(blend.get(), wide.data(), 320, 240, 1280), 0) << "a new size passes";
    EXPECT_EQ(wide, filled(320, 240, 0xFFFFFFFF));
    // The address is kept to tell reuse from reallocation: the 256 x 240 frame that follows needs
    // 61440 pixels, and the 76800 of the wide frame already cover it.
    const uint32_t* grown = blend->previous;
    EXPECT_EQ(blend->capacity, 320u * 240u);
    EXPECT_EQ(zorvat_frame_blend_apply(blend.get(), small.data(), 256, 240, 1024), 0);
    EXPECT_EQ(blend->previous, grown) << "the larger buffer serves";
    EXPECT_EQ(blend->capacity, 320u * 240u);
    // The stored frame is 256 x 240, so holding cannot blend this one. It stores no pixels but
    // does take over the new size, which is why the width is still expected to be 320 further
    // down.
    EXPECT_EQ(zorvat_frame_blend_apply_holding(blend.get(), wide.data(), 320, 240, 1280), 0);
    EXPECT_EQ(blend->has_previous, 0u) << "holding at a new size forgets the frame";
    EXPECT_EQ(wide, filled(320, 240, 0xFFFFFFFF));

    std::vector<uint32_t> frame = filled(256, 4, 5);
    // A row of 256 pixels takes 1024 bytes, so a pitch of 1020 is refused. The following calls
    // each break one other condition: zero width, no blend, no pixels.
    EXPECT_EQ(zorvat_frame_blend_apply(blend.get(), frame.data(), 256, 4, 1020), 0);
    EXPECT_EQ(zorvat_frame_blend_apply(blend.get(), frame.data(), 0, 4, 1024), 0);
    EXPECT_EQ(zorvat_frame_blend_apply(nullptr, frame.data(), 256, 4, 1024), 0);
    EXPECT_EQ(zorvat_frame_blend_apply(blend.get(), nullptr, 256, 4, 1024), 0);
    EXPECT_EQ(blend->width, 320) << "refused frames change nothing";
    EXPECT_EQ(frame, filled(256, 4, 5));
    zorvat_frame_blend_destroy(nullptr);
}

// A frame of one grey level in every colour byte, with alpha 0x80.
std::vector<uint32_t> grey(int width, int height, int level) {
    // The level has to lie in 0 to 255, because a larger one would run into the next colour byte.
    // Level 20 gives the pixel 0x80141414.
    const uint32_t v = static_cast<uint32_t>(level);
    return filled(width, height, 0x80000000 | v << 16 | v << 8 | v);
}

// One byte stands for the whole picture, which holds only for frames of a single grey level. The
// frame must not be empty.
int level_of(const std::vector<uint32_t>& frame) {
    return static_cast<int>(frame[0] & 255);
}

TEST(FlashGuard, AnIsolatedJumpIsEasedTwiceThenShown) {
    std::unique_ptr<ZorvatFlashGuard, GuardDeleter> guard(zorvat_flash_guard_create());
    EXPECT_EQ(zorvat_flash_guard_get_limit(guard.get()), 12);
    std::vector<uint32_t> frame = grey(16, 8, 20);
    // The first frame has no predecessor to jump from, and the second equals the first, so neither
    // is eased.
    EXPECT_EQ(zorvat_flash_guard_apply(guard.get(), frame.data(), 16, 8, 64), 0);
    EXPECT_EQ(zorvat_flash_guard_apply(guard.get(), frame.data(), 16, 8, 64), 0);

    // 20 to 120: k = 12 x 256 / 100 = 30, so 20 + (100 x 30 >> 8) = 31.
    frame = grey(16, 8, 120);
    EXPECT_EQ(zorvat_flash_guard_apply(guard.get(), frame.data(), 16, 8, 64), 1);
    EXPECT_EQ(frame[5], 0x80000000u | 31u << 16 | 31u << 8 | 31u) << "alpha is the input's";
    // From 31: v = 89, k = 34, 31 + (89 x 34 >> 8) = 42.
    frame = grey(16, 8, 120);
    EXPECT_EQ(zorvat_flash_guard_apply(guard.get(), frame.data(), 16, 8, 64), 1);
    EXPECT_EQ(level_of(frame), 42);
    frame = grey(16, 8, 120);
    // The step from the shown 42 to 120 is still far over the limit of 12, yet it passes: outside
    // an alert, easing stops after two frames in a row.
    EXPECT_EQ(zorvat_flash_guard_apply(guard.get(), frame.data(), 16, 8, 64), 0);
    EXPECT_EQ(level_of(frame), 120);

    // Down again: the shift of the negative product floors. 120 to 20: k = 30, 120 + (-100 x 30 >> 8) = 108.
    frame = grey(16, 8, 20);
    EXPECT_EQ(zorvat_flash_guard_apply(guard.get(), frame.data(), 16, 8, 64), 1);
    // The product -3000 shifted right by 8 gives -12, where a division would cut to -11 and leave
    // 109. Shifting the packed pixel as a whole would also let a borrow cross from one byte to the
    // next.
    EXPECT_EQ(frame[7], 0x80000000u | 108u << 16 | 108u << 8 | 108u) << "each byte on its own";

    ZorvatFlashGuardStats stats;
    zorvat_flash_guard_get_stats(guard.get(), &stats);
    // The six frames are 20, 20, 120, 120, 120 and 20. Eased were the first two at 120 and the
    // last one.
    EXPECT_EQ(stats.frames, 6u);
    EXPECT_EQ(stats.limited_frames, 3u);
    EXPECT_EQ(stats.max_change, 100);
    EXPECT_EQ(stats.flashes, 1u) << "the way back down reversed the climb while no alert ran";
}

TEST(FlashGuard, TheLimitItselfPasses) {
    const std::vector<std::pair<int, int>> cases = {{12, 0}, {13, 1}};
    for (const auto& [jump, limited] : cases) {
        // Each case gets a new guard, so the frame at level 50 is a first frame and the jump is
        // measured from exactly 50, with no easing left over from the case before.
        std::unique_ptr<ZorvatFlashGuard, GuardDeleter> guard(zorvat_flash_guard_create());
        std::vector<uint32_t> frame = grey(8, 4, 50);
        zorvat_flash_guard_apply(guard.get(), frame.data(), 8, 4, 32);
        frame = grey(8, 4, 50 + jump);
        EXPECT_EQ(zorvat_flash_guard_apply(guard.get(), frame.data(), 8, 4, 32), limited) << jump;
    }
}

TEST(FlashGuard, ReversalsKeepTheAlertRunning) {
    std::unique_ptr<ZorvatFlashGuard, GuardDeleter> guard(zorvat_flash_guard_create());
    std::vector<uint32_t> frame = grey(8, 4, 0);
    zorvat_flash_guard_apply(guard.get(), frame.data(), 8, 4, 32);
    // 200, 100, 200, ...: every change reverses the last; the shown frame creeps up about 11 a frame.
    int limited = 0;
    for (int n = 1; n <= 8; ++n) {
        frame = grey(8, 4, n % 2 ? 200 : 100);
        limited += zorvat_flash_guard_apply(guard.get(), frame.data(), 8, 4, 32);
        // The first change, 0 to 200, has no earlier change to reverse, so the alert is checked
        // from the second frame on.
        if (n >= 2) {
            EXPECT_EQ(guard->alert, 44) << "each reversal restarts the alert, frame " << n;
        }
    }
    EXPECT_EQ(limited, 8) << "eased beyond the second in a row";
    // Each of the eight frames adds 11: the first has k = 3072 / 200 = 15 and 200 x 15 >> 8 = 11,
    // and the last climbs from 77 to 88. The shown level only rises, so the reversals are those of
    // the input.
    EXPECT_EQ(level_of(frame), 88);
    ZorvatFlashGuardStats stats;
    zorvat_flash_guard_get_stats(guard.get(), &stats);
    EXPECT_EQ(stats.flashes, 1u) << "only the reversal that found no alert running";
    EXPECT_EQ(stats.active, 1);

    // A steady scene lets the alert run out, one frame at a time.
    for (int n = 0; n < 44; ++n) {
        frame = grey(8, 4, 0);
        zorvat_flash_guard_apply(guard.get(), frame.data(), 8, 4, 32);
    }
    EXPECT_EQ(guard->alert, 0);
    zorvat_flash_guard_reset(guard.get());
    zorvat_flash_guard_get_stats(guard.get(), &stats);
    EXPECT_EQ(stats.active, 0);
    EXPECT_EQ(stats.flashes, 1u) << "statistics outlive a reset";
    // One frame at the start, 8 alternating and 44 steady make 53.
    EXPECT_EQ(stats.frames, 53u);
}

TEST(FlashGuard, MeasuresOnePixelInEight) {
    // Only columns 0, 4, 8 of rows 0 and 2 are read: ((9 - 1) / 4 + 1) x 2 = 6 samples.
    std::vector<uint32_t> frame = filled(9, 3, 0);
    for (int y : {0, 2})
        for (int x : {0, 4, 8})
            frame[y * 9 + x] = 0x00030201;
    // Reading just one of these white pixels would lift the average clearly: (6 x 1 + 255) / 7 =
    // 37 instead of 1.
    frame[1 * 9 + 0] = 0x00FFFFFF; // row 1 is not sampled
    frame[0 * 9 + 1] = 0x00FFFFFF; // nor column 1
    int32_t averages[3];
    zorvat_flash_guard_measure(frame.data(), 9, 3, 36, averages);
    // The averages are ordered from the lowest byte of the pixel upwards, so 0x00030201 yields 1,
    // 2, 3.
    EXPECT_EQ(averages[0], 1);
    EXPECT_EQ(averages[1], 2);
    EXPECT_EQ(averages[2], 3);
    frame[2 * 9 + 8] = 0x00000009; // 5 + 9 over 6 samples = 2, rounded down
    zorvat_flash_guard_measure(frame.data(), 9, 3, 36, averages);
    EXPECT_EQ(averages[0], 2);
}

TEST(FlashGuard, LimitsAndRefusals) {
    std::unique_ptr<ZorvatFlashGuard, GuardDeleter> guard(zorvat_flash_guard_create());
    zorvat_flash_guard_set_limit(guard.get(), 300);
    EXPECT_EQ(zorvat_flash_guard_get_limit(guard.get()), 255);
    // The limit is clamped to 0 to 255, and its lower end doubles as the off switch that the next
    // call relies on.
    zorvat_flash_guard_set_limit(guard.get(), -5);
    EXPECT_EQ(zorvat_flash_guard_get_limit(guard.get()), 0);
    std::vector<uint32_t> frame = grey(8, 4, 10);
    EXPECT_EQ(zorvat_flash_guard_apply(guard.get(), frame.data(), 8, 4, 32), 0);
    EXPECT_EQ(guard->frames, 0u) << "off: not counted";
    // The guard has to be on again, or the short pitch of 31 bytes for 8 pixels would not be what
    // makes the call return 0.
    zorvat_flash_guard_set_limit(guard.get(), 12);
    EXPECT_EQ(zorvat_flash_guard_apply(guard.get(), frame.data(), 8, 4, 31), 0);
    EXPECT_EQ(guard->frames, 0u);
    EXPECT_EQ(zorvat_flash_guard_get_limit(nullptr), 0);
    // The 9 is there to be overwritten: without a guard the statistics must come back zeroed, not
    // left as they were.
    ZorvatFlashGuardStats stats{.frames = 9};
    zorvat_flash_guard_get_stats(nullptr, &stats);
    EXPECT_EQ(stats.frames, 0u);
    zorvat_flash_guard_get_stats(guard.get(), nullptr);
    EXPECT_EQ(zorvat_flash_guard_apply(nullptr, frame.data(), 8, 4, 32), 0);
    zorvat_flash_guard_destroy(nullptr);
}

} // namespace
