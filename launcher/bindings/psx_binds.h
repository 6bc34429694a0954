// The PS1/PS2 keyboard file "keybinds.ini" (keyboard -> DualShock): a primary and an alternate key for each
// of 24 actions of eight players, the host's default rows when it gives them, and one player's keys as a
// keyboard profile file. Players 0..7, actions 0..23 (up, down, left, right, triangle, circle, cross, square,
// l1, l2, r1, r2, l3, r3, start, select, then the left and right stick directions), slot 1 the alternate. A
// file of another console's layout is kept as "<file>.bak" before this store writes its own; a file that
// cannot be written keeps the change in memory and says so on standard error.
#pragma once

#include <cstdint>

extern const char* const kPsxKbKeyName[24];
extern const int32_t kPsxDefaults[24];

// A key name of the file: the keyboard files' names, "lalt", "ralt", "none", "mouseN", "lmb", "mmb", "rmb".
int32_t zui_psx_key_code(const char* name);

void zui_psx_binds_init(const char* path);
void zui_psx_binds_host_defaults(const int32_t (*rows)[24], int players);
int32_t zui_psx_binds_get(const char* path, int player, int action);
int32_t zui_psx_binds_get_slot(const char* path, int player, int action, int slot);
void zui_psx_binds_set(const char* path, int player, int action, int32_t key);
void zui_psx_binds_set_slot(const char* path, int player, int action, int slot, int32_t key);
void zui_psx_binds_save(const char* path);
void zui_psx_binds_reset(const char* path, int player);
int32_t zui_psx_binds_default_key(int player, int action, int slot);
bool zui_psx_binds_is_default(const char* path, int player);
bool zui_psx_binds_check_saved(const char* path);
int zui_psx_binds_save_profile(const char* path, int player, const char* profile_path);
int zui_psx_binds_load_profile(const char* path, int player, const char* profile_path);
bool zui_psx_binds_matches_profile(const char* path, int player, const char* profile_path);
