// The audio chain: both syntheses, the filters, the ring and the settings.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "hardware/hw_apu/audio.h"
#include "tests/apu/apu_fixture.h"

namespace test {
namespace {

using AudioChain = ApuTest;

constexpr double kCpuHz = 1789772.67;

// The count is whole, so a fractional argument is cut: 250.3 samples of 37.29 cycles come to 9332
// cycles.
void feed_level(double level, int cycles) {
    for (; cycles > 0; --cycles)
        apu_debug_synthesis_level(level);
}

// Leaves out the first half, in which the filters settle.
Samples drain_settled_samples() {
    const Samples samples = drain_samples();
    return {samples.begin() + samples.size() / 2, samples.end()};
}

// By the rising edges, with enough hysteresis to ignore ringing.
double measure_hz(const Samples& samples) {
    const int threshold = std::ranges::max(samples) / 2;
    std::vector<size_t> edges;
    // Starting high means that a wave which begins above the threshold has no edge until it has
    // first fallen below the negative one.
    bool high = true;
    for (size_t index = 0; index < samples.size(); ++index) {
        // The edge test has to come before the state is updated, or no edge would be seen.
        if (!high && samples[index] > threshold) edges.push_back(index);
        if (std::abs(samples[index]) > threshold) high = samples[index] > 0;
    }
    // There is one period fewer than there are edges: edges at 10, 110 and 210 give 2 * 48000 /
    // 200 = 480 Hz. Fewer than two edges answer 0.
    return edges.size() < 2 ? 0 : (edges.size() - 1.0) * kSampleRate / (edges.back() - edges.front());
}

// Of a sine wave with the same power, as a fraction of the sample for a level of 1.
double amplitude(const Samples& samples) {
    double energy = 0;
    for (const double sample : samples)
        energy += sample * sample;
    // A sine of amplitude A has a mean square of A * A / 2, hence the factor of 2.
    return std::sqrt(2 * energy / samples.size()) / 30000;
}

double sine(double hz, double seconds) {
    return std::sin(2 * std::numbers::pi * hz * seconds);
}

TEST_F(AudioChain, PulseHasItsPitchInBothSyntheses) {
    for (const CycAudioSynthesis synthesis : kSyntheses) {
        for (const int period : {8, 40, 253, 1000}) {
            power_on();
            enable_audio(synthesis);
            // The enable goes first, because the length counter loads from 0x4003 only while its
            // channel is enabled. A period of 1000 is split into 0xE8 and 3.
            write_registers(
                {{0x4015, 0x01}, {0x4000, 0xBF}, {0x4002, uint8_t(period)}, {0x4003, uint8_t(period >> 8)}});
            step(400'000);
            const double hz = kCpuHz / (16 * (period + 1));
            EXPECT_NEAR(measure_hz(drain_settled_samples()), hz, hz * 0.005) << "synthesis " << synthesis;
        }
    }
}

TEST_F(AudioChain, DcSettlesToZero) {
    for (const CycAudioSynthesis synthesis : kSyntheses) {
        for (const CycConsole console : {kConsoleNes, kConsoleFamicom}) {
            power_on();
            apu_set_console(console);
            enable_audio(synthesis);
            // The DMC level jumps to its top once and then stays. The large sample shows that the
            // jump came through, the zeros at the end that the filters then removed it entirely.
            apu_write(0x4011, 0x7F);
            step(200'000);
            const Samples samples = drain_samples();
            EXPECT_GT(std::ranges::max(samples), 10000);
            EXPECT_THAT(Samples(samples.end() - 1000, samples.end()), testing::Each(0));
        }
    }
}

TEST_F(AudioChain, FiltersHaveTheConsolesCorners) {
    constexpr int kRate = 384000; // high enough for the filters to be close to the analogue ones
    // On the NES, 90 Hz meets two high-pass corners: 0.707 from the one at 90 Hz times 0.200 from
    // the one at 440 Hz gives 0.142. The Famicom rows expect a corner at 37 Hz and no loss at
    // 14000 Hz.
    const struct {
        CycConsole console;
        double hz, gain;
    } cases[] = {
        {kConsoleNes, 90, 0.142},    {kConsoleNes, 440, 0.692},    {kConsoleNes, 3000, 0.959},
        {kConsoleNes, 14000, 0.668}, {kConsoleFamicom, 37, 0.707}, {kConsoleFamicom, 14000, 1},
    };
    for (const auto& [console, hz, gain] : cases) {
        apu_set_console(console);
        enable_audio(kSynthesisLegacy, kRate);
        // Two periods of the slowest tone, 20756 samples, are measured. Four times as many are fed
        // so that the filters settle; the ring keeps the last 32767, which still cover the
        // measured part.
        const int two_periods = 2 * kRate / 37;
        for (int index = 0; index < 4 * two_periods; ++index)
            apu_debug_emit(sine(hz, double(index) / kRate));
        const Samples samples = drain_samples();
        EXPECT_NEAR(amplitude({samples.end() - two_periods, samples.end()}), gain, 0.01) << hz << " Hz";
    }
}

TEST_F(AudioChain, BoxAveragesAlternatelyLongAndShortPeriods) {
    enable_audio();
    // The sample boundaries fall at 40.5, 81, 121.5 and 162, and a sample comes with the first
    // whole cycle at or after its boundary.
    audio.cycles_per_sample = 40.5;
    std::vector<int> sample_cycles;
    for (int cycle = 1; cycle <= 162; ++cycle) {
        feed_level(cycle, 1);
        if (!drain_samples().empty()) sample_cycles.push_back(cycle);
    }
    EXPECT_THAT(sample_cycles, testing::ElementsAre(41, 81, 122, 162));
    // The level fed is the cycle's number, so the mean tells which cycles the last box held: 123
    // to 162.
    EXPECT_EQ(audio.filters.fc_hp.in, (123 + 162) / 2.0);
}

TEST_F(AudioChain, BandLimitedStepComes32SamplesLateAndRings) {
    constexpr double kCyclesPerSample = kCpuHz / kSampleRate;
    apu_set_console(kConsoleFamicom);
    enable_audio(kSynthesisBandLimited);
    feed_level(0, 250.3 * kCyclesPerSample); // the taps lie across the accumulator's end
    EXPECT_EQ(drain_samples().size(), 251u - 32);

    feed_level(0.5, 64 * kCyclesPerSample);
    const Samples samples = drain_samples();
    // A level of 0.5 makes samples of 15000, so 7500 is the middle of the step. The negative
    // samples before it and the peak above 15000 are the ringing on its two sides.
    EXPECT_EQ(std::ranges::find_if(samples, [](int sample) { return sample > 7500; }) - samples.begin(), 31);
    EXPECT_LT(std::ranges::min(std::span(samples).first(31)), -300);
    EXPECT_GT(std::ranges::max(samples), 15000);
    EXPECT_NEAR(audio.band.total, 0.5, 1e-6);
}

TEST_F(AudioChain, OnlyBandLimitedSynthesisRemovesWhatWouldAlias) {
    apu_set_console(kConsoleFamicom);
    const auto gain_at = [](CycAudioSynthesis synthesis, double hz) {
        enable_audio(synthesis);
        for (int cycle = 0; cycle < 200'000; ++cycle)
            feed_level(sine(hz, cycle / kCpuHz), 1);
        return amplitude(drain_settled_samples());
    };
    EXPECT_NEAR(gain_at(kSynthesisBandLimited, 1000), 1, 0.01);
    // 30000 Hz lies above half the sample rate and would fold back to 18000 Hz.
    EXPECT_LT(gain_at(kSynthesisBandLimited, 30000), 0.0005);
    EXPECT_GT(gain_at(kSynthesisLegacy, 30000), 0.4);
}

TEST_F(AudioChain, RingKeepsTheNewestSamplesClipped) {
    enable_audio();
    const uint64_t made_before = cyc_audio_synthesis_samples();
    // 40000 samples go into a ring that gives back 32767: the oldest 7233 are lost, yet the
    // counter includes them. The last two levels are far beyond full scale and clip.
    for (int index = 0; index < 40000 - 2; ++index)
        apu_debug_emit(0);
    apu_debug_emit(10);
    apu_debug_emit(-20);

    Samples expected(32767 - 2, 0);
    expected.insert(expected.end(), {32767, -32768});
    EXPECT_EQ(drain_samples(), expected);
    EXPECT_EQ(cyc_audio_synthesis_samples() - made_before, 40000u);
}

TEST_F(AudioChain, SettingsApplyWhenTheyShould) {
    apu_audio_enable(true, 0);
    step(1000);
    EXPECT_TRUE(drain_samples().empty());

    enable_audio(kSynthesisBandLimited);
    apu_set_audio_synthesis(7);
    EXPECT_EQ(apu_audio_synthesis(), kSynthesisBandLimited);
    apu_set_console(kConsoleFamicom);
    EXPECT_EQ(audio.console, kConsoleFamicom);

    apu_audio_enable(false, kSampleRate);
    EXPECT_EQ(apu_audio_synthesis(), kSynthesisLegacy);
    // With the audio off, a new console waits for the next enable; with it on, the change above
    // applied at once.
    apu_set_console(kConsoleDefault);
    EXPECT_EQ(audio.console, kConsoleFamicom);
    enable_audio();
    EXPECT_EQ(audio.console, kConsoleNes);

    boot(InesImage{.mapper = 24}.bytes()); // the VRC6 was sold only in Japan
    EXPECT_FALSE(audio.on);
    EXPECT_EQ(apu_console(), kConsoleFamicom);
}

TEST_F(AudioChain, MakesNoSamplesWhileThereIsAReasonNotTo) {
    EXPECT_EQ(cyc_audio_output_unobserved(3, true), 0u);
    power_on();
    enable_audio();
    // The answer is the set of reasons as it stood before the change: 0, then 3, then 2. The
    // power-on in between leaves them alone.
    EXPECT_EQ(cyc_audio_output_unobserved(1, false), 3u);
    const uint64_t counted_before = unobserved_output_cycles;
    step(1000);
    EXPECT_TRUE(drain_samples().empty());
    EXPECT_EQ(unobserved_output_cycles - counted_before, 1000u);

    EXPECT_EQ(cyc_audio_output_unobserved(2, false), 2u);
    step(1000);
    // 1000 cycles at 37.29 to a sample are 26.8 samples, of which 26 are complete.
    EXPECT_EQ(drain_samples().size(), 26u);
}

} // namespace
} // namespace test
