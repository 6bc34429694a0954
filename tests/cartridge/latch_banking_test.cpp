// The discrete latch boards. The first step of each row is its power-on state.
#include <gtest/gtest.h>

#include "tests/cartridge/slot.h"

namespace test {
namespace {

// clang-format off
const BankingCase kBoards[] = {
    {"NROM, 16 KB", {.prg_kb = 16, .vertical = true}, {
        {.prg = {0, 0}, .chr = {0}, .mirroring = V},
        {.writes = {{0x8000, 0xFF}, {0x6000, 0xFF}}, .prg = {0, 0}, .chr = {0}, .mirroring = V}}},
    {"UxROM", typical_image(2), {
        {.prg = {0, 31}, .chr = {0}, .mirroring = H},
        {.writes = {{0xFFFF, 0x35}}, .prg = {21, 31}, .chr = {0}, .mirroring = H, .latch = 0x35}}},
    {"CNROM", typical_image(3), {
        {.prg = {0}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0x35}}, .prg = {0}, .chr = {21}, .mirroring = H, .latch = 0x35}}},
    {"AxROM", typical_image(7), {
        {.prg = {0}, .chr = {0}, .mirroring = P0},
        {.writes = {{0x8000, 0x1D}}, .prg = {5}, .chr = {0}, .mirroring = P1, .latch = 0x1D}}},
    {"Color Dreams", typical_image(11), {
        {.prg = {0}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0x9E}}, .prg = {2}, .chr = {9}, .mirroring = H, .latch = 0x9E}}},
    {"CPROM", typical_image(13), {
        {.prg = {0}, .chr = {0, 0}, .mirroring = V},
        {.writes = {{0x8000, 0x06}}, .prg = {0}, .chr = {0, 2}, .mirroring = V, .latch = 0x06}}},
    {"NSF", typical_image(31), {
        {.prg = {0, 0, 0, 0, 0, 0, 0, 127}, .chr = {0}, .mirroring = H},
        {.writes = {{0x5FFA, 9}, {0x5007, 3}, {0x4FF8, 1}, {0x6000, 1}}, .prg = {0, 0, 9, 0, 0, 0, 0, 3}, .chr = {0}, .mirroring = H}}},
    {"BNROM", {.mapper = 34, .prg_kb = 512, .chr_kb = 8}, {
        {.prg = {0}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0x0B}, {0x7FFD, 1}, {0x7FFE, 1}}, .prg = {11}, .chr = {0}, .mirroring = H, .latch = 0x0B}}},
    {"BNROM by submapper", typical_image(34, 2), {
        {.writes = {{0x8000, 0x02}, {0x7FFE, 1}}, .prg = {2}, .chr = {0}, .mirroring = H, .latch = 0x02}}},
    {"NINA-001", typical_image(34), {
        {.prg = {0}, .chr = {0}, .mirroring = H},
        {.writes = {{0x7FFD, 3}, {0x7FFE, 0x15}, {0x7FFF, 0x2A}, {0x8000, 2}}, .prg = {1}, .chr = {5, 10}, .mirroring = H}}},
    {"NINA-001 by submapper", {.mapper = 34, .submapper = 1, .prg_kb = 64}, {
        {.writes = {{0x7FFD, 1}, {0x7FFE, 1}}, .prg = {1}, .chr = {1, 1}, .mirroring = H}}},
    {"Caltron", typical_image(41), {
        {.prg = {0}, .chr = {0}, .mirroring = V},
        {.writes = {{0x6033, 0}, {0x8000, 3}}, .prg = {3}, .chr = {8}, .mirroring = H}, // the inner latch is locked
        {.writes = {{0x67CD, 0}, {0x8000, 7}, {0x6800, 0}}, .prg = {5}, .chr = {7}, .mirroring = V, .latch = 3}}},
    {"GxROM", typical_image(66), {
        {.prg = {0}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0x6D}}, .prg = {2}, .chr = {1}, .mirroring = H, .latch = 0x6D}}},
    {"Bandai 74161", typical_image(70), {
        {.prg = {0, 31}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0x9C}}, .prg = {9, 31}, .chr = {12}, .mirroring = H, .latch = 0x9C}}},
    {"Bandai 74161, one-screen", typical_image(152), {
        {.prg = {0, 31}, .chr = {0}, .mirroring = P0},
        {.writes = {{0x8000, 0x9C}}, .prg = {1, 31}, .chr = {12}, .mirroring = P1, .latch = 0x9C}}},
    {"Camerica, iNES", typical_image(71), {
        {.prg = {0, 31}, .chr = {0}, .mirroring = H},
        {.writes = {{0xC000, 0x1A}, {0x8000, 0x10}, {0xA000, 0x10}}, .prg = {10, 31}, .chr = {0}, .mirroring = H},
        {.writes = {{0x9000, 0x10}}, .prg = {10, 31}, .chr = {0}, .mirroring = P1}}},
    {"Camerica, NES 2.0", {.mapper = 71, .prg_kb = 64, .nes2 = true}, {
        {.writes = {{0x9000, 0x10}}, .prg = {0, 3}, .chr = {0}, .mirroring = H}}},
    {"Camerica, Fire Hawk", typical_image(71, 1), {
        {.writes = {{0x8000, 0x00}, {0xA000, 0x10}}, .prg = {0, 31}, .chr = {0}, .mirroring = P0}}},
    {"JF-17", typical_image(72), {
        {.prg = {0, 31}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0x83}, {0x8000, 0x84}}, .prg = {3, 31}, .chr = {0}, .mirroring = H, .latch = 0x84},
        {.writes = {{0x8000, 0xC9}}, .prg = {3, 31}, .chr = {9}, .mirroring = H, .latch = 0xC9},
        {.writes = {{0x8000, 0x00}, {0x8000, 0x85}}, .prg = {5, 31}, .chr = {9}, .mirroring = H, .latch = 0x85}}},
    {"JF-19", typical_image(92), {
        {.prg = {0, 31}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0xCA}}, .prg = {0, 10}, .chr = {10}, .mirroring = H, .latch = 0xCA}}},
    {"LROG017", typical_image(77), { // its RAM follows the 32 banks of ROM
        {.prg = {0}, .chr = {0, 16, 17, 18}, .mirroring = H},
        {.writes = {{0x8000, 0xB9}}, .prg = {9}, .chr = {11, 16, 17, 18}, .mirroring = H, .latch = 0xB9}}},
    {"JF-16", typical_image(78), {
        {.prg = {0, 31}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0xAD}}, .prg = {5, 31}, .chr = {10}, .mirroring = P1, .latch = 0xAD},
        {.writes = {{0x8000, 0x00}}, .prg = {0, 31}, .chr = {0}, .mirroring = P0}}},
    {"Holy Diver", typical_image(78, 3), {
        {.writes = {{0x8000, 0x08}}, .prg = {0, 31}, .chr = {0}, .mirroring = V, .latch = 0x08},
        {.writes = {{0x8000, 0x00}}, .prg = {0, 31}, .chr = {0}, .mirroring = H}}},
    {"NINA-003", typical_image(79), {
        {.prg = {0}, .chr = {0}, .mirroring = H},
        {.writes = {{0x5F00, 0x1D}, {0x4200, 0}, {0x6100, 0}, {0xC100, 0}}, .prg = {1}, .chr = {5}, .mirroring = H, .latch = 0x1D}}},
    {"Sachen 3015", typical_image(146), {
        {.writes = {{0x4100, 0x0E}}, .prg = {1}, .chr = {6}, .mirroring = H, .latch = 0x0E}}},
    {"JF-13", typical_image(86), {
        {.prg = {0}, .chr = {0}, .mirroring = H},
        {.writes = {{0x6FFF, 0x6D}, {0x7000, 0}}, .prg = {2}, .chr = {5}, .mirroring = H}}},
    {"J87", typical_image(87), {
        {.writes = {{0x7FFF, 0x05}, {0x5FFF, 0}}, .prg = {0}, .chr = {2}, .mirroring = H},
        {.writes = {{0x6000, 0x02}}, .prg = {0}, .chr = {1}, .mirroring = H}}},
    {"Sunsoft-2 on 3", typical_image(89), {
        {.prg = {0, 31}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0xDA}}, .prg = {5, 31}, .chr = {10}, .mirroring = P1, .latch = 0xDA}}},
    {"Sunsoft-2 on 3R", typical_image(93), {
        {.prg = {0, 31}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0xD1}}, .prg = {5, 31}, .chr = {0}, .mirroring = H, .latch = 0xD1}}},
    {"UN1ROM", typical_image(94), {
        {.prg = {0, 31}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0x37}}, .prg = {5, 31}, .chr = {0}, .mirroring = H, .latch = 0x37}}},
    {"Oeka Kids", typical_image(96), {
        {.prg = {0}, .chr = {0, 3}, .mirroring = H},
        {.writes = {{0x8000, 0x06}}, .prg = {2}, .chr = {4, 7}, .mirroring = H, .latch = 0x06}}},
    {"TAM-S1", typical_image(97), {
        {.prg = {31, 0}, .chr = {0}, .mirroring = H},
        {.writes = {{0xBFFF, 0x95}, {0xC000, 0}}, .prg = {31, 21}, .chr = {0}, .mirroring = V, .latch = 0x95}}},
    {"JF-10", typical_image(101), {
        {.writes = {{0x6000, 0x15}}, .prg = {0}, .chr = {21}, .mirroring = H}}},
    {"HES", typical_image(113), {
        {.writes = {{0x4100, 0xEA}}, .prg = {5}, .chr = {10}, .mirroring = V, .latch = 0xEA}}},
    {"JF-11", typical_image(140), {
        {.writes = {{0x7FFF, 0x6B}}, .prg = {2}, .chr = {11}, .mirroring = H}}},
    {"Death Race", typical_image(144), {
        {.writes = {{0x8000, 0x50}}, .prg = {1}, .chr = {5}, .mirroring = H, .latch = 0x51}}},
    {"SA-008-A", typical_image(148), {
        {.writes = {{0x8000, 0x1E}}, .prg = {1}, .chr = {6}, .mirroring = H, .latch = 0x1E}}},
    {"Crazy Climber", typical_image(180), {
        {.prg = {0, 0}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0x0D}}, .prg = {0, 5}, .chr = {0}, .mirroring = H, .latch = 0x0D}}},
    {"Sunsoft-1", typical_image(184), {
        {.prg = {0}, .chr = {0, 4}, .mirroring = H},
        {.writes = {{0x6000, 0xAB}}, .prg = {0}, .chr = {3, 6}, .mirroring = H}}},
    {"protected CNROM", typical_image(185), {
        {.writes = {{0x8000, 0x13}}, .prg = {0}, .chr = {0}, .mirroring = H, .latch = 0x13}}},
    {"Action 52", {.mapper = 228, .prg_kb = 1536, .chr_kb = 512}, {
        {.prg = {0}, .chr = {0}, .mirroring = V},
        {.writes = {{0xA8C9, 0x06}}, .prg = {34, 35}, .chr = {38}, .mirroring = H, .latch = 0xC9},
        {.writes = {{0x98E0, 0x00}}, .prg = {67, 67}, .chr = {0}, .mirroring = V, .latch = 0xE0}}}, // the chip in socket 3 is the image's third
    {"Action 52, four chips", {.mapper = 228, .prg_kb = 2048}, {
        {.writes = {{0x9020, 0}}, .prg = {64, 64}, .chr = {0}, .mirroring = V, .latch = 0x20},
        {.writes = {{0x9820, 0}}, .prg = {96, 96}, .chr = {0}, .mirroring = V, .latch = 0x20}}},
    {"Quattro", typical_image(232), {
        {.prg = {0, 3}, .chr = {0}, .mirroring = H},
        {.writes = {{0x8000, 0x10}, {0xC000, 0x05}}, .prg = {9, 11}, .chr = {0}, .mirroring = H}}},
    {"Quattro, Aladdin", typical_image(232, 1), {
        {.writes = {{0xBFFF, 0x10}}, .prg = {4, 7}, .chr = {0}, .mirroring = H},
        {.writes = {{0xBFFF, 0x08}}, .prg = {8, 11}, .chr = {0}, .mirroring = H}}},
};
// clang-format on

