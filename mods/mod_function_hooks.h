// Plug-ins that run when the CPU reaches a subroutine entry. The hook sites (mods/cyc_hooks.h) attach them to
// the sites the translated program declares; nes_mod_function_entry calls them by address directly.
// Registration works from static initialisers.
#pragma once

#include <cstdint>

constexpr int kFunctionHookLimit = 128;

// Non-zero: the plug-in did the subroutine's work and the machine is to return from it.
using NesModFunctionHook = int (*)(uint16_t address);
using NesModFunctionHookListener = void (*)();

// 0 for a null or empty name, a null callback, a full registry, or a name already registered with another
// address or callback (which stays). The name is kept, not copied. A new plug-in starts disabled.
int nes_mod_register_function_entry_plugin(const char* name, uint16_t address, NesModFunctionHook callback);
// False for an unknown name. Any non-zero `enabled` counts as 1; the listener hears of every change.
bool nes_mod_set_function_hook_enabled(const char* name, int enabled);
void nes_mod_disable_all_function_hooks();
int nes_mod_function_hook_enabled(const char* name);

// Calls the enabled plug-ins at `address` in registration order until one returns non-zero (a hit).
bool nes_mod_function_entry(uint16_t address);
uint64_t nes_mod_function_hook_hits();
int nes_mod_function_hook_count();
int nes_mod_function_hooks_active(); // enabled plug-ins
// False for an index out of range; every out pointer may be null.
bool nes_mod_function_hook_at(int index, const char** name, uint16_t* address, int* enabled,
                              NesModFunctionHook* callback);
void nes_mod_function_hooks_set_listener(NesModFunctionHookListener listener);
