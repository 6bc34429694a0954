// Whole launcher runs in a window of their own (launcher_probe run, under tools/with_xvfb.sh): scripts,
// screenshots, the size file, smoke passes, Play through the mod provider, the host's save import through its
// confirmation, and the picker self-test.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_harness.h"

namespace {

std::string probe() {
    return test::build_path("tests/launcher/launcher_probe").string();
}

// A line of `out` that holds `first` and after it `then`. A plain search: std::regex's ".*" recurses once a
// character and overflows the stack over a long log in a sanitizer build.
bool line_has(const std::string& out, std::string_view first, std::string_view then) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (const size_t at = line.find(first);
            at != std::string::npos && line.find(then, at + first.size()) != std::string::npos)
            return true;
    return false;
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LauncherRunWindow : testing::Test {
    test::TempDir dir;
    test::ProcessResult run(std::vector<std::string> args, std::vector<std::string> env) {
        test::ProcessOptions options;
        options.directory = dir.path();
        env.push_back("LNG_FORCE_SCALE=1");
        env.push_back("LNG_FORCE_USABLE_BOUNDS");
        options.environment = env;
        std::vector<std::string> command = {probe(), "run"};
        command.insert(command.end(), args.begin(), args.end());
        command.push_back((dir / "config.ini").string());
        return test::run_process(command, options);
    }
    std::string image() {
        std::ofstream(dir / "game.nes", std::ios::binary) << "NES\x1a";
        return (dir / "game.nes").string();
    }
};

TEST_F(LauncherRunWindow, AScriptShotIsTheDrawableAndTheSizeFileHasThreeLines) {
    REQUIRE_DISPLAY();
    std::ofstream(dir / "launcher-window.ini") << "logical_width=900\nlogical_height=700 \r\n";
    test::ProcessResult r = run({}, {"LNG_SCRIPT=wait:5;shot:l.png;quit"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "result=1 out=[untouched] match_zero=1\n");
    EXPECT_NE(r.err.find("[dbg] script: 3 commands\n"), std::string::npos) << r.err;
    test::Picture shot = test::read_png(dir / "l.png");
    EXPECT_EQ(shot.width, 900);
    EXPECT_EQ(shot.height, 700);
    EXPECT_EQ(read_text(dir / "launcher-window.ini"),
              "# Launcher dimensions in logical UI units.\nlogical_width=900\nlogical_height=700\n");
}

// The Mods page over a small catalog, as a player reaches it; MODS_SHOTS names a folder to keep the picture.
TEST_F(LauncherRunWindow, TheModsPageDrawsTheCatalogInTheWindow) {
    REQUIRE_DISPLAY();
    test::ProcessResult r = run({"--provider", "mods"}, {"LNG_SCRIPT=view:mods;wait:30;shot:mods.png;quit"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(line_has(r.out, "provider:", " feature_count feature_get")) << r.out;
    EXPECT_TRUE(r.out.find(" feature_option_get ") != std::string::npos) << r.out;
    test::Picture shot = test::read_png(dir / "mods.png");
    EXPECT_GT(shot.width, 0);
    if (const char* keep = getenv("MODS_SHOTS"))
        std::filesystem::copy_file(dir / "mods.png", std::filesystem::path(keep) / "mods.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST_F(LauncherRunWindow, AWidthAloneOpensAtTheDefaultSize) {
    REQUIRE_DISPLAY();
    std::ofstream(dir / "launcher-window.ini") << "logical_width=900\n";
    test::ProcessResult r = run({}, {"LNG_SCRIPT=shot:l.png"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    test::Picture shot = test::read_png(dir / "l.png");
    EXPECT_EQ(shot.width, 1100);
    EXPECT_EQ(shot.height, 880);
}

TEST_F(LauncherRunWindow, SmokePassesCloseAndResumeModeCommitsTheMods) {
    REQUIRE_DISPLAY();
    test::ProcessResult r = run({}, {"LNG_SMOKE_FRAMES=3", "LNG_SCRIPT"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "result=1 out=[untouched] match_zero=1\n");
    r = run({"--resume", "--provider", "ok", "--image", image()}, {"LNG_SMOKE_FRAMES=3", "LNG_SCRIPT"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("result=0 out=[" + (dir / "game.nes").string() + "] ", 0), 0u) << r.out;
    EXPECT_TRUE(line_has(r.out, "provider:", " commit")) << r.out;
}

// The home page opens with the focus on Play, and Return or keypad Enter presses it as Space does.
TEST_F(LauncherRunWindow, ReturnOnTheHomePageStartsTheGame) {
    REQUIRE_DISPLAY();
    const std::string game = image();
    for (const char* key : {"Return", "Keypad Enter"}) {
        test::ProcessResult r =
            run({"--provider", "ok", "--image", game},
                {std::string("LNG_SCRIPT=wait:5;shot:home.png;key:") + key + ";wait:30;quit"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out.rfind("result=0 out=[" + game + "] ", 0), 0u) << key << "\n" << r.out << r.err;
        if (const char* keep = std::getenv("RUN_SHOTS"))
            std::filesystem::copy_file(dir / "home.png", std::filesystem::path(keep) / "home_focus.png",
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

// Return presses Play once nothing has the keyboard: after Escape took the focus from Play, after a click on
// an empty part of the page (under the player panel), which leaves nothing focused, and after one on the
// footer's empty band left of Play, which leaves Play focused with the navigation cursor hidden, where 1.86
// activates nothing.
TEST_F(LauncherRunWindow, ReturnStartsTheGameOnceNothingHasTheKeyboard) {
    REQUIRE_DISPLAY();
    const std::string game = image();
    for (const char* before : {"key:escape", "click:600,600", "click:600,830"}) {
        test::ProcessResult r =
            run({"--provider", "ok", "--image", game},
                {std::string("LNG_SCRIPT=wait:5;") + before + ";wait:3;key:Return;wait:30;quit"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out.rfind("result=0 out=[" + game + "] ", 0), 0u) << before << "\n" << r.out << r.err;
    }
}

TEST_F(LauncherRunWindow, PlayCommitsThroughTheProviderOrReportsItsRefusal) {
    REQUIRE_DISPLAY();
    test::ProcessResult r = run({}, {"LNG_SCRIPT=play"}); // no image: the gate refuses
    EXPECT_NE(r.err.find("[dbg] Play refused by the normal launch gate\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "result=1 out=[untouched] match_zero=1\n");

    const std::string game = image();
    r = run({"--provider", "ok", "--image", game}, {"LNG_SCRIPT=wait:3;play"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("result=0 out=[" + game + "] ", 0), 0u) << r.out;
    EXPECT_EQ(read_text(dir / "rom.cfg"), game + "\n"); // the image is remembered for the next start
    EXPECT_NE(r.err.find("[dbg] Play requested through the normal button action\n"), std::string::npos)
        << r.err;

    r = run({"--provider", "fail", "--image", game}, {"LNG_SCRIPT=play"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("result=1 "), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("[dbg] Play preparation refused: the fake provider refuses\n"), std::string::npos)
        << r.err;
}

// A pipe where the launcher keeps its window size and the remembered image is the user's: the run neither
// waits on it nor replaces it, and says so.
TEST_F(LauncherRunWindow, PipesAtTheNamesItWritesAreLeftAsTheyAre) {
    REQUIRE_DISPLAY();
    const std::string game = image();
    for (const char* name : {"launcher-window.ini", "rom.cfg"})
        ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0);
    test::ProcessOptions options{dir.path(),
                                 {"LNG_FORCE_SCALE=1", "LNG_FORCE_USABLE_BOUNDS", "LNG_SCRIPT=wait:3;play"}};
    test::ProcessResult r = test::run_process({"timeout", "-s", "KILL", "120", probe(), "run", "--provider",
                                               "ok", "--image", game, (dir / "config.ini").string()},
                                              options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("result=0 out=[" + game + "] ", 0), 0u) << r.out;
    for (const char* name : {"launcher-window.ini", "rom.cfg"}) {
        EXPECT_TRUE(std::filesystem::is_fifo(dir / name)) << name;
        EXPECT_NE(r.err.find(std::string(name) + " as it is: not a regular file\n"), std::string::npos)
            << name << "\n"
            << r.err;
    }
}

TEST_F(LauncherRunWindow, ADescribedPortPlaysAVerifiedImageAndPrintsItsCommit) {
    REQUIRE_DISPLAY();
    std::ofstream(dir / "game.nes", std::ios::binary) << std::string("NES\x1a", 4) << std::string(40, 'x');
    // The SHA-256 of the bytes after the 16-byte header.
    test::ProcessResult sum =
        test::run_process({"sh", "-c", "tail -c 28 game.nes | sha256sum"}, {dir.path(), {}});
    std::ofstream(dir / "port.txt") << "system = nes\ntitle = Probe\nexpected_sha256 = "
                                    << sum.out.substr(0, 64)
                                    << "\nsettings.skip_launcher = 1\n"
                                    // A path of its own, so that nothing is written beside the probe.
                                    << "rom_cache_name = " << (dir / "rom.cfg").string() << "\n";
    test::ProcessOptions options;
    options.directory = dir.path();
    options.environment = {"LNG_SCRIPT=wait:3;play", "LNG_FORCE_SCALE=1"};
    test::ProcessResult r =
        test::run_process({probe(), "port", (dir / "port.txt").string(), "--config",
                           (dir / "config.ini").string(), "--image", (dir / "game.nes").string()},
                          options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("result=0\nout=" + (dir / "game.nes").string() + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("rom_verdict=1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SkipLauncher=1\n"), std::string::npos) << r.out;
    EXPECT_EQ(read_text(dir / "rom.cfg"), (dir / "game.nes").string() + "\n");
}

// The step runner of the harness inside the launcher's own frame loop: each step acts through the loop's
// events and frames, on the home with the built-in browser open over it.
TEST_F(LauncherRunWindow, UiStepsDriveTheLaunchersOwnFrameLoop) {
    REQUIRE_DISPLAY();
    std::filesystem::create_directories(dir / "games");
    std::ofstream(dir / "games" / "moss.nes") << "x";
    std::ofstream(dir / "port.txt") << "system = nes\ntitle = Probe\n";
    const std::string moss = (dir / "games" / "moss.nes").string(), shot = (dir / "browser.png").string();
    struct Step {
        std::string step, shown;
    };
    const Step steps[] = {
        {.step = "expect:Built-in browser (no desktop file-picker service required)", .shown = "ok"},
        {.step = "rect:##builtin_picker_modal", .shown = "190 114 720 652"},
        {.step = "click:@No such button", .shown = "missing"},
        {.step = "expect:No such text", .shown = "missing"},
        {.step = "type:@##builtin_picker_selected=" + moss, .shown = "ok"},
        {.step = "shot:" + shot, .shown = "ok"},
        {.step = "click:@Use selected file", .shown = "ok"},
        {.step = "rect:@Settings", .shown = "966 30 110 34"},
        {.step = "click:@Settings", .shown = "ok"},
        {.step = "expect:< Back", .shown = "ok"},
    };
    std::string script, expected;
    for (const Step& step : steps) {
        script += (script.empty() ? "" : ";") + step.step;
        expected += "ui: " + step.step + " " + step.shown + "\n";
    }
    test::ProcessOptions options;
    options.directory = dir.path();
    options.environment = {"LNG_SCRIPT", "LNG_FORCE_SCALE=1"};
    test::ProcessResult r = test::run_process({probe(), "port", (dir / "port.txt").string(), "--config",
                                               (dir / "config.ini").string(), "--browse",
                                               (dir / "games").string(), "--ui", script},
                                              options);
    EXPECT_EQ(r.exit_code, 1) << r.err; // the missing steps
    std::string lines;
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        if (r.out.compare(at, 4, "ui: ") == 0) lines += r.out.substr(at, end + 1 - at);
    EXPECT_EQ(lines, expected) << r.out;
    // The answer comes before the click's own line, the window closes after the last step.
    EXPECT_NE(r.out.find("picked=" + moss + "\nui: click:@Use selected file ok\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("result="), std::string::npos) << r.out;
    // The shot shows the browser's title bar, blue over the dimmed home.
    const test::Picture picture = test::read_png(shot);
    const uint32_t bar = picture.at(190 + 360, 114 + 16);
    EXPECT_GT(bar & 0xFF, (bar >> 16 & 0xFF) + 40) << std::hex << bar;
}

TEST_F(LauncherRunWindow, ThePickerSelfTestEndsTheRunBeforeAnyWindow) {
    REQUIRE_DISPLAY();
    // The dummy video driver has no GL, so the dialog cannot open and hands over to the built-in browser.
    test::ProcessResult r = run({}, {"ZORVAT_UI_PICKER_SELFTEST=1", "SDL_VIDEODRIVER=dummy", "LNG_SCRIPT"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "[picker-selftest] native_available=1\n[picker-selftest] result=-1 path=[]\n"
                     "[picker-selftest] builtin_fallback=yes\nresult=2 out=[untouched] match_zero=0\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "launcher-window.ini"));
    r = run({}, {"ZORVAT_UI_PICKER_SELFTEST=false", "LNG_SMOKE_FRAMES=1", "LNG_SCRIPT"});
    EXPECT_EQ(r.out, "result=1 out=[untouched] match_zero=1\n");
}

// The player chooses a save file of another game for the first source; the port's check finds one save
// in it, so "Import save?" opens by itself, and its button has the port import that save.
TEST_F(LauncherRunWindow, AChosenSaveIsCheckedThenConfirmedAndImported) {
    REQUIRE_DISPLAY();
    std::ofstream(dir / "port.txt") << "system = nes\ntitle = Probe\n"
                                    << "rom_cache_name = " << (dir / "rom.cfg").string() << "\n"
                                    << "rom_source = Moss | | 0 | 1 | 0\n"
                                    << "save_import = 2 | /saves/found.srm | 7:Slot A (day 3):1\n";
    const std::string shot = (dir / "confirm.png").string();
    test::ProcessOptions options;
    options.directory = dir.path();
    options.environment = {"LNG_SCRIPT", "LNG_FORCE_SCALE=1"};
    test::ProcessResult r = test::run_process(
        {probe(), "port", (dir / "port.txt").string(), "--config", (dir / "config.ini").string(),
         "--save-file", "0:/home/me/old.srm", "--ui",
         "wait:5;expect:Use this save for Moss?;shot:" + shot + ";click:@Import Save;wait:5"},
        options);
    EXPECT_NE(r.out.find("ui: expect:Use this save for Moss? ok\n"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("ui: click:@Import Save ok\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("save_import_message=\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("port: save_import_file 0|/home/me/old.srm\nport: save_import_choice 0|7\n"),
              std::string::npos)
        << r.out;
    const test::Picture picture = test::read_png(shot);
    EXPECT_GT(picture.width, 0);
}

} // namespace
