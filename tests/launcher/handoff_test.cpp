// The launch-record hand-off of ZORVAT_NETPLAY_LAUNCH, through its function and through launcher_probe.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "launcher/services/launcher_netplay_handoff.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_fakes.h"

namespace {

// Expected word for word both after the "netplay handoff: " prefix on standard error and in the
// status file. It holds no quote or backslash, so the JSON text needs no escaping here.
constexpr const char* kRefusal =
    "this build of the game cannot start a match it did not negotiate itself; update the game";

// GoogleTest builds a new fixture for each test, so each starts with its own folder. The record
// path is fixed here, but the file exists only once a test writes it. The folder must be declared
// before the record, whose path is built from it.
struct Handoff : testing::Test {
    test::TempDir folder;
    std::string record = (folder / "match.rec").string();
    std::string status() { return test::read_text(record + ".status"); }
    // Runs the hand-off in a child process and passes the variable with the run, so this process's
    // own environment isn't set here. The options follow the word "handoff" in the order given.
    test::ProcessResult probe(std::vector<std::string> options) {
        std::vector<std::string> command = {test::build_path("tests/launcher/launcher_probe").string(),
                                            "handoff"};
        command.insert(command.end(), options.begin(), options.end());
        return test::run_process(command, {{}, {"ZORVAT_NETPLAY_LAUNCH=" + record}});
    }
};

TEST_F(Handoff, NothingNamedOpensTheLauncher) {
    test::ScopedVariable empty("ZORVAT_NETPLAY_LAUNCH", "");
    // The -1 is a value no hand-off in these tests reports, so finding it unchanged shows that the
    // result is left alone when the function returns 0.
    int result = -1;
    EXPECT_EQ(netplay_handoff(nullptr, nullptr, nullptr, nullptr, 0, &result), 0);
    EXPECT_EQ(result, -1);
}

TEST_F(Handoff, WithoutATableItRefusesAndClearsTheVariable) {
    test::write_text(record, "anything");
    test::ScopedVariable named("ZORVAT_NETPLAY_LAUNCH", record.c_str());
    ZorvatLauncherCGameInfo game{};
    ZorvatLauncherCSettings settings{};
    // A fill pattern that is neither zero nor a likely match: if a refusal cleared or partly wrote
    // the match, the byte comparison at the end of this step would show it.
    memset(settings.netplay_match, 0x5A, sizeof settings.netplay_match);
    const ZorvatLauncherCSettings before = settings;
    int result = -1;
    std::string err = test::captured([&] {
                          EXPECT_EQ(netplay_handoff(&settings, &game, "game.nes", nullptr, 0, &result), 1);
                      }).err;
    // The return value and the result answer different questions. A return of 1 says the launch
    // was taken over, and the result then says how it went: 1 for a refusal, 0 for a settled
    // match.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(err, std::string("netplay handoff: ") + kRefusal + "\n");
    EXPECT_EQ(status(), std::string("{\"ok\":false,\"why\":\"") + kRefusal + "\"}\n");
    // The variable must be present but empty. An empty value counts as nothing named, so a later
    // call in this process wouldn't take the same record again.
    EXPECT_STREQ(getenv("ZORVAT_NETPLAY_LAUNCH"), "");
    EXPECT_EQ(memcmp(&settings, &before, sizeof settings), 0);

    // A table without the settle slot is refused the same way.
    test::FakeNetplay netplay;
    netplay.set_slot(216, false);
    game.netplay = &netplay.table;
    // The first call emptied the variable. Without naming the record again, the second call would
    // return 0 before it looked at the table.
    setenv("ZORVAT_NETPLAY_LAUNCH", record.c_str(), 1);
    test::captured([&] { netplay_handoff(&settings, &game, nullptr, nullptr, 0, &result); });
    EXPECT_EQ(status(), std::string("{\"ok\":false,\"why\":\"") + kRefusal + "\"}\n");
    // The table is checked before it is used: a missing slot means that not even the parse slot is
    // called.
    EXPECT_TRUE(netplay.log.slots().empty());
}

TEST_F(Handoff, ASettledMatchIsKeptAndAnswered) {
    test::write_text(record, "lobby=7");
    test::ProcessResult run = probe({"roms/game.nes"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> lines = test::split_lines(run.out);
    // Stops the test here if lines are missing, because the checks below index up to lines[3].
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "handoff=1 result=0 variable=(empty)");
    EXPECT_EQ(lines[1], "out=roms/game.nes");
    EXPECT_EQ(lines[3], "settled=1");
    EXPECT_EQ(run.err, "netplay handoff: " + record + " -> session 77, slot 2\n");
    EXPECT_EQ(status(), "{\"ok\":true}\n");
    // The eleven characters of {"ok":true} and one newline make 12 bytes, so nothing follows the
    // answer.
    EXPECT_EQ(status().size(), 12u);
    // The record survives the hand-off, and no temporary file stays beside the answer.
    EXPECT_EQ(test::file_names(folder.path()), (std::vector<std::string>{"match.rec", "match.rec.status"}));
}

TEST_F(Handoff, EveryRefusalIsAnsweredInTheStatusFile) {
    struct Case {
        const char* name;
        std::string record_bytes;
        std::vector<std::string> options;
        std::string why; // as written in the status file
    };
    // The size limit is 4 MiB: 4194305 bytes is one too many. Parse results 7 and 1 both refuse,
    // and an empty reason gives way to a general sentence. In the escaped case quotes and
    // backslashes gain a backslash, while the tab becomes a space.
    const Case cases[] = {
        {"empty record", "", {}, "the launch record " + record + " is empty or too large"},
        {"too large",
         std::string(4194305, 'r'),
         {},
         "the launch record " + record + " is empty or too large"},
        {"parse refused silently", "x", {"--parse", "7", ""}, "the game refused the launch record"},
        {"parse reason escaped",
         "x",
         {"--parse", "1", "bad \"seat\"\tor \\path"},
         "bad \\\"seat\\\" or \\\\path"},
        {"not settled", "x", {"--settle", "0"}, "the game could not settle the match"},
        {"not settled, with the layer's error",
         "x",
         {"--settle", "0", "--last-error", "host gone"},
         "the game could not settle the match: host gone"},
    };
    for (const Case& c : cases) {
        test::write_text(record, c.record_bytes);
        // The hand-off doesn't write over an existing status file, so the answer of the previous
        // case has to go first or this case would read it.
        std::filesystem::remove(record + ".status");
        // The case is const, so its options are copied before the game path is added behind them.
        test::ProcessResult run = probe([&] {
            auto options = c.options;
            options.push_back("game.nes");
            return options;
        }());
        // A refusal isn't a failure of the probe: it still exits with 0 and reports the outcome in
        // its output lines.
        ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
        EXPECT_EQ(test::split_lines(run.out)[0], "handoff=1 result=1 variable=(empty)") << c.name;
        EXPECT_EQ(test::split_lines(run.out)[3], "settled=0") << c.name;
        EXPECT_EQ(status(), "{\"ok\":false,\"why\":\"" + c.why + "\"}\n") << c.name;
        EXPECT_EQ(run.err.rfind("netplay handoff: ", 0), 0u) << c.name;
    }

    // The largest record is read whole.
    test::write_text(record, std::string(4194304, 'r'));
    // Exactly 4194304 bytes is accepted, so the limit is inclusive. The last refusal's answer is
    // removed first for the same reason as in the loop.
    std::filesystem::remove(record + ".status");
    EXPECT_EQ(test::split_lines(probe({"game.nes"}).out)[0], "handoff=1 result=0 variable=(empty)");
    EXPECT_EQ(status(), "{\"ok\":true}\n");
}

// The variable may name any path: the answer goes only beside a record that is a file, and never over a
// file that is there.
TEST_F(Handoff, TheAnswerReplacesNoFile) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string message; // the last line on standard error
    };
    const std::string status_path = record + ".status";
    // The first two cases expect no answer at all, because there is no record file to put it
    // beside. The third has a readable record, but its answer must give way to the notes already
    // there.
    const Case cases[] = {
        {"no record", [] {}, "netplay handoff: cannot read the launch record " + record},
        {"a record that is a folder", [&] { std::filesystem::create_directory(record); },
         "netplay handoff: cannot read the launch record " + record},
        {"a file where the answer goes",
         [&] {
             test::write_text(record, "x");
             test::write_text(status_path, "notes");
         },
         "netplay handoff: cannot write " + status_path + ": File exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case leaves a folder under the record's name, so the clean-up must cope with
        // a folder as well as a file.
        std::filesystem::remove_all(record);
        std::filesystem::remove(status_path);
        c.prepare();
        // Taken after the case is prepared and before the probe runs, so the comparison below
        // catches a new status file as well as changed notes.
        const std::map<std::string, std::string> before = test::read_tree(folder.path());
        const test::ProcessResult run = probe({"game.nes"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const std::vector<std::string> lines = test::split_lines(run.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.message);
        EXPECT_EQ(test::read_tree(folder.path()), before);
    }
}

TEST_F(Handoff, TheModsMustBeClearedForTheMatch) {
    test::write_text(record, "x");
    test::ScopedVariable named("ZORVAT_NETPLAY_LAUNCH", record.c_str());
    test::FakeNetplay netplay;
    // A marker byte in the fake's match. Finding it in the settings later shows that the match was
    // copied there.
    netplay.match[0] = 1;
    test::FakeModProvider mods;
    mods.answers["commit_netplay"] = 0;
    ZorvatLauncherCGameInfo game{};
    game.netplay = &netplay.table;
    game.mod_provider = &mods.table;
    ZorvatLauncherCSettings settings{};
    int result = -1;
    test::captured([&] { netplay_handoff(&settings, &game, nullptr, nullptr, 0, &result); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(status(), "{\"ok\":false,\"why\":\"the game's mods could not be cleared for the match\"}\n");
    // The match isn't put into the settings while the mods stand in the way; the byte keeps its
    // zero from the initialisation above.
    EXPECT_EQ(settings.netplay_match[0], 0);

    mods.answers["commit_netplay"] = 1;
    setenv("ZORVAT_NETPLAY_LAUNCH", record.c_str(), 1);
    // Filled beforehand so that the empty string checked below must have been written by the call,
    // which gets no game path.
    char out[8] = "old";
    test::captured([&] { netplay_handoff(&settings, &game, nullptr, out, sizeof out, &result); });
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(settings.netplay_match[0], 1);
    std::vector<std::string> slots = netplay.log.slots();
    // The log covers both calls. The first stops after take_match because the mods refuse; the
    // second goes on to match_taken, so the match is reported as taken only after the mods are
    // cleared.
    EXPECT_EQ(slots, (std::vector<std::string>{"parse_launch_record", "take_match", "parse_launch_record",
                                               "take_match", "match_taken"}));
}

// A code without a text gives null, not an empty string, and so do a null and an empty code. The
// second argument changes the answer for relay_unavailable: 1 speaks of a missing connection, 0 of
// port forwarding.
TEST(RelayErrorText, KnowsFourCodes) {
    EXPECT_EQ(launcher_model_relay_error_text(nullptr, 0), nullptr);
    EXPECT_EQ(launcher_model_relay_error_text("", 0), nullptr);
    EXPECT_EQ(launcher_model_relay_error_text("other", 1), nullptr);
    EXPECT_STREQ(launcher_model_relay_error_text("host_relay_spectators", 0),
                 "A match carried by the host can't include spectators. Remove them and press Play again.");
    EXPECT_NE(
        std::string(launcher_model_relay_error_text("ice_not_connected", 0)).find("Spectators can't join"),
        std::string::npos);
    EXPECT_NE(std::string(launcher_model_relay_error_text("host_relay_unproven", 0)).find("hasn't proven"),
              std::string::npos);
    EXPECT_NE(
        std::string(launcher_model_relay_error_text("relay_unavailable", 1)).find("no connection to you yet"),
        std::string::npos);
    EXPECT_NE(
        std::string(launcher_model_relay_error_text("relay_unavailable", 0)).find("port forwarding/UPnP"),
        std::string::npos);
}

} // namespace
