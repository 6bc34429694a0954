// The media half of the model: which image the player chose and whether it is the dump the game was made
// from (identity.cpp), the one-line sidecars that remember the choice and the launch gate (launch.cpp), and
// the ROM and MSU-1 patches (rom_patch.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "launcher/model/launcher_model.h"

// What the chosen image is, in `rom_verdict`.
enum RomVerdict : int32_t {
    kRomNone = 0,        // nothing identified yet
    kRomVerified = 1,    // the dump the game was made from, or an accepted one
    kRomNotVerified = 2, // the game gives nothing to compare with
    kRomWrong = 3,       // another known dump
    kRomUnknown = 4,     // matches nothing the game knows
    kRomArchive = 5,     // an archive chosen in place of the image
    kRomUnreadable = 6,
};

// --- identity.cpp

// The one way to choose an image; null or "" deselects.
void launcher_model_set_rom(LauncherModel* model, const char* path);
// Makes `path` the selected image now, reading and identifying it.
void lm_adopt_rom(LauncherModel* model, const char* path);
// Identifies a whole image file held in memory: digests, match flags, dump label, verdict and report.
void lm_identify_rom(LauncherModel* model, const uint8_t* data, size_t size);
// Refreshes the disc identity record of the chosen image (disc systems).
void run_verify(LauncherModel* model);

int launcher_model_rom_headline(const LauncherModel* model, char* buffer, size_t size);
int launcher_model_rom_report(const LauncherModel* model, char* buffer, size_t size);
bool launcher_model_rom_has_fingerprint(const LauncherModel* model);
bool launcher_model_rom_verified(const LauncherModel* model);
const char* launcher_model_rom_path(const LauncherModel* model);
// The prepared patched image when there is one, else the chosen image; the port starts the game with it.
const char* launcher_model_effective_rom_path(const LauncherModel* model);

// What the game needs, for reports: the accepted dumps, else the first expected digest (640 bytes).
void lm_rom_requirement(const LauncherModel* model, char* buffer);
// Appends to the text in `buffer`; nothing once it is full.
void lm_appendf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A regular file whole into a new heap buffer (1 byte for an empty file); false when it cannot be opened,
// is not a regular file, holds more than `limit` bytes or reads short.
bool lm_read_whole_file(const char* path, uint8_t** data, size_t* size, size_t limit = SIZE_MAX);
// The path for disc matching: the last component's extension cut, ASCII lower case, '\\' as '/'. False for
// an empty path or one of more than 511 characters. `buffer` holds 512 bytes.
bool lm_path_key(const char* path, char* buffer);
// The last component without its extension, lower case, at most 127 characters (128-byte buffer).
void lm_path_stem(const char* path, char* buffer);
bool lm_disc_system(const LauncherModel* model);

// --- launch.cpp: launch states, gate and setup

void launcher_model_launch_request(LauncherModel* model);
bool launcher_model_launch_announced(const LauncherModel* model);
bool launcher_model_launch_due(LauncherModel* model);
void launcher_model_launch_finish(LauncherModel* model, bool ok);
bool launcher_model_can_launch(const LauncherModel* model);
bool launcher_model_can_finish_setup(const LauncherModel* model);
void launcher_model_finish_setup(LauncherModel* model);
bool launcher_model_can_open_mods(const LauncherModel* model);
bool launcher_model_netplay_disc_ok(const LauncherModel* model);
bool launcher_model_disc_refused_by_setup(const LauncherModel* model);
// A BIOS applies to this game, the check did not exempt it, and it is not ready.
bool launcher_model_bios_missing(const LauncherModel* model);
bool launcher_model_setup_media_confirm_only(const LauncherModel* model);
bool launcher_model_setup_needs_bios_regen(const LauncherModel* model);
const char* launcher_model_setup_bios_regen_blocker(const LauncherModel* model);
bool launcher_model_setup_bios_blocks_generate(const LauncherModel* model);
bool launcher_model_can_start_bios_regen(const LauncherModel* model);
void launcher_model_request_pgo_optimize(LauncherModel* model);
void launcher_model_request_fmv_timing_optimize(LauncherModel* model);
bool launcher_model_setup_error_reveal(LauncherModel* model);

