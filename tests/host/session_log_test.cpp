// The session log and the crash dumps, watched from outside a probe program.
#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "util/text.h"

namespace fs = std::filesystem;
using namespace testing;

namespace {

using Words = std::vector<std::string>;

// A missing folder gives an empty list instead of an exception, so a test can ask for files that
// were never made. Directory order is unspecified, hence the sort.
std::vector<fs::path> files_in(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    std::ranges::sort(files);
    return files;
}

// Each test gets its own temporary folder, in which the probe runs with the steps as its
// arguments. The probe is told to log to the relative folder "logs", which therefore lies inside
// the temporary one.
class SessionLog : public Test {
protected:
    test::ProcessResult run(Words steps) {
        steps.insert(steps.begin(), probe);
        return test::run_process(steps, {.directory = dir.path(), .environment = environment});
    }

    // With no log at all, at() throws and the test fails; with several, this is the first by name.
    fs::path log_path() const { return files_in(logs, ".log").at(0); }
    std::string log() const { return test::read_text(log_path()); }

    // The log after the lines that describe the computer.
    Words log_from_startup() const {
        // If the startup line is missing, find() gives npos and substr() throws, so a log cut
        // short cannot pass unnoticed.
        const std::string text = log();
        return test::split_lines(text.substr(text.find("[diagnostics] startup")));
    }

