// The PS1/PS2 keyboard file: its fresh layout, reading a primary and an alternate key, a file of another
// console's layout kept aside, the host's rows, and the profile files of one player.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "launcher/bindings/psx_binds.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"

namespace {

// The expected text comes from a Python script, so the layout is built a second time independently
// of the C++ writer.
TEST(PsxKeybinds, AFreshFileHoldsFivePlayersOfDefaults) {
    test::TempDir folder;
    std::string path = (folder / "keybinds.ini").string();
    zui_psx_binds_init(path.c_str());
    std::string text = test::read_text(path);
    EXPECT_EQ(text, test::run_script("tests/launcher/keyboard_files.py", {"psx"}));
    // A second init finds its own layout on disk and must leave it as it is. The final comparison
    // with the first text covers this call and the reads after it.
    zui_psx_binds_init(path.c_str());
    for (int p = 0; p < 8; ++p)
        for (int a = 0; a < 24; ++a) {
            // One row of 24 defaults serves all eight player indices, and the alternate slot
            // starts at 0, which stands for no key.
            EXPECT_EQ(zui_psx_binds_get(path.c_str(), p, a), kPsxDefaults[a]);
            EXPECT_EQ(zui_psx_binds_get_slot(path.c_str(), p, a, 1), 0);
        }
    EXPECT_TRUE(zui_psx_binds_is_default(path.c_str(), 7));
    EXPECT_TRUE(zui_psx_binds_check_saved(path.c_str()));
    EXPECT_EQ(test::read_text(path), text);
}

TEST(PsxKeybinds, ReadingAndSlots) {
    test::TempDir folder;
    std::string path = (folder / "keybinds.ini").string();
    // Key names are read in any case and with or without a space after the comma. [player12] lies
    // past the eight players, so its W must not land on index 1, whose up is checked below.
    test::write_text(path, "[player1]\ncross = X, Space\ncircle = lalt,RMB\nl1 = None\n[player12]\nup = W\n"
                           "[player3]\nstart = mouse2\n");
    zui_psx_binds_init(path.c_str());
    // Action 6 is cross and 5 is circle. Keyboard keys are SDL scancodes (X is 27, Space 44, left
    // Alt 226). Mouse buttons follow at 512 plus the SDL button number, so RMB is 512 + 3 = 515
    // and mouse2 is 514.
    EXPECT_EQ(zui_psx_binds_get_slot(path.c_str(), 0, 6, 0), 27);
    EXPECT_EQ(zui_psx_binds_get_slot(path.c_str(), 0, 6, 1), 44);
    EXPECT_EQ(zui_psx_binds_get(path.c_str(), 0, 5), 226);
    EXPECT_EQ(zui_psx_binds_get_slot(path.c_str(), 0, 5, 1), 515);
    EXPECT_EQ(zui_psx_binds_get(path.c_str(), 0, 8), 0);
    EXPECT_EQ(zui_psx_binds_get(path.c_str(), 2, 14), 514);
    EXPECT_EQ(zui_psx_binds_get(path.c_str(), 1, 0), 82); // a player the file leaves empty gets the defaults
    // A key given to the other slot of its row moves there.
    zui_psx_binds_set_slot(path.c_str(), 0, 6, 1, 27);
    EXPECT_EQ(zui_psx_binds_get_slot(path.c_str(), 0, 6, 0), 0);
    EXPECT_EQ(zui_psx_binds_get_slot(path.c_str(), 0, 6, 1), 27);
    // The plain setter writes the primary slot. The alternate held the same 27, so it must end
    // empty rather than repeat the key.
    zui_psx_binds_set(path.c_str(), 0, 6, 27);
    EXPECT_EQ(zui_psx_binds_get_slot(path.c_str(), 0, 6, 1), 0);
    zui_psx_binds_set_slot(path.c_str(), 0, 7, 1, 513);
    std::string text = test::read_text(path);
    EXPECT_NE(text.find("[player1]\n"), std::string::npos);
    // Names are padded to nine characters, and an empty alternate leaves no comma. The file never
    // gave player 1 a square line, yet Z stands there: an action missing from a section keeps its
    // default.
    EXPECT_NE(text.find("\ncross     = X\nsquare    = Z, Mouse1\n"), std::string::npos) << text;
    EXPECT_TRUE(zui_psx_binds_check_saved(path.c_str()));
    zui_psx_binds_reset(path.c_str(), 0);
    EXPECT_TRUE(zui_psx_binds_is_default(path.c_str(), 0));
}

// This program's NES keybinds.ini names none of the DualShock's own keys: it is kept before the store
// writes its layout over it.
TEST(PsxKeybinds, AnotherLayoutIsKeptAsBak) {
    test::TempDir folder;
    std::string path = (folder / "keybinds.ini").string();
    std::string nes = "[player1]\nup = Up\nstart = Return\n[zapper]\nmouse = true\n";
    test::write_text(path, nes);
    zui_psx_binds_init(path.c_str());
    // cmp exits with 0 for equal files, 1 for different ones and 2 when it can't open one. This
    // first run shows that a missing file can't pass for a match.
    EXPECT_EQ(test::run_process({"cmp", path + ".bak", (folder / "nes.ini").string()}).exit_code,
              2); // no file
    test::write_text(folder / "nes.ini", nes);
    EXPECT_EQ(test::run_process({"cmp", path + ".bak", (folder / "nes.ini").string()}).exit_code, 0);
    EXPECT_EQ(test::read_text(path), test::run_script("tests/launcher/keyboard_files.py", {"psx"}));
}

TEST(PsxKeybinds, HostRowsKeepTheRuntimeLines) {
    test::TempDir folder;
    std::string path = (folder / "keybinds.ini").string();
    test::write_text(path, "; the runtime's\n[player1]\ncross = Q\n[runtime]\nx = 1\n");
    int32_t rows[1][24] = {};
    rows[0][6] = SDL_SCANCODE_K;
    rows[0][7] = 600; // out of range: none
    // The host's rows are given without a path, before init, and replace the defaults of the
    // players they cover. With one row, player index 1 keeps the built-in 27 for cross.
    zui_psx_binds_host_defaults(rows, 1);
    zui_psx_binds_init(path.c_str());
    EXPECT_EQ(zui_psx_binds_get(path.c_str(), 0, 6), SDL_SCANCODE_Q);
    EXPECT_EQ(zui_psx_binds_default_key(0, 6, 0), SDL_SCANCODE_K);
    EXPECT_EQ(zui_psx_binds_default_key(0, 7, 0), 0);
    EXPECT_EQ(zui_psx_binds_default_key(1, 6, 0), 27);
    zui_psx_binds_set(path.c_str(), 0, 4, SDL_SCANCODE_T);
    std::string text = test::read_text(path);
    // With host rows the file is edited in place: the comment and the cross line stay as typed,
    // and missing actions are added after them, unpadded. The row holds 0 for up, hence None.
    EXPECT_EQ(text.find("; the runtime's\n[player1]\ncross = Q\nup = None\n"), 0u) << text;
    EXPECT_NE(text.find("triangle = T\n"), std::string::npos);
    EXPECT_NE(text.find("[runtime]\nx = 1\n"), std::string::npos);
    EXPECT_EQ(text.find("[player2]"), std::string::npos);
    EXPECT_TRUE(zui_psx_binds_check_saved(path.c_str()));
    // The rows outlive this test's folder, so they are dropped here or later tests in the process
    // would see them as defaults.
    zui_psx_binds_host_defaults(nullptr, 0);
}

TEST(PsxKeybinds, OnePlayerAsAProfile) {
    test::TempDir folder;
    std::string path = (folder / "keybinds.ini").string();
    std::string profile = (folder / "Racing.ini").string();
    zui_psx_binds_init(path.c_str());
    zui_psx_binds_set_slot(path.c_str(), 2, 6, 1, SDL_SCANCODE_SPACE);
    ASSERT_EQ(zui_psx_binds_save_profile(path.c_str(), 2, profile.c_str()), 1);
    std::string text = test::read_text(profile);
    EXPECT_EQ(text.find("# psxzorvat keyboard profile: one player's keys (keyboard -> DualShock).\n"), 0u);
    // A profile is written as [player1] whichever player it came from, here index 2, which is what
    // lets it load into another seat.
    EXPECT_NE(text.find("\n\n[player1]\nup        = Up\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ncross     = X, Space\n"), std::string::npos);
    EXPECT_TRUE(zui_psx_binds_matches_profile(path.c_str(), 2, profile.c_str()));
    EXPECT_FALSE(zui_psx_binds_matches_profile(path.c_str(), 0, profile.c_str()));
    ASSERT_EQ(zui_psx_binds_load_profile(path.c_str(), 0, profile.c_str()), 1);
    EXPECT_EQ(zui_psx_binds_get_slot(path.c_str(), 0, 6, 1), SDL_SCANCODE_SPACE);
    // A player index past 7, an empty path and a missing file each give 0, the failure result.
    EXPECT_EQ(zui_psx_binds_load_profile(path.c_str(), 8, profile.c_str()), 0);
    EXPECT_EQ(zui_psx_binds_load_profile(path.c_str(), 0, ""), 0);
    EXPECT_EQ(zui_psx_binds_load_profile(path.c_str(), 0, (folder / "none.ini").c_str()), 0);
}

TEST(PsxKeybinds, AFullDiskKeepsTheOldFile) {
    test::TempDir folder;
    std::string path = (folder / "keybinds.ini").string();
    zui_psx_binds_init(path.c_str());
    std::string old = test::read_text(path);
    std::string err;
    {
        // The limit lasts for this block, so the write fails inside it while the reads below run
        // without it.
        test::FileSizeLimit limit(200);
        err = test::captured([&] { zui_psx_binds_set(path.c_str(), 0, 0, SDL_SCANCODE_W); }).err;
    }
    EXPECT_EQ(err.rfind("[Keybinds] Could not write " + path + ": ", 0), 0u) << err;
    // The new key stays in force in memory although the disk still has the old text, and the
    // folder listing below shows that no partial file is left behind.
    EXPECT_EQ(zui_psx_binds_get(path.c_str(), 0, 0), SDL_SCANCODE_W);
    EXPECT_EQ(test::read_text(path), old);
    EXPECT_EQ(test::file_names(folder.path()), std::vector<std::string>{"keybinds.ini"});
}

} // namespace
