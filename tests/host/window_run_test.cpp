// The program in a real window, each test process with an X server of its own (tools/with_xvfb.sh): the
// pictures it shows against those of a headless run, the screenshot shortcut, the quick slot and the
// window's size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "tests/support/files.h"
#include "tests/support/planted_fonts.h"
#include "tests/support/png_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "util/zip.h"

using testing::HasSubstr;
using testing::Not;

namespace fs = std::filesystem;

namespace {

// The program and its files in a folder of their own, "lantern.nes" beside them.
class WindowRun : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        fs::create_directory(folder / "bin");
        fs::copy_file(test::build_path(program_name()), program);
        fs::copy_file(test::program_path("lantern"), folder / "lantern.nes");
    }

    virtual const char* program_name() const { return "neszorvat"; }

    test::ProcessResult run(const std::string& arguments, std::vector<std::string> environment = {}) const {
        return run_program(program, arguments, std::move(environment));
    }

    test::ProcessResult run_program(const fs::path& which, const std::string& arguments,
                                    std::vector<std::string> environment) const {
        std::vector<std::string> command = {which.string()};
        std::istringstream words(arguments);
        for (std::string word; words >> word;)
            command.push_back(word);
        environment.push_back("NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string());
        environment.push_back("SDL_AUDIODRIVER=dummy");
        if (std::ranges::none_of(environment,
                                 [](const std::string& e) { return e.starts_with("NESZORVAT_NO_"); }))
            environment.push_back("NESZORVAT_NO_LAUNCHER=1");
        return test::run_process(command, {folder.path(), environment});
    }

    test::ProcessResult run_ok(const std::string& arguments) const {
        test::ProcessResult result = run(arguments);
        EXPECT_EQ(result.exit_code, 0) << arguments << "\n" << result.err;
        return result;
    }

    // Everything the session logs of the runs said.
    std::string log_text() const {
        std::string text;
        for (const auto& entry : fs::directory_iterator(logs.path()))
            if (entry.path().extension() == ".log") text += test::read_text(entry.path());
        return text;
    }

    const test::TempDir folder;
    const test::TempDir logs;
    const fs::path program = folder / "bin/neszorvat";
};

// Every `scale` x `scale` block of the window's picture is one pixel of the machine's.
void expect_scaled_copy(const test::Picture& window, const test::Picture& machine, int scale,
                        const std::string& what) {
    ASSERT_EQ(window.width, machine.width * scale) << what;
    ASSERT_EQ(window.height, machine.height * scale) << what;
    int differences = 0;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            differences += (window.at(x, y) & 0xFFFFFF) != (machine.at(x / scale, y / scale) & 0xFFFFFF);
    EXPECT_EQ(differences, 0) << what;
}

TEST_F(WindowRun, OpensAndReportsAnUncappedRun) {
    const test::ProcessResult result = run_ok("lantern.nes --exit-after 600 --uncapped --hidden");
    EXPECT_THAT(result.out, HasSubstr("window_backend: video_driver=x11 renderer=opengl "));
    EXPECT_THAT(result.out, HasSubstr(" frames=600 "));
    EXPECT_THAT(result.out, HasSubstr("\nnative_intervals: cycles="));
    EXPECT_THAT(log_text(), HasSubstr("game window ready driver=x11 renderer=opengl"));
    // The first run leaves a settings file and the slot folder beside the program.
    EXPECT_TRUE(fs::exists(folder / "bin/config.ini"));
    EXPECT_TRUE(fs::is_directory(folder / "bin/saves"));
}

