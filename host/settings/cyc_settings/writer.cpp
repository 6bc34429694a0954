// Writing "config.ini": the whole text is made in memory, then replaces the file in one durable step, so a
// full disk or a crash leaves the previous settings, never half of them.
#include <cstdlib>
#include <initializer_list>

#include "host/settings/cyc_settings.h"
#include "util/atomic_file.h"

namespace {

void write_bindings(FILE* file, const char* section, const CycBinding* bindings, int count,
                    const char* (*key_name)(int), const CycBinding* extra, int extra_count,
                    const char* (*extra_name)(int), bool keyboard) {
    std::fputs(section, file);
    auto line = [&](const char* name, const CycBinding& binding) {
        char value[256];
        if (keyboard)
            cyc_key_text(binding.key, value, sizeof value);
        else
            cyc_pad_text(binding.pad, value, sizeof value);
        std::fprintf(file, "%s = %s\n", name, value);
    };
    for (int i = 0; i < count; ++i)
        line(key_name(i), bindings[i]);
    for (int i = 0; i < extra_count; ++i)
        line(extra_name(i), extra[i]);
}

} // namespace

bool cyc_settings_write(const CycSettings* settings, FILE* file, const CycSettingsHooks* hooks) {
    const CycSettings& s = *settings;
    const CycBindings& b = s.bindings;
    std::fputs("# NESZorvat cycle-backend settings: the launcher, the in-game menu and the\n"
               "# window write this file. Keys are SDL key and controller names.\n",
               file);
    std::fprintf(file,
                 "[Display]\nWindowScale = %d\nFullscreen = %d\nIntegerScale = %d\nLinearFilter = %d\n"
                 "SharpFilter = %d\nVSync = %d\n",
                 s.window_scale, s.fullscreen, s.integer_scale, s.linear_filter, s.sharp_filter, s.vsync);
    if (s.shader[0]) std::fprintf(file, "Shader = %s\n", s.shader);
    std::fprintf(file, "HdPackEnabled = %d\nHdPackDir = %s\n", s.hd_pack_enabled, s.hd_pack_dir);
    std::fprintf(file, "[Audio]\nEnabled = %d\nVolume = %d\nSynthesis = %s\n", s.audio_enabled, s.volume,
                 s.synthesis == 1 ? "band-limited" : "legacy");
    std::fputs("[Input]\n", file);
    if (s.game_profile[0]) std::fprintf(file, "GameProfile = %s\n", s.game_profile);
    for (int player = 0; player < kCycPlayers; ++player)
        std::fprintf(file, "Player%dSource = %d\nPlayer%dDevice = %s\nPlayer%dDeadzone = %d\n", player + 1,
                     b.source[player], player + 1, b.device[player], player + 1, b.deadzone[player]);
    std::fprintf(file, "[Launcher]\nSkipLauncher = %d\n", s.skip_launcher);
    std::fprintf(file, "[Rewind]\nEnabled = %d\nDepth = %d\nInterval = %d\n", s.rewind_enabled,
                 s.rewind_depth, s.rewind_interval);
    std::fprintf(file, "[Netplay]\nPlayerName = %s\n", s.player_name);
    std::fprintf(file, "[Zapper]\nMouse = %d\nCrosshair = %d\n", s.zapper_mouse, s.zapper_crosshair);
    std::fprintf(file,
                 "[FDS]\n# on, off, or default (the game's own setting)\n"
                 "# the FDS BIOS file, any name (checked by size and CRC); empty: the launcher asks for it\n"
                 "Bios = %s\n",
                 s.bios);
    for (int player = 0; player < kCycPlayers; ++player) {
        for (bool keyboard : {true, false}) {
            char section[32];
            std::snprintf(section, sizeof section, "[%s.Player%d]\n", keyboard ? "Keyboard" : "Gamepad",
                          player + 1);
            write_bindings(file, section, b.buttons[player], kCycButtons, cyc_button_key,
                           b.game_buttons[player], kCycGameButtons, cyc_game_button_key, keyboard);
        }
    }
    for (bool keyboard : {true, false})
        write_bindings(file, keyboard ? "[Keyboard.Shortcuts]\n" : "[Gamepad.Shortcuts]\n", b.shortcuts,
                       kCycShortcuts, cyc_shortcut_key, nullptr, 0, nullptr, keyboard);
    std::fprintf(file, "[Game]\nViewMode = %d\n", s.view_mode);
    if (hooks && hooks->write) hooks->write(hooks->user, file);
    return !std::ferror(file);
}

bool cyc_settings_save(const CycSettings* settings, const char* path, const CycSettingsHooks* hooks) {
    char* text = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&text, &size);
    if (!memory) return false;
    const bool written = cyc_settings_write(settings, memory, hooks);
    const bool closed = std::fclose(memory) == 0;
    bool saved = false;
    if (written && closed) {
        ZorvatAtomicFile* file = zorvat_atomic_file_begin(path, UINT64_MAX);
        if (file && zorvat_atomic_file_write(file, text, size))
            saved = zorvat_atomic_file_commit(file);
        else if (file)
            zorvat_atomic_file_abort(file);
    }
    std::free(text);
    return saved;
}
