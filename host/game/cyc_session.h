// The session: the host's one way to the game's hooks (host/game/cyc_host_extras.h) and to the mod catalog.
// Where the game has no hook, nothing happens. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "host/game/cyc_host_extras.h"

struct ZorvatLauncherCModProvider;

// --- cyc_session/game_options.cpp ---

// Offers argv[*index] to the game's options and advances the index past a value it takes. Returns whether the
// argument is one of them. The texts are kept, not copied.
bool cyc_session_take_option(int argc, const char* const* argv, int* index, bool* value_missing);
// One "OPTION" line per option taken, as many whole lines as fit. Returns the length.
size_t cyc_session_taken_options(char* text, size_t capacity);
// The game's share of the usage text.
void cyc_session_print_options(FILE* file);
// Applies the options taken, unless that was done since the last start. A refusal goes to standard error.
bool cyc_session_prepare_options();

// After the mods are committed and the machine is powered on. A failure is explained on standard error.
bool cyc_session_start();

// --- cyc_session/mods.cpp ---

// Advances with every commit and reapplication.
uint32_t cyc_session_mods_revision();

// Opens the catalog in the folder `root`; null succeeds without one.
bool cyc_session_mods_init(const char* root, char* error, size_t error_size);
bool cyc_session_mods_enabled();
// The selection file of the open catalog; null without one.
const char* cyc_session_mods_state_path();
// Null without a catalog.
const ZorvatLauncherCModProvider* cyc_session_mods_provider();
// Commits the player's selection and activates its plug-ins; without a catalog it just succeeds.
bool cyc_session_mods_start(const char* image_path, bool online, char* error, size_t error_size);
// After the player changed mods in the running game.
void cyc_session_mods_reapply();

// --- cyc_session/relays.cpp ---

// Null when the game has no table.
const CycHostExtras* cyc_session_extras();

// What plug-ins see of seats 1 to 4. The setters clear the seats beyond `count`; any other seat reads as 0.
void cyc_session_logical_input(const uint8_t* buttons, size_t count);
void cyc_session_game_input(const uint32_t* words, size_t count);
uint8_t nes_input_seat(int seat);
uint32_t nes_input_game_buttons(int seat);

// Makes `pads` the logical input of seats 1 and 2, then lets the game rewrite them.
void cyc_session_input(uint8_t pads[2]);
void cyc_session_event(const SDL_Event* event, int player);

void cyc_session_frame_begin();
void cyc_session_frame_end();
void cyc_session_state_loaded();

// 0xAARRGGBB, row after row without gaps; valid until the next frame or the next call.
struct CycPicture {
    const uint32_t* pixels;
    int width, height;
};
// The picture to present: the game's own when it has a usable one, else the compositor's.
CycPicture cyc_session_picture();
bool cyc_session_set_view_mode(int32_t mode);

uint32_t cyc_session_audio_rate(uint32_t default_rate);
bool cyc_session_audio_consumers();
void cyc_session_audio_mix(int16_t* samples, size_t count);
