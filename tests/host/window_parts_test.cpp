// The parts of the window run that need no window: its size, the Alt+Enter latch, the virtual controller's
// script, the quick slot's name and the controllers it opens.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/window/cyc_sdl.h"
#include "host/window/cyc_sdl/state.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"

using testing::ElementsAre;

namespace {

// Calls the window code's helpers directly, mostly with tables of inputs and expected results, so
// no window is opened. The sizing, latch, script and slot-name helpers get their data as
// arguments, and the latch alone carries state from one call to the next. The controller test
// instead works on the shared s_window: virtual joysticks are attached first, then opened, read
// and closed through it, and detached last.
TEST(WindowSize, GivesUpWholePicturesThenKeepsTheAspect) {
    struct Case {
        int scale, available_w, available_h;
        int width, height;
    };
    // At scale 3 the picture needs 768x720; 680 rows are too few, so the first case drops to scale
    // 2, while 1032 rows keep 3. When not even scale 1 fits, the tighter side decides and the
    // other follows 256:240, rounded down: width 200 gives 187.5, so 187, and height 120 gives
    // width 128.
    const Case cases[] = {
        {.scale = 3, .available_w = 1366, .available_h = 728 - 48, .width = 512, .height = 480},
        {.scale = 3, .available_w = 1920, .available_h = 1080 - 48, .width = 768, .height = 720},
        {.scale = 8, .available_w = 0, .available_h = 0, .width = 2048, .height = 1920}, // bounds unknown
        {.scale = 1, .available_w = 200, .available_h = 300, .width = 200, .height = 187},
        {.scale = 2, .available_w = 400, .available_h = 120, .width = 128, .height = 120},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        cyc_window_fit(c.scale, 256, 240, c.available_w, c.available_h, &width, &height);
        EXPECT_EQ(width, c.width) << c.scale << " in " << c.available_w << "x" << c.available_h;
        EXPECT_EQ(height, c.height) << c.scale << " in " << c.available_w << "x" << c.available_h;
    }
}

TEST(EnterLatch, ReleasingAltFirstNeverHandsTheGameAnEnter) {
    // Held keys per step, and whether the snapshot still shows Return afterwards.
    struct Step {
        bool alt, enter;
        bool enter_seen;
    };
    const Step steps[] = {
        {.alt = false, .enter = true, .enter_seen = true}, // Enter alone is the game's
        {.alt = false, .enter = false, .enter_seen = false},
        {.alt = true, .enter = false, .enter_seen = false},
        {.alt = true, .enter = true, .enter_seen = true},   // the chord: the evaluation sees both
        {.alt = false, .enter = true, .enter_seen = false}, // Alt let go first: still the chord's
        {.alt = false, .enter = true, .enter_seen = false},
        {.alt = false, .enter = false, .enter_seen = false},
        {.alt = false, .enter = true, .enter_seen = true}, // a fresh press
    };
    // The latch outlives the steps, since it has to remember that an Enter began as part of the
    // chord until that key is released.
    uint8_t latch = 0;
    int index = 0;
    for (const Step& step : steps) {
        // Each step starts from a fresh snapshot, because the call may clear Enter in the array it
        // is given. Right Alt and the keypad Enter stand for the chord here.
        std::array<uint8_t, kCycKeyCount> keys{};
        keys[SDL_SCANCODE_RALT] = step.alt;
        keys[SDL_SCANCODE_KP_ENTER] = step.enter;
        cyc_enter_latch(keys.data(), &latch);
        EXPECT_EQ(keys[SDL_SCANCODE_KP_ENTER] != 0, step.enter_seen) << "step " << index;
        ++index;
    }
}

TEST(VirtualPadScript, ReadsFramesAndPadCodes) {
    const std::string long_line = "300 " + std::string(300, ' ') + "y";
    std::vector<CycPadStep> steps;
    // Eight lines make five steps: the comment, the empty line and the line without a leading
    // frame number add nothing. Spaces and tabs both separate words, and "a+b" means the same as
    // "a b".
    ASSERT_TRUE(cyc_vpad_parse({"# comment", "", "  120 a b - x", "no frame", "130\tleftx+ righttrigger+",
                                "140 a+b lefty-", "150", long_line},
                               "pad.txt", &steps));
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].frame, 120);
    EXPECT_EQ(steps[0].buttons, 0b11u); // "x" after "-" is ignored
    EXPECT_EQ(steps[1].frame, 130);
    EXPECT_EQ(steps[1].buttons, 0u);
    // Axes follow SDL's order, leftx first and righttrigger sixth. A "+" or "-" suffix pushes an
    // axis to the end of the signed 16-bit range, and axes not named stay at 0.
    EXPECT_THAT(steps[1].axes, ElementsAre(32767, 0, 0, 0, 0, 32767));
    EXPECT_EQ(steps[2].buttons, 0b11u);
    EXPECT_THAT(steps[2].axes, ElementsAre(0, -32768, 0, 0, 0, 0));
    EXPECT_EQ(steps[3].frame, 150); // releases everything
    EXPECT_EQ(steps[3].buttons, 0u);
    // A line longer than any buffer stays one line: its last word is no step of its own.
    EXPECT_EQ(steps[4].frame, 300);
    EXPECT_EQ(steps[4].buttons, 1u << SDL_CONTROLLER_BUTTON_Y);
}

