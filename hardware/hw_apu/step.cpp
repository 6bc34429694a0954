// One APU cycle, unit by unit, and the IRQ line.
#include <algorithm>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"

void sound_step(bool with_noise) {
    tones_step(with_noise);
    mixer_update();
    const double level = voice_busy ? audio.mix : audio.mix + hw_cart_audio_level();
    if (audio.unobserved)
        ++unobserved_output_cycles;
    else
        audio_output_cycle(level);
}

// Out of line, so that the clock's tick 0 stays small while the APU is batched.
[[gnu::noinline]] void apu_cycle() {
    hr_apu_count_cycles(1);
    apu_cycle_run();
}

void apu_cycle_run() {
    controllers_step();
    dmc_step();
    frame_counter_step();
    length_counters_latch_halt();
    if (audio.on) sound_step();
    apu.put = !apu.put;
}

uint32_t apu_observable_quiet_cycles() {
    if (!controllers_idle() || length_counters_reloading()) return 0;
    return std::min(dmc_quiet_cycles(), frame_counter_quiet_cycles());
}

void apu_observable_skip(uint32_t cycles) {
    dmc_skip(cycles);
    frame_counter_skip(cycles);
    length_counters_latch_halt();
    apu.put ^= cycles & 1;
}

void apu_sample_irq_in_full() {
    apu_operation_sync_if_due();
    const uint8_t level = apu.frame_irq_out | apu.dmc_irq;
    hw.irq_line = level | hw_cart_irq_sampled;
    // The flag rises a cycle ahead of the output, so it reaches the line at the next sample.
    const bool rises = apu.frame_irq && !apu.irq_inhibit;
    if (rises) apu.frame_irq_out = 1;
    // A batched APU changes none of these before its next catch-up: the samples up to it see this level.
    apu_irq_settled = apu_operation_active;
    apu_irq_settled_level = level | rises;
}

void apu_settle_irq() {
    const bool would_rise = apu.frame_irq && !apu.irq_inhibit && !apu.frame_irq_out;
    if (!apu_operation_active || would_rise) return;
    apu_irq_settled = true;
    apu_irq_settled_level = apu.frame_irq_out | apu.dmc_irq;
}

bool apu_irq_output() {
    apu_operation_sync();
    return apu.frame_irq_out || apu.dmc_irq;
}
