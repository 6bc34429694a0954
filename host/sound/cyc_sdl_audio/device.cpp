// The SDL output device and its callback.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "hardware/cyc_machine.h"
#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_session.h"
#include "host/sound/cyc_sdl_audio.h"

zab_state* s_audio_bridge = nullptr;
bool s_audio_fed = false;
uint64_t s_audio_last_push = 0;
uint64_t s_audio_stall_silences = 0;
uint64_t s_audio_past[6] = {};
int s_audio_rate = 0;
int s_audio_device_rate = 0;
SDL_AudioDeviceID s_audio_dev = 0;

namespace {

constexpr int kDefaultRate = 48000;
constexpr Uint16 kDeviceSamples = 1024;
constexpr size_t kFeedBlock = 4096;
constexpr uint64_t kStallMilliseconds = 100;

void fold(const zab_stats& stats) {
    const uint64_t counts[6] = {stats.pushed,         stats.pulled,    stats.underruns,
                                stats.overflow_drops, stats.concealed, stats.episodes};
    for (int k = 0; k < 6; ++k)
        s_audio_past[k] += counts[k];
}

} // namespace

void audio_reset_locked() {
    zab_stats stats;
    zorvat_audio_stats(s_audio_bridge, &stats);
    fold(stats);
    zorvat_audio_reset(s_audio_bridge);
    s_audio_fed = false;
}

void audio_callback(void*, Uint8* stream, int length) {
    if (!s_audio_bridge || !s_audio_fed) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    int16_t* samples = reinterpret_cast<int16_t*>(stream);
    const int count = length / 2;
    zorvat_audio_pull(s_audio_bridge, samples, count);
    const uint64_t stall = SDL_GetPerformanceFrequency() * kStallMilliseconds / 1000;
    if (SDL_GetPerformanceCounter() - s_audio_last_push > stall) {
        for (int i = 0; i < count; ++i)
            samples[i] = static_cast<int16_t>(samples[i] * (count - 1 - i) / count);
        audio_reset_locked();
        ++s_audio_stall_silences;
    }
}

bool cyc_sdl_audio_open(bool start_paused) {
    const int rate = static_cast<int>(cyc_session_audio_rate(kDefaultRate));
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = kDeviceSamples;
    want.callback = audio_callback;
    want.userdata = nullptr;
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
    s_audio_bridge = bridge;
    s_audio_fed = false;
    s_audio_stall_silences = 0;
    std::memset(s_audio_past, 0, sizeof s_audio_past);
    SDL_UnlockAudioDevice(device);
    s_audio_dev = device;
    s_audio_rate = rate;
    s_audio_device_rate = have.freq;
    if (cyc_audio_enable(rate) && !start_paused) SDL_PauseAudioDevice(device, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    cyc_diagnostics_note("audio device=%u driver=%s rate=%d device_rate=%d bridge=zorvat-audio-core "
                         "game_controllers=%d",
                         device, driver ? driver : "none", rate, have.freq, SDL_NumJoysticks());
    return true;
}

void cyc_sdl_audio_pause(bool paused) {
    if (s_audio_dev) SDL_PauseAudioDevice(s_audio_dev, paused ? 1 : 0);
}

void cyc_sdl_audio_feed(bool play, int volume) {
    int16_t block[kFeedBlock];
    for (size_t count; (count = cyc_audio_read(block, kFeedBlock)) > 0;) {
        cyc_session_audio_mix(block, count);
        if (!s_audio_dev) continue;
        SDL_LockAudioDevice(s_audio_dev);
        if (play) {
            if (volume < 100)
                for (size_t i = 0; i < count; ++i)
                    block[i] = static_cast<int16_t>(block[i] * volume / 100);
            zorvat_audio_push(s_audio_bridge, block, static_cast<int64_t>(count));
            s_audio_fed = true;
            s_audio_last_push = SDL_GetPerformanceCounter();
        } else if (s_audio_fed) {
            audio_reset_locked();
        }
        SDL_UnlockAudioDevice(s_audio_dev);
    }
}

void cyc_sdl_audio_reset() {
    if (!s_audio_dev) return;
    SDL_LockAudioDevice(s_audio_dev);
    if (s_audio_fed) audio_reset_locked();
    SDL_UnlockAudioDevice(s_audio_dev);
}

void cyc_sdl_audio_totals(zab_stats* totals) {
    *totals = {};
    if (s_audio_dev) SDL_LockAudioDevice(s_audio_dev);
    zorvat_audio_stats(s_audio_bridge, totals);
    totals->pushed += s_audio_past[0];
    totals->pulled += s_audio_past[1];
    totals->underruns += s_audio_past[2];
    totals->overflow_drops += s_audio_past[3];
    totals->concealed += s_audio_past[4];
    totals->episodes += s_audio_past[5];
    if (s_audio_dev) SDL_UnlockAudioDevice(s_audio_dev);
}

void cyc_sdl_audio_close() {
    if (!s_audio_dev) return;
    SDL_LockAudioDevice(s_audio_dev);
    zab_stats stats;
    zorvat_audio_stats(s_audio_bridge, &stats);
    fold(stats);
    SDL_UnlockAudioDevice(s_audio_dev);
    cyc_diagnostics_note("audio bridge: pushed=%" PRIu64 " pulled=%" PRIu64 " underruns=%" PRIu64
                         " overflow_drops=%" PRIu64 " concealed=%" PRIu64 "/%" PRIu64
                         " stall_silences=%" PRIu64,
                         s_audio_past[0], s_audio_past[1], s_audio_past[2], s_audio_past[3], s_audio_past[5],
                         s_audio_past[4], s_audio_stall_silences);
    SDL_CloseAudioDevice(s_audio_dev);
    zorvat_audio_destroy(s_audio_bridge);
    s_audio_bridge = nullptr;
    s_audio_dev = 0;
    s_audio_fed = false;
    s_audio_last_push = 0;
    s_audio_stall_silences = 0;
    std::memset(s_audio_past, 0, sizeof s_audio_past);
    s_audio_rate = s_audio_device_rate = 0;
}
