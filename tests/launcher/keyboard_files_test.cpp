// The NES and generic keyboard binding files: what a fresh store writes (against a script that knows the
// layout and asks libSDL2 for the key names), what it reads, and that a failed write keeps the old file.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/bindings/keyboard_files.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"

namespace {

// Puts the store command and its arguments in front of a system ID, a file and operations. The
// bindings change in a child process, so the test shares nothing with it but the file and the
// printed lines.
test::ProcessResult probe(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {test::build_path("tests/launcher/launcher_probe").string(), "store"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return test::run_process(command);
}

TEST(NesKeybinds, AFreshFileIsTheTemplate) {
    test::TempDir folder;
    std::string path = (folder / "keybinds.ini").string();
    zui_nes_binds_init(path.c_str());
    std::string text = test::read_text(path);
    EXPECT_EQ(text, test::run_script("tests/launcher/keyboard_files.py", {"nes"}));
    // The C++ escapes hide it, but select is bound to a bare backslash at the end of its line. A
    // reader that took that as a line continuation would swallow the start row; the read-back
    // below would then differ from the defaults.
    EXPECT_NE(text.find("\na = Z\nb = X\nselect = \\\nstart = Return\n"), std::string::npos);
    EXPECT_NE(text.find("\na = K\nb = L\nselect = Right Shift\nstart = \\\n"), std::string::npos);
    // A leftover temporary from the write would show up here as a second name.
    EXPECT_EQ(test::file_names(folder.path()), std::vector<std::string>{"keybinds.ini"});

    // Read back, the template gives the defaults.
    zui_nes_binds_init(path.c_str());
    // Action numbers differ from the file's order: up is 0, a is 4, b is 5, start is 6 and select
    // is 7, though the file lists select before start. Player index 3 has no default keys and
    // reads 0 throughout.
    for (int action = 0; action < 8; ++action) {
        EXPECT_EQ(zui_nes_binds_get(path.c_str(), 0, action), kNesDefaultsP1[action]);
        EXPECT_EQ(zui_nes_binds_get(path.c_str(), 1, action), kNesDefaultsP2[action]);
        EXPECT_EQ(zui_nes_binds_get(path.c_str(), 3, action), 0);
    }
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(zui_nes_camera_bind_get(path.c_str(), row), kNesCameraDefaults[row]);
    EXPECT_EQ(test::read_text(path), text); // nothing was missing, nothing written
}

TEST(NesKeybinds, ReadingRules) {
    test::TempDir folder;
    std::string path = (folder / "keybinds.ini").string();
    // Each row tries one rule. Section names are case-sensitive, while keys and values are not.
    // Blanks around the equals sign are optional and trailing ones are dropped. A row without an
    // equals sign binds nothing.
    test::write_text(
        path,
        "[Player1]\nup = Q\n[player1]\n  ; note\nA = enter\nb = return\nstart=Enter  \nselect = Mouse1\n"
        "down = nothing\n[player2]\nup\n[zapper]\nmouse = YES\ncrosshair = on\n[camera]\nzoom_in = F1\n");
    zui_nes_binds_init(path.c_str());
    // 82 is SDL_SCANCODE_UP, the default. Q would have given 20.
    EXPECT_EQ(zui_nes_binds_get(path.c_str(), 0, 0), 82); // "[Player1]" is not a section of this file
    // 40 is SDL_SCANCODE_RETURN: "enter" and "return" name the same key, in either case.
    EXPECT_EQ(zui_nes_binds_get(path.c_str(), 0, 4), 40);
    EXPECT_EQ(zui_nes_binds_get(path.c_str(), 0, 5), 40);
    EXPECT_EQ(zui_nes_binds_get(path.c_str(), 0, 6), 40);
    EXPECT_EQ(zui_nes_binds_get(path.c_str(), 0, 7), 0); // mouse names are the generic file's
    // An unknown key name unbinds the action; it does not fall back to the default.
    EXPECT_EQ(zui_nes_binds_get(path.c_str(), 0, 1), 0);
    // The bare "up" leaves player 2 on W, scancode 26.
    EXPECT_EQ(zui_nes_binds_get(path.c_str(), 1, 0), 26);
    // Starting from -1 shows that the call fills in both switches, also when the answer is 0.
    int mouse = -1, crosshair = -1;
    zui_nes_zapper_get(path.c_str(), &mouse, &crosshair);
    EXPECT_EQ(mouse, 1);
    EXPECT_EQ(crosshair, 0);
    EXPECT_EQ(zui_nes_camera_bind_get(path.c_str(), 6), SDL_SCANCODE_F1);
    // The file gains the eleven camera rows it lacked, after the one it had.
    std::string text = test::read_text(path);
    EXPECT_NE(text.find("[camera]\nzoom_in = F1\nlook_up = Keypad 8\nlook_down = Keypad 2\n"),
              std::string::npos)
        << text;
    // The default row for zoom_in must not be added beside F1, or the section would hold the key
    // twice.
    EXPECT_EQ(text.find("zoom_in = Keypad +"), std::string::npos);

    struct Switch {
        const char* value;
        int on;
    };
    // True, 1 and yes switch it on in upper or lower case; other words, "on" among them, and an
    // empty value mean off. The null crosshair pointer below also checks that a caller may ask for
    // one switch alone.
    for (const Switch& s :
         {Switch{"True", 1}, Switch{"1", 1}, Switch{"yes", 1}, Switch{"on", 0}, Switch{"", 0}}) {
        test::write_text(path, std::string("[zapper]\nmouse = ") + s.value + "\n");
        zui_nes_binds_init(path.c_str());
        zui_nes_zapper_get(path.c_str(), &mouse, nullptr);
        EXPECT_EQ(mouse, s.on) << s.value;
    }
}

TEST(NesKeybinds, SettersWriteTheirLineAndKeepTheRest) {
    test::TempDir folder;
    std::string path = (folder / "keybinds.ini").string();
    // The file lacks a [player2] section and a crosshair row, so the setters must add both, and it
    // has a [gamepad1] section that the keyboard store has to pass through untouched.
    test::write_text(path, "[player1]\na = Z\n\n[gamepad1]\na = a,b\n[zapper]\nmouse = true\n");
    zui_nes_binds_init(path.c_str());
    zui_nes_binds_set(path.c_str(), 0, 4, SDL_SCANCODE_J);
    zui_nes_binds_set(path.c_str(), 1, 6, 515); // a mouse button has no key name
    // Players run from 0 to 3, so 4 is one past the end; the call must not spill into another
    // player's rows.
    zui_nes_binds_set(path.c_str(), 4, 0, SDL_SCANCODE_J);
    // A nonzero switch such as 7 is stored as true, not as the number.
    zui_nes_zapper_set(path.c_str(), 0, 7);
    std::string text = test::read_text(path);
    EXPECT_NE(
        text.find("[player1]\na = J\n\n[gamepad1]\na = a,b\n[zapper]\nmouse = false\ncrosshair = true\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("[player2]\nstart = None\n"), std::string::npos) << text;
    // Loading again makes the next checks read what reached the file, not what the setters left in
    // memory.
    zui_nes_binds_init(path.c_str());
    EXPECT_EQ(zui_nes_binds_get(path.c_str(), 1, 6), 0);
    EXPECT_EQ(zui_nes_binds_get(path.c_str(), 0, 4), SDL_SCANCODE_J);

    // The game's own settings reader sees the Zapper switches as written.
    test::ProcessResult run =
        test::run_process({test::build_path("tests/host/settings_probe").string(), "read", path});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("[Zapper]\nMouse = 0\nCrosshair = 1\n"), std::string::npos) << run.out;

    zui_nes_binds_reset(path.c_str(), 0);
    zui_nes_camera_bind_set(path.c_str(), 11, SDL_SCANCODE_F2);
    zui_nes_camera_bind_reset(path.c_str());
    zui_nes_binds_init(path.c_str());
    EXPECT_EQ(zui_nes_binds_get(path.c_str(), 0, 4), kNesDefaultsP1[4]);
    EXPECT_EQ(zui_nes_camera_bind_get(path.c_str(), 11), kNesCameraDefaults[11]);
    EXPECT_EQ(zui_nes_binds_default(2, 0), 0);
    // 229 is SDL_SCANCODE_RSHIFT, the "select = Right Shift" row of the template's second player.
    EXPECT_EQ(zui_nes_binds_default(1, 7), 229);
}

TEST(GenericKeybinds, TheDefaultsFileAndItsReading) {
    // A missing file is written from the table as it stands: start from the defaults, whatever earlier tests
    // of this process bound.
    for (int player = 1; player <= 8; ++player)
        zorvatui_keybinds_reset_player(player);
    test::TempDir folder;
    std::string path = (folder / "keybinds.ini").string();
    test::Captured out = test::captured([&] { zorvatui_keybinds_init_path(path.c_str()); });
    EXPECT_EQ(out.out, "[Keybinds] Wrote " + path + "\n");
    std::string text = test::read_text(path);
    EXPECT_EQ(text, test::run_script("tests/launcher/keyboard_files.py", {"generic"}));

    test::write_text(
        path, "[player1]\nA = mouse3\nb = MOUSE6\n  x =  \nselect = rshift\n[player5]\n[player9]\nup = W\n"
              "[player2]\nr3 = Mouse5\n");
    out = test::captured([&] { zorvatui_keybinds_init_path(path.c_str()); });
    EXPECT_EQ(out.out, "[Keybinds] Loaded " + path + "\n");
    // Mouse buttons are coded as 512 plus their number, above the keyboard scancodes: Mouse3 is
    // 515 and Mouse5 is 517. MOUSE6 is beyond the range and is saved as None below.
    EXPECT_EQ(zorvatui_keybinds_get_button(1, 0), 515);
    // Players count from 1 here, unlike the NES store, so 0 and 9 are both out of range and read
    // as unbound, as does button 16 further down.
    EXPECT_EQ(zorvatui_keybinds_get_button(0, 1), 0);
    EXPECT_EQ(zorvatui_keybinds_get_button(9, 2), 0);
    EXPECT_EQ(zorvatui_keybinds_get_button(1, 7), 229);
    EXPECT_EQ(zorvatui_keybinds_get_button(2, 15), 517);
    EXPECT_EQ(zorvatui_keybinds_get_button(1, 16), 0);
    EXPECT_STREQ(zorvatui_keybinds_button_name(12), "l2");
    EXPECT_STREQ(zorvatui_keybinds_button_name(16), "?");

    ASSERT_EQ(zorvatui_keybinds_save(), 1);
    text = test::read_text(path);
    EXPECT_NE(text.find("[player1]\na       = Mouse3\nb       = None\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[player5]\na       = None\n"), std::string::npos); // named, so kept
    // Player 6 was neither named in the file nor bound, so no section is written for it.
    EXPECT_EQ(text.find("[player6]"), std::string::npos);
    EXPECT_EQ(text.find("[player9]"), std::string::npos);

    zorvatui_keybinds_reset_player(1);
    zorvatui_keybinds_set_button(6, 3, SDL_SCANCODE_G);
    // One byte per scancode, 512 in total, as SDL_GetKeyboardState returns them.
    uint8_t state[512] = {};
    state[SDL_SCANCODE_X] = state[SDL_SCANCODE_UP] = state[SDL_SCANCODE_RSHIFT] = state[SDL_SCANCODE_E] = 1;
    // Mask bits do not follow button numbers: a is button 0, yet bit 0 stays clear. E is held as
    // well but adds nothing for player 1, so the result is 8 + 128 + 512 = 648.
    EXPECT_EQ(zorvatui_keybinds_read_player(state, 1), (1u << 3) | (1u << 7) | (1u << 9)); // a, up, select
    EXPECT_EQ(zorvatui_keybinds_read_player(nullptr, 1), 0u);
    ASSERT_EQ(zorvatui_keybinds_save(), 1);
    zorvatui_keybinds_init_path(path.c_str());
    EXPECT_EQ(zorvatui_keybinds_get_button(6, 3), SDL_SCANCODE_G); // bound, so written
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(zorvatui_keybinds_get_button(1, b), zorvatui_keybinds_default_button(1, b)) << b;
}

TEST(GenericKeybinds, PathsBesideTheProgramAndTooLong) {
    test::TempDir folder;
    std::string program = (folder / "game.exe").string();
    // The program need not exist; its path just tells the store which folder gets keybinds.ini.
    test::captured([&] { zorvatui_keybinds_init(program.c_str()); });
    EXPECT_TRUE(std::filesystem::exists(folder / "keybinds.ini"));
    std::string path = (folder / "keybinds.ini").string();
    test::write_text(path, "kept\n");
    test::Captured err = test::captured([&] { zorvatui_keybinds_init_path(std::string(4096, 'a').c_str()); });
    EXPECT_EQ(err.err, "[Keybinds] Host keyboard-bind path is too long\n");
    // A rejected path leaves the store with nowhere to save. Had it kept the previous path, this
    // save would replace the "kept" marker.
    EXPECT_EQ(zorvatui_keybinds_save(), 0);
    EXPECT_EQ(test::read_text(path), "kept\n");
}

// A full disk: the write fails, the old file stays whole and no temporary is left beside it.
TEST(KeyboardFiles, AFullDiskKeepsTheOldFiles) {
    test::TempDir folder;
    std::string nes = (folder / "nes.ini").string();
    std::string generic = (folder / "generic.ini").string();
    std::string nes_old = "[player1]\na = Z\n" + std::string(200, '#') + "\n";
    std::string generic_old = "[player1]\na = X\n" + std::string(200, '#') + "\n";
    test::write_text(nes, nes_old);
    test::write_text(generic, generic_old);
    // Both stores load before the limit applies, so the later writes are the ones that fail.
    // Loading rewrites the NES file with its missing camera rows but leaves the generic file as it
    // was, which is why one old text is read again and the other is not.
    test::captured([&] {
        zui_nes_binds_init(nes.c_str());
        zorvatui_keybinds_init_path(generic.c_str());
    });
    nes_old = test::read_text(nes); // with the camera rows the store added
    std::string err;
    {
        test::FileSizeLimit limit(400); // room for the messages, not for either file
        err = test::captured([&] {
                  // The NES setter writes its file at once; the generic setter changes the table
                  // and needs a separate save.
                  zui_nes_binds_set(nes.c_str(), 0, 4, SDL_SCANCODE_J);
                  zorvatui_keybinds_set_button(1, 0, SDL_SCANCODE_J);
                  EXPECT_EQ(zorvatui_keybinds_save(), 0);
              }).err;
    }
    EXPECT_NE(err.find("[Keybinds] Could not write " + nes + ": "), std::string::npos) << err;
    EXPECT_NE(err.find("[Keybinds] Could not write " + generic + ": "), std::string::npos) << err;
    EXPECT_EQ(zui_nes_binds_get(nes.c_str(), 0, 4), SDL_SCANCODE_J); // kept in memory
    EXPECT_EQ(test::read_text(nes), nes_old);
    EXPECT_EQ(test::read_text(generic), generic_old);
    EXPECT_EQ(test::file_names(folder.path()), (std::vector<std::string>{"generic.ini", "nes.ini"}));
}

// A real full disk: a 64 KiB tmpfs in a mount namespace of the test's own (root can make one; CI runs so).
TEST(KeyboardFiles, AFullTmpfsKeepsEveryFileWhole) {
    // The results go to a second folder because a tmpfs mounted in the script's own namespace
    // cannot be seen from this process.
    test::TempDir mount_point, out;
    test::ProcessResult run =
        test::run_process({"unshare", "-m", "sh", test::source_path("tests/launcher/full_disk.sh").string(),
                           mount_point.path().string(), out.path().string(),
                           test::build_path("tests/launcher/launcher_probe").string()});
    // Exit code 77 is the script's request to skip, and an error naming unshare means the
    // namespace could not be made. Other failures still fail the test below.
    if (run.exit_code == 77 || (run.exit_code != 0 && run.err.find("unshare") != std::string::npos))
        GTEST_SKIP() << "no mount namespace here: " << run.err;
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    std::string err = test::read_text(out / "err");
    // These six ids reach the six different stores of the probe; snes stands for the generic one.
    for (const char* id : {"nes", "psx", "snes", "n64", "genesis", "gb"})
        EXPECT_NE(
            err.find(std::string("[Keybinds] Could not write ") + (mount_point / id).string() + ".ini: "),
            std::string::npos)
            << id << "\n"
            << err;
    EXPECT_EQ(test::read_text(out / "left"), "gb.ini\ngenesis.ini\nn64.ini\nnes.ini\npsx.ini\nsnes.ini\n");
}

TEST(KeyboardFiles, TheProbeLoadsSetsAndPrints) {
    test::TempDir folder;
    std::string path = (folder / "keybinds.ini").string();
    test::ProcessResult run = probe({"nes", path, "set", "1", "4", "13", "zapper", "0", "1", "reset", "0"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> lines = test::split_lines(run.out);
    ASSERT_EQ(lines.size(), 4u * 8 + 1);
    EXPECT_EQ(lines[0], "0 0 0 82");
    EXPECT_EQ(lines[8 + 4], "1 4 0 13");
    EXPECT_EQ(lines.back(), "zapper 0 1");
    EXPECT_NE(test::read_text(path).find("[player2]\na = J\n"), std::string::npos);

    run = probe({"snes", (folder / "generic.ini").string(), "set", "2", "0", "514"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    lines = test::split_lines(run.out);
    // The two extra lines are messages: one from writing the missing file, one from the save that
    // follows the set.
    ASSERT_EQ(lines.size(), 8u * 16 + 2);
    EXPECT_EQ(lines[0], "[Keybinds] Wrote " + (folder / "generic.ini").string());
    lines.erase(lines.begin(), lines.begin() + 2);
    EXPECT_EQ(lines[0], "1 0 0 27");
    // Players start at 1, so player 2's first button is at (2 - 1) * 16 = 16.
    EXPECT_EQ(lines[16], "2 0 0 514");
    // A set with too few numbers is a usage error, exit code 2.
    EXPECT_EQ(probe({"nes", path, "set", "1"}).exit_code, 2);

    run = probe({"psx", (folder / "psx.ini").string(), "set", "7", "23", "44"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    lines = test::split_lines(run.out);
    // The slot changes fastest, so each action prints a pair of lines. Set fills slot 0, so the
    // last pair holds 44 and then an empty slot 1.
    ASSERT_EQ(lines.size(), 8u * 24 * 2);
    EXPECT_EQ(lines[0], "0 0 0 82");
    EXPECT_EQ(lines.back(), "7 23 1 0");
    EXPECT_EQ(lines[lines.size() - 2], "7 23 0 44");
    run = probe({"gb", (folder / "prefs.ini").string(), "set", "0", "6", "29"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    lines = test::split_lines(run.out);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[8], "0 4 0 0"); // Z moved from a to start
    EXPECT_EQ(lines[12], "0 6 0 29");
}

} // namespace
