// The player's settings and their file, "config.ini": an INI text whose keys are matched ignoring case (the
// "Keyboard." and "Gamepad." section prefixes, the "Player" digit of section and key names excepted) and
// whose controls are written in SDL's key and controller names (host/input/cyc_input.h). Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

#include "host/input/cyc_input.h"

constexpr size_t kCycPathSize = 512;
constexpr size_t kCycNameSize = 64;

struct CycSettings {
    int32_t window_scale;           // 1..8, the window in multiples of the picture
    int32_t fullscreen;             // 0 windowed, 1 desktop fullscreen, 2 exclusive fullscreen
    int32_t integer_scale;          // 0/1, when the window is at least the picture's size
    int32_t linear_filter;          // 0/1
    int32_t sharp_filter;           // 0/1, integer-prescaled; wins over linear_filter
    char shader[kCycPathSize];      // shader preset path; empty: none
    int32_t vsync;                  // 0/1
    int32_t audio_enabled;          // 0/1
    int32_t volume;                 // 0..100 percent
    int32_t skip_launcher;          // 0/1
    int32_t rewind_enabled;         // 0/1
    int32_t rewind_depth;           // 4..240 snapshots
    int32_t rewind_interval;        // 1..60 frames between snapshots
    char player_name[kCycNameSize]; // for online play
    int32_t view_mode;              // 0..2, the game's
    int32_t zapper_mouse;           // 0/1, the mouse aims and fires
    int32_t zapper_crosshair;       // 0/1
    uint32_t zapper_keys_given;     // bit 0: the file set Mouse, bit 1: Crosshair
    int32_t hd_pack_enabled;        // 0/1
    char hd_pack_dir[kCycPathSize];
    int16_t disk_switch;     // -1 the game's own setting; never stored
    char bios[kCycPathSize]; // disk-system BIOS file
    CycBindings bindings;
    char game_profile[kCycNameSize]; // the game's controller profile last merged in
    int32_t synthesis;               // 0 legacy, 1 band-limited
};

// How the picture is scaled; the numbers are those of the menu's row and the session log.
enum class CycFilter : int32_t { kNearest = 0, kLinear = 1, kSharp = 2 };

// SharpFilter wins over LinearFilter when both are on: every reader of the two flags asks here.
inline CycFilter cyc_settings_filter(const CycSettings& settings) {
    if (settings.sharp_filter) return CycFilter::kSharp;
    return settings.linear_filter ? CycFilter::kLinear : CycFilter::kNearest;
}
inline bool cyc_settings_linear(const CycSettings& settings) {
    return cyc_settings_filter(settings) == CycFilter::kLinear;
}

// The game's share of the file: its "[Game]" keys and lines. Either hook may be null.
struct CycSettingsHooks {
    void* user;
    void (*read)(void* user, const char* key, const char* value);
    void (*write)(void* user, FILE* file);
};

// Hands the game's keys to the game's settings reader and writer, when it has them.
extern const CycSettingsHooks GAME_KEYS;

// --- cyc_settings/settings.cpp ---

// Every other byte zero.
void cyc_settings_default(CycSettings* settings);
// "FOLDER/config.ini" beside the running program while its folder can be written, else in the user's settings
// folder (an installed copy); in a static buffer.
const char* cyc_settings_default_path();
// `name` in the folder of the settings file at `settings_path`, or `name` alone when that path has no folder.
// False when it does not fit.
bool cyc_settings_beside(const char* settings_path, const char* name, char* path, size_t size);
// Merges the game's shortcut pad bindings once per profile, where the player kept the defaults.
void cyc_settings_profile(CycSettings* settings, const CycBindingProfile* profile);

// ASCII letters only.
bool eq_ci(const char* a, const char* b);
// Base 10 with an optional sign, white space around it; a value beyond 64 bits saturates. Leaves `*out` on
// failure.
bool parse_int(const char* text, int64_t* out);

// --- cyc_settings/reader.cpp ---

// Reads the file over the record; each value that does not read is explained on `errors`, when given, and
// kept. False only when the file cannot be opened: then errno says why, and a file that is there but cannot
// be read is named on `errors` with the reason, the record left as it was.
bool cyc_settings_load(CycSettings* settings, const char* path, FILE* errors, const CycSettingsHooks* hooks);
// Stores `value` into `field`, a number of `settings` that a key of the file holds, clamped to that key's
// range as the reader clamps it. Aborts for a field that no number key holds.
void cyc_settings_set_number(CycSettings* settings, int32_t* field, int32_t value);

// --- cyc_settings/writer.cpp ---

// The file's text.
bool cyc_settings_write(const CycSettings* settings, FILE* file, const CycSettingsHooks* hooks);
// Puts the settings that changed since the file was read (or last saved) into the file as it stands now, in
// one step, keeping every other line; writes nothing when none changed, and the whole text where there is no
// file yet. On failure the old file stays as it was, and `*why`, when given, says why where errno does not (a
// file that holds no settings, or one that cannot be read, is never written over).
bool cyc_settings_save(const CycSettings* settings, const char* path, const CycSettingsHooks* hooks,
                       const char** why = nullptr);
// What the next save compares against: called by the reader for the file it read, or tried to.
void cyc_settings_remember(const CycSettings* settings, const char* path, const CycSettingsHooks* hooks);
// A number for each section the reader knows, the same for every way of writing its name; 0 for one it
// ignores.
int cyc_settings_section_code(const char* name);
