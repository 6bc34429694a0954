// N64 paks in the model: which ports take one, each port's kind with and without the host's array, the
// Transfer Pak's cartridge and save with the port's refusals, and the play check over readable files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "launcher/model/launcher_cards.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/gate_queries.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"

namespace {

using Model = test::PortModel;

// The host's pak array is process-wide: every test leaves it as it found it.
struct HostPaks {
    // The host array is shared by pointer: the launcher reads kinds from it and writes the
    // player's choices back into it, so this object has to stay alive while it is registered.
    int32_t kinds[4] = {};
    // Takes at most four start values; ports not listed stay 0, which is no pak.
    HostPaks(int offered, std::initializer_list<int32_t> start) {
        int i = 0;
        for (int32_t kind : start)
            kinds[i++] = kind;
        zorvat_launcher_set_n64_pak_options(offered, kinds);
    }
    // Unregisters the array before its memory goes, so no later test can read or write through a
    // dangling pointer.
    ~HostPaks() { zorvat_launcher_set_n64_pak_options(0, nullptr); }
};

TEST(Paks, ThePortsThatTakeAPak) {
    struct Case {
        const char* what;
        std::string port;
        // The default has to be negative because 0 is a real mask: a host array that offers
        // nothing, which leaves no port at all.
        int offered = -1; // a host array with this mask; -1 none
        int ports;
    };
    // On N64 the pak count acts as a switch and the number of players gives the ports: count 1
    // with four players gives 4. A host array overrides the count in both directions. On other
    // consoles the count itself is the limit, cut to 4.
    const Case cases[] = {
        {.what = "n64 without pak ports", .port = "system = n64\nplayers = 4", .ports = 0},
        {.what = "n64, any pak count", .port = "system = n64\nplayers = 4\npak_count = 1", .ports = 4},
        {.what = "n64, two players", .port = "system = n64\nplayers = 2\npak_count = 4", .ports = 2},
        {.what = "n64, a host array", .port = "system = n64\nplayers = 3", .offered = 3, .ports = 3},
        {.what = "n64, a host array offering none",
         .port = "system = n64\nplayers = 3\npak_count = 4",
         .offered = 0,
         .ports = 0},
        {.what = "another console, limited", .port = "system = snes\nplayers = 4\npak_count = 2", .ports = 2},
        {.what = "another console, none", .port = "system = nes\nplayers = 4", .ports = 0},
        {.what = "a count above 4", .port = "system = snes\nplayers = 8\npak_count = 9", .ports = 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakePort port(c.port);
        Model m(port);
        if (c.offered >= 0) {
            // The array is registered for this block alone, so the query must run inside it and
            // the next case starts without a host.
            HostPaks host(c.offered, {});
            EXPECT_EQ(launcher_model_pak_ports(m.get()), c.ports);
        } else {
            EXPECT_EQ(launcher_model_pak_ports(m.get()), c.ports);
        }
    }
    // Without a host array the options read 1, although the last thing passed in was an offer of
    // 0.
    EXPECT_EQ(launcher_model_n64_pak_options(), 1);
}

TEST(Paks, KindsWithoutTheHostsArrayAreNoneOrTransferPak) {
    test::FakePort port("system = n64\nplayers = 4\npak_count = 4");
    // Set in the port before the model is built from it, so the model starts with a cartridge
    // chosen and tpak_enabled still at 0.
    snprintf(port.settings.tpak_rom[1], 512, "/gb/red.gb");
    Model m(port);
    // tpak_enabled has three states: 1 is on, -1 is off, and 0 is automatic, where the kind
    // follows from whether a cartridge is chosen. Port 0 has none and gives 0; port 1 has one and
    // gives 1.
    EXPECT_EQ(launcher_model_n64_pak_kind(m.get(), 0), 0);
    EXPECT_EQ(launcher_model_n64_pak_kind(m.get(), 1), 1) << "automatic: a cartridge is chosen";

    launcher_model_set_tpak_rom(m.get(), 0, "/gb/blue.gb");
    EXPECT_EQ(m->settings.tpak_enabled[0], 1);
    EXPECT_TRUE(launcher_model_tpak_enabled(m.get(), 0));
    // Clearing also empties the cartridge path, so going back to automatic is enough to make the
    // kind 0.
    launcher_model_clear_tpak(m.get(), 0);
    EXPECT_EQ(m->settings.tpak_enabled[0], 0);
    EXPECT_EQ(launcher_model_n64_pak_kind(m.get(), 0), 0);
    EXPECT_STREQ(m->settings.tpak_rom[0], "");

    launcher_model_set_n64_pak_kind(m.get(), 1, 0);
    // It has to be -1 and not 0: the cartridge is kept, and the automatic state would make the
    // port a Transfer Pak again.
    EXPECT_EQ(m->settings.tpak_enabled[1], -1);
    EXPECT_EQ(launcher_model_n64_pak_kind(m.get(), 1), 0);
    EXPECT_STREQ(m->settings.tpak_rom[1], "/gb/red.gb") << "None keeps the cartridge";
    launcher_model_set_n64_pak_kind(m.get(), 1, 1);
    EXPECT_EQ(m->settings.tpak_enabled[1], 1);
    launcher_model_toggle_tpak(m.get(), 1);
    // Switching off by toggle stores -1 too, for the same reason.
    EXPECT_EQ(m->settings.tpak_enabled[1], -1);

    // Ports past the range and kinds past the list change nothing.
    launcher_model_set_n64_pak_kind(m.get(), 2, 7);
    launcher_model_set_tpak_rom(m.get(), 4, "/gb/x.gb");
    EXPECT_EQ(m->settings.tpak_enabled[2], 0);
    // Port 4 is one past the last index, 3. It is ignored and not clamped, so port 3 must not
    // receive the path.
    EXPECT_STREQ(m->settings.tpak_rom[3], "");
}

TEST(Paks, TheHostsArrayHoldsEachPortsKind) {
    test::FakePort port("system = n64\nplayers = 4\npak_count = 4");
    Model m(port);
    // Port 0 starts with kind 2, port 2 with a Transfer Pak (1), and ports 1 and 3 with nothing.
    HostPaks host(3, {2, 0, 1, 0});
    EXPECT_EQ(launcher_model_n64_pak_kind(m.get(), 0), 2);
    // With a host array the stored kind decides by itself; this port has no cartridge.
    EXPECT_TRUE(launcher_model_tpak_enabled(m.get(), 2));
    launcher_model_set_n64_pak_kind(m.get(), 1, 2);
    // The choice is written straight into the host's own array, which the host can read without
    // asking the model.
    EXPECT_EQ(host.kinds[1], 2);
    launcher_model_set_n64_pak_kind(m.get(), 0, 0);
    EXPECT_EQ(host.kinds[0], 0);
    EXPECT_EQ(m->settings.tpak_enabled[0], 0) << "the settings are not the host's";
}

TEST(Paks, ACartridgeOrSaveThePortRefusesChangesNothingButTheRefusal) {
    test::FakePort port("system = n64\nplayers = 2\npak_count = 2\n"
                        "tpak_inspect = Red | POKEMON RED | AAAE | 1 | 0 | 0 |");
    Model m(port);
    // A cartridge and a save that the port accepts go in first, so the refusals below have
    // something they could wrongly replace.
    launcher_model_set_tpak_rom(m.get(), 0, "/gb/red.gb");
    launcher_model_set_tpak_save(m.get(), 0, "/gb/red.sav");
    EXPECT_EQ(m->tpak_info_valid[0], 1);
    EXPECT_STREQ(m->tpak_info[0].title, "POKEMON RED");

    struct Case {
        const char* what;
        std::string answer;
        bool save; // the save is chosen, else the cartridge
        const char* refusal;
    };
    // Of the last two flags in an answer, the first refuses the cartridge and the second the save;
    // the text after them is shown to the player. When it is empty, a general message takes its
    // place.
    const Case cases[] = {
        {.what = "cartridge, the port's text",
         .answer = "X | | | 0 | 1 | 0 | Not a Game Boy cartridge",
         .save = false,
         .refusal = "Not a Game Boy cartridge"},
        {.what = "cartridge, no text",
         .answer = "X | | | 0 | 1 | 0 |",
         .save = false,
         .refusal = "This file cannot be used here."},
        {.what = "save", .answer = "X | | | 0 | 0 | 1 | Wrong size", .save = true, .refusal = "Wrong size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer is swapped on the port while the model lives on, so each choice is inspected
        // anew.
        port.tpak_inspect_answer = c.answer;
        if (c.save)
            launcher_model_set_tpak_save(m.get(), 0, "/gb/other.sav");
        else
            launcher_model_set_tpak_rom(m.get(), 0, "/gb/other.gb");
        EXPECT_STREQ(m->tpak_refusal[0], c.refusal);
        // Both paths are checked every time, since a refused cartridge must not disturb the save
        // either.
        EXPECT_STREQ(m->settings.tpak_rom[0], "/gb/red.gb");
        EXPECT_STREQ(m->settings.tpak_save[0], "/gb/red.sav");
    }
    // A save refusal weighs only when a save is given: the cartridge alone passes.
    port.tpak_inspect_answer = "X | | | 0 | 0 | 1 | Wrong size";
    launcher_model_set_tpak_rom(m.get(), 0, "/gb/blue.gb");
    EXPECT_STREQ(m->settings.tpak_rom[0], "/gb/blue.gb");
    // An accepted choice also clears the refusal left from before, here "Wrong size" from the last
    // case.
    EXPECT_STREQ(m->tpak_refusal[0], "");
    // A refusal only the inspection callback can give: without one nothing is refused or inspected.
    test::FakePort plain("system = n64\nplayers = 2\npak_count = 2");
    Model p(plain);
    launcher_model_set_tpak_rom(p.get(), 0, "/gb/any.gb");
    EXPECT_STREQ(p->settings.tpak_rom[0], "/gb/any.gb");
    EXPECT_EQ(p->tpak_info_valid[0], 0);
}

// A cut path would name another file: refused whole, whatever the file.
TEST(Paks, APathTooLongForTheSettingsIsRefused) {
    test::FakePort port("system = n64\nplayers = 2\npak_count = 2");
    Model m(port);
    launcher_model_set_tpak_rom(m.get(), 1, "/gb/red.gb");
    launcher_model_set_tpak_save(m.get(), 1, "/gb/red.sav");
    // The settings hold 512 bytes with the terminator, so 511 characters are the longest path that
    // fits. A path of 512 is already refused, and 511 is stored in full.
    const std::string long_path = "/gb/" + std::string(600, 'r') + ".gb", at_limit(512, 's');
    launcher_model_set_tpak_rom(m.get(), 1, long_path.c_str());
    EXPECT_STREQ(m->tpak_refusal[1], "The file path is too long.");
    EXPECT_STREQ(m->settings.tpak_rom[1], "/gb/red.gb");
    // Emptied by hand, so the same message below can only come from the save path and not from the
    // cartridge before it.
    m->tpak_refusal[1][0] = 0;
    launcher_model_set_tpak_save(m.get(), 1, at_limit.c_str());
    EXPECT_STREQ(m->tpak_refusal[1], "The file path is too long.");
    EXPECT_STREQ(m->settings.tpak_save[1], "/gb/red.sav");
    const std::string fits(511, 'f');
    launcher_model_set_tpak_save(m.get(), 1, fits.c_str());
    EXPECT_EQ(std::string(m->settings.tpak_save[1]), fits);
}

TEST(Paks, WithFileChecksAnotherCartridgeEmptiesTheSaveAndUnreadableFilesBlockPlay) {
    test::TempDir dir;
    const std::string rom = (dir / "red.gb").string(), save = (dir / "red.sav").string();
    const std::string other = (dir / "blue.gb").string(), empty = (dir / "empty.sav").string();
    test::write_text(rom, "rom");
    test::write_text(save, "save");
    test::write_text(other, "rom");
    test::write_text(empty, "");
    // Opening a named pipe for reading normally waits for a writer, so a check that simply opened
    // the path could hang the launcher.
    ASSERT_EQ(mkfifo((dir / "pipe.sav").c_str(), 0600), 0);

    for (bool checks : {false, true}) {
        SCOPED_TRACE(checks ? "file checks" : "no file checks");
        test::FakePort port(std::string("system = n64\nplayers = 2\npak_count = 2\ntpak_file_checks = ") +
                            (checks ? "1" : "0"));
        Model m(port);
        // The cartridge goes in before its save: with file checks on, choosing another cartridge
        // empties the save.
        launcher_model_set_tpak_rom(m.get(), 0, rom.c_str());
        launcher_model_set_tpak_save(m.get(), 0, save.c_str());
        // The result is the index of a port that prevents play, or -1 when none does.
        EXPECT_EQ(launcher_model_tpak_blocking_port(m.get()), -1);
        launcher_model_set_tpak_rom(m.get(), 0, other.c_str());
        EXPECT_STREQ(m->settings.tpak_save[0], checks ? "" : save.c_str());
        // A readable cartridge without a save blocks while files are checked.
        EXPECT_EQ(launcher_model_tpak_blocking_port(m.get()), checks ? 0 : -1);
        EXPECT_EQ(launcher_model_peripherals_allow_play(m.get()), !checks);
    }

    test::FakePort port("system = n64\nplayers = 2\npak_count = 2\ntpak_file_checks = 1");
    Model m(port);
    EXPECT_EQ(launcher_model_tpak_blocking_port(m.get()), -1) << "no Transfer Pak, nothing to check";
    launcher_model_set_n64_pak_kind(m.get(), 1, 1);
    EXPECT_EQ(launcher_model_tpak_blocking_port(m.get()), 1) << "a Transfer Pak without a cartridge";
    // An empty file, a pipe and a folder all exist, so existence is not enough: the path must lead
    // to a regular file with content.
    for (const std::string& bad : {empty, (dir / "pipe.sav").string(), dir.path().string()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(launcher_model_tpak_file_readable(bad.c_str()));
    }
    EXPECT_TRUE(launcher_model_tpak_file_readable(save.c_str()));

    // Files that go away are noticed when they are tested again before Play.
    launcher_model_set_tpak_rom(m.get(), 1, rom.c_str());
    launcher_model_set_tpak_save(m.get(), 1, save.c_str());
    EXPECT_EQ(launcher_model_tpak_blocking_port(m.get()), -1);
    std::filesystem::remove(save);
    // Still -1 with the save already deleted: the answer comes from results kept in the model, not
    // from the disk. A refresh has to run before Play for the loss to count.
    EXPECT_EQ(launcher_model_tpak_blocking_port(m.get()), -1);
    launcher_model_refresh_tpak_files(m.get());
    EXPECT_EQ(launcher_model_tpak_blocking_port(m.get()), 1);

    // With a catalog an empty Transfer Pak has no cartridge plugged in; from the running game nothing blocks.
    test::FakePort catalog("system = n64\nplayers = 2\npak_count = 2\ntpak_file_checks = 1\n"
                           "tpak_catalog = Red |");
    Model c(catalog);
    launcher_model_set_n64_pak_kind(c.get(), 0, 1);
    EXPECT_EQ(launcher_model_tpak_blocking_port(c.get()), -1);
    test::FakePort resumed("system = n64\nplayers = 2\npak_count = 2\ntpak_file_checks = 1\nresume_mode = 1");
    Model r(resumed);
    launcher_model_set_n64_pak_kind(r.get(), 0, 1);
    EXPECT_EQ(launcher_model_tpak_blocking_port(r.get()), -1);
}

TEST(Paks, ARefusedInspectionBlocksPlayAndEveryPortIsInspectedAtStart) {
    test::TempDir dir;
    const std::string rom = (dir / "red.gb").string(), save = (dir / "red.sav").string();
    test::write_text(rom, "rom");
    test::write_text(save, "save");
    test::FakePort port("system = n64\nplayers = 4\npak_count = 4\ntpak_file_checks = 1\n"
                        "tpak_inspect = Red | RED | | 2 | 0 | 0 |");
    // Ports 0 and 2 get files before the model is built; 1 and 3 stay empty.
    for (int p : {0, 2}) {
        snprintf(port.settings.tpak_rom[p], 512, "%s", rom.c_str());
        snprintf(port.settings.tpak_save[p], 512, "%s", save.c_str());
    }
    Model m(port);
    // Building the model makes exactly two inspections, one for each port with a cartridge. The
    // empty ports are not sent to the callback.
    EXPECT_EQ(port.log.slots(), (std::vector<std::string>{"tpak_inspect", "tpak_inspect"}));
    EXPECT_EQ(m->tpak_info_valid[0] + m->tpak_info_valid[2], 2);
    // Readability is tested at start as well, so play is allowed without a refresh first.
    EXPECT_EQ(m->tpak_rom_readable[2], 1);
    EXPECT_EQ(launcher_model_tpak_blocking_port(m.get()), -1);
    // The flag is set directly in the kept inspection result. Port 0 has the same files and no
    // refusal, so the check must pass over it and report port 2.
    m->tpak_info[2].save_refused = 1;
    EXPECT_EQ(launcher_model_tpak_blocking_port(m.get()), 2);
}

} // namespace
