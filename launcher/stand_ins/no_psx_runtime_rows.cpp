// The disc console's runtime option rows, until its settings pages exist: no rows, no groups.
#include "launcher/pages/settings/settings_panels.h"

int psx_runtime_rows(LauncherModel*, const char*, const char*, const char*, bool) {
    return 0;
}

void psx_package_group(LauncherModel*, const char*) {}
