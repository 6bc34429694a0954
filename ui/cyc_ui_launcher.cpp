// The launcher before a window run: the host settings go into the launcher's settings record and come back
// in their ranges, the game is described to it, and its result becomes the host's. For now the record
// carries the settings whose ranges the host keeps (window, volume, rewind, the two players' sources and
// dead zones) and the launcher switch; the launcher's pages are not built yet. Main thread only.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_host_extras.h"
#include "host/input/cyc_input.h"
#include "host/settings/cyc_settings.h"
#include "host/window/cyc_shader.h"
#include "host/window/cyc_ui.h"
#include "launcher/model/launcher_ng_capi.h"
#include "launcher/run/launcher_run.h"
#include "native/game_cyc.h"
#include "ui/cyc_ui_slots.h"

namespace {

constexpr size_t kImagePathSize = 1024;
constexpr size_t kPathSize = 1200;
constexpr int kMaxShortcuts = 16;

// Reused by every run, as the launcher keeps pointers into them while it runs.
ZorvatLauncherCSettings io;
ZorvatLauncherCSettings defaults;
ZorvatLauncherCGameInfo gi;
const char* shortcut_labels[kMaxShortcuts];
int32_t default_key[kMaxShortcuts];
int32_t default_pad[kMaxShortcuts];
char game_labels[kCycGameButtons][96];
char name[256];
char window_title[300];
char rom_cache[kPathSize];
char assets[kPathSize];
char in_rom[kImagePathSize];
char out_rom[kImagePathSize];

void to_launcher(const CycSettings& from, ZorvatLauncherCSettings* to) {
    to->window_scale = from.window_scale;
    to->fullscreen = from.fullscreen;
    to->volume = from.volume;
    to->skip_launcher = from.skip_launcher;
    to->rewind_depth = from.rewind_depth;
    to->rewind_interval = from.rewind_interval;
    for (int player = 0; player < kCycPlayers; ++player) {
        to->input_source[player] = from.bindings.source[player];
        to->deadzone[player] = from.bindings.deadzone[player];
    }
}

void from_launcher(const ZorvatLauncherCSettings& from, CycSettings* to) {
    cyc_settings_set_number(to, &to->window_scale, from.window_scale);
    cyc_settings_set_number(to, &to->fullscreen, from.fullscreen);
    cyc_settings_set_number(to, &to->volume, from.volume);
    to->skip_launcher = from.skip_launcher != 0;
    cyc_settings_set_number(to, &to->rewind_depth, from.rewind_depth);
    cyc_settings_set_number(to, &to->rewind_interval, from.rewind_interval);
    for (int player = 0; player < kCycPlayers; ++player) {
        cyc_settings_set_number(to, &to->bindings.source[player], from.input_source[player]);
        cyc_settings_set_number(to, &to->bindings.deadzone[player], from.deadzone[player]);
    }
}

// The game's display name, else its program name, else the image's file name without its extension.
void game_title(const char* image) {
    const char* title = cyc_native_display_name ? cyc_native_display_name : cyc_native_program_name;
    if (title && *title) {
        std::snprintf(name, sizeof name, "%s", title);
        return;
    }
    name[0] = '\0';
    if (image) {
        const char* base = image;
        for (const char* c = image; *c; ++c)
            if (*c == '/' || *c == '\\') base = c + 1;
        const char* dot = std::strrchr(base, '.');
        const int length =
            dot && dot != base ? static_cast<int>(dot - base) : static_cast<int>(std::strlen(base));
        std::snprintf(name, sizeof name, "%.*s", length, base);
    }
    if (!name[0]) std::snprintf(name, sizeof name, "NES");
}

// The host's shortcuts the launcher may rebind (the disk one only for disk images), then player 1's game
// buttons, with their labels and defaults.
int32_t list_shortcuts(uint8_t disk_system, const CycSettings& host_defaults, const CycHostExtras* extras) {
    int32_t count = 0;
    for (int shortcut = disk_system ? kShortcutDisk : kShortcutMenu; shortcut < kCycShortcuts; ++shortcut) {
        shortcut_labels[count] = cyc_shortcut_label(shortcut);
        default_key[count] = host_defaults.bindings.shortcuts[shortcut].key;
        default_pad[count] = host_defaults.bindings.shortcuts[shortcut].pad;
        ++count;
    }
    const CycBindingProfile* profile = extras ? extras->controller_profile : nullptr;
    for (int button = 0; button < kCycGameButtons; ++button) {
        const char* label = profile && profile->game_labels[button] && profile->game_labels[button][0]
                                ? profile->game_labels[button]
                                : cyc_game_button_label(button);
        std::snprintf(game_labels[button], sizeof game_labels[button], "Player %d: %s", 1, label);
        shortcut_labels[count] = game_labels[button];
        default_key[count] = host_defaults.bindings.game_buttons[0][button].key;
        default_pad[count] = host_defaults.bindings.game_buttons[0][button].pad;
        ++count;
    }
    return count;
}

void describe_game(const char* settings_path, uint8_t disk_system, const CycSettings& host_defaults,
                   const CycHostExtras* extras, const ZorvatLauncherCModProvider* mods) {
    gi = {};
    gi.title = name;
    gi.system_name = disk_system ? "FAMICOM DISK SYSTEM" : "NINTENDO ENTERTAINMENT SYSTEM";
    gi.system_id = "nes";
    gi.media_noun = disk_system ? "Disk" : "ROM";
    gi.config_path = settings_path;
    gi.players = 1;
    gi.integer_scale_offered = 1;
    gi.sharp_fractional_offered = 1;
    gi.rewind_offered = 1;
    gi.vsync_offered = 1;
    gi.bindings_in_settings = 1;
    gi.shader_offered = cyc_shader_available();
    // "rom.cfg" in the settings file's folder, or in the working folder.
    cyc_settings_beside(settings_path, "rom.cfg", rom_cache, sizeof rom_cache);
    gi.rom_cfg_path = rom_cache;
    // The image the translation was made from, by its digest after the header; an interpreter build takes
    // any image and names none.
    if (cyc_native_image_sha256) {
        gi.sha256_digests = reinterpret_cast<const uint8_t(*)[32]>(cyc_native_image_sha256);
        gi.sha256_count = 1;
    }
    gi.mod_provider = cyc_diagnostics_provider(mods);
    gi.defaults = &defaults;
    gi.shortcut_count = list_shortcuts(disk_system, host_defaults, extras);
    gi.shortcut_labels = shortcut_labels;
    gi.shortcut_default_keys = default_key;
    gi.shortcut_default_pads = default_pad;
}

// The executable's folder, where the launcher's assets are, or ".".
const char* assets_folder() {
    char* base = SDL_GetBasePath();
    std::snprintf(assets, sizeof assets, "%s", base ? base : ".");
    SDL_free(base);
    return assets;
}

} // namespace

