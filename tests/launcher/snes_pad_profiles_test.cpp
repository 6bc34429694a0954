// The SNES port's gamepad layouts and remembered gamepads in its config.ini.
#include "launcher/bindings/snes_pad_profiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/bindings/launcher_binds.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"

namespace {

// Runs the SNES pad code against a real config.ini in a temporary folder and checks both what it
// reads back and what it leaves in the file. The fixture writes the starting text, builds a model
// on a fake SNES port and loads the bindings from that path. The load has to come first, because
// the snes_gamepad and snes_profile calls are given no path and rely on what it set up. Layout
// cases then compare twelve sources in file order, while profile cases follow a pad's settings by
// its GUID from one seat to another.
struct SnesConfig {
    test::TempDir dir;
    test::FakePort port{"system = snes\nbindings_in_settings = 0"};
    std::unique_ptr<test::PortModel> model;
    explicit SnesConfig(const std::string& text = "") {
        // With empty text no config.ini is made, so a case can later check that nothing created
        // one.
        if (!text.empty()) test::write_text(config(), text);
        model = std::make_unique<test::PortModel>(port);
        launcher_binds_load(m(), config().c_str(), (dir / "keybinds.ini").c_str());
    }
    std::string config() const { return (dir / "config.ini").string(); }
    LauncherModel* m() { return model->get(); }
    // Takes a zero-based player and returns the sources in config order, which differs from the
    // row order that snes_gamepad_set_button takes.
    std::vector<std::string> layout(int player) {
        char tokens[12][kSnesGamepadTokenSize];
        snes_gamepad_read_config_order(player, tokens);
        return {tokens, tokens + 12};
    }
};

TEST(SnesLayout, ReadsThePlayersKeyAndDefaultsTheRest) {
    // Section and key names match in any case, and a "#" ends the value. A key repeated for the
    // same player is ignored after its first line.
    SnesConfig c("[Other]\nControls = X, X\n"
                 "[gamepadmap]\n# Controls = Y\n  Controls\t= A , B # two\n"
                 "controlsp3 = Lb,,Rb, Mine\nControlsP3 = Ignored\n");
    std::vector<std::string> defaults(kSnesGamepadDefaultControls, kSnesGamepadDefaultControls + 12);
    std::vector<std::string> first = defaults;
    first[0] = "A", first[1] = "B";
    EXPECT_EQ(c.layout(0), first);
    // A player index out of range reads the first player's layout.
    EXPECT_EQ(c.layout(9), first);
    std::vector<std::string> third = defaults;
    // An empty entry between two commas stays empty and keeps its position; only positions past
    // the end of the list take defaults.
    third[0] = "Lb", third[1] = "", third[2] = "Rb", third[3] = "Mine";
    EXPECT_EQ(c.layout(2), third);
    EXPECT_EQ(c.layout(1), defaults);
}

TEST(SnesLayout, LongSourcesKeep47Characters) {
    const std::string longest(47, 'k');
    SnesConfig c("[GamepadMap]\nControls = " + longest + ", " + std::string(50, 'm') + "\n");
    std::vector<std::string> expected(kSnesGamepadDefaultControls, kSnesGamepadDefaultControls + 12);
    // The 50 characters in the file are cut to 47, which leaves room for the terminating null.
    expected[0] = longest, expected[1] = std::string(47, 'm');
    EXPECT_EQ(c.layout(0), expected);
    // Another row's change writes the long source back whole.
    snes_gamepad_set_button(c.m()->pad_texts, 0, 4, 1, 0, 0);
    expected[kSnesUiToGamepadConfig[4]] = "A";
    EXPECT_EQ(c.layout(0), expected);
    // The comma right after the 47th "m" shows that the cut source was written at that length and
    // that more entries follow it.
    EXPECT_NE(test::read_text(c.config()).find(longest + ", " + std::string(47, 'm') + ","),
              std::string::npos);
}

TEST(SnesLayout, ACapturedInputLandsAtItsConfigPosition) {
    SnesConfig c;
    // Kind 0 unbinds the row, kind 1 takes a button index, and kind 2 takes an axis index with a
    // direction.
    const struct {
        int row, kind, index, sign;
        const char* token; // null: nothing changes
        const char* text;
    } cases[] = {
        {8, 1, 9, 0, "Lb", "L1"},  // L
        {9, 1, 10, 0, "Rb", "R1"}, // R
        {0, 1, 11, 0, "DpadUp", "D-Pad Up"},
        {4, 1, 0, 0, "A", "A"},
        {10, 1, 6, 0, "Start", "Start"},
        {11, 1, 4, 0, "Back", "Back"},
        {5, 2, 4, 1, "L2", "L2"},
        {6, 2, 5, 0, "R2", "R2"},
        {7, 0, 0, 0, "", "(unbound)"},
        {1, 2, 4, -1, nullptr, nullptr},
        {1, 2, 0, 1, nullptr, nullptr},
        {1, 1, 15, 0, nullptr, nullptr},
        {1, 3, 0, 0, nullptr, nullptr},
        {12, 1, 0, 0, nullptr, nullptr},
    };
    for (const auto& k : cases) {
        // The trace number joins row and index: row 8 with index 9 shows as 809.
        SCOPED_TRACE(k.row * 100 + k.index);
        // Changes pile up in one config across the cases, so each is compared with the layout just
        // before it, not with the defaults.
        std::vector<std::string> before = c.layout(2);
        // A marker on row 1, the row most refused cases aim at: a refused input must leave the
        // shown text alone as well as the file.
        std::strcpy(c.m()->pad_texts[2][1], "same");
        snes_gamepad_set_button(c.m()->pad_texts, 2, k.row, k.kind, k.index, k.sign);
        std::vector<std::string> after = c.layout(2);
        if (!k.token) {
            EXPECT_EQ(after, before);
            EXPECT_STREQ(c.m()->pad_texts[2][1], "same");
            continue;
        }
        before[kSnesUiToGamepadConfig[k.row]] = k.token;
        EXPECT_EQ(after, before);
        EXPECT_STREQ(c.m()->pad_texts[2][k.row], k.text);
    }
    // Player index 2 is stored under a one-based key, P3.
    EXPECT_NE(test::read_text(c.config()).find("ControlsP3 = "), std::string::npos);
    snes_gamepad_reset_player(2);
    EXPECT_EQ(c.layout(2),
              std::vector<std::string>(kSnesGamepadDefaultControls, kSnesGamepadDefaultControls + 12));
}

// Names match in any case, "Lb" and "L1" share one label, and an unknown source is shown as
// written. An empty source gives an empty label here, though unbinding a row shows "(unbound)".
TEST(SnesLayout, TokenLabels) {
    const char* cases[][2] = {{"lb", "L1"},
                              {"L1", "L1"},
                              {"rb", "R1"},
                              {"r1", "R1"},
                              {"l2", "L2"},
                              {"r3", "R3"},
                              {"back", "Back"},
                              {"GUIDE", "Guide"},
                              {"dpadleft", "D-Pad Left"},
                              {"DpadRight", "D-Pad Right"},
                              {"Mine", "Mine"},
                              {"", ""}};
    for (const auto& c : cases) {
        char out[32];
        snes_gamepad_label(c[0], out);
        EXPECT_STREQ(out, c[1]) << c[0];
    }
}

TEST(SnesGamepadProfile, SaveApplyRenameDelete) {
    SnesConfig c;
    std::strcpy(c.m()->settings.pad_guid[1], "03000000abcdef");
    // The launcher_binds calls count seats from 1, while the settings arrays and
    // snes_gamepad_set_button count from 0, so seat 2 here is index 1 elsewhere.
    EXPECT_EQ(launcher_binds_snes_profile_exists(c.m(), 2), 0);
    snes_gamepad_set_button(c.m()->pad_texts, 1, 4, 1, 3, 0); // A on Y
    c.m()->settings.deadzone[1] = 140;
    // A driver's name cannot add lines of its own to the file.
    std::strcpy(c.m()->seat_labels[1], "Pad\n[General]\nSkipLauncher = 1");
    launcher_binds_save_snes_gamepad(c.m(), 2);
    std::string text = test::read_text(c.config());
    EXPECT_EQ(text.find("\n[General]"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nSkipLauncher"), std::string::npos) << text;
    EXPECT_EQ(launcher_binds_snes_profile_exists(c.m(), 2), 1);
    char value[768];
    // The GUID was set in lower case and is found in upper case too. The dead zone of 140 was
    // limited to 100 when saved.
    EXPECT_EQ(snes_profile_get("03000000ABCDEF", "deadzone", value, sizeof value), 1);
    EXPECT_STREQ(value, "100");
    EXPECT_EQ(snes_profile_get("03000000abcdef", "Controls", value, sizeof value), 1);
    // Row 4 sits at position 6 of the config order, so the captured Y is the seventh entry.
    EXPECT_STREQ(value, "DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, Y, A, Y, X, Lb, Rb");
    // Applied to player 4's seat with the same pad.
    std::strcpy(c.m()->settings.pad_guid[3], "03000000abcdef");
    launcher_binds_rename_snes_gamepad(c.m(), 2, "Blue pad");
    EXPECT_STREQ(c.m()->seat_labels[1], "Blue pad");
    launcher_binds_apply_snes_pad_profile(c.m(), 4);
    EXPECT_EQ(c.layout(3)[6], "Y");
    EXPECT_EQ(c.m()->settings.deadzone[3], 100);
    EXPECT_STREQ(c.m()->seat_labels[3], "Blue pad");
    EXPECT_EQ(snes_profile_get("03000000abcdef", "NameCustom", value, sizeof value), 1);
    EXPECT_STREQ(value, "1");
    launcher_binds_delete_snes_gamepad(c.m(), 2);
    EXPECT_EQ(launcher_binds_snes_profile_exists(c.m(), 2), 0);
    // Deleting clears the custom name mark to 0 instead of removing it, so a NameCustom value
    // alone does not make a profile exist.
    EXPECT_EQ(snes_profile_get("03000000abcdef", "NameCustom", value, sizeof value), 1);
    EXPECT_STREQ(value, "0");
    launcher_binds_apply_snes_pad_profile(c.m(), 4);
    // With the profile gone, applying puts the dead zone back to 10 and does not keep the 100
    // applied earlier.
    EXPECT_EQ(c.m()->settings.deadzone[3], 10);
}

TEST(SnesGamepadProfile, OtherConsolesAndSeatsWithoutAPadAreLeftAlone) {
    test::TempDir dir;
    test::FakePort port("system = nes\nbindings_in_settings = 0");
    test::PortModel model(port);
    launcher_binds_load(model.get(), (dir / "config.ini").c_str(), (dir / "keybinds.ini").c_str());
    std::strcpy(model->settings.pad_guid[0], "0300");
    std::strcpy(model->seat_labels[0], "Pad");
    launcher_binds_save_snes_gamepad(model.get(), 1);
    launcher_binds_rename_snes_gamepad(model.get(), 1, "X");
    EXPECT_STREQ(model->seat_labels[0], "Pad");
    EXPECT_EQ(launcher_binds_snes_profile_exists(model.get(), 1), 0);
    // Neither the save nor the rename may create the file when the port is not SNES.
    EXPECT_FALSE(std::filesystem::exists(dir / "config.ini"));
    SnesConfig c;
    // Seat 1 has no pad GUID to file a profile under, and seat 9 is out of range; both saves do
    // nothing.
    launcher_binds_save_snes_gamepad(c.m(), 1);
    launcher_binds_save_snes_gamepad(c.m(), 9);
    EXPECT_FALSE(std::filesystem::exists(c.config()));
}

} // namespace
