// Constant-output spans: stretches between two events of the APU, run in closed form while audio is on.
#include <algorithm>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"

namespace {

// Only a catch-up may add up a sample's cycles in one go; elsewhere the rounding has to be that of stepping.
bool output_is_stepped() {
    return !operation_running && !audio.unobserved;
}

uint32_t cycles_before_next_sample() {
    const double left = audio.cycles_per_sample - audio.box.phase;
    return left < 2 ? 0 : static_cast<uint32_t>(left) - 1;
}

void output_mix(uint32_t cycles) {
    if (audio.unobserved) {
        unobserved_output_cycles += cycles;
    } else if (output_is_stepped()) {
        for (uint32_t cycle = 0; cycle < cycles; ++cycle)
            audio_output_cycle(audio.mix);
    } else {
        audio_output_cycles(audio.mix, cycles);
    }
}

} // namespace

uint32_t constant_output_cycles(uint32_t cycles) {
    if (!mixer_is_current()) return 0;
    if (output_is_stepped()) cycles = std::min(cycles, cycles_before_next_sample());
    return std::min({cycles, tones_quiet_cycles(), apu_observable_quiet_cycles()});
}

void constant_output_run(uint32_t cycles) {
    tones_skip(cycles);
    apu_observable_skip(cycles);
    output_mix(cycles);
    ++apu_native_event_spans;
    apu_native_event_cycles += cycles;
}

// The other units only count through the stretch, so they take it in one go first, and so does a silent noise
// channel; the tone channels then run it from the same `put`, which they turn as stepping would.
uint32_t tone_stretch_run(uint32_t cycles) {
    const uint32_t stretch = std::min(cycles, apu_observable_quiet_cycles());
    if (stretch == 0) return 0;
    const uint8_t put = apu.put;
    apu_observable_skip(stretch);
    apu.put = put;
    const bool with_noise = !tones_noise_silent();
    if (!with_noise) tones_skip_noise(stretch);

    for (uint32_t left = stretch;;) {
        const uint32_t span = mixer_is_current() ? std::min(left, tones_quiet_cycles()) : 0;
        if (span != 0) {
            tones_skip(span, with_noise);
            apu.put ^= span & 1;
            output_mix(span);
            ++apu_native_event_spans;
            apu_native_event_cycles += span;
            left -= span;
            if (left == 0) break;
        }
        hr_apu_count_cycles(1);
        sound_step(with_noise);
        apu.put ^= 1;
        if (--left == 0) break;
    }
    return stretch;
}
