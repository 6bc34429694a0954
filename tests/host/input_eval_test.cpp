// From one snapshot of keyboard and controllers to pad bytes and shortcuts, on made-up snapshots.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/input/cyc_input.h"

using testing::ElementsAre;

namespace {

// Checks how one snapshot of keys, buttons, axes and GUIDs turns into pad bytes, game buttons,
// shortcuts and controller slots under a set of bindings. The fixture starts from the default
// bindings and an empty snapshot, a test edits either of them, and eval() computes a new state.
// Keys, buttons and plugged controllers stay as they are until a test resets them, so later checks
// in a test build on the earlier ones. A pad byte has one bit per button, which lets expected
// values be joined with |.
constexpr uint8_t kA = 0x80, kB = 0x40, kSelect = 0x20, kStart = 0x10;
[[maybe_unused]] constexpr uint8_t kUp = 0x08, kDown = 0x04, kLeft = 0x02, kRight = 0x01;

// Turns SDL's button number into its place in the snapshot's mask: BACK is number 4 and becomes
// 16.
uint32_t bit(SDL_GameControllerButton button) {
    return 1u << button;
}

// The frame points into the fixture's own key array, so press() and "keys = {}" are seen by the
// next eval() without setting the pointer again.
class InputEval : public testing::Test {
protected:
    InputEval() {
        cyc_bindings_default(&bindings);
        frame.keys = keys.data();
        frame.key_count = kCycKeyCount;
    }

    // Adds to what is held already and releases nothing.
    void press(std::initializer_list<SDL_Scancode> held) {
        for (SDL_Scancode key : held)
            keys[key] = 1;
    }
    // Plugs in controllers with these GUIDs.
    void plug(std::initializer_list<const char*> guids) {
        // Appends behind the controllers already there, so a later plug() leaves the earlier slots
        // unchanged.
        for (const char* guid : guids)
            frame.guid[frame.pad_count++] = guid;
    }

    CycInputState eval() {
        CycInputState state;
        // Filled with a nonzero pattern first, so a field that the evaluation forgets to write
        // cannot pass for an unpressed 0.
        std::memset(&state, 0x77, sizeof state);
        cyc_input_eval(&bindings, &frame, &state);
        return state;
    }
    // Evaluates the snapshot afresh and lists the shortcuts in number order, which is the order
    // ElementsAre has to name them in.
    std::vector<int> shortcuts_held() {
        const CycInputState state = eval();
        std::vector<int> held;
        for (int shortcut = 0; shortcut < kCycShortcuts; ++shortcut)
            if (state.shortcuts[shortcut]) held.push_back(shortcut);
        return held;
    }

