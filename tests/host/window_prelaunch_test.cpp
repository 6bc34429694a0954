// What a window run does before it reads its image: the settings file of a first run, the Zapper keys of
// "keybinds.ini" beside the program, and whether the launcher runs. The runs stop later for want of a
// display, which changes none of that.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/settings/cyc_settings.h"
#include "tests/host/program_fixture.h"

using testing::HasSubstr;
using testing::Not;

namespace fs = std::filesystem;

namespace {

class WindowPrelaunch : public ProgramTest {
protected:
    WindowPrelaunch() {
        fs::create_directory(folder / "bin");
        fs::copy_file(program, folder / "bin/neszorvat");
        program = folder / "bin/neszorvat";
    }

    // The session log of one run, which the environment's launcher switch may change.
    std::string log_of(const std::string& arguments, std::vector<std::string> environment) const {
        const test::TempDir run_logs;
        std::vector<std::string> command = {program.string()};
        std::istringstream words(arguments);
        for (std::string word; words >> word;)
            command.push_back(word);
        environment.insert(environment.end(), {"NESZORVAT_DIAGNOSTICS_DIR=" + run_logs.path().string(),
                                               "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"});
        test::run_process(command, {folder.path(), environment});
        std::string text;
        for (const auto& entry : fs::directory_iterator(run_logs.path()))
            if (entry.path().extension() == ".log") text += test::read_text(entry.path());
        return text;
    }
};

TEST_F(WindowPrelaunch, AFirstRunWritesEverySetting) {
    run("plain.nes --hidden");
    CycSettings defaults;
    cyc_settings_default(&defaults);
    const std::string golden =
        test::printed([&](FILE* file) { cyc_settings_write(&defaults, file, &GAME_KEYS); });
    EXPECT_EQ(test::read_text(folder / "bin/config.ini"), golden);
    EXPECT_THAT(golden, HasSubstr("[Zapper]\nMouse = 1\nCrosshair = 1\n"));
}

TEST_F(WindowPrelaunch, KeybindsBesideTheProgramGiveOnlyTheZapperKeysConfigLacks) {
    fs::create_directory(folder / "x");
    test::write_text(folder / "bin/keybinds.ini",
                     "[Zapper]\nMouse = 0\nCrosshair = 0\n[Audio]\nVolume = 5\n");
    run("plain.nes --hidden --config x/c.ini");
    const std::string written = test::read_text(folder / "x/c.ini");
    EXPECT_THAT(written, HasSubstr("[Zapper]\nMouse = 0\nCrosshair = 0\n"));
    EXPECT_THAT(written, HasSubstr("Volume = 100\n"));
    EXPECT_FALSE(fs::exists(folder / "x/keybinds.ini"));

    // A key of the settings file always wins; the launcher adds the other to the file's own lines.
    test::write_text(folder / "x/c.ini", "[Zapper]\nCrosshair = 1\n");
    log_of("plain.nes --hidden --config x/c.ini", {"NESZORVAT_NO_LAUNCHER=0"});
    EXPECT_THAT(test::read_text(folder / "x/c.ini"), HasSubstr("[Zapper]\nCrosshair = 1\nMouse = 0\n"));
}

// Without a display the launcher cannot open its window: its result 2 ends the run.
TEST_F(WindowPrelaunch, TheLauncherRunsUnlessSkipped) {
    struct Case {
        const char* variable; // "NESZORVAT_NO_LAUNCHER=..." or the bare name to leave it unset
        const char* settings;
        const char* switches; // the launcher's own, taken out before the options are read
        bool launcher;
    };
    constexpr const char* kSkip = "[Launcher]\nSkipLauncher = 1\n";
    const Case cases[] = {
        {.variable = "NESZORVAT_NO_LAUNCHER", .settings = "", .switches = "", .launcher = true},
        {.variable = "NESZORVAT_NO_LAUNCHER=", .settings = "", .switches = "", .launcher = true},
        {.variable = "NESZORVAT_NO_LAUNCHER=0", .settings = "", .switches = "", .launcher = true},
        {.variable = "NESZORVAT_NO_LAUNCHER=1", .settings = "", .switches = "", .launcher = false},
        {.variable = "NESZORVAT_NO_LAUNCHER=no", .settings = "", .switches = "", .launcher = false},
        {.variable = "NESZORVAT_NO_LAUNCHER", .settings = kSkip, .switches = "", .launcher = false},
        {.variable = "NESZORVAT_NO_LAUNCHER=0", .settings = kSkip, .switches = "", .launcher = false},
        {.variable = "NESZORVAT_NO_LAUNCHER", .settings = kSkip, .switches = "--launcher", .launcher = true},
        {.variable = "NESZORVAT_NO_LAUNCHER=1", .settings = "", .switches = "--launcher", .launcher = true},
        {.variable = "NESZORVAT_NO_LAUNCHER", .settings = "", .switches = "--no-launcher", .launcher = false},
        {.variable = "NESZORVAT_NO_LAUNCHER",
         .settings = "",
         .switches = "--skip-launcher",
         .launcher = false},
        {.variable = "NESZORVAT_NO_LAUNCHER",
         .settings = kSkip,
         .switches = "--launcher --skip-launcher",
         .launcher = false},
        {.variable = "NESZORVAT_NO_LAUNCHER",
         .settings = kSkip,
         .switches = "--no-launcher --launcher",
         .launcher = true},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.variable) + " " + c.settings + " " + c.switches;
        test::write_text(folder / "bin/config.ini", c.settings);
        const std::string log = log_of(std::string("plain.nes ") + c.switches + " --hidden", {c.variable});
        if (c.launcher) {
            EXPECT_THAT(log, HasSubstr("launcher handoff result=2")) << what;
            EXPECT_THAT(log, Not(HasSubstr("settings scale="))) << what;
        } else {
            EXPECT_THAT(log, Not(HasSubstr("launcher handoff"))) << what;
            EXPECT_THAT(log, HasSubstr("settings scale=3 ")) << what;
        }
    }
}

