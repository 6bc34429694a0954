// The overlays in the program's real window, driven by NESZORVAT_UI_SCRIPT through a virtual controller: the
// menu over the held game, a setting that changes the window, a save slot written from the panel, and quit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <tuple>

#include "tests/support/files.h"
#include "tests/support/left_temporaries.h"
#include "tests/support/planted_fonts.h"
#include "tests/support/png_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "util/sha1.h"

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace fs = std::filesystem;

namespace {

struct Spots;

class OverlayWindow : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        fs::create_directory(folder / "bin");
        fs::copy_file(test::build_path("neszorvat"), folder / "bin/neszorvat");
        fs::copy_file(test::program_path("lantern"), folder / "lantern.nes");
        test::write_text(folder / "bin/config.ini", "[Display]\nWindowScale = 3\nVSync = 0\n");
    }

    test::ProcessResult run(const std::string& arguments, const std::string& script = "") const {
        return run_in("", arguments, script);
    }

    // With "fullscreen" as `manager` the program runs under tests/support/fullscreen_wm.
    test::ProcessResult run_in(const std::string& manager, const std::string& arguments,
                               const std::string& script) const {
        std::vector<std::string> command;
        if (!manager.empty()) command.push_back(test::build_path("tests/support/fullscreen_wm").string());
        command.push_back((folder / "bin/neszorvat").string());
        std::istringstream words(arguments);
        for (std::string word; words >> word;)
            command.push_back(word);
        std::vector<std::string> environment = {"NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string(),
                                                "SDL_AUDIODRIVER=dummy", "NESZORVAT_NO_LAUNCHER=1"};
        if (!script.empty()) environment.push_back("NESZORVAT_UI_SCRIPT=" + script);
        return test::run_process(command, {folder.path(), environment});
    }

    test::ProcessResult window(const std::string& script) const {
        test::ProcessResult result = run("lantern.nes --hidden --uncapped --exit-after 100000", script);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result;
    }

    test::ProcessResult at_spots(const Spots& at, const std::string& script) const;

    // The frames done when the script ran its last command.
    static long frames_at(const std::string& out, const std::string& command) {
        const std::regex line("\\[cyc script\\] pass=\\d+ frames=(\\d+) " + command + "\n");
        std::smatch match;
        return std::regex_search(out, match, line) ? std::stol(match[1]) : -1;
    }

    const test::TempDir folder;
    const test::TempDir logs;
};

TEST_F(OverlayWindow, TheMenuDimsTheHeldGameAndChangesTheWindow) {
    const test::ProcessResult result =
        window("wait:60;pad:rightshoulder;wait:3;pad:-;wait:5;shot:menu.png;pad:a;wait:3;pad:-;wait:3;"
               "pad:dpdown;wait:3;pad:-;wait:3;pad:dpright;wait:3;pad:-;wait:10;shot:bigger.png;quit");
    EXPECT_THAT(result.out, HasSubstr("menu open"));
    const long held = frames_at(result.out, "shot:menu.png");
    ASSERT_GT(held, 0);
    EXPECT_EQ(frames_at(result.out, "quit"), held) << "the game is held while the menu is open";

    // Outside the menu's 720 x 672 window the picture is the game's at 105/255.
    const test::ProcessResult headless =
        run("lantern.nes --headless --frames " + std::to_string(held) + " --screenshot h.png");
    ASSERT_EQ(headless.exit_code, 0) << headless.err;
    const test::Picture game = test::read_png(folder / "h.png");
    const test::Picture menu = test::read_png(folder / "menu.png");
    ASSERT_EQ(menu.width, 768);
    ASSERT_EQ(menu.height, 720);
    const int left = (768 - 720) / 2, top = (720 - 672) / 2;
    int checked = 0, off = 0;
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 768; x += 3) {
            if (x >= left - 2 && x < left + 722 && y >= top - 2 && y < top + 674) continue;
            const uint32_t seen = menu.at(x, y), source = game.at(x / 3, y / 3);
            for (int shift : {16, 8, 0}) {
                const int expected = static_cast<int>((source >> shift & 255) * 105 / 255);
                off += std::abs(static_cast<int>(seen >> shift & 255) - expected) > 2;
            }
            ++checked;
        }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(off, 0);

    // A, Down, Right: Display's second row, the window scale, goes to 4 and the window grows.
    EXPECT_THAT(test::read_text(folder / "bin/config.ini"), HasSubstr("WindowScale = 4"));
    const test::Picture bigger = test::read_png(folder / "bigger.png");
    EXPECT_EQ(bigger.width, 1024);
    EXPECT_EQ(bigger.height, 960);
}

