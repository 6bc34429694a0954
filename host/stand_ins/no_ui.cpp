// The in-game menus of a build without them: none opens, nothing is drawn.
#include "host/cyc_ui.h"

bool cyc_ui_menu_open() {
    return false;
}

void cyc_ui_render() {}

void cyc_state_ui_picture(const uint32_t*, int, int) {}
