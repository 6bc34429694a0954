// The controls on real SDL game controllers: virtual joysticks of the game-controller type, read back the
// way the window reads its devices.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/input/cyc_input.h"
#include "host/input/zorvat_input.h"
#include "host/settings/cyc_settings.h"
#include "tests/support/files.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"

using testing::ElementsAre;

namespace {

constexpr uint8_t kSelect = 0x20, kB = 0x40;

// Holds the virtual devices of a test. The position in controllers, the position in guids_ and the
// pad number in a snapshot are the same number, so attach must add to both lists together.
class SdlControllers : public testing::Test {
protected:
    void SetUp() override {
        if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
            // Copied at once, since the text belongs to SDL and a later SDL call may replace it.
            const std::string error = SDL_GetError();
            // A machine without a usable SDL skips the test, but on the build server the same
            // thing is a failure, so the tests cannot drop out there unnoticed.
            ASSERT_FALSE(test::running_in_ci()) << "SDL cannot start: " << error;
            GTEST_SKIP() << "SDL cannot start: " << error;
        }
        started_ = true;
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that failed or skipped, when there is nothing to close
        // or shut down.
        if (!started_) return;
        // The controllers are closed while SDL still runs; SDL_Quit comes last.
        for (SDL_GameController* controller : controllers)
            SDL_GameControllerClose(controller);
        for (int index : attached_)
            SDL_JoystickDetachVirtual(index);
        SDL_Quit();
    }

    // Attaches a virtual controller with SDL's six axes and 21 buttons, and opens it.
    SDL_GameController* attach(uint16_t product, const char* name) {
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = kCycPadAxes;
        desc.nbuttons = kCycPadButtons;
        desc.vendor_id = 0x6d6f;
        // The product number goes into the GUID. Tests that need two distinct controllers pass
        // different numbers, and the twins pass the same number and name to get equal GUIDs.
        desc.product_id = product;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        attached_.push_back(index);
        EXPECT_TRUE(SDL_IsGameController(index));
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        EXPECT_NE(controller, nullptr) << SDL_GetError();
        controllers.push_back(controller);
        guids_.emplace_back();
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)),
                                  guids_.back().data(), static_cast<int>(guids_.back().size()));
        return controller;
    }

    // Sets the complete state of the controller: whatever is not listed is released or centred.
    // The values show up at the SDL_GameControllerUpdate in read_frame, not before.
    static void set(SDL_GameController* controller, std::vector<SDL_GameControllerButton> buttons,
                    std::vector<std::pair<SDL_GameControllerAxis, int16_t>> axes = {}) {
        SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
        for (int button = 0; button < kCycPadButtons; ++button)
            SDL_JoystickSetVirtualButton(joystick, button, 0);
        for (int axis = 0; axis < kCycPadAxes; ++axis)
            SDL_JoystickSetVirtualAxis(joystick, axis, 0);
        // A trigger's raw range runs from -32768 to 32767, so the 0 written above would leave it
        // half pressed. This has to come after the loop over all axes and before the caller's own
        // values.
        for (SDL_GameControllerAxis trigger :
             {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
            SDL_JoystickSetVirtualAxis(joystick, trigger, SDL_JOYSTICK_AXIS_MIN); // released
        for (SDL_GameControllerButton button : buttons)
            SDL_JoystickSetVirtualButton(joystick, button, 1);
        for (auto [axis, value] : axes)
            SDL_JoystickSetVirtualAxis(joystick, axis, value);
    }

    // The snapshot the window takes.
    CycInputFrame read_frame() {
        // Without this call SDL would go on reporting the state from before the last set.
        SDL_GameControllerUpdate();
        CycInputFrame frame = {};
        // The snapshot borrows the key array and the GUID texts of the fixture; it holds no
        // copies.
        frame.keys = keys.data();
        frame.key_count = kCycKeyCount;
        for (SDL_GameController* controller : controllers) {
            const int pad = frame.pad_count++;
            // Bit n of the word stands for SDL's button n, so Back, which is button 4, becomes 1
            // << 4.
            for (int button = 0; button < kCycPadButtons; ++button)
                if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)))
                    frame.buttons[pad] |= 1u << button;
            for (int axis = 0; axis < kCycPadAxes; ++axis)
                frame.axes[pad][axis] =
                    SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(axis));
            frame.guid[pad] = guids_[pad].data();
        }
        return frame;
    }

    // The layer's snapshots of the same controllers.
    std::vector<zi_device> zi_devices_now() {
        // Built from one read_frame, so that both input layers are tested with the same view of
        // the devices.
        const CycInputFrame frame = read_frame();
        std::vector<zi_device> devices;
        for (int pad = 0; pad < frame.pad_count; ++pad) {
            zi_device device = {};
            // The instance ID stays with the device for as long as it is connected, while its
            // index can change. The tests pass this ID to zi_assign and zi_device_label.
            device.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controllers[pad]));
            device.buttons = frame.buttons[pad];
            // snprintf cuts a name that is too long for the field and still ends it with a zero.
            std::snprintf(device.name, sizeof device.name, "%s", SDL_GameControllerName(controllers[pad]));
            std::snprintf(device.guid, sizeof device.guid, "%s", frame.guid[pad]);
            std::copy_n(frame.axes[pad], kCycPadAxes, device.axes);
            devices.push_back(device);
        }
        return devices;
    }

    // Reads the controllers anew on each call, so a test can go straight from set to eval.
    CycInputState eval(const CycBindings& bindings) {
        const CycInputFrame frame = read_frame();
        CycInputState state;
        cyc_input_eval(&bindings, &frame, &state);
        return state;
    }

    // The pointer leads into guids_, which may move when it grows, so it is good only until the
    // next attach.
    const char* guid(int pad) const { return guids_[pad].data(); }

    std::vector<SDL_GameController*> controllers;
    // Left at zero throughout: no key is down, and whatever the tests see comes from the
    // controllers.
    std::array<uint8_t, kCycKeyCount> keys{};

