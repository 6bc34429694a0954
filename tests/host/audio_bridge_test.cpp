// The audio bridge on its own: init checks, start and fade, overflow, the control loop, concealment, and the
// resampled tone measured by Goertzel filters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/sound/zorvat_audio.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The other settings keep their defaults, on which the frame counts in the tests below depend.
zab_config mono(double in = 48000, double out = 48000) {
    zab_config c;
    zab_config_defaults(&c);
    c.channels = 1;
    c.input_rate = in;
    c.output_rate = out;
    return c;
}

// Owns the state from creation to destruction. Helpers take a Bridge by reference, since a copy
// would destroy the same state twice.
struct Bridge {
    explicit Bridge(const zab_config& c) : state(zorvat_audio_create(&c)) {}
    ~Bridge() { zorvat_audio_destroy(state); }
    zab_state* operator->() const { return state; }
    zab_stats stats() const {
        zab_stats s;
        zorvat_audio_stats(state, &s);
        return s;
    }
    // The vector's size is passed as the number of frames, which is right for one channel only.
    void push(const std::vector<int16_t>& frames) {
        zorvat_audio_push(state, frames.data(), int64_t(frames.size()));
    }
    // The whole buffer is returned, whatever count the pull reports; samples it does not write
    // stay 0.
    std::vector<int16_t> pull(int64_t count) {
        std::vector<int16_t> out(size_t(count) * size_t(state->config.channels));
        zorvat_audio_pull(state, out.data(), count);
        return out;
    }
    zab_state* state;
};

std::vector<int16_t> constant(size_t count, int16_t value) {
    return std::vector<int16_t>(count, value);
}

// A sine of `hz` at `rate`, continuing from frame `*phase`.
std::vector<int16_t> sine(size_t count, double hz, double rate, uint64_t* phase, double amplitude = 16000) {
    std::vector<int16_t> out(count);
    // The phase moves on with every sample, so the next call continues the wave without a jump
    // that a test could mistake for a fault of the bridge.
    for (size_t i = 0; i < count; ++i, ++*phase)
        out[i] = int16_t(std::lround(amplitude * std::sin(2 * kPi * hz * double(*phase) / rate)));
    return out;
}

// Power at `hz` under a four-term Blackman-Harris window.
struct Goertzel {
    // The window falls to almost nothing at both ends, so a tone that does not fit a whole number
    // of periods leaks little into distant frequencies. The signal needs at least two samples,
    // because of the division by n - 1.
    explicit Goertzel(const std::vector<int16_t>& signal) : x(signal), window(signal.size()) {
        const size_t n = x.size();
        for (size_t i = 0; i < n; ++i) {
            const double t = 2 * kPi * double(i) / double(n - 1);
            window[i] =
                0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        }
    }
    double power(double hz, double rate) const {
        // The recurrence is a resonator tuned to `hz`, and the last two states give the squared
        // magnitude without complex arithmetic. The result is not scaled by the length, so only
        // powers from the same signal can be compared.
        const double k = 2 * std::cos(2 * kPi * hz / rate);
        double s1 = 0, s2 = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            const double s = x[i] * window[i] + k * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        return s1 * s1 + s2 * s2 - k * s1 * s2;
    }
    // This is a reference: the signal has to outlive the object and keep its length, which the
    // window was made for.
    const std::vector<int16_t>& x;
    std::vector<double> window;
};

