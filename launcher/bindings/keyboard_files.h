// Two keyboard binding files of the ports that keep their keys in files: the NES "keybinds.ini" (four
// players' eight keys, the Zapper switches and the optional 3D camera keys) and the generic "keybinds.ini"
// (sixteen buttons for each of eight players). Each keeps its table in memory, loads the file on first use
// and writes it on every change. A key is an SDL scancode; 0 is unbound. A file that cannot be written keeps
// the change in memory and says so on standard error ("[Keybinds] Could not write ...").
#pragma once

#include <cstdint>

// A key name of a file as a scancode: SDL's lookup, then a few aliases ("enter", "esc", "rshift" ...); with
// `mouse_names`, "Mouse1" .. "Mouse5" give 513 .. 517. Anything else is 0.
int32_t launcher_key_name_code(const char* name, bool mouse_names);
// The name written for a code: SDL's scancode name, "None" for 0 or a code SDL does not name; with
// `mouse_names`, 513 .. 517 as "Mouse1" .. "Mouse5". 32 bytes.
void launcher_key_code_name(int32_t code, bool mouse_names, char out[32]);

// --- The NES file: players 0..3, actions 0..7 (up, down, left, right, a, b, start, select), camera rows
// 0..11. A null or empty path is "keybinds.ini".

extern const int32_t kNesDefaultsP1[8];
extern const int32_t kNesDefaultsP2[8];
extern const int32_t kNesCameraDefaults[12];
extern const char* const kNesKbKeyName[8];
extern const char* const kNesCameraKeyName[12];
extern const int32_t kRunnerOrder[8];

void zui_nes_binds_init(const char* path);
int32_t zui_nes_binds_get(const char* path, int player, int action);
void zui_nes_binds_set(const char* path, int player, int action, int32_t code);
int32_t zui_nes_binds_default(int player, int action);
void zui_nes_binds_reset(const char* path, int player);
void zui_nes_zapper_get(const char* path, int* mouse, int* crosshair);
void zui_nes_zapper_set(const char* path, int mouse, int crosshair);
int32_t zui_nes_camera_bind_get(const char* path, int row);
void zui_nes_camera_bind_set(const char* path, int row, int32_t code);
void zui_nes_camera_bind_reset(const char* path);

// --- The generic file: players 1..8 (0 and anything above 8 mean player 1), buttons 0..15 (a, b, x, y, l, r,
// start, select, up, down, left, right, l2, r2, l3, r3). Codes: a scancode, or 513..517 for mouse buttons.

void zorvatui_keybinds_init(const char* program_path);
void zorvatui_keybinds_init_path(const char* host_path);
const int32_t (*zorvatui_keybinds_get())[16];
int zorvatui_keybinds_button_count();
const char* zorvatui_keybinds_button_name(int button);
int32_t zorvatui_keybinds_get_button(int player, int button);
void zorvatui_keybinds_set_button(int player, int button, int32_t code);
int32_t zorvatui_keybinds_default_button(int player, int button);
void zorvatui_keybinds_reset_player(int player);
// Rewrites the whole file from the table; 0 when saving is off or the file could not be replaced.
int zorvatui_keybinds_save();
// The player's pressed buttons in a 512-byte SDL keyboard state: bit 0 r, 1 l, 2 x, 3 a, 4 right, 5 left,
// 6 down, 7 up, 8 start, 9 select, 10 y, 11 b.
uint32_t zorvatui_keybinds_read_player(const uint8_t* keyboard_state, int player);
