// The boards inside the whole console, checked by the programs/board_*.s that run on them.
#include <gtest/gtest.h>

#include "tests/console/console.h"
#include "tests/support/test_data.h"
#include "util/text.h"

namespace test {
namespace {

class BoardProgram : public testing::TestWithParam<std::string> {};

TEST_P(BoardProgram, PassesItsChecks) {
    enum ZeroPage { kResult, kCheckCount, kFound };
    constexpr uint8_t kPassed = 1;
    boot(read_bytes(program_path("board_" + GetParam())));
    run_frames(120); // the Bandai program rewrites its EEPROM, the MMC5 one multiplies 65,536 times
    const uint8_t* ram = cyc_cpu_ram();
    EXPECT_EQ(ram[kResult], kPassed) << text_format("check %u read $%02X", ram[kCheckCount], ram[kFound]);
}

INSTANTIATE_TEST_SUITE_P(Families, BoardProgram,
                         testing::Values("mmc1", "mmc3", "vrc4", "fme7", "bandai", "mmc5"),
                         [](const auto& board) { return board.param; });

} // namespace
} // namespace test