// --- launch.cpp: sidecars

// "%s\n" of `line` into `folder`/`name`, or the file removed when the line is empty.
void lm_write_sidecar_in_dir(const char* folder, const char* name, const char* line);
bool lm_cache_candidate_path(const char* folder, const char* name, char* buffer, size_t size);
void lm_persist_setup_sidecars(LauncherModel* model);
void lm_persist_cart_rom(LauncherModel* model);
// Whether the cartridge sidecar may name the chosen image: a game with a fingerprint remembers only a
// verified one.
bool lm_cart_rom_rememberable(const LauncherModel* model);
// `path` receives up to 1,024 bytes.
bool lm_try_cached_rom_name(const char* sidecar_name, char* path, size_t capacity);
bool lm_same_cache_name(const char* a, const char* b);
bool lps_streq_ci(const char* a, const char* b);
// A regular file that opens for reading.
bool lm_file_opens(const char* path);
// Removes a file named by a UTF-8 path; EINVAL when the path is not valid UTF-8.
int lm_remove_utf8(const char* path);

// --- discs.cpp: the disc set and the ROM sources

int launcher_model_disc_count(const LauncherModel* model);
int launcher_model_disc_selected(const LauncherModel* model);
int launcher_model_disc_number(const LauncherModel* model, int index);
const char* launcher_model_disc_label(LauncherModel* model, int index);
const char* launcher_model_disc_path(const LauncherModel* model, int index);
const char* launcher_model_disc_suggested_name(const LauncherModel* model, int index);
bool launcher_model_disc_ready(const LauncherModel* model, int index);
int launcher_model_discs_ready_count(const LauncherModel* model);
void launcher_model_select_disc(LauncherModel* model, int index);
// Chooses a start-from entry (a save state also chooses its disc); returns `index`.
int launcher_model_select_start(LauncherModel* model, int index);
void launcher_model_set_disc_path(LauncherModel* model, int index, const char* path);
// Finds the other discs of a set by the name of one that is there; returns how many it filled.
int launcher_model_autofill_sibling_discs(LauncherModel* model);
bool launcher_model_disc_serial_ok(const LauncherModel* model);
bool launcher_model_disc_serial_refused(const LauncherModel* model);
const char* launcher_model_disc_note(const LauncherModel* model, char* buffer, size_t size, bool* warn);
bool launcher_model_disc_note_reveal(LauncherModel* model);
// How far to scroll (down positive) so that the note from `top` to `bottom`, widened by `margin`, shows.
float launcher_model_scroll_into_view(float top, float bottom, float view_top, float view_bottom,
                                      float margin);
int launcher_model_rom_source_count(const LauncherModel* model);
bool launcher_model_rom_source_get(const LauncherModel* model, int index, ZorvatLauncherCRomSource* entry);
void launcher_model_set_rom_source(LauncherModel* model, int index, const char* path);
void lm_offer_rom_to_sources(LauncherModel* model);
// Plugs `choice` into slot `row` through the port; false, with the reason in the slot's `error`, when not.
bool launcher_model_set_peripheral(LauncherModel* model, int row,
                                   const ZorvatLauncherCPeripheralConfig* choice);
// The slot's status line under its device choice (its `error`, at most 255 characters).
void launcher_model_set_peripheral_status(LauncherModel* model, int row, const char* text);
// The rows shown by the built-in controller box of port `owner` (1-based; 0 the Peripherals box), when the
// port gave rows and an attach callback: the first, the next one after `row`, -1 when there is none.
int launcher_model_peripheral_row_of(const LauncherModel* model, int owner);
int launcher_model_peripheral_next_row_of(const LauncherModel* model, int owner, int row);
// A row's device is plugged in (not the empty device 0) and the slot is usable.
bool launcher_model_peripheral_live(const LauncherModel* model, int row);

// --- bios.cpp: the BIOS, system files and the console key

