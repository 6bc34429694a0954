// The session glue, as the game of sample_game.cpp sees it.
#include "tests/host/program_fixture.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;

namespace {

// Runs the sample game through the program and compares the order of its messages, which is how
// these tests see when each part of the session is called.
class Session : public ProgramTest {
protected:
    Session() { program = test::build_path("tests/host/sample_game"); }

    // What the game, the save states and the disk drive had to say.
    std::vector<std::string> events(const std::string& arguments) const {
        // Other output is dropped but the order is kept, so ElementsAre checks the full sequence
        // of the three kinds of message.
        std::vector<std::string> lines = test::split_lines(run_ok(arguments));
        std::erase_if(lines, [](const std::string& line) {
            return !line.starts_with("game: ") && !line.starts_with("state: ") &&
                   !line.starts_with("[cyc disk] ");
        });
        return lines;
    }
};

TEST_F(Session, CommitsModsThenAppliesOptionsThenStarts) {
    // The picture width stands first on the command line, yet the catalog and the plug-ins come
    // before it: mods are settled before any option is applied. The options then keep their own
    // order, on either side of the image name.
    EXPECT_THAT(events("--picture-width 1 game.nes --easy --mods-root mods --frames 1"),
                ElementsAre("game: catalog mods for lantern-of-moss-usa", "game: plug-ins active",
                            "game: replay told", "game: option --picture-width 1",
                            "game: option --easy (none)", "game: start sample, mods revision 1",
                            "game: OPTION --picture-width 1", StartsWith("game: begin 0"), "game: end 1"));
    // With no frames to run the game still starts, and without a catalog the mods stay at revision
    // 0.
    EXPECT_THAT(events("game.nes --frames 0"), ElementsAre("game: start sample, mods revision 0"));
}

TEST_F(Session, RefusesWhatTheGameOrTheCatalogRefuses) {
    expect_error("game.nes --headless --picture-width", "--picture-width needs a value");
    expect_error("game.nes --headless --picture-width wide", "--picture-width: invalid value wide");
    expect_error("game.nes --headless --hard", "unknown argument: --hard");
    expect_error("plain.nes --headless --mods-root mods", "mods: not for this image");
    // View 1 needs --replay-exact, as the last run shows; view 2 is refused even with it.
    expect_error("game.nes --headless --replay-view 1", "--replay-view: unavailable view mode");
    expect_error("game.nes --replay-exact --replay-view 2", "--replay-view: unavailable view mode");
    run_ok("game.nes --frames 0 --replay-exact --replay-view 1");
}

TEST_F(Session, UsageEndsWithTheGamesOptions) {
    // An option that takes a value is listed with VALUE and a plain switch without it.
    EXPECT_THAT(run("").err, EndsWith("on standard output\n"
                                      "       game options:\n"
                                      "         --picture-width VALUE  the width of the game's own picture\n"
                                      "         --easy  fewer moths\n"));
}

TEST_F(Session, PlugInsSeeTheScriptWhileTheMachineSeesTheGamesRewrite) {
    // Reads the A button of controller 2 into the accumulator, for ever.
    test::write_bytes(folder / "pad.nes", test::InesImage().with_code({
                                              0xA2, 0x01, 0x8E, 0x16, 0x40, // strobe on
                                              0xAD, 0x17, 0x40,             // lda $4017
                                              0x4C, 0x05, 0xF0,             // again
                                          }));
    // "0 A" holds 80 in the second column. "1 L1:START" replaces it with 10 from frame 1 until "2
    // L1:=" lifts that, and 80 returns. The entries for seats 4 and 2 stay in force for all three
    // frames.
    test::write_text(folder / "keys.txt", "0 A\n0 4:UP\n0 X2:L R\n1 L1:START\n2 L1:=\n");
    EXPECT_THAT(events("pad.nes --frames 3 --input keys.txt --hash-out h.txt"),
                ElementsAre(StartsWith("game: start"), "game: begin 0 seats 00/0 80/0 00/3 00/0 08/0 00/0",
                            "game: end 1", "game: begin 1 seats 00/0 10/0 00/3 00/0 08/0 00/0", "game: end 2",
                            "game: begin 2 seats 00/0 80/0 00/3 00/0 08/0 00/0", "game: end 3"));
    // The script presses no button in the third column, but the program reads 41, whose lowest bit
    // means pressed. That press can come only from the game's rewrite.
    EXPECT_THAT(lines_of("h.txt"), testing::Each(HasSubstr(" A=41 ")));
}

TEST_F(Session, GameSuppliesThePictureAndTheSound) {
    run_ok("game.nes --frames 2 --wav-out a.wav --present-out own.png --screenshot shot.png");
    EXPECT_THAT(describe("a.wav"), MatchesRegex("1 16 22050 [0-9]+ -1234 -1234"));
    // The game's own picture is 2x1, while the screenshot keeps the console's 256x240.
    EXPECT_THAT(describe("own.png"), StartsWith("2x1 "));
    EXPECT_THAT(describe("shot.png"), StartsWith("256x240 "));

    // A width that cannot be used is no error: the stock picture is presented instead, and it
    // matches the screenshot.
    for (const std::string unusable_width : {"0", "8193"}) {
        run_ok("game.nes --frames 2 --present-out stock.png --picture-width " + unusable_width);
        EXPECT_EQ(describe("stock.png"), describe("shot.png"));
    }
}

TEST_F(Session, LoadedStateContinuesAfterTheFrameItWasSavedAt) {
    // Two saves at one frame are made in command-line order, b before a. Frame 2 closes with "end
    // 3", so a state saved after it continues at frame 3.
    EXPECT_THAT(run_ok("game.nes --frames 4 --save-state 2:b --save-state 2:a"),
                HasSubstr("game: end 3\nstate: saved b after frame 2\nstate: saved a after frame 2\n"));

    // B is held from frame 1, so it still counts at frame 3 as 40. The eject of frame 2 lies
    // before the loaded state and is not made up for, which leaves one eject message. The run
    // stops at frame 4 of the whole game, not four frames after loading.
    test::write_text(folder / "keys.txt", "1 B\n2 DISK_EJECT\n3 DISK_EJECT\n");
    EXPECT_THAT(events("game.nes --frames 4 --load-state a --input keys.txt"),
                ElementsAre(StartsWith("game: start"), "game: state loaded",
                            "state: loaded a, continuing at frame 3",
                            "[cyc disk] f=3 eject (drive already empty)",
                            StartsWith("game: begin 3 seats 00/0 40/0"), "game: end 4"));
}

} // namespace
