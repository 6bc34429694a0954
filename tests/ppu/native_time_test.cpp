// The renderer's dot clock against the master clock, on every alignment and PAL phase.
#include <gtest/gtest.h>

#include "hardware/hw_machine.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/native_time.h"
#include "tests/ppu/rig.h"

namespace test {
namespace {

struct Grid {
    PowerOn power_on;
    NativeTime time;
};

const Grid kGrids[] = {
    {{0}, NativeTime::ntsc(0)},
    {{1}, NativeTime::ntsc(1)},
    {{2}, NativeTime::ntsc(2)},
    {{3}, NativeTime::ntsc(3)},
    {{0, kRegionPal}, NativeTime::pal(0)},
    {{1, kRegionPal}, NativeTime::pal(1)},
    {{2, kRegionPal}, NativeTime::pal(2)},
    {{3, kRegionPal}, NativeTime::pal(3)},
    {{4, kRegionPal}, NativeTime::pal(4)},
};

// The conversions agree with each other: a dot's deadline is the first time that has run it, and its CPU
// cycle is the one its first phase falls in.
TEST(NativeTime, ConversionsAgree) {
    for (const Grid& grid : kGrids) {
        const NativeTime& t = grid.time;
        EXPECT_EQ(t.dots_at(0), 1u);
        EXPECT_EQ(t.dots_at(t.phase), 1u);
        for (uint64_t n = 1; n < 200; ++n) {
            const uint64_t deadline = t.deadline_of_dot(n);
            EXPECT_EQ(t.dots_at(deadline), n + 1) << grid.power_on.alignment << " " << n;
            EXPECT_EQ(t.dots_at(deadline - 1), n) << grid.power_on.alignment << " " << n;
            EXPECT_EQ(t.cycle_of_dot(n), t.tick_of_dot(n) / t.ticks_per_cycle);
            EXPECT_EQ(t.tick_of_dot(n + 1) - t.tick_of_dot(n), t.ticks_per_dot);
        }
    }
    // The first phase after power-on: tick 4 - alignment on NTSC, 5 - phase on PAL (tick 0 was power-on's).
    EXPECT_EQ(NativeTime::ntsc(0).tick_of_dot(1), 4u);
    EXPECT_EQ(NativeTime::ntsc(3).tick_of_dot(1), 1u);
    EXPECT_EQ(NativeTime::pal(0).tick_of_dot(1), 5u);
    EXPECT_EQ(NativeTime::pal(4).tick_of_dot(1), 1u);
    EXPECT_EQ(NativeTime::ntsc(0).cycle_of_dot(2), 0u);
    EXPECT_EQ(NativeTime::ntsc(0).cycle_of_dot(3), 1u); // tick 12 begins cycle 1
}

// The clocked PPU between two CPU cycles stands exactly at `dots_at` of the present time, frame after frame.
TEST(NativeTime, FollowsTheClockedPpu) {
    for (const Grid& grid : kGrids) {
        start_ppu(grid.power_on);
        EXPECT_EQ(native_time().phase, grid.time.phase);
        for (int step = 0; step < 400; ++step) {
            run_cycles(1 + step * 37 % 300);
            const uint64_t now = hw.cycles * grid.time.ticks_per_cycle + hw.tick;
            ASSERT_EQ(grid.time.dots_at(now), ppu.nat.nat_clock)
                << grid.power_on.alignment << (grid.power_on.region == kRegionPal ? " PAL" : "") << " "
                << step;
        }
    }
}

} // namespace
} // namespace test
