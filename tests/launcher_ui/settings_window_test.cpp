// The Settings view in the program's own launcher (ui_probe launcher, under tools/with_xvfb.sh): the rows
// this game's description switches on, as the player sees them. SETTINGS_SHOTS names a folder to keep the
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The dump's lines that begin with `kind` ("T " or "I "), without it.
std::vector<std::string> lines_of(const std::string& dump, const char* kind) {
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(kind, 0) == 0) lines.push_back(line.substr(2));
    return lines;
}

TEST(SettingsWindow, TheGamesDescriptionShowsItsVideoRowsAndTheVolume) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    std::ofstream(dir / "config.ini") << "[Display]\nWindowScale=2\n";
    test::ProcessOptions options;
    options.directory = dir.path();
    options.environment = {"LNG_SCRIPT=view:settings;wait:30", "LNG_FORCE_SCALE=1",
                           "LNG_FORCE_USABLE_BOUNDS"};
    const std::string dump = (dir / "dump.txt").string(), shot = (dir / "settings.png").string();
    const test::ProcessResult r = test::run_process(
        {test::build_path("tests/ui/ui_probe").string(), "launcher", "config.ini", "--assets",
         test::build_path("assets").string(), "--ui", "wait:5;dump:" + dump + ";shot:" + shot},
        options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string text = read_text(dump);
    const std::vector<std::string> drawn = lines_of(text, "T ");
    const char* const rows[] = {
        "Window scale { 2x }", "Integer scaling", "Fullscreen { Off }", "Scaling filter", "Shader { None }",
        "VSync { On }",        "Rewind [",        "Rewind buffer",      "Rewind interval"};
    size_t at = 0;
    for (const char* row : rows) {
        while (at < drawn.size() && drawn[at].rfind(row, 0) != 0)
            ++at;
        ASSERT_LT(at, drawn.size()) << row << " missing or out of order in\n" << text;
        ++at;
    }
    const std::vector<std::string> looked_up = lines_of(text, "I ");
    auto asked = [&](const char* what) {
        for (const std::string& line : looked_up)
            if (line == what) return true;
        return false;
    };
    EXPECT_TRUE(asked("DISPLAY")) << text;
    EXPECT_TRUE(asked("AUDIO")) << text;
    bool volume = false;
    for (const std::string& line : drawn)
        volume = volume || line.rfind("Volume [ - ]", 0) == 0;
    EXPECT_TRUE(volume) << text;
    EXPECT_FALSE(asked("Sample rate")) << text;
    const test::Picture picture = test::read_png(shot);
    EXPECT_GT(picture.width, 0);
    if (const char* keep = std::getenv("SETTINGS_SHOTS"))
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / "settings.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

// The presets the program ships are listed in the Shader list, by their readable names.
TEST(SettingsWindow, TheShaderListHoldsTheShippedPresets) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    std::ofstream(dir / "config.ini") << "[Display]\nWindowScale=2\n";
    test::ProcessOptions options;
    options.directory = dir.path();
    options.environment = {"LNG_SCRIPT=view:settings;wait:40", "LNG_FORCE_SCALE=1",
                           "LNG_FORCE_USABLE_BOUNDS"};
    const std::string dump = (dir / "dump.txt").string(), shot = (dir / "shaders.png").string();
    const test::ProcessResult r =
        test::run_process({test::build_path("tests/ui/ui_probe").string(), "launcher", "config.ini",
                           "--assets", test::build_path("assets").string(), "--ui",
                           "wait:5;click:@##shader_preset;wait:3;dump:" + dump + ";shot:" + shot},
                          options);
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    const std::vector<std::string> drawn = lines_of(read_text(dump), "T ");
    for (const char* label : {"None", "Scanlines", "Sharp Bilinear"})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), label), drawn.end()) << label << "\n"
                                                                             << read_text(dump);
    if (const char* keep = std::getenv("SETTINGS_SHOTS"))
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / "shaders.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