TEST(LatchBoards, SwitchTheirBanks) {
    // The steps of a row build on each other, and the number of banks listed gives their size: two
    // PRG entries are 16 KB each. UxROM has 32 such banks, so $35 selects 53 - 32 = 21. JF-17
    // loads a bank when its control bit rises: $83 sets PRG 3, and $84 changes nothing as bit 7
    // was already high. $C9 raises bit 6 and sets CHR 9, with PRG still 3. Bit 7 has to fall with
    // $00 before $85 can set PRG 5.
    for (const BankingCase& board : kBoards)
        check_banking(board);
}

// A write of $FF over the ROM byte `rom` must act as a write of `seen` does over all ones.
void expect_latch_sees(const InesImage& image, uint8_t rom, uint8_t seen) {
    // Inserts the image afresh, so both results that are compared start from power-on and differ
    // by the ROM byte and the written value alone.
    const auto mapping_after = [&](uint8_t rom_byte, uint8_t value) {
        insert(image);
        // One value throughout the ROM means that the byte under the write is known whichever bank
        // is mapped there. It must come after the insert, which loads the image's own data.
        std::fill_n(hw_cart_prg_data, hw_cart.prg_size, rom_byte);
        // Bit 2 of the address does this, as the Caltron row shows: $6033 leaves the latch locked
        // and $67CD opens it. Without it both mappings would be equal whatever the latch did.
        if (image.mapper == 41) write({{0x6004, 0}}); // unlocks the inner latch
        write({{0x8123, value}});
        return current_mapping();
    };
    // A conflict ANDs the value with the ROM byte, so $FF over $95 and $95 over $FF both latch
    // $95. A board that ignored the ROM would latch $FF in the first case and differ.
    EXPECT_EQ(mapping_after(rom, 0xFF), mapping_after(0xFF, seen))
        << "mapper " << image.mapper << "." << image.submapper;
}

