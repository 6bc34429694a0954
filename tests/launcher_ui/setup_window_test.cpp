// First-run setup and the Custom Content view in the launcher's own window (launcher_probe port, under
// tools/with_xvfb.sh): the wizard of a three-disc game finds the missing disc beside the first, the progress
// modal takes its place while a preparation runs, and the view shows the importer's review. Each run leaves
// its screenshots in the test's folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "launcher/window/launcher_theme.h"
#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/probe_output.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;

namespace {

using Rect = test::ProbeRect;
using test::rgb_of;
using test::step_rect;

// Pixels of the rectangle within `tolerance` of `rgb` on every channel.
int count_colour(const test::Picture& shot, const Rect& in, uint32_t rgb, int tolerance = 24) {
    return test::find_colour(shot, in, rgb, tolerance).count;
}

// Each test has a temporary folder of its own, used for the game files, the probe's run and the
// screenshots alike.
struct SetupWindow : testing::Test {
    test::TempDir dir;

    // Runs the probe once and returns its exit code and output; the checks read the step results
    // from that output afterwards. An empty prepare is still passed on, as an empty value after
    // --prepare.
    test::ProcessResult run(const std::string& description, const std::string& steps,
                            const std::string& script = "", const std::string& prepare = "") {
        // The window size is fixed because the checks count on it, for example the wizard's
        // centred position and the width of a screenshot.
        return test::run_port_probe(dir.path(), {.port = description,
                                                 .width = 1280,
                                                 .height = 800,
                                                 .script = script,
                                                 .args = {"--prepare", prepare},
                                                 .steps = steps});
    }
};

} // namespace

