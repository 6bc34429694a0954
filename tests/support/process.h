// Child processes for tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test {

struct ProcessResult {
    int exit_code = -1; // -1 when a signal ended the process
    int signal = 0;
    std::string out, err;
};

struct ProcessOptions {
    std::filesystem::path directory;      // working folder; empty: ours
    std::vector<std::string> environment; // "NAME=value" sets a variable, "NAME" removes it
};

// Runs command[0] (looked up on PATH, no shell) and waits for it to end.
ProcessResult run_process(const std::vector<std::string>& command, const ProcessOptions& options = {});

} // namespace test