void launcher_model_refresh_bios_status(LauncherModel* model);
// The player chose a BIOS file, or "" for the built-in one.
void launcher_model_request_bios_path(LauncherModel* model, const char* path);
void launcher_model_set_bios_path(LauncherModel* model, const char* path);
void launcher_model_bios_confirm_accept(LauncherModel* model);
void launcher_model_bios_confirm_cancel(LauncherModel* model);
bool launcher_model_bios_blocks_play(const LauncherModel* model);
void launcher_model_bios_play_prompt(LauncherModel* model);
void launcher_model_bios_play_use_openbios(LauncherModel* model);
void launcher_model_bios_play_cancel(LauncherModel* model);
void launcher_model_bios_play_generate(LauncherModel* model);
void launcher_model_setup_start_bios_regen(LauncherModel* model);
bool launcher_model_bios_prepare_available(const LauncherModel* model);
const char* launcher_model_bios_prepare_title(const LauncherModel* model);
const char* launcher_model_bios_prepare_note(const LauncherModel* model);
const char* launcher_model_bios_prepare_button(const LauncherModel* model);
bool launcher_model_bundled_bios_offered(const LauncherModel* model);
// -1 for a provider that lacks an operation or answers more than 16.
int launcher_model_system_file_count(const LauncherModel* model);
bool launcher_model_system_file_get(const LauncherModel* model, int index, ZorvatLauncherCSystemFile* entry);
bool launcher_model_set_system_file(LauncherModel* model, const char* id, const char* path);
bool launcher_model_set_system_media_key_path(LauncherModel* model, const char* path);

// --- saves.cpp

// The size of a file, -1 for none or one that cannot be sized.
long launcher_native_save_size(const char* path);
// Imports a battery save over the game's; the result line is `save_import_status`.
void launcher_model_import_sram(LauncherModel* model, const char* source_path, const char* extra);
const char* launcher_model_native_save_path(const LauncherModel* model);
// Keeps the game's save as "%s.bak" and removes it.
void launcher_model_clear_sram(LauncherModel* model);
// Copies `source` over `target` through "%s.import.tmp", keeping the old target as "%s.bak".
bool lm_import_file_atomic(const char* source, const char* target);
// Copies one open file into the other in blocks and closes both; true when all of it arrived.
bool lm_copy_open_files(FILE* source, FILE* target);
// A strict UTF-8 path as wide characters in a new buffer the caller frees; null with EINVAL or ENOMEM.
wchar_t* lm_native_save_path_wide(const char* path);

// The host's save import. A source's entry is usable only when it is whole and consistent (see saves.cpp);
// every request below is refused while resuming, while a job runs, once a launch is announced, or while
// the last request has not finished (`save_import_request`, which the frame loop resets).
bool launcher_model_save_import_get(const LauncherModel* model, int source, SaveImportEntry* entry);
// 0 idle, 1 a chosen file is being checked, 2 a chosen save is being imported.
int launcher_model_save_import_busy(const LauncherModel* model);
// Asks the worker to check `path` (empty: clear the source's file).
void launcher_model_save_import_preview(LauncherModel* model, int source, const char* path);
bool launcher_model_save_import_select_file(LauncherModel* model, int source, int choice_id);
// Opens "Import save?".
bool launcher_model_save_import_request_confirm(LauncherModel* model, int source);
// Asks the worker to import the confirmed choice; false when the entry changed since the confirmation opened.
bool launcher_model_save_import_confirm(LauncherModel* model, int source);
// After the worker ended (the frame loop calls it).
void launcher_model_save_import_finished(LauncherModel* model, int source, int ok);
void launcher_model_save_import_cancel(LauncherModel* model);

// --- rom_patch.cpp

void launcher_model_set_rom_patch(LauncherModel* model, const char* path);
void launcher_model_clear_rom_patch(LauncherModel* model);
void launcher_model_toggle_rom_patch(LauncherModel* model);
bool launcher_model_prepare_rom_patch(LauncherModel* model);
void launcher_model_apply_msu1_patch(LauncherModel* model);
void launcher_model_skip_msu1_patch(LauncherModel* model);
