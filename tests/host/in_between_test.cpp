// The path of a game that draws its own pictures between frames: the schedule of in-between pictures and
// the emulation thread that runs the frame meanwhile. This program is such a game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "host/game/cyc_host_extras.h"
#include "host/window/cyc_present.h"
#include "native/cyc_run.h"
#include "tests/console/console.h"
#include "tests/support/ines_image.h"

namespace {

CycPresentation present; // as the window record holds it

std::vector<double> s_phases;
std::vector<bool> s_while_emulating; // whether a frame ran on the emulation thread meanwhile
uint32_t s_pixels[16 * 16];

const uint32_t* picture(void*, int* width, int* height) {
    *width = *height = 16;
    return s_pixels;
}
void in_between(void*, double phase) {
    s_phases.push_back(phase);
    s_while_emulating.push_back(present.emu_frame_active);
}

CycHostExtras s_extras = {
    .picture = picture, .in_between_rate = 240, .present_in_between = in_between, .in_between_enabled = true};

} // namespace

const CycHostExtras* cyc_host_extras() {
    return &s_extras;
}

namespace {

class InBetween : public testing::Test {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        present.renderer = SDL_CreateSoftwareRenderer(surface);
        s_phases.clear();
        s_while_emulating.clear();
    }
    void TearDown() override {
        cyc_present_shutdown(&present);
        zp_sdl2_destroy(present.texture);
        present.texture = nullptr;
        SDL_DestroyRenderer(present.renderer);
        present.renderer = nullptr;
        SDL_FreeSurface(surface);
    }
    SDL_Surface* surface = nullptr;
};

TEST_F(InBetween, PicturesFillThePeriodUntilTheDeadline) {
    const uint64_t f = SDL_GetPerformanceFrequency();
    const uint64_t period = uint64_t(double(f) * 0.016639267339780495);
    const uint64_t now = SDL_GetPerformanceCounter();
    // At 240 Hz three pictures fit between two frames, at a quarter, a half and three quarters.
    present.ib = {true, now, f / 240, period, 1, 0};
    ib_present(&present, UINT64_MAX);
    ASSERT_EQ(s_phases.size(), 3u);
    EXPECT_NEAR(s_phases[0], 0.25, 0.01);
    EXPECT_NEAR(s_phases[1], 0.50, 0.01);
    EXPECT_NEAR(s_phases[2], 0.75, 0.01);
    EXPECT_FALSE(present.ib.active);
    EXPECT_GT(present.ib.cost, 0u);

    // A deadline before the second picture leaves the rest for later.
    s_phases.clear();
    const uint64_t start = SDL_GetPerformanceCounter();
    present.ib = {true, start, f / 240, period, 1, 0};
    ib_present(&present, start + f / 240 + f / 480);
    EXPECT_EQ(s_phases.size(), 1u);
    EXPECT_TRUE(present.ib.active);
    EXPECT_EQ(present.ib.next, 2u);
}

TEST_F(InBetween, AScheduledFrameRunsOnTheEmulationThread) {
    test::boot(test::InesImage{}.with_code({0x4C, 0x00, 0xF0}));
    const uint64_t f = SDL_GetPerformanceFrequency();
    present.ib = {true, SDL_GetPerformanceCounter(), f / 240, uint64_t(double(f) * 0.016639267339780495), 1,
                  0};
    const uint32_t frames = cyc_ring_frame;
    cyc_present_run_frame(&present, false, false);
    EXPECT_EQ(cyc_ring_frame, frames + 1);
    EXPECT_EQ(s_while_emulating, (std::vector<bool>{true, true, true})); // shown while the frame ran
    EXPECT_FALSE(present.ib.active);
    EXPECT_FALSE(present.emu_frame_active);
    // Fast-forward runs it here, with no pictures between.
    s_phases.clear();
    present.ib.active = true;
    cyc_present_run_frame(&present, true, false);
    EXPECT_EQ(cyc_ring_frame, frames + 2);
    EXPECT_TRUE(s_phases.empty());
}

} // namespace
