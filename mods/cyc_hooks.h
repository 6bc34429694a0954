// Function-entry hooks of plug-ins, as the run loop drives them.
#pragma once

#include <cstdint>

constexpr uint32_t kNoHookPassed = UINT32_MAX;

extern bool cyc_hooks_armed;
extern bool cyc_hook_hit;        // asks translated code to return to the run loop
extern uint32_t cyc_hook_passed; // the site that has just fired and must now execute, or kNoHookPassed

bool cyc_hooks_due(uint16_t pc);
void cyc_hooks_fire(uint16_t pc);
void cyc_hooks_frame_end();

// At every session start. False, with its own messages, when a plug-in names a site the program lacks.
bool cyc_hooks_validate();

struct CycHookStats {
    uint64_t calls;
    uint64_t replacements; // calls that a plug-in handled in the game's place
    uint64_t mismatches;   // the code at the site was not the expected one
};
constexpr int kAllHookSites = -1;
void cyc_hooks_stats(int site, CycHookStats* stats);
