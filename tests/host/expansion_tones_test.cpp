// The cartridges' sound chips, heard in the program's recorded sound: the pitch of each tone that
// programs/tones_CHIP.s plays, against the chip's formula as measure_tones.py works it out.
#include "tests/host/program_fixture.h"

namespace {

class ExpansionTones : public ProgramTest, public testing::WithParamInterface<std::string> {};

TEST_P(ExpansionTones, HaveTheirPitch) {
    std::filesystem::copy_file(test::program_path("tones_" + GetParam()), folder / "tones.nes");
    const test::ProcessResult result = run("tones.nes --headless --frames 130 --wav-out tones.wav");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<std::string> tones = test::split_lines(
        test::run_script("tests/host/measure_tones.py", {GetParam(), folder / "tones.wav"}));
    ASSERT_FALSE(tones.empty());
    for (const std::string& tone : tones) {
        double expected = 0, measured = 0;
        std::istringstream(tone) >> expected >> measured;
        EXPECT_NEAR(measured / expected, 1.0, 0.01) << GetParam() << ": " << tone;
    }
}

INSTANTIATE_TEST_SUITE_P(Chips, ExpansionTones, testing::Values("mmc5", "vrc6", "5b", "n163", "vrc7"),
                         [](const auto& chip) { return "chip_" + chip.param; });

} // namespace
