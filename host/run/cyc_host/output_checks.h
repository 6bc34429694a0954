// Start-up checks of the files a run reads and writes. Each refusal is explained on standard error.
#pragma once

#include "host/run/cyc_host/battery_saves.h"
#include "host/run/cyc_host/run_options.h"

// False when no output can be written where it is asked for: over the image, a file the run reads (the input
// script, the Zapper schedule, the state to load) or another output, in a folder that is missing or closed,
// under a name too long, or over a pipe or a device; and when an output is due at a frame after the run's
// last, or a frame is given without its file or the reverse; and when a file the run reads is a pipe or a
// device. Once they pass, the numbered pictures may take the place of none of these files.
bool check_run_files(const RunOptions& run, const BatterySaves& saves);

// False for a --config that is not a regular file, or that is the image, the input script or an output, which
// the settings would be written over. Done before the settings are read, and again once the image is known.
bool check_settings_file(const RunOptions& run, const BatterySaves& saves = {});

// False for a script that is a pipe or a device. `option` names it in the message. A null path passes.
bool check_script_file(const char* option, const char* path);