private:
    bool started_ = false;
    std::vector<int> attached_;
    // One text per controller, in order of attachment. A GUID takes 32 hexadecimal digits and a
    // closing zero, which fits the 40 characters.
    std::vector<std::array<char, 40>> guids_;
};

TEST_F(SdlControllers, ButtonsAndAxesArriveInSdlsOrder) {
    SDL_GameController* pad = attach(1, "NESZorvat test pad");
    set(pad, {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_PADDLE4},
        {{SDL_CONTROLLER_AXIS_LEFTX, -32768}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768}});
    CycInputFrame frame = read_frame();
    // Back is button 4 and the fourth paddle is button 19, so the bits also prove that buttons
    // beyond the usual pad get through.
    EXPECT_EQ(frame.buttons[0], 1u << 4 | 1u << 19);
    EXPECT_EQ(frame.axes[0][SDL_CONTROLLER_AXIS_LEFTX], -32768);
    // A trigger's whole travel reads as 0 to 32,767.
    EXPECT_EQ(frame.axes[0][SDL_CONTROLLER_AXIS_TRIGGERRIGHT], 0);
    set(pad, {}, {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767}});
    EXPECT_EQ(read_frame().axes[0][SDL_CONTROLLER_AXIS_TRIGGERRIGHT], 32767);
}

TEST_F(SdlControllers, ShortcutsTakeTheirButtonsFromThePlayers) {
    SDL_GameController* first = attach(1, "NESZorvat test pad");
    SDL_GameController* second = attach(2, "NESZorvat test pad");
    CycBindings bindings;
    cyc_bindings_default(&bindings);

    set(first, {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_LEFTSTICK});
    CycInputState state = eval(bindings);
    EXPECT_EQ(state.shortcuts[kShortcutStateMenu], 1);
    // Back alone is Select, as checked next. As part of the shortcut it must not reach the player
    // as well.
    EXPECT_EQ(state.pads[0] & kSelect, 0);
    set(first, {SDL_CONTROLLER_BUTTON_BACK});
    state = eval(bindings);
    EXPECT_EQ(state.shortcuts[kShortcutStateMenu], 0);
    EXPECT_EQ(state.pads[0], kSelect);

    // Past half way the trigger fast-forwards and presses nothing bound to it.
    bindings.buttons[0][1].pad = kCycPadAxisFirst + 2 * SDL_CONTROLLER_AXIS_TRIGGERRIGHT + 1;
    set(first, {}, {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0}}); // reads as half way, 16,383
    // Each axis has two codes, the second one for the positive direction, so the right trigger,
    // axis 5, pulled is kCycPadAxisFirst + 11. At exactly half way the shortcut stays off and the
    // trigger still works as the player's B.
    state = eval(bindings);
    EXPECT_EQ(state.shortcuts[kShortcutFastForward], 0);
    EXPECT_EQ(state.pads[0], kB);
    set(first, {}, {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 100}});
    state = eval(bindings);
    // Only fast-forward is on, and the B bound to the same trigger is gone from the pad.
    EXPECT_THAT(state.shortcuts, ElementsAre(0, 0, 1, 0, 0, 0, 0));
    EXPECT_EQ(state.pads[0], 0);
    EXPECT_EQ(state.pads[1], 0);

    // Two controllers take the slots in order, unless the settings name one by its GUID.
    set(first, {});
    set(second, {SDL_CONTROLLER_BUTTON_START});
    state = eval(bindings);
    EXPECT_THAT(state.slot, ElementsAre(0, 1));
    EXPECT_THAT(state.pads, ElementsAre(0, 0x10));
    // The next step names a controller by GUID, which picks out one of the two only if the GUIDs
    // differ.
    ASSERT_STRNE(guid(0), guid(1));
    // Naming the first controller for player slot 1 leaves the second one to slot 0, so the Start
    // that is still held moves from pads[1] to pads[0].
    std::strcpy(bindings.device[1], guid(0));
    state = eval(bindings);
    EXPECT_THAT(state.slot, ElementsAre(1, 0));
    EXPECT_THAT(state.pads, ElementsAre(0x10, 0));

    // And the GUID reaches the settings file and back.
    test::TempDir folder;
    CycSettings settings;
    cyc_settings_default(&settings);
    std::strcpy(settings.bindings.device[1], guid(0));
    const std::string path = folder / "config.ini";
    ASSERT_TRUE(cyc_settings_save(&settings, path.c_str(), nullptr));
    CycSettings back;
    // The defaults are filled in first and name no such device, so the GUID compared below must
    // have come from the file.
    cyc_settings_default(&back);
    ASSERT_TRUE(cyc_settings_load(&back, path.c_str(), stderr, nullptr));
    EXPECT_STREQ(back.bindings.device[1], guid(0));
}

