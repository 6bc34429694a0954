// nestest's automatic mode against the log of a reference run.
#include <gtest/gtest.h>

#include "hardware/cpu6502.h"
#include "native/cyc_trace.h"
#include "tests/console/console.h"
#include "tests/support/ines_image.h"
#include "tests/support/test_data.h"
#include "util/text.h"

namespace {

constexpr size_t kLogLines = 8991;

struct Step {
    unsigned cycle, pc, a, x, y, s, p;
};

// Cycles count from the first step, and P lacks the two bits that exist only on the stack.
std::string describe(const Step& step, const Step& first) {
    return text_format("+%u PC=%04X A=%02X X=%02X Y=%02X S=%02X P=%02X", step.cycle - first.cycle, step.pc,
                       step.a, step.x, step.y, step.s, step.p & ~(kStatusBreak | kStatusAlwaysSet));
}

// "C000  4C F5 C5  JMP $C5F5       A:00 X:00 Y:00 P:24 SP:FD PPU:  0, 21 CYC:7"
std::vector<std::string> log_lines() {
    return test::split_lines(test::read_text(test::test_rom_path("nestest/nestest.log")));
}

std::vector<Step> logged_steps() {
    std::vector<Step> steps;
    for (const std::string& line : log_lines()) {
        Step& step = steps.emplace_back(Step{.pc = unsigned(std::stoul(line, nullptr, 16))});
        std::sscanf(&line.at(line.find(" A:")), " A:%x X:%x Y:%x P:%x SP:%x PPU:%*d,%*d CYC:%u", &step.a,
                    &step.x, &step.y, &step.p, &step.s, &step.cycle);
    }
    return steps;
}

// Runs as many instructions as the log holds.
std::vector<Step> traced_steps() {
    const std::string trace = test::printed([](FILE* file) {
        cyc_trace_enabled = true;
        cyc_trace_file = file;
        cpu_power_on_sequence();
        for (size_t i = 0; i < kLogLines; ++i)
            cpu_interp_step();
        cyc_trace_file = nullptr;
        cyc_trace_enabled = false;
    });

    std::vector<Step> steps;
    for (const std::string& line : test::split_lines(trace)) {
        Step step;
        if (std::sscanf(line.c_str(), "%u INSN PC=%x A=%x X=%x Y=%x S=%x P=%x", &step.cycle, &step.pc,
                        &step.a, &step.x, &step.y, &step.s, &step.p) == 7)
            steps.push_back(step);
    }
    return steps;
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

    const std::vector<Step> expected = logged_steps(), actual = traced_steps();
    ASSERT_EQ(expected.size(), kLogLines);
    ASSERT_EQ(actual.size(), kLogLines);
    for (size_t i = 0; i < kLogLines; ++i)
        ASSERT_EQ(describe(actual[i], actual[0]), describe(expected[i], expected[0])) << "line " << i + 1;
    EXPECT_EQ(cyc_cpu_ram()[2], 0);
    EXPECT_EQ(cyc_cpu_ram()[3], 0);
}

TEST(Nestest, InstructionLengthsMatchTheLog) {
    REQUIRE_TEST_ROMS();
    for (const std::string& line : log_lines()) {
        unsigned opcode = 0, operand = 0;
        const int length = std::sscanf(line.substr(6, 8).c_str(), "%x %x %x", &opcode, &operand, &operand);
        ASSERT_EQ(cpu6502_op_length.at(opcode), length) << line;
    }
}

} // namespace
