// The program under an input script, a Zapper schedule and disk events, and the session log that it leaves.
#include "tests/host/program_fixture.h"

using namespace testing;

namespace {

// The copy puts the cartridge in the test's own folder, so that the command lines can name it
// without a path.
class ScriptedRun : public ProgramTest {
protected:
    ScriptedRun() { std::filesystem::copy_file(test::program_path("lantern"), folder / "lantern.nes"); }

    // Every call writes the same hashes.txt, but the lines are returned by value, so the results
    // of two runs can be compared afterwards.
    std::vector<std::string> hash_lines(const std::string& options) const {
        run_ok("lantern.nes --frames 30 --hash-out hashes.txt " + options);
        return lines_of("hashes.txt");
    }

    static void expect_change_from(size_t frame, const std::vector<std::string>& before,
                                   const std::vector<std::string>& after) {
        ASSERT_EQ(before.size(), after.size());
        // Checks both directions: the hashes are equal before the frame, and differ on every
        // single frame from it on. For frame 20, entry 19 must match and entry 20 must not.
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(before[i] != after[i], i >= frame) << "frame " << i;
    }
};

TEST_F(ScriptedRun, AnInputScriptChangesTheRunFromItsFrameOn) {
    // Only the held buttons of the two real ports reach the console.
    test::write_text(folder / "pads.txt", "10 L1:A\n10 X1:L\n10 3:A\n20 RIGHT\n25 -\n");
    // The three steps of frame 10 set a logical pad, a game word and the third pad, and must leave
    // the hashes alone; the first difference comes with RIGHT at frame 20. Releasing it at frame
    // 25 does not bring the hashes back together.
    expect_change_from(20, hash_lines(""), hash_lines("--input pads.txt"));
}

TEST_F(ScriptedRun, AZapperScheduleChangesTheRunFromItsFrameOn) {
    test::write_text(folder / "aim.txt", "15 128 120 1\n");
    // The run to compare with has the Zapper attached too, so the difference comes from the aim
    // and not from the port.
    expect_change_from(15, hash_lines("--zapper-port 2"),
                       hash_lines("--zapper-port 2 --zapper-input aim.txt"));
}

TEST_F(ScriptedRun, BadScriptsEndTheRun) {
    test::write_text(folder / "aim.txt", "10 1 2 0\n5 1 2 0\n");
    expect_error("plain.nes --zapper-port 2 --zapper-input aim.txt",
                 "aim.txt: Zapper input is ordered lines of FRAME X Y TRIGGER(0|1)");

    test::write_text(folder / "s.txt", "5 POKE 2000 1\n");
    expect_error("plain.nes --input s.txt",
                 "s.txt: cheat: $2000-$2000 is not RAM ($0000-$1FFF, $6000-$DFFF): POKE 2000 1");
}

TEST_F(ScriptedRun, CheatLinesWriteTheGamesRam) {
    // Runs the game under the script and returns the dump row that starts at address 0x60, or an
    // empty string if the dump has none. The dump is taken at frame 10, after the last command at
    // frame 8, and RAM starts as ones so that lowered bytes show.
    const auto row_60 = [&](const std::string& script) {
        test::write_text(folder / "s.txt", script);
        run_ok("plain.nes --frames 12 --ram-init ones --input s.txt --mem-frame 10 --mem-out m.txt");
        for (const std::string& line : lines_of("m.txt"))
            if (line.starts_with("ram 0060: ")) return line;
        // A lambda with a deduced type needs the same type from each return, so this one must be a
        // std::string like the line above.
        return std::string();
    };
    const std::string plain = row_60("");
    const std::string cheated = row_60("5 POKE 0075 09\n6 HOLD_MAX 0076 40\n7 POKE 0077 01 IF 0075 == 09\n"
                                       "8 POKE 0078 02 IF 0075 != 09\n");
    ASSERT_FALSE(plain.empty());
    const auto byte = [](const std::string& row, int index) {
        // The row's label takes 10 characters and each byte takes 3: two digits and a blank.
        // Address 0x75 is index 0x15 = 21 of the row, so its digits start at 10 + 63 = 73.
        return std::stoi(row.substr(10 + 3 * index, 2), nullptr, 16);
    };
    EXPECT_EQ(byte(cheated, 0x15), 0x09);
    // Shows that the byte is above the limit without the cheat, so that HOLD_MAX has something to
    // lower.
    EXPECT_EQ(byte(plain, 0x16), 0xFF);
    EXPECT_EQ(byte(cheated, 0x16), 0x40); // held at most 40
    // The condition holds because the poke of frame 5 has already put 09 at 0075. The opposite
    // condition at frame 8 must leave its byte as in the plain run.
    EXPECT_EQ(byte(cheated, 0x17), 0x01);
    EXPECT_EQ(byte(cheated, 0x18), byte(plain, 0x18));
}

// A state loaded at frame 200 brings the holds scheduled before it, but none of the earlier pokes; a poke of
// frame 200 itself applies.
TEST_F(ScriptedRun, CheatsResumeWithALoadedState) {
    // This run has no script, so the state carries no cheats. The hold checked below can only come
    // from the script that the second run reads.
    run_ok("plain.nes --frames 200 --ram-init ones --save-state 199:s.cycstate");
    test::write_text(folder / "s.txt", "100 POKE 0070 11\n150 HOLD 0071 22\n160 HOLD 0073 44\n"
                                       "170 UNHOLD 0073\n200 POKE 0072 33\n");
    run_ok("plain.nes --frames 210 --input s.txt --load-state s.cycstate --mem-frame 205 --mem-out m.txt");
    std::string row;
    for (const std::string& line : lines_of("m.txt"))
        if (line.starts_with("ram 0060: ")) row = line;
    ASSERT_FALSE(row.empty());
    const auto byte = [&](int index) { return std::stoi(row.substr(10 + 3 * index, 2), nullptr, 16); };
    EXPECT_EQ(byte(0x10), 0xFF) << "the poke of frame 100 was before the state";
    EXPECT_EQ(byte(0x11), 0x22) << "the hold of frame 150 came with it";
    EXPECT_EQ(byte(0x12), 0x33);
    EXPECT_EQ(byte(0x13), 0xFF) << "released at frame 170";
}

TEST_F(ScriptedRun, DiskEventsFindNoDiskInACartridgeRun) {
    test::write_text(folder / "disk.txt", "2 DISK_ACTION\n");
    // Five frames are 0 to 4, so the insert at frame 5 is counted among the three events but does
    // not run: the closing "mode=" line follows the eject directly.
    EXPECT_THAT(run_ok("plain.nes --frames 5 --fds-event 4:eject --fds-event 5:insert --input disk.txt"),
                HasSubstr("input: 0 steps, 3 disk events, 0 cheat commands from disk.txt\n"
                          "[cyc disk] f=2 disk action: none (side 0, target 0)\n"
                          "[cyc disk] f=4 eject (drive already empty)\nmode="));
}

TEST_F(ScriptedRun, TheSessionLogFollowsTheRun) {
    // The run has to pass frame 300 for the second heartbeat to appear in the log.
    run_ok("plain.nes --frames 301");
    const std::string log = test::read_text(std::filesystem::directory_iterator(logs.path())->path());

    // The dots stand for the square brackets, which a regular expression would take for a set of
    // characters.
    const auto note = [](const std::string& pattern) { return MatchesRegex(".diagnostics. " + pattern); };
    // Cuts off what the log holds before the startup line. From there on the list is exact: a line
    // too many, too few or out of order fails the test.
    EXPECT_THAT(test::split_lines(log.substr(log.find("[diagnostics] startup"))),
                ElementsAre(note("startup: entered main; initializing host"), note("reading selected ROM"),
                            note("starting selected mod plugins"), note("machine powered on mapper=0 .*"),
                            note("initializing game presentation"), note("game presentation ready"),
                            note("heartbeat frame=1 cycles=[0-9]+ pc=F000"),
                            note("heartbeat frame=300 cycles=[0-9]+ pc=F000"),
                            note("exit code=0 frame=301 cycles=[0-9]+ pc=F000"),
                            note("diagnostics stopped frame=301 cycles=[0-9]+ pc=F000")));
}

} // namespace