TEST(LatchBoards, MeetBusConflictsOnlyWhereTheRomStaysEnabled) {
    for (const unsigned mapper : {11, 13, 41, 70, 72, 77, 78, 89, 92, 93, 94, 96, 144, 148, 152, 180, 185})
        expect_latch_sees(typical_image(mapper), 0x95, 0x95);
    // Submapper 2 gives these boards conflicts. Mappers 2, 3 and 7 must be free of them without a
    // submapper, as the next loop checks.
    for (const unsigned mapper : {2, 3, 7, 34})
        expect_latch_sees(typical_image(mapper, 2), 0x95, 0x95);
    // ROM full of zeros would turn a conflicting write into $00. The result must equal that of $FF
    // over all ones, so the value has to arrive whole.
    for (const unsigned mapper : {2, 3, 7, 66, 97, 228, 232})
        expect_latch_sees(typical_image(mapper), 0x00, 0xFF);
    for (const unsigned mapper : {2, 3, 7})
        expect_latch_sees(typical_image(mapper, 1), 0x00, 0xFF);
}

TEST(LatchBoards, Action52ReadsOpenBusFromItsEmptySocket) {
    // Three chips of 512 KB, which sit in sockets 0, 1 and 3.
    insert({.mapper = 228, .prg_kb = 1536});
    // Address bits 11 and 12 choose the socket: $9000 gives 2, the empty one.
    write({{0x9000, 0}});
    // Both ends of the window are tried. A read there must hand back the fallback value that the
    // caller passes in.
    for (const uint16_t address : {0x8000, 0xFFFF}) {
        EXPECT_FALSE(hw_prg_is_mapped(address));
        EXPECT_FALSE(hw_prg_is_rom(address));
        EXPECT_EQ(hw_prg_read(address, kOpenBus), kOpenBus);
    }
    // $8800 gives socket 1, whose chip starts at 512 KB, or 4 KB bank 128. $9000 lies one such
    // bank further, and PRG bytes hold their bank number: 129.
    write({{0x8800, 0}});
    EXPECT_EQ(hw_prg_read(0x9000, kOpenBus), 129);
}

