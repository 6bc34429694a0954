// The loading window a port may show between the launcher and its first game frame.
#pragma once

#include <cstddef>

#include "launcher/port/launcher_ng_capi.h"

// Called about every 16 ms; a non-zero answer ends the window and is its result. `status` (zeroed before
// each call) is the line to show.
using ZorvatLauncherCLoadingPoll = int (*)(void* user, int cancel, char* status, size_t status_size);

// The poll's non-zero answer; -1 without a poll, or when the window could not open (the poll then runs with
// cancel set until it answers).
int zorvat_launcher_run_loading(const char* title, const ZorvatLauncherCGameInfo* game,
                                const char* assets_dir, ZorvatLauncherCLoadingPoll poll, void* user);
