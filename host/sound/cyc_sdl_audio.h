// The window run's sound: one SDL output device whose callback drains the audio bridge, and the feed that
// hands the machine's samples to it after each pass. The window record holds one `CycSdlAudio`; its callback
// gets it as SDL's user data. Main thread only, but for the callback.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/sound/zorvat_audio.h"

struct CycSdlAudio {
    SDL_AudioDeviceID device; // 0 without sound
    int rate;                 // the session's rate; 0 without sound
    int device_rate;          // what the device granted; 0 without sound
    // Shared with SDL's audio thread: the main thread touches these only under SDL_LockAudioDevice.
    zab_state* bridge;       // null without sound
    bool fed;                // something was pushed since the last reset
    uint64_t last_push;      // performance counter at the last push
    uint64_t stall_silences; // stalls the callback faded out
    uint64_t past[6];        // the first six statistics of the bridge before its resets
};

// --- cyc_sdl_audio/device.cpp ---

// SDL's callback, `user` the record: silence while unfed; a push 100 ms late fades the buffer out, resets
// and counts a stall.
void audio_callback(void* user, Uint8* stream, int length);
// Folds the statistics into `past`, resets the bridge, clears `fed`. The caller holds the lock.
void audio_reset_locked(CycSdlAudio* audio);

// Opens the default device for the session's rate (SDL_INIT_AUDIO must be up), creates the bridge at the
// granted rate and enables the machine's sound; unpaused unless `start_paused`. False: the run goes on
// silent, with the reason on standard error. The record stays where it is while the device is open.
bool cyc_sdl_audio_open(CycSdlAudio* audio, bool start_paused);
void cyc_sdl_audio_pause(CycSdlAudio* audio, bool paused);
// After a pass: drains the machine's samples in blocks through the session's mix. With `play` (a frame ran
// at normal speed, not paused, sound enabled) they are pushed at `volume` percent; otherwise the bridge is
// reset (when fed) and they are dropped.
void cyc_sdl_audio_feed(CycSdlAudio* audio, bool play, int volume);
// Resets the bridge when fed: the menu opened, a state was loaded, the synthesis changed.
void cyc_sdl_audio_reset(CycSdlAudio* audio);
// Totals of the run so far (the resets folded in); fill and adjustment are the bridge's last.
void cyc_sdl_audio_totals(const CycSdlAudio* audio, zab_stats* totals);
// Writes "audio bridge: ..." to the session log, closes the device, destroys the bridge.
void cyc_sdl_audio_close(CycSdlAudio* audio);
