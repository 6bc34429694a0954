// The launcher before a window run: the host settings go into the launcher's settings record, the game is
// described to it, the player's choices come back into the host settings in their ranges, and the
// launcher's result becomes the host's. Main thread only.
#include "ui/cyc_ui_launcher.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/base/cyc_stop_signals.h"
#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_fds.h"
#include "host/game/cyc_game_image.h"
#include "host/game/cyc_host_extras.h"
#include "host/input/cyc_input.h"
#include "host/settings/cyc_settings.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_shader.h"
#include "host/window/cyc_ui.h"
#include "launcher/run/launcher_run.h"
#include "native/game_cyc.h"
#include "ui/cyc_ui_slots.h"
#include "util/file.h"
#include "util/ips_patch.h"
#include "util/text.h"

namespace {

constexpr size_t kImagePathSize = 1024;
constexpr size_t kPathSize = 1200;
constexpr int kMaxShortcuts = 16;

// Reused by every run, as the launcher keeps pointers into it while it runs.
struct LauncherBridge {
    ZorvatLauncherCSettings io;
    ZorvatLauncherCSettings sent; // `io` as it was handed to the launcher
    ZorvatLauncherCSettings defaults;
    CycSettings host_defaults; // the host's default settings under the game's controller profile
    ZorvatLauncherCGameInfo gi;
    const char* shortcut_labels[kMaxShortcuts];
    int32_t default_key[kMaxShortcuts];
    int32_t default_pad[kMaxShortcuts];
    char game_labels[kCycGameButtons][96];
    char name[256];
    char window_title[300];
    char rom_cache[kPathSize];
    char assets[kPathSize];
    uint8_t sha[32];
    CycDiskHandover bios_lookup;
    char in_rom[kImagePathSize];
    char out_rom[kImagePathSize];
    const char* assets_override = nullptr;
};

// The one bridge: the launcher's records point into it while the launcher runs, and the entry points that
// start-up calls take no record.
LauncherBridge s_bridge;

// The launcher's actions 0 to 7 (up, down, left, right, A, B, Start, Select) as the host's buttons (a, b,
// select, start, up, down, left, right).
constexpr int kHostButtonOfAction[kCycButtons] = {4, 5, 6, 7, 0, 1, 3, 2};

const char* const kDiskPatterns[2] = {"*.fds", "*.qd"};
const char* const kBiosPatterns[3] = {"*.rom", "*.bin", "*.nes"};

// The host's shortcuts the launcher may rebind: the disk one first for disk images.
int first_shortcut(uint8_t disk_system) {
    return disk_system ? kShortcutDisk : kShortcutMenu;
}
// The host's settings in the launcher's record; the launcher's VSync is 1 on, 2 off, its light-gun fields
// 1 on, -1 off.
void to_launcher(const CycSettings& from, uint8_t disk_system, ZorvatLauncherCSettings* to) {
    to->window_scale = from.window_scale;
    to->fullscreen = from.fullscreen;
    to->integer_scale = from.integer_scale;
    to->linear_filtering = cyc_settings_linear(from); // sharp wins where both are on, as the window draws
    to->sharp_fractional = from.sharp_filter;
    text_copy_utf8(to->shader_path, sizeof to->shader_path, from.shader);
    to->vsync = from.vsync ? 1 : 2;
    to->audio_enabled = from.audio_enabled;
    to->volume = from.volume;
    to->skip_launcher = from.skip_launcher;
    to->rewind_enabled = from.rewind_enabled;
    to->rewind_depth = from.rewind_depth;
    to->rewind_interval = from.rewind_interval;
    text_copy_utf8(to->netplay_name, sizeof to->netplay_name, from.player_name);
    to->hdpack_enabled = from.hd_pack_enabled;
    text_copy_utf8(to->hdpack_dir, sizeof to->hdpack_dir, from.hd_pack_dir);
    to->zapper_mouse = from.zapper_mouse ? 1 : -1;
    to->zapper_crosshair = from.zapper_crosshair ? 1 : -1;
    text_copy_utf8(to->bios_path, sizeof to->bios_path, from.bios);
    const CycBindings& b = from.bindings;
    for (int player = 0; player < kCycPlayers; ++player) {
        to->input_source[player] = b.source[player];
        to->deadzone[player] = b.deadzone[player];
        text_copy_utf8(to->pad_guid[player], sizeof to->pad_guid[player], b.device[player]);
        for (int action = 0; action < kCycButtons; ++action) {
            const CycBinding& button = b.buttons[player][kHostButtonOfAction[action]];
            to->key_bindings[player][action] = button.key;
            to->pad_bindings[player][action] = button.pad;
        }
    }
    int slot = 0;
    for (int shortcut = first_shortcut(disk_system); shortcut < kCycShortcuts; ++shortcut, ++slot) {
        to->shortcut_keys[slot] = b.shortcuts[shortcut].key;
        to->shortcut_pads[slot] = b.shortcuts[shortcut].pad;
    }
    for (int button = 0; button < kCycGameButtons; ++button, ++slot) {
        to->shortcut_keys[slot] = b.game_buttons[0][button].key;
        to->shortcut_pads[slot] = b.game_buttons[0][button].pad;
    }
}

// The game's display name, else its program name, else the image's file name without its extension.
void game_title(LauncherBridge& bridge, const char* image) {
    const char* title = cyc_native_display_name && *cyc_native_display_name ? cyc_native_display_name
                                                                            : cyc_native_program_name;
    if (title && *title) {
        std::snprintf(bridge.name, sizeof bridge.name, "%s", title);
        return;
    }
    bridge.name[0] = '\0';
    if (image) {
        const char* base = image;
        for (const char* c = image; *c; ++c)
            if (*c == '/' || *c == '\\') base = c + 1;
        const char* dot = std::strrchr(base, '.');
        const int length =
            dot && dot != base ? static_cast<int>(dot - base) : static_cast<int>(std::strlen(base));
        std::snprintf(bridge.name, sizeof bridge.name, "%.*s", length, base);
    }
    if (!bridge.name[0]) std::snprintf(bridge.name, sizeof bridge.name, "NES");
}

// The shortcuts' labels and defaults, then player 1's game buttons.
int32_t list_shortcuts(LauncherBridge& bridge, uint8_t disk_system, const CycSettings& host_defaults,
                       const CycHostExtras* extras) {
    int32_t count = 0;
    for (int shortcut = first_shortcut(disk_system); shortcut < kCycShortcuts; ++shortcut) {
        bridge.shortcut_labels[count] = cyc_shortcut_label(shortcut);
        bridge.default_key[count] = host_defaults.bindings.shortcuts[shortcut].key;
        bridge.default_pad[count] = host_defaults.bindings.shortcuts[shortcut].pad;
        ++count;
    }
    const CycBindingProfile* profile = extras ? extras->controller_profile : nullptr;
    for (int button = 0; button < kCycGameButtons; ++button) {
        const char* label = profile && profile->game_labels[button] && profile->game_labels[button][0]
                                ? profile->game_labels[button]
                                : cyc_game_button_label(button);
        std::snprintf(bridge.game_labels[button], sizeof bridge.game_labels[button], "Player %d: %s", 1,
                      label);
        bridge.shortcut_labels[count] = bridge.game_labels[button];
        bridge.default_key[count] = host_defaults.bindings.game_buttons[0][button].key;
        bridge.default_pad[count] = host_defaults.bindings.game_buttons[0][button].pad;
        ++count;
    }
    return count;
}

// A stop signal ends the launcher, its dialogs and its loading window as closing them would.
int stop_requested() {
    return cyc_host_stop_signal() != 0;
}

// The run's own check of an image that the launcher found verified by its digest: the same contents under
// another header pass that digest and would be refused only once Play had started the run.
int check_verified_image(const char* path, char* reason, int capacity) {
    if (!path) return 1;
    const std::optional<std::vector<uint8_t>> bytes = file_read_all(path, kPatchedImageLimit);
    if (!bytes) return 0;
    const char* advice =
        cyc_image_fit_advice(cyc_image_file_fit(*bytes, cyc_sdl_region(), cyc_compiled_image()));
    if (!advice) return 1;
    if (reason && capacity > 0) std::snprintf(reason, static_cast<size_t>(capacity), "%s", advice);
    return 0;
}

// The launcher's BIOS check takes no user pointer, so it reaches the one bridge.
int verify_with_lookup(const char* bios_path, ZorvatLauncherCBiosStatus* status) {
    return cyc_ui_bios_verify(&s_bridge.bios_lookup, bios_path, nullptr, status);
}

void describe_game(LauncherBridge& bridge, const char* settings_path, uint8_t disk_system,
                   const CycDiskHandover* disk, const CycSettings& host_defaults, const CycHostExtras* extras,
                   const ZorvatLauncherCModProvider* mods) {
    bridge.gi = {};
    bridge.gi.title = bridge.name;
    bridge.gi.system_name = disk_system ? "FAMICOM DISK SYSTEM" : "NINTENDO ENTERTAINMENT SYSTEM";
    bridge.gi.system_id = "nes";
    bridge.gi.media_noun = disk_system ? "Disk" : "ROM";
    bridge.gi.config_path = settings_path;
    bridge.gi.players = 1;
    bridge.gi.integer_scale_offered = 1;
    bridge.gi.sharp_fractional_offered = 1;
    bridge.gi.rewind_offered = 1;
    bridge.gi.vsync_offered = 1;
    bridge.gi.bindings_in_settings = 1;
    bridge.gi.shader_offered = cyc_shader_available();
    // This build's own file of the remembered image, beside the settings file.
    cyc_ui_remembered_rom_path(settings_path, bridge.rom_cache, sizeof bridge.rom_cache);
    bridge.gi.rom_cfg_path = bridge.rom_cache;
    // The image the translation was made from, by its digest after the header; an interpreter build takes
    // any image and names none.
    if (cyc_native_image_sha256 && text_parse_hex(cyc_native_image_sha256, sizeof bridge.sha, bridge.sha)) {
        bridge.gi.sha256_digests = &bridge.sha;
        bridge.gi.sha256_count = 1;
        bridge.gi.image_adopt_callback = check_verified_image;
    }
    bridge.gi.mod_provider = cyc_diagnostics_provider(mods);
    bridge.gi.defaults = &bridge.defaults;
    bridge.gi.shortcut_count = list_shortcuts(bridge, disk_system, host_defaults, extras);
    bridge.gi.shortcut_labels = bridge.shortcut_labels;
    bridge.gi.shortcut_default_keys = bridge.default_key;
    bridge.gi.shortcut_default_pads = bridge.default_pad;
    if (!disk_system) return;
    bridge.gi.image_patterns = kDiskPatterns;
    bridge.gi.image_pattern_count = 2;
    bridge.gi.image_file_type = "Famicom Disk System image (.fds, .qd)";
    if (!disk) return;
    bridge.bios_lookup = *disk;
    bridge.gi.bios_required = 1;
    bridge.gi.bios_label = "FDS BIOS";
    bridge.gi.bios_file_type = "Famicom Disk System BIOS";
    bridge.gi.bios_patterns = kBiosPatterns;
    bridge.gi.bios_pattern_count = 3;
    bridge.gi.bios_verify = verify_with_lookup;
}

// The folder whose "assets" the launcher reads: the executable's, or an installed copy's data folder.
const char* assets_folder(LauncherBridge& bridge) {
    if (bridge.assets_override) {
        std::snprintf(bridge.assets, sizeof bridge.assets, "%s", bridge.assets_override);
        return bridge.assets;
    }
    std::snprintf(bridge.assets, sizeof bridge.assets, "%s", program_data_folder().c_str());
    return bridge.assets;
}

} // namespace

