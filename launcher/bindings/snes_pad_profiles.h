// The SNES port's gamepad layouts in its config.ini: each player's twelve source tokens in section
// "GamepadMap" ("Controls", "ControlsP2".."ControlsP8", in config order Up, Down, Left, Right, Select, Start,
// A, B, X, Y, L, R), and one section "Controller.<GUID>" per remembered gamepad with its layout
// ("Controls"), dead zone ("Deadzone"), name ("Name") and whether the user chose it ("NameCustom").
// Players are indexes 0..7 in the layout functions, 1..8 in the model-level ones; anything else does nothing.
#pragma once

#include <cstddef>

#include "launcher/bindings/launcher_binding_stores.h"
#include "launcher/model/launcher_model.h"

extern const char* const kSnesGamepadDefaultControls[12];

void snes_gamepad_read_config_order(int player, char tokens[12][kSnesGamepadTokenSize]);
void snes_gamepad_write_config_order(int player, const char tokens[12][kSnesGamepadTokenSize]);
void snes_gamepad_reset_player(int player);
// kind 0 clears, 1 a controller button 0..14, 2 a trigger axis (4 or 5) with a sign of 0 or more.
void snes_gamepad_set_button(char (*texts)[24][32], int player, int row, int kind, int index, int sign);
void snes_gamepad_label(const char* token, char out[32]);
// A value of the gamepad's section; 1 when it is non-empty.
int snes_profile_get(const char* guid, const char* key, char* out, size_t size);

int launcher_binds_snes_profile_exists(const LauncherModel* model, int player);
void launcher_binds_save_snes_gamepad(LauncherModel* model, int player);
void launcher_binds_rename_snes_gamepad(LauncherModel* model, int player, const char* name);
void launcher_binds_delete_snes_gamepad(LauncherModel* model, int player);
void launcher_binds_apply_snes_pad_profile(LauncherModel* model, int player);
