// The window run's sound: one SDL output device whose callback drains the audio bridge, and the feed that
// hands the machine's samples to it after each pass. The bridge and the globals below are shared with SDL's
// audio thread; the main thread touches them only under SDL_LockAudioDevice.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/sound/zorvat_audio.h"

extern zab_state* s_audio_bridge;       // null without sound
extern bool s_audio_fed;                // something was pushed since the last reset
extern uint64_t s_audio_last_push;      // performance counter at the last push
extern uint64_t s_audio_stall_silences; // stalls the callback faded out
extern uint64_t s_audio_past[6];        // the first six statistics of the bridge before its resets
extern int s_audio_rate;                // the session's rate; 0 without sound
extern int s_audio_device_rate;         // what the device granted; 0 without sound
extern SDL_AudioDeviceID s_audio_dev;   // 0 without sound

// --- cyc_sdl_audio/device.cpp ---

// SDL's callback: silence while unfed; a push 100 ms late fades the buffer out, resets and counts a stall.
void audio_callback(void* user, Uint8* stream, int length);
// Folds the statistics into s_audio_past, resets the bridge, clears s_audio_fed. The caller holds the lock.
void audio_reset_locked();

// Opens the default device for the session's rate (SDL_INIT_AUDIO must be up), creates the bridge at the
// granted rate and enables the machine's sound; unpaused unless `start_paused`. False: the run goes on
// silent, with the reason on standard error.
bool cyc_sdl_audio_open(bool start_paused);
void cyc_sdl_audio_pause(bool paused);
// After a pass: drains the machine's samples in blocks through the session's mix. With `play` (a frame ran
// at normal speed, not paused, sound enabled) they are pushed at `volume` percent; otherwise the bridge is
// reset (when fed) and they are dropped.
void cyc_sdl_audio_feed(bool play, int volume);
// Resets the bridge when fed: the menu opened, a state was loaded, the synthesis changed.
void cyc_sdl_audio_reset();
// Totals of the run so far (the resets folded in); fill and adjustment are the bridge's last.
void cyc_sdl_audio_totals(zab_stats* totals);
// Writes "audio bridge: ..." to the session log, closes the device, destroys the bridge.
void cyc_sdl_audio_close();
