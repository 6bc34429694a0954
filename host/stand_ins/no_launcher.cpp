// A build without the launcher: the run goes on with its image and the launcher's switches stay on the
// command line. The program links the launcher bridge in place of this file.
#include "host/window/cyc_ui.h"

#include <cstddef>

int cyc_ui_launcher(CycSettings*, const char*, const CycHostExtras*, const char**, uint8_t, CycDiskHandover*,
                    const ZorvatLauncherCModProvider*) {
    return 0;
}

int cyc_ui_launcher_switches(int*, char**) {
    return 0;
}

bool cyc_ui_launcher_skipped(int switches, int skip_setting) {
    return switches == 2 || (skip_setting != 0 && switches != 1);
}

// "rom.cfg" is the launcher's: without it no image is remembered.
bool cyc_ui_cached_rom(const char*, char* buffer, size_t capacity) {
    if (buffer && capacity) buffer[0] = '\0';
    return false;
}
