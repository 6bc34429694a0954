// In-between pictures of two described frames, against a script that follows the presenter's rules.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/game/cyc_host_extras.h"
#include "host/picture/cyc_render.h"
#include "host/window/cyc_interpolation.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"

namespace {

// Describes pairs of frames to the interpolation and compares the pictures it presents with those
// a Python script makes from the same data. Describer makes the calls for a frame in their order,
// from frame_begin to complete, and writes what it passes to a binary scenario file. presented()
// then reduces each picture to its size and a checksum, so both sides can be compared as text. The
// interpolation keeps its state between calls and not in an object of the test, which is why the
// fixture switches it off after every test.
constexpr int kLines = 240;

// The same numbers every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    // A linear congruential step that wraps at 32 bits, which is well defined for unsigned
    // numbers.
    uint32_t next() { return state_ = state_ * 1103515245 + 12345; }
    // The shift is done before the OR: the upper 24 bits become the colour and the alpha byte is
    // always 255. The lowest bits of such a generator repeat after a few steps, so they are
    // dropped.
    uint32_t opaque() { return 0xFF000000 | next() >> 8; }

private:
    uint32_t state_;
};

// The key ties a sprite of one frame to its counterpart in the next. The world position moves with
// the level and the screen position is where it is drawn. Initialisers that leave out flags get 0.
struct Sprite {
    uintptr_t key;
    int32_t world_x, world_y, screen_x, screen_y, flags;
};

struct View {
    int32_t x, width, scroll, overwrite;
    std::vector<Sprite> sprites;
};

// Describes one frame to the interpolation, and writes what it described to the script's scenario.
class Describer {
public:
    explicit Describer(FILE* scenario) : scenario_(scenario) {}

    // One seed drives all pixels of the frame, so the order of the draws is part of the result.
    // The file has no markers or block lengths: sizes follow from the widths and kLines, and its
    // reader depends on this exact order of writes.
    void frame(uintptr_t scene, int32_t width, const std::vector<View>& views, uint32_t seed) {
        Noise noise(seed);
        cyc_interpolation_frame_begin();
        cyc_interpolation_scene(scene);
        std::vector<uint32_t> composed(static_cast<size_t>(width) * kLines);
        for (uint32_t& pixel : composed)
            pixel = noise.opaque();
        put({static_cast<uint32_t>(scene), static_cast<uint32_t>(width),
             static_cast<uint32_t>(views.size())});
        put(composed);
        for (size_t i = 0; i < views.size(); ++i) {
            const View& view = views[i];
            // An accepted view returns its own index. A failed ASSERT leaves this function but not
            // the test that called it.
            ASSERT_EQ(
                cyc_interpolation_view(static_cast<int>(i), view.x, view.width, view.scroll, view.overwrite),
                static_cast<int>(i));
            uint8_t* mask = nullptr;
            int32_t stride = 0;
            uint32_t* background = cyc_interpolation_background(static_cast<int>(i), &mask, &stride);
            // The background is 128 pixels wider than its view, so there is picture left to slide
            // in. A view of 256 has lines of 384 pixels, 92,160 for the 240 lines.
            ASSERT_EQ(stride, view.width + 128);
            for (int32_t p = 0; p < stride * kLines; ++p) {
                // Written straight into the interpolation's own buffers, and copied from there to
                // the file below.
                background[p] = noise.opaque();
                // The top two bits are both zero for about one number in four, so about a quarter
                // of the mask is set.
                mask[p] = noise.next() >> 30 == 0;
            }
            put({static_cast<uint32_t>(view.x), static_cast<uint32_t>(view.width),
                 static_cast<uint32_t>(view.scroll), static_cast<uint32_t>(view.overwrite),
                 static_cast<uint32_t>(view.sprites.size())});
            put(std::vector<uint32_t>(background, background + stride * kLines));
            std::fwrite(mask, 1, static_cast<size_t>(stride) * kLines, scenario_);
            // The overlay: a status bar drawn over the view's picture.
            std::vector<uint32_t> picture(static_cast<size_t>(view.width) * kLines);
            for (uint32_t& pixel : picture)
                pixel = noise.opaque();
            // The picture is handed over before and after the drawing, and the difference between
            // the two is the overlay. The file gets both versions.
            cyc_interpolation_overlay_begin(static_cast<int>(i), picture.data());
            put(picture);
            // Touches every third pixel of the top 12 lines, leaving untouched pixels between the
            // drawn ones.
            for (int32_t p = 0; p < view.width * 12; p += 3)
                picture[p] = 0xFF00FF00 | p;
            cyc_interpolation_overlay_end(static_cast<int>(i), picture.data());
            put(picture);
            for (const Sprite& sprite : view.sprites) {
                uint32_t pixels[64];
                // About one pixel in three is fully transparent, so sprites have holes that the
                // background must show through.
                for (uint32_t& pixel : pixels)
                    pixel = noise.next() % 3 ? noise.opaque() : 0;
                cyc_interpolation_sprite(static_cast<int>(i), sprite.key, sprite.world_x, sprite.world_y,
                                         sprite.screen_x, sprite.screen_y, pixels, sprite.flags);
                // The casts to 32 bits lose nothing here, as the tests use small keys and
                // coordinates.
                put({static_cast<uint32_t>(sprite.key), static_cast<uint32_t>(sprite.world_x),
                     static_cast<uint32_t>(sprite.world_y), static_cast<uint32_t>(sprite.screen_x),
                     static_cast<uint32_t>(sprite.screen_y), static_cast<uint32_t>(sprite.flags)});
                put(std::vector<uint32_t>(pixels, pixels + 64));
            }
        }
        cyc_interpolation_complete(composed.data(), width, kLines);
    }

private:
    void put(const std::vector<uint32_t>& words) { std::fwrite(words.data(), 4, words.size(), scenario_); }

