// Mod options that hold a file path: a port registers a dialog title and file patterns for one, so that the
// Mods page can offer a Browse button, and the chosen value goes back through the provider.
#pragma once

#include <cstdint>

#include "mods/mod_provider.h"

struct ZorvatLauncherCModBrowseDescriptor {
    char title[128];
    int32_t pattern_count; // 0..8
    char patterns[8][64];
};
static_assert(sizeof(ZorvatLauncherCModBrowseDescriptor) == 644);

// The keys are the provider and the three ids; a null feature id counts as "" (a package-level option).
// A null descriptor removes the entry. 1 registered, replaced or removed; 0 refused (bad keys or descriptor,
// or 128 entries already).
int zorvat_launcher_register_mod_text_path_v1(const ZorvatLauncherCModProvider* provider, const char* package,
                                              const char* feature, const char* option,
                                              const ZorvatLauncherCModBrowseDescriptor* descriptor);
// Zeroes `out` (when given), then copies the entry's descriptor. 1 found.
int zorvat_launcher_get_mod_text_path_v1(const ZorvatLauncherCModProvider* provider, const char* package,
                                         const char* feature, const char* option,
                                         ZorvatLauncherCModBrowseDescriptor* out);
void zorvat_launcher_unregister_mod_text_paths(const ZorvatLauncherCModProvider* provider);

// Sets the option through the provider's feature or package option slot. Values of 128 bytes or more are
// refused. 1 when the provider accepted it.
int launcher_mod_text_path_set(const ZorvatLauncherCModProvider* provider, const char* package,
                               const char* feature, const char* option, const char* value);
