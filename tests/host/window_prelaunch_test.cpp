// What a window run does before it reads its image: the settings file of a first run, the Zapper keys of
// "keybinds.ini" beside the program, and whether the launcher runs. The runs stop later for want of a
// display, which changes none of that.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/cyc_settings.h"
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
    const std::string golden = test::printed([&](FILE* file) { cyc_settings_write(&defaults, file, &GAME_KEYS); });
    EXPECT_EQ(test::read_text(folder / "bin/config.ini"), golden);
    EXPECT_THAT(golden, HasSubstr("[Zapper]\nMouse = 1\nCrosshair = 1\n"));
}

TEST_F(WindowPrelaunch, KeybindsBesideTheProgramGiveOnlyTheZapperKeysConfigLacks) {
    fs::create_directory(folder / "x");
    test::write_text(folder / "bin/keybinds.ini", "[Zapper]\nMouse = 0\nCrosshair = 0\n[Audio]\nVolume = 5\n");
    run("plain.nes --hidden --config x/c.ini");
    const std::string written = test::read_text(folder / "x/c.ini");
    EXPECT_THAT(written, HasSubstr("[Zapper]\nMouse = 0\nCrosshair = 0\n"));
    EXPECT_THAT(written, HasSubstr("Volume = 100\n"));
    EXPECT_FALSE(fs::exists(folder / "x/keybinds.ini"));

    // A key of the settings file always wins; the launcher writes the result back.
    test::write_text(folder / "x/c.ini", "[Zapper]\nCrosshair = 1\n");
    log_of("plain.nes --hidden --config x/c.ini", {"NESZORVAT_NO_LAUNCHER=0"});
    EXPECT_THAT(test::read_text(folder / "x/c.ini"), HasSubstr("[Zapper]\nMouse = 0\nCrosshair = 1\n"));
}

TEST_F(WindowPrelaunch, TheLauncherRunsUnlessSkipped) {
    struct Case {
        const char* variable; // "NESZORVAT_NO_LAUNCHER=..." or the bare name to leave it unset
        const char* settings;
        bool launcher;
    };
    const Case cases[] = {
        {.variable = "NESZORVAT_NO_LAUNCHER", .settings = "", .launcher = true},
        {.variable = "NESZORVAT_NO_LAUNCHER=", .settings = "", .launcher = true},
        {.variable = "NESZORVAT_NO_LAUNCHER=0", .settings = "", .launcher = true},
        {.variable = "NESZORVAT_NO_LAUNCHER=1", .settings = "", .launcher = false},
        {.variable = "NESZORVAT_NO_LAUNCHER=no", .settings = "", .launcher = false},
        {.variable = "NESZORVAT_NO_LAUNCHER", .settings = "[Launcher]\nSkipLauncher = 1\n", .launcher = false},
        {.variable = "NESZORVAT_NO_LAUNCHER=0", .settings = "[Launcher]\nSkipLauncher = 1\n", .launcher = false},
    };
    for (const Case& c : cases) {
        test::write_text(folder / "bin/config.ini", c.settings);
        const std::string log = log_of("plain.nes --hidden", {c.variable});
        EXPECT_THAT(log, HasSubstr("settings scale=3 ")) << c.variable << " " << c.settings;
        if (c.launcher)
            EXPECT_THAT(log, HasSubstr("launcher handoff result=0")) << c.variable << " " << c.settings;
        else
            EXPECT_THAT(log, Not(HasSubstr("launcher handoff"))) << c.variable << " " << c.settings;
    }
}

TEST_F(WindowPrelaunch, TheRememberedImageIsPlayedWhenNoneIsNamed) {
    test::write_text(folder / "bin/rom.cfg", "plain.nes\r\nother.nes\n");
    const test::ProcessResult result = run("--hidden");
    // The image was read: it is the catalog that refuses it, not the usage text.
    EXPECT_THAT(result.err, Not(HasSubstr("usage:")));
    EXPECT_THAT(result.err, HasSubstr("mods: The selected ROM does not match this mod catalog target."));
}

} // namespace