TEST(VirtualPadScript, AnUnknownInputEndsTheScript) {
    std::vector<CycPadStep> steps;
    // Starts true so that only the parser's own result can make the check below pass.
    bool parsed = true;
    const test::Captured printed = test::captured([&] {
        parsed = cyc_vpad_parse({"10 a", "20 a jump"}, "pad.txt", &steps);
    });
    EXPECT_FALSE(parsed);
    EXPECT_EQ(printed.err, "pad.txt: unknown controller input jump\n");
    // The valid "10 a" before the bad line is not delivered either: a script is taken whole or not
    // at all.
    EXPECT_TRUE(steps.empty());
}

TEST(QuickSlot, TakesTheImageNameWithoutItsExtension) {
    struct Case {
        const char* image;
        const char* name;
    };
    // Both kinds of slash end a folder, and only the last dot starts an extension, so "a.b.nes"
    // keeps "a.b". A dot that opens the name is part of it, and an empty name falls back to
    // "game".
    const Case cases[] = {
        {.image = "D:\\roms\\Lantern of Moss (USA).nes", .name = "Lantern of Moss (USA)"},
        {.image = "/a/b/lantern.nes", .name = "lantern"},
        {.image = "other/lantern.nes", .name = "lantern"}, // another folder, the same slot
        {.image = "roms/", .name = "game"},
        {.image = "", .name = "game"},
        {.image = "x/.nes", .name = ".nes"},
        {.image = "x/a.b.nes", .name = "a.b"},
        {.image = "plain", .name = "plain"},
    };
    for (const Case& c : cases) {
        char name[512];
        cyc_slot_base_name(c.image, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.image;
    }
}

TEST(GameControllers, NineVirtualJoysticksOpenAsEight) {
    // A machine without controller support skips the test, but in CI the same failure counts as an
    // error.
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
        ASSERT_FALSE(test::running_in_ci()) << SDL_GetError();
        GTEST_SKIP() << SDL_GetError();
    }
    std::vector<int> attached;
    for (int i = 0; i < 9; ++i) {
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = kCycPadAxes;
        desc.nbuttons = kCycPadButtons;
        desc.product_id = static_cast<uint16_t>(0x100 + i);
        desc.name = "pad";
        // The returned device index is kept for detaching at the end.
        attached.push_back(SDL_JoystickAttachVirtualEx(&desc));
        ASSERT_GE(attached.back(), 0) << SDL_GetError();
    }
    // Opening prints one line per controller taken, so the ninth joystick must leave no line as
    // well as no count.
    const test::Captured printed = test::captured([] { open_pads(&s_window); });
    EXPECT_EQ(cyc_sdl_pad_count(), 8);
    const std::vector<std::string> lines = test::split_lines(printed.out);
    ASSERT_EQ(lines.size(), 8u);
    // The 32 hex digits are the joystick's SDL GUID; the name before them is left open.
    EXPECT_THAT(lines[0], testing::MatchesRegex(R"(\[cyc input\] controller 0: .* \([0-9a-f]{32}\))"));

    CycInputFrame frame;
    read_frame(&s_window, &frame);
    EXPECT_EQ(frame.pad_count, 8);
    EXPECT_EQ(frame.key_count, kCycKeyCount);
    close_pads(&s_window);
    // Detached from the last to the first, because removing a device shifts the indices of those
    // after it and would make the stored ones wrong.
    for (int index = static_cast<int>(attached.size()); index-- > 0;)
        SDL_JoystickDetachVirtual(attached[index]);
    SDL_Quit();
}

} // namespace
