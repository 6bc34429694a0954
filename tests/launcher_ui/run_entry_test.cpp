// The launcher's entry points that need no window: the size-file values, the command-line switches, the
// game version, the script's split, and the file dialogs through a fake helper program.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "launcher/launcher_debug.h"
#include "launcher/launcher_file_dialog.h"
#include "launcher/launcher_input.h"
#include "launcher/launcher_run.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"

namespace {

TEST(LauncherRun, WindowDimensionsAcceptOnlySizesFrom200To16384) {
    struct Case {
        const char* text;
        int want;
    } cases[] = {{"1100", 1100}, {"  880 \r\n", 880}, {"1100abc", 0}, {"199", 0},     {"200", 200},
                 {"16384", 16384}, {"16385", 0},     {"", 0},        {"+300\t", 300}, {"99999999999999999999", 0}};
    for (const Case& c : cases) EXPECT_EQ(launcher_window_dimension(c.text), c.want) << c.text;
}

TEST(LauncherRun, CommandLineSwitchesAreTakenOutAndTheLastWins) {
    std::vector<std::string> args = {"prog", "--launcher", "a", "--", "--no-launcher"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = 5;
    EXPECT_EQ(zorvat_launcher_parse_cli_args(&argc, argv.data()), 1);
    ASSERT_EQ(argc, 4);
    EXPECT_STREQ(argv[1], "a");
    EXPECT_STREQ(argv[2], "--");
    EXPECT_STREQ(argv[3], "--no-launcher");
    EXPECT_EQ(argv[4], nullptr);

    std::vector<std::string> more = {"prog", "--launcher", "x", "--skip-launcher"};
    std::vector<char*> v2;
    for (auto& a : more) v2.push_back(a.data());
    v2.push_back(nullptr);
    int c2 = 4;
    EXPECT_EQ(zorvat_launcher_parse_cli_args(&c2, v2.data()), 2);
    EXPECT_EQ(c2, 2);
    EXPECT_EQ(zorvat_launcher_parse_cli_args(nullptr, v2.data()), 0);

    EXPECT_EQ(zorvat_launcher_cli_should_skip(1, 1), 0);
    EXPECT_EQ(zorvat_launcher_cli_should_skip(0, 1), 1);
    EXPECT_EQ(zorvat_launcher_cli_should_skip(2, 0), 1);
    EXPECT_EQ(zorvat_launcher_cli_should_skip(0, 0), 0);
}

TEST(LauncherRun, VersionLanguageAndRelaunchPath) {
    EXPECT_EQ(zorvat_launcher_set_game_version(std::string(200, 'v').c_str()), 127u);
    EXPECT_EQ(zorvat_launcher_set_game_version(nullptr), 0u);
    EXPECT_STREQ(zorvat_launcher_get_game_version(), "");
    EXPECT_STREQ(launcher_i18n_language(), "en");
    EXPECT_STREQ(launcher_i18n_text(nullptr), "");
    EXPECT_STREQ(launcher_i18n_text("Play"), "Play");
    char out[8];
    EXPECT_EQ(zorvat_launcher_relaunch_exe(out, sizeof out), 0);
    EXPECT_EQ(zorvat_launcher_run_on_window(nullptr, "t", nullptr, nullptr, nullptr, nullptr, out, sizeof out), 2);
    EXPECT_STREQ(launcher_backend_name(), "Dear ImGui");
}

TEST(LauncherScript, SplitKeepsSixtyFourCommandsAndDropsEmptyPieces) {
    std::string script;
    for (int i = 0; i < 70; ++i) script += "wait:1; ";
    test::Captured got = test::captured([&] { launcher_debug_init_script(script.c_str()); });
    EXPECT_EQ(got.err, "[dbg] script: 64 commands\n");
    EXPECT_TRUE(launcher_debug_active());
    got = test::captured([] { launcher_debug_init_script(" ; ;;  "); });
    EXPECT_EQ(got.err, "");
    EXPECT_FALSE(launcher_debug_active());
    launcher_debug_init_script(nullptr);
    EXPECT_FALSE(launcher_debug_active());
}

TEST(LauncherInput, IdentityHashesTheGuidAndAStablePathOrTheSerial) {
    char id[65];
    launcher_input_identity(id, "0300abcd", "/dev/input/by-id/usb-pad", nullptr);
    EXPECT_EQ(strlen(id), 64u);
    char again[65];
    launcher_input_identity(again, "0300abcd", "/dev/input/event7", "SER1");
    EXPECT_EQ(strlen(again), 64u);
    EXPECT_STRNE(id, again);
    launcher_input_identity(again, "0300abcd", "/dev/input/event7", nullptr);
    EXPECT_STREQ(again, ""); // a plain event node changes between boots
    launcher_input_identity(again, std::string(41, 'a').c_str(), "/sys/devices/x", nullptr);
    EXPECT_STREQ(again, "");
    LauncherGamepadInfo pads[2];
    EXPECT_EQ(launcher_input_poll(nullptr, 2, 0), 0);
    EXPECT_EQ(launcher_input_poll(pads, 0, 0), 0);
    EXPECT_EQ(launcher_input_gamepad_button_mask(12345), 0u);
    EXPECT_EQ(launcher_input_gamepad_at_rest(12345), 1);
}

// A zenity stand-in that records each call (arguments ended by NUL, calls by RS) and answers from a file.
struct FakeHelper : testing::Test {
    test::TempDir dir;
    std::string old_path, old_display;
    void SetUp() override {
        old_path = getenv("PATH") ? getenv("PATH") : "";
        old_display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
        std::ofstream(dir / "zenity") << "#!/bin/sh\n"
                                         "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> \"" << (dir / "argv").string()
                                      << "\"\nprintf '\\036' >> \"" << (dir / "argv").string()
                                      << "\"\n[ -f \"" << (dir / "answer").string() << "\" ] || exit 1\ncat \""
                                      << (dir / "answer").string() << "\"\n";
        chmod((dir / "zenity").c_str(), 0755);
        setenv("PATH", (dir.path().string() + ":/usr/bin:/bin").c_str(), 1);
        setenv("DISPLAY", ":99", 1);
    }
    void TearDown() override {
        setenv("PATH", old_path.c_str(), 1);
        if (old_display.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", old_display.c_str(), 1);
    }
    void answer(const std::string& path) { std::ofstream(dir / "answer") << path << "\n"; }
    // The calls, each a list of arguments.
    std::vector<std::vector<std::string>> calls() {
        std::ifstream in(dir / "argv");
        std::vector<std::vector<std::string>> out;
        std::string line;
        while (std::getline(in, line, '\036')) {
            std::vector<std::string> args;
            size_t at = 0;
            for (size_t nul; (nul = line.find('\0', at)) != std::string::npos; at = nul + 1)
                args.push_back(line.substr(at, nul - at));
            out.push_back(args);
        }
        return out;
    }
};

TEST_F(FakeHelper, FilterTextsAndTheExtensionCheck) {
    const char* nes[] = {"*.nes", "*.NES", "*.zip"};
    char out[1024];
    answer("/games/x.Nes");
    EXPECT_EQ(launcher_try_pick_file("Open", nes, 3, "Game image", out, sizeof out), 1);
    EXPECT_STREQ(out, "/games/x.Nes");
    answer("/games/x.bin");
    EXPECT_EQ(launcher_try_pick_file("Open", nes, 3, "Game image", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    const char* cue[] = {"*.cue", "*"};
    EXPECT_EQ(launcher_try_pick_file(nullptr, cue, 2, nullptr, out, sizeof out), 1); // any file is allowed
    const char* star[] = {"*"};
    EXPECT_EQ(launcher_try_pick_file(nullptr, star, 1, "Stuff", out, sizeof out), 1);

    auto c = calls();
    ASSERT_EQ(c.size(), 5u); // the refusal shows a warning through the same helper
    EXPECT_EQ(c[0][0], "--file-selection");
    EXPECT_EQ(c[0][1], "--title=Open");
    EXPECT_EQ(c[0].back(), "--file-filter=Game image (.nes, .zip) | *.nes *.NES *.zip");
    EXPECT_EQ(c[2][0], "--warning");
    EXPECT_EQ(c[2][2], "--text=This file type is not supported here.\nChoose a file with one of these extensions: .nes, .zip");
    EXPECT_EQ(c[3][1], "--title=Select file");
    EXPECT_EQ(c[3].back(), "--file-filter=.cue (other filenames also shown) | *.cue *");
    EXPECT_EQ(c[4].back(), "--file-filter=Stuff (Any file) | *");
}

TEST_F(FakeHelper, TitlesReachTheHelperAsOneArgumentAndCancelsAreZero) {
    char out[64];
    std::string title = "a \"quoted\" $(touch pwned); rm -rf x";
    EXPECT_EQ(launcher_try_pick_folder_in(title.c_str(), "/start", out, sizeof out), 0); // no answer: exit 1
    auto c = calls();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], (std::vector<std::string>{"--file-selection", "--title=" + title, "--directory", "--filename=/start/"}));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    answer("/saves/new.sav");
    EXPECT_EQ(launcher_try_pick_save_file(nullptr, nullptr, -1, nullptr, out, sizeof out), 1);
    EXPECT_STREQ(out, "/saves/new.sav");
    EXPECT_EQ(calls()[1][1], "--title=Save file");
    EXPECT_EQ(launcher_try_pick_file("t", nullptr, 0, nullptr, out, 0), -1);
    EXPECT_EQ(launcher_pick_file("t", nullptr, 0, nullptr, out, 0), 0);
    EXPECT_EQ(calls().size(), 2u); // no dialog for an unusable buffer
    EXPECT_EQ(launcher_native_file_picker_available(), 1);
}

TEST_F(FakeHelper, NoHelperOrNoDisplayIsMinusOne) {
    char out[64];
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(launcher_native_file_picker_available(), 0);
    EXPECT_EQ(launcher_try_pick_file("t", nullptr, 0, nullptr, out, sizeof out), -1);
    EXPECT_EQ(launcher_pick_rom(out, sizeof out), 0);
    setenv("PATH", (dir.path().string() + ":/usr/bin:/bin").c_str(), 1);
    unsetenv("DISPLAY");
    EXPECT_EQ(launcher_try_pick_folder("t", out, sizeof out), -1);
}

} // namespace
