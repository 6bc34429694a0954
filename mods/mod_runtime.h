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

// --- Online play: the mod-set text and identity, the check and adoption of a host's set, sending packages

// The set text of the current selection: one line per enabled feature, "(none)\n" for none or without a
// catalog. Each returns the whole length and copies the text cut to `size` - 1 bytes when given a buffer.
unsigned nes_mod_runtime_effective_set_c(char* buffer, unsigned size);
// The identity (64 hex digits) of that text; 0 and empty without a catalog.
unsigned nes_mod_runtime_offer_identity_c(char* buffer, unsigned size);
// The identity of the last commit's text; 0 and empty without one.
size_t nes_mod_runtime_committed_identity_c(char* buffer, size_t size);

// 0 the sets agree (or the host's set was adopted), 1 a package is missing, 2 a version is missing, 3
// anything else; the message says which.
unsigned nes_mod_runtime_check_set_c(const char* host_text, char* message, unsigned size);
// Takes the host's set for the match; the player's own comes back with nes_mod_runtime_end_temporary_c or
// the next local commit.
int nes_mod_runtime_adopt_set_c(const char* host_text, char* message, unsigned size);
void nes_mod_runtime_end_temporary_c();

// A package version as a lobby lists it.
struct NesModSetRow {
    char id[96];
    char version[32];
    char name[64];
    char features[192]; // enabled feature ids joined by ","; empty in installed rows
};
static_assert(sizeof(NesModSetRow) == 384);
static_assert(offsetof(NesModSetRow, version) == 96);
static_assert(offsetof(NesModSetRow, name) == 128);
static_assert(offsetof(NesModSetRow, features) == 192);
int nes_mod_runtime_plan_rows_c(NesModSetRow* rows, int capacity);
int nes_mod_runtime_installed_rows_c(NesModSetRow* rows, int capacity);
// -1 not installed; else 1 when the version is installed (or none is asked), 0 when not, with the name of the
// lowest version.
int nes_mod_runtime_have_package_c(const char* id, const char* version, char* name, unsigned size);

// One installed version as a stored ZIP archive in a block for nes_mod_runtime_free_blob_c, with its SHA-256.
int nes_mod_runtime_export_package_c(const char* id, const char* version, void** archive, unsigned* length,
                                     char* digest, unsigned digest_size, char* error, unsigned error_size);
// Installs a received archive after checking its digest; an installed copy of the version stays as it is.
int nes_mod_runtime_install_blob_c(const void* data, unsigned length, const char* digest, char* id,
                                   unsigned id_size, char* version, unsigned version_size, char* error,
                                   unsigned error_size);