TEST_F(OverlayWindow, TheStateChordAndXWriteASlotWithItsThumbnail) {
    const test::ProcessResult result =
        window("wait:40;pad:back+leftstick;wait:3;pad:-;wait:3;pad:x;wait:3;pad:-;wait:3;quit");
    const std::regex saved("\\[cyc states\\] f=\\d+ State saved\n");
    EXPECT_TRUE(std::regex_search(result.out, saved)) << result.out;
    // The quick slot is named after the image and its digest ("lantern-C3BC7000.cycstate"); slot 1 beside it.
    fs::path slot;
    for (const auto& entry : fs::directory_iterator(folder / "bin/saves"))
        if (entry.path().filename().string().ends_with(".slot01.cycstate")) slot = entry.path();
    ASSERT_FALSE(slot.empty());
    EXPECT_TRUE(slot.filename().string().starts_with("lantern"));
    const test::Bytes state = test::read_bytes(slot);
    const test::Bytes thumb = test::read_bytes(slot.string() + ".thumb");
    ASSERT_EQ(thumb.size(), 82964u);
    uint8_t digest[kSha1Size];
    znet_sha1(state.data(), state.size(), digest);
    EXPECT_EQ(test::Bytes(thumb.begin(), thumb.begin() + 20), test::Bytes(digest, digest + 20));
}

// A run that writes its settings and a slot from the panel, the slot a link into another folder: other
// programs' files that look like temporaries stay beside the settings, the slot and the file it leads to;
// what killed writes of the settings, the slot and its picture left goes.
TEST_F(OverlayWindow, ASaveRemovesOnlyWhatKilledWritesOfItsFileLeft) {
    const fs::path saves = folder / "bin/saves", elsewhere = folder / "elsewhere";
    fs::create_directories(saves);
    fs::create_directory(elsewhere);
    const std::string slot = "lantern-C3BC7000.slot01.cycstate"; // the image's digest names it
    fs::create_symlink("../../elsewhere/kept.cycstate", saves / slot);
    fs::remove(folder / "bin/config.ini"); // for the run to write it
    const std::tuple<fs::path, std::string, std::string> folders[] = {
        {folder / "bin", "config.ini", "keybinds.ini"},
        {saves, slot + ".thumb", "lantern-C3BC7000.slot02.cycstate"},
        {elsewhere, "kept.cycstate", "kept.cycstate.thumb"},
    };
    for (const auto& [at, own, neighbour] : folders)
        test::plant_left_temporaries(at, own, neighbour);

    const test::ProcessResult result =
        window("wait:40;pad:back+leftstick;wait:3;pad:-;wait:3;pad:x;wait:3;pad:-;wait:3;quit");
    EXPECT_THAT(result.out, HasSubstr(" State saved\n"));
    EXPECT_TRUE(fs::is_symlink(saves / slot));
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "kept.cycstate"));
    EXPECT_TRUE(fs::is_regular_file(folder / "bin/config.ini"));
    for (const auto& [at, own, neighbour] : folders)
        EXPECT_THAT(test::left_temporaries_faults(at, own, neighbour), IsEmpty()) << at;
}

TEST_F(OverlayWindow, QuitTwiceFromTheSystemPageEndsTheRun) {
    // Sections Display, Graphics, Audio, System; the System page: Resume game, Quit, ...
    const test::ProcessResult result =
        run("lantern.nes --hidden --uncapped --exit-after 100000",
            "wait:30;pad:rightshoulder;wait:2;pad:-;wait:2;pad:dpdown;wait:2;pad:-;pad:dpdown;wait:2;pad:-;"
            "pad:dpdown;wait:2;pad:-;pad:a;wait:2;pad:-;pad:dpdown;wait:2;pad:-;pad:a;wait:2;pad:-;pad:a;"
            "wait:2;pad:-;"
            "wait:30");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_THAT(result.out, Not(HasSubstr("pass=200")));
    const long opened = frames_at(result.out, "pad:dpdown");
    EXPECT_GT(opened, 0);
    EXPECT_EQ(frames_at(result.out, "pad:a"), opened) << "frames held while the menu is open";
    EXPECT_THAT(result.out, Not(HasSubstr(" wait:30\n[cyc script] pass")));
}

// Where the overlays draw their buttons and rows, in window pixels, at window scales 2 and 3 and in
// fullscreen on the X server's 1920 x 1080 screen (the menu's two panes: "Audio", then the volume's "+").
struct Spots {
    int scale;
    bool fullscreen;
    const char* resume;
    const char* section;
    const char* plus;
    const char* save;
    const char* load;
    const char* close;
    const char* resume_here;
};
constexpr Spots kSpots[] = {
    {2, false, "418,384", "100,108", "412,237", "93,379", "255,379", "395,379", "112,348"},
    {3, false, "674,637", "100,108", "668,216", "118,611", "316,611", "473,611", "118,609"},
    {2, true, "1441,957", "473,318", "1431,323", "463,960", "661,960", "818,960", "462,918"},
};

