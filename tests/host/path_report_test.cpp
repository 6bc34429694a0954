// The path report of the built program, and its lists of fallbacks and providers.
#include "host/diagnostics/cyc_path_report.h"

#include <cstdlib>

#include "tests/host/program_fixture.h"
#include "tests/support/captured.h"
#include "util/text.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::MatchesRegex;

namespace {

using PathReport = ProgramTest;

// The exit report's lines, up to the profiler's, which follow it.
std::vector<std::string> exit_report(const std::string& out) {
    // Without this heading, start is npos and substr throws, which fails the test. The + 1 below
    // keeps the line break that ends the report's last line.
    const size_t start = out.find("[path] report exit\n");
    return test::split_lines(out.substr(start, out.find("\nHR_", start) + 1 - start));
}

// The lists only ever grow, so `fill` and the report run in a fresh process.
void expect_report_after(void (*fill)(), const testing::Matcher<const std::string&>& matcher) {
    // In this style the death test's child starts the test program anew and runs only this test,
    // so it inherits no fallbacks or providers from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto report = [fill] {
        // EXPECT_EXIT matches only what the child writes to stderr. What `fill` printed to stdout
        // is therefore passed on there, ahead of both reports.
        std::fputs(test::captured(fill).out.c_str(), stderr);
        cyc_path_report_print(stderr, nullptr);
        cyc_path_report_print(stderr, "exit");
        // Leaving this way runs no exit handlers or static destructors, so nothing they might
        // print can follow the report and upset the EndsWith matchers.
        std::_Exit(0);
    };
    EXPECT_EXIT(report(), testing::ExitedWithCode(0), matcher);
}

TEST_F(PathReport, OfARunWithoutCyclesHasOnlyZeros) {
    // ElementsAre fixes the number and order of the lines as well as their text. With no cycles,
    // frames or samples to divide by, the shares still have to print as zero. Only the providers
    // line is a pattern, which leaves the picture and synthesis names open.
    EXPECT_THAT(
        exit_report(run_ok("plain.nes --frames 0")),
        ElementsAre(
            "[path] report exit",
            MatchesRegex(R"(\[path\] providers picture=[A-Z]+ \(engine default\) audio=apu-operation )"
                         R"(\(engine default\) synthesis=[a-z-]+ clock=native-intervals \(engine default\) )"
                         R"(wait=native-wait \(engine default\))"),
            "[path] image mapper=0 region=ntsc cpu=zorvatiled+interpreter cartridge=stock cheats=0",
            "[path] picture unit=completed-picture-frames native=0 emulated=0 native_pct=0.000000 "
            "emulated_pct=0.000000",
            "[path] audio synthesis=emulated unit=synthesized-mono-samples native=0 emulated=0 "
            "native_pct=0.000000 emulated_pct=0.000000 scheduling=separate",
            "[path] prg_guards engine_default=on built=1 calls=0 rechecks=0 rejected=0 timing_samples=0 "
            "sampled_elapsed_ns=0 clock_errors=0 clock=host-monotonic-nanoseconds cost=unmeasured "
            "scope=modified-image-validation-only",
            "[path] cpu cycles=0 zorvatiled=0.0% interpreted=0.0% (rom 0.00% in 0 dispatch misses, ram 0.00% "
            "in 0 "
            "instructions, $6000+ 0.00%, $2000-$5FFF 0.00%) native_cycles=0 interpreted_cycles=0 "
            "unit=guest-cycles counted_cycles=0 native_percent=0.000000 interpreted_percent=0.000000",
            "[path] clock frames=0 native_interval=0.0% full_clock=0.0% dma=0.0% full-clock reasons: none",
            "[path] wait native=0.0% of cycles, 0 loop entries of 0 candidates (0 declined)",
            "[path] fallbacks none"));
}

// A board that keeps the picture on the dot-exact PPU is a fallback of the run, as the profiler names it.
TEST_F(PathReport, ListsTheFallbackOfThePicture) {
    std::filesystem::copy_file(test::program_path("board_mmc5"), folder / "mmc5.nes");
    const test::ProcessResult result = run("mmc5.nes --frames 2");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.err, HasSubstr("[ppu native] mapper 5: reference picture for this cartridge"));
    // The same reason, mmc5_ppu_reads, has to appear in the path report and in the profiler's line
    // below.
    EXPECT_THAT(result.out, HasSubstr("[path] fallbacks 1\n[path] fallback picture on the dot-exact PPU "
                                      "(mmc5_ppu_reads), 1 times\n"));
    EXPECT_THAT(result.out, HasSubstr("HR_ppu_native on=0 fallback=mmc5_ppu_reads fallback_powerons=1 "));
}

