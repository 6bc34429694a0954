// The option table, the usage text and what start-up refuses.
#include "host/run/cyc_host/command_line.h"
#include "host/run/cyc_host/option_table.h"

#include "tests/host/program_fixture.h"

using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using testing::StrEq;

namespace {

using CommandLine = ProgramTest;

// One row of a refusal table: the arguments that follow a fixed image name, and the message that
// expect_error is given for them. Both are string literals, so a row owns nothing.
struct Refusal {
    const char* arguments;
    const char* message;
};

// The name goes in front because parse_command_line takes the words as main gets them, with
// argv[0] first. The vector dies on return, but the literals its pointers name live as long as the
// program, so options that keep such a pointer stay valid. Pass literals, not the c_str() of a
// temporary string, and only arguments that parse, since value() is taken without a check.
RunOptions parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "neszorvat");
    return parse_command_line(arguments.size(), arguments.data()).value();
}

TEST_F(CommandLine, BadArgumentIsOneLineAndCodeTwo) {
    // Some rows fix the order of the checks. With "--ram-init random --bogus" the bad value is
    // named, as it comes first on the line. With "--steam-shortcut --bogus" the unknown word is
    // named, so the shortcut refusal waits until the whole line has been read. An option short of
    // its values counts as unknown: "--spam 1" has one value where two are needed.
    const Refusal refusals[] = {
        {"--bogus", "unknown argument: --bogus"},
        {"--HEADLESS", "unknown argument: --HEADLESS"},
        {"other.nes", "unknown argument: other.nes"},
        {"--frames", "unknown argument: --frames"},
        {"--spam 1", "unknown argument: --spam"},
        {"--tcp", "unknown argument: --tcp"},
        {"--ram-init random --bogus", "--ram-init: zeros, ones or pattern"},
        {"--zapper-port 3", "--zapper-port: 0, 1 or 2"},
        {"--zapper-port 12", "--zapper-port: 0, 1 or 2"},
        {"--region PAL", "--region: ntsc or pal"},
        {"--extra-scanlines 263", "--extra-scanlines: 0..262"},
        {"--extra-scanlines -1", "--extra-scanlines: 0..262"},
        {"--extra-scanlines 5x", "--extra-scanlines: 0..262"},
        {"--extra-scanlines ''", "--extra-scanlines: 0..262"},
        {"--console dendy", "--console: nes, famicom or default"},
        {"--ring-out ring.bin",
         "--ring-out: this is a player build without the event ring; use a development build"},
        {"--tcp 4000", "--tcp: this build has no TCP debug server; use a development build"},
        {"--frame-log-at nmi", "--frame-log-at: vblank or mesen"},
        {"--frame-log-frames 10:5", "--frame-log-frames: expected FIRST:LAST"},
        {"--frame-log-frames 5", "--frame-log-frames: expected FIRST:LAST"},
        {"--frame-log-frames -1:5", "--frame-log-frames: expected FIRST:LAST"},
        {"--ring-frames 1:2x", "--ring-frames: expected FIRST:LAST"},
        {"--fds-boot-disk 0A", "--fds-boot-disk: none or a side"},
        {"--fds-event 100:select", "--fds-event: FRAME:eject, FRAME:insert[=SIDE] or FRAME:select=SIDE"},
        {"--fds-profile fceux", "--fds-profile: mesen, mesen2 or hardware"},
        {"--fds-crc none", "--fds-crc: computed or mesen"},
        {"--fds-write-at tail", "--fds-write-at: head or mesen"},
        {"--present-size 640", "--present-size: WxH"},
        {"--present-size 640x0", "--present-size: WxH"},
        {"--replay-video 0,256,0", "--replay-video: MODE,WIDTH,DRAWABLE_W,DRAWABLE_H"},
        {"--replay-video 0,256,0,0,", "--replay-video: MODE,WIDTH,DRAWABLE_W,DRAWABLE_H"},
        {"--replay-video -1,256,0,0", "--replay-video: MODE,WIDTH,DRAWABLE_W,DRAWABLE_H"},
        {"--replay-view -1", "--replay-view: nonnegative view mode"},
        {"--replay-view 1x", "--replay-view: nonnegative view mode"},
        {"--save-state 5:", "--save-state: FRAME:FILE"},
        {"--save-state x:a.state", "--save-state: FRAME:FILE"},
        {"--save-state -1:a.state", "--save-state: FRAME:FILE"},
        {"--desktop-shortcut", "This launcher build does not provide shortcut creation."},
        {"--steam-shortcut", "This launcher build does not provide shortcut creation."},
        {"--steam-shortcut --bogus", "unknown argument: --bogus"},
    };
    // The image in front makes "other.nes" a second image, which is refused as an unknown
    // argument.
    for (const auto& [arguments, message] : refusals)
        expect_error(std::string("game.nes ") + arguments, message);
    // A refusal comes before any output is opened, so the folder gains no file.
    EXPECT_THAT(new_files(), IsEmpty());
}