TEST_F(SetupWindow, TheWizardFindsTheThirdDiscBesideTheFirst) {
    REQUIRE_DISPLAY();
    fs::create_directories(dir / "games" / "moss");
    for (int disc : {1, 2, 3})
        test::write_text(dir / "games" / "moss" / ("Moss (Disc " + std::to_string(disc) + ").cue"), "FILE");
    const std::string first = (dir / "games" / "moss" / "Moss (Disc 1).cue").string();
    const std::string second = (dir / "games" / "moss" / "Moss (Disc 2).cue").string();
    // Nothing creates this folder. The third disc's recorded path is therefore dead while the file
    // itself lies beside the first one, which gives 2 of 3 at the start.
    const std::string moved = (dir / "elsewhere" / "Moss (Disc 3).cue").string();
    const std::string before = (dir / "before.png").string(), after = (dir / "after.png").string();
    // Steps run in order: the first window rectangle and screenshot are taken before the click,
    // the second pair after it. Both are needed because the layout moves when the result line
    // appears.
    const test::ProcessResult r =
        run("system = psx\ntitle = Moss\nmedia_noun = disc\nsetup_wizard = 1\n"
            "disc = 1 | Disc 1 | " +
                first + "\ndisc = 2 | Disc 2 | " + second + "\ndisc = 3 | Disc 3 | " + moved + "\n",
            "wait:3;rect:First-run setup;window:##setup_discs;expect:2 of 3 located;shot:" + before +
                ";click:@Find other discs;wait:3;window:##setup_discs;expect:3 of 3 located;shot:" + after);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("ui: expect:2 of 3 located ok"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ui: expect:3 of 3 located ok"), std::string::npos) << r.out;
    // Only the disc that was missing is counted, not the two whose paths were already good.
    EXPECT_EQ(test::probe_value(r.out, "prep_label"), "Located 1 more disc image(s).") << r.out;
    const Rect wizard = step_rect(r.out, "rect:First-run setup");
    EXPECT_FLOAT_EQ(wizard.w, 640) << r.out;
    // Centred in the 1280-pixel window: (1280 - 640) / 2 = 320.
    EXPECT_FLOAT_EQ(wizard.x, (1280 - 640) / 2.0f);

    // The located count is drawn in the theme's warning colour while a disc is missing, then in its good one:
    // the line above the disc rows.
    LauncherTheme theme{};
    // Built for the same system as the description, so that these are the colours the probe drew
    // with.
    launcher_theme_for_game(&theme, "psx");
    // The same step occurs twice in the run; the index 1 picks the second result, from after the
    // click.
    const Rect discs = step_rect(r.out, "window:##setup_discs"),
               moved_discs = step_rect(r.out, "window:##setup_discs", 1);
    ASSERT_GT(discs.h, 0) << r.out;
    ASSERT_GT(moved_discs.h, 0) << r.out; // the window grew by the result line
    // A strip 22 pixels high that ends 2 pixels above the disc list: with the list at y = 300 it
    // covers 276 to 298. It is measured from each list's own position, since the list has moved
    // between the two shots.
    const Rect line = {wizard.x, discs.y - 24, wizard.w, 22},
               moved_line = {wizard.x, moved_discs.y - 24, wizard.w, 22};
    const test::Picture a = test::read_png(before), b = test::read_png(after);
    // One colour must be present and the other entirely absent, so a count drawn in the wrong
    // colour fails twice. Anti-aliased edges blend into the background, so the check asks for more
    // than 20 matching pixels instead of an exact number.
    EXPECT_GT(count_colour(a, line, rgb_of(theme.warn)), 20);
    EXPECT_EQ(count_colour(a, line, rgb_of(theme.good)), 0);
    EXPECT_EQ(count_colour(b, moved_line, rgb_of(theme.warn)), 0);
    EXPECT_GT(count_colour(b, moved_line, rgb_of(theme.good)), 20);
}

TEST_F(SetupWindow, TheProgressModalTakesTheWizardsPlace) {
    REQUIRE_DISPLAY();
    const fs::path image = dir / "game.nes";
    // The space after \x1a ends the escape; a hex digit right behind it would be read as part of
    // the number.
    test::write_text(image, "NES\x1a to prepare");
    const std::string shot = (dir / "progress.png").string();
    // Far too long for two lines, so the fixed height of the label area is put to the test as well
    // as its colour.
    const std::string label =
        "WARNING: the original image is being checked and copied; " + std::string(300, 'x');
    // The image goes in through --prepare, which starts the job without a click in the wizard.
    // Rectangles, text and screenshot are taken before Cancel is clicked, as the modal has to be
    // up for them; the last wait gives the job time to stop.
    const test::ProcessResult r =
        run("system = nes\ntitle = Lantern\nsetup_wizard = 1\nhost_prepares_image = 1\n"
            "prepare = report\nprepare_wait_label = " +
                label + "\n",
            "wait:12;rect:###Setup progress;window:##setup_label;rect:First-run setup;"
            "expect:Preparing your original game image.;shot:" +
                shot + ";click:@Cancel;wait:30",
            "", image.string());
    // The wizard is not drawn meanwhile, so its step reports it missing.
    EXPECT_NE(r.out.find("ui: rect:First-run setup missing"), std::string::npos) << r.out;
    const Rect modal = step_rect(r.out, "rect:###Setup progress");
    EXPECT_FLOAT_EQ(modal.w, 480) << r.out;
    const Rect area = step_rect(r.out, "window:##setup_label");
    const float line = std::stof(test::probe_value(r.out, "text_line_height"));
    // Guards the next check: with a line height of 0, an area one pixel high would pass it.
    EXPECT_GT(line, 10);
    // A line height of 16, for example, gives an area of 33 pixels.
    EXPECT_FLOAT_EQ(area.h, 2 * line + 1) << r.out;
    EXPECT_NE(r.out.find("ui: expect:Preparing your original game image. ok"), std::string::npos) << r.out;
    // Read at the end of the run, so it shows that the click on Cancel did stop the job.
    EXPECT_EQ(test::probe_value(r.out, "prep_label"), "Game image preparation canceled.") << r.out;
    const test::Picture picture = test::read_png(shot);
    LauncherTheme theme{};
    launcher_theme_for_game(&theme, "nes");
    EXPECT_GT(count_colour(picture, area, rgb_of(theme.warn)), 50) << "a warning label in the warning colour";
}

TEST_F(SetupWindow, TheCustomContentViewShowsTheImportersReview) {
    REQUIRE_DISPLAY();
    const std::string shot = (dir / "review.png").string();
    // The region detail holds the value "eu", so finding "Europe" shows that the view turns the
    // value into its option's label. The screenshot is taken before Import is clicked and so shows
    // the review itself. The script opens the view and then keeps the run going while the steps
    // work.
    const test::ProcessResult r =
        run(R"(system = nes
title = Lantern
importer = 1
content_description = Texture packs and soundtracks made for Lantern.
content_type = tex | Textures | *.zip | Texture pack | 0 | 0 | A texture archive
content_type = dir | Folder | | | 1 | 0 | A folder of pictures
content_entry = moss | Moss pack | v2 | Greener leaves | Installed | 0 | | | 1 | /content/moss
content_detail = name | Pack name | 0 | Autumn | | | | | Shown in the list of packs
content_detail = region | Region | 1 | eu | | 2
content_option = region | us | America
content_option = region | eu | Europe
content_detail = cover | Cover art | 2 | | /art/cover.png | | *.png | Picture
content_status = 4 | -1 | Review your pack | The importer found 12 pictures.
)",
            "wait:3;expect:Review your pack;expect:Europe;expect:Cover art;expect:Moss pack;"
            "shot:" +
                shot + ";click:@Import;wait:3",
            "view:custom_content;wait:600");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    // The trailing "ok" matters: a step that did not find its target is also printed, but with
    // another ending.
    for (const char* step : {"expect:Review your pack ok", "expect:Europe ok", "expect:Cover art ok",
                             "expect:Moss pack ok", "click:@Import ok"})
        EXPECT_NE(r.out.find(std::string("ui: ") + step), std::string::npos) << step << "\n" << r.out;
    const test::Picture picture = test::read_png(shot);
    // The texts are covered by the steps above; this only makes sure that the picture was written
    // and spans the window's full width.
    EXPECT_EQ(picture.width, 1280);
}