TEST(LatchBoards, ProtectedCnromHidesItsChr) {
    insert(typical_image(185));
    // Without a submapper the first three data reads find the CHR hidden and later ones see it.
    // Going on to 300 would expose a count that wraps at 256 and hides it again.
    for (int reads = 0; reads < 300; ++reads) {
        ASSERT_EQ(hw_cart_chr_read(0x0ABC), reads < 3 ? 0xBD : 2) << reads;
        // Advances the count. The CHR read above does not do so by itself, so this call has to
        // follow each pass.
        hw_cart_ppu_data_read();
    }
    for (uint8_t key = 0; key < 4; ++key) {
        // Submappers 4 to 7 stand for keys 0 to 3. Bus conflicts are kept out so that each value
        // reaches the latch unchanged.
        insert_without_conflicts(typical_image(185, 4 + key));
        for (uint8_t value = 0; value < 8; ++value) {
            write({{0x8000, value}});
            // Only the low two bits are compared with the key, so key 1 opens for 1 and for 5.
            // Open CHR reads 2, the 1 KB bank of $0ABC. Hidden CHR reads $BD, the low address byte
            // $BC with bit 0 set.
            EXPECT_EQ(hw_cart_chr_read(0x0ABC), value % 4 == key ? 2 : 0xBD);
        }
    }
}

