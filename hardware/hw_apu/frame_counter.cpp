// The frame counter: clocks the channels four times a sequence and raises the frame IRQ.
#include <initializer_list>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"
#include "hardware/hw_machine.h"

namespace {

// $4017.
constexpr uint8_t kIrqInhibit = 0x40;
constexpr uint8_t kFiveStep = 0x80;

// The counter's value at each quarter-frame clock. The second and the last are half-frame clocks too, and the
// counter wraps one cycle after the last.
struct FrameEvents {
    unsigned first, second, third;
    unsigned last_of_four, last_of_five;

    // The IRQ flag is raised for three cycles, centred on the last clock of the 4-step sequence.
    constexpr unsigned irq() const { return last_of_four - 1; }
};

constexpr FrameEvents kFrameEvents[] = {
    {7457, 14913, 22371, 29829, 37281}, // NTSC
    {8313, 16627, 24939, 33253, 41565}, // PAL
};

const FrameEvents& frame_events() {
    return kFrameEvents[hw_region_timing.pal != 0];
}

void request_both_clocks() {
    apu.quarter = apu.half = 1;
}

// Steps before the next put cycle: the acknowledgement of a $4015 read waits for it.
uint32_t cycles_to_put() {
    return apu.put ? 0 : 1;
}

void acknowledge_irq() {
    apu.frame_irq = apu.frame_irq_out = 0;
}

void end_four_step_sequence(const FrameEvents& events) {
    if (apu.counter == events.irq()) {
        apu.frame_irq = 1; // $4015 shows it for two cycles even while it is inhibited
    } else if (apu.counter == events.last_of_four) {
        request_both_clocks();
        apu.frame_irq = 1;
        if (!apu.irq_inhibit) apu.frame_irq_out = 1;
    } else if (apu.counter == events.last_of_four + 1) {
        apu.frame_irq = !apu.irq_inhibit;
        if (!apu.irq_inhibit) apu.frame_irq_out = 1;
        apu.counter = 0;
    }
}

void end_five_step_sequence(const FrameEvents& events) {
    if (apu.counter == events.last_of_five)
        request_both_clocks();
    else if (apu.counter == events.last_of_five + 1)
        apu.counter = 0;
}

void advance_counter() {
    if (apu.reset_delay >= 0 && --apu.reset_delay == kFrameResetIdle) {
        apu.counter = 1;
        return;
    }
    ++apu.counter;

    const FrameEvents& events = frame_events();
    if (apu.counter >= events.irq()) {
        if (apu.five_step)
            end_five_step_sequence(events);
        else
            end_four_step_sequence(events);
    } else if (apu.counter == events.second) {
        request_both_clocks();
    } else if (apu.counter == events.first || apu.counter == events.third) {
        apu.quarter = 1;
    }
}

[[gnu::noinline]] void run_pending_clocks() {
    if (audio.on) {
        if (apu.quarter) tones_quarter_frame();
        if (apu.half) tones_half_frame();
    }
    length_counters_step(apu.half);
    apu.quarter = apu.half = 0;
    audio.levels_changed = true;
}

} // namespace

void frame_counter_write(uint8_t value) {
    apu.five_step = (value & kFiveStep) != 0;
    apu.irq_inhibit = (value & kIrqInhibit) != 0;
    if (apu.five_step) request_both_clocks();
    if (apu.irq_inhibit) acknowledge_irq();
    apu.reset_delay = apu.put ? 3 : 4;
}

void frame_counter_step() {
    if (apu.frame_irq_clear && apu.put) {
        acknowledge_irq();
        apu.frame_irq_clear = 0;
    }
    advance_counter();
    if (apu.quarter | apu.half | length_counters_reloading()) [[unlikely]]
        run_pending_clocks();
}

// A pending acknowledgement does not end a quiet stretch: the skip makes it at the stretch's first put cycle.
uint32_t frame_counter_quiet_cycles() {
    if (apu.reset_delay >= 0 || (apu.quarter | apu.half)) return 0;

    const FrameEvents& events = frame_events();
    const unsigned sequence_end = apu.five_step ? events.last_of_five : events.irq();
    for (const unsigned event : {events.first, events.second, events.third, sequence_end})
        if (apu.counter < event) return event - apu.counter - 1;
    return 0;
}

void frame_counter_skip(uint32_t cycles) {
    if (apu.frame_irq_clear && cycles > cycles_to_put()) {
        acknowledge_irq();
        apu.frame_irq_clear = 0;
    }
    apu.counter += cycles;
}

uint32_t frame_counter_cycles_to_irq() {
    if (apu.reset_delay >= 0) return 1;
    // The acknowledgement lowers the output, or the flag that the next sample would raise it from.
    if (apu.frame_irq_clear && (apu.frame_irq | apu.frame_irq_out)) return cycles_to_put() + 1;
    if (apu.five_step || apu.irq_inhibit) return kQuietForever;
    const unsigned irq = frame_events().irq();
    return apu.counter < irq ? irq - apu.counter : 1;
}