TEST_F(WindowPrelaunch, TheRememberedImageIsPlayedWhenNoneIsNamed) {
    test::write_text(folder / "bin/rom.cfg", "plain.nes\r\nother.nes\n");
    const test::ProcessResult result = run("--hidden");
    // The image was read and the mod catalog took it: it is the missing display that ends the run.
    EXPECT_THAT(result.err, Not(HasSubstr("usage:")));
    EXPECT_THAT(result.err, testing::StartsWith("SDL initialization failed: "));

    // Only the first line counts, without its line end.
    test::write_text(folder / "bin/rom.cfg", "missing.nes\r\nplain.nes\n");
    EXPECT_THAT(run("--hidden").err, HasSubstr("\n  missing.nes: No such file or directory\n"));
}

// This program supplies the launcher no netplay table: a launch record is refused before any window opens,
// and the other process reads why.
TEST_F(WindowPrelaunch, ANetplayLaunchRecordIsRefusedWithoutAWindow) {
    const fs::path record = folder / "match.rec";
    test::write_text(record, "a record this build cannot read\n");
    const test::TempDir run_logs;
    const test::ProcessResult result = test::run_process(
        {program.string(), "plain.nes", "--hidden"},
        {folder.path(),
         {"ZORVAT_NETPLAY_LAUNCH=" + record.string(), "NESZORVAT_NO_LAUNCHER", "LNG_SCRIPT=shot:l.png;quit",
          "NESZORVAT_DIAGNOSTICS_DIR=" + run_logs.path().string(), "DISPLAY", "WAYLAND_DISPLAY",
          "SDL_VIDEODRIVER=x11"}});
    constexpr const char* kWhy =
        "this build of the game cannot start a match it did not negotiate itself; update the game";
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr(std::string("netplay handoff: ") + kWhy + "\n"));
    EXPECT_THAT(result.err, Not(HasSubstr("[dbg]"))); // the launcher's frame loop never ran
    EXPECT_FALSE(fs::exists(folder / "l.png"));
    const fs::path status = folder / "match.rec.status";
    EXPECT_EQ(test::read_text(status), std::string(R"({"ok":false,"why":")") + kWhy + "\"}\n");
    EXPECT_EQ(test::run_process({"python3", "-m", "json.tool", status.string()}).exit_code, 0);
    std::string log;
    for (const auto& entry : fs::directory_iterator(run_logs.path()))
        if (entry.path().extension() == ".log") log += test::read_text(entry.path());
    EXPECT_THAT(log, HasSubstr("launcher handoff result=1"));
    EXPECT_THAT(log, Not(HasSubstr("settings scale=")));
}

} // namespace