// A shader the settings name that cannot be read is refused before the first picture, with a line that names
// the file and why, and the run goes on with SDL's copy: a pipe read as a preset would hold the window.
TEST_F(WindowRun, ShadersThatCannotBeReadAreRefusedAtOnce) {
    auto fifo = [this](const char* name) { ASSERT_EQ(mkfifo((folder / name).c_str(), 0600), 0) << name; };
    const std::string missing = std::strerror(ENOENT);
    const struct {
        const char* setting;
        std::function<void()> plant;
        std::string reason;
    } cases[] = {
        {"p.glsl", [&] { fifo("p.glsl"); }, "p.glsl is a FIFO, not a regular file"},
        {"p.glslp", [&] { fifo("p.glslp"); }, "p.glslp is a FIFO, not a regular file"},
        {"q.glslp",
         [&] {
             fifo("pipe.glsl");
             test::write_text(folder / "q.glslp", "shaders = 1\nshader0 = pipe.glsl\n");
         },
         "pipe.glsl is a FIFO, not a regular file"},
        {"dir.glsl", [&] { fs::create_directory(folder / "dir.glsl"); },
         "dir.glsl is a folder, not a regular file"},
        {"gone.glsl", [] {}, "gone.glsl: " + missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        c.plant();
        test::write_text(folder / "bin/config.ini", std::string("[Display]\nShader = ") + c.setting + "\n");
        const test::ProcessResult result =
            test::run_process({"timeout", "-s", "KILL", "60", program.string(), "lantern.nes", "--hidden",
                               "--exit-after", "30"},
                              {folder.path(),
                               {"NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string(), "SDL_AUDIODRIVER=dummy",
                                "NESZORVAT_NO_LAUNCHER=1"}});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_THAT(result.out, HasSubstr(" frames=30 "));
        EXPECT_THAT(result.err,
                    HasSubstr("[Video shader] unavailable; using standard SDL output: " + c.reason + "\n"));
    }
}

// The buttons of one script, as the virtual controller's and as the input script's lines.
constexpr const char* kPadScript = "40 start\n48 -\n90 start\n96 -\n130 dpright a\n200 dpleft\n260 -\n";
constexpr const char* kInputScript = "40 START\n48 -\n90 START\n96 -\n130 A+RIGHT\n200 LEFT\n260 -\n";

class WindowPictures : public WindowRun {
protected:
    // The headless pictures h_00000, h_00050, ... after frames 0, 50, ...
    void run_headless() {
        test::write_text(folder / "keys.txt", kInputScript);
        const test::ProcessResult headless =
            run("lantern.nes --headless --frames 301 --screenshot h.png --shot-every 50 --input keys.txt");
        ASSERT_EQ(headless.exit_code, 0) << headless.err;
    }

    // The window's picture of pass k shows the frame before it: w_(k+1) is h_k.
    void expect_equal_to_headless(int scale, const std::string& prefix) {
        int compared = 0;
        for (int frame = 0; frame <= 300; frame += 50) {
            char window_name[32], machine_name[32];
            std::snprintf(window_name, sizeof window_name, "%s_%05d.png", prefix.c_str(), frame + 1);
            std::snprintf(machine_name, sizeof machine_name, "h_%05d.png", frame);
            ASSERT_TRUE(fs::exists(folder / window_name)) << window_name;
            expect_scaled_copy(test::read_png(folder / window_name), test::read_png(folder / machine_name),
                               scale, window_name);
            ++compared;
        }
        EXPECT_EQ(compared, 7);
    }

    void compare_at_scale(int scale) {
        run_headless();
        test::write_text(folder / "pad.txt", kPadScript);
        const test::ProcessResult window =
            run_ok("lantern.nes --uncapped --exit-after 301 --hidden --present-out w.png --present-every 50 "
                   "--virtual-pad pad.txt --scale " +
                   std::to_string(scale));
        EXPECT_THAT(window.out, HasSubstr("[cyc input] virtual controller attached (7 steps)"));
        EXPECT_THAT(window.out, HasSubstr("[cyc input] f=130 virtual controller step 5"));
        expect_equal_to_headless(scale, "w");
    }
};

TEST_F(WindowPictures, EqualHeadlessAtScale1) {
    compare_at_scale(1);
}

TEST_F(WindowPictures, EqualHeadlessAtScale2) {
    compare_at_scale(2);
}

TEST_F(WindowPictures, EqualHeadlessAtScale3) {
    compare_at_scale(3);
}

TEST_F(WindowPictures, EqualHeadlessWithTheWindowInputScript) {
    run_headless();
    run_ok(
        "lantern.nes --uncapped --exit-after 301 --hidden --present-out s.png --present-every 50 --scale 2 "
        "--window-input keys.txt");
    expect_equal_to_headless(2, "s");
}

TEST_F(WindowPictures, TheScreenshotShortcutNeverOverwrites) {
    const test::ProcessResult headless = run("lantern.nes --headless --frames 120 --screenshot h119.png");
    ASSERT_EQ(headless.exit_code, 0) << headless.err;
    test::write_text(folder / "bin/config.ini", "[Gamepad.Shortcuts]\nscreenshot = y\n");
    test::write_text(folder / "pad.txt", "120 y\n121 -\n");
    const std::string arguments = "lantern.nes --uncapped --exit-after 125 --hidden --virtual-pad pad.txt";

    // Pressed before frame 120 runs, it takes the picture of frame 119.
    EXPECT_THAT(run_ok(arguments).out, HasSubstr("\nsaved cyc_shot_0000.png\n"));
    expect_scaled_copy(test::read_png(folder / "cyc_shot_0000.png"), test::read_png(folder / "h119.png"), 1,
                       "cyc_shot_0000.png");
    const test::Bytes first = test::read_bytes(folder / "cyc_shot_0000.png");

    EXPECT_THAT(run_ok(arguments).out, HasSubstr("\nsaved cyc_shot_0001.png\n"));
    EXPECT_EQ(test::read_bytes(folder / "cyc_shot_0000.png"), first);
    EXPECT_TRUE(fs::exists(folder / "cyc_shot_0001.png"));
}

// An installed copy, in a folder it cannot write, keeps its settings, saves and mods in the user's folders.
TEST_F(WindowRun, AReadOnlyProgramFolderUsesTheUsersFolders) {
    const fs::path installed = folder / "installed";
    fs::create_directory(installed);
    const fs::path game = test::build_path("tests/host/window_game"), built = test::build_path("neszorvat");
    // Room for both programs, whose size grows a lot in a sanitizer build, and a little more.
    const std::string size = "size=" + std::to_string(fs::file_size(game) + fs::file_size(built) + (1 << 20));
    if (mount("tmpfs", installed.c_str(), "tmpfs", 0, size.c_str()) != 0)
        GTEST_SKIP() << "this machine does not let the test mount a tmpfs: " << std::strerror(errno);
    struct Unmount {
        const fs::path& at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{installed};
    fs::copy_file(game, installed / "window_game");
    fs::copy_file(built, installed / "neszorvat");
    ASSERT_EQ(mount(nullptr, installed.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    fs::copy_file(test::program_path("battery_counter"), folder / "game.nes");

    const std::vector<std::string> environment = {
        "NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string(), "SDL_AUDIODRIVER=dummy",
        "XDG_CONFIG_HOME=" + (folder / "config").string(), "XDG_DATA_HOME=" + (folder / "data").string()};
    std::vector<std::string> without_launcher = environment;
    without_launcher.push_back("NESZORVAT_NO_LAUNCHER=1");
    const test::ProcessResult result = test::run_process(
        {(installed / "window_game").string(), "game.nes", "--hidden", "--uncapped", "--exit-after", "30"},
        {folder.path(), without_launcher});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "config/NESZorvat/config.ini"));
    const std::vector<std::string> saves = test::file_names(folder / "data/NESZorvat/saves");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_THAT(saves[0], testing::MatchesRegex("game-[0-9A-F]{8}\\.sav"));
    EXPECT_THAT(test::file_names(installed), testing::ElementsAre("neszorvat", "window_game"));

    // The launcher keeps its own files with the settings, and the mods with the saves.
    std::vector<std::string> with_launcher = environment;
    with_launcher.insert(with_launcher.end(), {"NESZORVAT_NO_LAUNCHER", "LNG_SCRIPT=wait:3;quit"});
    const test::ProcessResult shown =
        test::run_process({(installed / "neszorvat").string(), "game.nes"}, {folder.path(), with_launcher});
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_THAT(shown.err, HasSubstr("[dbg] script: 2 commands\n"));
    EXPECT_TRUE(fs::is_regular_file(folder / "config/NESZorvat/launcher-window.ini"));
    EXPECT_TRUE(fs::is_directory(folder / "data/NESZorvat/mods/packages"));
    EXPECT_THAT(test::file_names(installed), testing::ElementsAre("neszorvat", "window_game"));
}

// Every file under `root` with its size and time of change, one line each, in order.
std::vector<std::string> listing(const fs::path& root) {
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        std::string line = fs::relative(entry.path(), root).string();
        if (entry.is_regular_file())
            line += " " + std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count());
        lines.push_back(line);
    }
    std::ranges::sort(lines);
    return lines;
}

