// config.ini of the ports that keep their settings in it, and the key writer under it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

#include "launcher/pages/launcher_pages.h"
#include "launcher/services/launcher_config_ini.h"
#include "launcher/services/launcher_ini.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"

namespace {

// The inode number tells how a file was written: a write in place keeps it, a new file moved over
// the path brings another. Equal bytes alone could not show that a save left the file untouched.
ino_t inode_of(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

TEST(IniKeyWriter, SetsOneKeyAndKeepsEveryOtherLine) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* after;
    };
    // The value is "9" in each case, and the whole text is compared, so a lost or moved line shows
    // too. Section and key match without regard to case, but the entry takes the caller's
    // spelling: "a" and "X" turn "x = 1" under [A] into "X = 9".
    const Case cases[] = {
        {"new key after the last entry, before the blank line", "[A]\nx = 1\n\n[B]\nz = 3\n", "A", "y",
         "[A]\nx = 1\ny = 9\n\n[B]\nz = 3\n"},
        {"existing key replaced", "[A]\nx = 1\n\n[B]\n", "a", "X", "[A]\nX = 9\n\n[B]\n"},
        {"a commented-out entry replaced when no live one", "[A]\n# x = 1\nw=2\n", "A", "x",
         "[A]\nx = 9\nw=2\n"},
        {"a live entry wins over a commented one", "[A]\n#x=0\nx=1\n", "A", "x", "[A]\n#x=0\nx = 9\n"},
        {"missing section appended after a blank line", "[B]\nz = 3\n", "A", "x",
         "[B]\nz = 3\n\n[A]\nx = 9\n"},
        {"no blank line added after an empty last line", "[B]\n\n", "A", "x", "[B]\n\n[A]\nx = 9\n"},
        {"empty file", "", "A", "x", "[A]\nx = 9\n"},
        {"CRLF lines become LF, the other section untouched", "[B]\r\nx = 1\r\n[A]\r\n", "A", "x",
         "[B]\nx = 1\n[A]\nx = 9\n"},
        {"the key must be followed by =", "[A]\nxy = 1\n", "A", "x", "[A]\nxy = 1\nx = 9\n"},
        {"indented header and entry", "  [A]\n\tx\t= 1\n", "A", "x", "  [A]\nx = 9\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcher_ini_set(c.before, c.section, c.key, "9"), c.after) << c.name;
    // A null value counts as an empty one; the entry is still written.
    EXPECT_EQ(launcher_ini_set("", "A", "x", nullptr), "[A]\nx = \n");
}

TEST(IniKeyWriter, WritesThroughTheFileAndLeavesAnUnreadableOneAlone) {
    test::TempDir folder;
    auto path = folder / "config.ini";
    EXPECT_TRUE(launcher_ini_kv_write(path.c_str(), "Sound", "Volume", "80"));
    EXPECT_EQ(test::read_text(path), "[Sound]\nVolume = 80\n");
    EXPECT_TRUE(launcher_ini_kv_write(path.c_str(), "Sound", "Volume", "70"));
    EXPECT_EQ(test::read_text(path), "[Sound]\nVolume = 70\n");
    EXPECT_EQ(test::file_names(folder.path()), std::vector<std::string>{"config.ini"});
    ino_t before = inode_of(path);
    EXPECT_TRUE(launcher_ini_kv_write(path.c_str(), "sound", "volume", "70"));
    EXPECT_EQ(test::read_text(path), "[Sound]\nvolume = 70\n"); // the key is written as given
    EXPECT_NE(inode_of(path), before);                          // replaced whole, never in place

    // A directory under the file's name cannot be read as text. The writer must report failure and
    // must not put a file in its place.
    std::filesystem::create_directory(folder / "dir.ini");
    EXPECT_FALSE(launcher_ini_kv_write((folder / "dir.ini").c_str(), "A", "x", "1"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dir.ini"));
}

TEST(IniKeyWriter, TheSameLineAgainChangesNoByte) {
    const char* text = "; top\n[A]\r\nx = v\n\n[B]\ny = 2\n";
    // The entry already reads "x = v", so the first call only turns the CRLF after [A] into LF.
    // The second must then return its input byte for byte.
    std::string once = launcher_ini_set(text, "A", "x", "v");
    EXPECT_EQ(once, "; top\n[A]\nx = v\n\n[B]\ny = 2\n");
    EXPECT_EQ(launcher_ini_set(once, "A", "x", "v"), once);
}

// An outside value is one line: a line break in it cannot end the entry and open a section.
TEST(IniKeyWriter, AValueStaysOneLine) {
    // Each of the three control characters becomes one space, which is why the expected line ends
    // in two: one for \r, one for \x7f. "[General]" stays inside the Name entry, where it is no
    // header.
    EXPECT_EQ(launcher_ini_set("[KeyMap]\n", "KeyMap", "Name", "Pad\n[General]\nSkipLauncher = 1\r\x7f"),
              "[KeyMap]\nName = Pad [General] SkipLauncher = 1  \n");
}

// The write runs in a child; as root it first becomes "nobody", whom the folder's rights do refuse.
TEST(IniKeyWriter, AFolderThatRefusesTheWriteKeepsTheOldBytes) {
    test::TempDir folder;
    auto sub = folder / "sub";
    auto path = sub / "config.ini";
    std::filesystem::create_directory(sub);
    test::write_text(path, "[A]\nx = 1\n");
    namespace fs = std::filesystem;
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Without the write bit no new file can be made in sub. The file itself stays writable for its
    // owner, so for an ordinary user a write in place would still succeed, and the byte check at
    // the end would catch it.
    fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child answers by exit code: 0 when the write was refused as wanted, 1 when it reported
    // success, 3 or 4 when the conditions could not be set up. _exit skips the destructors and
    // exit handlers inherited from the test process, so the folder stays for the parent.
    if (child == 0) {
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        if (access(sub.c_str(), W_OK) == 0) _exit(4);
        _exit(launcher_ini_kv_write(path.c_str(), "A", "x", "2") ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The rights come back before the first assertion that can end the test, so sub can be emptied
    // whatever the outcome.
    fs::permissions(sub, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) >= 3) GTEST_SKIP() << "no user here is refused by a read-only folder";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    EXPECT_EQ(test::read_text(path), "[A]\nx = 1\n");
    EXPECT_EQ(test::file_names(sub), std::vector<std::string>{"config.ini"});
}

TEST(IniKeyWriter, AFullDiskKeepsTheOldBytes) {
    test::TempDir folder;
    auto path = folder / "config.ini";
    // The old text has 75 bytes (4 + 6 + 64 + 1), and so has the new one, as only a digit changes.
    // Neither fits the limit of 16, so the new text cannot be written out whole.
    std::string old = "[A]\nx = 1\n" + std::string(64, '#') + "\n";
    test::write_text(path, old);
    bool written = true;
    {
        test::FileSizeLimit limit(16);
        written = launcher_ini_kv_write(path.c_str(), "A", "x", "2");
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(test::read_text(path), old);
    EXPECT_EQ(test::file_names(folder.path()), std::vector<std::string>{"config.ini"});
}

TEST(IniKeyWriter, TheProbeSetsAKey) {
    test::TempDir folder;
    auto path = folder / "config.ini";
    test::write_text(path, "[A]\nx = 1\n\n[B]\n");
    test::ProcessResult run = test::run_process({test::build_path("tests/launcher/launcher_probe").string(),
                                                 "ini-set", path.string(), "A", "y", "v"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(test::read_text(path), "[A]\nx = 1\ny = v\n\n[B]\n");
    run = test::run_process({test::build_path("tests/launcher/launcher_probe").string(), "ini-set",
                             folder.path().string(), "A", "y", "v"});
    EXPECT_EQ(run.exit_code, 1);
}

// folder must stand before path, which is built from it. game.config_path points into path's
// buffer, so a test must not change path. settings starts zeroed, and SetUp gives scale 2 and
// vsync 1, the values that show a refused line.
struct ConfigIni : testing::Test {
    test::TempDir folder;
    std::string path = (folder / "config.ini").string();
    ZorvatLauncherCGameInfo game{};
    ZorvatLauncherCSettings settings{};
    const char* view_modes[2] = {"Normal", "Wide"};
    const char* resolution_labels[2] = {"1x", "2x"};
    const int32_t resolution_values[2] = {1, 2};

    void SetUp() override {
        game.system_name = "SUPER NINTENDO";
        game.config_path = path.c_str();
        game.shader_offered = 1;
        game.vsync_offered = 1;
        settings.window_scale = 2;
        settings.vsync = 1;
    }
    void wii() { game.system_name = "NINTENDO WII"; }
    // Loading goes on top of the current settings: a field that the new text does not set, or sets
    // wrongly, keeps its value. Tests that load several times rely on this.
    void load(const std::string& text) {
        test::write_text(path, text);
        launcher_settings_load(&settings, &game);
    }
};

TEST_F(ConfigIni, TheTableHasItsRowsInOrder) {
    EXPECT_STREQ(kSettings[0].section, "BindingsP1");
    EXPECT_STREQ(kSettings[0].key, "Key0");
    // Row 383 closes the bindings: eight players with 24 keys and 24 pad entries each make 8 * 48
    // = 384 rows. Positions matter because saving goes through the table in order.
    EXPECT_STREQ(kSettings[383].section, "BindingsP8");
    EXPECT_STREQ(kSettings[383].key, "Pad23");
    EXPECT_EQ(kSettings[383].field, offsetof(ZorvatLauncherCSettings, pad_bindings[7][23]));
    EXPECT_STREQ(kSettings[384].section, "HostShortcuts");
    EXPECT_STREQ(kSettings[388].key, "WindowScale");
    EXPECT_STREQ(kSettings[449].key, "NameP8");
    EXPECT_EQ(kSettings[449].width, 64);
    EXPECT_EQ(kSettings[449].gate, kSettingWiiOnly);
    std::set<std::string> seen;
    // Two rows with the same section and key would share one line of the file. A field's offset
    // plus its width must also stay within the settings struct.
    for (const LauncherSettingRow& row : kSettings) {
        EXPECT_TRUE(seen.insert(std::string(row.section) + "/" + row.key).second)
            << row.section << "/" << row.key;
        EXPECT_LE(row.field + static_cast<size_t>(row.width), sizeof(ZorvatLauncherCSettings));
    }
}

TEST_F(ConfigIni, OnlyTwoSystemsKeepTheirSettingsInIt) {
    EXPECT_EQ(launcher_settings_supported(&game), 1);
    game.system_name = "nintendo wii";
    EXPECT_EQ(launcher_settings_supported(&game), 1);
    // The trailing blank in the second name shows that the whole name must match, though not its
    // case. The cast gives the null entry the type of the others, which the list needs to be
    // deduced.
    for (const char* other :
         {"NINTENDO ENTERTAINMENT SYSTEM", "SUPER NINTENDO ", "", static_cast<const char*>(nullptr)}) {
        game.system_name = other;
        EXPECT_EQ(launcher_settings_supported(&game), 0);
    }
    EXPECT_EQ(launcher_settings_supported(nullptr), 0);
}

TEST_F(ConfigIni, LoadsTheValuesItMayAndSkipsTheRest) {
    // A text value keeps ";" and "#", while a number ends at them: "3 ; comment" gives 3 and
    // "55#loud" gives 55.
    std::string shader = "shaders/crt;scan#lines.glsl";
    load("[graphics]\nWindowScale = 3 ; comment\nVSync = Adaptive\nShader = " + shader +
         "\nFullscreen = 2x\nOutputMethod = opengl\n" +
         "[Sound]\nVolume=55#loud\nAudioFreq = 96001\nEnableAudio = TRUE\n"
         "[Controller]\nSourceP1 = 2\nSourceP3 = 2\nGuidP1 = abc\n[General]\nSkipLauncher = 1\nnot a line\n");
    EXPECT_EQ(settings.window_scale, 3);
    EXPECT_EQ(settings.vsync, 3);
    EXPECT_EQ(settings.shader_path, shader);
    EXPECT_EQ(settings.fullscreen, 0);
    EXPECT_EQ(settings.output_method, 2);
    EXPECT_EQ(settings.volume, 55);
    EXPECT_EQ(settings.audio_rate, 0);
    EXPECT_EQ(settings.audio_enabled, 1);
    EXPECT_EQ(settings.input_source[0], 2);
    EXPECT_EQ(settings.input_source[2], 0); // only on the other system
    EXPECT_STREQ(settings.pad_guid[0], "abc");
    EXPECT_EQ(settings.skip_launcher, 1);

    struct Case {
        const char* line;
        int32_t vsync, scale;
    };
    // Scale 8 is taken and 9 refused. Hexadecimal is not read, and a number too large for the
    // field is dropped, not wrapped or clamped. "false" sets vsync to 2, yet a "2" in the file is
    // refused and leaves the 1.
    const Case cases[] = {
        {"VSync = false", 2, 2},   {"VSync = 2", 1, 2},         {"VSync = true", 1, 2},
        {"WindowScale = 9", 1, 2}, {"WindowScale = 0x3", 1, 2}, {"WindowScale = 99999999999999999999", 1, 2},
        {"WindowScale = 8", 1, 8},
    };
    for (const Case& c : cases) {
        settings.vsync = 1;
        settings.window_scale = 2;
        load(std::string("[Graphics]\n") + c.line + "\n");
        EXPECT_EQ(settings.vsync, c.vsync) << c.line;
        EXPECT_EQ(settings.window_scale, c.scale) << c.line;
    }
}

TEST_F(ConfigIni, TextsAndGatedRows) {
    // 512 characters are one too many, and the line is dropped whole instead of cut. The 511 tried
    // below still fit.
    load("[Graphics]\nShader = " + std::string(512, 'a') + "\nDisplayAspect = SquarePixels\n");
    EXPECT_STREQ(settings.shader_path, "");
    EXPECT_EQ(settings.display_aspect, 0); // the display-aspect switch is off
    game.display_aspect_key = 1;
    load("[Graphics]\nShader = " + std::string(511, 'b') + "\nDisplayAspect = SquarePixels\n");
    EXPECT_EQ(std::string(settings.shader_path), std::string(511, 'b'));
    EXPECT_EQ(settings.display_aspect, 1);
    load("[Graphics]\nDisplayAspect = 1:1\n");
    EXPECT_EQ(settings.display_aspect, 2);

    game.shader_offered = 0;
    load("[Graphics]\nShader = other\n");
    EXPECT_EQ(std::string(settings.shader_path), std::string(511, 'b'));

    // On this system display_aspect is filled from ViewMode, an index into view_modes. It still
    // holds 2 from "1:1" above, so the 1 expected below must come from the new line.
    wii();
    game.display_aspect_key = 0;
    game.view_modes = view_modes;
    game.view_mode_count = 2;
    game.internal_resolution_offered = 1;
    game.internal_resolution_count = 2;
    game.internal_resolution_values = resolution_values;
    game.internal_resolution_labels = resolution_labels;
    game.shortcut_count = 2;
    load("[Graphics]\nViewMode = 1\nInternalResolution = 2\n[Controller]\nSourceP3 = 2\nIdentityP8 = id8\n"
         "[HostShortcuts]\nKey1 = 517\nPad0 = 2147483647\n");
    EXPECT_EQ(settings.display_aspect, 1);
    EXPECT_EQ(settings.internal_resolution, 2);
    EXPECT_EQ(settings.input_source[2], 2);
    EXPECT_STREQ(settings.pad_identity[7], "id8");
    EXPECT_EQ(settings.shortcut_keys[1], 517);
    EXPECT_EQ(settings.shortcut_pads[0], 2147483647);
    // With two modes the indexes end at 1, so 2 is refused. The resolution must be one of the
    // listed values, 1 or 2, so 3 is refused as well.
    load("[Graphics]\nViewMode = 2\nInternalResolution = 3\n");
    EXPECT_EQ(settings.display_aspect, 1);
    EXPECT_EQ(settings.internal_resolution, 2);
}

TEST_F(ConfigIni, SkipsOverLongLinesWhole) {
    std::string filler(3000, 'x');
    // The scale stands near the start of its line, but an over-long line counts for nothing, and
    // its tail must not pass for a new line. Reading resumes at Fullscreen. The header has 2107
    // characters (7 + 2100) and is dropped although the excess is only blanks.
    load("[Graphics]\nWindowScale = 4 ;" + filler + "\nFullscreen = 1\n[Sound]" + std::string(2100, ' ') +
         "\nVolume = 7\n");
    EXPECT_EQ(settings.window_scale, 2);
    EXPECT_EQ(settings.fullscreen, 1);
    EXPECT_EQ(settings.volume, 0); // still under [Graphics], which has no Volume
}

TEST_F(ConfigIni, SavesTheChangesInTableOrderAndReplacesTheFileOnce) {
    // Saving compares the settings with this copy and writes only what differs, so it is taken
    // before the changes.
    ZorvatLauncherCSettings before = settings;
    test::write_text(path, "; kept\n[Graphics]\nWindowScale = 2\n");
    settings.window_scale = 4;
    settings.vsync = 2;
    settings.volume = 101; // out of range: not written
    settings.input_source[0] = 2;
    strcpy(settings.shader_path, "crt.glsl");
    strcpy(settings.pad_guid[1], "line\nbreak");
    launcher_settings_save(&settings, &before, &game);
    // vsync 2 is written as 0, and Shader precedes VSync by table order, not by order of
    // assignment. SourceP1 = 2 also brings EnableGamepad1 = true. The text with a line break is
    // left out.
    EXPECT_EQ(test::read_text(path), "; kept\n[Graphics]\nWindowScale = 4\nShader = crt.glsl\nVSync = 0\n\n"
                                     "[Controller]\nSourceP1 = 2\n\n[GamepadMap]\nEnableGamepad1 = true\n");

    // Twenty changes: one new file, the same bytes as twenty single writes.
    test::write_text(path, "[Graphics]\nWindowScale = 2\n");
    std::string single = (folder / "single.ini").string();
    test::write_text(single, "[Graphics]\nWindowScale = 2\n");
    ino_t inode = inode_of(path);
    ZorvatLauncherCSettings changed = before;
    game.bindings_in_settings = 1;
    // i / 12 is the player and i % 12 the key: i = 13 sets Key1 of BindingsP2 to 17. The single
    // writes below follow the same order as the table, so sections and lines fall in the same
    // places in both files.
    for (int i = 0; i < 20; ++i)
        changed.key_bindings[i / 12][i % 12] = 4 + i;
    launcher_settings_save(&changed, &before, &game);
    EXPECT_NE(inode_of(path), inode);
    for (int i = 0; i < 20; ++i)
        launcher_ini_kv_write(single.c_str(), ("BindingsP" + std::to_string(i / 12 + 1)).c_str(),
                              ("Key" + std::to_string(i % 12)).c_str(), std::to_string(4 + i).c_str());
    EXPECT_EQ(test::read_text(path), test::read_text(single));
    EXPECT_EQ(test::file_names(folder.path()), (std::vector<std::string>{"config.ini", "single.ini"}));

    // Nothing changed: the file is not touched.
    inode = inode_of(path);
    launcher_settings_save(&changed, &changed, &game);
    EXPECT_EQ(inode_of(path), inode);
}

TEST_F(ConfigIni, SourcesOfTheOtherSystemAndTheGamepadSwitches) {
    ZorvatLauncherCSettings before = settings;
    // Source 1 switches the gamepad off, where 2 in the test above switched it on. Player 3's
    // source changes in both rounds but is written only for the second system, and without a
    // gamepad switch.
    settings.input_source[1] = 1;
    settings.input_source[2] = 2;
    launcher_settings_save(&settings, &before, &game);
    EXPECT_EQ(test::read_text(path), "[Controller]\nSourceP2 = 1\n\n[GamepadMap]\nEnableGamepad2 = false\n");
    std::filesystem::remove(path);
    wii();
    launcher_settings_save(&settings, &before, &game);
    EXPECT_EQ(test::read_text(path),
              "[Controller]\nSourceP2 = 1\nSourceP3 = 2\n\n[GamepadMap]\nEnableGamepad2 = false\n");
}

TEST_F(ConfigIni, TheNesPortNeverTouchesTheFile) {
    game.system_name = "NINTENDO ENTERTAINMENT SYSTEM";
    const std::string text = "[Graphics]\nWindowScale = 5\n";
    test::write_text(path, text);
    ino_t inode = inode_of(path);
    launcher_settings_load(&settings, &game);
    EXPECT_EQ(settings.window_scale, 2);
    // The copy is taken after loading, so the scale and the source below are real differences that
    // a supported system would save.
    ZorvatLauncherCSettings before = settings;
    settings.window_scale = 7;
    settings.input_source[0] = 2;
    launcher_settings_save(&settings, &before, &game);
    EXPECT_EQ(test::read_text(path), text);
    EXPECT_EQ(inode_of(path), inode);
}

} // namespace