TEST_F(CommandLine, StartUpRefusesWhatTheMachineOrTheBuildCannotDo) {
    // These arguments have the right form and fail only against the region, the cartridge or the
    // files at hand. 4294967296 is 2^32, which would become 0, a valid alignment, if it were cut
    // to 32 bits. "--align 5 --region pal" is measured against 0..4 although the region comes
    // later on the line, so the range is chosen after all options are known.
    const Refusal refusals[] = {
        {"--align -1", "--align: 0..3 for this region"},
        {"--align 4", "--align: 0..3 for this region"},
        {"--align 4294967296", "--align: 0..3 for this region"},
        {"--align 5 --region pal", "--align: 0..4 for this region"},
        {"--extra-scanlines 1", "--extra-scanlines requires an MMC1, UxROM or MMC3 cartridge"},
        {"--barcode 4901234567894",
         "barcode requires Datach, 8/12/13 digits with valid checksum, and a positive module duration"},
        {"--replay-exact --replay-view 0", "--replay-view: unavailable view mode"},
        {"--replay-video 0,256,0,0", "--replay-video: invalid geometry"},
        {"--replay-exact --replay-video 0,256,1920,0", "--replay-video: invalid geometry"},
        {"--input missing.txt", "cannot read missing.txt"},
        {"--zapper-input aim.txt", "--zapper-input needs a Zapper port"},

        {"--load-state a.state", "--load-state a.state: no save state there"},
        {"--replay-exact --replay-video 1,427,0,0", "--replay-video: invalid geometry"},
    };
    // "--frames 1" selects the headless run and keeps it to one frame should a row be accepted by
    // mistake.
    for (const auto& [arguments, message] : refusals)
        expect_error(std::string("plain.nes --frames 1 ") + arguments, message);
    // This build names no cartridge, so its mod catalog takes any image.
    run_ok("plain.nes --frames 1 --mods-root mods");
}

TEST_F(CommandLine, AcceptsTheLimitsAndTheInertOptions) {
    // The values sit on the edge of what is allowed: alignment 4 is the highest for PAL, 3:3 is a
    // range of one frame, and 0 extra scanlines pass on a cartridge for which 1 is refused. The
    // disk options have no effect on a cartridge, so the files they name need not exist.
    run_ok("plain.nes --frames 1 --extra-scanlines 0 --region pal --align 4 --ring-frames 3:3 "
           "--replay-exact --replay-video 0,256,640,480 --present-size 1x1 --hidden --config none.ini "
           "--fds-bios b.rom --fds-boot-disk none --fds-profile hardware --fds-crc mesen --fds-crc-check "
           "--fds-write-protect --fds-write-at head --fds-import-ips a --fds-export-ips b --fds-hle all");
    // Neither the settings file none.ini nor the export file b may appear.
    EXPECT_THAT(new_files(), IsEmpty());
}

