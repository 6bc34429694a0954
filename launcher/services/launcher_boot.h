// Two small services of the launcher's run layer that the window and the pages call: boot timing marks and
// the assets folder lookup.
#pragma once

#include <cstddef>

// Prints "[boot-timing] ..." to standard error when PSX_LAUNCHER_BOOT_TIMING or LNG_BOOT_TIMING is set and
// does not begin with "0" (decided on the first call). A null or empty label prints "?".
void launcher_boot_timing_mark(const char* label);

// The folder's "assets" subfolder when that exists, else the folder with its trailing separators removed.
// Returns the length written to `out`, 0 on failure (`out` then holds ""). One result is cached.
size_t launcher_assets_dir_resolve(const char* folder, char* out, size_t size);
