// Memory-card slots: new card files, the port's inspection of them, the card tabs, and host cards through a
// port's service (choose, create, import, default cards, the switch and the play check).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "launcher/model/launcher_cards.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/gate_queries.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

using Model = test::PortModel;

// The defaults stand for a file that could not be examined. A size of -1 cannot be mistaken for an
// empty file.
struct Stat {
    long long size = -1;
    unsigned mode = 0;
};
Stat stat_of(const std::string& path) {
    // The word `struct` is needed because the system gives the type and the function the same
    // name.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    // The mask keeps the permission bits and drops the file type, so the result can be compared
    // with 0600.
    return {static_cast<long long>(st.st_size), st.st_mode & 0777u};
}

TEST(Cards, ANewCardFileIsABlankPrivateCardAndNeverReplacesOne) {
    test::TempDir dir;
    test::FakePort port("system = psx");
    Model m(port);
    const std::string card = (dir / "new.mcd").string();
    launcher_model_new_memcard(m.get(), 1, card.c_str());
    EXPECT_STREQ(m->settings.memcard_path[1], card.c_str());
    // The fresh mark goes with a card file that this call really made; the failed creation below
    // leaves it at 0.
    EXPECT_EQ(m->card_fresh[1], 1);
    // 131072 bytes are 16 blocks of 8192, the full size of a PlayStation card image.
    EXPECT_EQ(stat_of(card).size, 131072);
    EXPECT_EQ(stat_of(card).mode, 0600u);
    EXPECT_EQ(test::read_text(card).substr(0, 2), "MC");
    EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 1), 0);
    // A mask of 0 is also what an unknown card reports, so this second query is what tells an
    // empty card from an unread one. The port here offers no inspection: the card is known because
    // it was just created.
    EXPECT_TRUE(launcher_model_memcard_blocks_known(m.get(), 1));

    // Slot 0 holds another card; creating over the existing file fails and leaves it as it was.
    const std::string other = (dir / "other.mcd").string();
    launcher_model_set_memcard_path(m.get(), 0, other.c_str());
    // The file gets contents that no blank card has, so even a rewrite with a valid new card would
    // be noticed.
    test::write_text(card, "keep");
    launcher_model_new_memcard(m.get(), 0, card.c_str());
    EXPECT_STREQ(m->settings.memcard_path[0], other.c_str());
    EXPECT_EQ(m->card_fresh[0], 0);
    EXPECT_EQ(test::read_text(card), "keep");

    // Empty paths and other slots change nothing.
    launcher_model_new_memcard(m.get(), 0, "");
    // Only slots 0 and 1 exist. The listing below shows that the refusal comes before a file is
    // made. "other.mcd" is not listed either, because setting a path creates nothing.
    launcher_model_new_memcard(m.get(), 2, (dir / "third.mcd").c_str());
    EXPECT_STREQ(m->settings.memcard_path[0], other.c_str());
    EXPECT_EQ(test::file_names(dir.path()), (std::vector<std::string>{"new.mcd"}));
}

// A path that does not fit the settings' field whole would be cut to another file's name: refused.
TEST(Cards, ACardPathTooLongForTheSettingsIsRefusedNotCut) {
    test::TempDir dir;
    test::FakePort port("system = psx");
    Model m(port);
    launcher_model_set_memcard_path(m.get(), 0, "/cards/kept.mcd");
    const std::string base = dir.path().string() + "/";
    // The directory and the name together make 600 bytes, whatever the length of the temporary
    // directory.
    const std::string long_name = base + std::string(600 - base.size(), 'c');
    launcher_model_new_memcard(m.get(), 0, long_name.c_str());
    EXPECT_STREQ(m->settings.memcard_path[0], "/cards/kept.mcd");
    EXPECT_STREQ(m->card_messages[0], "The memory-card path is too long.");
    // An empty directory proves that no file was created, neither under the full name nor under a
    // shortened one.
    EXPECT_EQ(test::file_names(dir.path()), std::vector<std::string>{});

    // The field holds 512 bytes including the closing zero, so 511 characters are the longest path
    // that fits and 512 are one too many.
    const std::string at_limit(512, 'x'), fits(511, 'y');
    launcher_model_set_memcard_path(m.get(), 0, at_limit.c_str());
    EXPECT_STREQ(m->settings.memcard_path[0], "/cards/kept.mcd");
    EXPECT_STREQ(m->card_messages[0], "The memory-card path is too long.");
    launcher_model_set_memcard_path(m.get(), 0, fits.c_str());
    EXPECT_EQ(std::string(m->settings.memcard_path[0]), fits);
    // A path that is accepted clears the message left by the refusal before it.
    EXPECT_STREQ(m->card_messages[0], "");
}

