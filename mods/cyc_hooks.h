// Hook sites: subroutine entries of the translated program that function-entry plug-ins
// (mods/mod_function_hooks.h) may take over. The run loops drive them at every instruction boundary:
//
//     if (cyc_hooks_armed) { cyc_hook_hit = false; if (cyc_hooks_due(pc)) { fire; no dispatch this pass } }
//     otherwise dispatch one step and set cyc_hook_passed to kNoHookPassed.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kNoHookPassed = UINT32_MAX;
constexpr int kHookSitePlugins = 8;   // attached to one site at most
constexpr int kHookSignatureMax = 16; // bytes a signature may cover

// Validated, not suspended, sites declared and at least one plug-in enabled. The run loops ask
// cyc_hooks_due only while it is set.
extern bool cyc_hooks_armed;
extern bool cyc_hook_hit;        // asks translated code to return to the run loop
extern uint32_t cyc_hook_passed; // the site that has just fired and must now execute, or kNoHookPassed

// A site lies at `pc`, it has not just been passed, and no interrupt or reset is pending. One bitmap probe;
// it does not look at the armed flag.
bool cyc_hooks_due(uint16_t pc);
// Runs the plug-ins of the sites at `pc`. A replacement returns from the subroutine as RTS would; the caller
// sees the outcome in the PC.
void cyc_hooks_fire(uint16_t pc);
void cyc_hooks_frame_end();
// While isolated calls run, sites fire only when the caller allows hooks.
void cyc_hooks_suspend(bool suspended);

// Asked by validation, when set, whether a plug-in qualifies for the loaded image (the game's filter).
using CycHookSiteFilter = bool (*)(void* user, const char* plugin_name);
void cyc_hooks_set_filter(CycHookSiteFilter filter, void* user);

// At every session start: attaches the registered plug-ins to the declared sites. False, with one
// "[cyc hooks] " line per problem, when a plug-in has no site to go to.
bool cyc_hooks_validate();
// Where validation takes the zeroed site records from; tests put a failing one here.
extern void* (*cyc_hooks_allocate)(size_t count, size_t size);

struct CycHookStats {
    uint64_t calls;
    uint64_t replacements; // calls that a plug-in handled in the game's place
    uint64_t mismatches;   // the code at the site was not the expected one
};
constexpr int kAllHookSites = -1;
// Totals over all sites (kAllHookSites) or of one; zeros for anything else.
void cyc_hooks_stats(int site, CycHookStats* stats);