// A run at these spots: in fullscreen the window is shown, under a window manager that gives it the screen.
// In fullscreen the window scale is not offered, and the volume's "+" has room above 50.
test::ProcessResult OverlayWindow::at_spots(const Spots& at, const std::string& script) const {
    test::write_text(folder / "bin/config.ini",
                     "[Display]\nWindowScale = " + std::to_string(at.scale) + "\nVSync = 0\n" +
                         (at.fullscreen ? "Fullscreen = 1\n[Audio]\nVolume = 50\n" : ""));
    if (!at.fullscreen) return window(script);
    const test::ProcessResult result =
        run_in("fullscreen", "lantern.nes --uncapped --exit-after 100000", script + ";shot:full.png;quit");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const test::Picture full = test::read_png(folder / "full.png");
    EXPECT_EQ(full.width, 1920);
    EXPECT_EQ(full.height, 1080);
    // An overlay is open at the end: drawn in the middle of the screen, not only where the window was before
    // (SDL takes the screen's size for its window whether or not the X server gave it).
    if (full.width == 1920 && full.height == 1080) {
        EXPECT_NE(full.at(960, 540) & 0xFFFFFF, 0u) << "the window has the whole screen";
        EXPECT_NE(full.at(1500, 200) & 0xFFFFFF, 0u) << "the window has the whole screen";
    }
    return result;
}

// Escape and F7 come as taps whose key-down and key-up both arrive between two passes.
TEST_F(OverlayWindow, ClicksOnTheMenuDoWhatTheirKeysDo) {
    for (const Spots& at : kSpots) {
        SCOPED_TRACE(at.fullscreen ? "fullscreen" : "scale " + std::to_string(at.scale));
        const std::string resume = std::string("click:") + at.resume;
        const test::ProcessResult result = at_spots(
            at, "wait:30;tap:Escape;wait:3;" + resume + ";wait:5;tap:Escape;wait:3;click:" + at.section +
                    ";wait:3;click:" + at.plus + ";wait:5" + (at.fullscreen ? "" : ";quit"));
        EXPECT_THAT(result.out, HasSubstr("menu open"));
        // "Resume" lets the game run again; the menu opened a second time holds it.
        const long clicked = frames_at(result.out, resume);
        ASSERT_GT(clicked, 0);
        EXPECT_GT(frames_at(result.out, at.fullscreen ? "shot:full.png" : "quit"), clicked + 3) << result.out;
        // Display's "+" on the window scale; in fullscreen, Audio's on the volume.
        const std::string config = test::read_text(folder / "bin/config.ini");
        if (at.fullscreen) {
            EXPECT_THAT(config, HasSubstr("Fullscreen = 1"));
            EXPECT_THAT(config, Not(HasSubstr("Volume = 50"))) << config;
            EXPECT_THAT(config, testing::ContainsRegex("Volume = (5[1-9]|[6-9][0-9]|100)\n")) << config;
        } else {
            EXPECT_THAT(config, HasSubstr("WindowScale = " + std::to_string(at.scale + 1)));
        }
    }
}

// One spot on Resume, clicked once with no status and once while the "Saved" of Graphics' first row (integer
// scaling, which leaves the window's size) shows: both resume the game. The menu is open again at the end.
TEST_F(OverlayWindow, ResumeStaysPutWhileSavedShows) {
    for (const Spots& at : kSpots) {
        SCOPED_TRACE(at.fullscreen ? "fullscreen" : "scale " + std::to_string(at.scale));
        const std::string resume = std::string("click:") + at.resume;
        const test::ProcessResult result = at_spots(
            at, "wait:30;tap:Escape;wait:3;" + resume +
                    ";wait:5;tap:Escape;wait:3;tap:Down;wait:2;tap:Return;wait:2;tap:Return;wait:2;" +
                    resume + ";wait:5;tap:Escape;wait:3" + (at.fullscreen ? "" : ";quit"));
        EXPECT_THAT(test::read_text(folder / "bin/config.ini"), HasSubstr("IntegerScale = 0"));
        // The frames done at each command; two commands after a click the game has run on.
        std::vector<std::pair<long, std::string>> passes;
        const std::regex line("\\[cyc script\\] pass=\\d+ frames=(\\d+) (\\S+)\n");
        for (auto it = std::sregex_iterator(result.out.begin(), result.out.end(), line);
             it != std::sregex_iterator(); ++it)
            passes.emplace_back(std::stol((*it)[1]), (*it)[2]);
        int clicks = 0;
        for (size_t pass = 0; pass + 2 < passes.size(); ++pass) {
            if (passes[pass].second != resume) continue;
            EXPECT_GT(passes[pass + 2].first, passes[pass].first)
                << (clicks ? "with" : "without") << " the status\n"
                << result.out;
            ++clicks;
        }
        EXPECT_EQ(clicks, 2) << result.out;
    }
}