    CycBindings bindings;
    std::array<uint8_t, kCycKeyCount> keys{};
    CycInputFrame frame = {};
};

TEST_F(InputEval, OppositeDirectionsCancel) {
    plug({"pad0"});
    press({SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_Z});
    EXPECT_EQ(eval().pads[0], kA);
    // Left and right are still down and still cancel, so Up is all that is added.
    press({SDL_SCANCODE_UP});
    EXPECT_EQ(eval().pads[0], kA | kUp);
    frame.axes[0][SDL_CONTROLLER_AXIS_LEFTY] = 32767; // the stick down, the key up
    EXPECT_EQ(eval().pads[0], kA);
    // Here both directions come from the same D-pad, where the check before mixed a key with a
    // stick.
    frame.buttons[1] = bit(SDL_CONTROLLER_BUTTON_DPAD_UP) | bit(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    plug({"pad1"});
    EXPECT_EQ(eval().pads[1], 0);
}

TEST_F(InputEval, TheDeadZoneIsClampedToFiveAndNinetyFivePercent) {
    plug({"pad0"});
    // An axis binding is the first axis code plus twice the axis, plus 1 for the positive side.
    // RIGHTX is axis 2, so this is the first code plus 5.
    bindings.buttons[0][0].pad = kCycPadAxisFirst + 2 * SDL_CONTROLLER_AXIS_RIGHTX + 1; // A on rightx+
    struct Case {
        int32_t deadzone;
        int16_t value;
        uint8_t pad;
    };
    // Settings of 0 and 100 act as 5 and 95 %. Of 32,767 that is 1,638.35 and 31,128.65, cut to
    // 1,638 and 31,128, and a value equal to the limit already counts. At -1638 the stick goes
    // left, but A stays up because it is bound to the positive side.
    for (const Case& c : std::vector<Case>{{.deadzone = 0, .value = 1638, .pad = kA | kRight},
                                           {.deadzone = 0, .value = 1637, .pad = 0},
                                           {.deadzone = 5, .value = -1638, .pad = kLeft},
                                           {.deadzone = 100, .value = 31128, .pad = kA | kRight},
                                           {.deadzone = 100, .value = 31127, .pad = 0},
                                           {.deadzone = 30, .value = 9830, .pad = kA | kRight},
                                           {.deadzone = 30, .value = 9829, .pad = 0}}) {
        bindings.deadzone[0] = c.deadzone;
        // Both axes get the same value, so the bound button and the stick's direction are held to
        // the same limit.
        frame.axes[0][SDL_CONTROLLER_AXIS_RIGHTX] = frame.axes[0][SDL_CONTROLLER_AXIS_LEFTX] = c.value;
        EXPECT_EQ(eval().pads[0], c.pad) << c.deadzone << " " << c.value;
    }
}

TEST_F(InputEval, AltEnterIsFullscreenAndPressesNothingElse) {
    press({SDL_SCANCODE_LALT, SDL_SCANCODE_RETURN});
    CycInputState state = eval();
    EXPECT_EQ(state.shortcuts[kShortcutFullscreen], 1);
    EXPECT_EQ(state.pads[0], 0);
    keys = {};
    press({SDL_SCANCODE_RALT, SDL_SCANCODE_KP_ENTER});
    EXPECT_THAT(shortcuts_held(), ElementsAre(kShortcutFullscreen));
    keys = {};
    press({SDL_SCANCODE_RETURN});
    state = eval();
    EXPECT_EQ(state.pads[0], kStart);
    EXPECT_EQ(state.shortcuts[kShortcutFullscreen], 0);
    // A snapshot shorter than the Alt keys has none.
    press({SDL_SCANCODE_LALT});
    // The count ends just before the left Alt key. Its byte is set but lies outside the snapshot,
    // so Return is Start again.
    frame.key_count = SDL_SCANCODE_LALT;
    EXPECT_EQ(eval().pads[0], kStart);
}

TEST_F(InputEval, ShortcutKeysAreTakenFromThePlayers) {
    bindings.buttons[0][1].key = SDL_SCANCODE_ESCAPE; // B also on the menu key
    bindings.buttons[0][0].key = SDL_SCANCODE_D;      // A also on the disk key
    press({SDL_SCANCODE_ESCAPE, SDL_SCANCODE_D});
    CycInputState state = eval();
    EXPECT_THAT(shortcuts_held(), ElementsAre(kShortcutDisk, kShortcutMenu));
    EXPECT_EQ(state.pads[0], 0);
    // A shortcut switched off takes nothing.
    bindings.disabled_shortcuts = 1u << kShortcutDisk;
    // Each shortcut is switched off by the bit of its number. D goes back to the player's A, while
    // Escape still belongs to the menu.
    EXPECT_THAT(shortcuts_held(), ElementsAre(kShortcutMenu));
    EXPECT_EQ(eval().pads[0], kA);
    // Codes beyond the scancodes are never held.
    bindings.buttons[0][2].key = 513;
    frame.key_count = 600;
    // All 600 bytes are set, so index 513 is inside the snapshot and reads as held. Select must
    // stay up because of the code alone, and the other bits are ignored since their keys are down
    // too.
    std::vector<uint8_t> long_keys(600, 1);
    frame.keys = long_keys.data();
    EXPECT_EQ(eval().pads[0] & kSelect, 0);
}

TEST_F(InputEval, AChordOpensTheStateMenuWithoutPressingItsButtons) {
    plug({"pad0"});
    frame.buttons[0] = bit(SDL_CONTROLLER_BUTTON_BACK) | bit(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    CycInputState state = eval();
    EXPECT_THAT(shortcuts_held(), ElementsAre(kShortcutStateMenu));
    EXPECT_EQ(state.pads[0], 0);
    // Without the stick button the chord is incomplete, and Back reaches the game as Select again.
    frame.buttons[0] = bit(SDL_CONTROLLER_BUTTON_BACK) | bit(SDL_CONTROLLER_BUTTON_A);
    EXPECT_THAT(shortcuts_held(), ElementsAre());
    EXPECT_EQ(eval().pads[0], kSelect | kA);
    frame.buttons[0] = bit(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_THAT(shortcuts_held(), ElementsAre(kShortcutMenu));
}

TEST_F(InputEval, TheFastForwardTriggerPressesNoButtonOnTheSameAxis) {
    plug({"pad0", "pad1"});
    const int32_t right_trigger = kCycPadAxisFirst + 2 * SDL_CONTROLLER_AXIS_TRIGGERRIGHT + 1;
    bindings.buttons[0][1].pad = right_trigger;
    bindings.buttons[1][1].pad = right_trigger;
    // Half of 32,767 is 16,383.5, so 16,384 is the first value past half way. It starts
    // fast-forward and takes the axis away from player 1's B, while 16,383 on the other controller
    // leaves player 2's B pressed.
    frame.axes[0][SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 16384;
    frame.axes[1][SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 16383; // past player 2's dead zone, not half way
    const CycInputState state = eval();
    EXPECT_THAT(shortcuts_held(), ElementsAre(kShortcutFastForward));
    EXPECT_EQ(state.pads[0], 0);
    EXPECT_EQ(state.pads[1], kB);
}

TEST_F(InputEval, ControllersGoToThePlayersTheSettingsName) {
    struct Case {
        std::vector<const char*> guids;
        int32_t source[2];
        const char* device[2];
        int32_t slots[2];
    };
    // A slot of -1 is no controller. A named controller is settled first: when player 2 names g0,
    // player 1 moves on to g1. If both name g1, player 1 gets it and player 2 takes the free one.
    // An unknown name falls back to a free controller as well, and so does g8, the ninth, whereas
    // g7 in the last slot is still found.
    const std::vector<Case> cases = {
        {.guids = {"g0", "g1"}, .source = {1, 2}, .device = {"", ""}, .slots = {0, 1}},
        {.guids = {"g0"}, .source = {1, 2}, .device = {"", ""}, .slots = {0, -1}},
        {.guids = {}, .source = {1, 2}, .device = {"", ""}, .slots = {-1, -1}},
        {.guids = {"g0", "g1"}, .source = {1, 2}, .device = {"", "g0"}, .slots = {1, 0}},
        {.guids = {"g0", "g1"}, .source = {2, 2}, .device = {"g1", "g1"}, .slots = {1, 0}},
        {.guids = {"g0", "g1"}, .source = {2, 2}, .device = {"gx", ""}, .slots = {0, 1}},
        {.guids = {"g0", "g1"}, .source = {1, 1}, .device = {"", ""}, .slots = {0, -1}},
        {.guids = {"g0", "g1"}, .source = {0, 3}, .device = {"", ""}, .slots = {-1, -1}},
        {.guids = {"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8"},
         .source = {2, 2},
         .device = {"g8", "g7"},
         .slots = {0, 7}},
    };
    for (const Case& c : cases) {
        frame.pad_count = 0;
        for (const char* guid : c.guids) {
            if (frame.pad_count == kCycMaxPads) {
                ++frame.pad_count; // a ninth is counted, never looked at
                break;
            }
            frame.guid[frame.pad_count++] = guid;
        }
        for (int player = 0; player < 2; ++player) {
            bindings.source[player] = c.source[player];
            std::strcpy(bindings.device[player], c.device[player]);
        }
        int32_t slots[2];
        cyc_input_assign(&bindings, &frame, slots);
        EXPECT_THAT(slots, ElementsAre(c.slots[0], c.slots[1])) << c.guids.size() << " " << c.device[0];
        // The full evaluation has to report the same slots as the direct call.
        EXPECT_THAT(eval().slot, ElementsAre(c.slots[0], c.slots[1]));
    }
}

TEST_F(InputEval, PlayersWithoutTheirSourcePressNothing) {
    plug({"pad0"});
    frame.buttons[0] = bit(SDL_CONTROLLER_BUTTON_A) | bit(SDL_CONTROLLER_BUTTON_Y);
    press({SDL_SCANCODE_Z, SDL_SCANCODE_Q});
    bindings.game_buttons[0][0] = {SDL_SCANCODE_Q, 0};
    // Pad codes are the button number plus 1, because 0 stands for no binding. Key Q gives game
    // button 0 and pad button Y gives game button 1, together the value 3.
    bindings.game_buttons[0][1] = {0, SDL_CONTROLLER_BUTTON_Y + 1};
    bindings.game_buttons[1][1] = {0, SDL_CONTROLLER_BUTTON_Y + 1};
    bindings.buttons[1][0].key = SDL_SCANCODE_Z;
    CycInputState state = eval();
    EXPECT_EQ(state.pads[0], kA);
    EXPECT_EQ(state.game_buttons[0], 3);
    EXPECT_EQ(state.pads[1], 0); // player 2 has no controller, and keys only with the keyboard source
    EXPECT_EQ(state.game_buttons[1], 0);

    bindings.source[0] = 2; // the controller only
    // Z and Q are still down, so with the buttons released anything pressed would have come from
    // the keyboard.
    frame.buttons[0] = 0;
    state = eval();
    EXPECT_EQ(state.pads[0], 0);
    EXPECT_EQ(state.game_buttons[0], 0);
    bindings.source[0] = 0;
    frame.buttons[0] = bit(SDL_CONTROLLER_BUTTON_A);
    state = eval();
    EXPECT_EQ(state.pads[0], 0);
    EXPECT_EQ(state.pads[1], kA); // the free controller went to player 2
}

} // namespace
