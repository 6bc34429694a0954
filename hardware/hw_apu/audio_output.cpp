// The host's end of the audio chain: the settings, the console's analogue filters and the ring of samples.
#include <algorithm>
#include <numbers>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"

// Filters each sample from the synthesis, scales it to 16 bits and puts it into a ring that the
// host drains. Settings requested by the host are held apart from those in force in `audio`:
// enabling audio copies them over, and a console request also takes effect at once while audio is
// on. Functions that change what pending APU cycles would produce, or that drain the ring, call
// apu_operation_sync first, so those cycles run under the old settings.
Audio audio;

namespace {

constexpr double kFullScale = 30000; // the sample for a level of 1

int console_request = kConsoleDefault;
int synthesis_request = kSynthesisLegacy;
uint64_t synthesis_samples;

double time_constant(double corner_hz) {
    return 1 / (2 * std::numbers::pi * corner_hz);
}

// The weights depend on the sample rate, so every enable computes them anew. At 48000 Hz dt is
// about 20.8 us: the 90 Hz high-pass gets 1768 / (1768 + 20.8), about 0.988, and the 14 kHz
// low-pass 20.8 / (20.8 + 11.4), about 0.647.
AudioFilterCoefficients filter_coefficients(int32_t rate) {
    const double dt = 1.0 / rate;
    const auto high_pass = [dt](double hz) { return time_constant(hz) / (time_constant(hz) + dt); };
    const auto low_pass = [dt](double hz) { return dt / (dt + time_constant(hz)); };
    return {
        .nes_hp90 = high_pass(90),
        .nes_hp440 = high_pass(440),
        .nes_lp = low_pass(14000),
        .fc_hp = high_pass(37),
    };
}

// Only the change of input is added to the output, which shrinks by the coefficient each sample,
// so a constant level decays to zero.
[[gnu::always_inline]] inline double run_high_pass(AudioHighPass& filter, double coefficient, double in) {
    filter.out = (filter.out + in - filter.in) * coefficient;
    filter.in = in;
    return filter.out;
}

// `filters` may be a copy that the caller keeps in registers over many samples; `console` is audio.console.
template <int console>
[[gnu::always_inline]] inline double run_filters(AudioFilters& filters, double value) {
    const AudioFilterCoefficients& coefficients = audio.coefficients;

    const double above_90 = run_high_pass(filters.nes_hp90, coefficients.nes_hp90, value);
    const double above_440 = run_high_pass(filters.nes_hp440, coefficients.nes_hp440, above_90);
    filters.nes_lp_out += (above_440 - filters.nes_lp_out) * coefficients.nes_lp;

    const double famicom = run_high_pass(filters.fc_hp, coefficients.fc_hp, value);
    return console == kConsoleFamicom ? famicom : filters.nes_lp_out;
}

uint32_t ring_next(uint32_t position) {
    return (position + 1) % kAudioRingSize;
}

template <int console>
[[gnu::always_inline]] inline void emit_with(AudioFilters& filters, double value) {
    const double filtered = run_filters<console>(filters, value);
    // Clamping comes before the cast because converting an out-of-range double to int16_t is
    // undefined. A filtered 1.2 gives 36000 and is stored as 32767.
    const double sample = std::clamp<double>(filtered * kFullScale, INT16_MIN, INT16_MAX);
    audio.ring[audio.ring_write] = static_cast<int16_t>(sample);
    audio.ring_write = ring_next(audio.ring_write);
    // Equal positions mean an empty ring, so a write that catches up with the reader drops the
    // oldest sample.
    if (audio.ring_write == audio.ring_read) audio.ring_read = ring_next(audio.ring_read);
}

} // namespace

void audio_power_on() {
    // The reasons for being unobserved belong to the host and outlive the reset, which also
    // switches audio off and empties the ring.
    const uint32_t unobserved = audio.unobserved;
    audio = {};
    audio.unobserved = unobserved;
    audio.levels_changed = true;
}

[[gnu::noinline]] void audio_emit(double value) {
    audio_emit_all({&value, 1});
}

void audio_emit_all(std::span<const double> values) {
    // The local copy must be written back after the loop, or the filters would lose their history
    // between calls.
    AudioFilters filters = audio.filters;
    if (audio.console == kConsoleFamicom) {
        for (const double value : values)
            emit_with<kConsoleFamicom>(filters, value);
    } else {
        for (const double value : values)
            emit_with<kConsoleNes>(filters, value);
    }
    audio.filters = filters;
    synthesis_samples += values.size();
}

void apu_audio_enable(bool on, int32_t rate) {
    apu_operation_sync();
    // A rate of zero or below counts as off, which keeps it out of the divisions below.
    audio.on = on && rate > 0;
    audio.levels_changed = true;
    if (!audio.on) return;

    audio.cycles_per_sample = hw_region_clock().cpu_hz / rate;
    audio.synthesis = synthesis_request;
    audio.console = apu_console();
    audio.coefficients = filter_coefficients(rate);
    audio_synthesis_start();
    mixer_build_tables();
}

// Up to the ring's end, then on from its start.
size_t apu_audio_read(int16_t* samples, size_t count) {
    apu_operation_sync();
    size_t read = 0;
    while (read < count && audio.ring_read != audio.ring_write) {
        // With read at 32760 and write at 5, the first pass copies 8 samples and the second 5.
        const uint32_t end = audio.ring_write > audio.ring_read ? audio.ring_write : kAudioRingSize;
        const size_t run = std::min<size_t>(count - read, end - audio.ring_read);
        std::copy_n(audio.ring + audio.ring_read, run, samples + read);
        read += run;
        audio.ring_read = (audio.ring_read + run) % kAudioRingSize;
    }
    return read;
}

uint64_t cyc_audio_synthesis_samples() {
    return synthesis_samples;
}

void apu_set_audio_synthesis(int mode) {
    synthesis_request = mode == kSynthesisBandLimited ? kSynthesisBandLimited : kSynthesisLegacy;
}

int apu_audio_synthesis() {
    return audio.on ? audio.synthesis : synthesis_request;
}

void apu_set_console(int console) {
    apu_operation_sync();
    console_request = console;
    if (audio.on) audio.console = apu_console();
}

int apu_console() {
    if (console_request != kConsoleDefault) return console_request;
    return hw_cart_famicom_only() ? kConsoleFamicom : kConsoleNes;
}

uint32_t cyc_audio_output_unobserved(uint32_t reasons, bool set) {
    const uint32_t previous = audio.unobserved;
    const uint32_t mask = set ? previous | reasons : previous & ~reasons;
    // An unchanged mask returns before the sync, so repeating a reason costs nothing and starts no
    // new span.
    if (mask == previous) return previous;

    apu_operation_sync();
    audio.unobserved = mask;
    if (previous == 0) ++unobserved_spans;
    // Once the last reason is gone, averaging starts on a fresh period instead of continuing a sum
    // from before the gap.
    if (mask == 0) audio.box = {};
    return previous;
}

void apu_debug_emit(double value) {
    apu_operation_sync();
    audio_emit(value);
}

void apu_debug_synthesis_level(double level) {
    if (audio.on) audio_output_cycle(level);
}
