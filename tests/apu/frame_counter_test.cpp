// The frame counter, its IRQ and the length counters.
#include "tests/apu/apu_fixture.h"

namespace test {
namespace {

using FrameCounter = ApuTest;

// Returns after the step that sets the counter to 1.
void restart_frame_counter(uint8_t mode) {
    apu_write(0x4017, mode);
    // The write takes effect 4 or 5 cycles later, by parity, so callers can count on from 1 in
    // either case.
    step(apu.put ? 4 : 5);
}

TEST_F(FrameCounter, ClocksTheChannelsOnTime) {
    const struct {
        CycRegion region;
        uint8_t mode;
        std::vector<int> quarters, halves;
    } cases[] = {
        {kRegionNtsc, 0x00, {7457, 14913, 22371, 29829, 29830 + 7457}, {14913, 29829}},
        {kRegionNtsc, 0x80, {7457, 14913, 22371, 37281, 37282 + 7457}, {14913, 37281}},
        {kRegionPal, 0x00, {8313, 16627, 24939, 33253, 33254 + 8313}, {16627, 33253}},
        {kRegionPal, 0x80, {8313, 16627, 24939, 41565, 41566 + 8313}, {16627, 41565}},
    };
    for (const auto& expected : cases) {
        power_on(expected.region);
        enable_audio();
        // The triangle shows both kinds of clock: quarter frames move its linear counter and half
        // frames its length counter. Bit 7 of 0x4008 must be clear, or both would hold still.
        write_registers({{0x4015, 0x04}, {0x4008, 0x7F}, {0x400B, 0x08}});
        restart_frame_counter(expected.mode);

        std::vector<int> quarters, halves;
        // Starts at 2 because the counter already stands at 1. The last expected quarter lies in
        // the next sequence, so the wrap is checked too: 29830 + 7457 on NTSC.
        for (int cycle = 2; cycle <= expected.quarters.back(); ++cycle) {
            const Apu before = apu;
            step();
            if (apu.triangle.linear != before.triangle.linear) quarters.push_back(cycle);
            if (apu.len[kApuTriangle].count != before.len[kApuTriangle].count) halves.push_back(cycle);
        }
        EXPECT_EQ(quarters, expected.quarters);
        EXPECT_EQ(halves, expected.halves);
    }
}

TEST_F(FrameCounter, RestartsAfterADelayThatDependsOnTheParity) {
    for (const bool put : {true, false}) {
        step(100);
        if (apu.put != put) step();
        apu_write(0x4017, 0x00);
        step(put ? 3 : 4);
        // The old count is still running one cycle before the restart. The 100 steps above make it
        // large enough to tell from a new one.
        EXPECT_GT(apu.counter, 100);
        step();
        EXPECT_EQ(apu.counter, 1);
    }
}

// With the IRQ inhibited by 0x40 the flag still rises for two cycles, but the line stays low. The
// five-step mode, 0x80, raises neither.
TEST_F(FrameCounter, RaisesTheFlagACycleAheadOfTheLine) {
    const struct {
        uint8_t mode;
        std::string flag, line; // from cycle 29827 on
    } cases[] = {{0x00, "01111", "00111"}, {0x40, "01100", "00000"}, {0x80, "00000", "00000"}};

    for (const auto& expected : cases) {
        power_on();
        restart_frame_counter(expected.mode);
        // From a count of 1 this reaches 29826, so the first step of the loop is cycle 29827.
        step(29825);
        std::string flag, line;
        for (int cycle = 0; cycle < 5; ++cycle) {
            step();
            apu_sample_irq();
            flag += std::to_string(apu.frame_irq);
            line += std::to_string(hw.irq_line);
        }
        EXPECT_EQ(flag, expected.flag);
        EXPECT_EQ(line, expected.line);
    }
}

TEST_F(FrameCounter, StatusReadAcknowledgesTheIrqAtTheNextPutCycle) {
    // Passes the end of the four-step sequence, which sets the flag.
    step(30000);
    // Picks the parity on which the acknowledgement takes two steps. The flag must survive the
    // first.
    if (apu.put) step();
    EXPECT_EQ(apu_read_status() & 0x40, 0x40);
    step();
    EXPECT_TRUE(apu_irq_output());
    step();
    EXPECT_FALSE(apu_irq_output());
    EXPECT_EQ(apu_read_status() & 0x40, 0);
}

// Length index 0 loads 10 and index 1, from 0x08, loads 254. A running counter ignores the reload
// and goes from 10 to 9. An expired one takes 254 and is not clocked. A halt written this late
// still lets the clock count 10 down to 9.
TEST_F(FrameCounter, LengthWritesRaceWithTheHalfFrameClock) {
    const struct {
        const char* name;
        bool running; // at 10
        RegisterWrite write;
        int count;
    } cases[] = {
        {"a reload loses to a running counter", true, {0x4003, 0x08}, 9},
        {"a reload of an expired counter escapes the clock", false, {0x4003, 0x08}, 254},
        {"a halt comes too late", true, {0x4000, 0x20}, 9},
    };
    for (const auto& race : cases) {
        power_on();
        apu_write(0x4015, 0x01);
        if (race.running) apu_write(0x4003, 0x00);
        // Lets the first load take effect, so that the counter really is running at 10 when the
        // race begins.
        step();
        write_registers({race.write});
        clock_frame_units();
        step(2);
        EXPECT_EQ(apu.len[kApuPulse1].count, race.count) << race.name;
    }
}

} // namespace
} // namespace test