CycUiLauncherRecords cyc_ui_launcher_describe(const CycSettings* settings, const char* settings_path,
                                              const CycHostExtras* extras, const char* image_path,
                                              uint8_t disk_system, const CycDiskHandover* disk,
                                              const ZorvatLauncherCModProvider* mods) {
    LauncherBridge& bridge = s_bridge;
    bridge.io = {};
    to_launcher(*settings, disk_system, &bridge.io);
    bridge.sent = bridge.io;
    CycSettings& host_defaults = bridge.host_defaults;
    cyc_settings_default(&host_defaults);
    if (extras) cyc_bindings_profile(&host_defaults.bindings, extras->controller_profile);
    bridge.defaults = {};
    to_launcher(host_defaults, disk_system, &bridge.defaults);
    game_title(bridge, image_path);
    describe_game(bridge, settings_path, disk_system, disk, host_defaults, extras, mods);
    return {&bridge.io, &bridge.defaults, &bridge.gi, bridge.name};
}

void cyc_ui_launcher_copy_back(const ZorvatLauncherCSettings& from, CycSettings* to) {
    // Only what the player changed comes back: a value the launcher did not change from where it started
    // (after putting it in its own ranges) stays as stored, even one outside the ranges its pages offer (a
    // window scale set from the in-game menu, a rewind depth between its steps).
    const ZorvatLauncherCSettings* started = zorvat_launcher_start_settings();
    const ZorvatLauncherCSettings& start = started ? *started : s_bridge.sent;
    auto changed = [](const auto& now, const auto& before) { return memcmp(&now, &before, sizeof now) != 0; };
    auto text_changed = [](const char* now, const char* before, size_t size) {
        return strncmp(now, before, size) != 0;
    };
    auto number = [&](int32_t* field, const int32_t& now, const int32_t& before) {
        if (changed(now, before)) cyc_settings_set_number(to, field, now);
    };
    auto flag = [&](int32_t* field, const int32_t& now, const int32_t& before) {
        if (changed(now, before)) *field = now != 0;
    };
    auto text = [&](char* field, size_t field_size, const char* now, const char* before, size_t size) {
        if (text_changed(now, before, size)) text_copy_utf8(field, field_size, now);
    };
#define CYC_TEXT(host, launcher)                                                                             \
    text(to->host, sizeof to->host, from.launcher, start.launcher, sizeof from.launcher)
    number(&to->window_scale, from.window_scale, start.window_scale);
    number(&to->fullscreen, from.fullscreen, start.fullscreen);
    flag(&to->integer_scale, from.integer_scale, start.integer_scale);
    flag(&to->skip_launcher, from.skip_launcher, start.skip_launcher);
    flag(&to->audio_enabled, from.audio_enabled, start.audio_enabled);
    flag(&to->hd_pack_enabled, from.hdpack_enabled, start.hdpack_enabled);
    flag(&to->rewind_enabled, from.rewind_enabled, start.rewind_enabled);
    // Sharp wins over linear, as the host draws them.
    if (changed(from.sharp_fractional, start.sharp_fractional) ||
        changed(from.linear_filtering, start.linear_filtering)) {
        to->sharp_filter = from.sharp_fractional != 0;
        to->linear_filter = from.linear_filtering != 0;
        to->linear_filter = cyc_settings_linear(*to);
    }
    if (changed(from.vsync, start.vsync)) to->vsync = from.vsync == 1 || from.vsync == 3; // on and adaptive
    number(&to->volume, from.volume, start.volume);
    number(&to->rewind_depth, from.rewind_depth, start.rewind_depth);
    number(&to->rewind_interval, from.rewind_interval, start.rewind_interval);
    CYC_TEXT(shader, shader_path);
    CYC_TEXT(player_name, netplay_name);
    CYC_TEXT(hd_pack_dir, hdpack_dir);
    CYC_TEXT(bios, bios_path);
    if (changed(from.zapper_mouse, start.zapper_mouse)) to->zapper_mouse = from.zapper_mouse >= 0;
    if (changed(from.zapper_crosshair, start.zapper_crosshair))
        to->zapper_crosshair = from.zapper_crosshair >= 0;
    CycBindings& b = to->bindings;
    for (int player = 0; player < kCycPlayers; ++player) {
        number(&b.source[player], from.input_source[player], start.input_source[player]);
        number(&b.deadzone[player], from.deadzone[player], start.deadzone[player]);
        CYC_TEXT(bindings.device[player], pad_guid[player]);
        for (int action = 0; action < kCycButtons; ++action) {
            CycBinding& button = b.buttons[player][kHostButtonOfAction[action]];
            if (changed(from.key_bindings[player][action], start.key_bindings[player][action]))
                button.key = from.key_bindings[player][action];
            if (changed(from.pad_bindings[player][action], start.pad_bindings[player][action]))
                button.pad = from.pad_bindings[player][action];
        }
    }
#undef CYC_TEXT
    // The shortcuts in the order they were offered, the disk one only where it was.
    const uint8_t disk_system = s_bridge.gi.image_pattern_count != 0;
    auto binding = [&](CycBinding* host, int slot) {
        if (changed(from.shortcut_keys[slot], start.shortcut_keys[slot]))
            host->key = from.shortcut_keys[slot];
        if (changed(from.shortcut_pads[slot], start.shortcut_pads[slot]))
            host->pad = from.shortcut_pads[slot];
    };
    int slot = 0;
    for (int shortcut = first_shortcut(disk_system); shortcut < kCycShortcuts; ++shortcut, ++slot)
        binding(&b.shortcuts[shortcut], slot);
    for (int button = 0; button < kCycGameButtons; ++button, ++slot)
        binding(&b.game_buttons[0][button], slot);
}

