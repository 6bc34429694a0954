// The FM synthesizer of the VRC7, measured from the samples it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "hardware/opll.h"

namespace test {
namespace {

// The chip makes one sample every 72 clocks, about 49715.9 Hz. The measurements use this exact
// rate, while `OPLL_new` takes it rounded to 49716.
constexpr double kRate = 3579545.0 / 72;

struct OpllDeleter {
    void operator()(OPLL* opll) const { OPLL_delete(opll); }
};
using Core = std::unique_ptr<OPLL, OpllDeleter>;

Core make_core() {
    Core core(OPLL_new(3579545, 49716));
    EXPECT_NE(core, nullptr);
    OPLL_setChipType(core.get(), kOpllVrc7);
    OPLL_reset(core.get());
    OPLL_resetPatch(core.get(), kOpllVrc7);
    OPLL_setMask(core.get(), 0x3FC0);
    return core;
}

// The custom instrument as a plain sine: the modulator at TL 63, the carrier sustained at full level.
void sine_instrument(OPLL* opll, uint8_t carrier_flags = 0x21, uint8_t carrier_release = 0) {
    // These are registers 0-7. In the carrier flags, 0x21 is a sustained tone at multiple 1; bit 7
    // adds tremolo (0xA1) and bit 6 vibrato (0x61). The low half of the last byte is the release
    // rate.
    const uint8_t patch[8] = {0x21, carrier_flags, 0x3F, 0x00, 0xF0, 0xF0, 0x00, carrier_release};
    for (uint8_t reg = 0; reg < 8; ++reg)
        OPLL_writeReg(opll, reg, patch[reg]);
}

// Plays on channel 0, where volume 0 is the loudest and 15 the quietest. The F-number must stay
// below 512, or its upper bits run into the block.
void key_on(OPLL* opll, unsigned fnumber, unsigned block, unsigned instrument, unsigned volume) {
    OPLL_writeReg(opll, 0x30, uint8_t(instrument << 4 | volume));
    OPLL_writeReg(opll, 0x10, uint8_t(fnumber));
    // Written last because it holds the key bit: the note starts with its instrument, volume and
    // low pitch bits in place. F-number 300 in block 4 puts 0x2C in 0x10 and 0x19 here.
    OPLL_writeReg(opll, 0x20, uint8_t(0x10 | block << 1 | fnumber >> 8));
}

// Advances the core by one sample per call, so a second call goes on where the first stopped.
std::vector<double> render(OPLL* opll, size_t count) {
    std::vector<double> samples(count);
    for (double& sample : samples)
        sample = OPLL_calc(opll);
    return samples;
}

double rms(const std::vector<double>& samples, size_t start = 0, size_t count = SIZE_MAX) {
    // The default count means up to the end. `start` must lie below the size, since the
    // subtraction is unsigned and an empty span would divide by zero.
    count = std::min(count, samples.size() - start);
    double sum = 0;
    for (size_t i = start; i < start + count; ++i)
        sum += samples[i] * samples[i];
    return std::sqrt(sum / double(count));
}

double decibels(double ratio) {
    // The floor turns silence into -180 dB instead of minus infinity, which keeps differences
    // between levels finite.
    return 20 * std::log10(std::max(ratio, 1e-9));
}

// The level at `frequency` over the span, by a one-bin DFT at times `t` (in seconds).
double bin(const std::vector<double>& values, const std::vector<double>& t, double frequency) {
    std::complex<double> sum = 0;
    double mean = 0;
    // The mean is taken out first; otherwise a large constant level would leak into the low
    // frequencies and hide a slight modulation. The times need not be evenly spaced, which the
    // vibrato test relies on.
    for (double value : values)
        mean += value / double(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        sum += (values[i] - mean) * std::polar(1.0, -2 * std::numbers::pi * frequency * t[i]);
    return std::abs(sum) / double(values.size());
}

// The strongest rate of change of a series between 1 and 20 Hz.
double modulation_rate(const std::vector<double>& values, const std::vector<double>& t) {
    double best = 0, best_level = 0;
    // Tries every 0.02 Hz, far finer than the tolerances of the tests. A series without any
    // variation returns 0.
    for (double frequency = 1; frequency < 20; frequency += 0.02)
        if (const double level = bin(values, t, frequency); level > best_level) {
            best = frequency;
            best_level = level;
        }
    return best;
}

// The times of the rising zero crossings, interpolated.
std::vector<double> rising_crossings(const std::vector<double>& samples) {
    std::vector<double> times;
    // From -1 to 3 the crossing lies 1 / 4 of a sample after the first. The divisor is positive,
    // since the first sample is below zero and the second is not. Interpolating keeps period
    // changes of less than a sample visible.
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            times.push_back((double(i - 1) + -samples[i - 1] / (samples[i] - samples[i - 1])) / kRate);
    return times;
}

TEST(Opll, VolumeFallsIn3dBSteps) {
    std::vector<double> levels;
    for (unsigned volume = 0; volume < 16; ++volume) {
        // A fresh core for each volume, so no envelope or phase carries over from the previous
        // note.
        Core core = make_core();
        sine_instrument(core.get());
        key_on(core.get(), 256, 5, 0, volume);
        // The first 1024 samples are left out of the level because they contain the attack.
        levels.push_back(decibels(rms(render(core.get(), 8192), 1024)));
    }
    for (unsigned volume = 1; volume < 16; ++volume)
        EXPECT_NEAR(levels[volume - 1] - levels[volume], 3.0, 0.5) << "volume " << volume;
}

TEST(Opll, KeyOffFadesToSilence) {
    Core core = make_core();
    sine_instrument(core.get(), 0x21, 0x08);
    key_on(core.get(), 256, 5, 0, 0);
    EXPECT_GT(rms(render(core.get(), 4096)), 2000);
    // 0x0B is block 5 << 1 with the ninth bit of F-number 256, and without the key bit 0x10.
    OPLL_writeReg(core.get(), 0x20, 0x0B); // the same note, key off
    const std::vector<double> after = render(core.get(), 40000);
    // Right after key off the tone must still be heard, so the release is a fade and not a cut. By
    // sample 30000 the output must be exactly zero.
    EXPECT_GT(rms(after, 0, 256), 1000);
    EXPECT_EQ(rms(after, 30000), 0);
}

// Every built-in instrument sounds, and none sounds like another.
TEST(Opll, BuiltInInstrumentsDiffer) {
    // The phase advances by F-number x 2^block out of 2^19 per sample: 524288 / (256 x 8) = 256
    // samples.
    constexpr size_t kPeriod = 256; // F-number 256 in block 3
    // Sixteen whole periods, so each harmonic completes a whole number of cycles in the span and
    // does not leak into the others.
    constexpr size_t kStart = 1024, kLength = 16 * kPeriod;
    std::vector<std::vector<double>> spectra;
    for (unsigned instrument = 1; instrument < 16; ++instrument) {
        Core core = make_core();
        key_on(core.get(), 256, 3, instrument, 0);
        const std::vector<double> samples = render(core.get(), kStart + kLength);
        EXPECT_GT(decibels(rms(samples, kStart) / 32768), -40) << "instrument " << instrument;

        const std::vector<double> part(samples.begin() + kStart, samples.end());
        std::vector<double> t(part.size());
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = double(i) / kRate;
        std::vector<double> harmonics;
        // Harmonic h is measured at h x kRate / 256, in decibels below full scale.
        for (unsigned h = 1; h <= 8; ++h)
            harmonics.push_back(decibels(bin(part, t, h * kRate / kPeriod) / 32768));
        spectra.push_back(harmonics);
    }
    for (size_t a = 0; a < spectra.size(); ++a)
        for (size_t b = a + 1; b < spectra.size(); ++b) {
            // Two instruments count as different when at least one of the eight harmonics differs
            // by more than 1 dB.
            double widest = 0;
            for (size_t h = 0; h < 8; ++h)
                widest = std::max(widest, std::abs(spectra[a][h] - spectra[b][h]));
            EXPECT_GT(widest, 1.0) << "instruments " << a + 1 << " and " << b + 1;
        }
}

TEST(Opll, TremoloAndVibratoRates) {
    constexpr size_t kPeriod = 64; // F-number 256 in block 5
    // About four seconds, long enough for some fifteen tremolo cycles, so the slow rates can be
    // told apart.
    constexpr size_t kLength = 4 * 49716;

    Core tremolo = make_core();
    sine_instrument(tremolo.get(), 0xA1);
    key_on(tremolo.get(), 256, 5, 0, 0);
    const std::vector<double> loud = render(tremolo.get(), kLength);
    std::vector<double> levels, level_times;
    // Each level covers exactly one period of the tone. The level of a steady sine is then
    // constant, and only the tremolo moves it.
    for (size_t start = 0; start + kPeriod <= loud.size(); start += kPeriod) {
        levels.push_back(rms(loud, start, kPeriod));
        level_times.push_back(double(start) / kRate);
    }
    EXPECT_NEAR(modulation_rate(levels, level_times), 3.7, 0.37);

    Core vibrato = make_core();
    sine_instrument(vibrato.get(), 0x61);
    key_on(vibrato.get(), 256, 5, 0, 0);
    const std::vector<double> crossings = rising_crossings(render(vibrato.get(), kLength));
    std::vector<double> periods, period_times;
    // Vibrato leaves the level alone and changes the pitch, so the series here is the length of
    // each period, dated at its end.
    for (size_t i = 1; i < crossings.size(); ++i) {
        periods.push_back(crossings[i] - crossings[i - 1]);
        period_times.push_back(crossings[i]);
    }
    EXPECT_NEAR(modulation_rate(periods, period_times), 6.4, 0.64);
}

TEST(Opll, RawCopyPlaysOnAlike) {
    Core core = make_core();
    key_on(core.get(), 300, 4, 3, 2);
    // A second note, on channel 1, with another instrument: 0x80 and 0x17 make F-number 384 in
    // block 3 with the key on.
    OPLL_writeReg(core.get(), 0x31, 0x81);
    OPLL_writeReg(core.get(), 0x11, 0x80);
    OPLL_writeReg(core.get(), 0x21, 0x17);
    render(core.get(), 3000);

    Core copy(OPLL_new(3579545, 49716));
    // The bytes of the struct alone must carry the whole playing state. The two cores are rendered
    // one after the other, so changing state shared through a pointer would make them differ.
    std::memcpy(copy.get(), core.get(), sizeof(OPLL));
    EXPECT_EQ(render(copy.get(), 10000), render(core.get(), 10000));
}

TEST(Opll, ResetKeepsOnlyTheVibratoCounter) {
    EXPECT_EQ(OPLL_new(3579545, 44100), nullptr) << "one sample per call needs the chip's own rate";
    Core core = make_core();
    key_on(core.get(), 300, 4, 3, 0);
    render(core.get(), 1000);
    // Taken after 1000 samples, when the counter has moved, so keeping it can be told from
    // clearing it.
    const uint32_t vibrato = core->pm_counter;
    OPLL_reset(core.get());
    EXPECT_EQ(core->pm_counter, vibrato);
    EXPECT_EQ(core->am_counter, 0u);
    EXPECT_EQ(core->reg[0x20], 0);
    // The reset also cleared the key bit, so the note from before must not sound on.
    EXPECT_EQ(rms(render(core.get(), 100)), 0);
}

} // namespace
} // namespace test
