// What holds for every board: the table, power-on, and staying inside its memories.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "hardware/hw_disk.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_native.h"
#include "tests/cartridge/slot.h"
#include "tests/support/random_data.h"

namespace test {
namespace {

using testing::ElementsAre;

// The predicate takes no argument because it looks at the global cart, which holds the mapper's
// typical image by then. It may change that cart, as the next round inserts a new one. Results
// keep the order of known_mappers().
template <typename Predicate>
std::vector<unsigned> mappers_where(Predicate holds) {
    std::vector<unsigned> mappers;
    for (const unsigned mapper : known_mappers()) {
        insert(typical_image(mapper));
        if (holds()) mappers.push_back(mapper);
    }
    return mappers;
}

TEST(BoardTable, KnowsItsBoards) {
    EXPECT_EQ(known_mappers().size(), 79u);
    EXPECT_STREQ(hw_cart_mapper_name(552), "Taito X1-017 (NES 2.0)");
    EXPECT_STREQ(hw_cart_mapper_name(6), "unsupported");
    EXPECT_STREQ(hw_cart_mapper_name(0x10000), "unsupported");
    EXPECT_THAT(mappers_where([] { return !hw_cart_board_built(hw_cart.mapper); }), testing::IsEmpty());
    EXPECT_THAT(mappers_where(hw_cart_famicom_only), ElementsAre(19, 24, 26, 85));
}

TEST(BoardTable, SaysWhatEachBoardNeeds) {
    EXPECT_THAT(mappers_where([] { return hw_cart.ppu_watch; }),
                ElementsAre(1, 4, 48, 64, 96, 118, 119, 153, 155, 157, 158));
    EXPECT_THAT(
        mappers_where([] { return hw_cart.cpu_clocked; }),
        ElementsAre(5, 16, 18, 19, 21, 23, 24, 25, 26, 40, 48, 64, 65, 67, 69, 73, 85, 153, 157, 158, 159));
    EXPECT_THAT(mappers_where(hw_cart_drives_nt_a10), ElementsAre(5, 19, 24, 26, 95, 118, 158, 207));
    EXPECT_THAT(mappers_where(hw_cart_native_decline), ElementsAre(5, 48, 64, 118, 119, 153, 157, 158));
    // Plain mapper 25 is in the cpu_clocked list above, but its submapper 3 must not be: the flag
    // depends on the submapper as well as the mapper number.
    insert(typical_image(25, 3));
    EXPECT_FALSE(hw_cart.cpu_clocked);
}

TEST(BoardTable, GivesWorkRamToARecordWithoutHeaderSizes) {
    // Clearing the header drops its RAM sizes, so the second power-on must fall back on the
    // board's own default. The boards in the list then answer with 8 KB ($2000).
    const auto gets_work_ram = [] {
        hw_cart.header = {};
        hw_cart_power_on();
        return hw_cart.wram_present && hw_cart.wram_size == 0x2000;
    };
    EXPECT_THAT(mappers_where(gets_work_ram),
                ElementsAre(1, 4, 5, 10, 21, 23, 24, 25, 26, 34, 68, 69, 73, 85, 118, 153, 155));
}

TEST(DiskSystem, IsInert) {
    insert(typical_image(4));
    hw_cart.mapper = kMapperDiskSystem;
    hw_cart_power_on();
    write({{0x6000, 1}, {0x8000, 1}});
    EXPECT_EQ(hw_cart.wram[0], 0);
    EXPECT_EQ(read_low(0x6000), std::nullopt);
    EXPECT_TRUE(hw_cart.clock_late);
    EXPECT_STREQ(hw_cart_native_decline(), "no_disk_system_provider_in_this_build");
    EXPECT_EQ(hw_cart_native_deadline(), 0u);

    // The callback captures nothing and can reach a local vector only because it is static. A
    // static also survives a repeated run, hence the clear.
    static std::vector<uint64_t> cycles;
    cycles.clear();
    hw.cycles = 10;
    // The clock moves before each call, so a start at 10 is seen as 11, 12 and 13. Both runs, with
    // and without a callback, must leave hw.cycles at 10 again.
    fds_native_run(3, [] { cycles.push_back(hw.cycles); });
    fds_native_run(3, nullptr);
    EXPECT_THAT(cycles, ElementsAre(11, 12, 13));
    EXPECT_EQ(hw.cycles, 10u);
}

// One random access of each kind.
void exercise(Random& random) {
    constexpr uint16_t kLowRegisters[] = {0x4100, 0x4800, 0x5FF0, 0x6000, 0x7EF0, 0x7FF0};
    const uint16_t low_address = kLowRegisters[random.below(std::size(kLowRegisters))] + random.below(16);
    write({{uint16_t(kPrgStart + random.below(0x8000)), uint8_t(random.below(256))},
           {low_address, uint8_t(random.below(256))}});
    read_low(kCartridgeStart + random.below(kPrgStart - kCartridgeStart));
    clock_board();

    // The nametable address ends at $3EFF ($2000 + $1EFF), just short of the palette at $3F00.
    const uint16_t pattern = random.below(0x2000), nametable = 0x2000 + random.below(0x1F00);
    uint8_t value = 0;
    hw_cart_ppu_addr_watched(random.below(2) ? pattern : nametable);
    hw_cart_nt_read(nametable, true, &value);
    hw_cart_nt_write(nametable, 0);
    hw_cart_chr_write(pattern, hw_cart_chr_read(pattern));
    hw_cart_ppu_rd(false);
}

testing::AssertionResult slots_are_sound() {
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        // A mapped slot must start inside the PRG ROM, and the pointer in hw_native_interval must
        // name the same byte. A slot marked unmapped skips both tests.
        const uint32_t prg = hw_cart.prg_off[slot];
        const bool prg_sound =
            prg == kPrgSlotUnmapped || (prg < hw_cart.prg_banks * kPrgSlotSize &&
                                        hw_native_interval.prg_slot[slot] == hw_cart_prg_data + prg);
        // CHR RAM can lie behind the CHR ROM, so the limit is the further of the two ends.
        const uint32_t chr_end =
            std::max(hw_cart.chr_banks * kChrSlotSize, hw_cart.chr_ram_offset + hw_cart.chr_ram_size);
        if (!prg_sound || hw_cart.chr_off[slot] >= chr_end)
            return testing::AssertionFailure() << "slot " << slot;
    }
    return testing::AssertionSuccess();
}

// The smallest memories that a header can ask for: 4 KB of PRG ROM and 128 bytes of each RAM.
Bytes tiny_image(unsigned mapper) {
    Bytes image =
        InesImage{.mapper = mapper, .chr_kb = 0, .nes2 = true, .prg_ram = 128, .chr_ram = 128}.bytes();
    // With $F in the low nibble of byte 9, NES 2.0 reads byte 4 as an exponent and a multiplier
    // instead of a bank count. 12 << 2 is exponent 12 with multiplier field 0, which gives 2^12 *
    // 1 = 4096 bytes.
    image[4] = 12 << 2;
    image[9] = 0x0F;
    return image;
}

TEST(EveryBoard, StaysInsideItsMemoriesWhateverIsWritten) {
    Random random;
    for (const unsigned mapper : known_mappers()) {
        // Neither size is a power of two, so a mask is not enough to keep a bank in range: 48 KB
        // has 4 KB banks 0 to 11, and masking with 15 would let 12 to 15 through.
        const InesImage odd_sizes = {.mapper = mapper, .prg_kb = 48, .chr_kb = 24};
        for (const Bytes& image : {typical_image(mapper).bytes(), odd_sizes.bytes(), tiny_image(mapper)}) {
            if (!try_load(image)) continue;
            for (int step = 0; step < 2000; ++step) {
                ASSERT_TRUE(slots_are_sound())
                    << "mapper " << mapper << ", " << hw_cart.prg_size << " bytes of PRG";
                exercise(random);
            }
        }
    }
}

TEST(EveryBoard, PowersOnAsItWasLoaded) {
    Random random;
    for (const unsigned mapper : known_mappers()) {
        if (!try_load(typical_image(mapper).bytes())) continue;
        const auto loaded = std::make_unique<HwCart>(hw_cart);
        for (int step = 0; step < 500; ++step)
            exercise(random);
        hw_cart_power_on();
        // What the battery keeps may have been written meanwhile.
        const HwCartHeader& header = hw_cart.header;
        // Battery RAM follows the volatile part of wram. Copying the live bytes into the snapshot
        // takes them out of the comparison below, and the EEPROM loop does the same for those
        // chips.
        std::copy_n(hw_cart.wram + header.prg_ram_size, header.prg_nvram_size,
                    loaded->wram + header.prg_ram_size);
        for (size_t chip = 0; chip < std::size(hw_cart.eeprom); ++chip)
            std::ranges::copy(hw_cart.eeprom[chip].data, loaded->eeprom[chip].data);
        // Comparing the whole struct means that a field which power-on forgets to reset fails here
        // without being named.
        EXPECT_EQ(std::memcmp(&hw_cart, loaded.get(), sizeof hw_cart), 0) << "mapper " << mapper;
    }
}

} // namespace
} // namespace test