// Visiting every Settings panel and the controller view and closing the launcher changes nothing the
// player did not change: config.ini stays byte for byte, with a window scale the in-game menu set above the
// page's list, both filters on and a volume and rewind values written in the file's own way.
TEST(SettingsWindow, SettingsThePlayerDidNotChangeStayAsStored) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    const std::string stored = "; kept as written\n[Display]\nWindowScale = 8\nLinearFilter = 1\n"
                               "SharpFilter = 1\nVSync=0\n[Audio]\nVolume = 37\n[Rewind]\nDepth = 7\n"
                               "Interval = 1\n[Zapper]\nCrosshair = 0\n";
    std::ofstream(dir / "config.ini") << stored;
    test::ProcessOptions options;
    options.directory = dir.path();
    options.environment = {"LNG_SCRIPT=view:settings;wait:10;view:controller;wait:10;view:dashboard;wait:60",
                           "LNG_FORCE_SCALE=1", "LNG_FORCE_USABLE_BOUNDS"};
    const std::string dump = (dir / "dump.txt").string(), shot = (dir / "settings.png").string();
    const test::ProcessResult r =
        test::run_process({test::build_path("tests/ui/ui_probe").string(), "launcher", "config.ini",
                           "--assets", test::build_path("assets").string(), "--save", "1", "--ui",
                           "wait:5;dump:" + dump + ";shot:" + shot + ";wait:35"},
                          options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(read_text(dump).find("T Window scale { 8x }"), std::string::npos) << read_text(dump);
    EXPECT_EQ(read_text(dir / "config.ini"), stored);
    if (const char* keep = std::getenv("SETTINGS_SHOTS"))
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / "settings_kept.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

// Every text the launcher draws on its home page, the Settings page (the Window scale list open too) and the
// Mods page stays inside its box and off every other text, in windows of 1280 x 720 and 819 x 720, the pages
// scrolled to their ends too (ui_steps' layout, tests/support/text_layout.h).
TEST(SettingsWindow, TextsStayInsideTheirBoxesAndApart) {
    REQUIRE_DISPLAY();
    const struct {
        const char* view;
        const char* steps;
    } pages[] = {
        {"home", "layout;scroll:body=40;layout"},
        {"settings", "layout;click:@##window_scale;wait:3;layout;key:Escape;scroll:body=40;layout"},
        {"mods", "layout"},
    };
    for (const char* size : {"1280x720", "819x720"})
        for (const auto& page : pages) {
            SCOPED_TRACE(std::string(size) + " " + page.view);
            test::TempDir dir;
            std::ofstream(dir / "config.ini") << "[Display]\nWindowScale=2\n";
            std::filesystem::create_directory(dir / "mods");
            test::ProcessOptions options;
            options.directory = dir.path();
            options.environment = {std::string("LNG_SCRIPT=size:") + size + ";view:" + page.view + ";wait:30",
                                   "LNG_FORCE_SCALE=1", "LNG_FORCE_USABLE_BOUNDS"};
            const std::string shot = (dir / "page.png").string();
            const test::ProcessResult r = test::run_process(
                {test::build_path("tests/ui/ui_probe").string(), "launcher", "config.ini", "--mods-root",
                 (dir / "mods").string(), "--assets", test::build_path("assets").string(), "--ui",
                 std::string("wait:5;") + page.steps + ";shot:" + shot},
                options);
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_NE(r.out.find("ui: layout ok"), std::string::npos) << r.out.substr(0, 4000);
            EXPECT_EQ(r.out.find("ui: layout fault"), std::string::npos) << r.out.substr(0, 4000);
            EXPECT_EQ(r.out.find("missing"), std::string::npos) << r.out.substr(0, 4000);
            if (const char* keep = std::getenv("SETTINGS_SHOTS"))
                std::filesystem::copy_file(shot,
                                           std::filesystem::path(keep) /
                                               (std::string("layout_") + page.view + "_" + size + ".png"),
                                           std::filesystem::copy_options::overwrite_existing);
        }
}

// Where two texts of the Settings page sit (ui_steps' layout:FILE): the volume's value on the line of its "-"
// and "+", and the Window scale list's first choice less than a line below the list's own box, with no
// empty row above it.
TEST(SettingsWindow, TheVolumeSitsOnItsButtonsAndTheScaleListStartsAtItsFirstChoice) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    std::ofstream(dir / "config.ini") << "[Display]\nWindowScale=2\n";
    test::ProcessOptions options;
    options.directory = dir.path();
    options.environment = {"LNG_SCRIPT=size:1280x720;view:settings;wait:30", "LNG_FORCE_SCALE=1",
                           "LNG_FORCE_USABLE_BOUNDS"};
    const std::string page = (dir / "page.txt").string(), list = (dir / "list.txt").string();
    const test::ProcessResult r =
        test::run_process({test::build_path("tests/ui/ui_probe").string(), "launcher", "config.ini",
                           "--assets", test::build_path("assets").string(), "--ui",
                           "wait:5;layout:" + page + ";click:@##window_scale;wait:3;layout:" + list},
                          options);
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    // The top of each text of that name, in drawing order.
    const auto tops = [](const std::string& file, const std::string& text) {
        std::vector<float> found;
        std::istringstream in(read_text(file));
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            float x0, y0, x1, y1;
            std::string rest;
            if (fields >> x0 >> y0 >> x1 >> y1 && std::getline(fields >> std::ws, rest) && rest == text)
                found.push_back(y0);
        }
        return found;
    };
    const std::vector<float> value = tops(page, "100%"), plus = tops(page, "+");
    ASSERT_EQ(value.size(), 1u) << read_text(page);
    ASSERT_EQ(plus.size(), 1u) << read_text(page);
    EXPECT_NEAR(value[0], plus[0], 1.0f);
    const std::vector<float> preview = tops(list, "2x"), first = tops(list, "1x");
    ASSERT_EQ(preview.size(), 2u) << read_text(list); // the box's, then the list's
    ASSERT_EQ(first.size(), 1u) << read_text(list);
    const float line = 18; // the launcher's font at scale 1
    EXPECT_LT(first[0] - (preview[0] + line), line) << read_text(list);
}

} // namespace