TEST(Cards, UsedBlocksComeFromTheInspectionOrAreUnknown) {
    struct Case {
        const char* what;
        std::string port;
        int slot;
        // Bit n stands for block n: the blocks 0, 2, 5 and 14 give 1 + 4 + 32 + 16384 = 0x4025.
        int mask;
        bool known, formatted;
    };
    const Case cases[] = {
        {.what = "read",
         .port = "card_inspect = 1 | 0,2,5,14",
         .slot = 0,
         .mask = 0x4025,
         .known = true,
         .formatted = true},
        {.what = "read, unformatted", .port = "card_inspect = 0 |", .slot = 1, .mask = 0, .known = true},
        {.what = "unreadable", .port = "card_inspect = fail", .slot = 0, .mask = 0, .known = false},
        // Without an inspection nothing is known: no preview blocks are made up.
        {.what = "no inspection, slot 0", .port = "", .slot = 0, .mask = 0, .known = false},
        {.what = "no inspection, slot 1", .port = "", .slot = 1, .mask = 0, .known = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakePort port("system = psx\n" + c.port);
        // The path has to be in the settings before the model is built, since the model inspects
        // its cards at start. Only this slot gets one, so a single inspection is expected.
        snprintf(port.settings.memcard_path[c.slot], 512, "/cards/%d.mcd", c.slot);
        Model m(port);
        EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), c.slot), c.mask);
        EXPECT_EQ(launcher_model_memcard_blocks_known(m.get(), c.slot), c.known);
        EXPECT_EQ(m->card_blocks_known[c.slot], c.known);
        EXPECT_EQ(m->card_formatted[c.slot], c.formatted);
        if (!c.port.empty()) {
            // The log is read after both queries above, so one entry also shows that asking for
            // the blocks does not inspect again.
            EXPECT_EQ(port.log.slots(), std::vector<std::string>{"card_inspect"}) << "inspected at start";
        }
    }
    // A path change inspects again; an empty path is not inspected.
    test::FakePort port("system = psx\ncard_inspect = 1 | 3");
    Model m(port);
    launcher_model_set_memcard_path(m.get(), 0, "/cards/a.mcd");
    // Block 3 alone is bit 3, so the mask is 8.
    EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 8);
    // A null path is taken as an empty one. The old card's blocks are forgotten, and the log still
    // holds the one inspection of the first path.
    launcher_model_set_memcard_path(m.get(), 0, nullptr);
    EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 0);
    EXPECT_EQ(port.log.slots().size(), 1u);
}

