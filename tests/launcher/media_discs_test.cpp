// The media beyond one image: a disc set with its siblings found by name and the start choice tied to a
// disc, a game built from several source images through the port's provider, and peripheral slots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using Model = test::PortModel;

// Checks the autofill against real files first, then numbers, labels and refusals on a set whose
// paths need not exist. The anchor is a disc that opens; the name of a missing disc is made by
// changing the number in the anchor's name.
TEST(MediaDiscs, SiblingsAreFoundByTheirNumberInTheAnchorsName) {
    test::TempDir dir;
    for (const char* name :
         {"Game (Disc 1).bin", "Game (Disc 2).bin", "Saga disc1 of disc 12.cue", "Saga disc2 of disc 12.cue"})
        test::write_text(dir / name, "disc");
    const std::string d = dir.path().string() + "/";
    struct Case {
        const char* what;
        std::string discs;
        // The number of discs whose path the call replaced.
        int filled;
        // Left empty where the set has no disc 2 to ask about.
        std::string second; // the path disc 2 ends with
    };
    // In the first case "Disc 1" becomes "Disc 2", which exists, while no file is there for the
    // third disc, so 1 is filled. In the second, "disc1" becomes "disc2", but the 1 in "disc 12"
    // is followed by a digit and stays, which gives "Saga disc2 of disc 12.cue". Without that rule
    // the name built would match no file.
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
            // Indexes count from 0, so disc 2 is index 1.
            EXPECT_EQ(launcher_model_disc_path(model.get(), 1), c.second) << c.what;
        }
    }
    test::FakePort port(
        "system = nes\ndisc = 1 | First | /a.cue\ndisc = 2 | | /b.cue\ndisc = 0 | | /c/d.cue");
    Model model(port);
    // The third row gives its number as 0, so the number comes from its place: index 2 plus 1. The
    // label is built from that number because the row has none of its own.
    EXPECT_EQ(launcher_model_disc_number(model.get(), 2), 3);
    EXPECT_STREQ(launcher_model_disc_label(model.get(), 2), "Disc 3");
    EXPECT_STREQ(launcher_model_disc_label(model.get(), 0), "First");
    EXPECT_STREQ(launcher_model_disc_suggested_name(model.get(), 2), "d.cue");
    // None of the three paths opens, so a filled path alone does not make a disc ready.
    EXPECT_EQ(launcher_model_discs_ready_count(model.get()), 0);
    launcher_model_set_disc_path(model.get(), 1, "/x.SBI"); // a subchannel file needs the port's callback
    EXPECT_STREQ(model->media_notice, "Select a supported disc first, then select its matching SBI file.");
    // A path of 1024 characters is refused, not cut. After both refusals the disc still has the
    // path it started with.
    std::string longer(1024, 'p');
    launcher_model_set_disc_path(model.get(), 1, longer.c_str());
    EXPECT_STREQ(model->media_notice, "The disc image path is too long.");
    EXPECT_STREQ(launcher_model_disc_path(model.get(), 1), "/b.cue");
}

// The arguments are the item's top and bottom, the view's top and bottom, and a margin; the result
// is how far to scroll, with negative meaning up. The margin widens the item first: 120 becomes
// 110, which lies 10 below the view's top at 100.
TEST(MediaDiscs, TheNoteScrollsIntoViewFromItsTop) {
    // Taller than the view, its widened top inside: the top goes to the view's top.
    EXPECT_FLOAT_EQ(launcher_model_scroll_into_view(120, 900, 100, 500, 10), 10);
    // The widened top, 95, is already above the view and the item is taller than the view, so it
    // stays where the reader has scrolled it.
    EXPECT_FLOAT_EQ(launcher_model_scroll_into_view(105, 900, 100, 500, 10), 0);
    // The item fits the view, so its widened bottom is brought in: 530 - 500 = 30.
    EXPECT_FLOAT_EQ(launcher_model_scroll_into_view(300, 520, 100, 500, 10), 30);
    // It lies above the view, so the widened top decides: 40 - 100 = -60.
    EXPECT_FLOAT_EQ(launcher_model_scroll_into_view(50, 80, 100, 500, 10), -60);
    // From 190 to 310 it is wholly visible, so nothing moves.
    EXPECT_FLOAT_EQ(launcher_model_scroll_into_view(200, 300, 100, 500, 10), 0);
}