int cyc_ui_bios_verify(const CycDiskHandover* lookup, const char* candidate, const char* image_path,
                       ZorvatLauncherCBiosStatus* result) {
    if (!result) return 0;
    *result = {};
    if (!lookup) return 0;
    if (image_path && !cyc_fds_image_file(image_path)) {
        result->usable = 1;
        result->not_needed = 1;
        return 1;
    }
    CycFdsBiosResult found{};
    CycFdsBiosStatus status;
    if (lookup->bios_path && lookup->bios_path[0]) {
        if (candidate && candidate[0]) {
            status = cyc_fds_bios_check(candidate, &found);
            text_copy_utf8(result->message, sizeof result->message, found.message);
        } else {
            status = cyc_fds_bios_locate(lookup->bios_path, image_path, &found);
            const std::string text = std::string(found.message) + " (--fds-bios, this run)";
            text_copy_utf8(result->message, sizeof result->message, text.c_str());
        }
    } else {
        status = cyc_fds_bios_locate(candidate, image_path, &found);
        text_copy_utf8(result->message, sizeof result->message, found.message);
    }
    result->usable = status == kFdsBiosOk;
    return result->usable;
}

void cyc_ui_launcher_set_assets_folder(const char* folder) {
    LauncherBridge& bridge = s_bridge;
    bridge.assets_override = folder && *folder ? folder : nullptr;
}

