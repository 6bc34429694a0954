#include "tests/conformance/nestest_log.h"

#include <cstdio>

#include "hardware/cpu6502.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"
#include "util/text.h"

std::string nestest_describe(const NestestStep& step, const NestestStep& first) {
    return text_format("+%u PC=%04X A=%02X X=%02X Y=%02X S=%02X P=%02X", step.cycle - first.cycle, step.pc,
                       step.a, step.x, step.y, step.s, step.p & ~(kStatusBreak | kStatusAlwaysSet));
}

// "C000  4C F5 C5  JMP $C5F5       A:00 X:00 Y:00 P:24 SP:FD PPU:  0, 21 CYC:7"
std::vector<std::string> nestest_log_lines() {
    return test::split_lines(test::read_text(test::test_rom_path("nestest/nestest.log")));
}

std::vector<NestestStep> nestest_logged_steps() {
    std::vector<NestestStep> steps;
    for (const std::string& line : nestest_log_lines()) {
        NestestStep& step = steps.emplace_back(NestestStep{.pc = unsigned(std::stoul(line, nullptr, 16))});
        std::sscanf(&line.at(line.find(" A:")), " A:%x X:%x Y:%x P:%x SP:%x PPU:%*d,%*d CYC:%u", &step.a,
                    &step.x, &step.y, &step.p, &step.s, &step.cycle);
    }
    return steps;
}

std::vector<NestestStep> nestest_traced_steps(const std::string& trace) {
    std::vector<NestestStep> steps;
    for (const std::string& line : test::split_lines(trace)) {
        NestestStep step;
        if (std::sscanf(line.c_str(), "%u INSN PC=%x A=%x X=%x Y=%x S=%x P=%x", &step.cycle, &step.pc,
                        &step.a, &step.x, &step.y, &step.s, &step.p) == 7)
            steps.push_back(step);
    }
    return steps;
}
