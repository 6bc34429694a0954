// The slots of the launcher and the in-game menus as a build without ui/ answers them, and the record the
// window loop hands to the menus.
#include <cstdio>

#include "host/window/cyc_ui.h"

namespace {

// The record the loop handed to the menus; the menus' slots carry no user pointer, so they ask cyc_ui_host.
const CycUiHost* s_handed;

int no_launcher(CycSettings*, const char*, const CycHostExtras*, const char**, uint8_t, CycDiskHandover*,
                const ZorvatLauncherCModProvider*) {
    return 0;
}

int no_launcher_switches(int*, char**) {
    return 0;
}

bool launcher_skipped(int switches, int skip_setting) {
    return switches == 2 || (skip_setting != 0 && switches != 1);
}

bool no_menus(SDL_Window*, SDL_Renderer*, const CycUiHost*) {
    std::fputs("cyc ui: the in-game menus are not in this build\n", stderr);
    return false;
}

void nothing() {}
bool never() {
    return false;
}

} // namespace

// The table ui/ fills from its static constructors, before any record could be handed to it.
constinit CycUiSlots cyc_ui_slots = {
    .launcher = no_launcher,
    .launcher_switches = no_launcher_switches,
    .launcher_skipped = launcher_skipped,
    .init = no_menus,
    .shutdown = nothing,
    .process_event = [](const SDL_Event*) {},
    .menu_open = never,
    .toggle_menu = nothing,
    .open_states = [](int) { return false; },
    .nav = [](int, int) {},
    .set_toast = [](const char*, const char*) {},
    .render = nothing,
    .states_configure = [](int, int, int) {},
    .states_reset = nothing,
    .states_capture_due = [](int32_t) { return false; },
    .states_frame = [](int32_t) {},
    .states_picture = [](const uint32_t*, int, int) {},
};

bool cyc_ui_start(SDL_Window* window, SDL_Renderer* renderer, const CycUiHost* host) {
    s_handed = host;
    return cyc_ui_slots.init(window, renderer, host);
}

const CycUiHost* cyc_ui_host() {
    return s_handed;
}
