// nestest's automatic mode against the log of a reference run.
#include <gtest/gtest.h>

#include "hardware/cpu6502.h"
#include "native/cyc_trace.h"
#include "tests/conformance/nestest_log.h"
#include "tests/console/console.h"
#include "tests/support/ines_image.h"
#include "tests/support/test_data.h"

namespace {

// Runs as many instructions as the log holds.
std::vector<NestestStep> traced_steps() {
    return nestest_traced_steps(test::printed([](FILE* file) {
        cyc_trace_enabled = true;
        cyc_trace_file = file;
        cpu_power_on_sequence();
        for (size_t i = 0; i < kNestestLogLines; ++i)
            cpu_interp_step();
        cyc_trace_file = nullptr;
        cyc_trace_enabled = false;
    }));
}

TEST(Nestest, TraceMatchesTheLog) {
    REQUIRE_TEST_ROMS();
    test::Bytes image = test::read_bytes(test::test_rom_path("nestest/nestest.nes"));
    const size_t reset_vector = test::kInesHeaderSize + (kResetVector & 0x3FFF);
    image.at(reset_vector) = 0x00;
    image.at(reset_vector + 1) = 0xC0;

    // The ROM writes its two result bytes only on a failure.
    cyc_ram_init = kRamInitZeros;
    test::boot(image);
    cyc_ram_init = kRamInitPattern;

    const std::vector<NestestStep> expected = nestest_logged_steps(), actual = traced_steps();
    ASSERT_EQ(expected.size(), kNestestLogLines);
    ASSERT_EQ(actual.size(), kNestestLogLines);
    for (size_t i = 0; i < kNestestLogLines; ++i)
        ASSERT_EQ(nestest_describe(actual[i], actual[0]), nestest_describe(expected[i], expected[0]))
            << "line " << i + 1;
    EXPECT_EQ(cyc_cpu_ram()[2], 0);
    EXPECT_EQ(cyc_cpu_ram()[3], 0);
}

TEST(Nestest, InstructionLengthsMatchTheLog) {
    REQUIRE_TEST_ROMS();
    for (const std::string& line : nestest_log_lines()) {
        unsigned opcode = 0, operand = 0;
        const int length = std::sscanf(line.substr(6, 8).c_str(), "%x %x %x", &opcode, &operand, &operand);
        ASSERT_EQ(cpu6502_op_length.at(opcode), length) << line;
    }
}

} // namespace
