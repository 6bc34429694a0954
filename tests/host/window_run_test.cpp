// The program in a real window, each test process with an X server of its own (tools/with_xvfb.sh): the
// pictures it shows against those of a headless run, the screenshot shortcut, the quick slot and the
// window's size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

using testing::HasSubstr;
using testing::Not;

namespace fs = std::filesystem;

namespace {

bool have_display() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

#define REQUIRE_DISPLAY()                                                                                    \
    do {                                                                                                     \
        if (have_display()) break;                                                                           \
        ASSERT_FALSE(test::running_in_ci()) << "no X display; run the test through tools/with_xvfb.sh";      \
        GTEST_SKIP() << "no X display; run the test through tools/with_xvfb.sh";                             \
    } while (false)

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
        std::vector<std::string> command = {program.string()};
        std::istringstream words(arguments);
        for (std::string word; words >> word;)
            command.push_back(word);
        environment.push_back("NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string());
        environment.push_back("SDL_AUDIODRIVER=dummy");
        if (std::ranges::none_of(environment, [](const std::string& e) { return e.starts_with("NESZORVAT_NO_"); }))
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
            expect_scaled_copy(test::read_png(folder / window_name), test::read_png(folder / machine_name), scale,
                               window_name);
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
    run_ok("lantern.nes --uncapped --exit-after 301 --hidden --present-out s.png --present-every 50 --scale 2 "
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

} // namespace