// Each case builds its own port and model, and the launch gate has to give the same answer as the
// readiness query.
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
    // The three numbers of a source are whether it is required, whether it is the primary, and its
    // state. The optional "Extra" may stay empty; the second "B" with an empty path may not,
    // because it is required. State 3 is unknown and therefore not taken as ready.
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

// The port reports its primary source as verified, but the file does not have the expected CRC32.
// The model's own check overrides the port's word, and the sources are not ready.
TEST(MediaSources, ThePortsVerifiedPrimaryStandsOnlyWhenTheImageVerifies) {
    test::TempDir dir;
    const fs::path image = dir / "game.nes";
    test::write_text(image, "NES\x1a the game, but not the dump");
    test::FakePort port("system = nes\nexpected_crc32 = 12345678\nrom_source = Game | " + image.string() +
                        " | 1 | 1 | 1\nrom_source = Music | | 0 | 0 | 0");
    Model model(port);
    // No image was passed to the model, so this path can only come from the source list.
    EXPECT_STREQ(model->rom_path, image.c_str()); // the primary source is the image at start
    ZorvatLauncherCRomSource entry;
    ASSERT_TRUE(launcher_model_rom_source_get(model.get(), 0, &entry));
    EXPECT_EQ(entry.state, 2);
    // rfind with position 0 finds the text only at the very start, so this compares the beginning
    // of the message.
    EXPECT_EQ(std::string(entry.message).rfind("This file matches no known dump", 0), 0u) << entry.message;
    EXPECT_FALSE(launcher_model_rom_sources_ready(model.get()));

    // Drops the calls made while the model was built, so that the list below holds just what the
    // one change caused.
    port.log.clear();
    launcher_model_set_rom_source(model.get(), 1, "/music.bin");
    EXPECT_EQ(port.log.slots(), std::vector<std::string>{"source_set"});
    // An answer of 0 is a refusal, and the port's text goes to the page as it is.
    port.set_source_answer = 0;
    port.source_error = "That is not the soundtrack.";
    launcher_model_set_rom_source(model.get(), 1, "/other.bin");
    EXPECT_STREQ(model->media_notice, "That is not the soundtrack.");
}

// --- The start choice

