// What the APU's units offer one another. Their callers have brought a batched APU up to date.
//
// A unit that counts cycles has three operations: `_step` runs one cycle; `_quiet_cycles` says how many of
// the coming cycles would only count, 0 while anything else is under way; `_skip` runs at most that many at
// once.
#pragma once

#include <cstdint>
#include <limits>

#include "hardware/hw_apu.h"

constexpr uint32_t kQuietForever = std::numeric_limits<uint32_t>::max();
// The DMC's timer and DMA cooldown are in CPU cycles but move on every other one.
constexpr uint8_t kCyclesPerGet = 2;
// Steps from a $4016 read to its shift. Every read restarts the delay, so reads in consecutive cycles (a CPU
// halted by DMA makes them) shift once.
constexpr uint8_t kShiftDelay = 2;

// The four registers of a tone channel: indices into a row of `apu.reg`.
enum ApuToneRegister : unsigned { kToneControl, kToneSweep, kTonePeriod, kToneLength };

// Bits of kToneControl for the pulses and the noise ...
constexpr uint8_t kControlVolume = 0x0F; // or the envelope's period
constexpr uint8_t kControlConstantVolume = 0x10;
constexpr uint8_t kControlLoop = 0x20; // also halts the length counter
constexpr unsigned kControlDutyShift = 6;
// ... and for the triangle.
constexpr uint8_t kControlLinearReload = 0x7F;
constexpr uint8_t kControlLinearHold = 0x80; // also halts the length counter

// How many of the next `cycles` steps are get cycles.
inline uint32_t apu_get_cycles(uint32_t cycles) {
    return (cycles + !apu.put) / 2;
}

// --- state.cpp ---

// The records and units as power-on leaves them: apu_power_on without the batched mode's start, which an
// APU voice (voices.cpp) does not run.
void apu_units_power_on();

// --- step.cpp ---

// The tone channels' part of a step with audio on, and the cycle's output.
void sound_step(bool with_noise = true);
// The units that run with audio on or off, together; skipping them also keeps `put` in step.
uint32_t apu_observable_quiet_cycles();
void apu_observable_skip(uint32_t cycles);

// --- frame_counter.cpp ---

constexpr int8_t kFrameResetIdle = -1;

void frame_counter_write(uint8_t value);
// Includes the clocks that it sends to the length counters and the tone channels.
void frame_counter_step();
uint32_t frame_counter_quiet_cycles();
void frame_counter_skip(uint32_t cycles);
// Steps up to and including the next one that may change the IRQ output; kQuietForever when none does.
uint32_t frame_counter_cycles_to_irq();

// --- length_counters.cpp ---

// Both take the value written: to the channel's kToneLength register, and to $4015.
void length_counter_load(unsigned channel, uint8_t value);
void length_counters_enable(uint8_t value);
// Bits 0-3 of $4015.
uint8_t length_counters_status();
void length_counters_step(bool half_frame);
bool length_counters_reloading();
void length_counters_latch_halt();

// --- tones.cpp ---

constexpr uint8_t kToneMaxLevel = 0x0F;
constexpr unsigned kMaxTonePeriod = 0x7FF; // of the pulses and the triangle
constexpr unsigned kPulseSteps = 8;
constexpr unsigned kTriangleSteps = 32;

void tones_power_on();
void tones_write(unsigned channel, unsigned tone_register, uint8_t value);
void tones_quarter_frame();
void tones_half_frame();
// `with_noise` false leaves the noise channel to tones_skip_noise: while it is silent it changes no level, so
// a stretch may run it in one go.
void tones_step(bool with_noise = true);
uint32_t tones_quiet_cycles();
void tones_skip(uint32_t cycles, bool with_noise = true);
bool tones_noise_silent();
void tones_skip_noise(uint32_t cycles);
// A channel changes its level every few cycles.
bool tones_changing_fast();
// Output levels.
uint8_t pulse_level(unsigned channel);
uint8_t noise_level();
// A period that a write to $400E can give the region in force.
bool noise_period_exists(uint16_t period);

// --- dmc.cpp ---

constexpr uint8_t kDmcMaxLevel = 0x7F;
constexpr uint8_t kDmcBitsPerByte = 8;

void dmc_power_on();
void dmc_write(uint16_t address, uint8_t value);
// A write to $4015.
void dmc_set_enabled(bool enable);
// The end of a DMC DMA: takes the byte read from `dmc_addr`.
void dmc_fetched(uint8_t value);
void dmc_step();
uint32_t dmc_quiet_cycles();
void dmc_skip(uint32_t cycles);
// A write to $4015 has not run its course yet.
bool dmc_switching();
// Steps up to and including the one that asks for the sample's next byte; kQuietForever when none is left.
uint32_t dmc_cycles_to_request();
// A rate that a write to $4010 can give the region in force.
bool dmc_rate_exists(uint16_t rate);

// --- mixer.cpp ---

void mixer_build_tables();
// Brings `audio.mix` up to date.
void mixer_update();
bool mixer_is_current();

// --- controllers.cpp ---

void controllers_write(uint8_t value);
void controllers_step();
bool controllers_idle();

// --- dma.cpp ---

void oam_dma_start(uint8_t page);

// --- spans.cpp ---

// With audio on: how many of the next `cycles` leave every level and flag alone, and running that many.
uint32_t constant_output_cycles(uint32_t cycles);
void constant_output_run(uint32_t cycles);
// In a catch-up with audio on: runs as many of the next `cycles` as the units that run with audio off leave
// alone, the tone channels' steps among them one by one, and returns how many that was.
uint32_t tone_stretch_run(uint32_t cycles);

// --- batch.cpp ---

extern bool operation_running;        // a catch-up is in progress
extern const char* operation_decline; // why batched mode is not available; null when it is

void apu_operation_power_on();
// apu_operation_sync for a caller that changes nothing in `apu` but what a quiet stretch may hold (the
// acknowledgement of a $4015 read): the next catch-up may still take the cycles found quiet before.
void apu_operation_sync_to_read();
// For a caller that changes `apu` without syncing it first.
void apu_operation_forget_quiet();
void apu_operation_sync_if_due();

// After a change of the caught-up APU that the deadline did not foresee: works out a new one now.
void apu_operation_renew_deadline();
// With the APU caught up and its deadline renewed: settles the IRQ level as the next sample would, unless
// that sample would change the outputs (the frame IRQ flag reaching them), which it is then left to do.
void apu_settle_irq();
// After a change that the deadline did not foresee: the next IRQ sample works out a new one.
inline void apu_operation_expire_deadline() {
    apu_operation_deadline = 1;
}

// --- statistics.cpp ---

void hr_apu_count_cycles(uint32_t cycles);
