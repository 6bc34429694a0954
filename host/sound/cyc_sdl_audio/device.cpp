// The SDL output device and its callback.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "hardware/cyc_machine.h"
#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_session.h"
#include "host/sound/cyc_sdl_audio.h"

namespace {

// Opens a mono 16-bit SDL device, keeps it supplied through the bridge and adds up statistics for
// the whole run. Samples go from the machine through the session's mix and the volume into the
// bridge on the main thread; SDL's thread pulls them out at the device's rate. `fed` and
// `last_push` link the two sides: a push sets both, a reset clears `fed`, and the callback reads
// them to choose between sound, fade and silence. A reset zeroes the bridge's counters, so they
// are folded into `past` beforehand.
constexpr int kDefaultRate = 48000;
constexpr Uint16 kDeviceSamples = 1024;
constexpr size_t kFeedBlock = 4096;
constexpr uint64_t kStallMilliseconds = 100;

void fold(CycSdlAudio* a, const zab_stats& stats) {
    // The totals and the closing log line index `past` by this order, so the three must change
    // together.
    const uint64_t counts[6] = {stats.pushed,         stats.pulled,    stats.underruns,
                                stats.overflow_drops, stats.concealed, stats.episodes};
    for (int k = 0; k < 6; ++k)
        a->past[k] += counts[k];
}

} // namespace

void audio_reset_locked(CycSdlAudio* a) {
    zab_stats stats;
    zorvat_audio_stats(a->bridge, &stats);
    fold(a, stats);
    zorvat_audio_reset(a->bridge);
    a->fed = false;
}

void audio_callback(void* user, Uint8* stream, int length) {
    CycSdlAudio* const a = static_cast<CycSdlAudio*>(user);
    if (!a->bridge || !a->fed) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    int16_t* samples = reinterpret_cast<int16_t*>(stream);
    const int count = length / 2;
    zorvat_audio_pull(a->bridge, samples, count);
    // In counter ticks: at 10,000,000 ticks a second the limit is 1,000,000.
    const uint64_t stall = SDL_GetPerformanceFrequency() * kStallMilliseconds / 1000;
    if (SDL_GetPerformanceCounter() - a->last_push > stall) {
        // The gain falls linearly to exactly 0: with 1024 samples the first is scaled by 1023/1024
        // and the last by 0, so the silence that follows starts without a step.
        for (int i = 0; i < count; ++i)
            samples[i] = static_cast<int16_t>(samples[i] * (count - 1 - i) / count);
        // SDL holds the device lock while it runs the callback, so the locked form is called
        // directly. It clears `fed`, so one stall is counted once and later callbacks write
        // silence until the next push.
        audio_reset_locked(a);
        ++a->stall_silences;
    }
}

bool cyc_sdl_audio_open(CycSdlAudio* a, bool start_paused) {
    const int rate = static_cast<int>(cyc_session_audio_rate(kDefaultRate));
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = kDeviceSamples;
    want.callback = audio_callback;
    want.userdata = a;
    // Only the frequency may differ from the request; the callback relies on the format staying
    // 16-bit mono when it halves the byte length.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) {
        std::fprintf(stderr, "SDL audio: %s (continuing without sound)\n", SDL_GetError());
        return false;
    }
    zab_config config;
    zab_config_defaults(&config);
    config.mode = 0;
    config.channels = 1;
    config.input_rate = rate;
    config.output_rate = have.freq;
    zab_state* bridge = zorvat_audio_create(&config);
    if (!bridge) {
        std::fprintf(stderr, "audio bridge: cannot start for %d -> %d Hz (continuing without sound)\n", rate,
                     have.freq);
        SDL_CloseAudioDevice(device);
        return false;
    }
    SDL_LockAudioDevice(device);
    a->bridge = bridge;
    a->fed = false;
    a->stall_silences = 0;
    std::memset(a->past, 0, sizeof a->past);
    SDL_UnlockAudioDevice(device);
    a->device = device;
    a->rate = rate;
    a->device_rate = have.freq;
    // The device opens paused. Enabling comes first in the condition, so the machine's sound is
    // switched on even when the run starts paused.
    if (cyc_audio_enable(rate) && !start_paused) SDL_PauseAudioDevice(device, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    cyc_diagnostics_note("audio device=%u driver=%s rate=%d device_rate=%d bridge=zorvat-audio-core "
                         "game_controllers=%d",
                         device, driver ? driver : "none", rate, have.freq, SDL_NumJoysticks());
    return true;
}

void cyc_sdl_audio_pause(CycSdlAudio* a, bool paused) {
    if (a->device) SDL_PauseAudioDevice(a->device, paused ? 1 : 0);
}

void cyc_sdl_audio_feed(CycSdlAudio* a, bool play, int volume) {
    int16_t block[kFeedBlock];
    // Without a device the blocks are still read and mixed, then dropped.
    for (size_t count; (count = cyc_audio_read(block, kFeedBlock)) > 0;) {
        cyc_session_audio_mix(block, count);
        if (!a->device) continue;
        SDL_LockAudioDevice(a->device);
        if (play) {
            // At 50 percent 10000 becomes 5000; 100 or more leaves the samples as they are. Volume
            // 0 still pushes zeros, which keeps the bridge fed.
            if (volume < 100)
                for (size_t i = 0; i < count; ++i)
                    block[i] = static_cast<int16_t>(block[i] * volume / 100);
            zorvat_audio_push(a->bridge, block, static_cast<int64_t>(count));
            a->fed = true;
            a->last_push = SDL_GetPerformanceCounter();
        } else if (a->fed) {
            audio_reset_locked(a);
        }
        SDL_UnlockAudioDevice(a->device);
    }
}

void cyc_sdl_audio_reset(CycSdlAudio* a) {
    if (!a->device) return;
    SDL_LockAudioDevice(a->device);
    if (a->fed) audio_reset_locked(a);
    SDL_UnlockAudioDevice(a->device);
}

void cyc_sdl_audio_totals(const CycSdlAudio* a, zab_stats* totals) {
    *totals = {};
    if (a->device) SDL_LockAudioDevice(a->device);
    zorvat_audio_stats(a->bridge, totals);
    totals->pushed += a->past[0];
    totals->pulled += a->past[1];
    totals->underruns += a->past[2];
    totals->overflow_drops += a->past[3];
    totals->concealed += a->past[4];
    totals->episodes += a->past[5];
    if (a->device) SDL_UnlockAudioDevice(a->device);
}

void cyc_sdl_audio_close(CycSdlAudio* a) {
    if (!a->device) return;
    SDL_LockAudioDevice(a->device);
    zab_stats stats;
    zorvat_audio_stats(a->bridge, &stats);
    fold(a, stats);
    SDL_UnlockAudioDevice(a->device);
    cyc_diagnostics_note(
        "audio bridge: pushed=%" PRIu64 " pulled=%" PRIu64 " underruns=%" PRIu64 " overflow_drops=%" PRIu64
        " concealed=%" PRIu64 "/%" PRIu64 " stall_silences=%" PRIu64,
        a->past[0], a->past[1], a->past[2], a->past[3], a->past[5], a->past[4], a->stall_silences);
    // Closing the device ends the callbacks, so the bridge can be destroyed after it without the
    // lock; the other order would let a callback pull from freed memory.
    SDL_CloseAudioDevice(a->device);
    zorvat_audio_destroy(a->bridge);
    a->bridge = nullptr;
    a->device = 0;
    a->fed = false;
    a->last_push = 0;
    a->stall_silences = 0;
    std::memset(a->past, 0, sizeof a->past);
    a->rate = a->device_rate = 0;
}
