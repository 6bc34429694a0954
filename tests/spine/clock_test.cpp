// The master clock: which device runs at which tick.
#include <algorithm>

#include "hardware/hw_apu.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu.h"
#include "tests/spine/spine.h"

namespace {

class Clock : public Spine {
protected:
    // Gives the board both of its clocks: the early one notes B through `hw_board.clock`, and the
    // late one notes L through the disk system's `fds_cpu_clock`.
    static void clock_the_board() {
        hw_cart.mapper = kMapperDiskSystem;
        hw_cart.cpu_clocked = hw_cart.clock_late = 1;
        hw_board.clock = [] { fake.note('B'); };
    }

    // A read ends with tick 0 of the following cycle. The events therefore begin at tick 1 and
    // close with the next cycle's A.
    static std::string events_of_read(uint16_t address) {
        cpu_read(address);
        return fake.take_events();
    }

    // Whole-cycle runs record no tick borders, so the spaces and dots of a schedule must go before
    // the two can be compared.
    static std::string without_gaps(std::string ticks) {
        std::erase_if(ticks, [](char c) { return c == ' ' || c == '.'; });
        return ticks;
    }
};

// One group of letters stands for one tick, and "." for a tick without events. Letters within a
// group are in the order in which the devices ran.
struct Schedule {
    CycRegion region;
    uint32_t alignment;
    const char* ticks; // from tick 0 on; see FakeDevices::events
};

// An NTSC cycle is 12 ticks with a dot every 4, so its alignment holds from cycle to cycle. A PAL
// cycle is 16 ticks with a dot every 5. As 16 leaves a remainder of 1, each PAL cycle moves on to
// the next alignment.
constexpr Schedule kSchedules[] = {
    {kRegionNtsc, 0, "BDA . h . ND . h I D . h L"},
    {kRegionNtsc, 1, "BA h . D N h . ID . h . DL"},
    {kRegionNtsc, 2, "BhA . D . Nh . D I h . D L"},
    {kRegionNtsc, 3, "BA D . h N D . Ih . D . hL"},
    {kRegionPal, 0, "BDA . h . . D N h . I D . h . . DL"},
    {kRegionPal, 1, "BA h . . D . Nh . . ID . h . . D L"},
    {kRegionPal, 2, "BAh . . D . h N . D I h . . D . hL"},
    {kRegionPal, 3, "BA . D . h . N D . Ih . . D . h L"},
    {kRegionPal, 4, "BA D . h . . ND . h I . D . h . L"},
};

TEST_F(Clock, EveryTickRunsItsDevices) {
    for (const Schedule& schedule : kSchedules) {
        power_on(schedule.alignment, schedule.region);
        clock_the_board();
        // Power-on has already run tick 0 without the board's clocks. Rewinding runs it again with
        // them in place.
        hw.tick = 0;
        std::string ticks;
        for (int tick = 0; tick < hw_region_clock().ticks_per_cycle; ++tick) {
            hw_clock_run_ticks(1);
            // Events are taken after every tick because an NMI sample shows only at the next note
            // or take. A later take would put its N in the wrong tick.
            const std::string events = fake.take_events();
            ticks += (tick ? " " : "") + (events.empty() ? "." : events);
        }
        EXPECT_EQ(ticks, schedule.ticks);
    }
}

// Ordinary cycles take unrolled paths, and a register access runs ticks ahead of its cycle. Neither may show.
TEST_F(Clock, WholeCyclesFollowTheSameSchedule) {
    constexpr int kCycles = 10;
    for (const Schedule& schedule : kSchedules) {
        const bool pal = schedule.region == kRegionPal;
        // Eleven schedules are joined: ten for the reads and one for the cycle begun afterwards.
        // PAL rows start at index 4 and advance by one per cycle, wrapping after five.
        std::string expected;
        for (int cycle = 0; cycle <= kCycles; ++cycle)
            expected +=
                without_gaps(pal ? kSchedules[4 + (schedule.alignment + cycle) % 5].ticks : schedule.ticks);
        // Power-on has run the first cycle's tick 0.
        expected.erase(0, std::string(schedule.ticks).find(' '));

        // The distances run from no lead at all to 9 ticks. The order of events must be the same
        // for each.
        for (const int ahead : {0, 2, 7, 9}) {
            power_on(schedule.alignment, schedule.region);
            clock_the_board();
            fake.ppu_access_ticks = ahead;
            for (int cycle = 0; cycle < kCycles; ++cycle)
                cpu_read(cycle % 3 ? 0x2002 : 0x0000);
            // This runs the eleventh cycle up to its end without completing it, so `hw.cycles`
            // still reads 10.
            hw_cycle_start(0, kAccessNone);
            EXPECT_EQ(fake.take_events(), expected) << schedule.ticks << ", " << ahead << " ticks ahead";
            EXPECT_EQ(hw.cycles, kCycles);
        }
    }
}

TEST_F(Clock, RunningAheadToTheEndOfTheAccessTakesNineTicksOnPal) {
    for (const auto& [region, ticks] : {std::pair{kRegionNtsc, 7}, {kRegionPal, 9}}) {
        power_on(0, region);
        hw_cycle_start(0x2002, kAccessIoRead);
        // The request is 7 ticks in both regions. PAL must stretch it to 9, the tick at which its
        // schedules sample the IRQ.
        hw_clock_run_ticks(7);
        EXPECT_EQ(hw.tick, ticks);
    }
}

TEST_F(Clock, ApuIsCountedWhileBatchedAndStandsStillInExtraLines) {
    // While an operation is batched, the APU step is counted in `apu_operation_pending` and not
    // run, so the A is missing from the events.
    apu_operation_active = true;
    EXPECT_EQ(events_of_read(0), "hNDhIDhD");
    EXPECT_EQ(apu_operation_pending, 1);
    // In extra lines the count must stay at 1. Once batching is off, the APU must not be stepped
    // directly either.
    hw_extra_timing.active = 1;
    cpu_read(0);
    EXPECT_EQ(apu_operation_pending, 1);
    apu_operation_active = false;
    EXPECT_EQ(events_of_read(0).find('A'), std::string::npos);
}

TEST_F(Clock, PictureNativeRendererIsServicedOnlyFromItsDeadline) {
    ppu_native_on = true;
    // Time 19 is tick 7 of the second cycle (12 + 7). The first read passes without a service, and
    // so does the N at 16.
    ppu_native_deadline = 19;
    EXPECT_EQ(events_of_read(0), "NIA");
    EXPECT_EQ(events_of_read(0), "N(19)I(25)A(25)");
    // Ticks run from inside an access belong to the next cycle.
    fake.ppu_access_ticks = 7;
    EXPECT_EQ(events_of_read(0x2002), "(28)N(31)I(37)A(40)N(43)I(44)");
}

TEST_F(Clock, DmaStealsWholeCyclesBeforeTheRead) {
    fake.dma_cycles = 2;
    // This cycle is a write, which DMA cannot take, so both stolen cycles fall to the read after
    // it. One write, two stalls and one read make 4 cycles.
    cpu_write(0, 0, kCyclePlain);
    fake.take_events();
    EXPECT_EQ(events_of_read(0), "hNDhIDhMDA"
                                 "hNDhIDhMDA"
                                 "hNDhIDhDA");
    EXPECT_EQ(hw_dma_stalls, 2);
    EXPECT_EQ(hw.cycles, 4);
}

TEST_F(Clock, OnPalDmaWaitsForAnOpcodeFetch) {
    power_on(0, kRegionPal);
    poke(kCode, {0xA5, 0x40, 0xEA}); // LDA $40, NOP
    // DMA asks from cycle 1 on, yet the operand and data reads of LDA go through. The stall, shown
    // as "*", comes before the fetch at $0602.
    fake.dma_from = 1;
    fake.dma_cycles = 1;
    EXPECT_EQ(bus_cycles(cpu_interp_step), "F0600 R0601 R0040!");
    EXPECT_EQ(bus_cycles(cpu_interp_step), "* F0602 R0603!");
}

TEST_F(Clock, PowerOnFillsRamAndDetachesTheGun) {
    const auto first_bytes = [](int32_t fill) {
        cyc_ram_init = fill;
        cyc_power_on(0);
        return test::Bytes{hw.ram[0], hw.ram[1], hw.ram[2], hw.ram[0x10], hw.ram[0x12], hw.ram[0x7FF]};
    };
    cyc_zapper_attach(2);
    // The sampled offsets show the pattern flipping with bit 1 and again with bit 4: $02 and $10
    // hold $0F, while $12 has both bits set and is back at $F0.
    EXPECT_EQ(first_bytes(kRamInitPattern), (test::Bytes{0xF0, 0xF0, 0x0F, 0x0F, 0xF0, 0xF0}));
    EXPECT_EQ(first_bytes(kRamInitOnes), test::Bytes(6, 0xFF));
    EXPECT_EQ(first_bytes(kRamInitZeros), test::Bytes(6, 0x00));
    EXPECT_EQ(hw_zapper.port, 0);
}

} // namespace
