// Corrections from the table of known dumps, with made-up rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/cartridge/slot.h"
#include "util/byte_order.h"

namespace test {
namespace {

using testing::FieldsAre;

// Leaving out the header lets a test change header bytes without changing the CRC that rows are
// matched by.
uint32_t zlib_crc(const Bytes& image, size_t start = kInesHeaderSize) {
    return crc32(0, image.data() + start, image.size() - start);
}

class KnownDumps : public testing::Test {
protected:
    // The global table points into rows_, which dies with the fixture, so the shipped rows must be
    // back before then.
    void TearDown() override { nes_known_dumps = shipped_; }

    // The header that the image is loaded with when the table holds these rows.
    HwCartHeader loaded(const Bytes& image, std::vector<NesKnownDump> rows) {
        // The table only refers to its rows. They have to move into the member first, or it would
        // point at a parameter that is gone after the return. The cart stays loaded, so tests can
        // look at hw_cart as well as the returned header.
        rows_ = std::move(rows);
        nes_known_dumps = rows_;
        insert_file(image);
        return hw_cart.header;
    }

    // All images of the default size have this CRC, whatever their header says.
    const uint32_t crc_ = zlib_crc(InesImage{}.bytes());

private:
    const std::span<const NesKnownDump> shipped_ = nes_known_dumps;
    std::vector<NesKnownDump> rows_;
};

TEST_F(KnownDumps, FirstRowWithTheCrcAndEitherMapperWins) {
    const std::vector<NesKnownDump> rows = {
        {.crc = crc_ + 1, .mapper = 48, .other_mapper = 33},
        {.crc = crc_, .mapper = 152, .other_mapper = 70},
        {.crc = crc_, .mapper = 23, .other_mapper = 33, .submapper = 2, .mirroring = kKnownVertical},
        {.crc = crc_, .mapper = 4, .other_mapper = 33, .mirroring = kKnownHorizontal, .four_screen = 1},
    };
    const auto board = [&](const InesImage& image) {
        const HwCartHeader header = loaded(image.bytes(), rows);
        return std::tuple(hw_cart.mapper, header.submapper, header.vertical, header.four_screen);
    };
    // The first row has another CRC and the second names neither 33 nor its match, so the third
    // wins, ahead of the fourth, which also lists 33.
    EXPECT_THAT(board({.mapper = 33, .four_screen = true}), FieldsAre(23, 2, 1, 0));
    // This row states no mirroring, so the header's vertical bit stays.
    EXPECT_THAT(board({.mapper = 70, .vertical = true}), FieldsAre(152, 0, 1, 0));
    EXPECT_THAT(board({.mapper = 4, .vertical = true}), FieldsAre(4, 0, 0, 1));
    EXPECT_THAT(board({.mapper = 2}), FieldsAre(2, 0, 0, 0));
    // The same mapper and CRC as the first check, but an NES 2.0 header keeps its mapper.
    EXPECT_THAT(board({.mapper = 33, .nes2 = true}), FieldsAre(33, 0, 0, 0));
}

TEST_F(KnownDumps, RowsGiveWorkRamUnlessACommonBoardStatesItsOwn) {
    const auto memory = [&](uint16_t mapper, uint8_t stated_pages, uint8_t has_ram_sizes) {
        Bytes image = InesImage{.mapper = mapper}.bytes();
        // Byte 8 counts 8 KB pages of work RAM. Mapper 1 keeps the one page it states, whereas
        // mapper 21 takes the row's 2048 battery-backed bytes in spite of it.
        image[8] = stated_pages;
        const HwCartHeader header = loaded(
            image, {{.crc = crc_, .mapper = mapper, .has_ram_sizes = has_ram_sizes, .prg_nvram_size = 2048}});
        return std::tuple(header.prg_ram_size, header.prg_nvram_size, header.battery);
    };
    EXPECT_THAT(memory(1, 0, 1), FieldsAre(0, 2048, 1));
    EXPECT_THAT(memory(1, 0, 0), FieldsAre(32768, 0, 0));
    EXPECT_THAT(memory(1, 1, 1), FieldsAre(8192, 0, 0));
    EXPECT_THAT(memory(21, 1, 1), FieldsAre(0, 2048, 1));
}

TEST_F(KnownDumps, Nes2HeadersLearnOnlyAMissingSubmapper) {
    const std::vector<NesKnownDump> rows = {{.crc = crc_, .mapper = 185, .submapper = 6},
                                            {.crc = crc_, .mapper = 210, .submapper = 1}};
    EXPECT_EQ(loaded(InesImage{.mapper = 185, .nes2 = true}.bytes(), rows).submapper, 6);
    EXPECT_EQ(loaded(InesImage{.mapper = 185, .submapper = 4}.bytes(), rows).submapper, 4);
    EXPECT_EQ(loaded(InesImage{.mapper = 210, .nes2 = true}.bytes(), rows).submapper, 1);
}

TEST_F(KnownDumps, RepairAChrCountThatIsTooSmall) {
    Bytes image = InesImage{.mapper = 33, .chr_kb = 32}.bytes();
    // The header now claims 8 KB of CHR although 32 KB follow the PRG ROM.
    image[5] = 1;
    NesKnownDump row = {.crc = zlib_crc(image),
                        .mapper = 48,
                        .other_mapper = 33,
                        .prg_rom_size = 32768,
                        .chr_rom_size = 32768};
    EXPECT_EQ(loaded(image, {row}).chr_rom_size, 32768u);
    EXPECT_EQ(hw_cart.mapper, 48);
    // CHR bytes hold the number of their 1 KB bank, so 31 at the very end shows that all 32 KB
    // were loaded.
    EXPECT_EQ(hw_cart_chr_data[32767], 31);

    // 32 KB of PRG and 64 KB of CHR are more than the file holds, so the whole row is passed over,
    // its mapper included.
    row.chr_rom_size = 65536;
    EXPECT_EQ(loaded(image, {row}).chr_rom_size, 8192u);
    EXPECT_EQ(hw_cart.mapper, 33);
}

// Rewrites the last four bytes so that the data after the header has the CRC `wanted`.
void forge_crc(Bytes& image, uint32_t wanted) {
    constexpr uint32_t kPolynomial = 0xEDB88320;
    uint32_t state = ~wanted;
    // Runs the CRC register backwards over 32 bits. The polynomial has its top bit set, so a set
    // top bit means that the forward step shifted out a 1 and applied the polynomial: both are
    // undone. What remains is the register before the last four bytes, XORed with those bytes.
    for (int bit = 0; bit < 32; ++bit)
        state = state >> 31 ? (state ^ kPolynomial) << 1 | 1 : state << 1;
    // The register after all but the last four bytes. XORing it out leaves the bytes to store,
    // lowest first because the CRC takes them in that order.
    const uint32_t state_before = ~zlib_crc({image.begin(), image.end() - 4});
    store_le(&image[image.size() - 4], state ^ state_before);
}

TEST_F(KnownDumps, OneImageOfMapper257IsAnMmc1) {
    Bytes image =
        InesImage{
            .mapper = 257, .prg_kb = 128, .chr_kb = 0, .battery = true, .prg_nvram = 8192, .chr_ram = 32768}
            .bytes();
    EXPECT_FALSE(try_load(image));
    forge_crc(image, 0x981FCEB6);
    // The table is empty here, so this correction does not come from a row.
    EXPECT_EQ(loaded(image, {}).mapper, 1);
    // The CRC leaves the header out and still matches, so the header must be part of the test for
    // this image.
    image[6] |= 1; // vertical mirroring: no longer that header
    EXPECT_FALSE(try_load(image));
}

} // namespace
} // namespace test