// A copy installed by `cmake --install` keeps everything it writes in the user's folders, whoever runs it (as
// root, access() lets it write into its own folder too): the settings, the saves, the launcher's files, the
// mods and the session logs. Nothing under the prefix changes, and the launcher reads its font from the data
// folder there.
TEST_F(WindowRun, AnInstalledCopyWritesOnlyIntoTheUsersFolders) {
    const fs::path prefix = folder / "prefix", home = folder / "home";
    const test::ProcessResult install = test::run_process(
        {CMAKE_FOR_TESTS, "--install", test::build_path("").string(), "--prefix", prefix.string()});
    ASSERT_EQ(install.exit_code, 0) << install.err;
    ASSERT_TRUE(fs::is_regular_file(prefix / "share/neszorvat/assets/fonts/LatoLatin-Regular.ttf"));
    EXPECT_FALSE(fs::exists(prefix / "bin/assets"));
    const std::vector<std::string> before = listing(prefix);
    fs::copy_file(test::program_path("battery_counter"), folder / "game.nes");
    const std::vector<std::string> environment = {"HOME=" + home.string(),
                                                  "XDG_CONFIG_HOME=" + (home / "config").string(),
                                                  "XDG_DATA_HOME=" + (home / "data").string(),
                                                  "XDG_STATE_HOME=" + (home / "state").string(),
                                                  "NESZORVAT_DIAGNOSTICS_DIR",
                                                  "NESZORVAT_REPLAY_DIR",
                                                  "SDL_AUDIODRIVER=dummy"};

    std::vector<std::string> without_launcher = environment;
    without_launcher.push_back("NESZORVAT_NO_LAUNCHER=1");
    const test::ProcessResult game =
        test::run_process({(prefix / "bin/neszorvat-interp").string(), "game.nes", "--hidden", "--uncapped",
                           "--exit-after", "30"},
                          {folder.path(), without_launcher});
    EXPECT_EQ(game.exit_code, 0) << game.err;
    EXPECT_TRUE(fs::is_regular_file(home / "config/NESZorvat/config.ini"));
    const std::vector<std::string> saves = test::file_names(home / "data/NESZorvat/saves");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_THAT(saves[0], testing::MatchesRegex("game-[0-9A-F]{8}\\.sav"));
    ASSERT_TRUE(fs::is_directory(home / "state/NESZorvat/diagnostics"));
    EXPECT_THAT(test::file_names(home / "state/NESZorvat/diagnostics"),
                testing::Contains(testing::MatchesRegex("neszorvat-.*\\.log")));

    // Through the launcher, whose Play starts the game; strace tells which font file it opened.
    const bool traced = system("command -v strace >/dev/null 2>&1") == 0;
    if (!traced && getenv("CI")) ADD_FAILURE() << "strace is missing (tools/setup.sh installs it)";
    std::vector<std::string> with_launcher = environment;
    with_launcher.insert(with_launcher.end(), {"NESZORVAT_NO_LAUNCHER", "LNG_SCRIPT=wait:3;play"});
    std::vector<std::string> command = {(prefix / "bin/neszorvat").string(), "lantern.nes", "--hidden",
                                        "--exit-after", "120"};
    const fs::path trace = folder / "opens.txt";
    if (traced) command.insert(command.begin(), {"strace", "-f", "-e", "trace=openat", "-o", trace.string()});
    const test::ProcessResult played = test::run_process(command, {folder.path(), with_launcher});
    EXPECT_EQ(played.exit_code, 0) << played.err;
    EXPECT_THAT(played.out, HasSubstr(" frames=120 "));
    EXPECT_TRUE(fs::is_regular_file(home / "config/NESZorvat/launcher-window.ini"));
    EXPECT_TRUE(fs::is_regular_file(home / "config/NESZorvat/rom.cfg"));
    EXPECT_TRUE(fs::is_directory(home / "data/NESZorvat/mods/packages"));
    const std::string font = (prefix / "share/neszorvat/assets/fonts/LatoLatin-Regular.ttf").string();
    if (traced) {
        EXPECT_NE(test::read_text(trace).find(font), std::string::npos) << font << " was not opened";
    }

    EXPECT_EQ(listing(prefix), before);
}

