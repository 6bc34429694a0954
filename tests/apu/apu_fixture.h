// A console whose CPU does not run: tests step the APU alone, or make bus cycles in the CPU's place.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "hardware/hw_apu.h"
#include "hardware/hw_apu/irq_sample.h"
#include "hardware/hw_machine.h"
#include "tests/console/console.h"
#include "tests/support/ines_image.h"

namespace test {

constexpr int kSampleRate = 48000;
constexpr CycAudioSynthesis kSyntheses[] = {kSynthesisLegacy, kSynthesisBandLimited};

using Samples = std::vector<int16_t>;

struct RegisterWrite {
    uint16_t address;
    uint8_t value;
};

class ApuTest : public testing::Test {
protected:
    void SetUp() override { power_on(); }

    // These settings outlive a power-on.
    void TearDown() override {
        apu_set_audio_synthesis(kSynthesisLegacy);
        apu_set_console(kConsoleDefault);
        apu_set_audio_mute(0);
        cyc_audio_output_unobserved(~0u, false);
    }

    // Leaves the APU stepped, so that `apu` is always current.
    static void power_on(CycRegion region = kRegionNtsc) {
        boot(InesImage{}.bytes(), {.region = region});
        cyc_apu_operation_select(false);
    }
};

inline void enable_audio(CycAudioSynthesis synthesis = kSynthesisLegacy, int rate = kSampleRate) {
    apu_set_audio_synthesis(synthesis);
    apu_audio_enable(true, rate);
}

inline Samples drain_samples() {
    Samples samples;
    int16_t block[1024];
    while (const size_t count = apu_audio_read(block, std::size(block)))
        samples.insert(samples.end(), block, block + count);
    return samples;
}

// --- The APU alone ---

inline void step(int cycles = 1) {
    for (; cycles > 0; --cycles)
        apu_cycle();
}

inline void write_registers(std::initializer_list<RegisterWrite> writes) {
    for (const RegisterWrite& write : writes)
        apu_write(write.address, write.value);
}

// A quarter-frame and a half-frame clock, in one step.
inline void clock_frame_units() {
    apu_write(0x4017, 0x80);
    step();
}

inline int channel_level(ApuChannel channel) {
    uint8_t levels[kApuChannels];
    apu_channel_levels(levels);
    return levels[channel];
}

// --- Whole bus cycles ---

inline uint8_t read_cycle(uint16_t address = 0) {
    hw_cycle_start(address, kAccessIoRead);
    const uint8_t value = hw_read(address);
    hw_cycle_finish(false);
    return value;
}

inline void write_cycle(uint16_t address = 0, uint8_t value = 0) {
    hw_cycle_start(address, kAccessIoWrite);
    hw_write(address, value);
    hw_cycle_finish(false);
}

} // namespace test
