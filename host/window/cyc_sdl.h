// The window front end, as start-up drives it. The texts handed over outlive the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hardware/cyc_machine.h"

// A window option of the command line; `value` is empty for one that takes none.
void cyc_sdl_option(const char* option, const char* value);

enum CycPrelaunchResult : int {
    kPrelaunchPlay = 0,
    kPrelaunchClosed = 1,
    kPrelaunchFailed = 2,
    kPrelaunchNoDisplay = 3, // SDL found only a driver that shows nothing, and nobody asked for one
};

// The launcher switches of the command line (`launcher_switches` of cyc_ui.h): 1 runs the launcher once even
// where the settings or NESZORVAT_NO_LAUNCHER skip it, 2 skips this run's launcher.
void cyc_sdl_launcher_switches(int switches);
// Loads the input script (--input) that the window run plays back. A failure is explained on standard error.
bool cyc_sdl_input_script(const char* path);

// Loads the settings, opens the mod catalog and runs the launcher, which may replace `*image_path`. The last
// two results are the disk-system switch and the BIOS path of the settings.
CycPrelaunchResult cyc_sdl_prelaunch(const char** image_path, const char* disk_bios_path,
                                     int16_t* disk_setting, const char** bios_path);

// A fatal start-up error. Returns whether a box was shown.
bool cyc_sdl_error_box(const char* title, const char* text);
// Whether a message box may be shown: not under --hidden, nor with SDL's dummy or offscreen video.
bool cyc_sdl_boxes_allowed();

void cyc_sdl_image_path(const char* path);
// The region the console will be powered on in (--region). The remembered image and the launcher check an
// image for it before the run reads one, so that they offer only an image that the run then plays.
void cyc_sdl_set_region(CycRegion region);
CycRegion cyc_sdl_region();
// The image's content CRC, which names its quick slot beside the image's name.
void cyc_sdl_image_crc(uint32_t crc);
void cyc_sdl_present_out(const char* path, int32_t every);

// Runs the powered-on machine in a window and returns a HostExitCode. A positive `scale` overrides the
// settings.
int cyc_sdl_main(const char* name, int scale);

// --- The pieces of the window run that stand on their own

// The window for `scale` pictures of `picture_w` x `picture_h` in an area of `available_w` x
// `available_h` (either 0 or less: no limit): one picture less while it does not fit, then scaled down
// with the picture's aspect.
void cyc_window_fit(int scale, int picture_w, int picture_h, int available_w, int available_h, int* width,
                    int* height);

// The Alt+Enter latch over a snapshot of 512 scancodes: while it holds without Alt, Enter reads released.
void cyc_enter_latch(uint8_t* keys, uint8_t* latch);

// One step of a --virtual-pad script: from `frame` on, these buttons (bit n: SDL's button n) and axes.
struct CycPadStep {
    int32_t frame;
    uint32_t buttons;
    int16_t axes[6];
};
// Each line "FRAME CODE CODE ... [- anything]", codes as the settings file writes pad bindings. An unknown
// code is explained on standard error, naming `file`, and leaves no steps.
bool cyc_vpad_parse(const std::vector<std::string>& lines, const char* file, std::vector<CycPadStep>* steps);

// Game controllers open now.
int32_t cyc_sdl_pad_count();

constexpr size_t kCycSlotPathSize = 1200;
// The quick slot's name for an image: after the last separator, "game" when empty, without the extension.
size_t cyc_slot_base_name(const char* image, char* name, size_t size);
