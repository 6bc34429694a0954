// The delta-modulation channel: its output unit, and the reader that asks the DMA unit for sample bytes.
#include <algorithm>
#include <initializer_list>

#include "hardware/hw_apu/units.h"
#include "hardware/hw_machine.h"

namespace {

enum DmcRegister : uint16_t { kDmcControl = 0x4010, kDmcLevel, kDmcSampleAddress, kDmcSampleLength };

// kDmcControl.
constexpr uint8_t kDmcRateIndex = 0x0F;
constexpr uint8_t kDmcLoop = 0x40;
constexpr uint8_t kDmcIrqEnable = 0x80;

constexpr uint16_t kSamplesStart = 0xC000;
constexpr uint8_t kLevelStep = 2;

// CPU cycles per bit.
constexpr uint16_t dmc_rate_table[16] = {
    428, 380, 340, 320, 286, 254, 226, 214, 190, 160, 142, 128, 106, 84, 72, 54,
};
constexpr uint16_t dmc_rate_table_pal[16] = {
    398, 354, 316, 298, 276, 236, 210, 198, 176, 148, 132, 118, 98, 78, 66, 50,
};

void write_control(uint8_t value) {
    apu.dmc_rate = (hw_region_timing.pal ? dmc_rate_table_pal : dmc_rate_table)[value & kDmcRateIndex];
    apu.dmc_loop = (value & kDmcLoop) != 0;
    apu.dmc_irq_enable = (value & kDmcIrqEnable) != 0;
    if (!apu.dmc_irq_enable) apu.dmc_irq = 0;
}

void restart_sample() {
    apu.dmc_addr = apu.dmc_sample_addr;
    apu.dmc_bytes = apu.dmc_sample_len;
}

void end_sample() {
    if (apu.dmc_loop) {
        restart_sample();
        return;
    }
    apu.dmc_playing = 0;
    if (apu.dmc_irq_enable) apu.dmc_irq = 1;
}

void request_dma() {
    apu.dmc_dma = apu.dmc_dma_halt = 1;
}

// The output unit has emptied the buffer.
void refill_buffer() {
    apu.dmc_silent = apu.dmc_bytes == 0 && !apu.implicit_abort_armed;
    if (apu.dmc_silent) return;

    if (!apu.dmc_dma && apu.dmc_dma_cooldown != kCyclesPerGet) request_dma();
    if (apu.implicit_abort_armed) {
        apu.implicit_abort = 1;
        apu.implicit_abort_armed = 0;
    }
}

void play_bit() {
    if (apu.dmc_shifter & 1) {
        if (apu.dmc_level <= kDmcMaxLevel - kLevelStep) apu.dmc_level += kLevelStep;
    } else if (apu.dmc_level >= kLevelStep) {
        apu.dmc_level -= kLevelStep;
    }
}

[[gnu::noinline]] void clock_output_unit() {
    if (!apu.dmc_out_silent) play_bit();
    apu.dmc_shifter >>= 1;
    if (--apu.dmc_bits != 0) return;

    apu.dmc_bits = kDmcBitsPerByte;
    apu.dmc_out_silent = !apu.dmc_have_buffer;
    if (apu.dmc_have_buffer) apu.dmc_shifter = apu.dmc_buffer;
    apu.dmc_have_buffer = 0;
    refill_buffer();
}

void get_cycle() {
    apu.dmc_timer -= kCyclesPerGet;
    if (apu.dmc_timer == 0) {
        apu.dmc_timer = apu.dmc_rate;
        clock_output_unit();
    }
    if (apu.dmc_dma_cooldown != 0) apu.dmc_dma_cooldown -= kCyclesPerGet;
}

void put_cycle() {
    if (apu.dmc_start_delay != 0 && --apu.dmc_start_delay == 0 && !apu.dmc_dma) {
        apu.dmc_silent = 0;
        request_dma();
    }
}

// Steps up to and including the one that clocks the output unit. An odd timer never reaches 0.
uint32_t cycles_to_output_clock() {
    if (apu.dmc_timer % kCyclesPerGet != 0) return kQuietForever;
    return static_cast<uint16_t>(apu.dmc_timer - 1) + apu.put;
}

} // namespace

void dmc_power_on() {
    constexpr uint16_t kPowerOnTimer = 1022;
    for (const DmcRegister address : {kDmcControl, kDmcSampleAddress, kDmcSampleLength})
        dmc_write(address, 0);
    apu.dmc_addr = apu.dmc_sample_addr;
    apu.dmc_timer = kPowerOnTimer;
    apu.dmc_bits = kDmcBitsPerByte;
    apu.dmc_silent = apu.dmc_out_silent = 1;
}

