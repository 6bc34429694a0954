// The mod catalog as the host drives it. After a failure nes_mod_runtime_last_error_c says why.
#pragma once

#include <cstddef>

struct ZorvatLauncherCModProvider;

// Opens and scans the catalog in the folder `root`. `rom_crc32` is the game's CRC-32 as eight hex digits.
bool nes_mod_runtime_initialize_c(const char* root, const char* game_id, const char* rom_crc32);
const char* nes_mod_runtime_last_error_c();

// Fix the player's selection before local or online play.
bool nes_mod_runtime_commit_c(const char* image_path);
bool nes_mod_runtime_commit_netplay_c(const char* image_path);
// Resets every plug-in, then activates those that the committed selection names.
void nes_mod_runtime_activate_plugins_c();

// Null while no catalog is open.
const ZorvatLauncherCModProvider* nes_mod_runtime_launcher_provider_c();

// The player has enabled this feature; false while no catalog is loaded.
bool nes_mod_feature_selected(const char* package_id, const char* feature_id);

// --- For plug-ins and online play. Returned texts belong to the runtime.

// The verified path of a feature's ROM as the last commit froze it; null without a commit.
const char* nes_mod_external_rom_path(const char* package_id, const char* feature_id, const char* rom_id);
// Verifies the ROM now, for an online session; null with the reason in the last error.
const char* nes_mod_netplay_external_rom_path(const char* package_id, const char* feature_id,
                                              const char* rom_id);
// The features of the package that lack a required ROM, as a count and as ids joined by "," in `buffer` (left
// empty when they do not fit).
int nes_mod_runtime_missing_files_c(const char* package_id, char* buffer, size_t capacity);
