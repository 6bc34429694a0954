// What the launcher remembers about each physical gamepad of a console, keyed by its SDL GUID: a name (and
// whether the player chose it), a dead zone and, on the SNES port, a button layout. The SNES port keeps them
// in its config.ini (snes_pad_profiles.h); the PS1/PS2 and N64 ports in the gamepad store "input.ini" beside
// their keybinds file (pad_binds.h). Here: saving, renaming, deleting and applying a seat's pad profile,
// matching the connected pads to the seats and labelling the seats every pass, and recording every PS1
// gamepad seat's device just before the game starts.
//
// Players number from 1 (1..8) unless a parameter says seat (0..7). Every operation does nothing for another
// system id, a seat that is not a gamepad seat or a seat without a GUID.
#pragma once

#include <cstddef>

#include "launcher/model/launcher_model.h"
#include "launcher/window/launcher_input.h"

// A name that is empty or "Gamepad" says nothing about the pad.
bool launcher_pad_name_usable(const char* name);
// The label of a pad without a usable name: "Controller …" and the GUID's last eight characters, or
// "Controller " and the whole GUID when it is shorter.
void launcher_pad_placeholder_label(const char* guid, char* out, size_t size);

// SNES ("snes"): matches the connected pads to the first player_count seats and labels them.
void launcher_binds_hydrate_snes_pad_names(LauncherModel* model, const LauncherGamepadInfo* pads, int count);

// PS1 ("psx" and "ps2"; the matching and the launch record on "psx" only).
void launcher_binds_sync_psx_pad_sources(LauncherModel* model, const LauncherGamepadInfo* pads, int count);
void launcher_binds_hydrate_psx_pad_names(LauncherModel* model);
void launcher_binds_apply_psx_pad_profile(LauncherModel* model, int seat);
void launcher_binds_save_psx_gamepad(LauncherModel* model, int player);
void launcher_binds_rename_psx_gamepad(LauncherModel* model, int player, const char* name);
void launcher_binds_delete_psx_gamepad(LauncherModel* model, int player);
void launcher_binds_prepare_psx_launch(LauncherModel* model, const LauncherGamepadInfo* pads, int count);
void launcher_binds_save_psx_keyboard(LauncherModel* model, int player);
// The remembered PS1 pads of "input.ini", in the store's order. `known_at` fills the caller's record; false
// past the end.
struct LauncherKnownPad {
    char guid[40];
    char label[64];
};
int launcher_binds_psx_known_count();
bool launcher_binds_psx_known_at(int index, LauncherKnownPad* out);
bool launcher_binds_psx_name_is_custom(const char* guid);

// N64 ("n64"): the twins of the PS1 save, rename and delete.
void launcher_binds_save_n64_gamepad(LauncherModel* model, int player);
void launcher_binds_rename_n64_gamepad(LauncherModel* model, int player, const char* name);
void launcher_binds_delete_n64_gamepad(LauncherModel* model, int player);