    FILE* scenario_;
};

// The phase is set first because the present call takes none and uses the one set last. The
// checksum covers four bytes per pixel, and each picture gives one line of text.
std::string presented(double phase) {
    cyc_interpolation_phase(nullptr, phase);
    int width = 0, height = 0;
    const uint32_t* pixels = cyc_interpolation_present(nullptr, &width, &height);
    return std::to_string(width) + " " + std::to_string(height) + " " +
           std::to_string(
               crc32(0, reinterpret_cast<const Bytef*>(pixels), static_cast<uInt>(width * height * 4))) +
           "\n";
}

const uint32_t* game_picture(void*, int* width, int* height) {
    // Static, so each call returns the same address. The pass-through check compares pointers and
    // relies on it.
    static const uint32_t pixels[4] = {1, 2, 3, 4};
    *width = 2;
    *height = 2;
    return pixels;
}

class Interpolation : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The game's picture function has to be in the table before attaching, which puts the
        // interpolation's own function in its place and falls back to the game's while switched
        // off.
        extras.picture = game_picture;
        cyc_interpolation_attach(&extras);
    }
    ~Interpolation() override { cyc_interpolation_option("off"); }

    // Two frames described and the script's pictures for the phases, against the presenter's.
    void expect_as_described(const std::vector<View>& before, const std::vector<View>& after,
                             uintptr_t scene_after = 1, int32_t width = 300) {
        const std::string path = folder / "scenario.bin";
        FILE* scenario = std::fopen(path.c_str(), "wb");
        Describer describer(scenario);
        // The first frame is always scene 1. Different seeds give the two frames different pixels,
        // so one cannot be taken for the other.
        describer.frame(1, width, before, 11);
        describer.frame(scene_after, width, after, 22);
        // Closed before the script runs, or the end of the scenario could still be in the buffer.
        std::fclose(scenario);
        // Kept as text so that the script and std::stod start from the same characters. All four
        // values are exact in binary, so rounding cannot make the two sides differ.
        const std::vector<std::string> phases = {"0", "0.25", "0.5", "1"};
        std::vector<std::string> arguments = {path};
        arguments.insert(arguments.end(), phases.begin(), phases.end());
        const std::string expected = test::run_script("tests/host/interpolation_reference.py", arguments);
        std::string got;
        for (const std::string& phase : phases)
            got += presented(std::stod(phase));
        EXPECT_EQ(got, expected);
    }

    // Static because the interpolation goes on writing to the attached table, as the changes to
    // in_between_rate show.
    static CycHostExtras extras;
    test::TempDir folder;
};