TEST(Cards, TabsFollowTheProfileTheServiceAndTheGamesSlots) {
    struct Case {
        const char* what;
        std::string port;
        int tabs;
    };
    // On psx the game's limit counts up to the two cards there are: 1 gives 1, 5 gives 2, and 0
    // means no limit. On gamecube the tabs need a host service, and one with three slots gives
    // none at all instead of being cut to two.
    const Case cases[] = {
        {.what = "psx, the game uses 1", .port = "system = psx\ncard_slots = 1", .tabs = 1},
        {.what = "psx, no limit", .port = "system = psx\ncard_slots = 0", .tabs = 2},
        {.what = "psx, a limit above the cards", .port = "system = psx\ncard_slots = 5", .tabs = 2},
        {.what = "gamecube, two host cards", .port = "system = gamecube\nhost_cards = 2 | 0 |", .tabs = 2},
        {.what = "gamecube, a service of 3 slots",
         .port = "system = gamecube\nhost_cards = 3 | 0 |",
         .tabs = 0},
        {.what = "gamecube, no service", .port = "system = gamecube", .tabs = 0},
        {.what = "dreamcast: host cards, no tabs",
         .port = "system = dreamcast\nhost_cards = 1 | 0 |",
         .tabs = 0},
        {.what = "nes", .port = "system = nes\nhost_cards = 2 | 0 |", .tabs = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakePort port(c.port);
        Model m(port);
        EXPECT_EQ(launcher_model_card_tabs(m.get()), c.tabs);
    }
    test::FakePort dreamcast("system = dreamcast\nhost_cards = 1 | 0 |");
    // The slot count does not depend on the tabs: this profile shows none and still has one host
    // card. The temporary model lives until the end of the statement, so the pointer from `get`
    // holds for the call.
    EXPECT_EQ(launcher_model_host_card_slot_count(Model(dreamcast).get()), 1);

    test::FakePort psx("system = psx\ncard_slots = 1");
    Model m(psx);
    // The stored tab is limited to 0 and 1, so 7 becomes 1 and -3 becomes 0. Reading it applies
    // the tabs really shown as well, which is why the stored 1 reads as 0 with a single tab.
    launcher_model_set_card_tab(m.get(), 7);
    EXPECT_EQ(m->card_tab, 1);
    EXPECT_EQ(launcher_model_card_tab(m.get()), 0); // one tab
    launcher_model_set_card_tab(m.get(), -3);
    EXPECT_EQ(m->card_tab, 0);
    // Two slots are asked for, but the game uses one, so the answer is 1.
    EXPECT_EQ(launcher_model_memcard_slot_count(m.get(), 2), 1);
    // Two toggles of slot 1 cancel out and one of slot 0 does not, so the slots must end up
    // different.
    launcher_model_toggle_memcard(m.get(), 1);
    launcher_model_toggle_memcard(m.get(), 1);
    launcher_model_toggle_memcard(m.get(), 0);
    EXPECT_EQ(m->settings.memcard_enabled[0], 1);
    EXPECT_EQ(m->settings.memcard_enabled[1], 0);
}

TEST(HostCards, SwitchingASlotOnPreparesChoosesAndInspectsItsDefaultCard) {
    // `host_cards` gives the slot count, whether slots have a switch, and the optional calls the
    // service offers. `host_card_inspect` gives present, total blocks, used blocks and a text.
    test::FakePort port("system = gamecube\nhost_cards = 2 | 1 | inspect,default\n"
                        "host_card_default = /host/default-a.raw\nhost_card_inspect = 1 | 59 | 4 | Default");
    Model m(port);
    // Both slots start switched off: no card is prepared for them.
    EXPECT_EQ(port.log.slots(), std::vector<std::string>{});
    EXPECT_TRUE(launcher_model_host_card_has_switch(m.get()));
    EXPECT_FALSE(launcher_model_host_card_enabled(m.get(), 0));
    // -1 means that no slot blocks; a slot that is switched off does not take part.
    EXPECT_EQ(launcher_model_host_card_blocking_slot(m.get()), -1);

    launcher_model_toggle_host_card(m.get(), 0);
    EXPECT_EQ(m->settings.memcard_enabled[0], 1);
    // The order matters: the default call yields the path, selecting it stores that path for the
    // slot, and only then is there a card to inspect.
    EXPECT_EQ(port.log.slots(),
              (std::vector<std::string>{"host_card_default", "host_card_select", "host_card_inspect"}));
    EXPECT_STREQ(m->settings.memcard_path[0], "/host/default-a.raw");
    EXPECT_EQ(m->host_card_info_valid[0], 1);
    EXPECT_EQ(m->host_card_info[0].used, 4);
    EXPECT_STREQ(m->host_card_info[0].text, "Default");

    launcher_model_toggle_host_card(m.get(), 0);
    EXPECT_EQ(m->settings.memcard_enabled[0], 0);
    // Switching off leaves the path in place, so the slot still names its card when it is switched
    // on again.
    EXPECT_STREQ(m->settings.memcard_path[0], "/host/default-a.raw");

    // From the running game nothing switches.
    test::FakePort resumed("system = gamecube\nhost_cards = 2 | 1 | default\nresume_mode = 1");
    Model r(resumed);
    launcher_model_toggle_host_card(r.get(), 0);
    EXPECT_EQ(r->settings.memcard_enabled[0], 0);
}

TEST(HostCards, AMissingCardBlocksPlayOnItsSlotUnlessTheSlotIsOff) {
    test::FakePort port(
        "system = gamecube\nhost_cards = 2 | 1 | inspect\nhost_card_inspect = 0 | 59 | 0 | Gone");
    // Only slot 1 gets a path. Slot 0 is on as well, but it names no card and the service offers
    // no default, so it does not block and the answer is slot 1.
    snprintf(port.settings.memcard_path[1], 512, "/host/b.raw");
    port.settings.memcard_enabled[0] = port.settings.memcard_enabled[1] = 1;
    Model m(port);
    EXPECT_EQ(m->host_card_info_valid[1], 1);
    EXPECT_EQ(launcher_model_host_card_blocking_slot(m.get()), 1);
    EXPECT_FALSE(launcher_model_host_cards_allow_play(m.get()));
    // Switching the slot off is enough to allow play, although its card is still missing.
    launcher_model_toggle_host_card(m.get(), 1);
    EXPECT_EQ(launcher_model_host_card_blocking_slot(m.get()), -1);
    EXPECT_TRUE(launcher_model_host_cards_allow_play(m.get()));

    // Without a switch every slot takes part; opened from the running game nothing blocks.
    test::FakePort fixed("system = gamecube\nhost_cards = 1 | 0 | inspect\nhost_card_inspect = 0 | 0 | 0 |");
    snprintf(fixed.settings.memcard_path[0], 512, "/host/a.raw");
    EXPECT_EQ(launcher_model_host_card_blocking_slot(Model(fixed).get()), 0);
    // The port is changed first and a new model built from it, so the same missing card is judged
    // again, this time as opened from the running game.
    fixed.apply("resume_mode = 1");
    EXPECT_EQ(launcher_model_host_card_blocking_slot(Model(fixed).get()), -1);

    // A default card that cannot be prepared says why and blocks, since the slot expects one.
    test::FakePort failing(
        "system = dreamcast\nhost_cards = 1 | 0 | default\nhost_card_default = fail:No space");
    Model f(failing);
    // This service offers no inspection, yet the slot counts as described: the failed preparation
    // itself fills in the text. Without that the slot would have an empty path and nothing to say
    // why it blocks.
    EXPECT_EQ(f->host_card_info_valid[0], 1);
    EXPECT_STREQ(f->host_card_info[0].text, "No space");
    EXPECT_EQ(launcher_model_host_card_blocking_slot(f.get()), 0);
    // A failure with no text of its own falls back to a fixed message, so the player is still told
    // something.
    failing.apply("host_card_default = fail:");
    Model g(failing);
    EXPECT_STREQ(g->host_card_info[0].text, "The default memory card could not be prepared.");
}

TEST(HostCards, EachRefusalLeavesThePathAndSaysWhy) {
    struct Case {
        const char* what;
        std::string port;
        // `mode` is 0 to choose an existing card, 1 to create one and 2 to import one.
        int slot, mode;
        std::string path;
        // An empty message marks a case that succeeds; the expected return value is worked out
        // from it.
        const char* message;
        const char* stored; // the slot's path afterwards
    };
    // One character more than a 512-byte field can hold with its closing zero.
    const std::string too_long(512, 'p');
    const Case cases[] = {
        {.what = "no service",
         .port = "system = gamecube",
         .slot = 0,
         .mode = 0,
         .path = "/n.raw",
         .message = "Host memory-card paths are unavailable.",
         .stored = "/old.raw"},
        {.what = "a slot past the count",
         .port = "host_cards = 1 | 0 |",
         .slot = 1,
         .mode = 0,
         .path = "/n.raw",
         .message = "Host memory-card paths are unavailable.",
         .stored = "/old.raw"},
        {.what = "opened from the game",
         .port = "host_cards = 2 | 0 |\nresume_mode = 1",
         .slot = 0,
         .mode = 0,
         .path = "/n.raw",
         .message = "Close the game before changing memory cards.",
         .stored = "/old.raw"},
        {.what = "too long",
         .port = "host_cards = 2 | 0 |",
         .slot = 0,
         .mode = 0,
         .path = too_long,
         .message = "The memory-card path is too long.",
         .stored = "/old.raw"},
        {.what = "create without create",
         .port = "host_cards = 2 | 0 |",
         .slot = 0,
         .mode = 1,
         .path = "/n.raw",
         .message = "Creating memory cards is unavailable.",
         .stored = "/old.raw"},
        {.what = "create, empty path",
         .port = "host_cards = 2 | 0 | create",
         .slot = 0,
         .mode = 1,
         .path = "",
         .message = "Creating memory cards is unavailable.",
         .stored = "/old.raw"},
        {.what = "create refused",
         .port = "host_cards = 2 | 0 | create\nhost_card_create = fail:Full",
         .slot = 0,
         .mode = 1,
         .path = "/n.raw",
         .message = "Full",
         .stored = "/old.raw"},
        {.what = "select refused, no text",
         .port = "host_cards = 2 | 0 |\nhost_card_select = fail:",
         .slot = 0,
         .mode = 0,
         .path = "/n.raw",
         .message = "The host rejected this memory card.",
         .stored = "/old.raw"},
        {.what = "import refused",
         .port = "host_cards = 2 | 0 | import\nhost_card_import = fail:",
         .slot = 0,
         .mode = 2,
         .path = "/n.raw",
         .message = "The host rejected this memory card.",
         .stored = "/old.raw"},
        {.what = "import returns nothing",
         .port = "host_cards = 2 | 0 | import\nhost_card_import = ",
         .slot = 0,
         .mode = 2,
         .path = "/n.raw",
         .message = "The host rejected this memory card.",
         .stored = "/old.raw"},
        {.what = "chosen",
         .port = "host_cards = 2 | 0 |",
         .slot = 0,
         .mode = 0,
         .path = "/n.raw",
         .message = "",
         .stored = "/n.raw"},
        {.what = "created",
         .port = "host_cards = 2 | 0 | create",
         .slot = 0,
         .mode = 1,
         .path = "/n.raw",
         .message = "",
         .stored = "/n.raw"},
        {.what = "imported into the port's keeping",
         .port = "host_cards = 2 | 0 | import\nhost_card_import = /host/kept.raw",
         .slot = 0,
         .mode = 2,
         .path = "/n.raw",
         .message = "",
         .stored = "/host/kept.raw"},
        {.what = "import without import chooses",
         .port = "host_cards = 2 | 0 |",
         .slot = 0,
         .mode = 2,
         .path = "/n.raw",
         .message = "",
         .stored = "/n.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakePort port("system = gamecube\n" + c.port);
        // Each slot starts with a path, so a refusal that cleared or half wrote it would be seen.
        snprintf(port.settings.memcard_path[c.slot], 512, "/old.raw");
        Model m(port);
        // A leftover message makes sure that each outcome writes its own: success has to clear it
        // and a refusal has to replace it.
        snprintf(m->card_messages[c.slot], 256, "stale");
        const int ok = launcher_model_select_card_path(m.get(), c.slot, c.path.c_str(), c.mode);
        // The call returns 1 on success and 0 on refusal, so the result must agree with whether a
        // message is expected.
        EXPECT_EQ(ok, c.message[0] == 0);
        EXPECT_STREQ(m->card_messages[c.slot], c.message);
        // An import stores the path that the port returned, not the one that was passed in:
        // "/n.raw" goes in and "/host/kept.raw" is kept. If the service has no import, the given
        // path is chosen directly.
        EXPECT_STREQ(m->settings.memcard_path[c.slot], c.stored);
    }
    // The save panel's calls reach the service the same way on a host-card profile.
    test::FakePort port("system = gamecube\nhost_cards = 2 | 0 | create");
    Model m(port);
    launcher_model_new_memcard(m.get(), 1, "/host/new.raw");
    launcher_model_set_memcard_path(m.get(), 0, "/host/a.raw");
    // Creating takes two calls, since the new card is then selected like any other; setting a path
    // only selects. That makes three entries for the two calls above.
    EXPECT_EQ(port.log.slots(),
              (std::vector<std::string>{"host_card_create", "host_card_select", "host_card_select"}));
    EXPECT_STREQ(m->settings.memcard_path[1], "/host/new.raw");
    // The mark is for card files that the launcher writes itself; here the service made the card.
    EXPECT_EQ(m->card_fresh[1], 0); // no card file was made
}

TEST(HostCards, WhatTheServiceSaysOfACardIsNormalised) {
    struct Case {
        const char* answer;
        int present, total, used;
    };
    // Any nonzero `present` becomes 1, a negative total becomes 0, and `used` is held between 0
    // and the total. The total has to be corrected first: with -3 and 9, limiting 9 to the raw
    // total would give -3 used blocks, while the corrected total gives 0.
    const Case cases[] = {
        {.answer = "5 | 10 | 12 | t", .present = 1, .total = 10, .used = 10},
        {.answer = "1 | 10 | -4 | t", .present = 1, .total = 10, .used = 0},
        {.answer = "0 | -3 | 9 | t", .present = 0, .total = 0, .used = 0},
        {.answer = "-1 | 0 | 7 | t", .present = 1, .total = 0, .used = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        test::FakePort port(
            std::string("system = gamecube\nhost_cards = 1 | 0 | inspect\nhost_card_inspect = ") + c.answer);
        snprintf(port.settings.memcard_path[0], 512, "/host/a.raw");
        Model m(port);
        // Stops the case here if the slot was not described, since the numbers below would then
        // mean nothing.
        ASSERT_EQ(m->host_card_info_valid[0], 1);
        EXPECT_EQ(m->host_card_info[0].present, c.present);
        EXPECT_EQ(m->host_card_info[0].total, c.total);
        EXPECT_EQ(m->host_card_info[0].used, c.used);
    }
    // A failed inspection leaves the slot not described; so does a slot without a path.
    test::FakePort port("system = gamecube\nhost_cards = 2 | 0 | inspect\nhost_card_inspect = fail");
    snprintf(port.settings.memcard_path[0], 512, "/host/a.raw");
    Model m(port);
    EXPECT_EQ(m->host_card_info_valid[0], 0);
    EXPECT_EQ(m->host_card_info_valid[1], 0);
    // There is one call for two slots: slot 1 has no path, so the service is not asked about it.
    EXPECT_EQ(port.log.slots(), std::vector<std::string>{"host_card_inspect"});
}

TEST(Cards, TheProbeCreatesACardAsTheSavePanelDoes) {
    test::TempDir dir;
    const std::string card = (dir / "probe.mcd").string();
    // Each call starts the probe as a new process with its own model, so the only thing carried
    // from one run to the next is the file on disk.
    auto probe = [&](const std::string& slot, const std::string& path) {
        return test::run_process({test::build_path("tests/launcher/launcher_probe").string(), "card",
                                  "--system", "psx", slot, path});
    };
    test::ProcessResult run = probe("1", card);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The line break is part of the searched text, so a longer path that merely starts with this
    // one does not match.
    EXPECT_NE(run.out.find("MemcardPath[1]=" + card + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("card_fresh[1]=1\n"), std::string::npos) << run.out;
    // An outside tool reads the size and the octal permissions, so the check does not rest on the
    // launcher's own account of the file.
    test::ProcessResult sizes = test::run_process({"stat", "-c", "%s %a", card});
    EXPECT_EQ(sizes.out, "131072 600\n");
    // The dump shows the two bytes as hex digits and again as text; "MC" is found in the text
    // column.
    test::ProcessResult head = test::run_process({"xxd", "-l", "2", card});
    EXPECT_NE(head.out.find("MC"), std::string::npos) << head.out;

    // The file exists from the first run, so creating it again is refused. The path printed is
    // empty, because this process had no earlier card to keep.
    run = probe("1", card);
    EXPECT_NE(run.out.find("MemcardPath[1]=\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("card_fresh[1]=0\n"), std::string::npos) << run.out;
    // The name alone is 600 characters, so the path is too long wherever the temporary directory
    // lies.
    run = probe("0", dir.path().string() + "/" + std::string(600, 'n'));
    EXPECT_NE(run.out.find("card_messages[0]=The memory-card path is too long.\n"), std::string::npos)
        << run.out;
    // Neither the repeated creation nor the overlong path left another file behind.
    EXPECT_EQ(test::file_names(dir.path()), std::vector<std::string>{"probe.mcd"});
}

} // namespace
