// The binding files of the table: the NES and generic keyboard files are built (keyboard_files.cpp); for
// the console files that are not, every getter finds nothing bound and every setter stores nothing. This
// program keeps its bindings in the settings record, so none of these is on its path; a store that arrives
// replaces its lines in the table below.
#include <cstdio>

#include "launcher/bindings/keyboard_files.h"
#include "launcher/bindings/launcher_binding_stores.h"

namespace {

void no_init(const char*) {}
void unbound(char* out, size_t size) {
    if (out && size) snprintf(out, size, "%s", "(unbound)");
}
void no_pad_label(const char*, const char*, int, char* out, size_t size) {
    unbound(out, size);
}
void no_pad_set(const char*, const char*, int, int, int, int) {}
void no_pad_reset(const char*, const char*) {}
void no_pad_remember(const char*, const char*, const char*) {}
// The store's file name in the folder of `reference`.
void sibling(const char* reference, const char* name, char* out, size_t size) {
    if (!out || !size) return;
    const char* folder_end = nullptr;
    for (const char* c = reference ? reference : ""; *c; ++c)
        if (*c == '/' || *c == '\\') folder_end = c + 1;
    int folder = folder_end ? int(folder_end - reference) : 0;
    snprintf(out, size, "%.*s%s", folder, folder ? reference : "", name ? name : "");
}

} // namespace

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
    .psx_init = no_init,
    .psx_get_slot = [](const char*, int, int, int) -> int32_t { return 0; },
    .psx_set_slot = [](const char*, int, int, int, int32_t) {},
    .psx_reset = [](const char*, int) {},
    .psx_pad_init = no_init,
    .psx_pad_label = no_pad_label,
    .psx_pad_set = no_pad_set,
    .psx_pad_reset = no_pad_reset,
    .psx_pad_remember = no_pad_remember,
    .hydrate_psx_pad_names = [](LauncherModel*) {},
    .pad_sibling_path = sibling,
    .n64_init = no_init,
    .n64_label = [](const char*, int, int, int, int, char* out, size_t size) { unbound(out, size); },
    .n64_set = [](const char*, int, int, int, int, int, int) {},
    .n64_reset_device = [](const char*, int, int) {},
    .n64_pad_path = [](const char* reference, char* out,
                       size_t size) { sibling(reference, "input.ini", out, size); },
    .n64_pad_init = no_init,
    .n64_pad_label = no_pad_label,
    .n64_pad_set = no_pad_set,
    .n64_pad_reset = no_pad_reset,
    .n64_pad_remember = no_pad_remember,
    .genesis_init = no_init,
    .genesis_get_key = [](const char*, int, int) -> int32_t { return 0; },
    .genesis_set_key = [](const char*, int, int, int32_t) {},
    .genesis_get_pad =
        [](const char*, int, int, int* kind, int* index, int* direction) {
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
    .pad_label = [](const ZuiPadSpec*, const char*, const char*, int, char* out,
                    size_t size) { unbound(out, size); },
    .pad_set = [](const ZuiPadSpec*, const char*, const char*, int, int, int, int) {},
    .pad_reset = [](const ZuiPadSpec*, const char*, const char*) {},
    .pad_remember = [](const ZuiPadSpec*, const char*, const char*, const char*) {},
    .gba_pad_spec = nullptr,
    .snes_read_config_order =
        [](int, char tokens[12][32]) {
            for (int i = 0; i < 12; ++i)
                tokens[i][0] = 0;
        },
    .snes_label = [](const char*, char out[32]) { unbound(out, 32); },
    .snes_set_button = [](char (*)[24][32], int, int, int, int, int) {},
    .snes_reset_player = [](int) {},
};
