// Everything a particular game may add to the host. The host reaches it through host/game/cyc_session.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct CycBindingProfile;
struct ZorvatRuntimeUiCallbacks;
struct ZorvatRuntimeUiItem;
union SDL_Event;

// A command-line option of the game.
struct CycGameOption {
    const char* name;        // in full, "--" included
    const char* value_label; // null or empty when the option takes no value
    const char* help;
};

// Every pointer may be null and every number 0; the host then does without.
struct CycHostExtras {
    void* user; // the first argument of every hook

    // The game's own 0xAARRGGBB picture in place of the compositor's; both sizes must be 1 to 8,192.
    const uint32_t* (*picture)(void* user, int* width, int* height);

    uint32_t view_mode_count;
    int32_t (*view_mode)(void* user);
    bool (*set_view_mode)(void* user, int32_t mode);

    // Rows appended to the in-game settings menu.
    const ZorvatRuntimeUiItem* menu_rows;
    size_t menu_row_count;
    const ZorvatRuntimeUiCallbacks* menu_row_handlers;

    // The game's keys in the [Game] section of the settings file.
    void (*read_setting)(void* user, const char* key, const char* value);
    void (*write_settings)(void* user, FILE* file);

    void (*start)(void* user);
    void (*frame_begin)(void* user);
    void (*frame_end)(void* user);

    const CycGameOption* options;
    size_t option_count;
    // Called once the machine is powered on. `value` is null for an option without one; false refuses it.
    bool (*apply_option)(void* user, const char* name, const char* value);

    // May rewrite the buttons of players 1 and 2 before the machine sees them.
    void (*input)(void* user, uint8_t pads[2]);
    // `player` is 0, 1, or -1 for none.
    void (*event)(void* user, const SDL_Event* event, int player);

    uint32_t audio_rate; // in Hz
    // Sees, and may change, every block of mono samples. With it, samples are made even while sound is off.
    void (*audio_mix)(void* user, int16_t* samples, size_t count);

    void (*state_loaded)(void* user);

    const CycBindingProfile* controller_profile;

    // An overlay of the game's own, drawn in the in-game menu's frame; while open it owns the input.
    bool (*overlay_open)(void* user);
    void (*draw_overlay)(void* user);

    int32_t requested_width; // of the picture at start, in the fit-to-window mode

    // Pictures shown between emulated frames; `phase` runs from the previous frame (0) to the newest (1).
    uint32_t in_between_rate; // in Hz
    void (*present_in_between)(void* user, double phase);
    bool in_between_enabled;

    // Asked at every session start whether a function-entry plug-in qualifies for the loaded image; false
    // leaves it out.
    bool (*hook_site_filter)(void* user, const char* plugin_name);
};

// The game's unit defines these two; game_defaults.cpp answers null and false without one.

const CycHostExtras* cyc_host_extras();
// Whether an image other than the translated one, known by its PRG hash, may run on the interpreter.
bool cyc_game_image_accepted(uint32_t prg_hash);
