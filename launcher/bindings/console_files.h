// Three more console binding files: the N64 "input.cfg" (owned whole: a keyboard and a gamepad device, two
// slots per input), the Genesis keys and pad inputs inside the port's "settings.ini" (six players, one
// section each, every other line kept) and the GB/GBC keys inside the runtime's "runtime_prefs.ini" (one
// player, two keys per action, every other line kept). Writes go through a temporary file; a file that
// cannot be written keeps the change in memory and says so on standard error.
#pragma once

#include <cstddef>
#include <cstdint>

// --- N64: device 0 keyboard, 1 gamepad; inputs 0..17; slots 0 and 1. Kinds: 0 none (value -1), 1 key,
// 2 button, 3 axis+, 4 axis-, 5 joybtn, 6 joyaxis+, 7 joyaxis-. A null or empty path is "input.cfg".
extern const char* const kN64InputKey[18];
void zui_n64_binds_init(const char* path);
int32_t zui_n64_binds_get(const char* path, int device, int input, int slot, int* kind, int* value);
void zui_n64_binds_set(const char* path, int device, int input, int slot, int kind, int value);
void zui_n64_binds_default(int device, int input, int slot, int* kind, int* value);
void zui_n64_binds_reset_device(const char* path, int device);
void zui_n64_binds_label(int kind, int value, char* out, size_t size);

// --- Genesis: players 0..5, actions 0..11 (Up, Down, Left, Right, A, B, C, Start, X, Y, Z, Mode); pad kinds
// 0 none, 1 button, 2 axis (direction -1 or +1).
extern const char* const kGenKeyName[12];
void zui_genesis_binds_init(const char* path);
int32_t zui_genesis_binds_get_key(const char* path, int player, int action);
int zui_genesis_binds_get_pad(const char* path, int player, int action, int* kind, int* index,
                              int* direction);
void zui_genesis_binds_set_key(const char* path, int player, int action, int32_t key);
void zui_genesis_binds_set_pad(const char* path, int player, int action, int kind, int index, int direction);
int32_t zui_genesis_binds_default_key(int player, int action);
void zui_genesis_binds_reset(const char* path, int player);

// --- GB/GBC: actions 0..7 (up, down, left, right, a, b, start, select), slots 0 and 1. A key drives one
// position only. A null path changes memory only.
extern const char* const kGbActionName[8];
void zui_gb_binds_init(const char* path);
int32_t zui_gb_binds_get_slot(const char* path, int action, int slot);
int32_t zui_gb_binds_get(const char* path, int action);
void zui_gb_binds_set_slot(const char* path, int action, int slot, int32_t key);
void zui_gb_binds_set(const char* path, int action, int32_t key);
int32_t zui_gb_binds_default(int action, int slot);
void zui_gb_binds_reset(const char* path);
