// The harness in a real window: the demo program end to end, and the same steps fed straight to 1.86's
// back end, which loses them.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <regex>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_harness.h"

namespace {

// Runs the demo as a separate process that leaves demo.png in the given folder, so the folder has
// to outlive the checks on the picture.
test::ProcessResult run_demo(const test::TempDir& folder, bool raw = false) {
    std::vector<std::string> command = {test::build_path("tests/launcher_ui/ui_harness_demo").string(),
                                        folder.path().string()};
    if (raw) command.push_back("--raw");
    return test::run_process(command);
}

TEST(UiWindow, DemoClicksTicksTypesAndEscapes) {
    REQUIRE_DISPLAY();
    test::TempDir folder;
    test::ProcessResult run = run_demo(folder);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> lines = test::split_lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], "clicks=2 sound=1 name=Zoë escape=1");
    std::smatch go;
    // The match holds positions inside lines[1], not copies, so lines must stay unchanged until
    // the four numbers are read.
    ASSERT_TRUE(std::regex_match(lines[1], go, std::regex(R"(go=(\d+),(\d+),(\d+),(\d+))"))) << lines[1];
    int x = std::stoi(go[1]), y = std::stoi(go[2]), w = std::stoi(go[3]), h = std::stoi(go[4]);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(lines[2], "drawable=640x480");

    int width, height, channels;
    std::string png = (folder / "demo.png").string();
    // The last argument forces 3 bytes per pixel, which the index below relies on; channels
    // receives the count stored in the file instead.
    unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    auto colour = [&](int px, int py) {
        const unsigned char* p = pixels + (py * width + px) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The dark style's button (0.26, 0.59, 0.98, 0.40) over its window background (0.06, 0.06, 0.06, 0.94)
    // over the black clear colour.
    auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
        // Two steps of tolerance per channel allow for rounding in the blending.
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 2) return false;
        return true;
    };
    // Two pixels inside the left edge, clear of the centred caption. Red, for example: the
    // background gives 0.06 * 0.94 * 255 = 14.4, and the button over it 0.26 * 0.40 * 255 + 0.60 *
    // 14.4 = 35.
    EXPECT_TRUE(near(colour(x + 2, y + h / 2), {35, 69, 109}));
    EXPECT_TRUE(near(colour(x - 4, y + h / 2), {14, 14, 14}));
    stbi_image_free(pixels);
}

TEST(UiWindow, TheBackEndAloneLosesThePointerAndTheKey) {
    REQUIRE_DISPLAY();
    test::TempDir folder;
    test::ProcessResult run = run_demo(folder, true);
    // The demo still succeeds: it finds its items before it switches to the raw path, and it
    // reports what the window saw without judging it.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(test::split_lines(run.out)[0], "clicks=0 sound=0 name= escape=0");
}

} // namespace
