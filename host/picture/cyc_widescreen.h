// The names of the wide modes a game's extension may ask for, and hooks a threaded presenter calls.
#pragma once

#include <cstdint>

#include "host/picture/cyc_video.h"

// "16-9", "21-9", "32-9"; any other name, or none, fits the window.
CycVideoMode cyc_widescreen_mode(const char* name);
// True for a table whose first entry is set; nothing is kept.
bool cyc_widescreen_register(const void* const* table);
// 0 for the main thread, 1 for the emulation thread. Threads are not pinned on this system.
void cyc_affinity_pin(int32_t role);
