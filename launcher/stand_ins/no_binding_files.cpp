// The binding files of the table: the NES and generic keyboard files (keyboard_files.cpp), the gamepad
// store (pad_binds.cpp) and the PS1/PS2 keyboard file (psx_binds.cpp) are built; for the console files that
// are not, every getter finds nothing bound and every setter stores nothing. This program keeps its bindings
// in the settings record, so none of these is on its path; a store that arrives replaces its lines in the
// table below.
#include <cstdio>

#include "launcher/bindings/keyboard_files.h"
#include "launcher/bindings/launcher_binding_stores.h"
#include "launcher/bindings/pad_binds.h"
#include "launcher/bindings/psx_binds.h"

namespace {

// Fills the slots that take just a path: three of the init slots, and gb_reset as well.
void no_init(const char*) {}
// The label for a control with nothing bound, shared by the N64 and SNES label slots. The text
// needs 10 bytes with its terminator; a smaller buffer gets a cut but terminated string, so size 5
// gives "(unb", and a null or zero-sized one is left alone.
void unbound(char* out, size_t size) {
    if (out && size) snprintf(out, size, "%s", "(unbound)");
}
} // namespace

// Designated initialisers must follow the order in which the struct declares its members, so a
// replaced entry has to keep its place. The remember slots go through lambdas because the
// functions behind them take one more argument than the slot passes, fixed here at -1. The N64 is
// split: its keyboard slots do nothing, while its pad slots reach real functions.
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
    .hydrate_psx_pad_names = [](LauncherModel*) {},
    .pad_sibling_path = zui_pad_binds_sibling_path,
    .n64_init = no_init,
    .n64_label = [](const char*, int, int, int, int, char* out, size_t size) { unbound(out, size); },
    .n64_set = [](const char*, int, int, int, int, int, int) {},
    .n64_reset_device = [](const char*, int, int) {},
    .n64_pad_path = zui_n64_pad_binds_path,
    .n64_pad_init = zui_n64_pad_binds_init,
    .n64_pad_label = zui_n64_pad_binds_source,
    .n64_pad_set = zui_n64_pad_binds_set,
    .n64_pad_reset = zui_n64_pad_binds_reset,
    .n64_pad_remember = [](const char* path, const char* guid,
                           const char* name) { zui_n64_pad_binds_remember(path, guid, name, -1); },
    .genesis_init = no_init,
    .genesis_get_key = [](const char*, int, int) -> int32_t { return 0; },
    .genesis_set_key = [](const char*, int, int, int32_t) {},
    .genesis_get_pad =
        [](const char*, int, int, int* kind, int* index, int* direction) {
            // Each output is optional. Those given are set to 0, the same answer genesis_get_key
            // returns, so the caller does not go on with whatever its variables held before.
            if (kind) *kind = 0;
            if (index) *index = 0;
            if (direction) *direction = 0;
        },
    .genesis_set_pad = [](const char*, int, int, int, int, int) {},
    .genesis_reset = [](const char*, int) {},
    .gb_init = no_init,
    .gb_get_slot = [](const char*, int, int) -> int32_t { return 0; },
    .gb_set_slot = [](const char*, int, int, int32_t) {},
    .gb_reset = no_init,
    .pad_label = zui_pad_binds_label,
    .pad_set = zui_pad_binds_set,
    .pad_reset = zui_pad_binds_reset,
    .pad_remember = [](const zui_pad_spec* spec, const char* path, const char* guid,
                       const char* name) { zui_pad_binds_remember(spec, path, guid, name, -1); },
    .gba_pad_spec = &kZuiGbaPadSpec,
    .snes_read_config_order =
        [](int, char tokens[12][32]) {
            // Makes all 12 tokens empty strings by ending each at its first byte; the other 31
            // bytes keep their old contents, so the rows are to be read as strings. The caller
            // must supply all 12 rows, because an array parameter is only a pointer and its length
            // is not checked.
            for (int i = 0; i < 12; ++i)
                tokens[i][0] = 0;
        },
    .snes_label = [](const char*, char out[32]) { unbound(out, 32); },
    .snes_set_button = [](char (*)[24][32], int, int, int, int, int) {},
    .snes_reset_player = [](int) {},
};
