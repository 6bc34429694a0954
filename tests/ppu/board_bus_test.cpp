// The video bus as a cartridge sees it, and the ways in which a cartridge can answer on it.
#include <gmock/gmock.h>

#include "hardware/hw_mapper.h"
#include "tests/ppu/rig.h"

namespace test {
namespace {

using testing::ElementsAre;

TEST(VideoBus, CarriesEveryFetchOfALineInOrder) {
    static std::vector<uint16_t> reads;
    start_ppu();
    std::ranges::fill(ppu.ciram, 0x42);
    std::ranges::fill(ppu.oam, 0xFF);
    std::ranges::copy(std::array{8, 0x35, 0x80, 0}, ppu.oam); // tall, upside down, from the upper table
    write_register(kPpuCtrl, 0x30);
    write_register(kPpuMask, kShowAll);
    run_to({261, 0});
    run_to({10, 0});

    reads.clear();
    hw_board.chr_read = [](uint16_t address) {
        reads.push_back(address);
        return uint8_t(0);
    };
    hw_board.nt_read = [](uint16_t address, bool, uint8_t*) {
        reads.push_back(address);
        return false;
    };
    run_to({11, 2});

    ASSERT_EQ(reads.size(), 171u);
    const std::span line(reads);
    EXPECT_THAT(line.first(4), ElementsAre(0x2022, 0x23C0, 0x1422, 0x142A)) << "the line's third tile";
    EXPECT_THAT(line.subspan(130, 4), ElementsAre(0x1355, 0x135D, 0x2020, 0x2020)) << "sprite 0, row 13";
    EXPECT_THAT(line.subspan(160, 4), ElementsAre(0x2020, 0x23C0, 0x1423, 0x142B))
        << "the next line's first tile";
    EXPECT_THAT(line.last(3), ElementsAre(0x2022, 0x2022, 0x2022)) << "what the MMC5 counts lines by";
}

TEST(VideoBus, LetsTheBoardRouteNametablesAndPatterns) {
    static uint8_t board_cell;
    start_ppu();
    hw_board.nt_page = [](uint16_t address) { return address < 0x2400; };
    hw_board.nt_write = [](uint16_t address, uint8_t value) {
        if (address == 0x2C00) board_cell = value;
        return address == 0x2C00;
    };
    hw_board.nt_read = [](uint16_t address, bool, uint8_t* value) {
        if (address == 0x2C00) *value = board_cell;
        return address == 0x2C00;
    };
    hw_cart.ciram_chr_mask = 1 << 5;
    hw_cart.chr_off[5] = 0x400;

    poke(0x2C00, 1);
    EXPECT_EQ(peek(0x2C00), 1);
    EXPECT_NE(ppu.ciram[0], 1);

    poke(0x2007, 2);
    EXPECT_EQ(peek(0x1407), 2);
    poke(0x1408, 3);
    EXPECT_EQ(ppu.ciram[0x408], 3);
}

TEST(VideoBus, TripsTheMmc2LatchBetweenTwoTiles) {
    start_ppu({}, {.mapper = 9, .prg_kb = 128, .chr_kb = 128});
    hw_cart_cpu_write(0xD000, 1); // after tile $FD
    hw_cart_cpu_write(0xE000, 2); // after tile $FE, and at power-on
    std::ranges::fill(ppu.ciram, 0);
    ppu.ciram[10] = 0xFD;
    ppu.ciram[20] = 0xFE;
    write_register(kPpuCtrl, 0x10);
    write_register(kPpuMask, 0x0A);
    run_to({261, 0});

    // Every pattern byte is the number of its 1 KB bank. The two triggers still come from the old one.
    for (const auto& [column, bank] : {std::pair{9, 8}, {10, 11}, {11, 4}, {20, 7}, {21, 8}}) {
        run_to({0, (column - 1) * 8 + 1});
        EXPECT_THAT((std::array{ppu.lo_plane, ppu.hi_plane}), testing::Each(bank)) << "column " << column;
    }
}

} // namespace
} // namespace test
