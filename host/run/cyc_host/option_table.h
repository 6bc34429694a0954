// The host's command-line options, as data.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/run/cyc_host/run_options.h"

struct Option {
    const char* name;
    int value_count;
    // Stores the arguments that follow the name; false refuses them.
    std::function<bool(const char* const* values)> apply;
    std::string complaint; // printed after the name when they are refused
    bool selects_headless = false;
};

// In matching order. The options write into `run`.
std::vector<Option> option_table(RunOptions& run);