int cyc_ui_launcher(CycSettings* settings, const char* settings_path, const CycHostExtras* extras,
                    const char** image_path, uint8_t disk_system, CycDiskHandover* disk,
                    const ZorvatLauncherCModProvider* mods) {
    LauncherBridge& bridge = s_bridge;
    cyc_ui_launcher_describe(settings, settings_path, extras, *image_path, disk_system, disk, mods);
    std::snprintf(bridge.window_title, sizeof bridge.window_title, "%.255s - Launcher", bridge.name);
    zorvat_launcher_set_preserve_sdl(1);
    zorvat_launcher_set_stop_query(stop_requested);
    std::snprintf(bridge.in_rom, sizeof bridge.in_rom, "%s", *image_path ? *image_path : "");
    bridge.out_rom[0] = '\0';
    cyc_diagnostics_note("entering launcher");
    const int action =
        zorvat_launcher_run_window(bridge.window_title, &bridge.io, &bridge.gi, assets_folder(bridge),
                                   bridge.in_rom, bridge.out_rom, sizeof bridge.out_rom);
    cyc_diagnostics_note("launcher returned action=%d", action);
    cyc_ui_launcher_copy_back(bridge.io, settings);

    // A path that already pointed at the launcher's buffer comes back to the one it was given.
    if (action == 0 && bridge.out_rom[0]) {
        *image_path = bridge.out_rom;
        return 0;
    }
    if (*image_path == bridge.out_rom) *image_path = bridge.in_rom;
    return action == 0 ? 0 : action == 1 ? 1 : 2;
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