int cyc_ui_launcher(CycSettings* settings, const char* settings_path, const CycHostExtras* extras,
                    const char** image_path, uint8_t disk_system, CycDiskHandover*,
                    const ZorvatLauncherCModProvider* mods) {
    io = {};
    to_launcher(*settings, &io);
    static CycSettings host_defaults;
    cyc_settings_default(&host_defaults);
    if (extras) cyc_bindings_profile(&host_defaults.bindings, extras->controller_profile);
    defaults = {};
    to_launcher(host_defaults, &defaults);

    game_title(*image_path);
    describe_game(settings_path, disk_system, host_defaults, extras, mods);

    std::snprintf(window_title, sizeof window_title, "%s - Launcher", name);
    zorvat_launcher_set_preserve_sdl(1);
    std::snprintf(in_rom, sizeof in_rom, "%s", *image_path ? *image_path : "");
    out_rom[0] = '\0';
    cyc_diagnostics_note("entering launcher");
    const int action =
        zorvat_launcher_run_window(window_title, &io, &gi, assets_folder(), in_rom, out_rom, sizeof out_rom);
    cyc_diagnostics_note("launcher returned action=%d", action);
    from_launcher(io, settings);

    if (action == 0) {
        if (out_rom[0]) *image_path = out_rom;
        return 0;
    }
    return action == 1 ? 1 : 2;
}

int cyc_ui_launcher_switches(int* argc, char** argv) {
    return zorvat_launcher_parse_cli_args(argc, argv);
}

bool cyc_ui_launcher_skipped(int switches, int skip_setting) {
    return zorvat_launcher_cli_should_skip(switches, skip_setting) != 0;
}

namespace {

// Linked into a program, the bridge is the window front end's launcher.
struct FillSlots {
    FillSlots() {
        cyc_ui_slots.launcher = cyc_ui_launcher;
        cyc_ui_slots.launcher_switches = cyc_ui_launcher_switches;
        cyc_ui_slots.launcher_skipped = cyc_ui_launcher_skipped;
    }
} fill_slots;

} // namespace