TEST_F(PathReport, DescribesTheRun) {
    const std::string out =
        run_ok("game.nes --frames 4 --region pal --interp-only --extra-scanlines 9 --wav-out a.wav");
    // Picture, sound and processor are counted apart: here the picture is fully native while the
    // sound is fully emulated and the code fully interpreted. A fragment that ends in a line break
    // also fixes the end of its line; the others stop before figures that depend on the run.
    for (const char* text : {
             "image mapper=1 region=pal cpu=interpreter-only cartridge=stock extra-scanlines cheats=0\n",
             "picture unit=completed-picture-frames native=4 emulated=0 native_pct=100.000000 "
             "emulated_pct=0.000000\n",
             "emulated_pct=100.000000 scheduling=separate\n",
             "zorvatiled=0.0% interpreted=100.0% (rom 100.00% in ",
             "clock frames=4 native_interval=0.0% full_clock=100.0% ",
         })
        EXPECT_THAT(out, HasSubstr(text));
}

TEST(PathReportDeathTest, CountsEveryFallbackAndKeepsSixteen) {
    // The first fallback formats to 200 digits, 199 zeros and a 1, and is cut to 159 characters,
    // so the final 1 is lost.
    std::string kept = "[path] fallback " + std::string(159, '0') + "\n";
    for (int i = 2; i <= 16; ++i)
        kept += text_format("[path] fallback number %d\n", i);

    const auto fall_back = [] {
        cyc_path_report_fallback("%0200d", 1);
        for (int i = 2; i <= 17; ++i)
            cyc_path_report_fallback("number %d", i);
    };
    // Each of the 17 calls prints its line at once, even the last, which no longer fits the list.
    // The report then counts 17 but lists the first 16.
    expect_report_after(
        fall_back, testing::AllOf(testing::StartsWith(kept + "[path] fallback number 17\n[path] report \n"),
                                  EndsWith("[path] fallbacks 17\n" + kept)));
}

// Returning false keeps the line out of the report, so these providers show up only in the exit
// report. With a null user the text is empty, and no line is printed for it either.
bool print_user(void* user, bool is_exit, char* text, size_t capacity) {
    std::snprintf(text, capacity, "%s", user ? static_cast<const char*>(user) : "");
    return is_exit;
}

TEST(PathReportDeathTest, AsksUpToThirtyTwoProvidersInOrder) {
    const auto register_providers = [] {
        // The texts and names are static because the reports read them after this lambda has
        // returned.
        static char texts[][8] = {"old", "new", "second", "last"};
        static std::string silent_names[29];
        cyc_path_report_register("a", print_user, texts[0]);
        cyc_path_report_register("b", print_user, texts[2]);
        // A provider without a function takes no place. If it did, "c" would be the thirty-third
        // and would be missing from the output.
        cyc_path_report_register("null", nullptr, nullptr);
        for (int i = 0; std::string & name : silent_names)
            cyc_path_report_register(name.assign(std::to_string(i++)).c_str(), print_user, nullptr);
        // This fills the last place: a, b, the 29 silent ones and c make 32. The next name is
        // turned away.
        cyc_path_report_register("c", print_user, texts[3]);
        cyc_path_report_register("too-many", print_user, texts[0]);
        // Registering a known name replaces its entry where it stands, even with the list full, so
        // "a new" is printed first.
        cyc_path_report_register("a", print_user, texts[1]);
    };
    expect_report_after(
        register_providers,
        testing::AllOf(HasSubstr("fallbacks none\n[path] report exit\n"),
                       EndsWith("fallbacks none\n[path] a new\n[path] b second\n[path] c last\n")));
}

TEST(PathReportText, IsCutToItsBuffer) {
    char text[12];
    // The result is the number of characters kept, 11 plus the closing zero in 12 bytes, not the
    // full length that snprintf would return.
    EXPECT_EQ(cyc_path_report_text(text, sizeof text, false), 11u);
    EXPECT_STREQ(text, "[path] prov");
}

} // namespace