TEST_F(SdlControllers, TheDeviceLayerKeepsSeatsAcrossUpdates) {
    SDL_GameController* first = attach(7, "NESZorvat twin");
    SDL_GameController* second = attach(7, "NESZorvat twin");
    // The steps below depend on two controllers that a GUID cannot tell apart.
    ASSERT_STREQ(guid(0), guid(1));
    zi_context* context = zi_create(2, 2, nullptr, nullptr);
    // Sends the present state of the controllers to the layer. The layer sees a change made by set
    // only after this, so each set below is followed by an update before the next poll or sample.
    auto update = [&] {
        const std::vector<zi_device> devices = zi_devices_now();
        zi_update(context, devices.data(), static_cast<int>(devices.size()), keys.data(), keys.size());
        return devices;
    };
    // Kept for the IDs, which stay the same through the later updates because the controllers stay
    // attached.
    const std::vector<zi_device> devices = update();

    // Seat 0 wants that GUID; two controllers carry it, so it waits for the player.
    zi_player seat;
    // Reads the seat first, so that the fields not set here go back as they were.
    zi_get_player(context, 0, &seat);
    seat.sources = kZiSourceController;
    // Codes for buttons are SDL's number plus one, since button A is 0 and a code of 0 has to mean
    // none.
    seat.pad_codes[0] = SDL_CONTROLLER_BUTTON_A + 1;
    std::strcpy(seat.guid, guid(0));
    ASSERT_EQ(zi_configure(context, 0, &seat), 1);
    update();
    EXPECT_EQ(zi_connected(context, 0), 0);
    char label[64];
    zi_device_label(context, devices[1].id, label, sizeof label);
    // The number tells devices of the same name apart in a list. The label of a seat, checked
    // below, shows the name without it.
    EXPECT_STREQ(label, "NESZorvat twin (2)");

    // Assigning takes a controller from the seat that had it.
    ASSERT_EQ(zi_assign(context, 0, kZiSourceController, devices[1].id), 1);
    ASSERT_EQ(zi_assign(context, 1, kZiSourceController, devices[1].id), 1);
    EXPECT_EQ(zi_connected(context, 0), 0);
    EXPECT_STREQ(zi_player_label(context, 0), "None");
    EXPECT_STREQ(zi_player_label(context, 1), "NESZorvat twin");
    update();
    EXPECT_EQ(zi_connected(context, 1), 1);

    // A capture waits until the press that began it is released, and ignores small stick movements.
    set(second, {SDL_CONTROLLER_BUTTON_A});
    update();
    EXPECT_EQ(zi_sample(context, 1), 0u); // seat 1 kept no codes
    // The capture begins while A is still down, so the polls return 0 until an update shows it
    // released; otherwise the press that opened the capture would be taken as the answer.
    ASSERT_EQ(zi_capture_begin(context, 1), 1);
    EXPECT_EQ(zi_capture_poll(context, 1), 0);
    update();
    EXPECT_EQ(zi_capture_poll(context, 1), 0);
    set(second, {});
    update();
    EXPECT_EQ(zi_capture_poll(context, 1), 0); // released: armed
    set(second, {}, {{SDL_CONTROLLER_AXIS_RIGHTY, -20000}});
    update();
    // A stick counts only beyond 20,000: -20000 is still ignored, and -20001 is taken.
    EXPECT_EQ(zi_capture_poll(context, 1), 0);
    set(second, {}, {{SDL_CONTROLLER_AXIS_RIGHTY, -20001}});
    update();
    // The right stick's vertical axis is number 3, and its negative direction has the first code
    // of the pair: kCycPadAxisFirst + 6.
    EXPECT_EQ(zi_capture_poll(context, 1), kCycPadAxisFirst + 2 * SDL_CONTROLLER_AXIS_RIGHTY);
    set(second, {SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_GUIDE});
    update();
    EXPECT_EQ(zi_capture_poll(context, 1), 0); // the capture is over
    // Y and Guide are still held from the step before, so this capture also has to see them
    // released, and be polled in that state, before it accepts a press.
    zi_capture_begin(context, 1);
    zi_capture_poll(context, 1);
    set(second, {}); // released ...
    update();
    zi_capture_poll(context, 1);
    set(second, {SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_GUIDE}); // ... the lowest button of two
    update();
    // Y is button 3 and Guide is button 5, so the lower one wins and the code is 3 + 1 = 4.
    EXPECT_EQ(zi_capture_poll(context, 1), SDL_CONTROLLER_BUTTON_Y + 1);
    (void)first;
    zi_destroy(context);
}

} // namespace
