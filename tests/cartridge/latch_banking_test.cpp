// The discrete latch boards. The first step of each row is its power-on state.
#include <gtest/gtest.h>

#include "tests/cartridge/slot.h"

namespace test {
namespace {

// clang-format off
const BankingCase kBoards[] = {
    {"NROM, 16 KB", {.prg_kb = 16, .vertical = true}, {
        {{}, {0, 0}, {0}, V},
        {{{0x8000, 0xFF}, {0x6000, 0xFF}}, {0, 0}, {0}, V}}},
    {"UxROM", typical_image(2), {
        {{}, {0, 31}, {0}, H},
        {{{0xFFFF, 0x35}}, {21, 31}, {0}, H, 0x35}}},
    {"CNROM", typical_image(3), {
        {{}, {0}, {0}, H},
        {{{0x8000, 0x35}}, {0}, {21}, H, 0x35}}},
    {"AxROM", typical_image(7), {
        {{}, {0}, {0}, P0},
        {{{0x8000, 0x1D}}, {5}, {0}, P1, 0x1D}}},
    {"Color Dreams", typical_image(11), {
        {{}, {0}, {0}, H},
        {{{0x8000, 0x9E}}, {2}, {9}, H, 0x9E}}},
    {"CPROM", typical_image(13), {
        {{}, {0}, {0, 0}, V},
        {{{0x8000, 0x06}}, {0}, {0, 2}, V, 0x06}}},
    {"NSF", typical_image(31), {
        {{}, {0, 0, 0, 0, 0, 0, 0, 127}, {0}, H},
        {{{0x5FFA, 9}, {0x5007, 3}, {0x4FF8, 1}, {0x6000, 1}}, {0, 0, 9, 0, 0, 0, 0, 3}, {0}, H}}},
    {"BNROM", {.mapper = 34, .prg_kb = 512, .chr_kb = 8}, {
        {{}, {0}, {0}, H},
        {{{0x8000, 0x0B}, {0x7FFD, 1}, {0x7FFE, 1}}, {11}, {0}, H, 0x0B}}},
    {"BNROM by submapper", typical_image(34, 2), {
        {{{0x8000, 0x02}, {0x7FFE, 1}}, {2}, {0}, H, 0x02}}},
    {"NINA-001", typical_image(34), {
        {{}, {0}, {0}, H},
        {{{0x7FFD, 3}, {0x7FFE, 0x15}, {0x7FFF, 0x2A}, {0x8000, 2}}, {1}, {5, 10}, H}}},
    {"NINA-001 by submapper", {.mapper = 34, .submapper = 1, .prg_kb = 64}, {
        {{{0x7FFD, 1}, {0x7FFE, 1}}, {1}, {1, 1}, H}}},
    {"Caltron", typical_image(41), {
        {{}, {0}, {0}, V},
        {{{0x6033, 0}, {0x8000, 3}}, {3}, {8}, H}, // the inner latch is locked
        {{{0x67CD, 0}, {0x8000, 7}, {0x6800, 0}}, {5}, {7}, V, 3}}},
    {"GxROM", typical_image(66), {
        {{}, {0}, {0}, H},
        {{{0x8000, 0x6D}}, {2}, {1}, H, 0x6D}}},
    {"Bandai 74161", typical_image(70), {
        {{}, {0, 31}, {0}, H},
        {{{0x8000, 0x9C}}, {9, 31}, {12}, H, 0x9C}}},
    {"Bandai 74161, one-screen", typical_image(152), {
        {{}, {0, 31}, {0}, P0},
        {{{0x8000, 0x9C}}, {1, 31}, {12}, P1, 0x9C}}},
    {"Camerica, iNES", typical_image(71), {
        {{}, {0, 31}, {0}, H},
        {{{0xC000, 0x1A}, {0x8000, 0x10}, {0xA000, 0x10}}, {10, 31}, {0}, H},
        {{{0x9000, 0x10}}, {10, 31}, {0}, P1}}},
    {"Camerica, NES 2.0", {.mapper = 71, .prg_kb = 64, .nes2 = true}, {
        {{{0x9000, 0x10}}, {0, 3}, {0}, H}}},
    {"Camerica, Fire Hawk", typical_image(71, 1), {
        {{{0x8000, 0x00}, {0xA000, 0x10}}, {0, 31}, {0}, P0}}},
    {"JF-17", typical_image(72), {
        {{}, {0, 31}, {0}, H},
        {{{0x8000, 0x83}, {0x8000, 0x84}}, {3, 31}, {0}, H, 0x84},
        {{{0x8000, 0xC9}}, {3, 31}, {9}, H, 0xC9},
        {{{0x8000, 0x00}, {0x8000, 0x85}}, {5, 31}, {9}, H, 0x85}}},
    {"JF-19", typical_image(92), {
        {{}, {0, 31}, {0}, H},
        {{{0x8000, 0xCA}}, {0, 10}, {10}, H, 0xCA}}},
    {"LROG017", typical_image(77), { // its RAM follows the 32 banks of ROM
        {{}, {0}, {0, 16, 17, 18}, H},
        {{{0x8000, 0xB9}}, {9}, {11, 16, 17, 18}, H, 0xB9}}},
    {"JF-16", typical_image(78), {
        {{}, {0, 31}, {0}, H},
        {{{0x8000, 0xAD}}, {5, 31}, {10}, P1, 0xAD},
        {{{0x8000, 0x00}}, {0, 31}, {0}, P0}}},
    {"Holy Diver", typical_image(78, 3), {
        {{{0x8000, 0x08}}, {0, 31}, {0}, V, 0x08},
        {{{0x8000, 0x00}}, {0, 31}, {0}, H}}},
    {"NINA-003", typical_image(79), {
        {{}, {0}, {0}, H},
        {{{0x5F00, 0x1D}, {0x4200, 0}, {0x6100, 0}, {0xC100, 0}}, {1}, {5}, H, 0x1D}}},
    {"Sachen 3015", typical_image(146), {
        {{{0x4100, 0x0E}}, {1}, {6}, H, 0x0E}}},
    {"JF-13", typical_image(86), {
        {{}, {0}, {0}, H},
        {{{0x6FFF, 0x6D}, {0x7000, 0}}, {2}, {5}, H}}},
    {"J87", typical_image(87), {
        {{{0x7FFF, 0x05}, {0x5FFF, 0}}, {0}, {2}, H},
        {{{0x6000, 0x02}}, {0}, {1}, H}}},
    {"Sunsoft-2 on 3", typical_image(89), {
        {{}, {0, 31}, {0}, H},
        {{{0x8000, 0xDA}}, {5, 31}, {10}, P1, 0xDA}}},
    {"Sunsoft-2 on 3R", typical_image(93), {
        {{}, {0, 31}, {0}, H},
        {{{0x8000, 0xD1}}, {5, 31}, {0}, H, 0xD1}}},
    {"UN1ROM", typical_image(94), {
        {{}, {0, 31}, {0}, H},
        {{{0x8000, 0x37}}, {5, 31}, {0}, H, 0x37}}},
    {"Oeka Kids", typical_image(96), {
        {{}, {0}, {0, 3}, H},
        {{{0x8000, 0x06}}, {2}, {4, 7}, H, 0x06}}},
    {"TAM-S1", typical_image(97), {
        {{}, {31, 0}, {0}, H},
        {{{0xBFFF, 0x95}, {0xC000, 0}}, {31, 21}, {0}, V, 0x95}}},
    {"JF-10", typical_image(101), {
        {{{0x6000, 0x15}}, {0}, {21}, H}}},
    {"HES", typical_image(113), {
        {{{0x4100, 0xEA}}, {5}, {10}, V, 0xEA}}},
    {"JF-11", typical_image(140), {
        {{{0x7FFF, 0x6B}}, {2}, {11}, H}}},
    {"Death Race", typical_image(144), {
        {{{0x8000, 0x50}}, {1}, {5}, H, 0x51}}},
    {"SA-008-A", typical_image(148), {
        {{{0x8000, 0x1E}}, {1}, {6}, H, 0x1E}}},
    {"Crazy Climber", typical_image(180), {
        {{}, {0, 0}, {0}, H},
        {{{0x8000, 0x0D}}, {0, 5}, {0}, H, 0x0D}}},
    {"Sunsoft-1", typical_image(184), {
        {{}, {0}, {0, 4}, H},
        {{{0x6000, 0xAB}}, {0}, {3, 6}, H}}},
    {"protected CNROM", typical_image(185), {
        {{{0x8000, 0x13}}, {0}, {0}, H, 0x13}}},
    {"Action 52", {.mapper = 228, .prg_kb = 1536, .chr_kb = 512}, {
        {{}, {0}, {0}, V},
        {{{0xA8C9, 0x06}}, {34, 35}, {38}, H, 0xC9},
        {{{0x98E0, 0x00}}, {67, 67}, {0}, V, 0xE0}}}, // the chip in socket 3 is the image's third
    {"Action 52, four chips", {.mapper = 228, .prg_kb = 2048}, {
        {{{0x9020, 0}}, {64, 64}, {0}, V, 0x20},
        {{{0x9820, 0}}, {96, 96}, {0}, V, 0x20}}},
    {"Quattro", typical_image(232), {
        {{}, {0, 3}, {0}, H},
        {{{0x8000, 0x10}, {0xC000, 0x05}}, {9, 11}, {0}, H}}},
    {"Quattro, Aladdin", typical_image(232, 1), {
        {{{0xBFFF, 0x10}}, {4, 7}, {0}, H},
        {{{0xBFFF, 0x08}}, {8, 11}, {0}, H}}},
};
// clang-format on

TEST(LatchBoards, SwitchTheirBanks) {
    for (const BankingCase& board : kBoards)
        check_banking(board);
}

// A write of $FF over the ROM byte `rom` must act as a write of `seen` does over all ones.
void expect_latch_sees(const InesImage& image, uint8_t rom, uint8_t seen) {
    const auto mapping_after = [&](uint8_t rom_byte, uint8_t value) {
        insert(image);
        std::fill_n(hw_cart_prg_data, hw_cart.prg_size, rom_byte);
        if (image.mapper == 41) write({{0x6004, 0}}); // unlocks the inner latch
        write({{0x8123, value}});
        return current_mapping();
    };
    EXPECT_EQ(mapping_after(rom, 0xFF), mapping_after(0xFF, seen))
        << "mapper " << image.mapper << "." << image.submapper;
}

TEST(LatchBoards, MeetBusConflictsOnlyWhereTheRomStaysEnabled) {
    for (const unsigned mapper : {11, 13, 41, 70, 72, 77, 78, 89, 92, 93, 94, 96, 144, 148, 152, 180, 185})
        expect_latch_sees(typical_image(mapper), 0x95, 0x95);
    for (const unsigned mapper : {2, 3, 7, 34})
        expect_latch_sees(typical_image(mapper, 2), 0x95, 0x95);
    for (const unsigned mapper : {2, 3, 7, 66, 97, 228, 232})
        expect_latch_sees(typical_image(mapper), 0x00, 0xFF);
    for (const unsigned mapper : {2, 3, 7})
        expect_latch_sees(typical_image(mapper, 1), 0x00, 0xFF);
}

TEST(LatchBoards, Action52ReadsOpenBusFromItsEmptySocket) {
    insert({.mapper = 228, .prg_kb = 1536});
    write({{0x9000, 0}});
    for (const uint16_t address : {0x8000, 0xFFFF}) {
        EXPECT_FALSE(hw_prg_is_mapped(address));
        EXPECT_FALSE(hw_prg_is_rom(address));
        EXPECT_EQ(hw_prg_read(address, kOpenBus), kOpenBus);
    }
    write({{0x8800, 0}});
    EXPECT_EQ(hw_prg_read(0x9000, kOpenBus), 129);
}

TEST(LatchBoards, ProtectedCnromHidesItsChr) {
    insert(typical_image(185));
    for (int reads = 0; reads < 300; ++reads) {
        ASSERT_EQ(hw_cart_chr_read(0x0ABC), reads < 3 ? 0xBD : 2) << reads;
        hw_cart_ppu_data_read();
    }
    for (uint8_t key = 0; key < 4; ++key) {
        insert_without_conflicts(typical_image(185, 4 + key));
        for (uint8_t value = 0; value < 8; ++value) {
            write({{0x8000, value}});
            EXPECT_EQ(hw_cart_chr_read(0x0ABC), value % 4 == key ? 2 : 0xBD);
        }
    }
}

TEST(LatchBoards, Sunsoft3RDisconnectsItsChrRam) {
    insert_without_conflicts({.mapper = 93, .chr_kb = 0});
    hw_cart_chr_write(0x1234, 0x77);
    write({{0x8000, 0}});
    hw_cart_chr_write(0x1234, 0x88);
    EXPECT_EQ(hw_cart_chr_read(0x1234), 0x34);
    write({{0x8000, 1}});
    EXPECT_EQ(hw_cart_chr_read(0x1234), 0x77);
}

TEST(LatchBoards, OekaKidsLatchesOnEnteringTheNametables) {
    insert(typical_image(96));
    const std::pair<uint16_t, uint32_t> steps[] = {
        {0x2200, 2}, {0x23C0, 2}, {0x0100, 2}, {0x2D00, 1}, {0x3F00, 1}};
    for (const auto& [address, bank] : steps) {
        hw_cart_ppu_addr_watched(address);
        EXPECT_EQ(current_mapping().chr, banks({bank, 3})) << std::hex << address;
    }
}

} // namespace
} // namespace test