CycHostExtras Interpolation::extras{};

TEST_F(Interpolation, OptionsAndTheAttachedTable) {
    EXPECT_EQ(extras.picture, cyc_interpolation_present);
    EXPECT_EQ(extras.present_in_between, cyc_interpolation_phase);
    // 59 and 361 lie just outside the range, and a number with text after it or a space before it
    // is refused as a whole.
    for (const char* refused : {"59", "361", "120fps", "", "fast", " 120"})
        EXPECT_EQ(cyc_interpolation_option(refused), 0);
    EXPECT_EQ(cyc_interpolation_option(nullptr), 0);
    EXPECT_EQ(cyc_interpolation_enabled(), 0);
    int width = 0, height = 0;
    EXPECT_EQ(cyc_interpolation_present(nullptr, &width, &height), game_picture(nullptr, &width, &height));

    ASSERT_EQ(cyc_interpolation_option("144"), 1);
    EXPECT_TRUE(extras.in_between_enabled);
    EXPECT_EQ(extras.in_between_rate, 144u);
    ASSERT_EQ(cyc_interpolation_option("off"), 1);
    EXPECT_FALSE(extras.in_between_enabled);
    EXPECT_EQ(extras.in_between_rate, 0u);

    // With no rate to read, the display's option gives 120.
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "dummy", 1), 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        EXPECT_EQ(cyc_interpolation_option("display"), 1);
        EXPECT_EQ(extras.in_between_rate, 120u);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    } else {
        EXPECT_FALSE(test::running_in_ci()) << "SDL's dummy video: " << SDL_GetError();
    }
    char json[256];
    cyc_interpolation_json(json, sizeof json);
    EXPECT_THAT(json, testing::StartsWith("\"enabled\":true,\"target_fps\":120,\"snapshots\":"));
    EXPECT_THAT(json, testing::EndsWith(",\"views\":0,\"scene_ready\":false"));
    // 700 + 200 reaches 900, past the limit, while a view of 864 starting at 0 still fits.
    EXPECT_EQ(cyc_interpolation_view(0, 700, 200, 0, 0), -1);
    EXPECT_EQ(cyc_interpolation_view(0, 0, 864, 0, 0), 0);
    EXPECT_EQ(cyc_interpolation_view(2, 0, 64, 0, 0), -1);
    // View 1 has not been described, so it has no background to hand out.
    EXPECT_EQ(cyc_interpolation_background(1, nullptr, nullptr), nullptr);
}

