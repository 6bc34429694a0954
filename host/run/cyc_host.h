// The program's driver: from the command line to a running game, headless or in a window. Main thread only.
#pragma once

#include "host/base/cyc_exit_code.h"

// --- cyc_host/start_up.cpp ---

// Returns a HostExitCode.
int host_main(int argc, const char* const* argv);
