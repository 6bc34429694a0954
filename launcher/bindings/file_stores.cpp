// The binding stores the launcher reaches: the console binding files of keyboard_files.cpp, pad_binds.cpp,
// psx_binds.cpp and console_files.cpp, the SNES layouts of snes_pad_profiles.cpp and the PS1 pad names of
// pad_profiles.cpp. This program keeps its bindings in the settings record, so none of these is on its path.
#include "launcher/bindings/console_files.h"
#include "launcher/bindings/keyboard_files.h"
#include "launcher/bindings/launcher_binding_stores.h"
#include "launcher/bindings/pad_binds.h"
#include "launcher/bindings/pad_profiles.h"
#include "launcher/bindings/psx_binds.h"
#include "launcher/bindings/snes_pad_profiles.h"

const LauncherBindingStores kLauncherFileStores = {
    .nes_init = zui_nes_binds_init,
    .nes_get = zui_nes_binds_get,
    .nes_set = zui_nes_binds_set,
    .nes_reset = zui_nes_binds_reset,
    .nes_zapper_get = zui_nes_zapper_get,
    .nes_zapper_set = zui_nes_zapper_set,
    .nes_camera_get = zui_nes_camera_bind_get,
    .nes_camera_set = zui_nes_camera_bind_set,
    .nes_camera_reset = zui_nes_camera_bind_reset,
    .keybinds_init_path = zorvatui_keybinds_init_path,
    .keybinds_get_button = zorvatui_keybinds_get_button,
    .keybinds_set_button = zorvatui_keybinds_set_button,
    .keybinds_reset_player = zorvatui_keybinds_reset_player,
    .keybinds_save = zorvatui_keybinds_save,
    .psx_init = zui_psx_binds_init,
    .psx_get_slot = zui_psx_binds_get_slot,
    .psx_set_slot = zui_psx_binds_set_slot,
    .psx_reset = zui_psx_binds_reset,
    .psx_pad_init = zui_psx_pad_binds_init,
    .psx_pad_label = zui_psx_pad_binds_label,
    .psx_pad_set = zui_psx_pad_binds_set,
    .psx_pad_reset = zui_psx_pad_binds_reset,
    .psx_pad_remember = [](const char* path, const char* guid,
                           const char* name) { zui_psx_pad_binds_remember(path, guid, name, -1); },
    .hydrate_psx_pad_names = launcher_binds_hydrate_psx_pad_names,
    .pad_sibling_path = zui_pad_binds_sibling_path,
    .n64_init = zui_n64_binds_init,
    .n64_label =
        [](const char* path, int, int device, int action, int slot, char* out, size_t size) {
            int kind = 0, value = -1;
            zui_n64_binds_get(path, device, action, slot, &kind, &value);
            zui_n64_binds_label(kind, value, out, size);
        },
    .n64_set = [](const char* path, int, int device, int action, int slot, int kind,
                  int value) { zui_n64_binds_set(path, device, action, slot, kind, value); },
    .n64_reset_device = [](const char* path, int, int device) { zui_n64_binds_reset_device(path, device); },
    .n64_pad_path = zui_n64_pad_binds_path,
    .n64_pad_init = zui_n64_pad_binds_init,
    .n64_pad_label = zui_n64_pad_binds_source,
    .n64_pad_set = zui_n64_pad_binds_set,
    .n64_pad_reset = zui_n64_pad_binds_reset,
    .n64_pad_remember = [](const char* path, const char* guid,
                           const char* name) { zui_n64_pad_binds_remember(path, guid, name, -1); },
    .genesis_init = zui_genesis_binds_init,
    .genesis_get_key = zui_genesis_binds_get_key,
    .genesis_set_key = zui_genesis_binds_set_key,
    .genesis_get_pad =
        [](const char* path, int player, int action, int* kind, int* index, int* direction) {
            zui_genesis_binds_get_pad(path, player, action, kind, index, direction);
        },
    .genesis_set_pad = zui_genesis_binds_set_pad,
    .genesis_reset = zui_genesis_binds_reset,
    .gb_init = zui_gb_binds_init,
    .gb_get_slot = zui_gb_binds_get_slot,
    .gb_set_slot = zui_gb_binds_set_slot,
    .gb_reset = zui_gb_binds_reset,
    .pad_label = zui_pad_binds_label,
    .pad_set = zui_pad_binds_set,
    .pad_reset = zui_pad_binds_reset,
    .pad_remember = [](const zui_pad_spec* layout, const char* path, const char* guid,
                       const char* name) { zui_pad_binds_remember(layout, path, guid, name, -1); },
    .gba_pad_spec = &kZuiGbaPadSpec,
    .snes_read_config_order = snes_gamepad_read_config_order,
    .snes_label = snes_gamepad_label,
    .snes_set_button = snes_gamepad_set_button,
    .snes_reset_player = snes_gamepad_reset_player,
};