TEST_F(Interpolation, SlidesTheBackgroundAndMovesMatchedSprites) {
    ASSERT_EQ(cyc_interpolation_option("240"), 1);
    const View before = {
        .x = 20,
        .width = 256,
        .scroll = 100,
        .overwrite = 0,
        .sprites = {{.key = 7, .world_x = 50, .world_y = 60, .screen_x = 40, .screen_y = 30},
                    {.key = 0, .world_x = 0, .world_y = 0, .screen_x = 5, .screen_y = 200},
                    {.key = 8, .world_x = 90, .world_y = 90, .screen_x = 100, .screen_y = 100, .flags = 1},
                    {.key = 9, .world_x = 1, .world_y = 1, .screen_x = 150, .screen_y = 50},
                    {.key = 10, .world_x = 0, .world_y = 0, .screen_x = 200, .screen_y = 20}}};
    // The scroll grows by 10. Sprite 7 moves 11 in the world and therefore 1 on the screen, from
    // 40 to 41. Key 8 appears twice with one world position, and key 9 twice with two, so the
    // right partner has to be chosen. Key 10 jumps 49 in the world while staying put on the
    // screen.
    const View after = {
        .x = 20,
        .width = 256,
        .scroll = 110,
        .overwrite = 0,
        .sprites = {{.key = 7, .world_x = 61, .world_y = 55, .screen_x = 41, .screen_y = 25},
                    {.key = 0, .world_x = 0, .world_y = 0, .screen_x = 6, .screen_y = 201},
                    {.key = 8, .world_x = 95, .world_y = 93, .screen_x = 96, .screen_y = 103, .flags = 1},
                    {.key = 8, .world_x = 95, .world_y = 93, .screen_x = 104, .screen_y = 103},
                    {.key = 9, .world_x = 1, .world_y = 1, .screen_x = 150, .screen_y = 52},
                    {.key = 9, .world_x = 2, .world_y = 1, .screen_x = 158, .screen_y = 52},
                    {.key = 10, .world_x = 49, .world_y = 0, .screen_x = 200, .screen_y = 20}}};
    expect_as_described({before}, {after});
    // Two views side by side, the second one overwriting.
    View left = before, right = after;
    // At widths of 140 the views cover columns 0 to 139 and 150 to 289, inside the picture of 300
    // and without touching.
    left.width = right.width = 140;
    left.x = 0;
    right.x = 150;
    right.overwrite = 1;
    View right_before = right;
    // The right view scrolls back by 40, from 150 to 110, beside a left view that is the same in
    // both frames. Each view has to follow its own scroll.
    right_before.scroll = 150;
    expect_as_described({left, right_before}, {left, right});
}

TEST_F(Interpolation, ShowsTheNewestFrameAsItIsWhenNothingMatches) {
    ASSERT_EQ(cyc_interpolation_option("120"), 1);
    const View view = {.x = 0, .width = 200, .scroll = 0, .overwrite = 0, .sprites = {}};
    View jumped = view;
    // 49 pixels in one frame count as a jump and not as movement to be filled in.
    jumped.scroll = 49;
    expect_as_described({view}, {jumped});
    expect_as_described({view}, {view}, 2); // another scene
    View wide = view;
    // 150 + 200 is 350, wider than the picture of 300.
    wide.x = 150;
    expect_as_described({view}, {wide}, 1, 300); // the view does not fit the picture
    // The 1,025th sprite fails the frame.
    View crowded = view;
    crowded.sprites.assign(1025, {.key = 1, .world_x = 0, .world_y = 0, .screen_x = 0, .screen_y = 0});
    const std::string path = folder / "scenario.bin";
    // No script reads this scenario. The file is there because Describer writes to one.
    FILE* scenario = std::fopen(path.c_str(), "wb");
    Describer describer(scenario);
    describer.frame(1, 300, {view}, 1);
    describer.frame(1, 300, {crowded}, 2);
    std::fclose(scenario);
    char json[256];
    cyc_interpolation_json(json, sizeof json);
    // The view is still counted, but the failed frame leaves the scene not ready for pictures in
    // between.
    EXPECT_THAT(json, testing::EndsWith(",\"views\":1,\"scene_ready\":false"));
    int width = 0, height = 0;
    cyc_interpolation_phase(nullptr, 0.5);
    const uint32_t* picture = cyc_interpolation_present(nullptr, &width, &height);
    // Phase 0 must return the very same pointer as phase 0.5, which shows that nothing was blended
    // for the first call.
    cyc_interpolation_phase(nullptr, 0);
    EXPECT_EQ(cyc_interpolation_present(nullptr, &width, &height), picture); // the newest, not an output
}

} // namespace
