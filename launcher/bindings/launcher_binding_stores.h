// The binding files of the consoles whose ports keep their bindings in files of their own, as the binding
// operations of launcher_binds.h reach them: through one table, so that a test can put a recording store in
// place of the files. Each store loads its file on first use and writes it itself on every change; getters
// return a binding code (keyboard stores) or fill a text (pad stores, "(unbound)" when nothing is bound).
// Players number from 0 here, except in the generic keybinds file (1..8); paths are UTF-8, empty or null for
// the store's default name.
#pragma once

#include <cstddef>
#include <cstdint>

// One source of a SNES gamepad layout: 47 characters and the terminator.
inline constexpr int kSnesGamepadTokenSize = 48;

struct LauncherModel;
struct zui_pad_spec; // a layout of the gamepad store (pad_binds.h)

struct LauncherBindingStores {
    // NES binding file ("keybinds.ini").
    void (*nes_init)(const char* path);
    int32_t (*nes_get)(const char* path, int player, int action);
    void (*nes_set)(const char* path, int player, int action, int32_t code);
    void (*nes_reset)(const char* path, int player);
    void (*nes_zapper_get)(const char* path, int* mouse, int* crosshair);
    void (*nes_zapper_set)(const char* path, int mouse, int crosshair);
    int32_t (*nes_camera_get)(const char* path, int row);
    void (*nes_camera_set)(const char* path, int row, int32_t code);
    void (*nes_camera_reset)(const char* path);
    // The generic keybinds file: players 1..8 (0 and above 8 mean player 1) x 16 buttons.
    void (*keybinds_init_path)(const char* path);
    int32_t (*keybinds_get_button)(int player, int button);
    void (*keybinds_set_button)(int player, int button, int32_t code);
    void (*keybinds_reset_player)(int player);
    int (*keybinds_save)();
    // PS1/PS2 keyboard file, two keys per row, and its gamepad store ("input.ini" beside it).
    void (*psx_init)(const char* path);
    int32_t (*psx_get_slot)(const char* path, int player, int action, int slot);
    void (*psx_set_slot)(const char* path, int player, int action, int slot, int32_t code);
    void (*psx_reset)(const char* path, int player);
    void (*psx_pad_init)(const char* path);
    void (*psx_pad_label)(const char* path, const char* guid, int action, char* out, size_t size);
    void (*psx_pad_set)(const char* path, const char* guid, int action, int kind, int index, int sign);
    void (*psx_pad_reset)(const char* path, const char* guid);
    void (*psx_pad_remember)(const char* path, const char* guid, const char* name);
    void (*hydrate_psx_pad_names)(LauncherModel* model);
    // The file name placed in the reference path's folder.
    void (*pad_sibling_path)(const char* reference, const char* name, char* out, size_t size);
    // N64 input file ("input.cfg"; device 0 keyboard, 1 gamepad) and its gamepad store.
    void (*n64_init)(const char* path);
    void (*n64_label)(const char* path, int player, int device, int action, int slot, char* out, size_t size);
    void (*n64_set)(const char* path, int player, int device, int action, int slot, int kind, int value);
    void (*n64_reset_device)(const char* path, int player, int device);
    void (*n64_pad_path)(const char* reference, char* out, size_t size);
    void (*n64_pad_init)(const char* path);
    void (*n64_pad_label)(const char* path, const char* guid, int action, char* out, size_t size);
    void (*n64_pad_set)(const char* path, const char* guid, int action, int kind, int index, int sign);
    void (*n64_pad_reset)(const char* path, const char* guid);
    void (*n64_pad_remember)(const char* path, const char* guid, const char* name);
    // Genesis bindings inside "settings.ini" (six players, a key and a pad input per row).
    void (*genesis_init)(const char* path);
    int32_t (*genesis_get_key)(const char* path, int player, int action);
    void (*genesis_set_key)(const char* path, int player, int action, int32_t code);
    void (*genesis_get_pad)(const char* path, int player, int action, int* kind, int* index, int* direction);
    void (*genesis_set_pad)(const char* path, int player, int action, int kind, int index, int direction);
    void (*genesis_reset)(const char* path, int player);
    // GB/GBC keys inside "runtime_prefs.ini" (one player, two keys per row).
    void (*gb_init)(const char* path);
    int32_t (*gb_get_slot)(const char* path, int action, int slot);
    void (*gb_set_slot)(const char* path, int action, int slot, int32_t code);
    void (*gb_reset)(const char* path);
    // The generic gamepad store under a layout (the GBA one here).
    void (*pad_label)(const zui_pad_spec* layout, const char* path, const char* guid, int action, char* out,
                      size_t size);
    void (*pad_set)(const zui_pad_spec* layout, const char* path, const char* guid, int action, int kind,
                    int index, int sign);
    void (*pad_reset)(const zui_pad_spec* layout, const char* path, const char* guid);
    void (*pad_remember)(const zui_pad_spec* layout, const char* path, const char* guid, const char* name);
    const zui_pad_spec* gba_pad_spec;
    // The SNES pad profile in config.ini: twelve source tokens per player.
    void (*snes_read_config_order)(int player, char tokens[12][kSnesGamepadTokenSize]);
    void (*snes_label)(const char* token, char out[32]);
    void (*snes_set_button)(char (*texts)[24][32], int player, int row, int kind, int index, int sign);
    void (*snes_reset_player)(int player);
};

// The stores in use: the files, unless a test put its own table in place (null puts the files back).
const LauncherBindingStores* launcher_binding_stores();
void launcher_binding_stores_use(const LauncherBindingStores* stores);
// The table of the file stores themselves.
extern const LauncherBindingStores kLauncherFileStores;
