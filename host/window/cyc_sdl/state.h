// The window front end's state, one per process, and the operations its files share. Main thread only,
// except the audio fields that the audio callback reads under SDL's device lock.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/game/cyc_host_extras.h"
#include "host/input/cyc_input.h"
#include "host/settings/cyc_settings.h"
#include "host/sound/cyc_sdl_audio.h"
#include "host/window/cyc_present.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_ui.h"

constexpr size_t kCycSetPathSize = 1024;
constexpr size_t kCycImagePathSize = 1024;
constexpr size_t kCycRunNameSize = 256;

// --- Options and the run

extern uint8_t s_running;
extern int32_t s_exit_after;
extern int32_t s_frames_done;
extern uint8_t s_uncapped, s_hidden, s_pause_unfocused, s_review_paused;
extern const char* s_vpad_path;
extern const char* s_mods_root;
extern CycSettings s_set;
extern char s_set_path[kCycSetPathSize];
extern const CycHostExtras* s_extras;
extern uint8_t s_fds;
extern char s_image[kCycImagePathSize];
extern const char* s_present_out;
extern int32_t s_present_every;

// --- The window (the presentation's globals, host/window/cyc_present.h, and these)

extern uint8_t s_texture_ok;
extern int32_t s_tex_w, s_tex_h;
extern char s_note_title[64];
extern char s_note_body[128];
extern uint64_t s_note_until;
extern uint8_t s_zapper_release;
extern uint8_t s_have_menu;
extern int32_t s_window_w, s_window_h;

// --- Devices

extern SDL_GameController* s_pads[kCycMaxPads];
extern int32_t s_pad_count;
extern char s_pad_guid[kCycMaxPads][kCycDeviceSize];
extern SDL_Joystick* s_vpad_joy;
extern std::vector<CycPadStep> s_vpad;
extern int32_t s_vpad_next;
extern uint8_t s_fullscreen_chord;

// --- state.cpp

void note(const char* title, const char* body);
void save_settings();
void request_quit();
int32_t frames_done();
uint64_t now_ms();
bool states_available();
void state_mods_changed();
// The picture the shortcuts and the state browser take: the game's own when valid, else the compositor's.
struct CycShownPicture {
    const uint32_t* pixels;
    int width, height;
    bool rendered; // from the compositor
};
CycShownPicture current_picture();

// --- slots.cpp

bool save_state_slot();
bool load_state_slot();
bool restore_state_blob(const uint8_t* data, size_t size, char* error, size_t capacity);
// The slot path of this run's image; false when it does not fit. `to_load`: the older name of the slot while
// only that exists.
bool quick_slot_path(char* path, size_t size, bool to_load = false);

// --- devices.cpp

void window_size(int display, int* width, int* height);
void apply_settings();
void apply_picture_scale();
bool ensure_texture(int width, int height);
void open_pads();
void close_pads();
void read_frame(CycInputFrame* frame);

// --- virtual_pad.cpp

void vpad_start();
void vpad_pass();
void vpad_stop();
