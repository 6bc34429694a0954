// The launcher's one door to the player bindings: how a binding is coded, which store holds the bindings of
// the active console, the texts the controller pages show for them, the host hotkeys and the NES camera rows.
//
// A port either keeps its bindings in the settings record (`bindings_in_settings`, as this program does:
// `key_bindings`, `pad_bindings`, `shortcut_keys`, `shortcut_pads`, the Zapper switches) or leaves each
// console's bindings in that console's own files, which the stores of launcher_binding_stores.h own. The
// operations here dispatch by system id and refresh the texts they changed. Players are numbered from 1 in
// every operation that takes one, rows from 0; anything out of range is ignored without a message.
#pragma once

#include <cstdint>

#include "launcher/model/launcher_model.h"

// --- Binding codes

// One code space for key and pad bindings. Keys: 0 unbound, an SDL scancode, or a mouse button 1..5. Pads:
// 0 unbound, a button (index + 1), an axis direction, a chord of buttons (assist rows), or -1 for a locked
// assist row that was explicitly unbound.
using BindingCode = int32_t;
inline constexpr BindingCode kBindingUnbound = 0;
inline constexpr BindingCode kBindingKeyLast = 512;    // highest SDL scancode
inline constexpr BindingCode kBindingMouseFirst = 513; // mouse button 1 (left) .. 517 (fifth button)
inline constexpr BindingCode kBindingMouseLast = 517;
inline constexpr BindingCode kBindingPadButtonLast = 32; // button index 31
inline constexpr BindingCode kBindingPadAxisFirst = 100; // + 2 x axis, + 1 for the positive direction
inline constexpr BindingCode kBindingPadAxisLast = 111;
inline constexpr BindingCode kBindingPadChord = 1000; // + mask, bit n = button n
inline constexpr BindingCode kBindingLockedUnbound = -1;

inline constexpr BindingCode binding_pad_button(int button) {
    return button + 1;
}
inline constexpr BindingCode binding_pad_axis(int axis, int direction) {
    return kBindingPadAxisFirst + 2 * axis + (direction > 0 ? 1 : 0);
}

// --- Tables

extern const char* const kHotkeyKey[21]; // keys in config.ini's [KeyMap]
extern const char* const kHotkeyDef[21]; // their default texts
// The four PS1/PS2 assist rows that keep a key in [KeyMap], with their default scancodes.
struct LauncherAssistKey {
    const char* key;
    int32_t scancode;
};
extern const LauncherAssistKey kPsxAssistKeys[4];
// Generic keybinds button of each row of the SNES-like, 3DO and GBA layouts.
extern const int32_t kKbIndexSnes[12];
extern const int32_t k3doKbIndex[11];
extern const int32_t kGbaKbIndex[10];
// The SNES pad profile's config slot shown on each of the twelve page rows.
extern const int32_t kSnesUiToGamepadConfig[12];

// The port's config.ini and binding file, kept from `launcher_binds_load` for the run ("" = the store's
// default name), and the pad-store paths derived from them.
extern char g_launcher_config_path[1024];
extern char g_launcher_keybinds_path[1024];
extern char g_launcher_psx_pad_path[1024];
extern char g_launcher_n64_pad_path[1024];
extern char g_launcher_gba_pad_path[1024];

// --- Operations

// Settings mode of the store operations: the switch on and a Wii-family system id.
bool host_array_bindings(const LauncherModel* model);
void launcher_binds_load(LauncherModel* model, const char* config_path, const char* keybinds_path);
void launcher_binds_refresh(LauncherModel* model);
void reload_player_display(LauncherModel* model, int player);
void launcher_binds_set_button(LauncherModel* model, int player, int row, BindingCode code);
void launcher_binds_set_button_slot(LauncherModel* model, int player, int row, int slot, BindingCode code);
void launcher_binds_set_field(LauncherModel* model, int player, int row, int slot, int kind, int value);
// kind 0 clears, 1 a button (index 0..31), 2 an axis (index 0..5, direction -1 or +1).
void launcher_binds_set_pad_button(LauncherModel* model, int player, int row, int kind, int index,
                                   int direction);
void launcher_binds_set_pad_button_slot(LauncherModel* model, int player, int row, int slot, int kind,
                                        int index, int direction);
void launcher_binds_reset_player(LauncherModel* model, int player);
// Returns false when config.ini could not be written; the shown text then stays as it was.
bool launcher_binds_set_hotkey(LauncherModel* model, int row, int32_t keycode, uint16_t modifiers);
bool launcher_binds_set_assist_key(LauncherModel* model, int row, int32_t scancode);
void launcher_binds_set_zapper(int mouse_aiming, int crosshair);
// The Zapper switches of the model, stored in the settings or in the NES keybinds.ini.
void launcher_model_toggle_zapper_mouse(LauncherModel* model);
void launcher_model_toggle_zapper_crosshair(LauncherModel* model);
void launcher_binds_set_camera(LauncherModel* model, int row, BindingCode code);
void launcher_binds_reset_camera(LauncherModel* model);
void launcher_binds_refresh_camera(LauncherModel* model);
// Text of a Genesis pad binding: kind 1 a button, 2 an axis with its direction; 32 bytes.
void genesis_pad_label(int kind, int index, int direction, char out[32]);
// Text of a keyboard code: "(unbound)", "Mouse1".."Mouse5" or SDL's scancode name; 32 bytes.
void launcher_key_code_text(BindingCode code, char out[32]);
// The hotkey text of a key and modifiers as config.ini stores it ("Ctrl+Shift+K", "None"); 64 bytes.
void launcher_hotkey_text(int32_t keycode, uint16_t modifiers, char out[64]);
