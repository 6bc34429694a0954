// The machine services of a build without a mod runtime: nothing is ever installed.
#include "mods/cyc_hooks.h"
#include "mods/cyc_mod.h"

uint32_t cyc_mod_rom_read_override_count() {
    return 0;
}
void cyc_mod_frame_end() {}
void cyc_mod_stats(CycModStats* stats) {
    *stats = {};
}

void cyc_render_background_output(unsigned, unsigned, bool) {}

bool cyc_hooks_armed;
bool cyc_hook_hit;
uint32_t cyc_hook_passed = kNoHookPassed;

bool cyc_hooks_due(uint16_t) {
    return false;
}
void cyc_hooks_fire(uint16_t) {}
void cyc_hooks_frame_end() {}
bool cyc_hooks_validate() {
    return true;
}
void cyc_hooks_stats(int, CycHookStats* stats) {
    *stats = {};
}
