// The PPU's record: its values at power-on, its dump and hash, and loading it.
#include <gmock/gmock.h>

#include <cstring>
#include <random>

#include "hardware/hw_mapper.h"
#include "tests/ppu/rig.h"

namespace test {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsSupersetOf;

std::vector<std::string> dump_lines() {
    return split_lines(printed(ppu_state_dump));
}

TEST(PpuPowerOn, ReplacesEverythingWithTheKnownValues) {
    // Junk goes in first, so that a field which power-on fails to set shows up as 0x55 rather than
    // as a lucky zero.
    std::memset(&ppu, 0x55, sizeof ppu);
    std::ranges::fill(hw_frame_index, 0x55);
    boot(InesImage{}.bytes());

    const std::span ciram(ppu.ciram);
    for (size_t row = 0; row < 0x800; row += 4) {
        // Bit 4 of the offset swaps the pattern every 16 bytes: offsets 0 to 15 begin with F0 F0,
        // 16 to 31 with 0F 0F.
        if (row & 16)
            ASSERT_THAT(ciram.subspan(row, 4), ElementsAre(0x0F, 0x0F, 0xF0, 0xF0)) << row;
        else
            ASSERT_THAT(ciram.subspan(row, 4), ElementsAre(0xF0, 0xF0, 0x0F, 0x0F)) << row;
    }
    EXPECT_THAT(ciram.subspan(0x800), Each(0));
    EXPECT_THAT(ppu.palette, ElementsAreArray({0, 0, 0x28, 0, 0, 8, 0,    0, 0, 1, 1, 0x20, 0, 8,    0, 2,
                                               0, 0, 0,    0, 0, 2, 0x21, 0, 0, 0, 0, 0,    0, 0x10, 0, 0}));
    EXPECT_THAT(ppu.oam, Each(0));
    EXPECT_THAT(ppu.oam2, Each(0xFF));
    EXPECT_THAT(hw_frame_index, Each(0));
    EXPECT_THAT(ppu.nat.nat_land_time, Each(kPpuNever));
    EXPECT_THAT(dump_lines(), IsSupersetOf({"ppu.scanline 0000", "ppu.dot 0000", "ppu.odd_frame 01"}));
    EXPECT_EQ(ppu.io_decay_next, kPpuNever);
    EXPECT_EQ(ppu.nat.nat_clock, 1u);
}

TEST(PpuPowerOn, SparesBatteryBackedPatterns) {
    const Bytes image = InesImage{.chr_kb = 0, .battery = true, .nes2 = true, .chr_nvram = 0x2000}.bytes();
    for (uint32_t alignment = 0; alignment < 4; ++alignment) {
        boot(image);
        // Marked after the boot, so that only the second power-on could wipe it.
        hw_cart_chr_data[0] = 0x5A;
        cyc_power_on(alignment);
        run_cycles(10);
        EXPECT_EQ(hw_cart_chr_data[0], 0x5A) << "alignment " << alignment;
    }
}

TEST(PpuDump, ShowsBytesInMemoryOrderAndShiftersAsPlanes) {
    start_ppu();
    run_to({261, 0});
    // The record keeps two bits per pixel, the dump one plane per line. The pairs 11, 10, 01 have
    // low bits 1, 0, 1, giving A0, and high bits 1, 1, 0, giving C0. `bg_lo` supplies the first
    // byte of each plane, hence 01A0 and 00C0.
    ppu.bg_hi = 0b11'10'01'00'00'00'00'00;
    ppu.bg_lo = 0b00'00'00'00'00'00'00'01;
    ppu.attr_lo = 0b10'10'10'10'10'10'10'10;

    const std::vector<std::string> lines = dump_lines();
    ASSERT_EQ(lines.size(), 110u);
    EXPECT_EQ(lines.front(), "ppu.scanline 0501");
    const std::string zero_group = " " + std::string(64, '0');
    EXPECT_THAT(lines, IsSupersetOf<std::string>({"ppu.bg_lo 01A0", "ppu.bg_hi 00C0", "ppu.attr_lo 0000",
                                                  "ppu.attr_hi FF00",
                                                  "ppu.io_decay_deadline" + zero_group + zero_group}));
    EXPECT_THAT(lines.back(), testing::StartsWith("ppu.nat "));
}

TEST(PpuHash, FoldsExactlyTheBytesOfTheDump) {
    start_ppu();
    write_register(kPpuMask, kShowAll);
    run_to({100, 100});

    uint64_t polynomial = 0;
    for (std::string line : dump_lines()) {
        // Drops the field's name, then the spaces between groups, to leave two hex digits per
        // byte. Scanline 100 leaves 6400, which takes the polynomial from 0 to 100 and then to 100
        // * 131 + 0 = 13100.
        line.erase(0, line.find(' '));
        std::erase(line, ' ');
        for (size_t i = 0; i < line.size(); i += 2)
            polynomial = polynomial * 131 + std::stoi(line.substr(i, 2), nullptr, 16);
    }
    constexpr uint64_t kSeed = 0x1234'5678;
    EXPECT_EQ(ppu_state_hash(kSeed), kSeed ^ (polynomial + 0x9E3779B97F4A7C15 + (kSeed << 6) + (kSeed >> 2)));
}

TEST(PpuReload, ResumesInTheMiddleOfAnAccess) {
    start_ppu();
    write_register(kPpuMask, kShowAll);
    // `write_at` adds no settling cycles, unlike `write_register`, so the copy below is taken
    // while the access is still under way.
    write_at({50, 100}, kPpuData, 0x5A);
    const Ppu saved = ppu;
    run_to({52, 100}); // in a render span, with the sequencer at rest
    const std::vector<std::string> expected = dump_lines();

    // Goes back two lines and plays the same dots again, which must end in the same dump.
    ppu = saved;
    ppu_state_reloaded();
    run_to({52, 100});
    EXPECT_EQ(dump_lines(), expected);
}

// The sanitizers see what else goes wrong here.
TEST(PpuReload, SurvivesADamagedRecord) {
    // Seeded by default, so each run of the test damages the records in the same way.
    std::mt19937 random;
    for (int round = 0; round < 100; ++round) {
        start_ppu({.region = round % 4 ? kRegionNtsc : kRegionPal});
        for (std::byte& byte : std::as_writable_bytes(std::span(&ppu, 1)))
            byte = std::byte(random());
        // Mixes positions within the picture with wild ones: round 0 leaves both fields raw, round
        // 1 bounds both, round 2 only the dot and round 3 only the line.
        if (round % 2) ppu.scanline %= 240;
        if (round % 3) ppu.dot %= 341;
        ppu_state_reloaded();
        run_cycles(300);
        ASSERT_LT(std::ranges::max(hw_frame_index), 512);
    }
}

} // namespace
} // namespace test
