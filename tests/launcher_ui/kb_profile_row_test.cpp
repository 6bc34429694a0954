// The keyboard-profile row of the controller view, drawn offscreen over a file-mode NES port whose keybinds
// file and profile folder are in a fresh folder: what the row offers, its dialogs' name checks, the notes
// and the layout on a narrow window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <imgui_internal.h>
#include <string>
#include <vector>

#include "launcher/bindings/kb_profiles.h"
#include "launcher/bindings/launcher_binds.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/scoped.h"
#include "tests/support/ui_harness.h"

namespace {

// Declaration order matters here: `folder` is built from `dir`, and `model` from `port`, so each
// has to come after what it uses. Destruction runs backwards, so the model goes before its port
// and the variable is put back before the folder goes.
struct Row {
    test::TempDir dir;
    test::ScopedVariable folder{"ZORVAT_UI_KEYBOARD_PROFILES_DIR", (dir / "profiles").c_str()};
    test::FakePort port;
    std::unique_ptr<test::PortModel> model;
    test::UiHarness ui;
    LauncherTheme theme{};
    // Borrowed from `model`, which has to stay alive for as long as this is used.
    LauncherModel* m = nullptr;

    // `in_settings` goes into the port's description as text: 0 gives bindings kept in files, 1
    // bindings kept in the settings record.
    explicit Row(int width = 1100, int in_settings = 0)
        : port("system = nes\nbindings_in_settings = " + std::to_string(in_settings) + "\n"),
          ui(test::UiMode::Offscreen, width, 700) {
        model = std::make_unique<test::PortModel>(port);
        m = model->get();
        launcher_binds_load(m, (dir / "config.ini").c_str(), (dir / "keybinds.ini").c_str());
        m->settings.input_source[0] = 1;
        launcher_theme_for_game(&theme, "nes");
        // The global points into this Row, so a Row must stay where it was built, and two must not
        // be alive at once: the destructor of either clears the pointer for both.
        g_th = &theme;
        ui.frames(3, draw());
    }
    ~Row() { g_th = nullptr; }
    // The closure holds `this` and reads `m` and `theme` when it runs, so each frame shows the
    // current model. It must not outlive the Row.
    std::function<void()> draw() {
        return [this] {
            // The window covers the whole display, so the width given to the constructor is the
            // width the row has to fit into.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("Body", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_controller_config_view(m, &theme);
            ImGui::End();
        };
    }
    // The texts of a frame drawn with the pointer away from every tooltip: a tooltip or dialog window ends
    // the collection of a frame's texts.
    bool shows(const std::string& text) { return ui.texts().find(text) != std::string::npos; }
    test::UiItem find(const std::string& label) { return ui.item_labelled(label, draw()); }
    // True means that an item with the label was found and clicked, not that it reacted: a
    // disabled button is found too. Tests that click one ignore the result and check that nothing
    // changed.
    bool click(const std::string& label) {
        const test::UiItem item = find(label);
        if (!item.found) return false;
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        ui.frames(3, draw());
        return true;
    }
    // Replaces the field's text, as the player would after selecting all of it.
    void type(const std::string& field, const char* text) {
        const test::UiItem item = find(field);
        ASSERT_TRUE(item.found) << field;
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        ui.frames(3, draw());
        // ImGui hands out this state only for the text field being edited, so null means that the
        // click did not put the field into editing.
        ImGuiInputTextState* state = ImGui::GetInputTextState(item.id);
        ASSERT_NE(state, nullptr) << field;
        // Without the selection the new text would join what the field already holds, for example
        // the "a/b" typed before "Arcade".
        state->SelectAll();
        ui.text(text);
        ui.frames(3, draw());
    }
    void away() {
        ui.move(5, 690);
        ui.frames(3, draw());
    }
    // A profile folder that does not exist counts as empty, so tests can ask before anything has
    // been saved.
    std::vector<std::string> files() {
        std::filesystem::path nes = dir / "profiles" / "nes";
        return std::filesystem::exists(nes) ? test::file_names(nes) : std::vector<std::string>{};
    }
    // Draws and writes a picture only when the variable names a folder; otherwise it does nothing,
    // and no check depends on it.
    void shot(const char* name) {
        if (const char* shots = getenv("CONTROLLER_TEST_SHOTS"))
            test::UiHarness::write_png(ui.frame_and_capture(draw()), std::string(shots) + "/" + name);
    }
};

// This program keeps its bindings in the settings record: no profiles, no row.
TEST(KbProfileRow, NoRowInSettingsMode) {
    Row row(1100, 1);
    // Shows that the view itself was drawn; on a blank page the absence checks below would pass
    // for nothing.
    EXPECT_TRUE(row.shows("Reset to Defaults")) << row.ui.texts();
    EXPECT_FALSE(row.shows("Keys in use"));
    EXPECT_FALSE(row.find("##kb_profile").found);
    EXPECT_FALSE(row.find("Load from file").found);
}

TEST(KbProfileRow, DefaultIsBuiltInAndLoadingItResetsTheKeys) {
    Row row;
    ASSERT_TRUE(row.ui.ok()) << row.ui.error();
    EXPECT_TRUE(row.shows("Keys in use: Default")) << row.ui.texts();
    const test::UiItem rename = row.find("Rename");
    ASSERT_TRUE(rename.found);
    row.ui.move(rename.rect.GetCenter().x, rename.rect.GetCenter().y);
    row.ui.frames(30, row.draw());
    // A tooltip's window ends the frame's text collection, so its showing is what can be seen here.
    ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    // ImGui keeps a window's record after the window stops being drawn, so a non-null pointer
    // alone would not prove that the tooltip is showing.
    EXPECT_TRUE(tip && tip->WasActive);
    row.click("Rename");
    row.click("Delete");
    EXPECT_FALSE(row.shows("Rename keyboard profile"));
    EXPECT_FALSE(row.shows("Delete keyboard profile?"));

    // The call counts players from 1 and `key_texts` from 0, so this key is read back as
    // `key_texts[0][4]`. K differs from the default Z, so the keys no longer match Default.
    launcher_binds_set_button(row.m, 1, 4, SDL_SCANCODE_K);
    row.away();
    EXPECT_TRUE(row.shows("Keys in use: not saved as a profile")) << row.ui.texts();
    ASSERT_TRUE(row.click("Load"));
    row.away();
    EXPECT_TRUE(row.shows("Profile loaded: Default")) << row.ui.texts();
    EXPECT_TRUE(row.shows("Keys in use: Default"));
    EXPECT_STREQ(row.m->key_texts[0][4], "Z");
    // Three seconds later the note is gone.
    row.ui.set_time(ImGui::GetTime() + 3.5);
    row.away();
    EXPECT_FALSE(row.shows("Profile loaded"));
}

TEST(KbProfileRow, SaveDialogRefusesDefaultAndReplacesANameInAnotherCase) {
    Row row;
    ASSERT_TRUE(row.click("Save as..."));
    EXPECT_TRUE(row.shows("Save Player 1's keys as a profile. Every game lists it.")) << row.ui.texts();
    // The spaces around the name and its lower case must not get it past the check for the
    // built-in name.
    row.type("##kb_profile_save_name", "  default ");
    EXPECT_TRUE(row.shows("Default is built in and cannot be replaced.")) << row.ui.texts();
    row.click("Save"); // disabled
    EXPECT_TRUE(row.files().empty());
    row.type("##kb_profile_save_name", "a/b");
    EXPECT_TRUE(row.shows("Use letters, digits, spaces and - _ . ( ) +  (32 at most).")) << row.ui.texts();
    row.type("##kb_profile_save_name", "Arcade");
    ASSERT_TRUE(row.click("Save"));
    EXPECT_EQ(row.files(), std::vector<std::string>{"Arcade.ini"});
    row.away();
    EXPECT_TRUE(row.shows("Profile saved: Arcade")) << row.ui.texts();

    // The first save held Z for this button, so finding K in the file later proves that it was
    // rewritten.
    launcher_binds_set_button(row.m, 1, 4, SDL_SCANCODE_K);
    ASSERT_TRUE(row.click("Save as..."));
    row.type("##kb_profile_save_name", "ARCADE");
    EXPECT_TRUE(row.shows("A profile of that name exists. Saving replaces its keys.")) << row.ui.texts();
    row.shot("kb_profile_replace.png");
    ASSERT_TRUE(row.click("Replace"));
    // Names match whatever their case, and the existing spelling wins: typing ARCADE rewrites
    // Arcade.ini and adds no second file.
    EXPECT_EQ(row.files(), std::vector<std::string>{"Arcade.ini"});
    EXPECT_NE(test::read_text(row.dir / "profiles" / "nes" / "Arcade.ini").find("a         = K"),
              std::string::npos);
    row.away();
    EXPECT_TRUE(row.shows("Profile saved: Arcade")) << row.ui.texts();
    EXPECT_TRUE(row.shows("Keys in use: Arcade"));
}

TEST(KbProfileRow, RenameTakesItsOwnNameInAnotherCaseButNotAnothersName) {
    Row row;
    ASSERT_EQ(launcher_binds_kb_profile_save_as(row.m, 1, "Arcade", 0), ZUI_KBP_OK);
    // The two profiles need different keys, or "Keys in use" could not tell Other from Arcade.
    launcher_binds_set_button(row.m, 1, 4, SDL_SCANCODE_K);
    ASSERT_EQ(launcher_binds_kb_profile_save_as(row.m, 1, "Other", 0), ZUI_KBP_OK);
    row.away();
    ASSERT_TRUE(row.shows("Keys in use: Other")) << row.ui.texts();
    // Opens the list so that the next click can pick Arcade. Rename acts on the profile picked
    // here, while the keys in use are still Other's.
    ASSERT_TRUE(row.click("##kb_profile"));
    ASSERT_TRUE(row.click("Arcade"));
    ASSERT_TRUE(row.click("Rename"));
    EXPECT_TRUE(row.shows("New name for the profile \"Arcade\":")) << row.ui.texts();
    row.type("##kb_profile_rename_name", "other");
    EXPECT_TRUE(row.shows("A profile of that name exists.")) << row.ui.texts();
    row.click("Rename"); // disabled
    EXPECT_EQ(row.files(), (std::vector<std::string>{"Arcade.ini", "Other.ini"}));
    // Apart from case, this matches only the profile being renamed, so it does not count as taken.
    row.type("##kb_profile_rename_name", "ARCADE");
    EXPECT_FALSE(row.shows("A profile of that name exists.")) << row.ui.texts();
    row.shot("kb_profile_rename.png");
    // The dialog's Rename is the top-most item of that label.
    ASSERT_TRUE(row.click("Rename"));
    EXPECT_EQ(row.files(), (std::vector<std::string>{"ARCADE.ini", "Other.ini"}));
    row.away();
    EXPECT_TRUE(row.shows("Profile renamed: ARCADE")) << row.ui.texts();
}

TEST(KbProfileRow, LoadFromFileSaysWhetherTheFileHeldKeys) {
    Row row;
    test::FakeFileDialogs dialogs;
    test::write_text(row.dir / "mine.ini", "[player1]\na = K\n");
    test::write_text(row.dir / "empty.ini", "# nothing\n");
    // The answer has to be set before the click, because the dialog is asked for while the click's
    // frames are drawn.
    dialogs.answer((row.dir / "mine.ini").string());
    ASSERT_TRUE(row.click("Load from file"));
    // Stops the test before `calls()[0]` is read from an empty list.
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Load keyboard profile");
    EXPECT_EQ(dialogs.calls()[0].patterns, std::vector<std::string>{"*.ini"});
    EXPECT_EQ(dialogs.calls()[0].label, "Keybinds profile (*.ini)");
    row.away();
    EXPECT_TRUE(row.shows("Input Profile Loaded!")) << row.ui.texts();
    EXPECT_STREQ(row.m->key_texts[0][4], "K");
    EXPECT_TRUE(row.shows("Keys in use: not saved as a profile"));
    dialogs.answer((row.dir / "empty.ini").string());
    ASSERT_TRUE(row.click("Load from file"));
    row.away();
    EXPECT_TRUE(row.shows("Not a keybinds profile; keys unchanged.")) << row.ui.texts();
    // K is left from the first file. Z here would mean that the refused file had reset the keys to
    // the defaults.
    EXPECT_STREQ(row.m->key_texts[0][4], "K");
}

TEST(KbProfileRow, ANarrowWindowPutsEachPartOnALineOfItsOwn) {
    {
        // The inner block ends the wide Row before the narrow one is built, since both set `g_th`.
        Row row(1100);
        const test::UiItem reset = row.find("Reset to Defaults");
        const test::UiItem combo = row.find("##kb_profile");
        ASSERT_TRUE(reset.found && combo.found);
        EXPECT_NEAR(combo.rect.Min.y, reset.rect.Min.y, 1); // the row follows the two buttons
        row.shot("kb_profile_wide.png");
    }
    Row row(560);
    const test::UiItem reset = row.find("Reset to Defaults");
    const test::UiItem combo = row.find("##kb_profile");
    const test::UiItem del = row.find("Delete");
    const test::UiItem file = row.find("Load from file");
    ASSERT_TRUE(reset.found && combo.found && del.found && file.found);
    EXPECT_GT(combo.rect.Min.y, reset.rect.Max.y);
    EXPECT_NEAR(combo.rect.Min.y, del.rect.Min.y, 1);
    // "Keys in use" takes the next line, and the file button, right-aligned, follows it there; had the text
    // stayed beside Delete, the button would start the line after at its left.
    EXPECT_GT(file.rect.Min.y, del.rect.Max.y);
    // A button starting a line at the left would sit near the list's own left edge; 200 pixels
    // further right can only come from the right alignment.
    EXPECT_GT(file.rect.Min.x, combo.rect.Min.x + 200);
    row.shot("kb_profile_narrow.png");
}

} // namespace
