// The five channels' waves, envelopes and sweeps, and the mixer.
#include "hardware/hw_apu/audio.h"
#include "tests/apu/apu_fixture.h"
#include "util/text.h"

namespace test {
namespace {

using testing::ElementsAre;

// Writes channel registers, advances the APU by counted cycles and compares the channels' output
// levels, or the fields behind them, with values worked out by hand. Each test starts from
// restart(), and table tests call it again for each case, so no timer, divider or sequence
// position carries over. The levels come from channel_level() and the mixed output from audio.mix,
// which is read after a step.
class Channels : public ApuTest {
protected:
    void SetUp() override { restart(); }

    // The 0x0F enables the length counters of both pulses, the triangle and the noise, and it
    // comes before a test's own writes because a disabled channel ignores a length load. The DMC
    // bit stays clear, so no sample DMA starts.
    static void restart(CycRegion region = kRegionNtsc) {
        power_on(region);
        enable_audio();
        apu_write(0x4015, 0x0F);
    }
};

// One hex digit for every `interval` cycles.
std::string record_levels(ApuChannel channel, int interval, int count) {
    std::string levels;
    for (int index = 0; index < count; ++index) {
        // Steps before it samples, so the first digit is the level after `interval` cycles, not
        // the level at the call.
        step(interval);
        levels += text_format("%X", channel_level(channel));
    }
    return levels;
}

// In each control byte the top two bits choose the duty, 0x20 stops the length counter, 0x10 makes
// the volume constant, and the volume is 9. A period below 8 is silent. So is one whose sweep
// target exceeds 0x7FF, even with the sweep disabled: with shift 0, 0x400 + 0x400 = 0x800 mutes,
// while 0x3FF gives 0x7FE and plays. The negate bit, 0x08, brings the target down, so 0x7FF
// sounds.
TEST_F(Channels, PulsesPlayTheirDutyUnlessTheSweepUnitMutesThem) {
    const struct {
        uint8_t control, sweep;
        int period;
        const char* wave; // from step 1 on
    } cases[] = {
        {0x39, 0x00, 8, "90000000"},     {0x79, 0x00, 8, "99000000"},     {0xB9, 0x00, 8, "99990000"},
        {0xF9, 0x00, 8, "00999999"},     {0xB9, 0x00, 7, "00000000"},     {0xB9, 0x00, 0x3FF, "99990000"},
        {0xB9, 0x00, 0x400, "00000000"}, {0xB9, 0x08, 0x7FF, "99990000"},
    };
    for (const ApuChannel channel : {kApuPulse1, kApuPulse2}) {
        for (const auto& [control, sweep, period, wave] : cases) {
            restart();
            // Each pulse has four registers in a row, so the channel's number picks its block. The
            // last write, the high period bits, also puts the duty back at step 0, which is why
            // the recorded wave begins with step 1.
            uint16_t address = 0x4000 + 4 * channel;
            for (const int value : {int{control}, int{sweep}, period & 0xFF, period >> 8})
                apu_write(address++, value);
            // The pulse timer ticks every second CPU cycle and takes period + 1 ticks per step.
            // Period 8 gives 18 cycles, and eight samples cover one whole duty sequence.
            EXPECT_EQ(record_levels(channel, 2 * (period + 1), 8), wave) << "period " << period;
        }
    }
}

// A sweep adds period >> shift, or subtracts it with 0x08 set. In the first case 8 >> 1 is 4, so
// pulse 2 goes to 8 - 4 = 4 and pulse 1 to 8 - 4 - 1 = 3. For 0x82 the period goes from 0x100 to
// 0x140, then 0x140 + 0x50 = 0x190. For 0x81, 0x556 + 0x2AB = 0x801 no longer fits in 11 bits, and
// the period stays.
TEST_F(Channels, SweepMovesThePeriods) {
    const struct {
        uint8_t sweep;
        int period, clocks, pulse1, pulse2;
    } cases[] = {
        {0x89, 8, 1, 3, 4},             // pulse 1 subtracts one more
        {0x89, 7, 1, 7, 7},             // too short to sweep
        {0x82, 0x100, 2, 0x190, 0x190}, // a quarter up, twice
        {0xA2, 0x100, 3, 0x140, 0x140}, // every third clock
        {0xA2, 0x100, 4, 0x190, 0x190}, // ... from the first on
        {0x81, 0x556, 1, 0x556, 0x556}, // the target overflows
        {0x80, 0x100, 1, 0x100, 0x100}, // no shift
        {0x02, 0x100, 1, 0x100, 0x100}, // disabled
    };
    for (const auto& expected : cases) {
        restart();
        for (const uint16_t base : {0x4000, 0x4004}) {
            apu_write(base + 1, expected.sweep);
            apu_write(base + 2, expected.period & 0xFF);
            apu_write(base + 3, expected.period >> 8);
        }
        for (int clock = 0; clock < expected.clocks; ++clock)
            clock_frame_units();
        // Reads the period itself and not the level, so the muted cases can be checked too.
        EXPECT_EQ(apu.pulse[0].period, expected.pulse1) << text_format("sweep %02X", expected.sweep);
        EXPECT_EQ(apu.pulse[1].period, expected.pulse2) << text_format("sweep %02X", expected.sweep);
    }
}

// The low four bits of the control register are the envelope's divider: 0 lowers the level on each
// clock, 1 on every second one. Bit 0x20, set for pulse 2 alone, makes the level go from 0 back to
// F.
TEST_F(Channels, EnvelopesDecayAndLoop) {
    // The pulses stay on the first step of the duty that begins high; the noise stays on an even register.
    write_registers({{0x4000, 0xC0}, {0x4002, 0xFF}, {0x4004, 0xE0}, {0x4006, 0xFF}, {0x400C, 0x01}});
    step(2);
    // These writes set the start flags, so the first clock loads level F instead of counting down.
    // They also load a length of 254, which outlasts the 18 clocks in the channels whose length
    // counter is not halted.
    write_registers({{0x4003, 0x08}, {0x4007, 0x08}, {0x400F, 0x08}});
    apu.pulse[0].timer = apu.pulse[1].timer = 1000;
    // Bit 0 of the noise register gates the output. With 2 it is clear, so the envelope's level
    // comes through as long as the register does not shift.
    apu_debug_set_noise(2, 1000);

    std::string once, looping, slow;
    for (int clock = 0; clock < 18; ++clock) {
        clock_frame_units();
        once += text_format("%X", channel_level(kApuPulse1));
        looping += text_format("%X", channel_level(kApuPulse2));
        slow += text_format("%X", channel_level(kApuNoise));
    }
    EXPECT_EQ(once, "FEDCBA987654321000");
    EXPECT_EQ(looping, "FEDCBA9876543210FE");
    EXPECT_EQ(slow, "FFEEDDCCBBAA998877");
}

// Until a clock loads the linear counter, it is 0 and the wave rests at F. The first clock loads 1
// and the second takes it to 0, where the level freezes at D instead of returning to F.
TEST_F(Channels, TriangleRunsWhileItsLinearCounterDoes) {
    write_registers({{0x4008, 0x01}, {0x400A, 2}, {0x400B, 0x08}});
    EXPECT_EQ(record_levels(kApuTriangle, 3, 2), "FF");
    clock_frame_units();
    // Period 2 means a step every 3 cycles. The sequence has 32 steps, so the 33rd sample repeats
    // the first, D.
    EXPECT_EQ(record_levels(kApuTriangle, 3, 33), "DCBA98765432100123456789ABCDEFFED");
    clock_frame_units();
    EXPECT_EQ(record_levels(kApuTriangle, 3, 2), "DD");
}

// Period 1, one less than in the previous test, is short enough for the output to be held. The
// step must still move, or the wave would resume at the wrong place once the period grows.
TEST_F(Channels, UltrasonicTriangleHoldsItsLevelButKeepsStepping) {
    write_registers({{0x4008, 0xFF}, {0x400A, 1}, {0x400B, 0x08}});
    clock_frame_units();
    EXPECT_EQ(record_levels(kApuTriangle, 2, 4), "FFFF");
    EXPECT_EQ(apu.triangle.step, 5);
}

// The long sequence has 32767 shifts. Bit 0x80 selects the short one, with 93 shifts from the
// power-on register. The cycle counts multiply these by the cycles per shift, 4 for rate 0 and,
// for rate 15, 4068 on NTSC or 3778 on PAL.
TEST_F(Channels, NoiseRepeatsAfterItsSequence) {
    const struct {
        CycRegion region;
        uint8_t mode_and_period;
        int cycles;
    } cases[] = {
        {kRegionNtsc, 0x00, 32767 * 4},
        {kRegionNtsc, 0x80, 93 * 4},
        {kRegionNtsc, 0x8F, 93 * 4068},
        {kRegionPal, 0x8F, 93 * 3778},
    };
    for (const auto& expected : cases) {
        restart(expected.region);
        apu_write(0x400E, expected.mode_and_period);
        step();
        const ApuNoise start = apu.noise;
        int cycles = 0;
        // The register keeps its value for a whole timer period, so a match of the register alone
        // would end the loop at once. The timer must match too. The limit ends a failing run one
        // cycle past the expected count.
        do {
            step();
            ++cycles;
        } while ((apu_noise_lfsr() != start.lfsr || apu.noise.timer != start.timer) &&
                 cycles <= expected.cycles);
        EXPECT_EQ(cycles, expected.cycles);
    }
}

// Bits leave from the lowest up, a 1 adding 2 and a 0 taking 2 away, and a step that would leave 0
// to 127 is dropped. From 123 the bits 1, 1, 1, 0 give 125, 127, 127, 125. The ninth level repeats
// the eighth because no further byte follows.
TEST_F(Channels, DmcFollowsTheBitsOfItsByteWithinItsRange) {
    const struct {
        CycRegion region;
        int cycles_per_bit;
        uint8_t start, byte;
        std::vector<int> levels;
    } cases[] = {
        {kRegionNtsc, 54, 123, 0b0100'0111, {125, 127, 127, 125, 123, 121, 123, 121, 121}},
        {kRegionPal, 50, 3, 0b1100'0100, {1, 1, 3, 1, 1, 1, 3, 5, 5}},
    };
    for (const auto& expected : cases) {
        restart(expected.region);
        write_registers({{0x4010, 0x0F}, {0x4011, expected.start}});
        // Puts the byte straight into the buffer, so no DMA is needed.
        apu.dmc_buffer = expected.byte;
        apu.dmc_have_buffer = 1;
        // The buffer empties when its byte moves to the shifter, so from here each further bit
        // time applies one bit.
        while (apu.dmc_have_buffer)
            step();

        std::vector<int> levels;
        while (levels.size() < expected.levels.size()) {
            step(expected.cycles_per_bit);
            levels.push_back(channel_level(kApuDmc));
        }
        EXPECT_EQ(levels, expected.levels);
    }
}

// The constant volumes are 3, 4 and 5, the DMC level is 100, and the untouched triangle rests at
// 15. That gives 7 for the pulses and 45 + 10 + 100 = 155 for the others, a mix of about 0.713.
TEST_F(Channels, MixerAddsTheUnmutedChannels) {
    write_registers({{0x4000, 0xF3},
                     {0x4002, 0xFF},
                     {0x4003, 0x08},
                     {0x4004, 0xF4},
                     {0x4006, 0xFF},
                     {0x4007, 0x08},
                     {0x400C, 0x35},
                     {0x400F, 0x08},
                     {0x4011, 100}});
    apu.pulse[0].timer = apu.pulse[1].timer = 1000;
    apu_debug_set_noise(2, 1000);
    const auto mix = [](double pulses, double others) {
        return 95.52 / (8128 / pulses + 100) + 163.67 / (24329 / others + 100);
    };

    step();
    EXPECT_NEAR(audio.mix, mix(3 + 4, 3 * 15 + 2 * 5 + 100), 1e-6);

    // Bits 0 and 2 of the mask mute pulse 1 and the triangle. Bits 5 to 7 match no channel and
    // must change nothing.
    apu_set_audio_mute(0xE5);
    step();
    uint8_t levels[kApuChannels];
    apu_channel_levels(levels);
    EXPECT_THAT(levels, ElementsAre(0, 4, 0, 5, 100));
    EXPECT_NEAR(audio.mix, mix(4, 2 * 5 + 100), 1e-6);
}

} // namespace
} // namespace test
