// The pulse, triangle and noise channels. Apart from taking register writes they run only while audio is on.
#include <algorithm>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"
#include "hardware/hw_machine.h"

namespace {

// Keeps the tone channels' state in the shared `apu` record and raises `audio.levels_changed` when
// a step may have changed an output. Some register writes only leave requests (`start`,
// `sweep_reload`, `linear_reload`) that the next quarter-frame or half-frame clock carries out.
// Time passes either cycle by cycle in tones_step or in bulk in tones_skip; both go through
// run_timer, so the counters end alike. A bulk skip keeps the audible levels only when it is no
// longer than tones_quiet_cycles reports. Pulse and noise levels are computed on demand, while the
// triangle's is stored.
constexpr unsigned kPulses[] = {kApuPulse1, kApuPulse2};

// --- Timers and envelopes ---

// Runs a timer that counts down to 0 and reloads on the tick after; returns how often it reloaded.
uint32_t run_timer(uint16_t& timer, uint16_t reload, uint32_t ticks) {
    // The reload falls on the tick after 0, so `ticks` equal to `timer` only reaches 0 and reports
    // nothing.
    if (ticks <= timer) {
        timer -= ticks;
        return 0;
    }
    // Ticks left after the first reload, which itself took `timer` + 1. With timer 2, reload 4 and
    // 9 ticks, 6 are left: one more period of 5 and 1 tick, so the timer ends at 3 and the result
    // is 2.
    const uint32_t after_first = ticks - timer - 1;
    const uint32_t period = reload + 1;
    timer = reload - after_first % period;
    return 1 + after_first / period;
}

// Takes the low or the high bits of an 11-bit period from their register.
void write_period(uint16_t& period, unsigned tone_register, uint8_t value) {
    // Each register replaces its own bits and keeps the rest: period 0x2FD becomes 0x3FD when 3
    // goes to kToneLength.
    if (tone_register == kTonePeriod) period = (period & 0x700) | value;
    if (tone_register == kToneLength) period = (period & 0x0FF) | (value & 7) << 8;
}

// A pending start takes up the whole clock. Otherwise the divider lets `decay` fall once every
// volume + 1 clocks, so a volume field of 3 means every fourth. At 0 the decay stays put unless
// kControlLoop wraps it to 15.
void clock_envelope(ApuEnvelope& envelope, unsigned channel) {
    const uint8_t control = apu.reg[channel][kToneControl];
    if (envelope.start) {
        envelope = {
            .start = 0, .divider = static_cast<uint8_t>(control & kControlVolume), .decay = kToneMaxLevel};
    } else if (envelope.divider != 0) {
        --envelope.divider;
    } else {
        envelope.divider = control & kControlVolume;
        if (envelope.decay != 0)
            --envelope.decay;
        else if (control & kControlLoop)
            envelope.decay = kToneMaxLevel;
    }
}

uint8_t volume(const ApuEnvelope& envelope, unsigned channel) {
    const uint8_t control = apu.reg[channel][kToneControl];
    // The low four bits are the level itself in constant mode; the mask strips the control's flag
    // and duty bits.
    return (control & kControlConstantVolume ? control : envelope.decay) & kControlVolume;
}

// --- Pulses ---

// kToneSweep.
constexpr uint8_t kSweepShift = 0x07;
constexpr uint8_t kSweepNegate = 0x08;
constexpr uint8_t kSweepPeriod = 0x70;
constexpr uint8_t kSweepEnable = 0x80;

constexpr unsigned kMinPulsePeriod = 8;
// The sequencer starts at bit 7.
constexpr uint8_t duty[4] = {0b0100'0000, 0b0110'0000, 0b0111'1000, 0b1001'1111};

void write_pulse(ApuPulse& pulse, unsigned tone_register, uint8_t value) {
    write_period(pulse.period, tone_register, value);
    if (tone_register == kToneSweep) pulse.sweep_reload = 1;
    if (tone_register == kToneLength) {
        // The timer keeps its count: only the sequencer goes back to step 0, and the envelope
        // restarts at its next clock.
        pulse.step = 0;
        pulse.envelope.start = 1;
    }
}

// Works from the register each time, so a write counts at once. With shift 0 the change equals the
// period: 0x400 gives 0x800, which mutes the channel. Negating period 100 with shift 1 gives 49 on
// pulse 1 and 50 on pulse 2. The clamp keeps -1 from turning into a huge unsigned target.
unsigned sweep_target(unsigned channel) {
    const uint8_t sweep = apu.reg[channel][kToneSweep];
    const int period = apu.pulse[channel].period;
    const int change = period >> (sweep & kSweepShift);
    if (!(sweep & kSweepNegate)) return period + change;
    // Pulse 1 negates by ones' complement.
    return std::max(0, period - change - (channel == kApuPulse1));
}

// The sweep unit mutes the channel even while it is disabled.
bool sweep_mutes(unsigned channel) {
    return apu.pulse[channel].period < kMinPulsePeriod || sweep_target(channel) > kMaxTonePeriod;
}

void clock_sweep(unsigned channel) {
    ApuPulse& pulse = apu.pulse[channel];
    const uint8_t sweep = apu.reg[channel][kToneSweep];
    // Taken before the divider reloads below. A write to kToneSweep restarts the divider but does
    // not by itself make the period move.
    const bool due = pulse.sweep_divider == 0;
    if (due && (sweep & kSweepEnable) && (sweep & kSweepShift) && !sweep_mutes(channel))
        pulse.period = sweep_target(channel);

    if (due || pulse.sweep_reload)
        pulse.sweep_divider = (sweep & kSweepPeriod) >> 4;
    else
        --pulse.sweep_divider;
    pulse.sweep_reload = 0;
}

// The envelope is not consulted, so a pulse at volume 0 still counts as sounding.
bool pulse_sounding(unsigned channel) {
    return apu.len[channel].count != 0 && !sweep_mutes(channel);
}

// Returns whether the sequencer moved.
bool run_pulse(ApuPulse& pulse, uint32_t get_cycles) {
    const uint32_t steps = run_timer(pulse.timer, pulse.period, get_cycles);
    if (steps == 0) return false;
    pulse.step = (pulse.step + steps) % kPulseSteps;
    return true;
}

// --- Triangle ---

// Below this the wave is far above hearing; holding the level spares the output the aliasing.
constexpr unsigned kMinTrianglePeriod = 2;

void write_triangle(unsigned tone_register, uint8_t value) {
    write_period(apu.triangle.period, tone_register, value);
    if (tone_register == kToneLength) apu.triangle.linear_reload = 1;
}

void clock_linear_counter() {
    ApuTriangle& triangle = apu.triangle;
    const uint8_t control = apu.reg[kApuTriangle][kToneControl];
    if (triangle.linear_reload)
        triangle.linear = control & kControlLinearReload;
    else if (triangle.linear != 0)
        --triangle.linear;
    // While the hold bit is set the request survives and every quarter frame refills the counter.
    // Once it is clear, one last refill is followed by the count down to 0, which stops the
    // sequence.
    if (!(control & kControlLinearHold)) triangle.linear_reload = 0;
}

bool triangle_stepping() {
    return apu.len[kApuTriangle].count != 0 && apu.triangle.linear != 0;
}

// Differs from triangle_stepping for periods 0 and 1, where the sequence still advances but the
// level is frozen.
bool triangle_sounding() {
    return triangle_stepping() && apu.triangle.period >= kMinTrianglePeriod;
}

// What `triangle.level` becomes at the end of a cycle.
uint8_t triangle_output() {
    const ApuTriangle& triangle = apu.triangle;
    if (triangle.period < kMinTrianglePeriod) return triangle.level;
    // Steps 0-15 fall from 15 to 0 and steps 16-31 rise from 0 to 15: step 20 gives 4.
    return triangle.step <= kToneMaxLevel ? kToneMaxLevel - triangle.step
                                          : triangle.step - (kToneMaxLevel + 1);
}

void run_triangle(uint32_t cycles) {
    ApuTriangle& triangle = apu.triangle;
    const uint32_t steps = run_timer(triangle.timer, triangle.period, cycles);
    // The timer runs even when a counter is 0. Only the sequence stops, and it resumes from the
    // same step.
    if (steps != 0 && triangle_stepping()) triangle.step = (triangle.step + steps) % kTriangleSteps;
}

// --- Noise ---

// kTonePeriod.
constexpr uint8_t kNoisePeriodIndex = 0x0F;
constexpr uint8_t kNoiseShortMode = 0x80;

constexpr unsigned kLfsrBits = 15;

// In CPU cycles.
constexpr uint16_t noise_period_table[16] = {
    4, 8, 16, 32, 64, 96, 128, 160, 202, 254, 380, 508, 762, 1016, 2034, 4068,
};
constexpr uint16_t noise_period_table_pal[16] = {
    4, 8, 14, 30, 60, 88, 118, 148, 188, 236, 354, 472, 708, 944, 1890, 3778,
};

void write_noise(unsigned tone_register, uint8_t value) {
    const auto& periods = hw_region_timing.pal ? noise_period_table_pal : noise_period_table;
    // Stores the looked-up period, not the index. The mode bit of the same value is left to
    // shift_lfsr, which reads it from the register.
    if (tone_register == kTonePeriod) apu.noise.period = periods[value & kNoisePeriodIndex];
    if (tone_register == kToneLength) apu.noise.envelope.start = 1;
}

bool noise_sounding() {
    return apu.len[kApuNoise].count != 0;
}

// Shifts several places at a time: as many as it takes the first bit fed back to reach the tap.
void shift_lfsr(uint32_t shifts) {
    const unsigned tap = apu.reg[kApuNoise][kTonePeriod] & kNoiseShortMode ? 6 : 1;
    unsigned lfsr = apu.noise.lfsr;
    while (shifts != 0) {
        // With tap 1, 14 feedback bits depend only on bits already in the register; a 15th would
        // need the first one fed back. Starting from 1, a single shift feeds back 1 and leaves
        // 0x4000.
        const unsigned places = std::min(shifts, kLfsrBits - tap);
        const unsigned feedback = (lfsr ^ lfsr >> tap) & ((1 << places) - 1);
        lfsr = lfsr >> places | feedback << (kLfsrBits - places);
        shifts -= places;
    }
    apu.noise.lfsr = lfsr;
}

// Returns whether the shift register moved.
bool run_noise(uint32_t cycles) {
    // The tables hold whole periods, while run_timer wants the reload value, which is one less.
    const uint32_t shifts = run_timer(apu.noise.timer, apu.noise.period - 1, cycles);
    if (shifts == 0) return false;
    shift_lfsr(shifts);
    return true;
}

} // namespace

