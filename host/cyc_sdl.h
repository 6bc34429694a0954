// The window front end, as start-up drives it. The texts handed over outlive the run.
#pragma once

#include <cstdint>

// A window option of the command line; `value` is empty for one that takes none.
void cyc_sdl_option(const char* option, const char* value);

enum CycPrelaunchResult : int { kPrelaunchPlay = 0, kPrelaunchClosed = 1, kPrelaunchFailed = 2 };

// Loads the settings, opens the mod catalog and runs the launcher, which may replace `*image_path`. The last
// two results are the disk-system switch and the BIOS path of the settings.
CycPrelaunchResult cyc_sdl_prelaunch(const char** image_path, const char* disk_bios_path,
                                     int16_t* disk_setting, const char** bios_path);

// A fatal start-up error. Returns whether a box was shown.
bool cyc_sdl_error_box(const char* title, const char* text);

void cyc_sdl_image_path(const char* path);
void cyc_sdl_present_out(const char* path, int32_t every);

// Runs the powered-on machine in a window and returns a HostExitCode. A positive `scale` overrides the
// settings.
int cyc_sdl_main(const char* name, int scale);