// An installed copy carries its own cartridge in its data folder: with no image named and none remembered,
// the launcher opens on it, verified, and Return plays it; the user's folders remember it, and nothing under
// the prefix changes.
TEST_F(WindowRun, AnInstalledCopyPlaysItsOwnCartridge) {
    if (!NESZORVAT_TRANSLATES_LANTERN) GTEST_SKIP() << "an interpreter build carries no cartridge";
    const fs::path prefix = folder / "prefix", home = folder / "home";
    const test::ProcessResult install = test::run_process(
        {CMAKE_FOR_TESTS, "--install", test::build_path("").string(), "--prefix", prefix.string()});
    ASSERT_EQ(install.exit_code, 0) << install.err;
    const fs::path cartridge = prefix / "share/neszorvat/programs/lantern.nes";
    ASSERT_EQ(test::read_bytes(cartridge), test::read_bytes(test::program_path("lantern")));
    const std::vector<std::string> before = listing(prefix);
    const std::vector<std::string> environment = {
        "HOME=" + home.string(), "XDG_CONFIG_HOME",           "XDG_DATA_HOME",
        "XDG_STATE_HOME",        "NESZORVAT_DIAGNOSTICS_DIR", "NESZORVAT_REPLAY_DIR",
        "NESZORVAT_NO_LAUNCHER", "SDL_AUDIODRIVER=dummy"};
    const auto launcher = [&](const std::vector<std::string>& arguments, const std::string& script) {
        std::vector<std::string> command = {(prefix / "bin/neszorvat").string(), "--hidden"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<std::string> with_script = environment;
        with_script.push_back("LNG_SCRIPT=" + script);
        return test::run_process(command, {folder.path(), with_script});
    };

    // What the launcher shows when it is handed the cartridge, and when it finds it itself.
    const test::ProcessResult named = launcher({cartridge.string()}, "wait:5;shot:named.png;quit");
    EXPECT_EQ(named.exit_code, 0) << named.err;
    fs::remove_all(home);
    const test::ProcessResult played =
        launcher({"--exit-after", "60"}, "wait:5;shot:found.png;key:Return;wait:30");
    EXPECT_EQ(played.exit_code, 0) << played.err;
    EXPECT_THAT(played.out, HasSubstr(" frames=60 "));
    EXPECT_TRUE(test::read_png(folder / "found.png").pixels == test::read_png(folder / "named.png").pixels)
        << "the launcher did not open on the installed cartridge";
    EXPECT_EQ(test::read_text(home / ".config/NESZorvat/rom.cfg"), fs::canonical(cartridge).string() + "\n");
    EXPECT_EQ(listing(prefix), before);
}

// The window_game probe works the quick slot and the window through the record the menus keep.
class WindowGame : public WindowRun {
protected:
    const char* program_name() const override { return "tests/host/window_game"; }

    test::ProcessResult act(const std::string& actions, int frames = 130) const {
        const std::string arguments =
            "lantern.nes --uncapped --hidden --exit-after " + std::to_string(frames);
        test::ProcessResult result = run(arguments, {"NESZORVAT_TEST_WINDOW_ACTIONS=" + actions});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result;
    }

    std::vector<std::string> game_lines(const test::ProcessResult& result) const {
        std::vector<std::string> lines;
        for (const std::string& line : test::split_lines(result.out))
            if (line.starts_with("game: ") || line.starts_with("[cyc state] ")) lines.push_back(line);
        return lines;
    }
};

TEST_F(WindowGame, TheQuickSlotSavesAndLoadsTheWholeMachine) {
    const test::ProcessResult missing = act("20:load,20:hash", 25);
    const std::vector<std::string> nothing = game_lines(missing);
    ASSERT_EQ(nothing.size(), 3u) << missing.out;
    EXPECT_EQ(nothing[0], "[cyc state] f=20 STATE NOT LOADED: no save state there");
    EXPECT_EQ(nothing[1], "game: load 0");
    EXPECT_THAT(nothing[2], testing::StartsWith("game: f=20 ring=20 "));

    const test::ProcessResult slots = act("60:hash,60:save,100:hash,100:load,100:hash,110:hash");
    const std::vector<std::string> lines = game_lines(slots);
    ASSERT_EQ(lines.size(), 8u) << slots.out;
    EXPECT_EQ(lines[1], "[cyc state] f=60 STATE SAVED");
    EXPECT_EQ(lines[2], "game: save 1");
    EXPECT_EQ(lines[4], "[cyc state] f=60 STATE LOADED");
    EXPECT_EQ(lines[5], "game: load 1");
    // The machine and the loop's frame count are those of the save again, and the loop goes on from there.
    const std::string saved = lines[0].substr(lines[0].find(" hash="));
    EXPECT_EQ(lines[0], "game: f=60 ring=60" + saved);
    EXPECT_EQ(lines[6], "game: f=60 ring=60" + saved);
    EXPECT_NE(lines[3].substr(lines[3].find(" hash=")), saved);
    EXPECT_THAT(lines[7], testing::StartsWith("game: f=110 ring=110 "));
    const std::vector<std::string> slots_left = test::file_names(folder / "bin/saves");
    ASSERT_EQ(slots_left.size(), 1u);
    EXPECT_THAT(slots_left[0], testing::MatchesRegex("lantern-[0-9A-F]{8}\\.cycstate"));
    // Frames run: 100 before the load, and 70 from frame 60 to the limit.
    EXPECT_THAT(slots.out, HasSubstr(" frames=170 "));
}

TEST_F(WindowGame, AFileInTheWayOfTheSlotFolderRefusesTheSave) {
    test::write_text(folder / "bin/saves", "in the way");
    const std::vector<std::string> lines = game_lines(act("20:save", 25));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], testing::StartsWith("[cyc state] f=20 STATE NOT SAVED: "));
    EXPECT_EQ(lines[1], "game: save 0");
    EXPECT_EQ(test::read_text(folder / "bin/saves"), "in the way");
}

TEST_F(WindowGame, ADraggedSizeSurvivesAVolumeChange) {
    const std::vector<std::string> lines =
        game_lines(act("5:size,10:drag=700x500,20:size,20:volume=40,30:size,30:scale=1,40:size,40:scale=2,"
                       "50:size",
                       55));
    EXPECT_THAT(lines, testing::ElementsAre("game: size 768x720", "game: size 700x500", "game: size 700x500",
                                            "game: size 256x240", "game: size 512x480"));
}

