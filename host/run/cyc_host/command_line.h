// The command line. The options themselves are listed in option_table.cpp.
#pragma once

#include <cstdio>
#include <optional>

#include "host/run/cyc_host/run_options.h"

// Stops at the first bad argument, with one line on standard error. Disk events go straight to their
// schedule, and the game's own options to the session.
std::optional<RunOptions> parse_command_line(int argc, const char* const* argv);

void print_usage(FILE* stream, const char* program);