TEST(MediaDiscs, ASaveStateChoosesItsDiscAndAnotherDiscDropsIt) {
    // Walks one model through a list of start rows, alternating the choice of a row with the
    // choice of a disc to see which of them undoes the other.
    test::FakePort port("system = nes\ndisc = 1 | | /one.cue\ndisc = 2 | | /two.cue");
    Model model(port);
    LauncherModel* m = model.get();
    ASSERT_EQ(m->start_from_selected, -1);
    // The disc of a row counts from 1, and 0 means that it belongs to no disc. Row 0 is a save
    // state of disc 2, row 1 a replay, row 2 a save state of no disc, and row 3 has a kind that
    // can't be chosen.
    const LauncherStartEntry rows[] = {{.kind = 1, .disc = 2}, {.kind = 2}, {.kind = 1}, {.kind = 3}};
    m->start_from = static_cast<LauncherStartEntry*>(malloc(sizeof rows)); // freed by the model's release
    memcpy(m->start_from, rows, sizeof rows);
    m->start_from_count = 4;
    // The return value repeats the index asked for even when the row is refused, so only
    // start_from_selected tells whether it was taken.
    EXPECT_EQ(launcher_model_select_start(m, 0), 0);
    EXPECT_EQ(m->start_from_selected, -1) << "the list is not offered";
    m->start_from_offered = 1;
    // Switched on beforehand so that the choice of a save state can be seen to switch it off.
    m->settings.record_replay = 1;

    EXPECT_EQ(launcher_model_select_start(m, 0), 0);
    EXPECT_EQ(m->start_from_selected, 0);
    // Disc 2 of the row is index 1 here, and the game image follows the disc.
    EXPECT_EQ(m->selected_disc, 1);
    EXPECT_STREQ(m->rom_path, "/two.cue");
    EXPECT_EQ(m->settings.record_replay, 0);
    launcher_model_select_disc(m, 0); // the save state belongs to disc 2
    EXPECT_EQ(m->start_from_selected, -1);

    launcher_model_select_start(m, 1); // a replay and a save state of no disc stay with any disc
    launcher_model_select_disc(m, 1);
    EXPECT_EQ(m->start_from_selected, 1);
    launcher_model_select_start(m, 2);
    launcher_model_select_disc(m, 0);
    EXPECT_EQ(m->start_from_selected, 2);
    EXPECT_EQ(m->selected_disc, 0);

    // Index 3 has an unknown kind, 4 is one past the end and -1 is before the start. Row 1 is
    // chosen first each time, so a refusal has a selection to drop.
    for (int refused : {3, 4, -1}) {
        launcher_model_select_start(m, 1);
        EXPECT_EQ(launcher_model_select_start(m, refused), refused);
        EXPECT_EQ(m->start_from_selected, -1) << refused;
    }
}

// --- Peripherals

struct Peripherals : testing::Test {
    // A star marks a device that needs an image. In the first slot device 0 is Empty, 1 the Card
    // and 2 the Light, which needs none. The port stands before the model and the reference
    // because both are initialised from it.
    test::FakePort port{"system = nes\n"
                        "peripheral = Slot | Empty, Card*, Light | 0 | 0 | 0\n"
                        "peripheral = Reader | Empty, Reader, Card* | 1 | 0 | 2"};
    Model model{port};
    // Refers to the port's own record, so a test sees through it what the model has written there.
    ZorvatLauncherCPeripheralSlot& slot = port.peripherals[0];

    static ZorvatLauncherCPeripheralConfig choice(int device, const char* image, int read_only = 0) {
        ZorvatLauncherCPeripheralConfig c{};
        c.device = device;
        c.read_only = read_only;
        snprintf(c.image, sizeof c.image, "%s", image);
        return c;
    }
};

// Attaches to both slots in turn: the model marks the first ready itself, while the second waits
// for the port.
TEST_F(Peripherals, AValidChoiceIsAttachedThroughThePortAndMarksTheSlotReady) {
    EXPECT_FALSE(launcher_model_peripherals_attached(model.get()));
    const ZorvatLauncherCPeripheralConfig card = choice(1, "/cards/a.img", 1);
    ASSERT_TRUE(launcher_model_set_peripheral(model.get(), 0, &card));
    EXPECT_EQ(slot.current.device, 1);
    EXPECT_EQ(slot.current.read_only, 1);
    EXPECT_STREQ(slot.current.image, "/cards/a.img");
    EXPECT_EQ(slot.ready, 1);
    ASSERT_EQ(port.log.calls().size(), 1u);
    EXPECT_EQ(port.log.calls()[0].slot, "peripheral_attach");
    // The call carries slot, device, read-only switch and image: slot 0, device 1, read-only 1.
    EXPECT_EQ(port.log.calls()[0].arguments, "0|1|1|/cards/a.img");
    // The attach runs on the thread that asked, so it has finished when the call returns.
    EXPECT_EQ(port.log.calls()[0].thread, std::this_thread::get_id());

    // The slot's own current choice, handed back with another switch.
    slot.current.read_only = 0;
    // The argument is the very record that the call writes to. The image text has to survive that
    // overlap, which clearing the slot before reading the choice would break.
    ASSERT_TRUE(launcher_model_set_peripheral(model.get(), 0, &slot.current));
    EXPECT_STREQ(slot.current.image, "/cards/a.img");

    // A slot with a ROM device is made ready by the port alone.
    const ZorvatLauncherCPeripheralConfig reader = choice(1, "");
    ASSERT_TRUE(launcher_model_set_peripheral(model.get(), 1, &reader));
    // The attach was accepted, yet the slot is not ready. One unready slot is enough to make the
    // whole set unattached.
    EXPECT_EQ(port.peripherals[1].ready, 0);
    EXPECT_FALSE(launcher_model_peripherals_attached(model.get()));
    port.peripherals[1].ready = 1;
    EXPECT_TRUE(launcher_model_peripherals_attached(model.get()));

    // The text lands in the slot's error field, where the page can show it beside the device.
    launcher_model_set_peripheral_status(model.get(), 1, "The image path is too long.");
    EXPECT_STREQ(port.peripherals[1].error, "The image path is too long.");
}