// The launcher before the window run, in a folder that holds only the program: the environment leaves
// NESZORVAT_NO_LAUNCHER unset unless a test says otherwise.
class WindowLauncher : public WindowRun {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        fs::create_directory(folder / "bin");
        fs::copy_file(test::build_path(program_name()), program);
    }

    test::ProcessResult launch(const std::string& arguments, const std::string& script,
                               std::vector<std::string> environment = {"NESZORVAT_NO_LAUNCHER"}) const {
        environment.push_back("LNG_SCRIPT=" + script);
        return run(arguments, environment);
    }
};

TEST_F(WindowLauncher, OpensWithNoImageChosenAndLeavesItsFiles) {
    const test::ProcessResult shown = launch("", "wait:5;shot:l.png;quit");
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_THAT(shown.err, HasSubstr("[dbg] script: 3 commands\n"));
    EXPECT_EQ(test::read_text(folder / "bin/launcher-window.ini"),
              "# Launcher dimensions in logical UI units.\nlogical_width=1100\nlogical_height=880\n");
    EXPECT_TRUE(fs::is_regular_file(folder / "bin/config.ini"));
    EXPECT_FALSE(fs::exists(folder / "bin/rom.cfg"));
    // Xvfb has one pixel per unit, so the drawable is the window's 1100 x 880; the launcher drew into it.
    const test::Picture shot = test::read_png(folder / "l.png");
    EXPECT_EQ(shot.width, 1100);
    EXPECT_EQ(shot.height, 880);
    std::set<uint32_t> colours(shot.pixels.begin(), shot.pixels.end());
    EXPECT_GT(colours.size(), 16u);

    const test::ProcessResult skipped = launch("", "wait:5;shot:m.png;quit", {"NESZORVAT_NO_LAUNCHER=1"});
    EXPECT_THAT(skipped.out + skipped.err, Not(HasSubstr("[dbg]")));
    EXPECT_FALSE(fs::exists(folder / "m.png"));
}

TEST_F(WindowLauncher, PlayLeavesItForTheGameAndRemembersTheImage) {
    fs::copy_file(test::program_path("lantern"), folder / "lantern.nes");
    const test::ProcessResult played = launch("lantern.nes --exit-after 120 --hidden", "wait:3;play");
    EXPECT_EQ(played.exit_code, 0) << played.err;
    EXPECT_THAT(played.err, HasSubstr("[dbg] script: 2 commands\n"));
    EXPECT_THAT(played.out, HasSubstr(" frames=120 "));
    EXPECT_THAT(log_text(), HasSubstr("launcher handoff result=0"));
    // The image verified against the build's digest, so its absolute path is remembered, line end LF.
    EXPECT_EQ(test::read_text(folder / "bin/rom.cfg"),
              (fs::canonical(folder.path()) / "lantern.nes").string() + "\n");
}

// Both programs in one folder: each opens on the image it played last, and Return plays it.
TEST_F(WindowLauncher, EachProgramOpensOnTheImageItPlayedLast) {
    if (!NESZORVAT_TRANSLATES_LANTERN) GTEST_SKIP() << "an interpreter build takes any image";
    const fs::path interp = folder / "bin/neszorvat-interp";
    fs::copy_file(test::build_path("neszorvat-interp"), interp);
    fs::copy_file(test::program_path("lantern"), folder / "lantern.nes");
    fs::copy_file(test::program_path("battery_counter"), folder / "battery_counter.nes");
    const fs::path here = fs::canonical(folder.path());
    // Whether the run played, and the replay archives it left (named after the game).
    const auto played = [&](const fs::path& which, const std::string& image) {
        const test::ProcessResult result =
            run_program(which, image + " --exit-after 60 --hidden",
                        {"NESZORVAT_NO_LAUNCHER", "LNG_SCRIPT=wait:3;key:Return;wait:30"});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        std::string archives;
        for (const auto& entry : fs::directory_iterator(logs.path())) {
            if (entry.path().extension() == ".zip") archives += entry.path().filename().string() + " ";
            fs::remove(entry.path());
        }
        return (result.out.find(" frames=60 ") != std::string::npos ? "played " : "not played ") + archives;
    };

    EXPECT_THAT(played(program, "lantern.nes"), testing::StartsWith("played "));
    EXPECT_THAT(played(interp, "battery_counter.nes"), HasSubstr("played battery-counter-"));
    EXPECT_EQ(test::read_text(folder / "bin/rom.cfg"), (here / "lantern.nes").string() + "\n");
    EXPECT_EQ(test::read_text(folder / "bin/rom-interp.cfg"), (here / "battery_counter.nes").string() + "\n");

    // No image named: this build plays nothing but its cartridge, the other the image it played last.
    EXPECT_THAT(played(program, ""), testing::StartsWith("played "));
    EXPECT_THAT(played(interp, ""), HasSubstr("played battery-counter-"));
    EXPECT_EQ(test::read_text(folder / "bin/rom.cfg"), (here / "lantern.nes").string() + "\n");
}

