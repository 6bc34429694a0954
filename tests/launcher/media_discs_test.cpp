// The media beyond one image: a disc set with its siblings found by name, and a game built from several
// source images through the port's provider.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using Model = test::PortModel;

TEST(MediaDiscs, SiblingsAreFoundByTheirNumberInTheAnchorsName) {
    test::TempDir dir;
    for (const char* name :
         {"Game (Disc 1).bin", "Game (Disc 2).bin", "Saga disc1 of disc 12.cue", "Saga disc2 of disc 12.cue"})
        test::write_text(dir / name, "disc");
    const std::string d = dir.path().string() + "/";
    struct Case {
        const char* what;
        std::string discs;
        int filled;
        std::string second; // the path disc 2 ends with
    };
    const Case cases[] = {
        {.what = "a capital D kept",
         .discs =
             "disc = 1 | | " + d + "Game (Disc 1).bin\ndisc = 2 | | " + d + "missing 2.bin\ndisc = 0 | | ",
         .filled = 1,
         .second = d + "Game (Disc 2).bin"},
        {.what = "a number followed by a digit is left alone",
         .discs = "disc = 1 | | " + d + "Saga disc1 of disc 12.cue\ndisc = 2 | | " + d + "nothing.cue",
         .filled = 1,
         .second = d + "Saga disc2 of disc 12.cue"},
        {.what = "one disc alone", .discs = "disc = 1 | | " + d + "Game (Disc 1).bin", .filled = 0},
        {.what = "no disc opens",
         .discs = "disc = 1 | | " + d + "gone (Disc 1).bin\ndisc = 2 | | " + d + "gone (Disc 2).bin",
         .filled = 0,
         .second = d + "gone (Disc 2).bin"},
    };
    for (const Case& c : cases) {
        test::FakePort port("system = nes\n" + c.discs);
        Model model(port);
        EXPECT_EQ(launcher_model_autofill_sibling_discs(model.get()), c.filled) << c.what;
        if (!c.second.empty()) {
            EXPECT_EQ(launcher_model_disc_path(model.get(), 1), c.second) << c.what;
        }
    }
    test::FakePort port(
        "system = nes\ndisc = 1 | First | /a.cue\ndisc = 2 | | /b.cue\ndisc = 0 | | /c/d.cue");
    Model model(port);
    EXPECT_EQ(launcher_model_disc_number(model.get(), 2), 3);
    EXPECT_STREQ(launcher_model_disc_label(model.get(), 2), "Disc 3");
    EXPECT_STREQ(launcher_model_disc_label(model.get(), 0), "First");
    EXPECT_STREQ(launcher_model_disc_suggested_name(model.get(), 2), "d.cue");
    EXPECT_EQ(launcher_model_discs_ready_count(model.get()), 0);
    launcher_model_set_disc_path(model.get(), 1, "/x.SBI"); // a subchannel file needs the port's callback
    EXPECT_STREQ(model->media_notice, "Select a supported disc first, then select its matching SBI file.");
    std::string longer(1024, 'p');
    launcher_model_set_disc_path(model.get(), 1, longer.c_str());
    EXPECT_STREQ(model->media_notice, "The disc image path is too long.");
    EXPECT_STREQ(launcher_model_disc_path(model.get(), 1), "/b.cue");
}

TEST(MediaDiscs, TheNoteScrollsIntoViewFromItsTop) {
    // Taller than the view, its widened top inside: the top goes to the view's top.
    EXPECT_FLOAT_EQ(launcher_model_scroll_into_view(120, 900, 100, 500, 10), 10);
    EXPECT_FLOAT_EQ(launcher_model_scroll_into_view(105, 900, 100, 500, 10), 0);
    EXPECT_FLOAT_EQ(launcher_model_scroll_into_view(300, 520, 100, 500, 10), 30);
    EXPECT_FLOAT_EQ(launcher_model_scroll_into_view(50, 80, 100, 500, 10), -60);
    EXPECT_FLOAT_EQ(launcher_model_scroll_into_view(200, 300, 100, 500, 10), 0);
}

TEST(MediaSources, ExactlyOnePrimaryMakesThemReady) {
    test::TempDir dir;
    const fs::path image = dir / "game.nes";
    test::write_text(image, "NES\x1a the game");
    const std::string p = image.string();
    struct Case {
        const char* what;
        std::string sources;
        bool ready;
    };
    const Case cases[] = {
        {.what = "one primary",
         .sources = "rom_source = Game | " + p + " | 1 | 1 | 1\nrom_source = Extra | | 0 | 0 | 0",
         .ready = true},
        {.what = "two primaries",
         .sources = "rom_source = A | " + p + " | 1 | 1 | 1\nrom_source = B | " + p + " | 1 | 1 | 1",
         .ready = false},
        {.what = "a required one missing",
         .sources = "rom_source = A | " + p + " | 1 | 1 | 1\nrom_source = B | | 1 | 0 | 0",
         .ready = false},
        {.what = "a state the launcher does not know",
         .sources = "rom_source = A | " + p + " | 1 | 1 | 3",
         .ready = false},
    };
    for (const Case& c : cases) {
        test::FakePort port("system = nes\n" + c.sources);
        Model model(port);
        EXPECT_EQ(launcher_model_rom_sources_ready(model.get()), c.ready) << c.what;
        EXPECT_EQ(launcher_model_can_launch(model.get()), c.ready) << c.what;
    }
}

TEST(MediaSources, ThePortsVerifiedPrimaryStandsOnlyWhenTheImageVerifies) {
    test::TempDir dir;
    const fs::path image = dir / "game.nes";
    test::write_text(image, "NES\x1a the game, but not the dump");
    test::FakePort port("system = nes\nexpected_crc32 = 12345678\nrom_source = Game | " + image.string() +
                        " | 1 | 1 | 1\nrom_source = Music | | 0 | 0 | 0");
    Model model(port);
    EXPECT_STREQ(model->rom_path, image.c_str()); // the primary source is the image at start
    ZorvatLauncherCRomSource entry;
    ASSERT_TRUE(launcher_model_rom_source_get(model.get(), 0, &entry));
    EXPECT_EQ(entry.state, 2);
    EXPECT_EQ(std::string(entry.message).rfind("This file matches no known dump", 0), 0u) << entry.message;
    EXPECT_FALSE(launcher_model_rom_sources_ready(model.get()));

    port.log.clear();
    launcher_model_set_rom_source(model.get(), 1, "/music.bin");
    EXPECT_EQ(port.log.slots(), std::vector<std::string>{"source_set"});
    port.set_source_answer = 0;
    port.source_error = "That is not the soundtrack.";
    launcher_model_set_rom_source(model.get(), 1, "/other.bin");
    EXPECT_STREQ(model->media_notice, "That is not the soundtrack.");
}

} // namespace
