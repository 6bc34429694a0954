// Banking and nametables of the boards built around a mapper chip. A step without writes is the power-on
// state.
#include <gtest/gtest.h>

#include <tuple>

#include "hardware/hw_machine.h"
#include "tests/cartridge/slot.h"
#include "util/text.h"

namespace test {
namespace {

// Loads the registers from 0 on through a select and a data port.
Writes indexed(uint16_t select, uint16_t data, const Bytes& values) {
    Writes writes;
    // The index is the value written to the select port. For {5, 6} on $8000 and $8001 the writes
    // are $8000=0, $8001=5, $8000=1, $8001=6. The select port is left at the last index.
    for (uint8_t index = 0; const uint8_t value : values)
        writes = writes + Writes{{select, index++}, {data, value}};
    return writes;
}

// The selects carry nothing but the index, so on an MMC3 they also clear the mode bits 6 and 7. A
// test that wants a mode has to write $8000 again after this, as the nametable cases do.
Writes mmc3_banks(const Bytes& values) {
    return indexed(0x8000, 0x8001, values);
}

// Writes to addresses `stride` apart.
Writes spaced(uint16_t first, uint16_t stride, const Bytes& values) {
    Writes writes;
    // The size before the push gives the address: with a first of 0xA000 and a stride of 0x1000,
    // the third value goes to 0xC000.
    for (const uint8_t value : values)
        writes.push_back({uint16_t(first + writes.size() * stride), value});
    return writes;
}

// The values are odd and all different, so a dropped low bit or a swapped register shows in the
// result. On a 64-bank PRG ROM the last two wrap: 71 becomes 7 and 81 becomes 17, the banks that
// the MMC3 rows expect.
const Bytes kEightBanks = {11, 21, 31, 41, 51, 61, 71, 81};
// Has to stay below kEightBanks, since objects of one source file are initialized from top to
// bottom.
const std::vector<uint32_t> kEightSlots(kEightBanks.begin(), kEightBanks.end());
const std::vector<uint32_t> kAllBank0(8, 0);
// What kEightBanks gives on an MMC3: registers 0 and 1 hold 2 KB banks and lose their low bit, so
// 11 becomes 10, 11 and 21 becomes 20, 21. Registers 2 to 5 fill the four 1 KB slots as written.
const std::vector<uint32_t> kPairs = {10, 11, 20, 21, 31, 41, 51, 61};
// The same registers with bit 7 of the MMC3's select set, which exchanges the two halves of
// pattern memory.
const std::vector<uint32_t> kInvertedPairs = {31, 41, 51, 61, 10, 11, 20, 21};
// Registers that are all 0 still give 0, 1 in a 2 KB slot, because the second half of the slot
// adds one.
const std::vector<uint32_t> kZeroPairs = {0, 1, 0, 1, 0, 0, 0, 0};
const Writes kVrc6Chr = spaced(0xD000, 1, {11, 21, 31, 41}) + spaced(0xE000, 1, {51, 61, 71, 81});

// clang-format off
const BankingCase kBoards[] = {
    {"MMC1", typical_image(1), {
        {{}, {0, 15}, {0}, P0},
        {serial(0xE000, 5) + serial(0xA000, 7) + serial(0xDFFF, 30), {5, 15}, {3}, P0},
        {serial(0x8000, 0x1A), {0, 5}, {7, 30}, V},
        {serial(0x9FFF, 0x07), {2}, {3}, H},
        {serial(0x8000, 0x01), {2}, {3}, P1},
        {Writes{{0xE000, 1}, {0xE000, 1}, {0xE000, 1}, {0xA000, 0x80}} + serial(0xE000, 2), {2, 15}, {3}, P1}}},
    {"MMC1B ignores the MMC1A's bypass", typical_image(1), {
        {serial(0xE000, 0x10), {0, 15}, {0}, P0}}},
    {"MMC1A", typical_image(155), {
        {serial(0xE000, 0x10), {0, 7}, {0}, P0},
        {serial(0xE000, 0x19), {9, 15}, {0}, P0},
        {serial(0x8000, 0x08), {8, 9}, {0}, P0}}},
    {"MMC1A by submapper", typical_image(1, 3), {
        {serial(0xE000, 0x10), {0, 7}, {0}, P0}}},
    {"MMC1, unbanked PRG", {.mapper = 1, .submapper = 5}, {
        {serial(0xE000, 1), {0}, {0}, P0}}},
    {"MMC1, wired mirroring", {.mapper = 1, .submapper = 7, .vertical = true}, {
        {serial(0x8000, 0x0F), {0}, {0}, V}}},

    {"MMC2", typical_image(9), {
        {{}, {0, 61, 62, 63}, {0, 0}, H},
        {spaced(0xA000, 0x1000, {0x15, 1, 0x22, 3, 4, 0}), {5, 61, 62, 63}, {2, 4}, V}}},
    {"MMC4", typical_image(10), {
        {{{0xAFFF, 0x15}, {0xF000, 1}, {0x8000, 1}}, {5, 31}, {0, 0}, H}}},

    {"MMC3", typical_image(4), {
        {{}, {0, 1, 62, 63}, kZeroPairs, V},
        {mmc3_banks(kEightBanks), {7, 17, 62, 63}, kPairs, V},
        {{{0x9FFE, 0x40}, {0xBFFE, 1}}, {62, 17, 7, 63}, kPairs, H},
        {{{0x8000, 0x80}}, {7, 17, 62, 63}, kInvertedPairs, H}}},
    {"TxSROM", typical_image(118), {
        {{{0xA000, 1}}, {0, 1, 62, 63}, kZeroPairs, V}}},
    {"TQROM", typical_image(119), { // its RAM follows the 64 banks of ROM
        {mmc3_banks({0x4B, 0x85, 0x47, 0x3F, 0xC8}), {0, 1, 62, 63}, {66, 67, 4, 5, 71, 63, 64, 0}, V}}},
    {"DxROM", typical_image(206), {
        {{}, {0, 1, 62, 63}, kZeroPairs, H},
        {mmc3_banks({75, 21, 31, 41, 51, 61, 0x17, 0x28}) + Writes{{0x8000, 0xC0}, {0xA000, 0}, {0xA001, 9}},
         {7, 8, 62, 63}, kPairs, H}}},
    {"DxROM, unbanked PRG", typical_image(206, 1), {
        {mmc3_banks(kEightBanks), {0}, kPairs, H}}},
    {"Namco 118, split CHR", typical_image(88), {
        {mmc3_banks({75, 21, 31, 41, 51, 61}), {0, 1, 62, 63}, {10, 11, 20, 21, 95, 105, 115, 125}, H}}},
    {"Namco 118, one-screen", typical_image(154), {
        {{}, {0, 1, 62, 63}, {0, 1, 0, 1, 64, 64, 64, 64}, P0},
        {{{0xC000, 0x40}}, {0, 1, 62, 63}, {0, 1, 0, 1, 64, 64, 64, 64}, P1}}},
    {"Namco 109", typical_image(76), {
        {{}, {0, 1, 62, 63}, {0, 0, 0, 0}, H},
        {mmc3_banks({1, 2, 95, 41, 51, 61, 0x17, 0x28}), {7, 8, 62, 63}, {31, 41, 51, 61}, H}}},
    {"RAMBO-1", typical_image(64), {
        {{}, {0, 0, 0, 63}, kZeroPairs, V},
        {mmc3_banks({11, 21, 31, 41, 51, 61, 6, 7, 88, 99, 0, 0, 0, 0, 0, 15}), {6, 7, 15, 63}, kPairs, V},
        {{{0x8000, 0x60}, {0xA000, 1}}, {15, 7, 6, 63}, {11, 88, 21, 99, 31, 41, 51, 61}, H},
        {{{0x8000, 0xA0}}, {6, 7, 15, 63}, {31, 41, 51, 61, 11, 88, 21, 99}, H},
        {{{0x8000, 0x80}}, {6, 7, 15, 63}, kInvertedPairs, H}}},
    {"TC0190", typical_image(33), {
        {{}, {0, 0, 62, 63}, kZeroPairs, V},
        {spaced(0xC000, 1, {0x45, 6, 5, 10}) + spaced(0xE000, 1, {31, 41, 51, 61}), {5, 6, 62, 63}, kPairs, H}}},
    {"TC0690", typical_image(48), {
        {spaced(0x8000, 1, {0x45, 6, 5, 10}) + spaced(0xA000, 1, {31, 41, 51, 61}), {5, 6, 62, 63}, kPairs, V},
        {{{0xE000, 0x40}, {0xE001, 0}, {0xC000, 0}}, {5, 6, 62, 63}, kPairs, H}}},

    {"VRC1", typical_image(75), {
        {{}, {0, 1, 2, 63}, {0, 0}, V},
        {spaced(0x8000, 0x1000, {0x13, 0x05, 4, 9, 5, 9, 0x16, 7}), {3, 4, 5, 63}, {6, 23}, H},
        {{{0x9000, 0x02}}, {3, 4, 5, 63}, {22, 7}, V}}},
    {"VRC3", typical_image(73), {
        {{}, {0, 31}, {0}, H},
        {{{0xF000, 0x0D}, {0xE000, 1}}, {5, 31}, {0}, H}}},
    {"VRC4", {.mapper = 23, .submapper = 1, .prg_kb = 512, .chr_kb = 512}, {
        {{}, {0, 1, 62, 63}, kAllBank0, V},
        {{{0x8000, 0x25}, {0xA000, 6}, {0x9000, 3}, {0xE002, 0xF4}, {0xE003, 0xF3}},
         {5, 6, 62, 63}, {0, 0, 0, 0, 0, 0, 0, 0x134}, P1},
        {{{0x9002, 2}, {0x9001, 0}, {0x9003, 0}}, {62, 6, 5, 63}, {0, 0, 0, 0, 0, 0, 0, 0x134}, P1}}},
    {"VRC2", {.mapper = 23, .submapper = 3, .prg_kb = 512, .chr_kb = 512}, {
        {{{0x9002, 3}, {0xB001, 0x13}}, {0, 1, 62, 63}, {0x30, 0, 0, 0, 0, 0, 0, 0}, H}}},
    {"VRC2a", typical_image(22), {
        {{{0xB000, 5}, {0xB001, 2}, {0xB003, 1}}, {0, 1, 62, 63}, {2, 9, 0, 0, 0, 0, 0, 0}, V}}},
    {"VRC6a", typical_image(24), {
        {{}, {0, 1, 0, 63}, kAllBank0, H},
        {kVrc6Chr + Writes{{0x8000, 0x13}, {0xC000, 0x29}}, {6, 7, 9, 63}, kEightSlots, H},
        {{{0xB003, 0x21}}, {6, 7, 9, 63}, {10, 11, 20, 21, 30, 31, 40, 41}, H},
        {{{0xB003, 0x01}}, {6, 7, 9, 63}, {11, 11, 21, 21, 31, 31, 41, 41}, H},
        {{{0xB003, 0x22}}, {6, 7, 9, 63}, {11, 21, 31, 41, 50, 51, 60, 61}, H},
        {{{0xB003, 0x03}}, {6, 7, 9, 63}, {11, 21, 31, 41, 51, 51, 61, 61}, H}}},
    {"VRC6b", typical_image(26), {
        {kVrc6Chr, {0, 1, 0, 63}, {11, 31, 21, 41, 51, 71, 61, 81}, H}}},
    {"VRC7", typical_image(85), {
        {{}, {0, 1, 2, 63}, kAllBank0, V},
        {{{0x8000, 3}, {0x8008, 4}, {0x9000, 5}, {0x8020, 9}, {0x9020, 9}, {0xA010, 7}, {0xD008, 8}, {0xE000, 3}},
         {3, 4, 5, 63}, {0, 7, 0, 0, 0, 0, 0, 8}, P1}}},
    {"VRC7b", typical_image(85, 1), {
        {{{0x8008, 4}, {0x8010, 3}}, {3, 4, 2, 63}, kAllBank0, V}}},
    {"VRC7a", typical_image(85, 2), {
        {{{0x8008, 4}, {0x8010, 3}}, {4, 3, 2, 63}, kAllBank0, V}}},

    {"Namco 163", typical_image(19), {
        {{}, {0, 0, 0, 63}, kAllBank0, H},
        {spaced(0x8000, 0x800, kEightBanks) + spaced(0xE000, 0x800, {0x43, 0xC4, 5}), {3, 4, 5, 63}, kEightSlots, H}}},
    {"Namco 175", typical_image(210, 1), {
        {{{0xE000, 0x43}, {0x8000, 0xE1}}, {3, 0, 0, 63}, {0xE1, 0, 0, 0, 0, 0, 0, 0}, H}}},
    {"Namco 340", typical_image(210, 2), {
        {{}, {0, 0, 0, 63}, kAllBank0, P0},
        {{{0xE000, 0x43}}, {3, 0, 0, 63}, kAllBank0, V},
        {{{0xE000, 0x80}}, {0, 0, 0, 63}, kAllBank0, P1},
        {{{0xE000, 0xC0}}, {0, 0, 0, 63}, kAllBank0, H}}},

    {"Sunsoft-3", typical_image(67), {
        {{}, {0, 31}, {0}, H},
        {spaced(0x8800, 0x1000, {4, 3, 2, 1, 0, 0, 2, 9}) + Writes{{0x9000, 7}}, {9, 31}, {4, 3, 2, 1}, P0}}},
    {"Sunsoft-4", typical_image(68), {
        {{}, {0, 31}, {0, 0, 0, 0}, V},
        {spaced(0x8000, 0x1000, {4, 3, 2, 1, 0, 0, 1, 0x19}), {9, 31}, {4, 3, 2, 1}, H}}},
    {"FME-7", typical_image(69), {
        {{}, {0, 0, 0, 63}, kAllBank0, V},
        {indexed(0x8000, 0xA000, {11, 21, 31, 41, 51, 61, 71, 81, 0, 0x43, 4, 5, 7}), {3, 4, 5, 63}, kEightSlots, P1}}},

    {"X1-005", typical_image(80), {
        {{}, {0, 0, 0, 63}, kZeroPairs, H},
        {spaced(0x7EF0, 1, {11, 21, 31, 41, 51, 61, 3, 0, 0, 0, 9, 3, 9, 4, 9, 5}), {3, 4, 5, 63}, kPairs, V}}},
    {"X1-017", typical_image(82), {
        {spaced(0x7EF0, 1, {11, 21, 31, 41, 51, 61, 2, 0, 0, 0, 0x4C, 0x10, 0x17, 9, 9, 9}),
         {3, 4, 5, 63}, kInvertedPairs, H}}},
    {"X1-017, true PRG order", typical_image(552), {
        {spaced(0x7EFA, 1, {0x01, 0xE0, 0x06}), {32, 1, 24, 63}, kZeroPairs, H}}},

    {"G-101", typical_image(32), {
        {{}, {0, 0, 62, 63}, {0}, V},
        {spaced(0xB000, 1, kEightBanks) + spaced(0x8000, 0x1000, {0x25, 3, 6}), {62, 6, 5, 63}, kEightSlots, H}}},
    {"G-101, Major League", typical_image(32, 1), {
        {spaced(0x8000, 0x1000, {5, 3, 6}), {5, 6, 62, 63}, {0}, P1}}},
    {"H3001", {.mapper = 65, .prg_kb = 1024, .chr_kb = 128}, {
        {{}, {0, 1, 62, 63}, {0}, V},
        {spaced(0xB000, 1, kEightBanks) + spaced(0x8000, 0x1000, {70, 0x80, 6}), {62, 6, 70, 63}, kEightSlots, V},
        {{{0x9001, 0x80}}, {62, 6, 70, 63}, kEightSlots, H},
        {{{0x9001, 0x40}}, {62, 6, 70, 63}, kEightSlots, P0}}},

    {"SS88006", typical_image(18), {
        {{}, {0, 0, 0, 63}, kAllBank0, H},
        {spaced(0x8000, 1, {3, 1, 0xF4, 6}) + spaced(0x9000, 1, {5, 0, 9, 9}) +
         Writes{{0xA001, 0x35}, {0xD002, 7}, {0xF002, 0x06}}, {19, 36, 5, 63}, {0x50, 0, 0, 0, 0, 0, 0, 7}, P0}}},
    {"NTDEC 2722", typical_image(40), {
        {{}, {4, 5, 0, 7}, {0}, H},
        {{{0xE000, 0x0B}, {0xC000, 1}}, {4, 5, 3, 7}, {0}, H}}},
};
// clang-format on

TEST(AsicBoards, SwitchTheirBanks) {
    // The steps of a row build on each other: the MMC3's third step writes only a mode and the
    // mirroring, yet expects 17 and 7 from the step before. So a step put in the middle of a row
    // can change what later ones should expect. In the last MMC1 step, the write with bit 7 drops
    // the three bits gathered before it, and the five that follow load bank 2.
    for (const BankingCase& board : kBoards)
        check_banking(board);
}

TEST(Mmc1, IgnoresTheSecondWriteOfAReadModifyWrite) {
    insert(typical_image(1));
    // The chip takes one bit per write, lowest first, and acts on the fifth. Only the second bit
    // is 1 here, so the value is 0b00010, bank 2.
    for (int bit = 0; bit < 5; ++bit) {
        write({{0xE000, bit == 1}});
        ++hw.cycles;
        // The write on the very next cycle has bit 7 set. If the chip heard it, the shift register
        // would be cleared each time and no bank would ever be loaded.
        hw_cart_cpu_write(0xE000, 0x81);
    }
    EXPECT_EQ(current_mapping().prg, banks({2, 15}));
}

TEST(Mmc1, HearsAnIsolatedCallThatBeginsRightAfterAWrite) {
    insert(typical_image(1));
    // Bit 7 resets the shift register and marks this cycle as one with a write.
    write({{0x8000, 0x80}});
    ++hw.cycles;
    // From here five writes come with no cycle between them, the first right after the reset.
    // Taken as the tail of a read-modify-write they would be dropped; in an isolated call each one
    // has to count.
    hw_isolated = true;
    for (const auto [address, value] : serial(0xE000, 2))
        hw_cart_cpu_write(address, value);
    // The flag is global, so it would carry over into the tests that follow.
    hw_isolated = false;
    EXPECT_EQ(current_mapping().prg, banks({2, 15}));
}

TEST(Mmc1, OuterBankFollowsA12) {
    // 512 KB is 32 banks of 16 KB, more than the four bank bits of the PRG register can name. Bit
    // 4 of the CHR registers picks the half, 0 to 15 or 16 to 31.
    insert({.mapper = 1, .prg_kb = 512, .chr_kb = 0});
    // Control 0x1C sets 4 KB CHR banks and fixes the last PRG bank. The CHR register for $0000 is
    // still 0 and the one for $1000 is now 0x10, so they disagree on the half.
    write(serial(0x8000, 0x1C) + serial(0xC000, 0x10) + serial(0xE000, 3));
    EXPECT_FALSE(hw_prg_is_stable());
    EXPECT_EQ(current_mapping().prg, banks({3, 15}));
    // Raising A12 brings the second CHR register into force: 16 + 3 = 19, and the fixed bank moves
    // from 15 to 31.
    hw_cart_ppu_addr_watched(0x1000);
    EXPECT_EQ(current_mapping().prg, banks({19, 31}));
    // Bit 12 of $2FFF is clear although the address is above $1000, so the lower half returns.
    hw_cart_picture_addr(0x2FFF, 0);
    EXPECT_EQ(current_mapping().prg, banks({3, 15}));

    // Now both registers have bit 4 set. The upper half shows whatever A12 does, so the mapping
    // counts as stable.
    write(serial(0xA000, 0x10));
    EXPECT_TRUE(hw_prg_is_stable());
    EXPECT_EQ(current_mapping().prg, banks({19, 31}));
}

// A12 moves something the CPU sees only where the lines on which the two CHR registers disagree reach PRG or
// work RAM on that board; lines that go to the CHR memory switch only graphics.
TEST(Mmc1, A12MovesBanksOnlyWhereTheDisagreeingLinesReachTheCpu) {
    struct Case {
        const char* board;
        InesImage image;
        // With chr0 at 0, the bits set in chr1 are just the lines on which the two registers
        // disagree.
        uint8_t ctrl, chr1; // chr0 is 0
        bool moves;
    };
    // 128 KB is 32 banks of 4 KB, so all five bits go to the CHR ROM and none are left for PRG or
    // work RAM.
    const InesImage rom_chr = {.mapper = 1, .prg_kb = 128, .chr_kb = 128};
    const InesImage two_halves = {
        .mapper = 1, .prg_kb = 512, .chr_kb = 0, .nes2 = true, .prg_ram = 8192, .chr_ram = 8192};
    // This image and the next two differ only in the size of work RAM, and that decides what the
    // spare lines do: with 8 KB, bit 4 enables it; with 16 KB, bit 3 picks its page; with 32 KB,
    // bit 2 helps to pick one.
    const InesImage snrom = {
        .mapper = 1, .prg_kb = 256, .chr_kb = 0, .nes2 = true, .prg_ram = 8192, .chr_ram = 8192};
    const InesImage sorom = {
        .mapper = 1, .prg_kb = 256, .chr_kb = 0, .nes2 = true, .prg_ram = 16384, .chr_ram = 8192};
    const InesImage sxrom = {
        .mapper = 1, .prg_kb = 256, .chr_kb = 0, .nes2 = true, .prg_ram = 32768, .chr_ram = 8192};
    // 64 KB of CHR ROM takes bits 0 to 3 for its sixteen 4 KB banks, which leaves bit 4 for the
    // work-RAM page.
    const InesImage szrom = {.mapper = 1, .prg_kb = 256, .chr_kb = 64, .nes2 = true, .prg_ram = 16384};
    const Case cases[] = {
        {"128 KB of CHR ROM, every line", rom_chr, 0x1C, 0x1F, false},
        {"8 KB CHR mode", two_halves, 0x0C, 0x10, false},
        {"PRG upper half", two_halves, 0x1C, 0x10, true},
        {"two PRG halves, CHR lines only", two_halves, 0x1C, 0x0C, false},
        {"SNROM work-RAM enable", snrom, 0x1C, 0x10, true},
        {"SNROM, CHR lines only", snrom, 0x1C, 0x0F, false},
        {"SOROM work-RAM page", sorom, 0x1C, 0x08, true},
        {"SOROM, CHR lines only", sorom, 0x1C, 0x07, false},
        {"SXROM work-RAM page", sxrom, 0x1C, 0x04, true},
        {"SZROM work-RAM page", szrom, 0x1C, 0x10, true},
        {"SZROM, CHR lines only", szrom, 0x1C, 0x0F, false},
    };
    for (const auto& [board, image, ctrl, chr1, moves] : cases) {
        SCOPED_TRACE(board);
        insert(image);
        write(serial(0x8000, ctrl) + serial(0xA000, 0) + serial(0xC000, chr1));
        EXPECT_EQ(hw_cart_a12_moves_banks(), moves);
        // In 8 KB mode the second CHR register is not used, so the check below does not apply.
        // Copying 0x10 into the first one would really move the PRG half, although A12 moves
        // nothing.
        if (!(ctrl & 0x10)) continue;
        // What the CPU sees under each register, with the other made equal to it.
        const auto cpu_view = [] {
            // CHR banks are left out on purpose: they may differ in every row and say nothing
            // about the CPU's side.
            return std::tuple(current_mapping().prg, hw_cart.wram_bank, hw_cart.wram_readable);
        };
        const auto under_chr0 = cpu_view();
        // Makes the first register equal to the second, so the CPU sees what it would see with A12
        // high. This checks the answer of hw_cart_a12_moves_banks() against the mapping itself.
        write(serial(0xA000, chr1));
        EXPECT_EQ(cpu_view() != under_chr0, moves) << "the registers reach the CPU apart";
    }
}

TEST(Mmc2, SwitchesAfterTheTriggerFetch) {
    struct Case {
        unsigned mapper;
        uint16_t address;
        bool switches;
    };
    // On the MMC2 the lower half reacts to $0FD8 alone, while the upper half reacts to all of
    // $1FD8 to $1FDF. The MMC4 takes eight addresses in both halves. The false rows lie just
    // outside these ranges.
    const Case cases[] = {{9, 0x0FD8, true},  {9, 0x0FD9, false},  {9, 0x1FDF, true}, {9, 0x1FD7, false},
                          {10, 0x0FD9, true}, {10, 0x0FE0, false}, {10, 0x1FD8, true}};
    for (const auto& [mapper, address, switches] : cases) {
        SCOPED_TRACE(text_format("mapper %u, $%04X", mapper, address));
        // Models one PPU fetch. The byte has to be the same before and during the strobe, since
        // the bank may change only when the strobe ends. The bytes give 1 KB bank numbers, so
        // dividing by 4 yields the 4 KB bank: 7 / 4 is 1.
        const auto fetch = [](uint16_t at) {
            const uint8_t value = hw_cart_chr_read(at);
            hw_cart_ppu_rd(true);
            EXPECT_EQ(hw_cart_chr_read(at), value);
            hw_cart_ppu_rd(false);
            return value / 4;
        };
        insert(typical_image(mapper));
        // Registers $B000 and $C000 are the FD and FE banks of the lower half, $D000 and $E000
        // those of the upper half.
        write(spaced(0xB000, 0x1000, {1, 2, 3, 4}));
        const int fd_bank = address < 0x1000 ? 1 : 3, fe_bank = fd_bank + 1;
        // The latches start at FE. This fetch still shows the FE bank even when its address is a
        // trigger, for the switch comes after it.
        EXPECT_EQ(fetch(address), fe_bank);
        // Shows the bank that the first fetch left behind, and is itself the FE trigger of the
        // same half, so the third fetch is back on the FE bank in every row.
        EXPECT_EQ(fetch((address & 0x1000) | 0x0FE8), switches ? fd_bank : fe_bank);
        EXPECT_EQ(fetch(address), fe_bank);
    }
}

TEST(Vrc4, DecodesTheAddressLinesOfItsSubmapper) {
    struct Case {
        unsigned mapper, submapper;
        // Masks of address lines: the two that choose among a page's four registers, and those
        // that must make no difference.
        uint16_t index_bit0, index_bit1, ignored;
    };
    // Submappers 1 and 2 name one wiring each and ignore the other's lines. Submapper 0 has to
    // accept both, so its rows take one line from each wiring.
    const Case cases[] = {
        {21, 1, 0x02, 0x04, 0xC0}, {21, 2, 0x40, 0x80, 0x06}, {21, 0, 0x02, 0x80, 0}, {21, 0, 0x40, 0x04, 0},
        {23, 1, 0x01, 0x02, 0x0C}, {23, 2, 0x04, 0x08, 0x03}, {23, 0, 0x01, 0x08, 0}, {23, 0, 0x04, 0x02, 0},
        {25, 1, 0x02, 0x01, 0x0C}, {25, 2, 0x08, 0x04, 0x03}, {25, 0, 0x02, 0x04, 0}, {25, 0, 0x08, 0x01, 0},
        {23, 3, 0x01, 0x02, 0x0C}, {25, 3, 0x02, 0x01, 0x0C},
    };
    for (const auto& [mapper, submapper, bit0, bit1, ignored] : cases) {
        insert(typical_image(mapper, submapper));
        // The ignored lines are high in all four writes; a board that listened to them would hit
        // the wrong register.
        const uint16_t page = 0xC000 | ignored;
        // The four registers are the low and high halves of two CHR banks, so 1, 2, 3, 4 make 0x21
        // and 0x43. With the two index lines swapped, the result would be 0x31 and 0x42.
        write({{page, 1},
               {uint16_t(page | bit0), 2},
               {uint16_t(page | bit1), 3},
               {uint16_t(page | bit1 | bit0), 4}});
        EXPECT_EQ(current_mapping().chr, (Banks{0, 0, 0x21, 0x43})) << mapper << "." << submapper;
    }
}

TEST(Nametables, BoardsDriveA10) {
    struct Case {
        unsigned mapper;
        Writes writes;
        // One digit for each nametable from $2000 on, the level of A10 and so the page of
        // nametable RAM.
        const char* pages;
    };
    // On mapper 118 bit 7 of a CHR register is the page: 0x80 and 0x7F in the 2 KB registers give
    // "1100", and with the halves exchanged the 1 KB registers choose each table alone. Mapper 95
    // uses bit 5 instead, so 0x1F and 0x20 give 0 and 1. Mapper 19 takes the low bit of values
    // from 0xE0 up.
    const Case cases[] = {
        {4, {}, "not driven"},
        {118, mmc3_banks({0x80, 0x7F}), "1100"},
        {118, mmc3_banks({0, 0, 0, 0x80, 0x80, 0}) + Writes{{0x8000, 0x80}}, "0110"},
        {95, mmc3_banks({0x1F, 0x20}), "0011"},
        {158, mmc3_banks({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}) + Writes{{0x8000, 0x20}}, "1001"},
        {207, {{0x7EF0, 0x7F}, {0x7EF1, 0x80}}, "0011"},
        {19, spaced(0xC000, 0x800, {0xE0, 0xE1, 0xFF, 0xFE}), "0110"},
        {24, {}, "0101"},
        {26, {{0xB003, 0x24}}, "0011"},
    };
    for (const Case& board : cases) {
        insert(typical_image(board.mapper));
        write(board.writes);
        EXPECT_EQ(nametable_pages(), board.pages) << "mapper " << board.mapper;
    }
}

// The CHR banks that the four nametables show; -1 for nametable RAM.
std::vector<int> nametable_banks() {
    std::vector<int> shown;
    // $2BFF is the last byte of its table, so the decoding is tried at the end of a table as well
    // as at the start.
    for (const uint16_t address : {0x2000, 0x2400, 0x2BFF, 0x2C00}) {
        // A known filler, so that a read without the strobe can be seen to leave the value alone.
        uint8_t value = kOpenBus;
        const bool taken = hw_cart_nt_read(address, false, &value);
        EXPECT_EQ(value, kOpenBus) << "no byte without the strobe";
        // A board that answers reads of a nametable must also claim the writes, or the byte would
        // land in nametable RAM. In the ROM cases the read below also shows that the 0 did not
        // replace the bank number.
        EXPECT_EQ(hw_cart_nt_write(address, 0), taken);
        shown.push_back(hw_cart_nt_read(address, true, &value) ? value : -1);
    }
    return shown;
}

TEST(Nametables, BoardsShowChrRom) {
    struct Case {
        unsigned mapper;
        Writes writes;
        std::vector<int> banks;
    };
    // The control register is written last, after CHR registers 4 to 7. The odd 61 reveals where
    // the low bit is replaced by an address line.
    const auto vrc6 = [](uint8_t ctrl) {
        return spaced(0xE000, 1, {40, 50, 61, 70}) + Writes{{0xB003, ctrl}};
    };
    const auto sunsoft4 = [](uint8_t ctrl) { return spaced(0xC000, 0x1000, {5, 6, ctrl}); };
    // For mapper 68, bit 4 turns CHR ROM on and the banks come from the upper 128: 5 becomes 0x85.
    // For mapper 24, bit 4 does the same and bit 5 lets an address line replace the low bit of a
    // bank: control 0x10 shows 61, 61, 70, 70, while 0x30 shows 60, 61, 70, 71. On mapper 19,
    // values below 0xE0 are CHR ROM and the rest are nametable RAM.
    const Case cases[] = {
        {19, spaced(0xC000, 0x800, {0xDF, 0xE0, 7, 0xFF}), {0xDF, -1, 7, -1}},
        {68, sunsoft4(0x01), {-1, -1, -1, -1}},
        {68, sunsoft4(0x10), {0x85, 0x86, 0x85, 0x86}},
        {68, sunsoft4(0x11), {0x85, 0x85, 0x86, 0x86}},
        {68, sunsoft4(0x12), {0x85, 0x85, 0x85, 0x85}},
        {68, sunsoft4(0x13), {0x86, 0x86, 0x86, 0x86}},
        {24, vrc6(0x20), {-1, -1, -1, -1}},
        {24, vrc6(0x10), {61, 61, 70, 70}},
        {24, vrc6(0x13), {61, 70, 61, 70}},
        {24, vrc6(0x14), {61, 70, 61, 70}},
        {24, vrc6(0x17), {61, 61, 70, 70}},
        {24, vrc6(0x35), {40, 50, 61, 70}},
        {24, vrc6(0x32), {61, 70, 61, 70}},
        {24, vrc6(0x36), {61, 61, 70, 70}},
        {24, vrc6(0x30), {60, 61, 70, 71}},
        {24, vrc6(0x34), {60, 70, 61, 71}},
        {24, vrc6(0x38), {60, 60, 70, 70}},
        {24, vrc6(0x3C), {61, 71, 61, 71}},
        {24, vrc6(0x33), {60, 70, 61, 71}},
        {24, vrc6(0x3F), {60, 60, 70, 70}},
    };
    for (const Case& board : cases) {
        insert(typical_image(board.mapper));
        write(board.writes);
        // The message reads the last write, so each case needs at least one.
        EXPECT_EQ(nametable_banks(), board.banks)
            << text_format("mapper %u, last write $%02X", board.mapper, board.writes.back().value);
    }
}

TEST(Nametables, Vrc6WritesThemIntoChrRam) {
    // Without CHR ROM the board gets CHR RAM, so a write to a nametable can stick.
    insert({.mapper = 24, .chr_kb = 0});
    // Control 0x10 shows register 6 in the first two nametables. Its bank 13 wraps to 13 - 8 = 5
    // in 8 KB of RAM, the bank that register 0 puts at $0000. Byte 3 of the second nametable is
    // therefore byte 3 of pattern memory.
    write({{0xB003, 0x10}, {0xE002, 13}, {0xD000, 5}});
    EXPECT_TRUE(hw_cart_nt_write(0x2403, 0x77));
    EXPECT_EQ(hw_cart_chr_read(0x0003), 0x77);
}

TEST(Nametables, Namco163ShowsThemAsPatterns) {
    insert(typical_image(19));
    // These are the first and the last of the eight CHR slots, hence mask bits 0 and 7. The low
    // bit picks the page: 0xE1 shows page 1 in slot 0, which can then be written as nametable RAM.
    write({{0x8000, 0xE1}, {0xB800, 0xE0}});
    EXPECT_EQ(hw_cart.ciram_chr_mask, 0x81);
    EXPECT_EQ(current_mapping().chr, (Banks{1}));
    EXPECT_TRUE(hw_cart.chr_writable[0]);

    // Bit 6 of $E800 turns this off for the lower four slots only. Slot 0 goes back to ROM bank
    // 0xE1 and is read-only, while slot 7 keeps its mask bit.
    write({{0xE800, 0x40}});
    EXPECT_EQ(hw_cart.ciram_chr_mask, 0x80);
    EXPECT_EQ(current_mapping().chr, (Banks{0xE1}));
    EXPECT_FALSE(hw_cart.chr_writable[0]);
}

} // namespace
} // namespace test
