// The log of nestest's reference run, and the steps of a trace to compare with it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kNestestLogLines = 8991;

struct NestestStep {
    unsigned cycle, pc, a, x, y, s, p;
};

// Cycles count from the first step, and P lacks the two bits that exist only on the stack.
std::string nestest_describe(const NestestStep& step, const NestestStep& first);
std::vector<std::string> nestest_log_lines();
std::vector<NestestStep> nestest_logged_steps();
// The instruction lines of a trace written by cyc_trace_file.
std::vector<NestestStep> nestest_traced_steps(const std::string& trace);
