// The cartridges' sound chips, register by register and cycle by cycle.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "hardware/hw_machine.h"
#include "hardware/hw_mapper/boards.h"
#include "tests/cartridge/slot.h"

namespace test {
namespace {

void clock_cycles(unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        clock_board();
}

// observe runs after the writes on a freshly inserted board and may clock it, so a case can check
// behaviour over time as well as stored registers.
struct SoundCase {
    const char* name;
    unsigned mapper;
    Writes writes;
    std::function<std::string()> observe; // what the case checks, as text
    std::string expected;
};

std::string namco_sound_ram(unsigned from, unsigned count) {
    std::string text;
    for (unsigned i = from; i < from + count; ++i)
        text += std::to_string(hw_cart.exram[i]) + " ";
    return text;
}

// The channels the Namco 163 updates, in turn.
std::string namco_channel_order() {
    std::string order;
    for (int update = 0; update < 6; ++update) {
        // Noted before the clocks, as the chip turns to the next channel every 15 cycles. Bits 4
        // to 6 of byte $7F hold the channel count less one, so 0x30 gives four channels: 7, 6, 5,
        // 4, then 7 again.
        order += std::to_string(hw_cart.namco_sound_channel);
        clock_cycles(15);
    }
    return order;
}

// The 5B's envelope level, once per step of it.
std::string s5b_envelope_levels(unsigned steps) {
    std::string levels;
    for (unsigned step = 0; step < steps; ++step) {
        levels += std::to_string(hw_cart.s5b.envelope_level) + " ";
        // A step takes 16 cycles only at an envelope period of 1, which the cases set through
        // register 11.
        clock_cycles(16);
    }
    return levels;
}

const SoundCase kCases[] = {
    {"Namco 163 auto-increment stops at $7F",
     19,
     {{0xF800, 0xFE}, {0x4800, 1}, {0x4800, 2}, {0x4800, 3}},
     [] { return namco_sound_ram(0x7D, 3) + std::to_string(hw_cart.namco_sound_address); },
     "0 1 3 127"},
    {"Namco 163 with four channels", 19, {{0xF800, 0x7F}, {0x4800, 0x30}}, namco_channel_order, "765476"},
    {"Namco 163 with one channel", 19, {{0xF800, 0x7F}, {0x4800, 0x00}}, namco_channel_order, "777777"},
    {"VRC6 x256 wins over x16",
     24,
     {{0x9003, 0x06}, {0x9001, 0xFF}, {0x9002, 0x8F}},
     [] {
         // One cycle reloads the timer from the period 0xFFF. Control 0x06 sets both speed bits: a
         // shift by 8 gives 15, where a shift by 4 would give 255.
         clock_cycles(1);
         return std::to_string(hw_cart.vrc6.timer[0]);
     },
     "15"},
    {"VRC6 x16",
     24,
     {{0x9003, 0x02}, {0x9001, 0xFF}, {0x9002, 0x8F}},
     [] {
         clock_cycles(1);
         return std::to_string(hw_cart.vrc6.timer[0]);
     },
     "255"},
    {"VRC6b swaps A0 and A1",
     26,
     {{0x9002, 0x34}, {0x9001, 0x12}},
     [] { return std::to_string(hw_cart.vrc6.reg[0][1]) + " " + std::to_string(hw_cart.vrc6.reg[0][2]); },
     "52 18"},
    {"5B envelope $0E rises, falls and rises",
     69,
     {{0xC000, 11}, {0xE000, 1}, {0xC000, 13}, {0xE000, 0x0E}},
     [] {
         // A rise and a fall take 32 steps each, so 70 steps reach into the second rise. The first
         // "29 " is on the way up, and 24 characters hold eight two-digit levels, with 31 twice at
         // the peak.
         std::string levels = s5b_envelope_levels(70);
         return levels.substr(levels.find("29 "), 24);
     },
     "29 30 31 31 30 29 28 27 "},
    {"5B envelope $0E at its foot",
     69,
     {{0xC000, 11}, {0xE000, 1}, {0xC000, 13}, {0xE000, 0x0E}},
     [] {
         const std::string levels = s5b_envelope_levels(70);
         return levels.substr(0, 6) + "| " + levels.substr(levels.find(" 2 1 0 ") + 1, 12);
     },
     "0 1 2 | 2 1 0 0 1 2 "},
};

TEST(ExpansionSound, EdgeCases) {
    for (const SoundCase& sound : kCases) {
        insert(typical_image(sound.mapper));
        write(sound.writes);
        EXPECT_EQ(sound.observe(), sound.expected) << sound.name;
    }
}

// An address the chip does not have is neither stored nor passed on.
TEST(ExpansionSound, Vrc7KeepsOnlyItsRegisters) {
    insert(typical_image(85));
    // The lines below read through this pointer, so the test has to stop here if there is no core.
    ASSERT_NE(vrc7_opll, nullptr);
    write({{0x9010, 0x16}, {0x9030, 0x55}, {0x9010, 0x38}, {0x9030, 0x66}, {0x9010, 0x15}, {0x9030, 0x77}});
    EXPECT_EQ(hw_cart.vrc7.reg[0x16], 0);
    EXPECT_EQ(hw_cart.vrc7.reg[0x38], 0);
    EXPECT_EQ(vrc7_opll->reg[0x16], 0);
    EXPECT_EQ(vrc7_opll->reg[0x15], 0x77);
}

std::vector<int16_t> vrc7_samples(unsigned count) {
    std::vector<int16_t> samples;
    while (samples.size() < count) {
        const uint64_t phase = hw_cart.vrc7.phase;
        clock_board();
        // The phase grows until a sample is due and then wraps, so a drop marks a new output. On a
        // board that does not advance this phase the loop would not end.
        if (hw_cart.vrc7.phase < phase) samples.push_back(hw_cart.vrc7.output);
    }
    return samples;
}

// Rising zero crossings over a run of samples.
unsigned crossings(const std::vector<int16_t>& samples) {
    unsigned count = 0;
    // Starts at the second sample, so a run of none or one has no crossings.
    for (size_t i = 1; i < samples.size(); ++i)
        count += samples[i - 1] < 0 && samples[i] >= 0;
    return count;
}

// A state file has the register copy and not the core; the core is made anew and hears the registers again.
TEST(ExpansionSound, Vrc7CoreComesBackFromItsRegisters) {
    insert(typical_image(85));
    // Registers 0 to 7 describe the custom instrument. Register $30 stays 0, which selects that
    // instrument at full volume on the first channel, and bit 4 of the last value keys the note
    // on.
    const Writes sine = {{0x9010, 0},    {0x9030, 0x21}, {0x9010, 1},    {0x9030, 0x21},
                         {0x9010, 2},    {0x9030, 0x3F}, {0x9010, 4},    {0x9030, 0xF0},
                         {0x9010, 5},    {0x9030, 0xF0}, {0x9010, 0x0F}, {0x9030, 0x01},
                         {0x9010, 0x10}, {0x9030, 0x20}, {0x9010, 0x20}, {0x9030, 0x19}};
    write(sine);
    const std::vector<int16_t> before = vrc7_samples(4000);
    // No register holds the vibrato position, so replaying the registers alone would not bring it
    // back.
    const uint32_t vibrato = vrc7_opll->pm_counter;

    std::vector<uint8_t> saved(sizeof hw_cart);
    std::memcpy(saved.data(), &hw_cart, sizeof hw_cart);
    // Wipes the core, so that what follows can come only from the saved record.
    OPLL_reset(vrc7_opll);
    std::memcpy(&hw_cart, saved.data(), sizeof hw_cart);
    hw_cart_sound_reloaded();

    EXPECT_EQ(vrc7_opll->pm_counter, vibrato);
    for (unsigned reg = 0; reg <= 0x35; ++reg)
        EXPECT_EQ(vrc7_opll->reg[reg], hw_cart.vrc7.reg[reg]) << reg;
    const std::vector<int16_t> after = vrc7_samples(4000);
    // The note starts again in the new core, so the samples need not match one for one, but the
    // pitch must. The lower bound below rules out two silent runs, which would agree as well.
    EXPECT_NEAR(crossings(after), crossings(before), 1);
    EXPECT_GT(crossings(after), 20u);
    EXPECT_EQ(hw_cart_sound_snapshot_size(), sizeof(OPLL));
}

// Power-on keeps nothing of the run before it, so two runs of one image sound and hash alike.
TEST(ExpansionSound, Vrc7PowersOnAfresh) {
    std::vector<int16_t> runs[2];
    // The second run begins with a core that has already played 3000 samples, so anything left
    // over would make the runs differ.
    for (auto& run : runs) {
        insert(typical_image(85));
        EXPECT_EQ(vrc7_opll->pm_counter, 0u);
        write(
            {{0x9010, 0x30}, {0x9030, 0x31}, {0x9010, 0x10}, {0x9030, 0x80}, {0x9010, 0x20}, {0x9030, 0x17}});
        run = vrc7_samples(3000);
    }
    EXPECT_EQ(runs[1], runs[0]);
}

// An in-memory snapshot copies the core raw, so the same samples follow it.
TEST(ExpansionSound, Vrc7SnapshotRestoresTheCore) {
    insert(typical_image(85));
    write({{0x9010, 0x30}, {0x9030, 0x31}, {0x9010, 0x10}, {0x9030, 0x80}, {0x9010, 0x20}, {0x9030, 0x17}});
    vrc7_samples(500);
    std::vector<uint8_t> core(hw_cart_sound_snapshot_size());
    ASSERT_EQ(core.size(), sizeof(OPLL));
    hw_cart_sound_snapshot(core.data());
    // The raw core leaves out the phase and output kept in hw_cart, so they are copied separately;
    // otherwise the second run would start at another point between two samples.
    const HwVrc7Sound sound = hw_cart.vrc7;
    const std::vector<int16_t> first = vrc7_samples(2000);
    hw_cart_sound_restore(core.data());
    hw_cart.vrc7 = sound;
    EXPECT_EQ(vrc7_samples(2000), first);

    insert(typical_image(4));
    EXPECT_EQ(hw_cart_sound_snapshot_size(), 0u) << "only a VRC7 has a core";
}

} // namespace
} // namespace test