TEST(AudioBridge, InitChecksRunInOrder) {
    zab_state state{};
    zab_config c = mono();
    EXPECT_EQ(zab_init(nullptr, &c), kZabNull);
    EXPECT_EQ(zab_init(&state, nullptr), kZabNull);
    // The state from the first successful init is checked and freed here; the cases below each
    // start from a zeroed one.
    ASSERT_EQ(zab_init(&state, &c), kZabOk);
    EXPECT_EQ(state.capacity, 7234);
    EXPECT_EQ(state.half_taps, 16);
    zab_free(&state);
    EXPECT_EQ(state.ring, nullptr);
    zab_free(nullptr);

    struct Case {
        const char* what;
        void (*change)(zab_config&);
        int32_t result;
    };
    // Cases with two faults fix the order of the checks: the mode is judged before the parameters,
    // and the parameters before the channels. The last two set the periods to 0 because otherwise
    // the limit on periods, which 1e11 already exceeds, would answer kZabTooLarge before the ring
    // is sized.
    const Case cases[] = {
        {"mode 3", [](zab_config& k) { k.mode = 3; }, kZabMode},
        {"mode 3 beats a NaN", [](zab_config& k) { k.mode = 3, k.gain = NAN; }, kZabMode},
        {"NaN reserved", [](zab_config& k) { k.reserved_b = NAN; }, kZabParameter},
        {"NaN beats the channels", [](zab_config& k) { k.channels = 3, k.slew = INFINITY; }, kZabParameter},
        {"no target", [](zab_config& k) { k.target_fill_ms = 0; }, kZabParameter},
        {"adjustment 1", [](zab_config& k) { k.max_adjustment = 1; }, kZabParameter},
        {"periods crossed", [](zab_config& k) { k.min_period_ms = 30; }, kZabParameter},
        {"3 channels", [](zab_config& k) { k.channels = 3; }, kZabChannels},
        {"odd taps", [](zab_config& k) { k.taps = 31; }, kZabTaps},
        {"2 taps", [](zab_config& k) { k.taps = 2; }, kZabTaps},
        {"8 phases", [](zab_config& k) { k.phases = 8; }, kZabPhases},
        {"no output rate", [](zab_config& k) { k.output_rate = 0; }, kZabRates},
        {"negative input rate", [](zab_config& k) { k.input_rate = -48000; }, kZabRates},
        {"periods past 2^31 frames", [](zab_config& k) { k.input_rate = 1e11; }, kZabTooLarge},
        {"a ring past 2^62 bytes",
         [](zab_config& k) { k.input_rate = 3.1e19, k.max_period_ms = 0, k.min_period_ms = 0; },
         kZabTooLarge},
        {"no memory for the ring",
         [](zab_config& k) { k.input_rate = 1e17, k.max_period_ms = 0, k.min_period_ms = 0; },
         kZabRingMemory},
    };
    for (const Case& test : cases) {
        zab_config changed = mono();
        test.change(changed);
        zab_state s{};
        EXPECT_EQ(zab_init(&s, &changed), test.result) << test.what;
        EXPECT_EQ(zorvat_audio_create(&changed), nullptr) << test.what;
        // Freeing has to work after a failed init as well.
        zab_free(&s);
    }
    EXPECT_EQ(zorvat_audio_create(nullptr), nullptr);
}

TEST(AudioBridge, CoefficientRowsSumToOne) {
    Bridge b(mono(48000, 44100));
    // Steps of 37 sample the table instead of testing every row. Row j starts at j * taps, and a
    // sum of one means that a constant input keeps its level at that fractional position.
    for (int j = 0; j < b->config.phases; j += 37) {
        double sum = 0;
        for (int t = 0; t < b->config.taps; ++t)
            sum += b->coefficients[j * b->config.taps + t];
        EXPECT_NEAR(sum, 1.0, 1e-5) << "row " << j;
    }
}

