// The two ways down from one level per CPU cycle to the host's sample rate.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "hardware/hw_apu/audio.h"

namespace {

// --- Box averaging ---

// `cycles` must not reach past the end of the sample's period.
void box_add(double level, uint32_t cycles) {
    AudioBox& box = audio.box;
    box.count += cycles;
    box.sum += level * cycles;
    box.phase += cycles;
    if (box.phase < audio.cycles_per_sample) return;

    audio_emit(box.sum / box.count);
    box = {.phase = box.phase - audio.cycles_per_sample, .sum = 0, .count = 0};
}

// The whole cycles that reach a boundary `distance` away: at least one. Below `cycles` of a run.
uint32_t cycles_to_reach(double distance) {
    if (!(distance > 1)) return 1;
    const auto whole = static_cast<uint32_t>(distance);
    return whole + (whole < distance);
}

// Adds as box_add would, chunk by chunk, and sends the samples that the run completes through the filters
// together.
void box_run(double level, uint32_t cycles) {
    constexpr size_t kBatch = 64;
    double samples[kBatch];
    size_t made = 0;
    AudioBox box = audio.box;
    const double period = audio.cycles_per_sample;
    while (cycles != 0) {
        const double to_boundary = period - box.phase;
        const uint32_t chunk = to_boundary < cycles ? cycles_to_reach(to_boundary) : cycles;
        box.count += chunk;
        box.sum += level * chunk;
        box.phase += chunk;
        cycles -= chunk;
        if (box.phase < period) continue;

        samples[made++] = box.sum / box.count;
        box = {.phase = box.phase - period, .sum = 0, .count = 0};
        if (made == kBatch) {
            audio_emit_all({samples, made});
            made = 0;
        }
    }
    audio.box = box;
    audio_emit_all({samples, made});
}

// --- Band-limited synthesis ---

constexpr int kKernelRadius = 32; // in output samples, which is also how far the output lags
constexpr int kKernelTaps = 2 * kKernelRadius + 1;
constexpr int kKernelPhases = 256;

// The differences of a band-limited unit step, for each place that it can take between two samples.
double audio_band_kernel[kKernelPhases + 1][kKernelTaps];
bool audio_band_kernel_ready;

// A sinc under a 4-term Blackman-Harris window; `x` is in output samples.
double windowed_sinc(double x) {
    using std::numbers::pi;
    if (std::abs(x) >= kKernelRadius) return 0;
    const double sinc = std::abs(x) < 1e-12 ? 1 : std::sin(pi * x) / (pi * x);
    const double angle = pi * x / kKernelRadius;
    const double window =
        0.35875 + 0.48829 * std::cos(angle) + 0.14128 * std::cos(2 * angle) + 0.01168 * std::cos(3 * angle);
    return sinc * window;
}

void build_kernel() {
    for (int phase = 0; phase <= kKernelPhases; ++phase) {
        auto& taps = audio_band_kernel[phase];
        double sum = 0;
        for (int tap = 0; tap < kKernelTaps; ++tap) {
            taps[tap] = windowed_sinc(tap - kKernelRadius - static_cast<double>(phase) / kKernelPhases);
            sum += taps[tap];
        }
        for (double& tap : taps)
            tap /= sum;
    }
    audio_band_kernel_ready = true;
}

// Where a cycle lies among the output samples.
double band_position(uint64_t cycle) {
    return static_cast<double>(cycle) / audio.cycles_per_sample;
}

uint32_t band_slot(int64_t sample) {
    return static_cast<uint64_t>(sample) % kBandAccumulatorSize;
}

[[gnu::noinline]] void band_add_step(double position, double height) {
    const auto centre = static_cast<int64_t>(position);
    const double exact_phase = (position - static_cast<double>(centre)) * kKernelPhases;
    const int phase = std::min(static_cast<int>(exact_phase), kKernelPhases - 1);
    const double weight = exact_phase - phase;
    const double* before = audio_band_kernel[phase];
    const double* after = audio_band_kernel[phase + 1];

    // Up to the accumulator's end and on from its start: two runs that the compiler can vectorise.
    const int64_t first_sample = centre - kKernelRadius;
    int tap = first_sample < 0 ? static_cast<int>(-first_sample) : 0;
    while (tap < kKernelTaps) {
        const uint32_t slot = band_slot(first_sample + tap);
        const int end = std::min<int>(kKernelTaps, tap + kBandAccumulatorSize - slot);
        for (double* sum = &audio.band.acc[slot]; tap < end; ++tap, ++sum)
            *sum += (before[tap] + (after[tap] - before[tap]) * weight) * height;
    }
}

void band_run(double level, uint32_t cycles) {
    AudioBand& band = audio.band;
    if (level != band.level) band_add_step(band_position(band.cycles), level - band.level);
    band.level = level;
    band.cycles += cycles;

    // A sample is complete once no later step can reach back to it.
    const double position = band_position(band.cycles - 1);
    for (; static_cast<double>(band.next + kKernelRadius) <= position; ++band.next) {
        double& difference = band.acc[band_slot(band.next)];
        band.total += difference;
        difference = 0;
        audio_emit(band.total);
    }
}

} // namespace

void audio_synthesis_start() {
    audio.box = {};
    if (audio.synthesis != kSynthesisBandLimited) return;
    if (!audio_band_kernel_ready) build_kernel();
    audio.band = {};
}

void audio_output_cycle(double level) {
    if (audio.synthesis == kSynthesisBandLimited)
        band_run(level, 1);
    else
        box_add(level, 1);
}

void audio_output_cycles(double level, uint32_t cycles) {
    if (audio.synthesis == kSynthesisBandLimited)
        band_run(level, cycles);
    else
        box_run(level, cycles);
}

bool audio_band_is_consistent(const AudioBand& band, double cycles_per_sample) {
    constexpr uint64_t kMaxExactCycles = uint64_t{1} << 53; // over 150 years
    const double backlog =
        static_cast<double>(band.cycles) / cycles_per_sample - static_cast<double>(band.next);
    return band.cycles < kMaxExactCycles && std::abs(backlog) < kBandAccumulatorSize;
}
