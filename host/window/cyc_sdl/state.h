// The window front end's record, one per process, and the operations its files share, each handed the
// record. Main thread only, except the sound's bridge fields that the audio callback reads under SDL's
// device lock.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/game/cyc_host_extras.h"
#include "host/input/cyc_input.h"
#include "host/input/cyc_input_script.h"
#include "host/settings/cyc_settings.h"
#include "host/sound/cyc_sdl_audio.h"
#include "host/window/cyc_pacing.h"
#include "host/window/cyc_present.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_ui.h"

constexpr size_t kCycSetPathSize = 1024;
constexpr size_t kCycImagePathSize = 1024;
constexpr size_t kCycRunNameSize = 256;
constexpr size_t kCycRememberedImageSize = 1100;
constexpr size_t kCycModsRootSize = 1100;

// The window record: the run's options and progress, the window, the devices, the presentation and the
// sound. cyc_sdl_main hands it to every step; the entry points that start-up calls before the window exists
// and the callbacks of the menus' host record, which take no argument, reach the one record, `s_window`.
struct CycWindow {
    // Options and the run.
    uint8_t running;
    int32_t exit_after = -1;
    int32_t frames_done;
    uint8_t uncapped, hidden, pause_unfocused, review_paused;
    const char* vpad_path;
    const char* mods_root;
    CycSettings settings;
    char settings_path[kCycSetPathSize];
    const CycHostExtras* extras;
    uint8_t fds;
    char image[kCycImagePathSize];
    const char* present_out;
    int32_t present_every;
    uint8_t force_launcher;    // the launcher runs once even where the settings or the environment skip it
    uint8_t launcher_switches; // as cyc_sdl_launcher_switches was told
    InputScript script;        // --input, played back by the run

    // The window.
    uint8_t texture_ok;
    int32_t tex_w, tex_h;
    char note_title[64];
    char note_body[128];
    uint64_t note_until;
    uint8_t zapper_release;
    uint8_t have_menu;
    int32_t window_w, window_h;

    // Devices.
    SDL_GameController* pads[kCycMaxPads];
    int32_t pad_count;
    char pad_guid[kCycMaxPads][kCycDeviceSize];
    SDL_Joystick* vpad_joy;
    std::vector<CycPadStep> vpad;
    int32_t vpad_next;
    uint8_t fullscreen_chord;
    // Presses seen as events since the pass last read the controls: a key or button pressed and let go
    // between two reads is read as held once.
    uint8_t key_taps[kCycKeyCount];
    uint32_t pad_taps[kCycMaxPads];
    uint8_t keys[kCycKeyCount]; // the keys the last read_frame saw held; its frame points here

    int32_t vpad_index = -1; // of the attached virtual joystick

    // What start-up found: the image's CRC-32, which names the quick slot, the region it powers the
    // console on in, the image the launcher remembers, and the mods folder.
    uint32_t image_crc;
    CycRegion region;
    char remembered_image[kCycRememberedImageSize];
    char mods_root_path[kCycModsRootSize];

    // The loop: the menus' host record (its texts point into this record), and what one pass leaves for the
    // next.
    CycUiHost ui_host;
    char run_name[kCycRunNameSize];
    char slot_path[kCycSlotPathSize];
    CycPacer pacer;
    uint8_t shortcuts_before[kCycShortcuts];
    bool menu_was_open;
    bool input_hold; // the pads read nothing until every button is let go after the menu closed
    int32_t shot_number;
    long passes;
    long frames_run;
    uint64_t first_samples;

    CycPresentation present = {.chat = &cyc_chat};
    CycSdlAudio sound;
    CycChat* chat = &cyc_chat;
};
extern CycWindow s_window;

// --- state.cpp

void note(CycWindow* w, const char* title, const char* body);
void save_settings(CycWindow* w);
void request_quit(CycWindow* w);
int32_t frames_done(CycWindow* w);
uint64_t now_ms();
bool states_available();
void state_mods_changed();
// The picture the shortcuts and the state browser take: the game's own when valid, else the compositor's.
struct CycShownPicture {
    const uint32_t* pixels;
    int width, height;
    bool rendered; // from the compositor
};
CycShownPicture current_picture(CycWindow* w);

// --- slots.cpp

bool save_state_slot(CycWindow* w);
bool load_state_slot(CycWindow* w);
bool restore_state_blob(CycWindow* w, const uint8_t* data, size_t size, char* error, size_t capacity);
// The slot path of this run's image; false when it does not fit. `to_load`: the older name of the slot while
// only that exists.
bool quick_slot_path(CycWindow* w, char* path, size_t size, bool to_load = false);

// --- devices.cpp

void window_size(CycWindow* w, int display, int* width, int* height);
void apply_settings(CycWindow* w);
void apply_picture_scale(CycWindow* w);
bool ensure_texture(CycWindow* w, int width, int height);
void open_pads(CycWindow* w);
void close_pads(CycWindow* w);
// Notes a key-down or button-down event for the next read_frame that takes the taps.
void latch_press(CycWindow* w, const SDL_Event& event);
// The keys, buttons and axes now; `take_taps` adds the presses latched since the last such read and forgets
// them.
void read_frame(CycWindow* w, CycInputFrame* frame, bool take_taps = false);

// --- virtual_pad.cpp

void vpad_start(CycWindow* w);
void vpad_pass(CycWindow* w);
void vpad_stop(CycWindow* w);
