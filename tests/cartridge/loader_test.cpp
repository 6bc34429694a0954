// Reading headers, refusing images, and the identity of the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "hardware/hw_native.h"
#include "tests/cartridge/slot.h"
#include "tests/support/test_data.h"
#include "util/text.h"

namespace test {
namespace {

using testing::Each;
using testing::HasSubstr;

constexpr size_t KB = 1024;

// The image with some header bytes replaced, as {offset, value}.
Bytes patched(const InesImage& image, const std::vector<std::pair<size_t, uint8_t>>& changes) {
    // The changes go over the finished bytes, so a test can make headers the builder would not
    // write. Each offset must lie inside the image, because the index is not checked.
    Bytes bytes = image.bytes();
    for (const auto& [offset, value] : changes)
        bytes[offset] = value;
    return bytes;
}

// Keeps the first `size` bytes. The size must not exceed the length of the image, since the end
// iterator is computed without a check.
Bytes cut_to(Bytes bytes, size_t size) {
    return {bytes.begin(), bytes.begin() + size};
}

// The script prints one line per image, and the test rebuilds that whole line from the loaded
// cartridge. The path comes last, so it is found by searching for the ROM directory and may
// contain spaces.
TEST(Loader, AgreesWithAnIndependentReadingOfTheConformanceRoms) {
    REQUIRE_TEST_ROMS();
    const auto lines = split_lines(run_script("tests/cartridge/describe_images.py", {test_roms_dir()}));
    // Without this, a script that printed nothing would let the loop pass with no image checked.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        const std::string path = line.substr(line.find(test_roms_dir()));
        ASSERT_TRUE(try_load(read_bytes(path))) << path << ": " << cyc_load_error();
        EXPECT_EQ(text_format("%u %u %u %u %u %s", hw_cart.mapper, hw_cart.prg_size,
                              hw_cart.header.chr_rom_size, hw_cart.wram_size, cyc_prg_hash(), path.c_str()),
                  line);
    }
}

// A refused load must leave no trace: the same cartridge stays in place through all the rows, and
// it is compared only after the last of them.
TEST(Loader, RefusesWithAReasonAndKeepsTheEarlierCartridge) {
    const InesImage nes2 = {.nes2 = true};
    // With a nibble of byte 9 at 0xF, the size byte means 2^(upper six bits) x (2 x lower two bits
    // + 1). So 10 << 2 | 1 is 3 KB, 108 is 2^27 or 128 MiB, and 0xFF is 7 x 2^63, which overflows
    // 64 bits. 26 << 2 is exactly 64 MiB: it passes the limit and fails only because the file is
    // shorter. In the older header byte 8 counts 8 KB units, so 17 asks for 136 KB.
    const std::pair<Bytes, const char*> cases[] = {
        {{}, "not an iNES"},
        {cut_to(InesImage{}.bytes(), 15), "not an iNES"},
        {patched({}, {{3, 0x1B}}), "not an iNES"},
        {cut_to(InesImage{}.bytes(), 16 + 40 * KB - 1), "shorter"},
        {patched({}, {{6, 0x04}}), "shorter"}, // a trainer that is not there
        {patched({}, {{4, 0}}), "less than 4 KB"},
        {patched(nes2, {{4, 10 << 2 | 1}, {9, 0x0F}}), "less than 4 KB"},
        {patched(nes2, {{4, 108}, {9, 0x0F}}), "64 MiB"},
        {patched(nes2, {{4, 0xFF}, {9, 0x0F}}), "64 MiB"},
        {patched(nes2, {{5, 25 << 2 | 1}, {9, 0xF0}}), "64 MiB"},
        {patched(nes2, {{4, 26 << 2}, {9, 0x0F}}), "shorter"},
        {patched({}, {{7, 0x01}}), "console type"},
        {patched(nes2, {{12, 3}}), "Dendy"},
        {InesImage{.mapper = 6}.bytes(), "mapper 6 is not supported"},
        {InesImage{.mapper = 20}.bytes(), "mapper 20 is not supported"},
        {InesImage{.mapper = 256}.bytes(), "mapper 256 is not supported"},
        {patched({}, {{8, 17}}), "128 KB of work RAM"},
        {InesImage{.chr_kb = 0, .nes2 = true, .chr_ram = 2048 * KB}.bytes(), "1 MiB of CHR RAM"},
        {InesImage{.nes2 = true, .chr_ram = 8 * KB}.bytes(), "mapper 0 (NROM) does not exist with"},
        {InesImage{.chr_kb = 0, .nes2 = true}.bytes(), "does not exist with"},
    };
    insert(typical_image(2));
    // Moves the board off its power-on state, so a refused load that merely reset the cartridge
    // would show up in the comparison.
    write({{0x8000, 3}});
    const auto before = std::make_unique<HwCart>(hw_cart);
    for (const auto& [image, reason] : cases) {
        EXPECT_FALSE(try_load(image)) << reason;
        // The rows run one after another, so each refusal also has to replace the message left by
        // the previous one.
        EXPECT_THAT(cyc_load_error(), HasSubstr(reason));
    }
    // The disk loader gets the 15-byte fragment and must leave the cartridge alone as well.
    EXPECT_FALSE(cyc_load_fds(cases[1].first.data(), cases[1].first.size()));
    EXPECT_EQ(std::memcmp(&hw_cart, before.get(), sizeof hw_cart), 0);
    // The comparison covers the struct but not the ROM it refers to, so a bank switch and a read
    // check that the old program is still there. Bank 5 of 16 KB begins at 4 KB page 20, the value
    // expected.
    write({{0x8000, 5}});
    EXPECT_EQ(hw_prg_read(0x8000, 0), 20);

    // A successful load clears the message of the last refusal.
    EXPECT_TRUE(try_load(InesImage{}.bytes()));
    EXPECT_STREQ(cyc_load_error(), "");
}

// Each row is an image that fits its board and one, just beyond a limit, that does not.
TEST(Loader, KnowsTheLimitsOfEachBoard) {
    struct Case {
        InesImage fits;
        // A plain function pointer: the lambdas below convert to it only as long as they capture
        // nothing.
        void (*spoil)(InesImage&);
    };
    const auto next_submapper = [](InesImage& image) { ++image.submapper; };
    // Toggles instead of setting, so it spoils boards that cannot have four screens as well as
    // mapper 77, which needs them.
    const auto four_screen = [](InesImage& image) { image.four_screen ^= true; };
    const auto more_prg = [](InesImage& image) { image.prg_kb += 16; };
    const auto more_chr = [](InesImage& image) { image.chr_kb += 8; };
    // Doubling keeps the size a power of two, as the NES 2.0 header stores it. The floor of 128
    // bytes, the smallest size that header can name, turns no RAM into some.
    const auto more_ram = [](InesImage& image) { image.prg_ram = std::max<size_t>(image.prg_ram * 2, 128); };
    // Swaps the CHR ROM for RAM. On mapper 96, which has no CHR ROM to lose, it instead cuts the
    // 32 KB of RAM to 8 KB.
    const auto chr_ram = [](InesImage& image) {
        image.chr_kb = 0;
        image.chr_ram = 8 * KB;
    };
    // Some images appear twice with different changes because limits can depend on each other.
    // Mapper 1 takes 32 KB of RAM with the default CHR, but with 64 KB of CHR it stops at 16 KB,
    // and neither the RAM nor the CHR may then grow.
    const Case cases[] = {
        {{}, next_submapper},
        {{.mapper = 1}, four_screen},
        {{.mapper = 1, .prg_kb = 512}, more_prg},
        {{.mapper = 1, .prg_kb = 512}, more_chr},
        {{.mapper = 155, .chr_kb = 128}, more_chr},
        {{.mapper = 1, .prg_ram = 32 * KB}, more_ram},
        {{.mapper = 1, .chr_kb = 64, .prg_ram = 16 * KB}, more_ram},
        {{.mapper = 1, .chr_kb = 64, .prg_ram = 16 * KB}, more_chr},
        {{.mapper = 1, .submapper = 1, .prg_kb = 512, .prg_ram = 8 * KB}, more_ram},
        {{.mapper = 1, .submapper = 2, .prg_kb = 256, .prg_ram = 16 * KB}, more_prg},
        {{.mapper = 1, .submapper = 4, .prg_ram = 32 * KB}, more_chr},
        {{.mapper = 1, .submapper = 5}, more_prg},
        {{.mapper = 1, .submapper = 5}, next_submapper},
        {{.mapper = 2, .submapper = 2}, next_submapper},
        {{.mapper = 5, .prg_ram = 8 * KB, .prg_nvram = 32 * KB}, more_ram},
        {{.mapper = 5, .prg_kb = 1024}, more_prg},
        {{.mapper = 16, .submapper = 5, .prg_nvram = 256}, [](InesImage& image) { image.submapper = 4; }},
        {{.mapper = 16}, more_ram},
        {{.mapper = 18, .prg_ram = 8 * KB}, more_ram},
        {{.mapper = 19, .submapper = 5}, next_submapper},
        {{.mapper = 19, .submapper = 1}, more_ram},
        {{.mapper = 19}, chr_ram},
        {{.mapper = 23, .submapper = 3}, next_submapper},
        {{.mapper = 32, .submapper = 1}, four_screen},
        {{.mapper = 40, .prg_kb = 64}, more_prg},
        {{.mapper = 68}, chr_ram},
        {{.mapper = 71, .submapper = 1}, next_submapper},
        {{.mapper = 77, .chr_kb = 32, .four_screen = true, .chr_ram = 8 * KB}, more_chr},
        {{.mapper = 77, .four_screen = true, .chr_ram = 8 * KB}, four_screen},
        {{.mapper = 78, .submapper = 1}, next_submapper},
        {{.mapper = 78}, four_screen},
        {{.mapper = 96, .prg_kb = 128, .chr_kb = 0, .chr_ram = 32 * KB}, chr_ram},
        {{.mapper = 118}, four_screen},
        {{.mapper = 119, .chr_kb = 64, .chr_ram = 8 * KB}, more_chr},
        {{.mapper = 119, .chr_ram = 8 * KB}, chr_ram},
        {{.mapper = 153, .prg_kb = 512, .chr_kb = 0, .prg_nvram = 8 * KB, .chr_ram = 8 * KB}, more_prg},
        {{.mapper = 157, .prg_kb = 256, .chr_kb = 0, .chr_ram = 8 * KB}, more_prg},
        {{.mapper = 159, .chr_kb = 256, .prg_nvram = 128}, more_chr},
        {{.mapper = 185}, next_submapper},
        {{.mapper = 185, .submapper = 7}, more_chr},
        {{.mapper = 210, .submapper = 1, .prg_ram = 2 * KB}, next_submapper},
    };
    for (const Case& limit : cases) {
        // The distance from the start of the array is the row number, which together with the
        // mapper names the failing row.
        SCOPED_TRACE(text_format("case %td, mapper %u", &limit - cases, limit.fits.mapper));
        InesImage image = limit.fits;
        // The NES 2.0 header states the submapper and RAM sizes outright, so the row's own values
        // are tested and not defaults filled in for an older header.
        image.nes2 = true;
        // `insert` throws when the image is refused. It also accepts a board whose logic is not
        // built, provided the header fits, so this row checks the limits and not the emulation.
        EXPECT_NO_THROW(insert(image));
        limit.spoil(image);
        EXPECT_FALSE(try_load(image.bytes()));
        // The wording shows that the board's limits refused the image, and not, say, a file that
        // is too short.
        EXPECT_THAT(cyc_load_error(), HasSubstr("does not exist with"));
    }
}

// Only parses the header; no cartridge is inserted. The expected values are the sizes and wiring
// the parser supplies when the header is silent or vague.
TEST(Header, FillsInWhatItLeavesOut) {
    struct Case {
        Bytes image;
        // Sizes are in bytes. The two PRG sizes stand in every row, while the members with
        // defaults are written only when a row expects something else.
        size_t prg_ram, prg_nvram, chr_ram = 0;
        unsigned submapper = 0;
        bool four_screen = false;
    };
    const auto plain = [](const InesImage& image) { return image.bytes(); };
    // Sets byte 8, the count of 8 KB PRG RAM units in the older header: 2 gives 16 KB.
    const auto with_pages = [](const InesImage& image, uint8_t pages) {
        return patched(image, {{8, pages}});
    };
    // A battery moves the RAM to the non-volatile side, as the 32 KB of mapper 155 show. The board
    // can overrule the page count: mapper 80 gets 128 bytes although the header says 8 KB. Mapper
    // 78 turns the four-screen bit into submapper 3 and clears it. In an NES 2.0 header zero
    // normally stays zero, as for mapper 4, yet mappers 207 and 552 still get their RAM; 552 keeps
    // 8 KB of battery RAM when the header names it.
    const Case cases[] = {
        {plain({.chr_kb = 0, .battery = true}), 0, 0, 8 * KB},
        {with_pages({}, 2), 16 * KB, 0},
        {plain({.mapper = 1}), 32 * KB, 0},
        {plain({.mapper = 155, .battery = true}), 0, 32 * KB},
        {with_pages({.mapper = 1}, 1), 8 * KB, 0},
        {plain({.mapper = 5}), 64 * KB, 0},
        {plain({.mapper = 13, .chr_kb = 0}), 0, 0, 16 * KB},
        {with_pages({.mapper = 16}, 1), 0, 0},
        {plain({.mapper = 16, .battery = true}), 0, 256},
        {plain({.mapper = 19}), 0, 0},
        {plain({.mapper = 19, .battery = true}), 0, 8 * KB},
        {plain({.mapper = 34}), 0, 0},
        {plain({.mapper = 34, .chr_kb = 16}), 8 * KB, 0},
        {plain({.mapper = 77}), 0, 0, 8 * KB, 0, true},
        {plain({.mapper = 78, .four_screen = true}), 0, 0, 0, 3},
        {with_pages({.mapper = 80, .battery = true}, 1), 0, 128},
        {plain({.mapper = 82}), 5120, 0},
        {plain({.mapper = 96, .chr_kb = 0}), 0, 0, 32 * KB},
        {plain({.mapper = 119}), 0, 0, 8 * KB},
        {plain({.mapper = 153}), 0, 8 * KB},
        {plain({.mapper = 157, .battery = true}), 0, 128},
        {plain({.mapper = 159}), 0, 128},
        {with_pages({.mapper = 210}, 1), 0, 0, 0, 2},
        {plain({.mapper = 210, .battery = true}), 0, 8 * KB, 0, 1},
        {plain({.mapper = 4, .nes2 = true}), 0, 0},
        {plain({.mapper = 207, .nes2 = true}), 128, 0},
        {plain({.mapper = 210, .nes2 = true}), 0, 0, 0, 2},
        {plain({.mapper = 552}), 5120, 0},
        {plain({.mapper = 552, .prg_nvram = 8 * KB}), 0, 8 * KB},
    };
    for (const Case& expected : cases) {
        NesCartDescription description;
        ASSERT_TRUE(nes_cart_image(expected.image.data(), expected.image.size(), &description));
        const HwCartHeader& header = description.header;
        // Comparing the five fields as one tuple prints them all when any of them differs.
        EXPECT_THAT(std::tuple(header.prg_ram_size, header.prg_nvram_size, header.chr_ram_size,
                               header.submapper, header.four_screen),
                    testing::FieldsAre(expected.prg_ram, expected.prg_nvram, expected.chr_ram,
                                       expected.submapper, expected.four_screen))
            << "case " << &expected - cases << ", mapper " << header.mapper;
    }
}

TEST(Loader, PadsExponentSizesSkipsTheTrainerAndIgnoresTrailingBytes) {
    // 3 x 4 KB of PRG and 5 x 256 bytes of CHR.
    Bytes image = cut_to(
        patched({.nes2 = true, .timing = 1}, {{4, 12 << 2 | 1}, {5, 8 << 2 | 2}, {6, 0x04}, {9, 0xFF}}), 16);
    // The sections are the trainer, PRG, CHR and 100 trailing bytes, each filled with its own
    // value. A section read from the wrong offset therefore shows a foreign number.
    for (const auto& [size, value] : {std::pair(512, 1), {12 * KB, 2}, {1280, 3}, {100, 4}})
        image.insert(image.end(), size, value);
    insert_file(image);

    // The 16-byte header and the 512-byte trainer.
    EXPECT_EQ(hw_cart.data_offset, 528u);
    EXPECT_EQ(hw_cart.header.timing, kTimingPal);
    // 12 KB of PRG is padded to 16 KB, four banks of 4 KB, and 1280 bytes of CHR to 4 KB, four
    // banks of 1 KB.
    ASSERT_EQ(hw_cart.prg_banks, 4u);
    ASSERT_EQ(hw_cart.chr_banks, 4u);
    EXPECT_THAT(Bytes(hw_cart_prg_data, hw_cart_prg_data + 12 * KB), Each(2));
    EXPECT_THAT(Bytes(hw_cart_prg_data + 12 * KB, hw_cart_prg_data + 16 * KB), Each(0));
    EXPECT_THAT(Bytes(hw_cart_chr_data, hw_cart_chr_data + 1280), Each(3));
    // A loader that read on past the CHR would leave the trailing 4s here instead of zeros.
    EXPECT_THAT(Bytes(hw_cart_chr_data + 1280, hw_cart_chr_data + 4 * KB), Each(0));
}

TEST(Loader, StartsTheGuardAfresh) {
    // Everything an earlier cartridge could have left behind is set, and the epoch stands one
    // below its maximum.
    hw_prg_modified = hw_prg_data_modified = prg_guard_untracked = hw_rom_reads_live = true;
    hw_prg_guard_epoch = UINT64_MAX - 1;
    insert({.prg_kb = 48});
    EXPECT_FALSE(hw_prg_modified || hw_prg_data_modified || prg_guard_untracked || hw_rom_reads_live);
    EXPECT_FALSE(prg_guard_exhausted);
    // The length is asserted first because the comparison below reads that many bytes from the
    // reference copy.
    ASSERT_EQ(prg_guard_reference_len, 48 * KB);
    EXPECT_EQ(std::memcmp(prg_guard_reference.get(), hw_cart_prg_data, 48 * KB), 0);

    // With no epoch left, another insertion must hold the counter at its maximum and flag the
    // exhaustion; wrapping round would make old epochs valid again.
    insert({});
    EXPECT_EQ(hw_prg_guard_epoch, UINT64_MAX);
    EXPECT_TRUE(prg_guard_exhausted);
    // These are globals, so the counter is put back for the tests that follow.
    hw_prg_guard_epoch = 1;
    prg_guard_exhausted = false;
}

// Either flag alone must make the hash look at the current bytes. The test writes to the ROM
// directly, so it has to raise the flag itself.
TEST(PrgHash, FollowsPatchesByMods) {
    for (bool* modified : {&hw_prg_modified, &hw_prg_data_modified}) {
        insert({});
        const uint32_t original = cyc_prg_hash();
        *modified = true;
        hw_cart_prg_data[5] ^= 1;
        EXPECT_NE(cyc_prg_hash(), original);
        // Flipping the same bit again restores the byte. The hash must come back while the flag is
        // still set, so it has to depend on the contents and not on the flag.
        hw_cart_prg_data[5] ^= 1;
        EXPECT_EQ(cyc_prg_hash(), original);
        *modified = false;
    }
}

} // namespace
} // namespace test
