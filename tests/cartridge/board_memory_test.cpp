// What boards put below $8000, their writable CHR, and the registers of their sound chips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hardware/hw_machine.h"
#include "tests/cartridge/slot.h"
#include "util/text.h"

namespace test {
namespace {

using testing::ElementsAre;

// Probes what the CPU and PPU reach on each board: a test inserts an image, replays register
// writes, then compares bus reads with the raw memory or registers in hw_cart. read_low gives
// nullopt where the cartridge does not answer, which keeps "no RAM" apart from "RAM that holds 0".
// with_ram states the RAM size in a NES 2.0 image and adds 8 KB of CHR RAM if there is no CHR ROM.
// The code-watch hooks are globals too, and the test that sets them has to put them back.
InesImage with_ram(InesImage image, size_t bytes = 0x2000) {
    image.nes2 = true;
    image.prg_ram = bytes;
    if (!image.chr_kb) image.chr_ram = 0x2000;
    return image;
}

TEST(WorkRam, FollowsEachBoardsEnables) {
    // kReadOnly means that the address answers but drops the write, so it still reads 0; kNone
    // means that it does not answer at all.
    enum Access { kNone, kReadOnly, kFull };
    struct Case {
        InesImage image;
        Writes writes;
        Access access;
        uint16_t address = 0x6000;
    };
    // These two differ only in PRG size, and that decides what bit 4 of $A000 does: with 256 KB it
    // switches the RAM off, with 512 KB it leaves it on.
    const InesImage snrom = with_ram({.mapper = 1, .prg_kb = 256, .chr_kb = 0});
    const InesImage surom = with_ram({.mapper = 1, .prg_kb = 512, .chr_kb = 0});
    const InesImage namco163 = with_ram(typical_image(19));
    // After the first key alone $67FF answers and $6800 does not; with all three, mapper 82
    // answers at $6800 and no longer at $7400.
    const Writes x1017_keys = {{0x7EF7, 0xCA}, {0x7EF8, 0x69}, {0x7EF9, 0x84}};
    // Neighbouring cases often differ by one bit or one address to pin an edge. On mapper 19, bit
    // 0 of 0x41 protects $67FF but not $6800, bit 3 of 0x48 protects $7800, and 0x50, whose upper
    // half is not 4, leaves $6000 read-only.
    const Case cases[] = {
        {{}, {}, kNone},
        {with_ram({}), {}, kFull},
        {with_ram({}), {}, kNone, 0x5FFF},
        {with_ram({.mapper = 31}), {}, kFull},
        {typical_image(34), {}, kFull, 0x7FFE},
        {with_ram({.mapper = 41}), {}, kReadOnly},
        {with_ram({.mapper = 41}), {}, kFull, 0x6800},
        {with_ram({.mapper = 86}), {}, kReadOnly, 0x7000},
        {with_ram({.mapper = 140}), {}, kReadOnly},

        {snrom, {}, kFull},
        {snrom, serial(0xE000, 0x10), kNone},
        {snrom, serial(0xA000, 0x10), kNone},
        {surom, serial(0xA000, 0x10), kFull},
        {typical_image(155), serial(0xE000, 0x10), kFull},
        {typical_image(4), {}, kFull},
        {typical_image(4), {{0xA001, 0x40}}, kNone},
        {typical_image(4), {{0xA001, 0xC0}}, kReadOnly},
        {typical_image(119), {{0xA001, 0x80}}, kNone},

        {typical_image(21), {}, kNone},
        {typical_image(21), {{0x9004, 1}}, kFull, 0x7000},
        {with_ram(typical_image(21), 0x800), {{0x9004, 1}}, kFull, 0x6FFF},
        {with_ram(typical_image(21), 0x800), {{0x9004, 1}}, kNone, 0x7000},
        {with_ram(typical_image(25, 3)), {}, kFull},
        {typical_image(24), {}, kNone},
        {typical_image(24), {{0xB003, 0x80}}, kFull},
        {typical_image(85), {}, kNone},
        {typical_image(85), {{0xE000, 0x80}}, kFull},

        {namco163, {{0xF800, 0x40}}, kFull},
        {namco163, {{0xF800, 0x41}}, kReadOnly, 0x67FF},
        {namco163, {{0xF800, 0x41}}, kFull, 0x6800},
        {namco163, {{0xF800, 0x48}}, kReadOnly, 0x7800},
        {namco163, {{0xF800, 0x50}}, kReadOnly},
        {with_ram(typical_image(210, 1)), {{0xC800, 1}}, kNone},
        {with_ram(typical_image(210, 1)), {{0xC000, 1}}, kFull},
        {typical_image(68), {}, kNone},
        {typical_image(68), {{0xF000, 0x10}}, kFull},
        {typical_image(69), {{0x8000, 8}, {0xA000, 0x40}}, kNone},
        {typical_image(69), {{0x8000, 8}, {0xA000, 0xC0}}, kFull},
        {with_ram(typical_image(18)), {{0x9002, 2}}, kNone},
        {with_ram(typical_image(18)), {{0x9002, 1}}, kReadOnly},
        {with_ram(typical_image(18)), {{0x9002, 3}}, kFull},

        {typical_image(80), {{0x7EF8, 0xA2}}, kNone, 0x7F00},
        {typical_image(80), {{0x7EF9, 0xA3}}, kFull, 0x7F00},
        {typical_image(80), {{0x7EF9, 0xA3}}, kNone},
        {typical_image(82), {{0x7EF7, 0xCA}}, kFull, 0x67FF},
        {typical_image(82), {{0x7EF7, 0xCA}}, kNone, 0x6800},
        {typical_image(82), x1017_keys, kFull, 0x6800},
        {typical_image(552), x1017_keys, kFull, 0x73FF},
        {typical_image(82), x1017_keys, kNone, 0x7400},
    };
    for (const Case& board : cases) {
        SCOPED_TRACE(text_format("case %td, mapper %u", &board - cases, board.image.mapper));
        insert(board.image);
        write(board.writes + Writes{{board.address, 0x5A}});
        // Counting over the whole RAM also catches a write that lands at a wrong offset or in two
        // places. No register write in the table may therefore leave another 0x5A in RAM.
        EXPECT_EQ(std::ranges::count(hw_cart.wram, 0x5A), board.access == kFull);
        if (board.access == kNone)
            EXPECT_EQ(read_low(board.address), std::nullopt);
        else
            EXPECT_EQ(read_low(board.address), board.access == kFull ? 0x5A : 0);
    }
}

TEST(WorkRam, IsBankedAndMirrored) {
    struct Case {
        InesImage image;
        Writes writes;
        uint16_t address;
        uint32_t index;
    };
    const InesImage mmc1_chr_ram = {.mapper = 1, .chr_kb = 0};
    // index is the expected offset in wram. $7801 is 0x1801 into the window, which 2 KB of RAM
    // wraps to 1. Bank 3 of 32 KB gives 3 * 0x2000 + 1 = 0x6001, and bank 6 on mapper 69 wraps to
    // bank 2 of 4, hence 0x4001.
    const Case cases[] = {
        {with_ram({}, 0x800), {}, 0x7801, 1},
        {with_ram(mmc1_chr_ram, 0x8000), serial(0xA000, 0x0C), 0x6001, 0x6001},
        {with_ram(mmc1_chr_ram, 0x4000), serial(0xA000, 0x08), 0x6001, 0x2001},
        {with_ram({.mapper = 1, .chr_kb = 64}, 0x4000), serial(0xA000, 0x10), 0x6001, 0x2001},
        {{.mapper = 1, .chr_kb = 128}, serial(0xA000, 0x10), 0x6001, 1}, // that line is the CHR ROM's
        {with_ram(typical_image(69), 0x8000), {{0x8000, 8}, {0xA000, 0xC6}}, 0x6001, 0x4001},
        {typical_image(80), {{0x7EF8, 0xA3}}, 0x7F85, 5},
    };
    for (const Case& board : cases) {
        insert(board.image);
        write(board.writes + Writes{{board.address, 0x5A}});
        EXPECT_EQ(hw_cart.wram[board.index], 0x5A) << "case " << &board - cases;
    }
}

TEST(WorkRam, ReportsChangesToWatchedBytes) {
    // Static, because the hook below is a lambda without captures and could not reach an ordinary
    // local. It outlives the test, so it is cleared for a repeated run.
    static std::vector<std::pair<int, int>> reports;
    reports.clear();
    insert(typical_image(4));
    hw_code_watch[kCpuRamSize + 5] = 1;
    hw_code_write = [](uint16_t index, uint8_t value) { reports.emplace_back(index, value); };
    // Sets the byte to 1 while cartridge watching is still off. Of the later writes, the second 1
    // changes nothing and $6006 is not watched, so only the change to 2 is reported.
    write({{0x6005, 1}});
    hw_code_cart_watch = true;
    write({{0x6005, 1}, {0x6005, 2}, {0x6006, 3}});
    EXPECT_THAT(reports, ElementsAre(std::pair(kCpuRamSize + 5, 2)));

    hw_code_cart_watch = false;
    hw_code_watch[kCpuRamSize + 5] = 0;
    hw_code_write = no_code_write;
}

TEST(WorkRam, HoldsTranslatedCodeOnlyOnSnrom) {
    for (const InesImage& other : {typical_image(1), typical_image(4), with_ram({.mapper = 155, .chr_kb = 0}),
                                   with_ram({.mapper = 1, .prg_kb = 512, .chr_kb = 0})}) {
        insert(other);
        EXPECT_FALSE(hw_cart_code_ram_supported()) << other.mapper;
    }
    insert(with_ram({.mapper = 1, .prg_kb = 256, .chr_kb = 0}));
    // Asks for the RAM to be off through the second CHR register, which has no effect in 8 KB CHR
    // mode. Bit 4 of the 0x1C below selects 4 KB mode, where that register counts whenever A12 is
    // high.
    write(serial(0xC000, 0x10));
    EXPECT_TRUE(hw_cart_code_ram_ready());
    write(serial(0x8000, 0x1C)); // from now on A12 can switch the RAM off
    EXPECT_FALSE(hw_cart_code_ram_ready());
    // Support belongs to the board and outlasts the register setting that ends readiness.
    EXPECT_TRUE(hw_cart_code_ram_supported());
}

TEST(LowSpace, Vrc2WithoutRamKeepsOneBit) {
    insert(typical_image(22));
    write({{0x6000, 0xFF}, {0x7000, 0}});
    // Only bit 0 of the 0xFF was kept and the other bits come from the open bus. The 0 written to
    // $7000 did not reach the latch, which answers only up to $6FFF.
    EXPECT_EQ(read_low(0x6FFF), kOpenBus | 1);
    EXPECT_EQ(read_low(0x7000), std::nullopt);
}

TEST(LowSpace, ShowsPrgRom) {
    insert(typical_image(40));
    // The expected values count 4 KB pages of PRG ROM: 8 KB bank 6 shows 12 in its first half and
    // 13 in its second, and bank 5 starts with 10.
    EXPECT_EQ(read_low(0x6000), 12);
    EXPECT_EQ(read_low(0x7FFF), 13);
    EXPECT_EQ(read_low(0x5FFF), std::nullopt);

    insert(typical_image(69));
    EXPECT_EQ(read_low(0x7000), 1);
    write({{0x8000, 8}, {0xA000, 0x85}});
    EXPECT_EQ(read_low(0x6000), 10);
}

TEST(ChrRam, IsWritableOnlyWhereItShows) {
    const auto writable_slots = [] {
        std::string slots;
        for (uint16_t address = 0; address < 0x2000; address += kChrSlotSize) {
            hw_cart_chr_write(address, 0xEE);
            slots += hw_cart_chr_read(address) == 0xEE ? 'w' : '-';
        }
        return slots;
    };
    insert({});
    EXPECT_EQ(writable_slots(), "--------");
    insert({.chr_kb = 0});
    EXPECT_EQ(writable_slots(), "wwwwwwww");
    insert(typical_image(77));
    EXPECT_EQ(writable_slots(), "--wwwwww");
    insert(typical_image(119));
    // Bit 6 of a bank value picks RAM on this board. Bank register 1 covers slots 2 and 3, and
    // register 3 covers slot 5. Register 4 gets 0x47 and then 7, so slot 6 has to go back from RAM
    // to ROM.
    write(
        {{0x8000, 1}, {0x8001, 0x40}, {0x8000, 3}, {0x8001, 0x47}, {0x8000, 4}, {0x8001, 0x47}, {0x8001, 7}});
    EXPECT_EQ(writable_slots(), "--ww-w--");
}

TEST(ChrRam, RepeatsWhenSmall) {
    insert({.chr_kb = 0, .nes2 = true, .chr_ram = 0x800});
    // $0801 and $1001 both come to offset 1 in 2 KB of RAM.
    hw_cart_chr_write(0x0801, 0x77);
    EXPECT_EQ(hw_cart_chr_read(0x1001), 0x77);
}

TEST(SoundRegisters, Namco163PortStopsAtTheLastByte) {
    insert(typical_image(19));
    EXPECT_EQ(hw_cart.namco_sound_channel, 7);
    // 0xFE selects address $7E with auto-increment: 1 goes to $7E, 2 to $7F, and 3 replaces the 2
    // because the address stays at $7F. 0x7E then selects the first byte without the increment.
    write({{0xF800, 0xFE}, {0x4800, 1}, {0x4FFF, 2}, {0x4800, 3}, {0xF800, 0x7E}});
    EXPECT_EQ(read_low(0x4800), 1);
    write({{0xF800, 0xFE}});
    // Reading advances the address too. The braces matter, as they guarantee that the three reads
    // run from left to right.
    EXPECT_THAT((std::array{read_low(0x4800), read_low(0x4800), read_low(0x4800)}), ElementsAre(1, 3, 3));
}

TEST(SoundRegisters, Vrc6ResetsAChannelThatIsSwitchedOff) {
    insert(typical_image(26));
    HwVrc6Sound& sound = hw_cart.vrc6;
    EXPECT_THAT(sound.step, ElementsAre(15, 15, 0));
    std::ranges::fill(sound.step, 4);
    sound.accumulator = 9;
    // Mapper 26 swaps A0 and A1, so $9001, $A001 and $B001 reach register 2, whose bit 7 enables
    // the channel. Only 0x83 has that bit, so the first channel keeps its step of 4 while the
    // others return to 15 and 0. Control keeps the low three bits of 0xFE, which is 6.
    write({{0x9000, 1},
           {0x9002, 2},
           {0x9001, 0x83},
           {0xA001, 0x04},
           {0xB001, 0x05},
           {0x9003, 0xFE},
           {0xA003, 1}});
    EXPECT_THAT(sound.reg, ElementsAre(ElementsAre(1, 2, 0x83), ElementsAre(0, 0, 4), ElementsAre(0, 0, 5)));
    EXPECT_THAT(sound.step, ElementsAre(4, 15, 0));
    EXPECT_EQ(sound.accumulator, 0);
    EXPECT_EQ(sound.control, 6);
}

TEST(SoundRegisters, Vrc7StoresOnlyRealRegistersAndNoneWhileReset) {
    const auto stored_after_writing_all = [] {
        // Runs past the 64 registers on purpose: if $48 were cut down to $08, it would fill one of
        // the gaps in the expected string.
        for (int number = 0; number < 256; ++number)
            write({{0x9010, uint8_t(number)}, {0x9030, 1}});
        std::string stored;
        for (const uint8_t value : hw_cart.vrc7.reg)
            stored += value ? 'x' : '.';
        return stored;
    };
    insert(typical_image(85));
    EXPECT_EQ(stored_after_writing_all(), "xxxxxxxx.......xxxxxxx..........xxxxxx..........xxxxxx..........");
    write({{0xE000, 0x40}});
    EXPECT_EQ(stored_after_writing_all(), std::string(64, '.'));
    EXPECT_EQ(hw_cart.vrc7.address, 0);
}

TEST(SoundRegisters, Sunsoft5bRestartsItsEnvelope) {
    insert(typical_image(69));
    HwSunsoft5b& sound = hw_cart.s5b;
    sound.envelope_holding = sound.envelope_counter = 1;
    // Shape 9 starts at level 31 and falls. The address $1D must not be taken for register 13, or
    // the 4 would replace the 9.
    write({{0xC000, 13}, {0xE000, 0x09}, {0xC000, 0x1D}, {0xE000, 0x04}});
    EXPECT_EQ(sound.reg[13], 0x09);
    EXPECT_THAT((std::array<int, 4>{sound.envelope_level, sound.envelope_rising, sound.envelope_holding,
                                    sound.envelope_counter}),
                ElementsAre(31, 0, 0, 0));
}

} // namespace
} // namespace test
