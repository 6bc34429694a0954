// The window's presentation, pacing and sound together, as the window loop drives them, on the
// demonstration cartridge:  av_bench [SECONDS]   (default 20)
// SDL's dummy video driver (unless SDL_VIDEODRIVER says otherwise) and its dummy sound device (unless
// SDL_AUDIODRIVER does). After the steady part come a pass that stalls 0.2 s, one that stalls 0.3 s, and
// 150 ms without pushes. Prints three lines of figures; nothing passes or fails.
#include <SDL.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "hardware/cyc_machine.h"
#include "host/sound/cyc_sdl_audio.h"
#include "host/window/cyc_present.h"
#include "tests/console/console.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"

namespace {

CycPresentation present; // as the window record holds it

CycSdlAudio sound; // as the window record holds it

constexpr double kFrameSeconds = 0.016639267339780495;

struct Run {
    CycPacer pacer;
    CycPaceClock clock = cyc_pacing_system_clock();
    long passes = 0;
    std::vector<uint64_t> wakes; // the counter after each pacing step
    std::vector<int64_t> lates;  // ticks past the deadline at each wake
    double fill_min = 1e9, fill_max = 0;
    bool measure_fill = false;

    // One pass: the frame, the sound, the present, the wait. `stall_ms` stalls after the frame; `push` off
    // drains the samples without handing them over.
    void pass(uint32_t stall_ms = 0, bool push = true) {
        present.pace_frame_start = SDL_GetPerformanceCounter();
        cyc_present_run_frame(&present, false, false);
        present.pace_emu_done = present.pace_extras_done = SDL_GetPerformanceCounter();
        if (stall_ms) SDL_Delay(stall_ms);
        if (push) {
            cyc_sdl_audio_feed(&sound, true, 100);
        } else {
            int16_t drop[4096];
            while (cyc_audio_read(drop, 4096) > 0) {
            }
        }
        if (measure_fill && sound.device) {
            SDL_LockAudioDevice(sound.device);
            const double fill = zorvat_audio_fill_ms(sound.bridge);
            SDL_UnlockAudioDevice(sound.device);
            fill_min = std::min(fill_min, fill);
            fill_max = std::max(fill_max, fill);
        }
        const CycPassKind kind{};
        cyc_present_vsync(&present, false);
        cyc_present_step(&present, &pacer, kind, passes, passes);
        const uint64_t deadline = pacer.base + pacer.period;
        cyc_pacing_step(&present, &pacer, kind, clock);
        const uint64_t now = SDL_GetPerformanceCounter();
        wakes.push_back(now);
        lates.push_back(int64_t(now) - int64_t(deadline));
        ++passes;
    }
};

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    if (seconds <= 1) {
        std::fputs("usage: av_bench [SECONDS]   (more than 1)\n", stderr);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    present.window = SDL_CreateWindow("av_bench", 0, 0, 768, 720, SDL_WINDOW_HIDDEN);
    present.renderer = present.window ? SDL_CreateRenderer(present.window, -1, 0) : nullptr;
    if (!present.renderer) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(present.renderer, 256, 240);
    CycSettings settings;
    cyc_settings_default(&settings);
    settings.vsync = 0;
    present.settings = &settings;

    test::boot(test::read_bytes(test::program_path("lantern")));
    if (!cyc_sdl_audio_open(&sound, false)) return 1;

    Run run;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    cyc_pacing_begin(&run.pacer, frequency, kFrameSeconds, SDL_GetPerformanceCounter());
    const long steady = long(seconds / kFrameSeconds);
    const long settle = long(1.0 / kFrameSeconds); // the bridge fills and starts in the first second
    for (long i = 0; i < steady; ++i) {
        run.measure_fill = i >= settle;
        run.pass();
    }
    run.measure_fill = false;
    zab_stats steady_audio;
    cyc_sdl_audio_totals(&sound, &steady_audio);
    const uint64_t steady_stalls = sound.stall_silences;
    const uint64_t steady_resyncs = run.pacer.resyncs;

    // The steady part from its settled second on.
    const double ms_per_tick = 1000.0 / double(frequency);
    const size_t from = size_t(settle);
    const double span_ms = double(run.wakes.back() - run.wakes[from]) * ms_per_tick;
    const double mean_period_ms = span_ms / double(run.wakes.size() - 1 - from);
    const double drift_ms =
        span_ms - double(run.wakes.size() - 1 - from) * double(run.pacer.period) * ms_per_tick;
    std::vector<int64_t> lates(run.lates.begin() + long(from), run.lates.end());
    std::sort(lates.begin(), lates.end());
    const double late_p99_us = double(lates[lates.size() * 99 / 100]) * ms_per_tick * 1000;

    auto stall_pass = [&](uint32_t ms) {
        for (int i = 0; i < 60; ++i)
            run.pass();
        const uint64_t before = run.pacer.resyncs;
        run.pass(ms);
        for (int i = 0; i < 60; ++i)
            run.pass();
        return run.pacer.resyncs - before;
    };
    const uint64_t late_200 = stall_pass(200);
    const uint64_t late_300 = stall_pass(300);
    for (int i = 0; i < 60; ++i)
        run.pass();
    const uint64_t stalls_before = sound.stall_silences;
    const uint64_t pause_start = SDL_GetPerformanceCounter();
    while (SDL_GetPerformanceCounter() - pause_start < frequency * 150 / 1000)
        run.pass(0, false);
    for (int i = 0; i < 30; ++i)
        run.pass();
    const uint64_t pause_stalls = sound.stall_silences - stalls_before;

    std::printf("pacing: passes=%ld mean_period_ms=%.4f drift_ms=%.3f late_p99_us=%.1f resyncs=%" PRIu64 "\n",
                steady, mean_period_ms, drift_ms, late_p99_us, steady_resyncs);
    std::printf("audio: device_rate=%d pulled=%" PRIu64 " underruns=%" PRIu64 " stall_silences=%" PRIu64
                " fill_ms_min=%.2f fill_ms_max=%.2f\n",
                sound.device_rate, steady_audio.pulled, steady_audio.underruns, steady_stalls, run.fill_min,
                run.fill_max);
    std::printf("stalls: late_200ms_resyncs=%" PRIu64 " late_300ms_resyncs=%" PRIu64
                " push_pause_stall_silences=%" PRIu64 "\n",
                late_200, late_300, pause_stalls);
    cyc_sdl_audio_close(&sound);
    cyc_present_shutdown(&present);
    zp_sdl2_destroy(present.texture);
    SDL_DestroyRenderer(present.renderer);
    SDL_DestroyWindow(present.window);
    SDL_Quit();
    // The three lines are the whole output: the console's profiler would add its own at exit.
    std::fflush(stdout);
    std::_Exit(0);
}