void dmc_write(uint16_t address, uint8_t value) {
    switch (address) {
    case kDmcControl: write_control(value); break;
    case kDmcLevel: apu.dmc_level = value & kDmcMaxLevel; break;
    case kDmcSampleAddress: apu.dmc_sample_addr = kSamplesStart | value << 6; break;
    case kDmcSampleLength: apu.dmc_sample_len = value << 4 | 1; break;
    }
}

void dmc_set_enabled(bool enable) {
    apu.dmc_enable = enable;
    apu.dmc_irq = 0;
    apu.dmc_enable_delay = apu.put ? 3 : 4;

    if (!enable) {
        // A stop that meets the output clock comes a get cycle later, and lets that clock's fetch finish.
        if (apu.dmc_timer == (apu.put ? apu.dmc_rate : kCyclesPerGet)) apu.dmc_enable_delay += kCyclesPerGet;
        return;
    }
    if (apu.dmc_bytes == 0) {
        restart_sample();
        if (apu.dmc_silent) apu.dmc_start_delay = 2;
    }
    // Started now, a one-byte sample ends just before the output clock, too late to call off the next fetch.
    if (apu.dmc_timer == (apu.put ? 8 : 10)) apu.implicit_abort_armed = 1;
}

void dmc_fetched(uint8_t value) {
    apu.dmc_buffer = value;
    apu.dmc_have_buffer = 1;
    apu.dmc_addr = apu.dmc_addr == 0xFFFF ? kPrgStart : apu.dmc_addr + 1;
    if (apu.dmc_bytes == 0 || --apu.dmc_bytes == 0) end_sample();
    apu.dmc_dma = 0;
    apu.dmc_dma_cooldown = kCyclesPerGet;
}

void dmc_step() {
    if (apu.put)
        put_cycle();
    else
        get_cycle();

    if (apu.dmc_enable_delay != 0 && --apu.dmc_enable_delay == 0) {
        apu.dmc_playing = apu.dmc_enable;
        if (!apu.dmc_playing) apu.dmc_bytes = 0;
    }
}

namespace {

// With no byte to come and none to play, the output clocks only shift an empty shifter and count its bits:
// they change no level and ask for nothing.
bool dmc_idle() {
    return apu.dmc_bytes == 0 && apu.dmc_silent && apu.dmc_out_silent && !apu.dmc_have_buffer &&
           apu.dmc_timer != 0 && apu.dmc_timer % kCyclesPerGet == 0 && apu.dmc_rate != 0 &&
           apu.dmc_rate % kCyclesPerGet == 0;
}

// The output clocks of `gets` get cycles of an idle DMC, at once.
void run_idle_clocks(uint32_t gets) {
    const uint32_t gets_to_clock = apu.dmc_timer / kCyclesPerGet;
    if (gets < gets_to_clock) {
        apu.dmc_timer -= kCyclesPerGet * gets;
        return;
    }
    const uint32_t gets_per_clock = apu.dmc_rate / kCyclesPerGet;
    const uint32_t after_first = gets - gets_to_clock;
    const uint32_t clocks = 1 + after_first / gets_per_clock;
    apu.dmc_timer = apu.dmc_rate - kCyclesPerGet * (after_first % gets_per_clock);
    apu.dmc_shifter = clocks < kDmcBitsPerByte ? apu.dmc_shifter >> clocks : 0;
    apu.dmc_bits = (apu.dmc_bits + kDmcBitsPerByte - 1 - clocks % kDmcBitsPerByte) % kDmcBitsPerByte + 1;
}

} // namespace

uint32_t dmc_quiet_cycles() {
    if (dmc_switching() || apu.dmc_dma_cooldown != 0) return 0;
    if (dmc_idle()) return kQuietForever;
    return cycles_to_output_clock() - 1;
}

// Gets short of the timer's next output clock only count it down, whatever the channel is doing.
void dmc_skip(uint32_t cycles) {
    const uint32_t gets = apu_get_cycles(cycles);
    if (gets < apu.dmc_timer / kCyclesPerGet || !dmc_idle())
        apu.dmc_timer -= kCyclesPerGet * gets;
    else
        run_idle_clocks(gets);
}

bool dmc_switching() {
    return apu.dmc_enable_delay | apu.dmc_start_delay | apu.implicit_abort | apu.implicit_abort_armed;
}

uint32_t dmc_cycles_to_request() {
    const uint32_t to_clock = cycles_to_output_clock();
    if (apu.dmc_bytes == 0 || to_clock == kQuietForever) return kQuietForever;
    if (apu.dmc_bits == 0) return 1;
    return to_clock + (apu.dmc_bits - 1) * apu.dmc_rate;
}

bool dmc_rate_exists(uint16_t rate) {
    return std::ranges::count(hw_region_timing.pal ? dmc_rate_table_pal : dmc_rate_table, rate) != 0;
}
