// The run without window, sound device or launcher: the tool for tests.
#pragma once

#include <cstdint>
#include <span>

#include "host/run/cyc_host/battery_saves.h"
#include "host/run/cyc_host/run_options.h"

// Runs the powered-on machine to the end, or until SIGINT, SIGTERM or SIGHUP has come, writes `saves` on
// every way out, and returns a HostExitCode. `prg` is the image's program ROM, in which the AccuracyCoin
// drivers find their tables.
int run_headless(const RunOptions& run, std::span<const uint8_t> prg, const BatterySaves& saves);