void tones_power_on() {
    apu.triangle.level = kToneMaxLevel;
    apu.noise.period = noise_period_table[0];
    // A register of all zeros would feed back nothing but zeros and never change again.
    apu.noise.lfsr = 1;
}

void tones_write(unsigned channel, unsigned tone_register, uint8_t value) {
    if (channel == kApuTriangle)
        write_triangle(tone_register, value);
    else if (channel == kApuNoise)
        write_noise(tone_register, value);
    else
        write_pulse(apu.pulse[channel], tone_register, value);
}

void tones_quarter_frame() {
    for (const unsigned channel : kPulses)
        clock_envelope(apu.pulse[channel].envelope, channel);
    clock_envelope(apu.noise.envelope, kApuNoise);
    clock_linear_counter();
}

void tones_half_frame() {
    for (const unsigned channel : kPulses)
        clock_sweep(channel);
}

void tones_step(bool with_noise) {
    // Pulse timers tick on get cycles only, so a step lasts 2 * (period + 1) CPU cycles. run_pulse
    // stands first in the condition because a silent pulse must keep its timer and sequencer
    // moving.
    if (!apu.put) {
        for (const unsigned channel : kPulses)
            if (run_pulse(apu.pulse[channel], 1) && pulse_sounding(channel)) audio.levels_changed = true;
    }
    if (with_noise && run_noise(1) && noise_sounding()) audio.levels_changed = true;

    run_triangle(1);
    if (const uint8_t level = triangle_output(); level != apu.triangle.level) {
        apu.triangle.level = level;
        audio.levels_changed = true;
    }
}