// A "rom.cfg" that a run of neszorvat-interp left before it kept a file of its own names an image this build
// refuses: the launcher opens as if nothing were remembered, or on the build's own cartridge beside the
// program, which Return plays; without the launcher the run plays that cartridge or asks for an image.
TEST_F(WindowLauncher, ARememberedImageThisBuildRefusesIsPassedOver) {
    if (!NESZORVAT_TRANSLATES_LANTERN) GTEST_SKIP() << "an interpreter build takes any image";
    fs::copy_file(test::program_path("battery_counter"), folder / "battery_counter.nes");
    const std::string stale = (fs::canonical(folder.path()) / "battery_counter.nes").string() + "\n";
    const auto shown = [&](const char* shot) {
        const test::ProcessResult result = launch("--hidden", std::string("wait:5;shot:") + shot + ";quit");
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return test::read_png(folder / shot).pixels;
    };
    const std::vector<uint32_t> nothing = shown("nothing.png");
    test::write_text(folder / "bin/rom.cfg", stale);
    EXPECT_TRUE(shown("stale.png") == nothing) << "the launcher shows the refused image";
    EXPECT_FALSE(launch("battery_counter.nes --hidden", "wait:5;shot:refused.png;quit").exit_code);
    EXPECT_FALSE(test::read_png(folder / "refused.png").pixels == nothing); // the pictures tell them apart

    const test::ProcessResult asked = launch("--exit-after 60 --hidden", "", {"NESZORVAT_NO_LAUNCHER=1"});
    EXPECT_EQ(asked.exit_code, 2);
    EXPECT_THAT(asked.err, HasSubstr("usage:"));
    EXPECT_THAT(asked.err, Not(HasSubstr("plays only its own cartridge")));

    fs::create_directory(folder / "bin/programs");
    fs::copy_file(test::program_path("lantern"), folder / "bin/programs/lantern.nes");
    for (const char* skip : {"NESZORVAT_NO_LAUNCHER", "NESZORVAT_NO_LAUNCHER=1"}) {
        test::write_text(folder / "bin/rom.cfg", stale);
        const test::ProcessResult played =
            launch("--exit-after 60 --hidden", "wait:3;key:Return;wait:30", {skip});
        EXPECT_EQ(played.exit_code, 0) << skip << "\n" << played.err;
        EXPECT_THAT(played.out, HasSubstr(" frames=60 ")) << skip;
    }
}

