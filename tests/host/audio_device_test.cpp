// The window run's sound on a real SDL device: SDL's "disk" driver calls back in real time and writes what
// it was given to a file, which is then measured.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "hardware/cyc_machine.h"
#include "host/output/numbered_path.h"
#include "host/sound/cyc_sdl_audio.h"
#include "tests/console/console.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"

namespace {

constexpr double kFrameSeconds = 0.016639267339780495;
constexpr double kCpuHz = 1789772.67;
constexpr int kTonePeriod = 0x0FD; // programs/tone_pulse.s

// The window record's sound, as the window run holds it.
CycSdlAudio sound;

std::vector<int16_t> read_samples(const std::filesystem::path& path) {
    const test::Bytes bytes = test::read_bytes(path);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

// Frames of the tone at the emulated rate, fed after each as the window loop does; then `pause_ms` without.
void play(int frames, int pause_ms) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t deadline = SDL_GetPerformanceCounter();
    for (int frame = 0; frame < frames; ++frame) {
        test::run_frames(1);
        cyc_sdl_audio_feed(&sound, true, 100);
        deadline += uint64_t(kFrameSeconds * double(frequency));
        while (SDL_GetPerformanceCounter() < deadline)
            SDL_Delay(1);
    }
    SDL_Delay(uint32_t(pause_ms));
}

TEST(AudioDevice, AToneThroughTheDiskDriverIsGaplessAndAStallFadesOut) {
    test::TempDir folder;
    const std::filesystem::path raw = folder / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    test::boot(test::read_bytes(test::program_path("tone_pulse")));
    ASSERT_TRUE(cyc_sdl_audio_open(&sound, false));
    EXPECT_EQ(sound.rate, 48000);
    EXPECT_EQ(sound.device_rate, 48000);

    play(100, 250);
    zab_stats totals;
    cyc_sdl_audio_totals(&sound, &totals);
    const uint64_t stalls = sound.stall_silences;
    cyc_sdl_audio_close(&sound);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_EQ(sound.device, 0u);
    EXPECT_EQ(sound.bridge, nullptr);

    EXPECT_EQ(stalls, 1u);
    EXPECT_EQ(totals.underruns, 0u);
    EXPECT_EQ(totals.overflow_drops, 0u);
    EXPECT_GT(totals.pushed, 100u * 790);

    const std::vector<int16_t> samples = read_samples(raw);
    // Until the first push the device was given silence.
    ASSERT_GT(samples.size(), 1024u);
    EXPECT_EQ(samples[0], 0);
    // The program starts its tone in its third frame; what came before was pushed as silence.
    size_t first = 0;
    while (first < samples.size() && std::abs(int(samples[first])) < 1000)
        ++first;
    size_t last = samples.size();
    while (last > first && samples[last - 1] == 0)
        --last;
    ASSERT_GT(last - first, 48000u) << "first " << first << " last " << last;

    // Gapless: no millisecond of near silence between the start and the stall.
    const size_t steady_from = first + 48 * 10, steady_to = last - 1024;
    for (size_t at = steady_from; at + 48 < steady_to; at += 24) {
        int loudest = 0;
        for (size_t i = at; i < at + 48; ++i)
            loudest = std::max(loudest, std::abs(int(samples[i])));
        ASSERT_GT(loudest, 1000) << "a gap at sample " << at;
    }
    // The pitch, from the first and last rising edges (interpolated where they pass 1,000: the console's
    // high-pass filters let each half wave fall back towards zero).
    double first_crossing = -1, last_crossing = -1;
    int crossings = 0;
    for (size_t i = steady_from + 1; i < steady_to; ++i)
        if (samples[i - 1] < 1000 && samples[i] >= 1000) {
            const double t =
                double(i - 1) + double(1000 - samples[i - 1]) / double(samples[i] - samples[i - 1]);
            if (first_crossing < 0) first_crossing = t;
            last_crossing = t;
            ++crossings;
        }
    ASSERT_GT(crossings, 200);
    const double hz = (crossings - 1) / ((last_crossing - first_crossing) / 48000.0);
    const double expected = kCpuHz / (16.0 * (kTonePeriod + 1));
    EXPECT_NEAR(hz, expected, expected * 0.005);

    // The stall: the last buffer falls linearly to zero, then silence until the device closed.
    int head = 0, tail = 0;
    for (size_t i = last - 1024; i < last - 768; ++i)
        head = std::max(head, std::abs(int(samples[i])));
    for (size_t i = last - 128; i < last; ++i)
        tail = std::max(tail, std::abs(int(samples[i])));
    EXPECT_GT(head, 2000);
    EXPECT_LT(tail, head / 6);
    EXPECT_GT(samples.size() - last, 48u * 60); // at least the 150 ms past the 100 ms, less a buffer
}

TEST(AudioDevice, WithoutADeviceTheFeedOnlyDrains) {
    ASSERT_EQ(sound.device, 0u);
    test::boot(test::read_bytes(test::program_path("tone_pulse")));
    // SDL's sound is not started here: the run goes on silent and says why.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cyc_sdl_audio_open(&sound, false));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("SDL audio: ", 0), 0u) << said;
    EXPECT_NE(said.find(" (continuing without sound)\n"), std::string::npos) << said;
    EXPECT_EQ(sound.rate, 0);
    EXPECT_EQ(sound.bridge, nullptr);
    cyc_audio_enable(48000);
    test::run_frames(2);
    cyc_sdl_audio_feed(&sound, true, 100);
    int16_t left[8];
    EXPECT_EQ(cyc_audio_read(left, 8), 0u);
    cyc_sdl_audio_reset(&sound);
    cyc_sdl_audio_close(&sound);
    zab_stats totals;
    cyc_sdl_audio_totals(&sound, &totals);
    EXPECT_EQ(totals.pushed, 0u);
}

TEST(NumberedPath, TheExtensionComesFromTheFileName) {
    struct Case {
        const char* path;
        long frame;
        const char* numbered;
    };
    for (const Case c : {Case{"shot.png", 60, "shot_00060.png"},
                         {"out.d/frame", 5, "out.d/frame_00005.png"},
                         {"a/b.c/pic.bmp", 123456, "a/b.c/pic_123456.bmp"},
                         {"plain", 0, "plain_00000.png"}})
        EXPECT_EQ(numbered_path(c.path, c.frame), c.numbered) << c.path;
}

} // namespace
