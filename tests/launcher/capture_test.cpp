// Arming a capture, Auto Map All, the setters that store what was captured, the resets and the labels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "launcher/model/launcher_seats.h"
#include "tests/support/launcher_model_holder.h"

namespace {

using Model = test::ModelHolder;

// Value-initialising the struct leaves every unset pointer null and every count zero, so a plain
// nes() game has no extra rows, no shortcuts and no default bindings. Cases that need those copy
// it and fill in the fields.
ZorvatLauncherCGameInfo nes(int in_settings = 1) {
    ZorvatLauncherCGameInfo game{};
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    game.bindings_in_settings = in_settings;
    return game;
}

// The game info stores plain pointers to these arrays and each case copies it by value, so the
// arrays must outlive every model. Namespace scope gives them that lifetime.
const char* const kExtraRows[2] = {"Turbo A", "Turbo B"};
const char* const kAssistLabels[3] = {"Slow", "Menu", "Chord"};
// Entry i is the default of shortcut row i: row 1 has key 11 and pad 4. The expected values in the
// assist cases are these numbers, so change them together.
const int32_t kAssistKeys[3] = {10, 11, 12};
const int32_t kAssistPads[3] = {3, 4, 5};

TEST(LauncherCapture, ArmStoreAndLock) {
    ZorvatLauncherCGameInfo extra = nes();
    extra.extra_actions = kExtraRows;
    extra.extra_action_count = 2;
    ZorvatLauncherCGameInfo assist = nes();
    assist.shortcut_labels = kAssistLabels;
    assist.shortcut_count = 3;
    assist.shortcut_default_keys = kAssistKeys;
    assist.shortcut_default_pads = kAssistPads;
    // Bit i locks row i: 0b10 locks row 1 and leaves rows 0 and 2 open.
    assist.fixed_shortcut_mask = 0b10;
    // This field counts rows from one while the capture calls count from zero, so 3 here is the
    // row passed as 2 below.
    assist.highlighted_shortcut = 3; // row 2 forms chords

    // One scenario on a model of its own. holds gets a mutable model because some scenarios go on
    // acting between checks, when the state after an intermediate step matters.
    struct Case {
        const char* name;
        ZorvatLauncherCGameInfo game;
        std::function<void(LauncherModel*)> run;
        std::function<bool(LauncherModel*)> holds;
    };
    const Case cases[] = {
        {"eight NES rows ignore row 8", nes(), [](LauncherModel* m) { launcher_model_begin_capture(m, 8); },
         [](LauncherModel* m) { return !m->capturing; }},
        {"two extra rows take row 9, slot 1 and the mouse", extra,
         [](LauncherModel* m) { launcher_model_begin_capture_slot(m, 9, 1); },
         [](LauncherModel* m) {
             // Eight NES rows plus two extra give 10 active rows, so 9 is the last valid one; its
             // label is extra action 9 - 8 = 1, "Turbo B".
             return m->capturing && m->capture_row == 9 && m->capture_slot == 1 && m->capture_mouse_ok &&
                    !m->capture_pad && launcher_model_active_button_count(m, 0) == 10 &&
                    !strcmp(launcher_model_button_label(m, 9), "Turbo B");
         }},
        {"a captured key and pad land in the edited player's row", nes(),
         [](LauncherModel* m) {
             // The edited player is the first index of both binding tables, so it has to be set
             // before a setter runs. The checks then look in [1], not [0].
             m->config_player = 1;
             launcher_model_begin_capture(m, 4);
             launcher_model_set_captured_key(m, 29);
             launcher_model_set_captured_pad(m, 3); // not a pad capture
             // Arming again without a cancel moves the capture from row 4 to row 5 and from key to
             // pad, so 104 lands in row 5 while row 4 keeps its key.
             launcher_model_begin_pad_capture(m, 5);
             launcher_model_set_captured_pad(m, 104);
         },
         [](LauncherModel* m) {
             return m->settings.key_bindings[1][4] == 29 && m->settings.pad_bindings[1][4] == 0 &&
                    m->settings.pad_bindings[1][5] == 104 && m->capturing; // the page ends it
         }},
        {"an out-of-range pad capture turns the armed capture into a pad capture", nes(),
         [](LauncherModel* m) {
             // Row 30 is refused as a row, yet the mode still switches: the capture stays on row 2
             // and now wants a pad button. The next case shows that this needs an armed capture.
             launcher_model_begin_capture(m, 2);
             launcher_model_begin_pad_capture(m, 30);
         },
         [](LauncherModel* m) { return m->capturing && m->capture_pad && m->capture_row == 2; }},
        {"an out-of-range pad capture with nothing armed does nothing", nes(),
         [](LauncherModel* m) { launcher_model_begin_pad_capture(m, -1); },
         [](LauncherModel* m) { return !m->capturing && !m->capture_pad; }},
        {"a locked assist row refuses a key and stores a cleared pad as -1", assist,
         [](LauncherModel* m) {
             // The last argument picks the device: 0 asks for a key, which the locked row refuses,
             // and 1 asks for a pad button, which it accepts.
             launcher_model_begin_assist_capture(m, 1, 0);
             bool refused = !m->capturing;
             launcher_model_begin_assist_capture(m, 1, 1);
             launcher_model_set_captured_pad(m, 0);
             // Switching the armed capture to key mode by hand gets past the check made when
             // arming, so this tests that the key setter itself refuses a locked row: 40 must not
             // replace 11.
             m->capture_pad = 0;
             launcher_model_set_captured_key(m, 40);
             // run returns nothing, so a key capture that was wrongly armed is passed on through
             // the settings: -99 makes the check for key 11 fail.
             if (!refused) m->settings.shortcut_keys[1] = -99;
         },
         [](LauncherModel* m) {
             return m->settings.shortcut_pads[1] == -1 && m->settings.shortcut_keys[1] == 11 &&
                    m->assist_capture;
         }},
        {"an open assist row stores a cleared pad as 0", assist,
         [](LauncherModel* m) {
             launcher_model_begin_assist_capture(m, 0, 1);
             launcher_model_set_captured_pad(m, 0);
         },
         [](LauncherModel* m) { return m->settings.shortcut_pads[0] == 0; }},
        {"a pad button on the chord row is a chord of one", assist, nullptr,
         [](LauncherModel* m) {
             // On row 2 button 4 gives 1016, which is 1000 + (1 << 4); on the ordinary row 0 it
             // gives 4 + 1 = 5. Button 32 gives 0, the value an open row stores for a cleared pad.
             return launcher_model_assist_pad_button_capture_binding(m, 2, 4) == 1016 &&
                    launcher_model_assist_pad_button_capture_binding(m, 0, 4) == 5 &&
                    launcher_model_assist_pad_button_capture_binding(m, 2, 32) == 0;
         }},
        {"hotkey and camera captures end the player capture", nes(),
         [](LauncherModel* m) {
             launcher_model_begin_pad_capture(m, 0);
             launcher_model_begin_hk_capture(m, 20);
         },
         [](LauncherModel* m) {
             // The hotkey state is read before the camera capture is armed, because each arming
             // ends the one before it. The last call checks the way back: a player capture ends
             // the camera capture.
             bool hotkey = !m->capturing && m->hotkey_capture && m->hotkey_row == 20;
             launcher_model_begin_camera_capture(m, 11);
             bool camera = m->camera_capture && m->camera_row == 11 && !m->hotkey_capture && !m->capture_pad;
             launcher_model_begin_capture(m, 0);
             return hotkey && camera && !m->camera_capture;
         }},
        {"a reset without defaults changes nothing", nes(),
         [](LauncherModel* m) {
             // 7 is a marker. nes() names no default bindings, so a reset that wrote anything else
             // here would show.
             m->settings.key_bindings[0][0] = 7;
             launcher_model_reset_player_bindings(m, 0);
         },
         [](LauncherModel* m) { return m->settings.key_bindings[0][0] == 7; }},
        {"the assist reset keeps a locked key and resets every pad", assist,
         [](LauncherModel* m) {
             // 99 differs from every default, so a row that the reset skips can be told from one
             // it restores.
             for (int row = 0; row < 3; ++row)
                 m->settings.shortcut_keys[row] = m->settings.shortcut_pads[row] = 99;
             launcher_model_reset_assist_bindings(m);
         },
         [](LauncherModel* m) {
             // Rows 0 and 2 return to keys 10 and 12. Locked row 1 keeps 99 as its key, but its
             // pad goes back to 4, since the lock covers only the key.
             const ZorvatLauncherCSettings& s = m->settings;
             return s.shortcut_keys[0] == 10 && s.shortcut_keys[1] == 99 && s.shortcut_keys[2] == 12 &&
                    s.shortcut_pads[1] == 4;
         }},
        {"the skip switch asks first, and clears at once", nes(),
         [](LauncherModel* m) { launcher_model_request_skip_toggle(m); },
         [](LauncherModel* m) {
             // Turning the switch on takes two steps, a request that only opens the prompt and a
             // confirmation that sets the flag and closes it. Turning it off takes one request and
             // no prompt.
             bool asked = m->modals.skip_confirm && !m->settings.skip_launcher;
             launcher_model_skip_confirm(m);
             bool set = m->settings.skip_launcher == 1 && !m->modals.skip_confirm;
             launcher_model_request_skip_toggle(m);
             return asked && set && !m->settings.skip_launcher && !m->modals.skip_confirm;
         }},
        {"labels", nes(),
         [](LauncherModel* m) {
             // A scale of 0 is still labelled "1x", so the label never shows a zero scale.
             m->settings.window_scale = 0;
             m->settings.audio_rate = 48000;
         },
         [](LauncherModel* m) {
             // Button 11 and hotkey row 20 are the last valid indexes used here; 12 and 21 must
             // give "?" and not read past the names.
             return !strcmp(launcher_model_scale_label(m), "1x") &&
                    !strcmp(launcher_model_freq_label(m), "48000 Hz") &&
                    !strcmp(launcher_button_name(11), "Select") && !strcmp(launcher_button_name(12), "?") &&
                    !strcmp(launcher_hotkey_name(3), "Pause (dimmed)") &&
                    !strcmp(launcher_hotkey_name(21), "?");
         }},
    };
    // Each case gets a new model, so the order of the table does not matter. run may be null, and
    // a failed case reports its name without stopping the rest.
    for (const Case& c : cases) {
        Model model(c.game);
        if (c.run) c.run(model.get());
        EXPECT_TRUE(c.holds(model.get())) << c.name;
    }
}

TEST(LauncherCapture, AutoMapAllVisitsThePs1Rows) {
    ZorvatLauncherCGameInfo game{};
    game.system_name = "PLAYSTATION";
    Model keyboard(game);
    // Source 1 makes the walk capture keys. Further down, source 2 with a pad GUID makes it
    // capture pad buttons.
    keyboard->settings.input_source[0] = 1;
    launcher_model_begin_map_all(keyboard.get());
    std::vector<int> rows;
    // The row is read before each advance, so the row armed by the begin call is counted too. Only
    // the advance after the last row clears map_all and ends the loop.
    while (keyboard->map_all) {
        EXPECT_FALSE(keyboard->capture_pad);
        EXPECT_FALSE(keyboard->wait_release);
        rows.push_back(keyboard->capture_row);
        launcher_model_map_all_advance(keyboard.get());
    }
    // Comparing whole vectors checks the order and the count together: 24 rows, none skipped or
    // visited twice.
    EXPECT_EQ(rows, std::vector<int>(kPsxGamepadBindOrder, kPsxGamepadBindOrder + 24));
    EXPECT_FALSE(keyboard->capturing);
    EXPECT_EQ(keyboard->map_all_step, 0);

    Model pad(game);
    // The walk belongs to the edited player, so the source and GUID are set at index 2 to match
    // config_player.
    pad->config_player = 2;
    pad->settings.input_source[2] = 2;
    snprintf(pad->settings.pad_guid[2], 40, "G");
    launcher_model_begin_map_all(pad.get());
    EXPECT_TRUE(pad->capture_pad);
    // The first pad row does not wait for a release, but each advance to a further one does, as
    // the second row shows. Key captures above never wait.
    EXPECT_FALSE(pad->wait_release);
    launcher_model_map_all_advance(pad.get());
    EXPECT_TRUE(pad->capture_pad && pad->wait_release && pad->capture_row == 1);
    // A cancel in mid-walk has to clear the walk and the pending release along with the capture.
    launcher_model_cancel_capture(pad.get());
    EXPECT_FALSE(pad->capturing || pad->map_all || pad->wait_release);

    Model other(nes());
    launcher_model_begin_map_all(other.get());
    EXPECT_FALSE(other->map_all);

    // On "ps2" only where the profile allows it.
    game.system_name = "PLAYSTATION 2";
    Model ps2(game);
    launcher_model_begin_map_all(ps2.get());
    EXPECT_FALSE(ps2->map_all);
    // The copy differs from the profile in use by one flag, so map_all_pads alone accounts for the
    // walk starting now when it did not before.
    LauncherSystemProfile allowing = *ps2->profile;
    allowing.map_all_pads = 1;
    ps2->profile = &allowing;
    launcher_model_begin_map_all(ps2.get());
    EXPECT_TRUE(ps2->map_all && ps2->capturing && ps2->capture_row == 0);
}

} // namespace