TEST_F(CommandLine, NoImageGivesTheUsageText) {
    for (const char* arguments : {"", "--headless"}) {
        const test::ProcessResult result = run(arguments);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.out, ""); // not even the exit report
        const std::vector<std::string> lines = test::split_lines(result.err);
        // A fatal check, because front() and back() below are undefined on an empty vector. A line
        // added to the usage text changes this count and the one for --help.
        ASSERT_EQ(lines.size(), 27u);
        EXPECT_EQ(lines.front(), "usage: " + program.string() +
                                     " <rom.nes | disk.fds> [--interp-only] [--align N] [--scale N]");
        EXPECT_EQ(lines.back(), "       [--help] this text, on standard output");
    }
    // --help gives the same text on standard output.
    const test::ProcessResult help = run("--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(test::split_lines(help.out).size(), 27u);
}

// The usage text names every option the program takes, and none that it refuses.
TEST_F(CommandLine, TheUsageTextListsEveryOption) {
    // Fetched before the next line, whose variable hides the fixture's run method for the rest of
    // the test.
    const std::string usage = run("--help").out;
    RunOptions run;
    for (const Option& option : option_table(run)) {
        SCOPED_TRACE(option.name);
        // --ring-frames belongs here although the parser accepts it: like the other two it must be
        // absent from the usage text.
        const bool refused = std::string_view(option.name) == "--ring-out" ||
                             std::string_view(option.name) == "--tcp" ||
                             std::string_view(option.name) == "--ring-frames";
        // The name must be followed by a space or a bracket, or a longer option would pass for a
        // shorter one: "--frame-log" is also the start of "--frame-log-at". Comparing with
        // !refused checks both directions, that accepted options are listed and refused ones are
        // not.
        EXPECT_EQ(usage.find(std::string(option.name) + ' ') != std::string::npos ||
                      usage.find(std::string(option.name) + ']') != std::string::npos,
                  !refused)
            << usage;
    }
    // "--launcher" is no part of "--no-launcher", which has a single dash before the word, so each
    // of the two needs its own mention.
    for (const char* own : {"--launcher", "--no-launcher", "--help"})
        EXPECT_THAT(usage, HasSubstr(own));
}

// Without any display and without a driver asked for, neither the launcher nor the game runs unseen.
TEST_F(CommandLine, NoDisplayEndsTheWindowRunAtOnce) {
    // The first pass turns the launcher off and so tries the game's window; the second, with the
    // bare name, leaves the launcher to be tried.
    for (const char* launcher : {"NESZORVAT_NO_LAUNCHER=1", "NESZORVAT_NO_LAUNCHER"}) {
        SCOPED_TRACE(launcher);
        const test::ProcessResult result = test::run_process(
            {program.string(), "game.nes"}, {folder.path(),
                                             {"NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string(), "DISPLAY",
                                              "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", launcher}});
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_THAT(result.err,
                    HasSubstr("no display: a window run needs DISPLAY or WAYLAND_DISPLAY; --headless "
                              "runs without one\n"));
    }
    EXPECT_THAT(new_files(), IsEmpty());
}

TEST_F(CommandLine, WindowRunWithoutADisplayFails) {
    // The sample game's catalog suits the image, which the interpreter's would not.
    program = test::build_path("tests/host/sample_game");
    // One step in the script gives the "1 steps" expected below. That line is printed even though
    // SDL then fails, so the script is read before the window is set up.
    test::write_text(folder / "keys.txt", "0 A\n");
    const test::ProcessResult result = run("game.nes --scale 3 --window-input keys.txt --hidden");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, StartsWith("SDL initialization failed: "));
    EXPECT_THAT(result.out, HasSubstr("input: 1 steps"));

    // A missing limit and a limit of 0 are refused alike. The whole error text is compared, so
    // SDL's failure may not appear as well: this check comes before SDL is started.
    for (const char* limit : {"", " --exit-after 0"}) {
        const test::ProcessResult uncapped = run(std::string("game.nes --uncapped --hidden") + limit);
        EXPECT_EQ(uncapped.exit_code, 2) << limit;
        EXPECT_EQ(uncapped.err, "--uncapped requires a positive --exit-after frame limit\n") << limit;
    }
}

