// The boards' IRQ counters, and the deadlines they promise to translated code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hardware/hw_machine.h"
#include "tests/cartridge/slot.h"
#include "tests/support/random_data.h"

namespace test {
namespace {

// An empty optional, equal to what cycles_to_irq() returns when no IRQ comes before its limit.
constexpr std::optional<uint32_t> kNever;

// The steps run in field order on one freshly inserted board: start, wait, acknowledge, wait
// again. A case that leaves `second` out therefore also claims that the acknowledge stops the
// timer, or that it never ran.
struct TimerCase {
    const char* name;
    unsigned mapper;
    Writes start;
    std::optional<uint32_t> first; // cycles from the last write to the IRQ
    Writes acknowledge = {};
    std::optional<uint32_t> second = kNever; // ... and from the acknowledge to the next one
};

Writes jaleco_timer(uint16_t count, uint8_t control) {
    Writes writes;
    // The cast keeps eight bits, not four: $1234 is sent as $34, $23, $12 and $01, and the low
    // digit of each is what counts. The write to $F000 loads the count, and $F001 then sets the
    // counter's width and starts it.
    for (uint16_t nibble = 0; nibble < 4; ++nibble)
        writes.push_back({uint16_t(0xE000 + nibble), uint8_t(count >> nibble * 4)});
    return writes + Writes{{0xF000, 0}, {0xF001, control}};
}

// $8000 picks a register and $A000 fills it. Control (13) comes last, so counting starts with both
// halves in place. It also stays selected, which is why a lone write to $A000 can acknowledge the
// IRQ in the table.
Writes fme7_timer(uint16_t count, uint8_t control) {
    return {{0x8000, 14}, {0xA000, uint8_t(count)}, {0x8000, 15}, {0xA000, uint8_t(count >> 8)},
            {0x8000, 13}, {0xA000, control}};
}

// The VRC and NTDEC timers do not count the cycle after the write that starts them.
const TimerCase kTimers[] = {
    {"VRC4 cycles", 23, {{0xF000, 0x0E}, {0xF001, 0x0F}, {0xF002, 0x06}}, 1 + 2, {{0xF003, 0}}},
    {"VRC4 repeating", 23, {{0xF000, 0x06}, {0xF001, 0x0F}, {0xF002, 0x07}}, 1 + 10, {{0xF003, 0}}, 10},
    {"VRC4 off", 23, {{0xF002, 0x05}}, kNever},
    {"VRC2", 22, {{0xF001, 0x06}}, kNever},
    {"VRC6 scanlines", 24, {{0xF000, 0xFD}, {0xF001, 0x03}}, 1 + 341, {{0xF002, 0}}, 341},
    {"VRC7", 85, {{0xE010, 0xF0}, {0xF000, 0x06}}, 1 + 16, {{0xF000, 0x06}}, 1 + 16},
    {"VRC3",
     73,
     {{0x8000, 0}, {0x9000, 0}, {0xA000, 0xE}, {0xB000, 0xF}, {0xC000, 3}},
     1 + 512,
     {{0xD000, 0}},
     512},
    {"VRC3 8-bit",
     73,
     {{0x8000, 0xF}, {0x9000, 0xF}, {0xA000, 2}, {0xB000, 1}, {0xC000, 6}},
     1 + 1,
     {{0xD000, 0}}},
    {"RAMBO-1 latch 0", 64, {{0xE001, 0}, {0xC001, 1}}, 4 + 1, {{0xE000, 0}}},
    {"RAMBO-1 even latch",
     64,
     {{0xC000, 4}, {0xE001, 0}, {0xC001, 1}},
     6 * 4 + 1,
     {{0xE000, 0}, {0xE001, 0}},
     5 * 4},
    {"RAMBO-1 odd latch", 158, {{0xC000, 5}, {0xE001, 0}, {0xC001, 1}}, 6 * 4 + 1, {{0xE000, 0}}},
    {"Namco 163 last count", 19, {{0x5000, 0xFE}, {0x5800, 0xFF}}, 1, {{0x5800, 0xFF}}},
    {"Namco 163 full count", 19, {{0x5FFF, 0x80}}, 32767, {{0x57FF, 0xF0}}, 15},
    {"Namco 163 off", 19, {{0x5800, 0x7F}}, kNever},
    {"Sunsoft-3", 67, {{0xC800, 0x12}, {0xC800, 0x34}, {0xD800, 0x10}}, 0x1235, {{0x8000, 0}}},
    {"Sunsoft-3 byte order", 67, {{0xC800, 9}, {0xD800, 0}, {0xC800, 0}, {0xD800, 0x10}}, 1, {{0x8000, 0}}},
    {"FME-7", 69, fme7_timer(0x0102, 0x81), 0x0103, {{0xA000, 0x81}}, 65536},
    {"FME-7 silent", 69, fme7_timer(0, 0x80), kNever},
    {"FME-7 stopped", 69, fme7_timer(0, 0x01), kNever},
    {"H3001", 65, {{0x9005, 1}, {0x9006, 2}, {0x9004, 0}, {0x9003, 0x80}}, 0x0102, {{0x9003, 0x80}}},
    {"H3001 reload", 65, {{0x9006, 2}, {0x9004, 0}, {0x9003, 0x80}}, 2, {{0x9004, 0}}, 2},
    {"SS88006 16-bit", 18, jaleco_timer(0x1234, 0x1), 0x1235, {{0xF000, 0}}, 0x1235},
    {"SS88006 12-bit", 18, jaleco_timer(0x1234, 0x3), 0x235, {{0xF001, 0x3}}, 0x1000},
    {"SS88006 8-bit", 18, jaleco_timer(0x1234, 0x7), 0x35, {{0xF001, 0x1}}, 0x1300},
    {"SS88006 4-bit", 18, jaleco_timer(0x1230, 0xF), 1, {{0xF001, 0x1}}, 0x1240},
    {"NTDEC", 40, {{0xA000, 0}}, 1 + 4096, {{0x8000, 0}, {0xA000, 0}}, 1 + 4096},
    // The counter passes 0 and raises the IRQ on the way to $FFFF.
    {"Bandai LZ93D50", 16, {{0x800B, 0x10}, {0x800C, 0}, {0x800A, 1}}, 1 + 0x11, {{0x800A, 1}}, 1 + 0x11},
    {"Bandai on from $FFFF", 159, {{0x800A, 1}}, 1 + 1, {{0x800A, 0}}},
    {"Bandai Datach", 157, {{0x800B, 0}, {0x800C, 1}, {0x800A, 1}}, 1 + 0x101, {{0x800A, 0}}},
};

TEST(Timers, RaiseTheIrqOnTheExactCycle) {
    for (const TimerCase& timer : kTimers) {
        SCOPED_TRACE(timer.name);
        insert(typical_image(timer.mapper));
        write(timer.start);
        // "VRC4 repeating" has latch $F6: ten steps to the overflow after $FF, plus the uncounted
        // first cycle, make 1 + 10, and the acknowledge restarts without that extra cycle.
        // "SS88006 8-bit" counts just the $34 of $1234, so the IRQ comes after $35 cycles and
        // leaves $12FF. Its acknowledge switches to 16 bits, hence $1300 more. The second wait
        // goes on from the state that the first one left.
        EXPECT_EQ(cycles_to_irq(), timer.first);
        write(timer.acknowledge);
        EXPECT_EQ(cycles_to_irq(), timer.second);
    }
}

TEST(Timers, VrcScanlinesLast114And114And113Cycles) {
    insert(typical_image(23));
    write({{0xF000, 0x0F}, {0xF001, 0x0F}, {0xF002, 0x03}});
    // Uses up the uncounted cycle after the start, so that the lengths below are whole scanlines.
    clock_board();
    EXPECT_EQ(hw_cart_native_deadline(), 113u);
    // A line lasts 341 / 3 cycles, and the fraction carries over: 114 + 114 + 113 = 341. Latch $FF
    // overflows on each line.
    for (const uint32_t length : {114, 114, 113, 114, 114, 113}) {
        EXPECT_EQ(cycles_to_irq(), length);
        write({{0xF003, 0}});
    }
    write({{0xF000, 0}, {0xF001, 0}, {0xF002, 0x02}});
    // Latch 0 needs 256 lines, and the bound takes 113 whole cycles for each: 256 * 113 = 28928.
    // Rounding down keeps it ahead of the IRQ.
    EXPECT_EQ(hw_cart_native_deadline(), 28928u);
}

TEST(Timers, Namco163CounterCanBeRead) {
    insert(typical_image(19));
    write({{0x5000, 0xFF}, {0x5800, 0x92}});
    // Called for its clocking alone. Two cycles take the counter from $12FF to $1301, and the high
    // byte reads back as $93 because bit 7 is the enable bit.
    cycles_to_irq(2);
    EXPECT_EQ(read_low(0x5000), 0x01);
    EXPECT_EQ(read_low(0x5800), 0x93);
}

// The FCG-1 and FCG-2 answer only at $6000-$7FFF, have no latch, and count the counter itself.
TEST(Timers, BandaiFcgCountsItsOwnValue) {
    insert(typical_image(16, 4));
    write({{0x800B, 0x40}, {0x800A, 1}});
    EXPECT_EQ(cycles_to_irq(1000), kNever);
    // One uncounted cycle, five steps from 5 to 0, and a sixth that wraps to $FFFF and raises the
    // IRQ.
    write({{0x600B, 0x05}, {0x600C, 0}, {0x600A, 1}});
    EXPECT_EQ(cycles_to_irq(), 1 + 6u);
    EXPECT_EQ(hw_cart.irq_counter16, 0xFFFF);
}

TEST(Timers, NtdecIsNotRestartedByASecondEnable) {
    insert(typical_image(40));
    write({{0xA000, 0}});
    // One uncounted cycle and 96 counted ones leave 4096 - 96 = 4000. A restart would give 1 +
    // 4096 below.
    cycles_to_irq(1 + 96);
    write({{0xA000, 0}});
    EXPECT_EQ(cycles_to_irq(), 4000u);
}

// A12 rises after `cycles` CPU cycles of being low.
void pulse_a12(uint64_t cycles = 3) {
    // Bit 12 is clear in $2FFF and set in $1000. The pause is made by moving hw.cycles directly,
    // so the board itself is not clocked meanwhile.
    hw_cart_ppu_addr_watched(0x2FFF);
    hw.cycles += cycles;
    hw_cart_ppu_addr_watched(0x1000);
}

TEST(ScanlineCounters, CountOnlyRisesAfterAPause) {
    for (const unsigned mapper : {4, 118, 119, 48, 64, 158}) {
        SCOPED_TRACE(mapper);
        insert(typical_image(mapper));
        // Mapper 48 takes its latch inverted, so $FA stands for 5. The write to $C001 makes the
        // next accepted rise load the latch instead of counting down.
        write({{0xC000, uint8_t(mapper == 48 ? ~5 : 5)}, {0xC001, 0}});
        pulse_a12();
        EXPECT_EQ(hw_cart.irq_counter, 5);
        pulse_a12(2);
        EXPECT_EQ(hw_cart.irq_counter, 5);
        pulse_a12(3);
        EXPECT_EQ(hw_cart.irq_counter, 4);

        // A renderer that runs behind reports the cycles itself.
        const uint64_t now = hw.cycles;
        // A12 is low for 2 cycles the first time (10 to 12), which is too short, and for 3 the
        // second time (20 to 23), so the counter drops once, from 4 to 3.
        for (const auto& [address, cycle] : {std::pair(0, 10), {0x1000, 12}, {0, 20}, {0x1000, 23}})
            hw_cart_picture_addr(address, cycle);
        EXPECT_EQ(hw_cart.irq_counter, 3);
        EXPECT_EQ(hw.cycles, now);
    }
}

TEST(ScanlineCounters, RaiseTheIrqAfterTheirChipsDelay) {
    struct Case {
        unsigned mapper;
        Writes start;
        uint32_t delay;
        Write acknowledge;
    };
    const Writes latch_1 = {{0xC000, 1}, {0xC001, 0}, {0xE001, 0}};
    const Case cases[] = {
        {4, latch_1, 0, {0xE000, 0}},
        {64, latch_1, 2, {0xE000, 0}},
        {48, {{0xC000, 0xFE}, {0xC001, 0}, {0xC002, 0}}, 22, {0xC003, 0}},
    };
    for (const Case& board : cases) {
        SCOPED_TRACE(board.mapper);
        insert(typical_image(board.mapper));
        write(board.start);
        // The first rise loads 1 and must stay silent. The second counts to 0, and the chip's
        // delay runs from there.
        pulse_a12();
        EXPECT_EQ(cycles_to_irq(100), kNever);
        pulse_a12();
        EXPECT_EQ(cycles_to_irq(), board.delay);
        EXPECT_EQ(hw_cart_native_deadline(), 0u);

        // The acknowledge also cancels an IRQ that is on its way.
        write(Writes{board.acknowledge} + board.start);
        // Mappers 64 and 48 are still inside their delay of 2 and 22 cycles after these pulses,
        // while mapper 4 has already raised its IRQ. The acknowledge must clear both kinds.
        pulse_a12();
        pulse_a12();
        write({board.acknowledge});
        EXPECT_EQ(cycles_to_irq(100), kNever);
    }
}

TEST(ScanlineCounters, Rambo1IgnoresA12WhileCountingCycles) {
    insert(typical_image(64));
    write({{0xC000, 5}, {0xC001, 1}});
    // Bit 0 of $C001 chose cycle counting, so this rise must not load the latch. Had it done so,
    // the counter would be 5.
    pulse_a12();
    EXPECT_EQ(hw_cart.irq_counter, 0);
}

// Reaches a random state the way a program could. Values near $00 and $FF make short counts likely.
void stir_registers(Random& random) {
    constexpr uint16_t kLowLines[] = {0, 1, 2, 3, 4, 5, 6, 8, 0x10, 0x800};
    for (int i = 0; i < 40; ++i) {
        const uint16_t address = (5 + random.below(11)) << 12 | kLowLines[random.below(std::size(kLowLines))];
        const uint8_t values[] = {uint8_t(random.below(256)), uint8_t(random.below(16)),
                                  uint8_t(~random.below(4))};
        write({{address, values[random.below(std::size(values))]}});
        if (random.below(8) == 0) pulse_a12();
        // Zero to three clocks between writes leave counters and prescalers in the middle of their
        // periods.
        for (size_t cycles = random.below(4); cycles; --cycles)
            clock_board();
    }
}

class NativeDeadline : public testing::TestWithParam<unsigned> {};

TEST_P(NativeDeadline, IsNeverLaterThanTheIrq) {
    insert(typical_image(GetParam()));
    // Seeding with the mapper number makes a failure repeatable from the state number in its
    // message.
    Random random(GetParam());
    int states_with_irq_ahead = 0;
    for (int state = 0; state < 3000; ++state) {
        stir_registers(random);
        const uint32_t deadline = hw_cart_native_deadline();
        // Watching every "no limit" to its end would take most of the time.
        const bool glance = deadline == kNoCartDeadline && state % 16;
        const auto cycles = cycles_to_irq(glance ? 500 : 70000);
        // Skips states where no IRQ came in the time watched and those where it was already
        // raised, as neither has a wait to compare.
        if (cycles.value_or(0) == 0) continue;
        ASSERT_GT(*cycles, deadline) << "state " << state;
        ++states_with_irq_ahead;
    }
    // Guards against passing because nearly all states were skipped.
    EXPECT_GT(states_with_irq_ahead, 20);
}

// Mappers 48, 64 and 158 decline native code, yet their deadlines must hold as well.
INSTANTIATE_TEST_SUITE_P(ClockedBoards, NativeDeadline,
                         testing::Values(18, 19, 21, 23, 24, 25, 26, 40, 48, 64, 65, 67, 69, 73, 85, 158),
                         testing::PrintToStringParamName());

// A bound of 0 would be true but useless. It may leave out an uncounted first cycle and the fractions of VRC
// lines.
TEST(Timers, PromiseAllButTheLastFewCycles) {
    for (const TimerCase& timer : kTimers) {
        insert(typical_image(timer.mapper));
        if (hw_cart_native_decline()) continue;
        write(timer.start);
        const uint32_t deadline = hw_cart_native_deadline();
        // VRC6's three scanlines take 342 cycles with the uncounted one, and 3 * 113 = 339 is 3
        // short, the most allowed. The subtraction is unsigned, so a deadline after the IRQ wraps
        // to a huge number and fails too.
        if (timer.first)
            EXPECT_THAT(*timer.first - deadline, testing::AnyOf(1u, 2u, 3u)) << timer.name;
        else
            EXPECT_EQ(deadline, kNoCartDeadline) << timer.name;
    }
}

} // namespace
} // namespace test
