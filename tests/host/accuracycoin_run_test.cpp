// The program driving the real AccuracyCoin: the accuracy figure of the whole console model.
#include "tests/host/program_fixture.h"
#include "util/text.h"

using namespace testing;

namespace {

class AccuracyCoinRun : public ProgramTest {
protected:
    void SetUp() override {
        // This has to come before the copy, because copy_file throws when its source does not
        // exist.
        REQUIRE_TEST_ROMS();
        std::filesystem::copy_file(test::test_rom_path("AccuracyCoin/AccuracyCoin.nes"), folder / "coin.nes");
    }

    // From the first listed test to the summary line.
    static std::string report_in(const std::string& output) {
        // Lines of other kinds are dropped, and each kept line ends in a newline again, so the
        // result can be compared with a whole literal.
        std::string report;
        for (const std::string& line : test::split_lines(output))
            if (line.starts_with("  [") || line.starts_with("AccuracyCoin: ")) report += line + '\n';
        return report;
    }

    static int frames_in(const std::string& output) {
        // The search starts at the line that begins with mode=, so an earlier frames= is not
        // taken; stoi then stops at the first character that is no digit.
        const std::string_view field = " frames=";
        return std::stoi(output.substr(output.find(field, output.find("\nmode=")) + field.size()));
    }

    // Runs again to dump the memory of the last frame, and has a separate script make the report of that.
    std::string reference_report(const std::string& arguments, int frames) const {
        // Frames count from 0, so a run of 100 frames is dumped at frame 99.
        run(arguments + text_format(" --mem-frame %d --mem-out memory.txt", frames - 1));
        return test::run_script("tests/host/accuracycoin_reference.py",
                                {folder / "coin.nes", folder / "memory.txt"});
    }
};

// The report is in the form report_in() returns: result lines first, if there are any, then the
// summary.
struct PinnedRun {
    int alignment;
    bool check_against_memory; // doubles the time
    std::string report;
};

// A report may only ever change by losing a FAIL line.
const PinnedRun kPinnedRuns[] = {
    {0, true, "AccuracyCoin: 141/141 passed, 0 failed, 0 skipped, 0 not run\n"},
    {1, false, "AccuracyCoin: 141/141 passed, 0 failed, 0 skipped, 0 not run\n"},
    {2, true, "AccuracyCoin: 141/141 passed, 0 failed, 0 skipped, 0 not run\n"},
    {3, false, "AccuracyCoin: 141/141 passed, 0 failed, 0 skipped, 0 not run\n"},
};

class AccuracyCoinPinned : public AccuracyCoinRun, public WithParamInterface<PinnedRun> {};

TEST_P(AccuracyCoinPinned, GivesThePinnedReport) {
    const PinnedRun& pinned = GetParam();
    const std::string arguments = text_format("coin.nes --headless --acccoin --align %d", pinned.alignment);
    const test::ProcessResult result = run(arguments);

    EXPECT_EQ(report_in(result.out), pinned.report);
    EXPECT_THAT(result.out, Not(HasSubstr("TIMEOUT")));
    // A report that opens with a result line has a failed or unfinished test and goes with exit
    // code 1; one that opens with the summary goes with 0.
    EXPECT_EQ(result.exit_code, pinned.report.starts_with("  [") ? 1 : 0);
    if (!pinned.check_against_memory) return;
    // The second run repeats the same alignment and dumps the last frame of the first, so both
    // reports describe the same moment.
    EXPECT_EQ(report_in(result.out), reference_report(arguments, frames_in(result.out)));
}

INSTANTIATE_TEST_SUITE_P(Alignment, AccuracyCoinPinned, ValuesIn(kPinnedRuns));

TEST_F(AccuracyCoinRun, AFrameLimitLeavesTestsNotRun) {
    const std::string arguments = "coin.nes --acccoin --frames 100";
    const test::ProcessResult result = run(arguments + " --hash-out hashes.txt");

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(lines_of("hashes.txt").back(), StartsWith("99 "));
    EXPECT_THAT(result.out, AllOf(HasSubstr("  [----] "), Not(HasSubstr("TIMEOUT"))));
    EXPECT_EQ(report_in(result.out), reference_report(arguments, 100));
}

TEST_F(AccuracyCoinRun, AnImageWithoutTheMenuIsRefused) {
    expect_error("plain.nes --acccoin --ram-init zeros",
                 "--acccoin: plain.nes is not AccuracyCoin: it has no menu of tests");
}

TEST_F(AccuracyCoinRun, SpamRerunsTwoTests) {
    const auto spam = [&](const std::string& options) {
        // Both counts must start with a digit from 1 to 9, so a run in which no test finished does
        // not match.
        const std::string output = run_ok("coin.nes --spam 1 2 --frames 200 " + options);
        EXPECT_THAT(output, ContainsRegex("\nspam: page 2 row 2, results \\$470 and \\$471\n"
                                          "spam: [1-9][0-9]* results, [1-9][0-9]* passed, 0 failed\nmode="));
    };
    // Frame 199 is the last of the 200, so each dump shows the effect of the whole run's presses.
    spam("--mem-frame 199 --mem-out both.txt");
    spam("--mem-frame 199 --mem-out seeded.txt --spam-seed 7");
    spam("--mem-frame 199 --mem-out one.txt --spam-no-dpad");
    // Equal dumps would mean that the seed, or below the missing d-pad, changed nothing.
    EXPECT_TRUE(lines_of("seeded.txt") != lines_of("both.txt"));
    EXPECT_TRUE(lines_of("one.txt") != lines_of("both.txt"));
}

} // namespace
