// The window front end of a build without one: no launcher, no message boxes, and a run that says so.
#include "host/cyc_diagnostics.h"
#include "host/cyc_host.h"
#include "host/cyc_sdl.h"

void cyc_sdl_option(const char*, const char*) {}

CycPrelaunchResult cyc_sdl_prelaunch(const char**, const char*, int16_t* disk_setting,
                                     const char** bios_path) {
    *disk_setting = -1;
    *bios_path = nullptr;
    return kPrelaunchPlay;
}

bool cyc_sdl_error_box(const char* title, const char* text) {
    cyc_diagnostics_note("error title=%s text=%s", title, text);
    return false;
}

void cyc_sdl_image_path(const char*) {}

void cyc_sdl_present_out(const char*, int32_t) {}

int cyc_sdl_main(const char*, int) {
    cyc_diagnostics_error("this build has no window; run it with --headless\n");
    return kExitFailed;
}
