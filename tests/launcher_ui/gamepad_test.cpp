// The launcher's gamepad list over SDL's virtual joysticks: eight at most, the button mask, the rest limit,
// the frame loop's D-pad capture over two pads, and identities as the hash of the GUID text, a zero byte, a
// marker and the device path or serial.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "launcher/model/launcher_model.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/launcher_input.h"
#include "tests/support/process.h"
#include "tests/support/virtual_pad.h"

namespace {

struct VirtualPads : testing::Test {
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        launcher_input_shutdown();
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // A controller with 21 buttons and 6 axes.
    int attach() {
        int index = attach_virtual_pad();
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }
    SDL_Joystick* joystick(int32_t instance) { return SDL_JoystickFromInstanceID(instance); }
};

TEST_F(VirtualPads, NinePadsListEight) {
    for (int i = 0; i < 9; ++i)
        attach();
    LauncherGamepadInfo pads[kLauncherMaxPads + 2];
    EXPECT_EQ(launcher_input_poll(pads, 10, 0), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_GE(pads[i].instance_id, 0);
        EXPECT_EQ(strlen(pads[i].guid), 32u);
        EXPECT_STRNE(pads[i].name, "");
        EXPECT_STREQ(pads[i].identity, ""); // virtual devices have neither a stable path nor a serial
        EXPECT_EQ(pads[i].gyro_valid, 0);   // nor a gyroscope
    }
}

TEST_F(VirtualPads, TheButtonMaskAndTheRestLimit) {
    attach();
    LauncherGamepadInfo pads[kLauncherMaxPads];
    ASSERT_EQ(launcher_input_poll(pads, kLauncherMaxPads, 1), 1);
    const int32_t id = pads[0].instance_id;
    SDL_Joystick* j = joystick(id);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(launcher_input_gamepad_at_rest(id), 1);
    // SDL's mapping of virtual pads ends at button 19 (paddle 4), so the touchpad's bit 20 stays unseen here.
    for (int button : {14, 19}) {
        SDL_JoystickSetVirtualButton(j, button, SDL_PRESSED);
        SDL_GameControllerUpdate();
        EXPECT_EQ(launcher_input_gamepad_button_mask(id), 1u << button);
        EXPECT_EQ(launcher_input_gamepad_at_rest(id), 0);
        SDL_JoystickSetVirtualButton(j, button, SDL_RELEASED);
        SDL_GameControllerUpdate();
    }
    for (int axis : {0, 3}) { // the sticks; a trigger maps its raw range onto 0..32767
        SDL_JoystickSetVirtualAxis(j, axis, 7999);
        SDL_GameControllerUpdate();
        EXPECT_EQ(launcher_input_gamepad_at_rest(id), 1) << axis;
        SDL_JoystickSetVirtualAxis(j, axis, 8000);
        SDL_GameControllerUpdate();
        EXPECT_EQ(launcher_input_gamepad_at_rest(id), 0) << axis;
        SDL_JoystickSetVirtualAxis(j, axis, -7999);
        SDL_GameControllerUpdate();
        EXPECT_EQ(launcher_input_gamepad_at_rest(id), 1) << axis;
        SDL_JoystickSetVirtualAxis(j, axis, 0);
    }
    // A pad that is gone is closed by the next poll and then counts as at rest.
    SDL_JoystickDetachVirtual(0);
    SDL_GameControllerUpdate();
    EXPECT_EQ(launcher_input_poll(pads, kLauncherMaxPads, 0), 0);
    EXPECT_EQ(launcher_input_gamepad_button_mask(id), 0u);
}

// The capture names its pad as instance + 1. Two pads: the second holds D-pad up, the first is at rest, so
// a slot read as an instance would listen to the wrong one.
TEST_F(VirtualPads, TheDpadCaptureListensToThePadItsSlotNames) {
    attach();
    attach();
    LauncherGamepadInfo pads[kLauncherMaxPads];
    ASSERT_EQ(launcher_input_poll(pads, kLauncherMaxPads, 0), 2);
    const int32_t first = pads[0].instance_id, second = pads[1].instance_id;
    SDL_JoystickSetVirtualButton(joystick(second), 11, SDL_PRESSED); // D-pad up
    SDL_GameControllerUpdate();

    ZorvatLauncherCSettings settings{};
    ZorvatLauncherCGameInfo game{};
    game.title = "Pads";
    game.system_name = "PLAYSTATION";
    auto model = std::make_unique<LauncherModel>();
    memset(static_cast<void*>(model.get()), 0, sizeof(LauncherModel));
    launcher_model_init(model.get(), &settings, &game, "");
    ASSERT_STREQ(model->profile->id, "psx");
    LauncherModel* m = model.get();
    auto arm = [m](int wait_release) {
        m->capturing = m->capture_pad = 1;
        m->capture_row = 0; // up
        m->wait_release = uint8_t(wait_release);
    };

    arm(1);
    launcher_loop_psx_dpad_capture(m, first + 1); // the first pad rests: the wait ends, nothing is held
    EXPECT_EQ(m->wait_release, 0);
    EXPECT_EQ(m->capturing, 1);
    arm(1);
    launcher_loop_psx_dpad_capture(m, second + 1); // the second still holds up
    EXPECT_EQ(m->wait_release, 1);
    arm(0);
    launcher_loop_psx_dpad_capture(m, 0); // no pad known: nothing to read
    EXPECT_EQ(m->capturing, 1);
    launcher_loop_psx_dpad_capture(m, second + 1);
    EXPECT_EQ(m->capturing, 0); // taken, and the capture ends
    launcher_model_release(m);
}

TEST(LauncherGamepadIdentity, IsTheShaOfGuidZeroMarkerAndKey) {
    const char* guid = "03000000de2800000112000001000000";
    const char* path = "/dev/input/by-id/usb-Pad-event-joystick";
    test::ProcessResult r = test::run_process(
        {"/bin/sh", "-c", std::string("printf '%s\\0p%s' ") + guid + " " + path + " | sha256sum"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    char id[65];
    launcher_input_identity(id, guid, path, "ignored-serial");
    EXPECT_EQ(std::string(id), r.out.substr(0, 64));
    r = test::run_process({"/bin/sh", "-c", std::string("printf '%s\\0s%s' ") + guid + " SER-1 | sha256sum"});
    launcher_input_identity(id, guid, "/dev/input/event3", "SER-1");
    EXPECT_EQ(std::string(id), r.out.substr(0, 64));
}

} // namespace