TEST(AudioBridge, NullBridgeIsHarmless) {
    zab_stats stats;
    // A value other than 0 shows that the call clears the struct even without a bridge.
    stats.pushed = 99;
    zorvat_audio_stats(nullptr, &stats);
    EXPECT_EQ(stats.pushed, 0u);
    EXPECT_EQ(stats.fill_ms, 0.0);
    zorvat_audio_stats(nullptr, nullptr);
    zorvat_audio_reset(nullptr);
    zorvat_audio_push(nullptr, nullptr, 5);
    // Pulling without a bridge returns 0 frames and has to leave the buffer as it was, hence the
    // values that are not 0.
    int16_t out[4] = {1, 2, 3, 4};
    EXPECT_EQ(zorvat_audio_pull(nullptr, out, 4), 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(zorvat_audio_fill_ms(nullptr), 0.0);
    zorvat_audio_destroy(nullptr);
}

TEST(AudioBridge, SilentUntilTheTargetFillThenRampsIn) {
    Bridge b(mono());
    for (int16_t v : b.pull(256))
        ASSERT_EQ(v, 0);
    // Silence before the start is not counted as an underrun.
    EXPECT_EQ(b.stats().underruns, 0u);

    // 50 ms is 2,400 frames beyond the read position, which starts at 15.
    b.push(constant(2414, 10000));
    for (int16_t v : b.pull(64))
        ASSERT_EQ(v, 0);
    EXPECT_EQ(b->started, 0u);
    // The 2,414 frames reach 2,399 beyond position 15, one short of the target; this one completes
    // the 2,400. It suffices only because the silent pulls have not moved the read position.
    b.push(constant(1, 10000));
    const std::vector<int16_t> out = b.pull(200);
    EXPECT_EQ(b->started, 1u);
    // 3 ms at 48 kHz: 144 frames from silence to full.
    for (int k = 0; k < 144; ++k)
        EXPECT_NEAR(out[k], 10000.0 * (k + 1) / 144, 2) << k;
    for (int k = 144; k < 200; ++k)
        EXPECT_NEAR(out[k], 10000, 2) << k;
    EXPECT_EQ(b.stats().underruns, 0u);
}

TEST(AudioBridge, AFullRingDropsItsOldestFrame) {
    Bridge b(mono());
    // With the read position at 15 this makes 7,248 frames, more than the capacity of 7,234, and
    // still nothing is dropped, since frames behind the read position do not count.
    const int64_t fits = b->capacity - 1 + int64_t(b->read_position); // 7,233 beyond the read position
    b.push(constant(size_t(fits), 1));
    EXPECT_EQ(b.stats().overflow_drops, 0u);
    EXPECT_EQ(b->read_position, 15.0);
    b.push(constant(1, 1));
    EXPECT_EQ(b.stats().overflow_drops, 1u);
    // The bridge makes room by moving the read position on, so the newest frame is kept and the
    // oldest one is lost.
    EXPECT_EQ(b->read_position, 16.0);
    EXPECT_EQ(b.stats().pushed, uint64_t(fits + 1));
}

TEST(AudioBridge, EqualRatesInsideTheDeadBandStepByExactlyOne) {
    Bridge b(mono());
    uint64_t phase = 0;
    // 2,415 frames are just enough to start the output with the first pull.
    b.push(sine(2415, 440, 48000, &phase));
    for (int pull = 0; pull < 200; ++pull) {
        // Pull and push are the same size, so the fill returns to 2,400 frames before every pull.
        // Any adjustment would therefore come from the control loop reacting inside its dead band.
        b.pull(480);
        b.push(sine(480, 440, 48000, &phase));
        ASSERT_EQ(b.stats().adjustment, 0.0);
        ASSERT_EQ(b->step, 1.0);
        // A whole read position: every frame filtered with row 0.
        ASSERT_EQ(b->read_position, std::floor(b->read_position));
    }
    EXPECT_EQ(b.stats().underruns, 0u);
}

// Pushes 100 ms of a 100 Hz sine and pulls it all; returns what follows once the input has run out.
std::vector<int16_t> stop_input(Bridge& b, int64_t after) {
    uint64_t phase = 0;
    b.push(sine(4800, 100, 48000, &phase));
    // Output frame n is filtered around position 15 + n and reaches 16 frames further. The last
    // input frame is 4,799, so n can go up to 4,768, which makes 4,769 playable frames.
    const int64_t playable = 4800 - 16 - 15; // frames before the filter would reach past the input
    const std::vector<int16_t> out = b.pull(playable + after);
    return {out.begin() + playable, out.end()};
}

// Covers the samples from `from` up to but not including `to`, which has to be the larger.
double rms(const std::vector<int16_t>& x, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(to - from));
}

TEST(AudioBridge, StoppedInputLoopsTheLastPeriod) {
    Bridge b(mono());
    // 9,600 frames are 200 ms without input, 20 periods of the sine.
    const std::vector<int16_t> out = stop_input(b, 9600);
    const zab_stats stats = b.stats();
    EXPECT_EQ(stats.episodes, 1u);
    EXPECT_GT(stats.concealed, 9000u);
    EXPECT_EQ(stats.underruns, 0u);
    // The period found is the sine's, 480 frames: the loop keeps the tone at its level.
    EXPECT_EQ(b->loop_period, 480.0);
    // The second half is measured, long after the seam. A sine of amplitude 16,000 has an RMS of
    // about 11,314.
    EXPECT_NEAR(rms(out, 4800, 9600), 16000 / std::sqrt(2.0), 400);
    // Across the seam, 4 ms of crossfade: no step larger than the sine's own.
    const double largest = 16000 * 2 * kPi * 100 / 48000 * 1.1;
    // The sine's steepest step is about 209, so with the margin of a tenth the limit is about 230;
    // a click at the seam or where the loop repeats would exceed it.
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_LE(std::abs(out[i] - out[i - 1]), largest) << i;
}

