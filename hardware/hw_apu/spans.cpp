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