TEST_F(OverlayWindow, ClicksOnTheStatePanelsDoWhatTheirKeysDo) {
    for (const Spots& at : kSpots) {
        SCOPED_TRACE(at.fullscreen ? "fullscreen" : "scale " + std::to_string(at.scale));
        const std::string script = std::string("wait:30;tap:F7;wait:3;click:") + at.save +
                                   ";wait:3;click:" + at.close + ";wait:3;tap:F7;wait:3;click:" + at.load +
                                   ";wait:200;tap:F8;wait:3;click:" + at.resume_here + ";wait:3" +
                                   (at.fullscreen ? ";tap:F7;wait:3" : ";quit");
        const std::string out = at_spots(at, script).out;
        const size_t saved = out.find("State saved"), closed = out.find("Closed without loading a state"),
                     loaded = out.find("State loaded"), resumed = out.find("Resumed from rewind");
        EXPECT_NE(saved, std::string::npos) << out;
        EXPECT_NE(closed, std::string::npos) << out;
        EXPECT_NE(loaded, std::string::npos) << out;
        EXPECT_NE(resumed, std::string::npos) << out;
        EXPECT_TRUE(saved < closed && closed < loaded && loaded < resumed) << out;
    }
}

// The save-state panel's font damaged, or something other than a file at its name: the panel opens with
// ImGui's built-in font and one line says which file it could not use and why.
TEST_F(OverlayWindow, AFontThePanelCannotUseLeavesItTheBuiltInFont) {
    const fs::path at = folder / "bin/assets/fonts/LatoLatin-Regular.ttf";
    test::for_each_planted_font(at, [&](const test::PlantedFont& kind) {
        // Under a time limit: a reader that waits on the pipe would hold the window for good.
        const test::ProcessResult result = test::run_process(
            {"timeout", "-s", "KILL", "60", (folder / "bin/neszorvat").string(), "lantern.nes", "--hidden",
             "--uncapped", "--exit-after", "100000"},
            {folder.path(),
             {"NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string(), "SDL_AUDIODRIVER=dummy",
              "NESZORVAT_NO_LAUNCHER=1", "NESZORVAT_UI_SCRIPT=wait:30;tap:F7;wait:3;tap:F7;wait:3;quit"}});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_THAT(result.out, HasSubstr("tap:F7\n"));
        test::expect_one_font_line(result.err, at, kind);
    });
}

// The section rows at scale 3 (Display, Graphics, Audio), and the empty list below them: a tap whose key-down
// and key-up come between two passes opens the menu and moves the selection one row, and a pointer resting
// over a row after it moved there leaves the keys in charge.
TEST_F(OverlayWindow, APointerAtRestLeavesTheKeysTheSelection) {
    const struct {
        const char* name;
        const char* steps;
    } cases[] = {
        {"tap", "tap:Down"},
        {"resting pointer", "mouse:100,230;wait:3;tap:Up"},
    };
    uint32_t selected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window(std::string("wait:30;tap:Escape;wait:3;") + c.steps + ";wait:5;shot:rows.png;quit");
        const test::Picture rows = test::read_png(folder / "rows.png");
        const uint32_t empty = rows.at(210, 600);
        EXPECT_EQ(rows.at(210, 140), empty) << "Display";
        EXPECT_NE(rows.at(210, 192), empty) << "Graphics";
        if (!selected) {
            selected = rows.at(210, 192);
            EXPECT_EQ(rows.at(210, 244), empty) << "Audio";
        }
        // The row under the pointer is drawn hovered, not selected.
        EXPECT_EQ(rows.at(210, 192), selected) << "Graphics";
    }
}

TEST_F(OverlayWindow, AnUnknownCommandEndsTheScript) {
    const test::ProcessResult result =
        run("lantern.nes --hidden --uncapped --exit-after 40", "wait:2;jump;quit");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("NESZORVAT_UI_SCRIPT: unknown command jump"));
    EXPECT_THAT(result.out, Not(HasSubstr(" quit\n")));
}

} // namespace