TEST(AudioBridge, WithoutConcealmentTheLastFrameFadesOut) {
    zab_config c = mono();
    c.concealment = 0;
    Bridge b(c);
    const std::vector<int16_t> out = stop_input(b, 2000);
    EXPECT_EQ(b.stats().concealed, 0u);
    // Underruns count single frames, so nearly all of the 2,000 pulled after the input show up
    // here.
    EXPECT_GT(b.stats().underruns, 1900u);
    int first_silent = -1;
    for (int i = 0; i < 2000; ++i)
        if (out[i] == 0) {
            first_silent = i;
            break;
        }
    // Without this check a search that found no silence would leave -1 as the index for the loop
    // below.
    ASSERT_GE(first_silent, 0);
    EXPECT_LE(first_silent, 144 + 20); // the input's last frames, then 3 ms
    // Once silent, the output has to stay so: the fade must not start again.
    for (int i = first_silent; i < 2000; ++i)
        ASSERT_EQ(out[i], 0);
}

TEST(AudioBridge, ModeTwoEndsConcealmentAfterItsLimit) {
    zab_config c = mono();
    c.mode = 2;
    Bridge b(c);
    const std::vector<int16_t> out = stop_input(b, 9600);
    // 80 ms at 48 kHz is 80 * 48 = 3,840 frames.
    EXPECT_EQ(b.stats().concealed, 3840u); // 80 ms
    EXPECT_EQ(b.stats().episodes, 1u);
    // After the limit come the 144 frames of the 3 ms fade and a margin of 20, so silence is
    // required from frame 4,004.
    for (size_t i = 3840 + 144 + 20; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << i;
    // The sound has to continue while concealment lasts; the bound lies below the sine's full RMS
    // of 11,314 and so allows some loss of level.
    EXPECT_GT(rms(out, 0, 3000), 8000);
}

// Producer and device on a simulated clock: pushes of `push_frames` of a 1 kHz sine at `real_in_rate`
// (nominally the bridge's input rate), pulls of `pull_frames` at the output rate. After `settle` seconds the
// output is kept, and the fill the pulls saw is averaged over each second.
struct Simulation {
    std::vector<int16_t> output;
    std::vector<double> fill_means;
};

Simulation simulate(Bridge& b, double seconds, double real_in_rate, int push_frames, int pull_frames,
                    double settle) {
    Simulation sim;
    const double in_rate = b->config.input_rate, out_rate = b->config.output_rate;
    uint64_t phase = 0;
    double next_push = 0, next_pull = 0, fill_sum = 0;
    int fills = 0;
    // A push takes its length from the real rate and a pull from the nominal one, so the two
    // clocks drift apart by exactly the skew. At 48,000 Hz, 800 frames last about 16.7 ms; at
    // 44,100 Hz, 1,024 last about 23.2 ms.
    const double push_every = push_frames / real_in_rate, pull_every = pull_frames / out_rate;
    while (next_pull < seconds) {
        // A push due at the same time as a pull goes first, and all pushes that are due are made
        // before the device pulls again.
        if (next_push <= next_pull) {
            // The sine is made for the nominal rate, so a skewed producer delivers the same
            // samples, only sooner or later.
            b.push(sine(size_t(push_frames), 1000, in_rate, &phase));
            next_push += push_every;
            continue;
        }
        const std::vector<int16_t> out = b.pull(pull_frames);
        if (next_pull >= settle) {
            sim.output.insert(sim.output.end(), out.begin(), out.end());
            fill_sum += b.stats().fill_ms;
            // At 44,100 Hz and 1,024 frames this is 43 pulls, just under a second. A last group
            // with fewer pulls gives no mean.
            if (++fills == int(out_rate / pull_frames)) {
                sim.fill_means.push_back(fill_sum / fills);
                fill_sum = 0;
                fills = 0;
            }
        }
        next_pull += pull_every;
    }
    return sim;
}

TEST(AudioBridge, AToneKeepsItsPitchAndStaysCleanAcrossRates) {
    Bridge b(mono(48000, 44100));
    // The control loop first drains the fill that built up before the output started.
    Simulation sim = simulate(b, 16, 48000, 800, 1024, 12);
    ASSERT_GT(sim.output.size(), 44100u * 3);
    // Four seconds were kept and three are analysed. The check before this matters because resize
    // would fill a shorter output with zeros. The cut has to come before the Goertzel object,
    // which sizes its window from the signal.
    sim.output.resize(44100 * 3);
    const Goertzel g(sim.output);
    double best = 0, best_hz = 0;
    // The search finds the strongest frequency in steps of 0.05 Hz, much finer than the 0.5 Hz
    // allowed below.
    for (double hz = 995; hz <= 1005; hz += 0.05) {
        const double p = g.power(hz, 44100);
        if (p > best) best = p, best_hz = hz;
    }
    EXPECT_NEAR(best_hz, 1000, 0.5);
    double worst = 0, worst_hz = 0;
    for (double hz = 50; hz < 22000; hz += 25) {
        // The tone and its immediate surroundings are left out, so `worst` holds the strongest
        // component that should not be there.
        if (std::abs(hz - 1000) < 50) continue;
        const double p = g.power(hz, 44100);
        if (p > worst) worst = p, worst_hz = hz;
    }
    // The values are powers, hence the factor 10: -60 dB is a millionth of the tone's power.
    EXPECT_LT(10 * std::log10(worst / best), -60) << "at " << worst_hz << " Hz";
    EXPECT_EQ(b.stats().underruns, 0u);
    EXPECT_EQ(b.stats().overflow_drops, 0u);
}

TEST(AudioBridge, AClockSkewOfAThousandthHoldsTheFill) {
    // A thousandth of 48,000 is 48 frames a second, or 2,880 over the 60 seconds. That is more
    // than the 2,400 frames of the target fill, so without correction the slow producer would run
    // the ring dry.
    for (double skew : {1.001, 0.999}) {
        Bridge b(mono(48000, 44100));
        const Simulation sim = simulate(b, 60, 48000 * skew, 800, 1024, 15);
        // 45 seconds remain after settling, which gives about 45 means; the check keeps the loop
        // below from passing on an empty list.
        ASSERT_GE(sim.fill_means.size(), 40u);
        for (double mean : sim.fill_means)
            EXPECT_NEAR(mean, 50, 5) << skew;
        EXPECT_EQ(b.stats().underruns, 0u) << skew;
        EXPECT_EQ(b.stats().overflow_drops, 0u) << skew;
        EXPECT_EQ(b.stats().concealed, 0u) << skew;
    }
}

TEST(AudioBridge, PreparedPushesNeverDrop) {
    Bridge b(mono());
    std::vector<float> frames(7000, 0.25f);
    EXPECT_EQ(zab_try_push_prepared(b.state, frames.data(), 0), 0);
    EXPECT_EQ(zab_try_push_prepared(b.state, frames.data(), 7000), 1);
    // A push that does not fit is refused as a whole: 7,000 + 300 exceeds the ring, and the next
    // push of 200 still finds its room, for a total of 7,200.
    EXPECT_EQ(zab_try_push_prepared(b.state, frames.data(), 300), 0); // would fill the ring
    EXPECT_EQ(zab_try_push_prepared(b.state, frames.data(), 200), 1);
    EXPECT_EQ(b.stats().pushed, 7200u);
    EXPECT_EQ(b.stats().overflow_drops, 0u);
    // Mode 2's four lanes give the plain sum.
    float plain[2], lanes[2];
    zab__sample_at(b.state, 100.25, plain);
    // The window for position 100.25 starts at frame 85 and covers 32 frames, up to 116.
    int64_t first = 100 - 16 + 1;
    // The fraction 0.25 selects the coefficient row a quarter of the way through the table, which
    // should be the one zab__sample_at uses.
    const int phase = int(0.25 * b->config.phases);
    zab__filter_window(b.state, first, b->coefficients + phase * b->config.taps, lanes);
    EXPECT_NEAR(plain[0], lanes[0], 1e-6);
    // All input samples are 0.25 and each row sums to one, so the filtered value is again 0.25.
    EXPECT_NEAR(plain[0], 0.25, 1e-5);
}

} // namespace