// Each case starts from the Light plugged in and offers a choice that must fail, either in the
// model's own checks or by the port's answer.
TEST_F(Peripherals, RefusalsKeepWhatIsPluggedInAndSayWhy) {
    ZorvatLauncherCPeripheralConfig unterminated = choice(1, "");
    // Fills the field to its last byte and leaves no null, so the length may be searched for only
    // within the field.
    memset(unterminated.image, 'a', sizeof unterminated.image);
    struct Case {
        const char* what;
        ZorvatLauncherCPeripheralConfig choice;
        // "ok" accepts; "fail:" refuses, with the rest as the reason. The first four cases say
        // "ok", so there the refusal can only be the model's own.
        const char* answer;
        const char* error;
    };
    const Case cases[] = {
        {"a device beyond the list", choice(3, "/a.img"), "ok", "Select a valid device and image first."},
        {"a negative device", choice(-1, "/a.img"), "ok", "Select a valid device and image first."},
        {"a device that needs an image, without one", choice(1, ""), "ok",
         "Select a valid device and image first."},
        {"an image without its end", unterminated, "ok", "Select a valid device and image first."},
        {"the port's refusal", choice(1, "/a.img"), "fail:No card in the reader.", "No card in the reader."},
        {"a refusal without a text", choice(2, ""), "fail:", "The device could not be attached."},
    };
    for (const Case& c : cases) {
        port.attach_answer = c.answer;
        // Written straight into the record, past the model, so each case begins with the same
        // device and an unready slot.
        slot.current = choice(2, "");
        slot.ready = 0;
        EXPECT_FALSE(launcher_model_set_peripheral(model.get(), 0, &c.choice)) << c.what;
        EXPECT_STREQ(slot.error, c.error) << c.what;
        EXPECT_EQ(slot.current.device, 2) << c.what;
        EXPECT_EQ(slot.ready, 0) << c.what;
    }
    port.attach_answer = "ok";
    const ZorvatLauncherCPeripheralConfig light = choice(2, "");
    EXPECT_TRUE(launcher_model_set_peripheral(model.get(), 0, &light));
    EXPECT_STREQ(slot.error, "") << "a good attach clears the last refusal";
    port.log.clear();
    // The fixture has slots 0 and 1, so 2 is the first index past the end.
    EXPECT_FALSE(launcher_model_set_peripheral(model.get(), 2, &light));
    EXPECT_FALSE(launcher_model_set_peripheral(model.get(), -1, &light));
    EXPECT_FALSE(launcher_model_set_peripheral(model.get(), 0, nullptr));
    // Without the port's callback even a valid choice fails. The log was cleared above, so its
    // being empty proves that none of these four calls reached the port.
    model->peripheral_attach = nullptr;
    EXPECT_FALSE(launcher_model_set_peripheral(model.get(), 0, &light));
    EXPECT_TRUE(port.log.calls().empty());
}

} // namespace