// The launcher makes the run's own check of the header before it calls an image verified. The forms of the
// cartridge that the run plays are verified, Play plays them and they are remembered; the same contents
// under a header that the run refuses are refused on the page (Play does nothing) and passed over when
// remembered, for the build's own cartridge beside the program, which Return then plays.
TEST_F(WindowLauncher, TheLaunchersVerdictOnAHeaderIsTheRuns) {
    if (!NESZORVAT_TRANSLATES_LANTERN) GTEST_SKIP() << "an interpreter build takes any image";
    fs::create_directory(folder / "bin/programs");
    fs::copy_file(test::program_path("lantern"), folder / "bin/programs/lantern.nes");
    const fs::path here = fs::canonical(folder.path());
    const std::string own = (here / "bin/programs/lantern.nes").string() + "\n";
    const test::Bytes built = test::read_bytes(test::program_path("lantern"));
    ASSERT_EQ(built.at(7) & 0x0C, 0) << "the cartridge is built with an iNES header";
    constexpr uint8_t kNes2 = 0x08;
    const struct {
        const char* what;
        std::function<void(test::Bytes&)> change; // of the header
        const char* region;
        bool plays;
    } cases[] = {
        {"iNES, as built", [](test::Bytes&) {}, "ntsc", true},
        {"iNES, run as PAL", [](test::Bytes&) {}, "pal", true},
        {"NES 2.0, NTSC", [](test::Bytes& b) { b[7] |= kNes2; }, "ntsc", true},
        {"NES 2.0, multi-region", [](test::Bytes& b) { b[7] |= kNes2, b[12] = 2; }, "ntsc", true},
        {"other mirroring", [](test::Bytes& b) { b[6] ^= 0x01; }, "ntsc", false},
        {"a battery", [](test::Bytes& b) { b[6] |= 0x02; }, "ntsc", false},
        {"four screens", [](test::Bytes& b) { b[6] |= 0x08; }, "ntsc", false},
        {"another board", [](test::Bytes& b) { b[6] |= 0x10; }, "ntsc", false},
        {"NES 2.0, PAL", [](test::Bytes& b) { b[7] |= kNes2, b[12] = 1; }, "ntsc", false},
        {"NES 2.0, NTSC, run as PAL", [](test::Bytes& b) { b[7] |= kNes2; }, "pal", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::Bytes image = built;
        c.change(image);
        test::write_bytes(folder / "variant.nes", image);
        const std::string region = std::string(" --region ") + c.region;
        fs::remove(folder / "bin/rom.cfg");

        // Named on the command line, Play plays it or the page has refused it.
        const test::ProcessResult named =
            launch("variant.nes --exit-after 60 --hidden" + region, "wait:3;play");
        EXPECT_EQ(named.exit_code, 0) << named.err;
        EXPECT_EQ(named.out.find(" frames=60 ") != std::string::npos, c.plays) << named.err;
        EXPECT_EQ(named.err.find("[dbg] Play refused by the normal launch gate\n") != std::string::npos,
                  !c.plays)
            << named.err;
        EXPECT_EQ(fs::exists(folder / "bin/rom.cfg"), c.plays);

        // Without the launcher the run agrees.
        const test::ProcessResult alone =
            launch("variant.nes --exit-after 60 --hidden" + region, "", {"NESZORVAT_NO_LAUNCHER=1"});
        EXPECT_EQ(alone.exit_code, c.plays ? 0 : 2) << alone.err;

        // Remembered, it is opened on and played, or passed over for the cartridge beside the program.
        const std::string remembered = (here / "variant.nes").string() + "\n";
        test::write_text(folder / "bin/rom.cfg", remembered);
        const test::ProcessResult again =
            launch("--exit-after 60 --hidden" + region, "wait:3;key:Return;wait:30");
        EXPECT_EQ(again.exit_code, 0) << again.err;
        EXPECT_THAT(again.out, HasSubstr(" frames=60 "));
        EXPECT_EQ(test::read_text(folder / "bin/rom.cfg"), c.plays ? remembered : own);
    }
}

// A launcher opened and closed with no choice leaves "rom.cfg" byte for byte, as it leaves "config.ini",
// even where it names an image that this build passes over (left by neszorvat-interp before it kept a file
// of its own, which it still reads until then); Play, or a choice, writes it.
TEST_F(WindowLauncher, ALookAtTheLauncherLeavesTheRememberedImageAsItIs) {
    if (!NESZORVAT_TRANSLATES_LANTERN) GTEST_SKIP() << "an interpreter build takes any image";
    fs::create_directory(folder / "bin/programs");
    fs::copy_file(test::program_path("lantern"), folder / "bin/programs/lantern.nes");
    fs::copy_file(test::program_path("lantern"), folder / "lantern.nes");
    fs::copy_file(test::program_path("battery_counter"), folder / "battery_counter.nes");
    const fs::path here = fs::canonical(folder.path());
    const std::string stale = (here / "battery_counter.nes").string() + "\r\n# left by neszorvat-interp\n";
    test::write_text(folder / "bin/rom.cfg", stale);
    for (const char* arguments : {"--hidden", "lantern.nes --hidden"})
        for (const char* script : {"wait:5;quit", "wait:3;key:Tab;key:Escape;wait:3;quit"}) {
            const test::ProcessResult shown = launch(arguments, script);
            EXPECT_EQ(shown.exit_code, 0) << arguments << " " << script << "\n" << shown.err;
            EXPECT_EQ(test::read_text(folder / "bin/rom.cfg"), stale) << arguments << " " << script;
        }
    const test::ProcessResult played = launch("--exit-after 60 --hidden", "wait:3;key:Return;wait:30");
    EXPECT_THAT(played.out, HasSubstr(" frames=60 "));
    EXPECT_EQ(test::read_text(folder / "bin/rom.cfg"), (here / "bin/programs/lantern.nes").string() + "\n");
}

TEST_F(WindowLauncher, AnotherImageIsRefusedAtPlayAndNotRemembered) {
    if (!NESZORVAT_TRANSLATES_LANTERN) GTEST_SKIP() << "an interpreter build takes any image";
    test::Bytes image = test::read_bytes(test::program_path("lantern"));
    image.at(16 + 0x123) ^= 0x01; // one PRG byte
    test::write_bytes(folder / "changed.nes", image);
    const test::ProcessResult refused = launch("changed.nes --exit-after 120 --hidden", "wait:3;play");
    EXPECT_EQ(refused.exit_code, 0) << refused.err;
    EXPECT_THAT(refused.err, HasSubstr("[dbg] Play refused by the normal launch gate\n"));
    EXPECT_THAT(refused.out, Not(HasSubstr(" frames=")));
    EXPECT_FALSE(fs::exists(folder / "bin/rom.cfg"));
}

// With both filters on the launcher is handed the sharp one the window draws, and a launcher closed without
// a change leaves the file as it was.
TEST_F(WindowLauncher, LinearWithSharpStaysAsStoredThroughTheLauncher) {
    const std::string stored = "[Display]\nLinearFilter = 1\nSharpFilter = 1\n";
    test::write_text(folder / "bin/config.ini", stored);
    const test::ProcessResult shown = launch("", "wait:3;quit");
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_EQ(test::read_text(folder / "bin/config.ini"), stored);
}

// Play commits the mods on the launcher's thread: a refused commit keeps the launcher open and says why; an
// empty catalog plays.
TEST_F(WindowLauncher, PlayRefusesAFailingCommitAndPlaysAnEmptyCatalog) {
    fs::copy_file(test::program_path("lantern"), folder / "lantern.nes");
    const fs::path package = folder / "bin/mods/packages/test.other-game/1.0";
    fs::create_directories(package);
    test::write_text(package / "manifest.toml",
                     "format_version = 1\nid = \"test.other-game\"\nversion = \"1.0\"\nname = \"Other\"\n\n"
                     "[[target]]\ngame_id = \"lantern-of-moss-usa\"\nrom_crc32 = \"00000001\"\n\n"
                     "[[feature]]\nid = \"always\"\nname = \"Always\"\ndefault_enabled = true\n");
    const test::ProcessResult refused = launch("lantern.nes --exit-after 60 --hidden", "wait:3;play");
    EXPECT_THAT(refused.err, HasSubstr("[dbg] Play preparation refused: ")) << refused.err;
    EXPECT_THAT(refused.out, Not(HasSubstr(" frames=")));

    fs::remove_all(folder / "bin/mods");
    fs::create_directories(folder / "bin/mods");
    const test::ProcessResult played = launch("lantern.nes --exit-after 60 --hidden", "wait:3;play");
    EXPECT_EQ(played.exit_code, 0) << played.err;
    EXPECT_THAT(played.out, HasSubstr(" frames=60 "));
}

TEST_F(WindowLauncher, TheLauncherSwitchOpensItOverTheSetting) {
    test::write_text(folder / "bin/config.ini", "[Launcher]\nSkipLauncher = 1\n");
    const test::ProcessResult skipped = launch("", "quit");
    EXPECT_THAT(skipped.err, Not(HasSubstr("[dbg]")));
    EXPECT_THAT(skipped.err, HasSubstr("usage:"));

    const test::ProcessResult forced = launch("--launcher", "quit");
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_THAT(forced.err, HasSubstr("[dbg] script: 1 commands\n"));
    // Closing the launcher ends the run; the setting it was opened over stays.
    EXPECT_THAT(test::read_text(folder / "bin/config.ini"), HasSubstr("[Launcher]\nSkipLauncher = 1\n"));
}

// The launcher's UI font damaged, or something other than a file at its name: the launcher opens with ImGui's
// built-in font and one line says which file it could not use and why.
TEST_F(WindowLauncher, AFontItCannotUseLeavesItTheBuiltInFont) {
    const fs::path at = folder / "bin/assets/fonts/LatoLatin-Regular.ttf";
    test::for_each_planted_font(at, [&](const test::PlantedFont& kind) {
        const test::ProcessResult shown =
            test::run_process({"timeout", "-s", "KILL", "60", program.string()},
                              {folder.path(),
                               {"NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string(), "SDL_AUDIODRIVER=dummy",
                                "NESZORVAT_NO_LAUNCHER", "LNG_SCRIPT=wait:5;quit"}});
        EXPECT_EQ(shown.exit_code, 0) << shown.err;
        EXPECT_THAT(shown.err, HasSubstr("[dbg] script: 2 commands\n"));
        test::expect_one_font_line(shown.err, at, kind);
    });
}

// A size file or a box art that is a pipe would hold the launcher before its first frame: it is left out.
TEST_F(WindowLauncher, PipesInPlaceOfItsFilesAreLeftOut) {
    fs::create_directories(folder / "bin/assets/img");
    for (const char* name : {"bin/launcher-window.ini", "bin/assets/img/boxart.tga"})
        ASSERT_EQ(mkfifo((folder / name).c_str(), 0600), 0) << name;
    const test::ProcessResult shown =
        test::run_process({"timeout", "60", program.string()},
                          {folder.path(),
                           {"NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string(), "SDL_AUDIODRIVER=dummy",
                            "NESZORVAT_NO_LAUNCHER", "LNG_SCRIPT=wait:3;quit"}});
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_THAT(shown.err, HasSubstr("[dbg] script: 2 commands\n"));
    EXPECT_TRUE(fs::is_fifo(folder / "bin/assets/img/boxart.tga"));
}

// A file of the program's that is there but cannot be read is named once with the reason; the run goes on
// with the defaults and plays, the file keeps its bytes and its mode, and the replay archive holds a note in
// place of the copy of a settings file it could not read. The program runs as a user whom mode 000 refuses.
TEST_F(WindowLauncher, UnreadableFilesAreNamedOnceAndLeftAsTheyAre) {
    struct Case {
        const char* name;
        std::string before, after; // the line on standard error: before the file's path, and after it
        bool play = true;          // the image named and played; else the launcher looks for one and closes
    };
    const Case cases[] = {
        {"config.ini", "cannot read the settings file ", ": Permission denied; using the defaults"},
        {"keybinds.ini", "cannot read ", ": Permission denied; its Zapper keys are not used"},
        {"launcher-window.ini", "[launcher] Left ", " as it is: Permission denied"},
        {"rom.cfg", "[launcher] Left ", " as it is: Permission denied"},
        {"rom.cfg", "[launcher] Could not read ", ": Permission denied", false},
    };
    const std::string kept = "[Zapper]\nMouse = 0\n";
    // Each case ends at its first failed assertion, and the next one still runs.
    const auto check = [&](const Case& c) {
        const test::TempDir here, replays;
        fs::create_directory(here / "bin");
        fs::copy_file(program, here / "bin/neszorvat");
        fs::copy_file(test::program_path("lantern"), here / "lantern.nes");
        for (const fs::path& open : {here.path(), here / "bin", replays.path()})
            fs::permissions(open, fs::perms::all);
        const fs::path file = fs::canonical(here / "bin") / c.name;
        test::write_text(file, kept);
        fs::permissions(file, fs::perms::none);

        std::vector<std::string> command = test::unprivileged_wrapper();
        command.insert(command.end(), {"timeout", "60", (here / "bin/neszorvat").string()});
        if (c.play) command.push_back("lantern.nes");
        command.insert(command.end(), {"--exit-after", "60", "--hidden"});
        const test::ProcessResult played =
            test::run_process(command, {here.path(),
                                        {"NESZORVAT_DIAGNOSTICS_DIR=" + replays.path().string(),
                                         "SDL_AUDIODRIVER=dummy", "NESZORVAT_NO_LAUNCHER",
                                         c.play ? "LNG_SCRIPT=wait:3;play" : "LNG_SCRIPT=wait:3;quit"}});
        EXPECT_EQ(played.exit_code, 0) << played.err;
        EXPECT_EQ(played.out.find(c.play ? " frames=60 " : " frames=") != std::string::npos, c.play)
            << played.out;
        std::vector<std::string> naming;
        std::istringstream lines(played.err);
        for (std::string line; std::getline(lines, line);)
            if (line.find(file.string()) != std::string::npos) naming.push_back(line);
        EXPECT_THAT(naming, testing::ElementsAre(c.before + file.string() + c.after)) << played.err;

        EXPECT_EQ(fs::status(file).permissions(), fs::perms::none);
        fs::permissions(file, fs::perms::owner_read);
        EXPECT_EQ(test::read_text(file), kept);
        if (!c.play) return;

        std::vector<fs::path> archives;
        for (const auto& entry : fs::directory_iterator(replays.path()))
            if (entry.path().extension() == ".zip") archives.push_back(entry.path());
        ASSERT_EQ(archives.size(), 1u) << played.err;
        const test::Bytes bytes = test::read_bytes(archives[0]);
        std::vector<zorvat::mods::ZipEntry> entries;
        std::string error;
        ASSERT_TRUE(zorvat::mods::parse_zip(bytes, entries, &error)) << error;
        const test::TempDir staging;
        ASSERT_TRUE(zorvat::mods::extract_zip(bytes, entries, staging.path(), &error)) << error;
        const std::map<std::string, std::string> members = test::read_tree(staging.path());
        std::vector<std::string> settings_members;
        for (const auto& [name, text] : members)
            if (name.find(".config.ini") != std::string::npos) settings_members.push_back(name);
        ASSERT_EQ(settings_members.size(), 1u);
        const bool unread = c.name == std::string("config.ini");
        EXPECT_EQ(settings_members[0].ends_with(".cycreplay.config.ini.unread"), unread)
            << settings_members[0];
        if (unread) {
            EXPECT_EQ(members.at(settings_members[0]),
                      file.string() + " could not be read: Permission denied\n");
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.play ? "" : ", no image named"));
        check(c);
    }
}

} // namespace
