// The settings file: its exact text, what the reader makes of hand-edited files, and its safe replacement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "host/settings/cyc_settings.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Drives the settings writer, reader, saver and profile merge through real files and checks the
// resulting record together with the exact text or messages. The file tests start from defaults(),
// load text from the fixture's path over that record, then change fields and save. What a save
// writes depends on the earlier load: settings that differ from what was read are put in and the
// other lines stay, so the order of load, change and save matters. The remaining tests check the
// path, profile and number helpers directly and compare a separate probe program with the same
// writer.
CycSettings defaults() {
    CycSettings settings;
    cyc_settings_default(&settings);
    return settings;
}

std::string text_of(const CycSettings& settings, const CycSettingsHooks* hooks = nullptr) {
    return test::printed([&](FILE* file) { cyc_settings_write(&settings, file, hooks); });
}

// Compares raw bytes, so padding and whatever follows a string's terminator count too. Both
// records must therefore start from defaults() and differ only by assignments that can be repeated
// on the other side.
bool same_record(const CycSettings& a, const CycSettings& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Gives each test its own temporary folder with one settings path in it. read() replaces the file
// at that path, so a test that calls it again loses the earlier content unless it passes that
// content back in.
class SettingsFile : public testing::Test {
protected:
    // The record after reading `text` over the defaults; what the reader said goes to `messages`.
    CycSettings read(const std::string& text, const CycSettingsHooks* hooks = nullptr) {
        test::write_text(path, text);
        CycSettings settings = defaults();
        // The load returns true even when it refuses lines: a bad value is reported in the
        // messages and does not fail the load. The tests that expect false call cyc_settings_load
        // themselves.
        messages = test::printed(
            [&](FILE* errors) { EXPECT_TRUE(cyc_settings_load(&settings, path.c_str(), errors, hooks)); });
        return settings;
    }

    // Must stay declared before `path`, whose initializer uses it; members are initialized in
    // order of declaration.
    test::TempDir folder;
    std::string path = folder / "config.ini";
    std::string messages;
};

TEST_F(SettingsFile, DefaultsAreWrittenAsDocumentedWithSdlsNames) {
    // The expected text comes from a script and not from the C writer, so a change to a default or
    // to the layout has to be made in both places before this passes.
    const std::string expected = test::run_script("tests/host/settings_reference.py");
    EXPECT_EQ(text_of(defaults()), expected);
    const CycSettings settings = defaults();
    ASSERT_TRUE(cyc_settings_save(&settings, path.c_str(), nullptr));
    EXPECT_EQ(test::read_text(path), expected);
    EXPECT_THAT(expected, HasSubstr("\nstate_menu = back+leftstick\nrewind = back+rightstick\n"));
    EXPECT_THAT(expected, HasSubstr("\nselect = \\\n")); // SDL's own name of scancode 49
}

TEST_F(SettingsFile, WhatIsWrittenReadsBackAsTheSameRecord) {
    CycSettings changed = defaults();
    changed.window_scale = 5;
    changed.fullscreen = 2;
    changed.integer_scale = 0;
    changed.linear_filter = 1;
    changed.sharp_filter = 1;
    // The space inside the value must survive: the reader trims a value's ends, not its middle.
    std::strcpy(changed.shader, "shaders/crt lottes.glslp");
    changed.vsync = 0;
    changed.audio_enabled = 0;
    changed.volume = 37;
    changed.skip_launcher = 1;
    changed.rewind_enabled = 0;
    changed.rewind_depth = 240;
    changed.rewind_interval = 60;
    // A value may itself hold " = ", so the reader has to end the key at the first equals sign and
    // keep the rest as text.
    std::strcpy(changed.player_name, "Moss = Lantern");
    changed.view_mode = 2;
    changed.zapper_mouse = 0;
    changed.zapper_crosshair = 0;
    changed.hd_pack_enabled = 0;
    std::strcpy(changed.hd_pack_dir, "/packs/lantern");
    std::strcpy(changed.bios, "disksys.rom");
    std::strcpy(changed.game_profile, "moss");
    changed.synthesis = 1;
    CycBindings& b = changed.bindings;
    b.source[0] = 2;
    b.source[1] = 0;
    std::strcpy(b.device[0], "03000000de280000ff11000001000000");
    b.deadzone[0] = 0;
    b.deadzone[1] = 100;
    // A binding is {key, pad}. Pad codes from 1000 up are chords, 1000 plus one bit for each SDL
    // button number: back is 4 and leftstick is 7, so 1000 + 16 + 128 = 1144.
    b.buttons[1][0] = {225, 1144};
    // Pad codes from 100 up are axis directions, 100 + 2 * axis, plus 1 for the positive side: 100
    // is leftx-, and the 109 below is axis 4 towards plus.
    b.buttons[0][7] = {88, 100};
    b.game_buttons[1][1] = {230, 109};
    // Button 0 gives bit 0 and button 20 gives bit 20, so the code is 1049577; pad codes need more
    // than 16 bits.
    b.shortcuts[kShortcutScreenshot] = {0, 1000 + (1 << 20) + 1}; // a+touchpad
    // 512 is one past SDL's last scancode, so the writer has no name to put in the file for it.
    b.shortcuts[kShortcutMenu] = {512, 0};

    ASSERT_TRUE(cyc_settings_save(&changed, path.c_str(), nullptr));
    CycSettings back = defaults();
    ASSERT_TRUE(cyc_settings_load(&back, path.c_str(), stderr, nullptr));
    // The loader sets bit 1 when the file gives Mouse and bit 2 when it gives Crosshair; the saved
    // file holds both, hence 3. `changed` was never loaded and has 0 here, so the field is cleared
    // before the byte comparison.
    EXPECT_EQ(back.zapper_keys_given, 3u);
    back.zapper_keys_given = 0;
    // Key codes no scancode names come back as none.
    EXPECT_EQ(back.bindings.shortcuts[kShortcutMenu].key, 0);
    // Puts the one value that cannot survive the trip back in place, so that the comparison covers
    // the rest of the record.
    back.bindings.shortcuts[kShortcutMenu].key = 512;
    EXPECT_TRUE(same_record(back, changed)) << test::read_text(path);
}

// Runs one table of small files through the reader. Each row names the field to look at, the
// number it must give and the message the reader must print, so a value that is ignored silently
// is told apart from one that is refused aloud.
TEST_F(SettingsFile, ReaderMatchesCaseAndChecksValues) {
    using Field = std::function<int64_t(const CycSettings&)>;
    const Field window_scale = [](const CycSettings& s) { return s.window_scale; };
    // Packs two switches into one number: IntegerScale = 7 counts as 1 and VSync = 0 as 0, which
    // gives 1 * 10 + 0 = 10.
    const Field toggles = [](const CycSettings& s) { return s.integer_scale * 10 + s.vsync; };
    // 29 is the default here and 20 is Q. The player sections match only in their exact spelling,
    // so [Keyboard.player1] leaves 29, while the key inside may be in either case.
    const Field p1_a_key = [](const CycSettings& s) { return s.bindings.buttons[0][0].key; };
    const Field p2_a_key = [](const CycSettings& s) { return s.bindings.buttons[1][0].key; };
    const Field p1_start = [](const CycSettings& s) { return s.bindings.buttons[0][3].key; };
    // A single pad button is stored as its SDL number plus 1, which leaves 0 for none: start is
    // button 6, so the default that survives "startt" is 7.
    const Field p1_start_pad = [](const CycSettings& s) { return s.bindings.buttons[0][3].pad; };
    const Field p2_game_r_pad = [](const CycSettings& s) { return s.bindings.game_buttons[1][1].pad; };
    const Field menu_key = [](const CycSettings& s) { return s.bindings.shortcuts[kShortcutMenu].key; };
    const Field menu_pad = [](const CycSettings& s) { return s.bindings.shortcuts[kShortcutMenu].pad; };
    // "Player1" must be spelled exactly but the rest of the key may be in either case:
    // player1source is ignored and leaves 1, while Player1SOURCE = 0 is taken.
    const Field p1_source = [](const CycSettings& s) { return s.bindings.source[0]; };
    const Field p2_source = [](const CycSettings& s) { return s.bindings.source[1]; };
    const Field p2_deadzone = [](const CycSettings& s) { return s.bindings.deadzone[1]; };
    // The tens hold the switch and the units hold the bits of the keys given. Mouse = OFF gives 0
    // * 10 + 1 = 1; an unreadable value leaves the default on and sets no bit, which gives 10.
    const Field mouse = [](const CycSettings& s) { return s.zapper_mouse * 10 + s.zapper_keys_given; };
    // Same packing as for the mouse, but Crosshair has bit 2, so "on" gives 1 * 10 + 2 = 12.
    const Field crosshair = [](const CycSettings& s) {
        return s.zapper_crosshair * 10 + s.zapper_keys_given;
    };
    const Field synthesis = [](const CycSettings& s) { return s.synthesis; };
    // A shader path that is too long is refused whole, and the value from the earlier line of the
    // same file stays, although the message speaks of the default.
    const Field shader_kept = [](const CycSettings& s) { return std::string(s.shader) == "a.glslp"; };
    // The pack folder is treated differently from the shader: 600 characters are cut to 511
    // without a message.
    const Field pack_length = [](const CycSettings& s) { return std::strlen(s.hd_pack_dir); };
    const Field name_trimmed = [](const CycSettings& s) { return std::string(s.player_name) == "Moss"; };
    const Field view_mode = [](const CycSettings& s) { return s.view_mode; };
    const std::string long_text(600, 's');

    struct Case {
        std::string file;
        Field field;
        int64_t gives;
        std::string message = ""; // after the path; empty: none
    };
    // Numbers out of range are pulled to the nearest limit without a message: 12 becomes 8, and a
    // negative number of twenty digits becomes 1 instead of overflowing. Text that is no number,
    // such as 2x, keeps the default 3 and is reported with its line number, counting blank and
    // comment lines. A key above the first section, or in a section the reader does not know, is
    // skipped silently.
    const std::vector<Case> cases = {
        {.file = "[display]\nWINDOWSCALE = 12\n", .field = window_scale, .gives = 8},
        {.file = "[Display]\nWindowScale = -99999999999999999999\n", .field = window_scale, .gives = 1},
        {.file = "[Display]\n\n# note\nWindowScale = 2x\n",
         .field = window_scale,
         .gives = 3,
         .message = ":4: cannot read WindowScale = 2x (kept the default)\n"},
        {.file = "[Display]\nIntegerScale = 7\nVSync = 0\n", .field = toggles, .gives = 10},
        {.file = "WindowScale = 5\n[Display]\n", .field = window_scale, .gives = 3},
        {.file = "[Displays]\nWindowScale = 5\n", .field = window_scale, .gives = 3},
        {.file = "[keyboard.player1]\na = Q\n", .field = p1_a_key, .gives = 29},
        {.file = "[Keyboard.player1]\na = Q\n", .field = p1_a_key, .gives = 29},
        {.file = "[Keyboard.Player1 ]\na = Q\n", .field = p1_a_key, .gives = 29},
        {.file = "[Keyboard.Player3]\na = Q\n", .field = p1_a_key, .gives = 29},
        {.file = "[Keyboard.Player2]\nA = Q\n", .field = p2_a_key, .gives = 20},
        {.file = "[Keyboard.shortcuts]\nMENU = F1\n", .field = menu_key, .gives = 58},
        {.file = "[Gamepad.SHORTCUTS]\nmenu = leftx-\n", .field = menu_pad, .gives = 100},
        {.file = "[Gamepad.Player2]\nR = back+leftstick\n", .field = p2_game_r_pad, .gives = 1144},
        {.file = "[Gamepad.Player1]\nstart = startt\n",
         .field = p1_start_pad,
         .gives = 7,
         .message = ":2: cannot read start = startt (kept the default)\n"},
        {.file = "[Keyboard.Player1]\nstart = Return \n", .field = p1_start, .gives = 40},
        {.file = "[Input]\nplayer1source = 0\n", .field = p1_source, .gives = 1},
        {.file = "[Input]\nPlayer1SOURCE = 0\n", .field = p1_source, .gives = 0},
        {.file = "[INPUT]\nPlayer2DeadZone = 250\n", .field = p2_deadzone, .gives = 100},
        {.file = "[Input]\nPlayer2Source = 9\n", .field = p2_source, .gives = 2},
        {.file = "[Input]\nPlayer3Source = 0\n", .field = p2_source, .gives = 2},
        {.file = "[Zapper]\nMouse = OFF\n", .field = mouse, .gives = 1},
        {.file = "[Zapper]\nCrosshair = on\n", .field = crosshair, .gives = 12},
        {.file = "[Zapper]\nMouse = nope\n",
         .field = mouse,
         .gives = 10,
         .message = ":2: cannot read Mouse = nope (kept the default)\n"},
        {.file = "[Zapper]\nTrigger = nope\n",
         .field = mouse,
         .gives = 10,
         .message = ":2: cannot read Trigger = nope (kept the default)\n"},
        {.file = "[Audio]\nSynthesis = Band-Limited\n", .field = synthesis, .gives = 1},
        {.file = "[Audio]\nSynthesis = blip\n",
         .field = synthesis,
         .gives = 0,
         .message = ":2: cannot read Synthesis = blip (kept the default)\n"},
        {.file = "[Display]\nShader = a.glslp\nShader = " + long_text + "\n",
         .field = shader_kept,
         .gives = 1,
         .message = ":3: cannot read Shader = " + long_text + " (kept the default)\n"},
        {.file = "[Display]\nHdPackDir = " + long_text + "\n", .field = pack_length, .gives = 511},
        {.file = "[Netplay]\nPlayerName =   Moss  \n", .field = name_trimmed, .gives = 1},
        {.file = "[Game]\nviewmode = 3\n", .field = view_mode, .gives = 2},
    };
    for (const Case& c : cases) {
        // Each row starts from fresh defaults, so no row depends on the ones before it.
        const CycSettings settings = read(c.file);
        EXPECT_EQ(c.field(settings), c.gives) << c.file;
        // The path differs from run to run because the folder is temporary, so it is put in front
        // here and not stored in the table. A row without a message requires that the reader said
        // nothing at all.
        EXPECT_EQ(messages, c.message.empty() ? "" : path + c.message) << c.file;
    }
}

// Keys of [Game] that the program does not know itself go to the game's hooks, and the game's own
// lines are written at the end of that section.
TEST_F(SettingsFile, TheGameReadsAndWritesItsOwnKeys) {
    struct Seen {
        std::vector<std::string> keys;
    } seen;
    // The hooks hold a bare pointer to `seen`, which therefore has to outlive each call that is
    // given them.
    const CycSettingsHooks hooks = {
        &seen,
        [](void* user, const char* key, const char* value) {
            static_cast<Seen*>(user)->keys.push_back(std::string(key) + "=" + value);
        },
        [](void*, FILE* file) { std::fputs("Lanterns = 4\n", file); },
    };
    const CycSettings settings = read("[Game]\nViewMode = 1\nLanterns = 3\n[Audio]\nLanterns = 2\n", &hooks);
    EXPECT_EQ(settings.view_mode, 1);
    // ViewMode is missing because the program took it itself, and the second Lanterns because it
    // stands in [Audio]: only unknown keys of [Game] are passed on.
    EXPECT_THAT(seen.keys, ElementsAre("Lanterns=3"));
    EXPECT_THAT(text_of(settings, &hooks), testing::EndsWith("[Game]\nViewMode = 1\nLanterns = 4\n"));
    // Without a game that has hooks, the program's own record passes nothing on.
    EXPECT_THAT(text_of(settings, &GAME_KEYS), testing::EndsWith("[Game]\nViewMode = 1\n"));
    // Checks no field; what counts is that the load, whose result read() checks, still succeeds
    // with an unknown game key and nobody to take it.
    read("[Game]\nLanterns = 3\n", &GAME_KEYS);
}

TEST_F(SettingsFile, TheRestOfAnOverlongLineIsNoLineOfItsOwn) {
    // Past 1,023 characters a path's tail would otherwise be read as a line that sets a key.
    const std::string path_value(1020, 'p');
    const CycSettings settings =
        read("[Display]\nHdPackDir = " + path_value + "WindowScale = 7\nVSync = x\n");
    // 3 is the default, so the "WindowScale = 7" in the dropped tail had no effect.
    EXPECT_EQ(settings.window_scale, 3);
    // Unlike the 600 characters that are cut to 511, a value on an overlong line is refused whole
    // and the default, an empty path, stays.
    EXPECT_STREQ(settings.hd_pack_dir, "");
    EXPECT_EQ(messages, path + ":2: cannot read HdPackDir = " + path_value.substr(0, 1023 - 12) +
                            " (kept the default)\n" + path +
                            ":3: cannot read VSync = x (kept the default)\n");
    // An overlong section line opens no section for the keys below it.
    EXPECT_EQ(read("[Display]\n[Audio" + std::string(1100, ' ') + "]\nWindowScale = 7\n").window_scale, 3);
}

TEST_F(SettingsFile, AMissingFileLeavesTheRecord) {
    CycSettings settings = defaults();
    // Differs from the default of 100, so a load that reset the record before failing would show.
    settings.volume = 7;
    EXPECT_FALSE(cyc_settings_load(&settings, (folder / "none.ini").c_str(), stderr, nullptr));
    EXPECT_EQ(settings.volume, 7);
}

TEST_F(SettingsFile, AFailedSaveKeepsTheOldFileAndLeavesNothingBehind) {
    CycSettings settings = defaults();
    test::write_text(path, "[Audio]\nVolume = 12\n");
    {
        // The default text is longer than 100 bytes, so the save fails partway through its
        // writing. The block ends the limit before the saves further down, which need more room.
        const test::FileSizeLimit limit(100);
        EXPECT_FALSE(cyc_settings_save(&settings, path.c_str(), nullptr));
    }
    EXPECT_EQ(test::read_text(path), "[Audio]\nVolume = 12\n");
    // The listing must hold just the one name: a save that fails has to remove any temporary file
    // it made.
    EXPECT_THAT(test::file_names(folder.path()), ElementsAre("config.ini"));

    // A save does not create missing folders.
    EXPECT_FALSE(cyc_settings_save(&settings, (folder / "missing/config.ini").c_str(), nullptr));
    EXPECT_THAT(test::file_names(folder.path()), ElementsAre("config.ini"));
    // A path of more than 1,100 characters is saved too.
    std::filesystem::path deep = folder.path();
    // Six names of 201 characters with their slashes make 1,206. Each name stays below the usual
    // limit of 255 for one name, so only the length of the whole path is put to the test.
    for (int level = 0; level < 6; ++level)
        deep /= std::string(200, 'd');
    std::filesystem::create_directories(deep);
    EXPECT_TRUE(cyc_settings_save(&settings, (deep / "config.ini").c_str(), nullptr));
    // With no file there yet, the save writes the complete text and not just the changed lines.
    EXPECT_EQ(test::read_text(deep / "config.ini"), text_of(settings));
}

// A hand-edited file keeps its comments, unknown keys and sections and the values the reader could not read;
// only the lines of the settings that changed are put in, into the file as another program left it.
TEST_F(SettingsFile, ASaveChangesOnlyTheLinesOfChangedSettings) {
    const std::string hand = "; my settings\n"
                             "[Display]\n"
                             "WindowScale = 5 ; my scale\n"
                             "Mystery = 1\n"
                             "\n"
                             "[Audio]\n"
                             "volume = 80\n"
                             "[Mine]\n"
                             "Volume = 3\n";
    CycSettings settings = read(hand);
    // Text after a value is not taken as a comment: "5 ; my scale" is no number, so the default 3
    // stays and the line counts as unreadable.
    EXPECT_EQ(settings.window_scale, 3);
    EXPECT_TRUE(cyc_settings_save(&settings, path.c_str(), nullptr));
    // The save compares the record with what was read and not with the file's text. The unreadable
    // WindowScale line is therefore no difference, and the save succeeds without touching the
    // file.
    EXPECT_EQ(test::read_text(path), hand) << "nothing changed, so nothing is written";

    // Meanwhile another program changed the volume and put in a comment.
    const std::string other = hand + "# theirs\n";
    // Written behind the record's back and not loaded again, so the save has to take the file's
    // present text as its base, or the new comment would be lost.
    test::write_text(path, other);
    settings.volume = 40;
    settings.rewind_depth = 9;
    settings.sharp_filter = 1;
    std::strcpy(settings.bindings.device[1], "pad");
    ASSERT_TRUE(cyc_settings_save(&settings, path.c_str(), nullptr));
    // "volume = 80" is replaced in place and takes the writer's spelling, while the Volume of
    // [Mine] stays. SharpFilter goes after the last key of [Display], before the blank line.
    // [Input] and [Rewind] do not exist yet, so they are added at the end of the file.
    EXPECT_EQ(test::read_text(path), "; my settings\n"
                                     "[Display]\n"
                                     "WindowScale = 5 ; my scale\n"
                                     "Mystery = 1\n"
                                     "SharpFilter = 1\n"
                                     "\n"
                                     "[Audio]\n"
                                     "Volume = 40\n"
                                     "[Mine]\n"
                                     "Volume = 3\n"
                                     "# theirs\n"
                                     "[Input]\n"
                                     "Player2Device = pad\n"
                                     "[Rewind]\n"
                                     "Depth = 9\n");
    CycSettings back = read(test::read_text(path));
    EXPECT_EQ(back.volume, 40);
    EXPECT_EQ(back.rewind_depth, 9);

    // A setting put back to what the file had read is written too, and an emptied text reads as empty.
    std::strcpy(settings.shader, "a.glslp");
    ASSERT_TRUE(cyc_settings_save(&settings, path.c_str(), nullptr));
    settings.shader[0] = 0;
    ASSERT_TRUE(cyc_settings_save(&settings, path.c_str(), nullptr));
    // The emptied shader stays as a line with no value. Leaving the line as it was would bring
    // "a.glslp" back at the next load.
    EXPECT_THAT(test::read_text(path), HasSubstr("SharpFilter = 1\nShader = \n"));
    EXPECT_EQ(read(test::read_text(path)).shader[0], 0);
}

// Another program's save in progress (it holds the folder's lock) is waited for, and its change is kept.
TEST_F(SettingsFile, ASaveWaitsForOneInProgressAndKeepsItsChange) {
    const std::string hand = "[Display]\nWindowScale = 3\n[Audio]\nVolume = 80\n";
    CycSettings settings = read(hand);
    settings.volume = 40;
    // The lock is taken on the folder, not on the settings file, so it still holds when the file
    // itself is replaced.
    const int other = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    // flock belongs to the open file description, so this descriptor shuts out one that the save
    // opens itself, even inside the same process.
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    // launch::async is needed: a deferred call would not start before get(), and wait_for would
    // answer `deferred` instead of `timeout`.
    std::future<bool> saving =
        std::async(std::launch::async, [&] { return cyc_settings_save(&settings, path.c_str(), nullptr); });
    // A timeout means the save is still waiting for the lock. This must not become an ASSERT:
    // returning here would destroy the future, which waits for the save, while the lock is still
    // held.
    EXPECT_EQ(saving.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // Changes the file while the save waits. WindowScale = 1 can survive only if the save reads
    // the file after it has the lock.
    test::write_text(path, "[Display]\nWindowScale = 1\n[Audio]\nVolume = 80\n");
    // Closing the only descriptor of this open releases the lock and lets the save go on.
    close(other);
    ASSERT_TRUE(saving.get());
    EXPECT_EQ(test::read_text(path), "[Display]\nWindowScale = 1\n[Audio]\nVolume = 40\n");
}

TEST_F(SettingsFile, AFileWithoutSettingsIsNeverWrittenOver) {
    // Looks a little like a settings file, since "key = value" has the right form, but has no
    // section or key the reader knows.
    const std::string notes = "shopping: moss, lanterns\nkey = value\n";
    test::write_text(path, notes);
    CycSettings settings = read(notes);
    settings.volume = 1;
    const char* why = nullptr;
    // The reason comes back through the optional last argument, which the other saves leave out.
    EXPECT_FALSE(cyc_settings_save(&settings, path.c_str(), nullptr, &why));
    EXPECT_STREQ(why, "it holds no settings; it is left as it is");
    EXPECT_EQ(test::read_text(path), notes);
    // An empty file takes the settings.
    test::write_text(path, "");
    EXPECT_TRUE(cyc_settings_save(&settings, path.c_str(), nullptr));
    EXPECT_EQ(read(test::read_text(path)).volume, 1);
}

// A settings file that is there but cannot be read is named with the reason, the record keeps what it held,
// and a save of changed settings leaves the file as it is. The reads run as a user whom mode 000 refuses.
TEST_F(SettingsFile, AFileThatCannotBeReadIsNamedAndLeftAsItIs) {
    namespace fs = std::filesystem;
    const std::string kept = "[Audio]\nVolume = 12\n";
    struct Case {
        const char* what;
        bool folder;
        const char* why;      // of the read
        const char* save_why; // of the save that follows; null: it could not be read
    };
    const Case cases[] = {{"no permission", false, "Permission denied", nullptr},
                          {"a folder", true, "is a folder, not a regular file", "not a regular file"}};
    // Lets the other user enter the folder and create files in it, so that a refusal comes from
    // the file itself and not from its folder.
    fs::permissions(folder.path(), fs::perms::all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the row before left, be it a file or a folder.
        fs::remove_all(path);
        if (c.folder) {
            fs::create_directory(path);
        } else {
            test::write_text(path, kept);
            fs::permissions(path, fs::perms::none);
        }
        const fs::perms mode = fs::status(path).permissions();
        const std::optional<std::string> seen = test::run_unprivileged([&] {
            CycSettings settings = defaults();
            settings.volume = 7;
            // Starts as true so that the false in the result has to come from the load.
            bool loaded = true;
            const std::string said = test::printed(
                [&](FILE* errors) { loaded = cyc_settings_load(&settings, path.c_str(), errors, nullptr); });
            settings.volume = 40;
            const char* why = nullptr;
            const bool saved = cyc_settings_save(&settings, path.c_str(), nullptr, &why);
            // The work is done in a child, whose variables and failed expectations would not reach
            // this process, so everything to be checked is packed into one string. The bools print
            // as 0 or 1.
            return said + "loaded=" + std::to_string(loaded) + " saved=" + std::to_string(saved) +
                   " why=" + (why ? why : "(none)");
        });
        ASSERT_TRUE(seen) << "no child as a user whom the file refuses";
        const std::string why = c.save_why ? c.save_why : "it could not be read; it is left as it is";
        EXPECT_EQ(*seen, "cannot read the settings file " + path + ": " + c.why +
                             "; using the defaults\nloaded=0 saved=0 why=" + why);
        // A file replaced by a new one could come back with other permissions, so the mode is
        // compared as well as the content.
        EXPECT_EQ(fs::status(path).permissions(), mode);
        EXPECT_THAT(test::file_names(folder.path()), ElementsAre("config.ini"));
        if (c.folder) {
            EXPECT_THAT(test::file_names(path), IsEmpty());
        } else {
            // The test may itself run as a user whom mode 000 refuses, so reading has to be
            // allowed before the content is compared.
            fs::permissions(path, fs::perms::owner_read);
            EXPECT_EQ(test::read_text(path), kept);
        }
    }
}

TEST(SettingsPath, IsBesideTheProgram) {
    // Asks the kernel for the program's path, so the expected folder does not depend on the
    // working directory.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(cyc_settings_default_path(), exe.substr(0, exe.rfind('/')) + "/config.ini");
}

// A profile fills in pad shortcuts the player has not changed and records its name, and that
// recorded name stops it from being merged again.
TEST(SettingsProfile, MergesTheGamesShortcutsOncePerProfile) {
    const CycBindingProfile profile = {
        .name = "moss",
        .game_keys = {"Q", "W"},
        .game_pads = {"a", "x"},
        .shortcut_pads = {"y", "b", nullptr, "unknown", nullptr, "guide", nullptr},
    };
    CycSettings settings = defaults();
    settings.bindings.shortcuts[kShortcutMenu].pad = 2; // the player's own
    cyc_settings_profile(&settings, &profile);
    const CycBinding* shortcuts = settings.bindings.shortcuts;
    EXPECT_EQ(shortcuts[kShortcutDisk].pad, 4);
    // The player's 2 stays, while the state menu below goes from its default back+leftstick (1144)
    // to the profile's guide (button 5, so 6).
    EXPECT_EQ(shortcuts[kShortcutMenu].pad, 2);
    // 111 is righttrigger+, which no entry of the profile names, so it is the default left alone.
    EXPECT_EQ(shortcuts[kShortcutFastForward].pad, 111);
    EXPECT_EQ(shortcuts[kShortcutScreenshot].pad, 0);
    EXPECT_EQ(shortcuts[kShortcutStateMenu].pad, 6);
    EXPECT_EQ(settings.bindings.game_buttons[0][0].key, 0); // keys and players' buttons are left
    EXPECT_STREQ(settings.game_profile, "moss");

    settings.bindings.shortcuts[kShortcutDisk].pad = 10;
    cyc_settings_profile(&settings, &profile);
    EXPECT_EQ(settings.bindings.shortcuts[kShortcutDisk].pad, 10); // merged once
    // No profile at all is accepted too.
    cyc_settings_profile(&settings, nullptr);
}

// parse_int allows blanks around a decimal number and nothing else, and it pulls a number that is
// too large to the limit and still reports success.
TEST(SettingsNumbers, ParseIntAndEqCi) {
    struct Case {
        const char* text;
        bool read;
        int64_t value;
    };
    for (const Case& c : std::vector<Case>{{" 12", true, 12},
                                           {"-3 \t", true, -3},
                                           {"+0", true, 0},
                                           {"99999999999999999999", true, INT64_MAX},
                                           {"", false, 77},
                                           {"  ", false, 77},
                                           {"2x", false, 77},
                                           {"0x10", false, 77},
                                           {"1.5", false, 77}}) {
        // 77 is a marker: refused text must leave the caller's value untouched.
        int64_t value = 77;
        EXPECT_EQ(parse_int(c.text, &value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_TRUE(eq_ci("Band-Limited", "band-limited"));
    EXPECT_FALSE(eq_ci("Display", "Displays"));
    // The two bytes lie 0x20 apart, just like "A" and "a", so folding by that bit alone would
    // wrongly make them equal.
    EXPECT_FALSE(eq_ci("\xc4", "\xe4")); // letters beyond ASCII are not folded
}

} // namespace

namespace {

// Runs the name conversions and the reader in a separate program, where standard output and
// standard error can be checked apart from each other.
TEST(SettingsProbe, AnswersFromOutside) {
    const std::string probe = test::build_path("tests/host/settings_probe");
    auto run = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {probe};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return test::run_process(command);
    };
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    // The name parser accepts a blank before the name but refuses one after it; "Return " works in
    // a settings file because the reader trims the value first. The hint takes a key and a pad
    // code: 41 is Escape and 11 is button 10, the right shoulder.
    for (const Case& c : std::vector<Case>{{.arguments = {"key", " Return"}, .out = "40\n"},
                                           {.arguments = {"key", "Return "}, .out = "refused\n"},
                                           {.arguments = {"pad", "back+leftstick"}, .out = "1144\n"},
                                           {.arguments = {"keytext", "49"}, .out = "\\\n"},
                                           {.arguments = {"padtext", "111"}, .out = "righttrigger+\n"},
                                           {.arguments = {"hint", "41", "11"}, .out = "ESCAPE / RB\n"}})
        EXPECT_EQ(run(c.arguments).out, c.out) << c.arguments[0];

    test::TempDir folder;
    test::write_text(folder / "config.ini", "[Audio]\nVolume = 40\nEnabled = maybe\n");
    const test::ProcessResult read = run({"read", folder / "config.ini"});
    std::string expected = text_of(defaults());
    // 12 is the length of "Volume = 100". The rest must equal the defaults, as Enabled = maybe is
    // refused and changes nothing.
    expected.replace(expected.find("Volume = 100"), 12, "Volume = 40");
    EXPECT_EQ(read.out, expected);
    EXPECT_EQ(read.err,
              (folder / "config.ini").string() + ":3: cannot read Enabled = maybe (kept the default)\n");
    EXPECT_EQ(run({"default"}).out, text_of(defaults()));
}

} // namespace