TEST(OptionTable, ExactlyTheRunOnlyOptionsSelectTheHeadlessRun) {
    // "1:2" is a good enough value for all of these but the numbers; after a flag it becomes the image.
    const auto value_for = [](std::string_view name) {
        // These options take a whole number, which "1:2" is not. The name is a string_view, so the
        // comparison is of the text and not of pointers.
        for (const char* number :
             {"--trace-frame", "--shot-every", "--state-frame", "--mem-frame", "--spam-seed",
              "--barcode-frame", "--barcode-module-cycles", "--align", "--scale", "--present-every"})
            if (name == number) return "1";
        return "1:2";
    };
    for (const char* name :
         {"--input",       "--barcode",   "--headless",    "--zapper-input", "--acccoin",      "--hash-out",
          "--trace-frame", "--trace-out", "--screenshot",  "--shot-every",   "--state-frame",  "--state-out",
          "--wav-out",     "--mem-frame", "--mem-out",     "--frame-log",    "--realtime",     "--save-state",
          "--load-state",  "--miss-log",  "--capture-log", "--replay-exact", "--ram-view-list"})
        EXPECT_TRUE(parse({name, value_for(name)}).headless) << name;
    // Tested apart from the list, since --frames needs a plain number and --spam takes two values.
    EXPECT_TRUE(parse({"--frames", "1"}).headless);
    EXPECT_TRUE(parse({"--spam", "1", "2"}).headless);

    for (const char* name :
         {"--spam-seed", "--spam-no-dpad", "--window-input", "--datach-save-file", "--barcode-frame",
          "--barcode-module-cycles", "--save-file", "--align", "--scale", "--interp-only", "--ring-frames",
          "--frame-log-frames", "--no-save", "--present-out", "--present-every", "--mods-root"})
        EXPECT_FALSE(parse({name, value_for(name)}).headless) << name;
    // These need values of their own form. None of them may select the headless run, so one parse
    // of them all is enough, though a failure does not tell which one did it.
    EXPECT_FALSE(parse({"--ram-init", "ones", "--zapper-port", "1", "--region", "pal", "--extra-scanlines",
                        "1", "--console", "nes", "--frame-log-at", "mesen", "--present-size", "1x1",
                        "--replay-video", "0,0,0,0", "--replay-view", "0"})
                     .headless);
}

TEST(OptionTable, LaterValuesWinExceptWhereTheyCollect) {
    // The frame number ends at the first colon, so "7:a:b" is frame 7 and the file "a:b".
    // --mods-root takes the next word whatever it looks like, so "--paused" becomes its value and
    // not an option. Of the two --frames the later, 12, stays, while the saves and the window
    // options are kept in the order given.
    const RunOptions run =
        parse({"--frames", "5", "--save-state", "7:a:b", "--hidden", "game.nes", "--frames", "12",
               "--mods-root", "--paused", "--save-state", "0:c", "--config", "x"});
    EXPECT_STREQ(run.image_path, "game.nes");
    EXPECT_EQ(run.frames, 12);
    EXPECT_THAT(run.state_saves, ElementsAre(FieldsAre(StrEq("a:b"), 7), FieldsAre(StrEq("c"), 0)));
    EXPECT_THAT(run.window_options, ElementsAre(FieldsAre(StrEq("--hidden"), StrEq("")),
                                                FieldsAre(StrEq("--mods-root"), StrEq("--paused")),
                                                FieldsAre(StrEq("--config"), StrEq("x"))));
}

} // namespace
