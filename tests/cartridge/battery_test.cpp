// The layout of battery saves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hardware/cyc_machine.h"
#include "tests/cartridge/slot.h"
#include "tests/support/random_data.h"
#include "util/text.h"

namespace test {
namespace {

// Checks which bytes a battery save holds by comparing the import and export calls with the raw
// cartridge memories. The table test imports random bytes, powers on and looks for them at the
// expected offsets; the other tests cover volatile RAM, the erased state and refused calls. All of
// them work on the one global cartridge, so each inserts its own image first.
constexpr size_t KB = 1024;

Bytes exported(unsigned index) {
    Bytes blob(cyc_nvram_size(index));
    EXPECT_TRUE(cyc_nvram_export(index, blob.data(), blob.size()));
    return blob;
}

TEST(Battery, BlobsLandInTheirMemoriesAndSurvivePowerOn) {
    enum Memory { kWram, kChr, kExram, kFirstEeprom, kSecondEeprom };
    struct Range {
        Memory memory;
        size_t start, size;
    };
    struct Case {
        InesImage image;
        // The ranges are joined in this order and compared with the blob, so order counts as well
        // as place. An empty layout expects a save of zero bytes, which must still import and
        // export successfully.
        std::vector<Range> layout;
        unsigned index = 0;
    };
    const InesImage datach = {.mapper = 157, .chr_kb = 0};
    // Saved RAM lies after volatile RAM: 2 KB of prg_ram and 4 KB of prg_nvram put the save at
    // wram offsets 2048 to 6143.
    const Case cases[] = {
        {{.mapper = 4}, {}},
        {{.mapper = 4, .battery = true}, {{kWram, 0, 8 * KB}}},
        {{.mapper = 4, .battery = true}, {}, 1},
        {{.chr_kb = 0,
          .nes2 = true,
          .prg_ram = 2 * KB,
          .prg_nvram = 4 * KB,
          .chr_ram = 8 * KB,
          .chr_nvram = KB},
         {{kWram, 2 * KB, 4 * KB}, {kChr, 8 * KB, KB}}},
        {{.mapper = 80, .battery = true}, {{kWram, 0, 128}}},
        {{.mapper = 5}, {}},
        {{.mapper = 5, .nes2 = true, .prg_nvram = 8 * KB}, {{kWram, 0, 8 * KB}, {kExram, 0, KB}}},
        {{.mapper = 5, .battery = true, .nes2 = true}, {{kExram, 0, KB}}},
        {{.mapper = 19}, {}},
        {{.mapper = 19, .battery = true}, {{kWram, 0, 8 * KB}, {kExram, 0, 128}}},
        {{.mapper = 19, .submapper = 1}, {{kExram, 0, 128}}},
        {{.mapper = 16}, {}},
        {{.mapper = 16, .battery = true}, {{kFirstEeprom, 0, 256}}},
        {{.mapper = 159}, {{kFirstEeprom, 0, 128}}},
        {{.mapper = 153, .chr_kb = 0}, {{kWram, 0, 8 * KB}}},
        {datach, {}},
        {datach, {{kFirstEeprom, 0, 256}}, 1},
        {datach, {}, 2},
        {{.mapper = 157, .chr_kb = 0, .battery = true}, {{kSecondEeprom, 0, 128}}},
    };
    Random random;
    for (const Case& board : cases) {
        SCOPED_TRACE(text_format("case %td, mapper %u", &board - cases, board.image.mapper));
        insert(board.image);
        const Bytes blob = random.bytes(cyc_nvram_size(board.index));
        ASSERT_TRUE(cyc_nvram_import(board.index, blob.data(), blob.size()));
        cyc_power_on(0);

        // Indexed by Memory, so the pointers must keep the order of its enumerators.
        const uint8_t* memories[] = {hw_cart.wram, hw_cart_chr_data, hw_cart.exram, hw_cart.eeprom[0].data,
                                     hw_cart.eeprom[1].data};
        Bytes stored;
        for (const auto& [memory, start, size] : board.layout)
            stored.insert(stored.end(), memories[memory] + start, memories[memory] + start + size);
        EXPECT_EQ(stored, blob);
        EXPECT_EQ(exported(board.index), blob);
    }
}

TEST(Battery, PowerOnClearsTheVolatileRamBeforeIt) {
    insert({.nes2 = true, .prg_ram = 4 * KB, .prg_nvram = 4 * KB});
    // With 4 KB of each kind, $6FFF is the last volatile byte and $7000 the first saved one.
    write({{0x6FFF, 1}, {0x7000, 2}});
    hw_cart_power_on();
    EXPECT_EQ(read_low(0x6FFF), 0);
    EXPECT_EQ(read_low(0x7000), 2);
}

TEST(Battery, BandaiMemoriesStartErased) {
    for (const unsigned mapper : {153, 159}) {
        insert(typical_image(mapper));
        EXPECT_THAT(exported(0), testing::Each(0xFF)) << mapper;
    }
}

TEST(Battery, RefusesAnyOtherSize) {
    insert({.mapper = 4, .battery = true});
    // One byte longer than the save, so the largest size tried stays in bounds; the fill shows
    // whether a refused export wrote anything.
    Bytes buffer(8 * KB + 1, 0x77);
    for (const size_t size : {size_t{0}, 8 * KB - 1, 8 * KB + 1}) {
        EXPECT_FALSE(cyc_nvram_import(0, buffer.data(), size));
        EXPECT_FALSE(cyc_nvram_export(0, buffer.data(), size));
    }
    EXPECT_FALSE(cyc_nvram_import(0, nullptr, 8 * KB));
    EXPECT_FALSE(cyc_nvram_export(0, nullptr, 8 * KB));
    EXPECT_THAT(buffer, testing::Each(0x77));
    EXPECT_THAT(exported(0), testing::Each(0));
}

} // namespace
} // namespace test