uint32_t tones_quiet_cycles() {
    // A write can raise the triangle's period to 2 or more while the held level is out of date.
    // The next cycle then has to go through tones_step, which stores the new level.
    if (triangle_output() != apu.triangle.level) return 0;

    uint32_t quiet = kQuietForever;
    // A timer at 3 lasts through three get cycles. With `put` 1 these are cycles 2, 4 and 6 and
    // the reload comes in the 8th, which leaves 7 quiet. Channels that are not sounding set no
    // limit, since their reloads change no level.
    for (const unsigned channel : kPulses)
        if (pulse_sounding(channel))
            quiet = std::min<uint32_t>(quiet, apu.put + 2 * apu.pulse[channel].timer);
    if (triangle_sounding()) quiet = std::min<uint32_t>(quiet, apu.triangle.timer);
    if (noise_sounding()) quiet = std::min<uint32_t>(quiet, apu.noise.timer);
    return quiet;
}

void tones_skip(uint32_t cycles, bool with_noise) {
    // apu_get_cycles looks at `apu.put`, which must still have its value from before the skipped
    // stretch.
    for (ApuPulse& pulse : apu.pulse)
        run_pulse(pulse, apu_get_cycles(cycles));
    if (with_noise) run_noise(cycles);
    run_triangle(cycles);
}

bool tones_noise_silent() {
    return !noise_sounding();
}

// Has to receive the very cycles that were run with `with_noise` false, or the noise timer and
// shift register fall behind.
void tones_skip_noise(uint32_t cycles) {
    run_noise(cycles);
}

bool tones_changing_fast() {
    constexpr unsigned kFastPeriod = 7;
    // Pulses need no test: their shortest sounding period, 8, already makes a step last 18 CPU
    // cycles.
    return (triangle_sounding() && apu.triangle.period <= kFastPeriod) ||
           (noise_sounding() && apu.noise.period <= kFastPeriod);
}

uint8_t pulse_level(unsigned channel) {
    const ApuPulse& pulse = apu.pulse[channel];
    const uint8_t wave = duty[apu.reg[channel][kToneControl] >> kControlDutyShift];
    // The shift binds before the `&`, so step 0 picks bit 7. Duty 1, 0b0110'0000, is high in steps
    // 1 and 2.
    const bool high = wave & 0x80 >> pulse.step % kPulseSteps;
    return high && pulse_sounding(channel) ? volume(pulse.envelope, channel) : 0;
}

uint8_t noise_level() {
    const bool high = !(apu.noise.lfsr & 1);
    return high && noise_sounding() ? volume(apu.noise.envelope, kApuNoise) : 0;
}

bool noise_period_exists(uint16_t period) {
    // The answer depends on the region: 14 exists only on PAL, 16 only elsewhere.
    return std::ranges::count(hw_region_timing.pal ? noise_period_table_pal : noise_period_table, period) !=
           0;
}
