// The demonstration cartridge on its translated routines, native intervals and idle wait, against the
// interpreter.
#include "tests/host/program_fixture.h"
#include "util/text.h"

using namespace testing;

namespace {

// Plays the same cartridge with the same recorded input twice, once on the translated code and
// once with --interp-only, and requires identical results. The fixture copies the inputs into its
// folder, both_ways() runs the pair, and the tests compare the files and printed figures the runs
// leave. The last test checks that the build turns away other images.
constexpr int kFrames = 3000;

class TranslatedRun : public ProgramTest {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests may rely on the
        // files copied below.
        if (!NESZORVAT_TRANSLATES_LANTERN) GTEST_SKIP() << "this build translates another program";
        program = test::build_path("neszorvat");
        std::filesystem::copy_file(test::program_path("lantern"), folder / "lantern.nes");
        std::filesystem::copy_file(test::source_path("tools/translator/lantern_pads.txt"),
                                   folder / "pads.txt");
    }

    // Runs natively ("native") and on the interpreter ("interp"); `@` in the options stands for that name.
    std::pair<std::string, std::string> both_ways(const std::string& options) const {
        const auto one = [&](const std::string& name, const std::string& mode) {
            std::string expanded = options;
            // Replaces until no `@` is left, so the name put in must not hold one itself, or the
            // loop would not end.
            for (size_t at; (at = expanded.find('@')) != std::string::npos;)
                expanded.replace(at, 1, name);
            return run_ok(text_format("lantern.nes --frames %d --input pads.txt %s %s", kFrames, mode.c_str(),
                                      expanded.c_str()));
        };
        // A braced list is evaluated from left to right, so the native run ends before the
        // interpreter starts.
        return {one("native", ""), one("interp", "--interp-only")};
    }

    std::string text_of(const std::string& name) const { return test::read_text(folder / name); }
};

std::string line_starting(const std::string& text, const std::string& start) {
    for (const std::string& line : test::split_lines(text))
        if (line.starts_with(start)) return line;
    // With no such line the result is empty, and figure() turns that into -1, which fails the
    // lower bounds set below.
    return "";
}

// The number that follows `key` in `line`.
double figure(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::stod(line.substr(at + key.size()));
}

// Traced: every bus cycle of every translated routine is compared with the interpreter's.
TEST_F(TranslatedRun, TracesTheSameHashesAsTheInterpreter) {
    both_ways("--hash-out @.hashes");
    EXPECT_EQ(text_of("native.hashes"), text_of("interp.hashes"));
    // One line for each frame; this also rules out two files that agree because both are empty or
    // cut short.
    EXPECT_EQ(test::split_lines(text_of("native.hashes")).size(), size_t{kFrames});
}

// Untraced: intervals and the idle wait run, and must leave the same machine behind.
TEST_F(TranslatedRun, LeavesTheSameMachineAsTheInterpreter) {
    // Frames count from 0, so kFrames - 1 = 2999 is the last one, and state and memory are taken
    // at the very end of the run.
    const auto [native, interp] = both_ways(text_format(
        "--frame-log @.frames --frame-log-frames 0:599 --state-frame %d --state-out @.state --mem-frame %d "
        "--mem-out @.mem",
        kFrames - 1, kFrames - 1));
    for (const char* file : {".frames", ".state", ".mem"})
        EXPECT_EQ(text_of(std::string("native") + file), text_of(std::string("interp") + file)) << file;
    EXPECT_EQ(figure(line_starting(native, "mode=native"), " cycles="),
              figure(line_starting(interp, "mode=interp-only"), " cycles="));

    // Equal results alone would also come from a build that quietly interpreted everything, so
    // these figures prove that the native paths did the work.
    const std::string cpu = line_starting(native, "[path] cpu ");
    EXPECT_GE(figure(cpu, "native_percent="), 90) << cpu;
    EXPECT_GE(figure(line_starting(native, "[path] clock "), "native_interval="), 50);
    EXPECT_GT(figure(line_starting(native, "[path] wait "), " cycles, "), 0);
    EXPECT_EQ(figure(line_starting(interp, "[path] clock "), "native_interval="), 0);
}

TEST_F(TranslatedRun, RefusesEveryOtherImage) {
    REQUIRE_TEST_ROMS();
    const test::ProcessResult other =
        run(test::test_rom_path("nestest/nestest.nes").string() + " --frames 1");
    EXPECT_EQ(other.exit_code, 2);
    EXPECT_THAT(other.err,
                testing::MatchesRegex("this build plays only its own cartridge \\(program [0-9A-F]{8}, "
                                      "this image [0-9A-F]{8}\\); neszorvat-interp runs other images\n"));
    std::vector<uint8_t> image = test::read_bytes(folder / "lantern.nes");
    // Flips one bit of the program, 0x100 bytes past the 16-byte iNES header, to show that the
    // smallest change to the right cartridge is refused too.
    image.at(16 + 0x100) ^= 1;
    test::write_bytes(folder / "changed.nes", image);
    const test::ProcessResult result = run("changed.nes --frames 1");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_THAT(result.err, HasSubstr("this build plays only its own cartridge"));
}

} // namespace