    // This must stay ahead of `logs`, which is initialized from it.
    test::TempDir dir;
    fs::path logs = dir / "logs";
    fs::path probe = test::build_path("tests/host/session_log_probe");
    Words environment = {"NESZORVAT_DIAGNOSTICS_DIR=logs"};
};

TEST_F(SessionLog, HoldsHeaderHeartbeatsAndExitLine) {
    // The "exit" step records code 7 without ending the process, so the probe still returns 0 from
    // main.
    EXPECT_EQ(run({"startup", "frames", "exit"}).exit_code, 0);

    EXPECT_THAT(log_path().filename(), MatchesRegex("neszorvat-20[0-9]{6}-[0-9]{6}-[0-9]{3}-[0-9]+-1\\.log"));
    // The comparison is exact: a permission for the group or for others would fail it.
    EXPECT_EQ(fs::status(log_path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // The dots around "diagnostics" stand for the square brackets, which would otherwise open a
    // character set.
    EXPECT_THAT(
        log(), ContainsRegex("^.diagnostics. session version=1.0.1 revision=unknown pointer_bits=64 time=UTC "
                             "backend=cycle\n"
                             ".diagnostics. Linux pid=[0-9]+ minidump_handler=ready dbghelp=ready "
                             "processors=[1-9][0-9]*\n"
                             ".diagnostics. CPU=[^ :][^\n]* SSE2=1\n"
                             ".diagnostics. executable=session_log_probe module_base=0x[0-9a-f]+\n"
                             ".diagnostics. Linux version=[1-9][0-9]*\\.[0-9]+ build=[0-9]+\n"));
    // Of the 601 frames, the first and the multiples of 300 give a heartbeat. Frame 601 gives none
    // but shows in the closing lines, with 601 * 1000 cycles.
    EXPECT_THAT(log_from_startup(),
                ElementsAre("[diagnostics] startup: entered main; initializing host",
                            "[diagnostics] heartbeat frame=1 cycles=1000 pc=C0DE",
                            "[diagnostics] heartbeat frame=300 cycles=300000 pc=C0DE",
                            "[diagnostics] heartbeat frame=600 cycles=600000 pc=C0DE",
                            "[diagnostics] exit code=7 frame=601 cycles=601000 pc=C0DE",
                            "[diagnostics] diagnostics stopped frame=601 cycles=601000 pc=C0DE"));
    EXPECT_THAT(files_in(logs, ".dmp"), IsEmpty());
}

TEST_F(SessionLog, NotesAnExitWithoutCode) {
    // No frame has run and no "exit" step was given, so the counters are still zero when main
    // returns.
    run({"startup"});
    EXPECT_THAT(log_from_startup(),
                ElementsAre(_, "[diagnostics] process exit without recorded return code",
                            "[diagnostics] diagnostics stopped frame=0 cycles=0 pc=0000"));
}

TEST_F(SessionLog, EveryOpeningMakesAFreshLogAndStartupKeepsItOpen) {
    // The two "enable" steps share log 1, since a third file would fail the check below. The first
    // "sync" closes that log; "startup" then opens log 2, which the second "sync" leaves open for
    // "exit" to write to.
    run({"enable", "enable", "frames", "sync", "frames", "startup", "sync", "exit"});

    const auto files = files_in(logs, ".log");
    ASSERT_THAT(files, ElementsAre(EndsWith("-1.log"), EndsWith("-2.log")));
    EXPECT_THAT(test::read_text(files[0]), EndsWith("diagnostics stopped frame=601 cycles=601000 pc=C0DE\n"));
    // The frames run between the two logs do not carry over, so the new log reports frame 0.
    EXPECT_THAT(test::read_text(files[1]), HasSubstr("exit code=7 frame=0 cycles=0 pc=0000\n"));
}

// A stream that is captured by the test stays where it is, while one that is closed or on a
// terminal moves to the log. The line "refused 42" is in the log in each case, and just once even
// when the error stream has moved there too.
TEST_F(SessionLog, TakesOnlyStreamsThatGoToNoFile) {
    const struct {
        Words setup;
        std::string in_log, out, err;
    } cases[] = {
        {{}, "refused 42\n", "to output\n", "to error\nrefused 42\n"},
        {{"terminal-output"}, "to output\nrefused 42\n", "", "to error\nrefused 42\n"},
        {{"close-output"}, "to output\nrefused 42\n", "", "to error\nrefused 42\n"},
        {{"terminal-error"}, "to error\nrefused 42\n", "to output\n", ""},
        {{"terminal-output", "terminal-error"}, "to output\nto error\nrefused 42\n", "", ""},
    };
    for (auto [steps, in_log, out, err] : cases) {
        SCOPED_TRACE(PrintToString(steps));
        // Without this, log_path() could return the log of an earlier case.
        fs::remove_all(logs);
        steps.insert(steps.end(), {"startup", "print", "exit"});
        const test::ProcessResult result = run(steps);
        // The expected text runs from the startup line to the exit line, so extra or repeated
        // output between them fails the check.
        EXPECT_THAT(log(), HasSubstr("initializing host\n" + in_log + "[diagnostics] exit"));
        EXPECT_EQ(result.out, out);
        EXPECT_EQ(result.err, err);
    }
}

TEST_F(SessionLog, TerminalShowsTheStreamsOnceAndNoNotes) {
    // The first "print" runs while the log holds the streams and the second after "disable" has
    // given them back. Both must show the same three lines once, with no "[diagnostics]" line
    // among them.
    run({"terminal-output", "terminal-error", "startup", "print", "disable", "print", "save-screen"});
    const std::string printed = "to output\nto error\nrefused 42\n";
    EXPECT_EQ(test::read_text(dir / "screen.txt"), printed + printed);
}

TEST_F(SessionLog, AnOutputFileNamedAfterTheTerminalDoesNotOverwriteTheLog) {
    // Opening /dev/stdout for writing truncates the file behind it. If the log itself stood in for
    // standard output, its first line would be lost here.
    run({"terminal-output", "startup", "print-by-name", "save-screen"});
    EXPECT_EQ(test::read_text(dir / "screen.txt"), "by name\n");
    EXPECT_THAT(log(), StartsWith("[diagnostics] session version="));
}

TEST_F(SessionLog, LeavesAPipeAlone) {
    // The shell puts the probe's path in $0. Sorting makes the order definite, because standard
    // output is buffered in a pipe and standard error is not.
    const auto result = test::run_process({"sh", "-c", "\"$0\" startup print 2>&1 | sort", probe},
                                          {.directory = dir.path(), .environment = environment});
    EXPECT_EQ(result.out, "refused 42\nto error\nto output\n");
}

TEST_F(SessionLog, ClosingGivesBackTheStreamsAndTheSignals) {
    // Printing after "disable" must leave no trace in the log, and "abort" must end the process by
    // SIGABRT; with the log open it would exit with code 3 instead.
    const auto result = run({"close-output", "terminal-error", "enable", "disable", "print", "abort"});
    EXPECT_EQ(result.signal, SIGABRT);
    EXPECT_THAT(log(), EndsWith("diagnostics stopped frame=0 cycles=0 pc=0000\n"));
}

TEST_F(SessionLog, ChoosesItsFolder) {
    // The default folder lies beside the executable, so a copy keeps these logs out of the build
    // tree.
    fs::copy_file(probe, dir / "probe");
    probe = dir / "probe";
    const std::string home = "HOME=" + (dir / "home").string();
    const std::string state = "XDG_STATE_HOME=" + (dir / "state").string();
    const auto run_with = [&](Words variables) {
        environment = {"NESZORVAT_DIAGNOSTICS_DIR=", "XDG_STATE_HOME", "HOME"};
        environment.insert(environment.end(), variables.begin(), variables.end());
        // Changing to "/" first shows that the choice does not depend on the working directory.
        return run({"chdir", "startup", "exit"}).err;
    };
    const auto no_log = [](int error) {
        return text_format("[diagnostics] Cannot create a session log (errno=%d)\n", error);
    };

    // The folder beside the executable comes first, even when both other variables are set.
    EXPECT_EQ(run_with({home, state}), "");
    EXPECT_THAT(files_in(dir / "diagnostics", ".log"), SizeIs(1));

    // Permissions would not stop root; a file in the folder's place does.
    fs::remove_all(dir / "diagnostics");
    test::write_text(dir / "diagnostics", "");
    EXPECT_EQ(run_with({}), no_log(ENOTDIR));
    // With the first choice blocked, XDG_STATE_HOME comes before HOME; a relative value, as in the
    // next run, is passed over in favour of HOME.
    EXPECT_EQ(run_with({home, state}), "");
    EXPECT_EQ(run_with({home, "XDG_STATE_HOME=relative"}), "");

    // A folder that the user chose has no fallback, and only its last level is created.
    EXPECT_EQ(run_with({home, "NESZORVAT_DIAGNOSTICS_DIR=" + (dir / "two/levels").string()}), no_log(ENOENT));
    // The byte 0xFF cannot occur in UTF-8, so the path is refused with EILSEQ.
    EXPECT_EQ(run_with({home, "NESZORVAT_DIAGNOSTICS_DIR=" + (dir / "\xFF").string()}), no_log(EILSEQ));

    // One log in each place also proves that the two refused folders above did not fall back to
    // HOME.
    EXPECT_THAT(files_in(dir / "state/NESZorvat/diagnostics", ".log"), SizeIs(1));
    EXPECT_THAT(files_in(dir / "home/.local/state/NESZorvat/diagnostics", ".log"), SizeIs(1));
}

TEST_F(SessionLog, ACrashLeavesItsLineAndADump) {
    // A signal shows up as its number in hexadecimal, so SIGSEGV, 11, becomes 0000000B, and the
    // process still dies of it. An abort and an uncaught exception share one code of their own and
    // exit with 3.
    const struct {
        const char* step;
        const char* exception;
        int signal, exit_code;
    } cases[] = {
        {"bad-write", "0000000B", SIGSEGV, -1},
        {"overflow", "0000000B", SIGSEGV, -1},
        {"two-threads", "0000000B", SIGSEGV, -1},
        {"locked-streams", "0000000B", SIGSEGV, -1},
        {"bus-error", "00000007", SIGBUS, -1},
        {"illegal", "00000004", SIGILL, -1},
        {"divide", "00000008", SIGFPE, -1},
        {"abort", "E0000001", 0, 3},
        {"throw", "E0000001", 0, 3},
    };
    for (const auto& crash : cases) {
        SCOPED_TRACE(crash.step);
        fs::remove_all(logs);
        // "logs" is a relative path, so changing the directory before the crash checks that the
        // dump still lands beside the log.
        const test::ProcessResult result = run({"startup", "frames", "chdir", crash.step});
        EXPECT_EQ(result.signal, crash.signal);
        EXPECT_EQ(result.exit_code, crash.exit_code);

        const std::string line = text_format(
            "CRASH exception=0x%s address=0x[0-9A-F]+ thread=[0-9]+ frame=601 cycles=601000 pc=C0DE",
            crash.exception);
        // The four skipped lines are the startup line and three heartbeats. The list is complete,
        // so two threads that crash together must still produce a single crash line.
        EXPECT_THAT(log_from_startup(), ElementsAre(_, _, _, _, MatchesRegex(".diagnostics. " + line),
                                                    "[diagnostics] minidump=written win32_error=0"));
        const std::string dump = test::read_text(log_path().replace_extension(".dmp"));
        EXPECT_THAT(dump, ContainsRegex("^NESZORVAT DUMP 1\n" + line));
        EXPECT_THAT(dump, HasSubstr("\n[stack]\n0000"));
        EXPECT_THAT(dump.substr(dump.find("[memory map]")), HasSubstr("session_log_probe"));
    }
}

TEST_F(SessionLog, TheDumpNamesTheFaultingCodeAndAddress) {
    // The crash step writes to 0xBAD0, an address with no mapping, which Linux reports as signal
    // 11 with code 1.
    run({"startup", "bad-write"});
    const std::string dump = test::read_text(log_path().replace_extension(".dmp"));
    EXPECT_THAT(dump, HasSubstr("\nsignal=11 code=1 fault_address=0xBAD0\n"));
    EXPECT_THAT(dump.substr(dump.find("[stack]")), HasSubstr(" executable+0x"));

    // The search finds the "rip" line, then the "+0x" after it, and skips the plus sign: "+0x1234"
    // at the end of the line gives "0x1234".
    const size_t start = dump.find("+0x", dump.find("\nrip ")) + 1;
    const std::string offset = dump.substr(start, dump.find('\n', start) - start);
    // The offset is relative to the executable, so addr2line can resolve it wherever the program
    // was loaded.
    EXPECT_THAT(test::run_process({"addr2line", "-Cfe", probe, offset}).out,
                HasSubstr("write_to_bad_address"));
}

TEST_F(SessionLog, ADumpThatCannotBeCreatedIsReported) {
    // The dump's name is taken before the crash. The writer must report EEXIST and leave that file
    // as it was, and the process must still exit with 3.
    EXPECT_EQ(run({"startup", "take-dump-name", "abort"}).exit_code, 3);
    EXPECT_THAT(log(), EndsWith(text_format("minidump=failed win32_error=%d\n", EEXIST)));
    EXPECT_EQ(test::read_text(log_path().replace_extension(".dmp")), "");
}

} // namespace