TEST(LatchBoards, Sunsoft3RDisconnectsItsChrRam) {
    insert_without_conflicts({.mapper = 93, .chr_kb = 0});
    // The RAM is connected at power-on, so this byte is stored.
    hw_cart_chr_write(0x1234, 0x77);
    write({{0x8000, 0}});
    hw_cart_chr_write(0x1234, 0x88);
    // Bit 0 of the latch is clear, so the RAM does not answer and the read gives the low byte of
    // the address, $34.
    EXPECT_EQ(hw_cart_chr_read(0x1234), 0x34);
    write({{0x8000, 1}});
    // Finding $77 again shows that the write of $88 was lost and that disconnecting keeps the
    // contents.
    EXPECT_EQ(hw_cart_chr_read(0x1234), 0x77);
}

TEST(LatchBoards, OekaKidsLatchesOnEnteringTheNametables) {
    insert(typical_image(96));
    // Bits 8 and 9 of the address become the bank when it moves into the nametables from outside.
    // $2200 gives 2. $23C0 would give 3 but is already inside, and $0100 merely leaves. $2D00
    // enters again and gives 1, which $3F00 does not alter. The order matters, since each step
    // depends on the address before it.
    const std::pair<uint16_t, uint32_t> steps[] = {
        {0x2200, 2}, {0x23C0, 2}, {0x0100, 2}, {0x2D00, 1}, {0x3F00, 1}};
    for (const auto& [address, bank] : steps) {
        hw_cart_ppu_addr_watched(address);
        // Two banks of 4 KB: the address moves the lower one, while the upper one stays at 3.
        EXPECT_EQ(current_mapping().chr, banks({bank, 3})) << std::hex << address;
    }
}

} // namespace
} // namespace test
