// The mod catalog as the host drives it. After a failure nes_mod_runtime_last_error_c says why.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The selected package declares the feature, enabled or not.
bool nes_mod_feature_present(const char* package_id, const char* feature_id);
// 1 when the option's value and its end fit in `out`; else 0 and `out` empty.
int nes_mod_option_value(const char* package_id, const char* feature_id, const char* option_id, char* out,
                         size_t size);
// The option's value when it is a 32-bit integer, else `fallback`.
int nes_mod_get_option_int(const char* package_id, const char* feature_id, const char* option_id,
                           int fallback);
// Changing the feature while the game runs needs a restart.
int nes_mod_feature_requires_restart(const char* package_id, const char* feature_id);
void nes_mod_lock_feature(const char* package_id, const char* feature_id);
void nes_mod_lock_hd_pack();
// A game-side module that draws native artwork for one revision of an HD pack. The registrant keeps the
// record alive for the whole run; the runtime reads only these four texts.
struct NESModHdArtworkProvider {
    const char* id;         // an identifier
    const char* game_id;    // an identifier
    const char* rom_crc32;  // 8 lowercase hex digits
    const char* hires_sha1; // of the pack's "hires.txt", 40 lowercase hex digits
};
// 1 when registered, or registered before with this same record; 0 for a bad record or a taken id.
int nes_mod_register_hd_artwork_provider(const NESModHdArtworkProvider* provider);
// The HD pack the last commit prepared for a renderer; null without one.
const struct NESModHdPack* nes_mod_hd_pack();
// A file of a package whose plug-ins the last commit activated, in a block for nes_mod_runtime_free_blob_c.
int nes_mod_read_package_file(const char* package_id, const char* path, uint8_t** out, uint32_t* length);
void nes_mod_runtime_free_blob_c(void* block);
// Always 1: a catalog stays with the image it was opened for.
int nes_mod_runtime_retarget_c(const char* image_path);

// Plug-ins that work only in local play: an online commit leaves out the features that name them.
int nes_mod_register_local_only_plugin(const char* id, const char* reason);
// What the last online commit left out, as "NAME (REASON)" items joined by ", ".
const char* nes_mod_runtime_left_out_c();
// A running plug-in marks what keeps the session local; the first mark in byte order, or null.
void nes_mod_set_local_only(const char* name, int on);
const char* nes_mod_local_only_reason();
