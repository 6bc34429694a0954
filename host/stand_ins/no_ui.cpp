// A build without the in-game menus: the menus do not open, and the host record is kept so that the
// quick-slot callbacks stay reachable. The ui/ objects of the two programs define every one of these.
#include <cstdio>

#include "host/window/cyc_ui.h"

namespace {

const CycUiHost* s_host;

} // namespace

bool cyc_ui_init(SDL_Window*, SDL_Renderer*, const CycUiHost* host) {
    s_host = host;
    std::fputs("cyc ui: the in-game menus are not in this build\n", stderr);
    return false;
}

const CycUiHost* cyc_ui_host() {
    return s_host;
}

void cyc_ui_shutdown() {}
void cyc_ui_process_event(const SDL_Event*) {}
bool cyc_ui_menu_open() {
    return false;
}
void cyc_ui_toggle_menu() {}
bool cyc_ui_open_states(int) {
    return false;
}
void cyc_ui_nav(int, int) {}
void cyc_ui_set_toast(const char*, const char*) {}
void cyc_ui_render() {}

void cyc_state_ui_configure(int, int, int) {}
void cyc_state_ui_reset() {}
bool cyc_state_ui_capture_due(int32_t) {
    return false;
}
void cyc_state_ui_frame(int32_t) {}
void cyc_state_ui_picture(const uint32_t*, int, int) {}
