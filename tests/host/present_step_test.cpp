// `show` and the present step on SDL's software renderer: the sharp prescale, the picture files of
// --present-out, the skip rules, vsync following fast passes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <set>
#include <string>

#include "host/window/cyc_present.h"
#include "tests/console/console.h"
#include "tests/support/files.h"
#include "tests/support/ines_image.h"
#include "tests/support/png_image.h"

namespace {

CycPresentation present; // as the window record holds it

class Present : public testing::Test {
protected:
    void SetUp() override {
        test::boot(test::InesImage{}.with_code({0x4C, 0x00, 0xF0}));
        test::run_frames(1);
        cyc_settings_default(&settings);
        settings.vsync = 0;
        present.settings = &settings;
    }
    void TearDown() override {
        zp_sdl2_destroy(present.texture);
        present.texture = nullptr;
        if (present.renderer) SDL_DestroyRenderer(present.renderer);
        present.renderer = nullptr;
        if (surface) SDL_FreeSurface(surface);
        present.settings = nullptr;
        cyc_present_set_output(&present, nullptr, 0);
        present.vsync_supported = present.vsync_active = false;
    }
    void canvas(int width, int height) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        present.renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(present.renderer, nullptr) << SDL_GetError();
        SDL_RenderSetLogicalSize(present.renderer, 256, 240);
    }

    CycSettings settings;
    SDL_Surface* surface = nullptr;
};

TEST_F(Present, SharpFilterPrescalesByTheWholePartOfTheScale) {
    settings.sharp_filter = 1;
    struct Case {
        int width, height, target_width;
    };
    for (const Case c : {Case{896, 840, 768}, {486, 456, 0}, {512, 480, 512}, {256, 240, 0}}) {
        canvas(c.width, c.height);
        show(&present);
        ASSERT_NE(present.texture, nullptr);
        EXPECT_EQ(present.texture->sharp_width, c.target_width) << c.width << "x" << c.height;
        EXPECT_EQ(present.texture->sharp == nullptr, c.target_width == 0);
        TearDown();
        SetUp();
        settings.sharp_filter = 1;
    }
    // Without SharpFilter there is no intermediate target.
    settings.sharp_filter = 0;
    canvas(896, 840);
    show(&present);
    EXPECT_EQ(present.texture->sharp, nullptr);
}

TEST_F(Present, PictureFilesTakeTheFileNamesExtension) {
    test::TempDir folder;
    std::filesystem::create_directory(folder / "out.d");
    canvas(512, 480);
    cyc_present_set_output(&present, (folder / "out.d" / "frame").c_str(), 3);
    CycPacer pacer;
    cyc_pacing_begin(&pacer, SDL_GetPerformanceFrequency(), 0.016639267339780495,
                     SDL_GetPerformanceCounter());
    for (long pass = 0; pass < 8; ++pass)
        EXPECT_TRUE(cyc_present_step(&present, &pacer, {}, pass, pass + 10));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "out.d"))
        names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"frame_00010.png", "frame_00013.png", "frame_00016.png"}));
    const test::Picture shot = test::read_png(folder / "out.d" / "frame_00010.png");
    EXPECT_EQ(shot.width, 512); // the whole drawable
    EXPECT_EQ(shot.height, 480);
    EXPECT_NE(pacer.last_present, 0u);

    // A folder in the way is reported, and the run goes on.
    cyc_present_set_output(&present, (folder / "missing" / "x.png").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(cyc_present_step(&present, &pacer, {}, 0, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot write " + (folder / "missing" / "x_00001.png").string() + "\n");
}

TEST_F(Present, FastPassesThroughVsyncAreNotShown) {
    canvas(256, 240);
    CycPacer pacer;
    cyc_pacing_begin(&pacer, SDL_GetPerformanceFrequency(), 0.016639267339780495,
                     SDL_GetPerformanceCounter());
    // Vsync that cannot be switched off stays on: a fast pass is then not presented.
    present.vsync_active = true;
    present.vsync_supported = false;
    settings.vsync = 1;
    cyc_present_vsync(&present, true);
    EXPECT_TRUE(present.vsync_active);
    EXPECT_FALSE(cyc_present_step(&present, &pacer, {.fast = true}, 0, 0));
    EXPECT_EQ(pacer.last_present, 0u);
    // The software renderer switches it: off for the fast pass, which is then shown, on again after.
    present.vsync_supported = true;
    cyc_present_vsync(&present, true);
    EXPECT_FALSE(present.vsync_active);
    EXPECT_TRUE(cyc_present_step(&present, &pacer, {.fast = true}, 1, 1));
    cyc_present_vsync(&present, false);
    EXPECT_TRUE(present.vsync_active);
}

} // namespace
