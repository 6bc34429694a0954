// The host's view of the whole console: timing settings, the light gun, the picture, hashes and dumps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "hardware/hw_apu.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_palette.h"
#include "hardware/hw_ppu.h"
#include "tests/console/console.h"
#include "tests/support/ines_image.h"
#include "tests/support/test_data.h"

namespace {

using testing::ElementsAre;

void boot_program(const char* name, test::PowerOn power_on = {}) {
    test::boot(test::read_bytes(test::program_path(name)), power_on);
}

// Each region is booted and then asked for the other one. The request is accepted, yet
// cyc_region() and the measured frame length stay those of the running region.
TEST(Machine, RegionChangesAtTheNextPowerOnAndSetsTheFrameLength) {
    for (const CycRegion region : {kRegionPal, kRegionNtsc}) {
        boot_program("sieve", {.region = region});
        EXPECT_FALSE(cyc_set_region(2));
        EXPECT_TRUE(cyc_set_region(region == kRegionPal ? kRegionNtsc : kRegionPal));
        EXPECT_EQ(cyc_region(), region);

        test::run_frames(1);
        // Counting starts after a first frame, so that the power-on sequence is not part of the
        // measurement.
        const uint64_t start = cyc_cycle_count();
        test::run_frames(60);
        // A frame is not a whole number of CPU cycles, about 29780.5 on NTSC, so the length is
        // averaged over 60 frames.
        EXPECT_NEAR((cyc_cycle_count() - start) / 60.0, cyc_cpu_hz() * cyc_frame_seconds(), 0.5);
        EXPECT_EQ(cyc_cpu_ram()[0], 54) << "primes below 256";
    }
}

TEST(Machine, OnlyAnNes2HeaderAsksForPal) {
    for (const unsigned timing : {0, 1, 2}) {
        test::boot(test::InesImage{.nes2 = true, .timing = timing}.bytes());
        // The comparison yields 0 or 1 and is matched against the region number: only timing 1
        // gives 1, while 0 and 2 both give 0.
        EXPECT_EQ(cyc_cart_region(), timing == 1);
    }
}

TEST(Machine, ExtraScanlinesNeedABoardThatToleratesThem) {
    // Mapper 4 takes 262 lines and refuses 263, so the limit is checked from both sides. Mapper 0
    // refuses even 5, but a count of 0 is accepted there.
    const struct {
        unsigned mapper, count;
        bool accepted;
    } cases[] = {{4, 262, true}, {4, 263, false}, {1, 5, true}, {2, 5, true}, {0, 5, false}, {0, 0, true}};
    for (const auto& [mapper, count, accepted] : cases) {
        test::boot(test::InesImage{.mapper = mapper}.bytes());
        EXPECT_EQ(cyc_set_extra_scanlines(count), accepted) << "mapper " << mapper << ", " << count;
        // After a refusal the count is 0, not the 262 that the case before it had set.
        EXPECT_EQ(cyc_extra_scanlines(), accepted ? count : 0);
    }
}

CycZapperState zapper() {
    CycZapperState state;
    cyc_zapper_state(&state);
    return state;
}

TEST(Zapper, SensorSeesBrightPixelsNearItsAimForTwentyLines) {
    constexpr uint16_t kWhite = 0x30, kDarkBlue = 0x02;
    boot_program("sieve");
    EXPECT_FALSE(cyc_zapper_attach(3));
    ASSERT_TRUE(cyc_zapper_attach(2));

    // x = 256 is one past the last column, so the aim becomes -1, -1 and the white pixel at the
    // corner is not seen. The trigger is still reported as pulled.
    cyc_set_zapper(256, 0, true);
    hw_zapper_pixel(0, 0, kWhite);
    EXPECT_THAT(zapper(), testing::FieldsAre(2, -1, -1, true, false));

    cyc_set_zapper(100, 50, false);
    // The two white pixels lie 5 away from the aim, one on each axis, and the pixel right at the
    // aim is too dark, so none of the three lights the sensor.
    hw_zapper_pixel(105, 50, kWhite);
    hw_zapper_pixel(100, 45, kWhite);
    hw_zapper_pixel(100, 50, kDarkBlue);
    EXPECT_FALSE(zapper().light);

    // 4 away on both axes still counts, so the sensor sees a square around the aim and not a
    // circle.
    hw_zapper_pixel(96, 54, kWhite);
    // Twenty lines of 341 dots are 6820: the light still holds after 6819 dots and is gone one dot
    // later.
    hw_zapper.dot_clock += 6819;
    EXPECT_TRUE(zapper().light);
    ++hw_zapper.dot_clock;
    EXPECT_FALSE(zapper().light);
}

TEST(Machine, PadMovesWhatThePictureShows) {
    constexpr int kFlame = 129 * kScreenWidth + 127; // the lantern's white centre, at rest
    boot_program("lantern");
    test::run_frames(10);
    EXPECT_EQ(cyc_frame_index()[kFlame], 0x30);
    // Both pictures show the same frame: the ARGB one is the index looked up in the palette table.
    EXPECT_EQ(cyc_frame_argb()[kFlame], hw_palette_argb[0x30]);

    test::run_frames(30, {{10, kButtonRight}, {30, 0}});
    EXPECT_NE(cyc_frame_index()[kFlame], 0x30);
    // The same white is now found 20 pixels further right on the same line, so the lantern has
    // moved and not merely vanished.
    EXPECT_EQ(cyc_frame_index()[kFlame + 20], 0x30);
}

// Each change must move the hash to a value not seen before.
void expect_all_distinct(uint64_t (*hash)(), std::initializer_list<void (*)()> changes) {
    // Starts with the hash of the untouched state, so a first change that has no effect is caught
    // too.
    std::set<uint64_t> seen = {hash()};
    // Taken by reference, because the index in the message is computed from the element's address.
    for (const auto& change : changes) {
        // Changes are not undone, so each one adds to those before it and the order of the list
        // matters.
        change();
        EXPECT_TRUE(seen.insert(hash()).second) << "change " << &change - changes.begin();
    }
}

TEST(Fingerprint, MachineHashCoversEveryChip) {
    boot_program("sieve", {.region = kRegionPal});
    expect_all_distinct(cyc_hw_state_hash, {[] { ++hw.align; }, [] { ++hw.tick; }, [] { ++hw.data_bus; },
                                            [] { ++hw.irq_line; }, [] { ++hw_region_timing.phase; },
                                            [] { ++hw_extra_timing.scanlines; }, [] { cyc_zapper_attach(1); },
                                            [] { cyc_set_zapper(1, 2, false); }, [] { ++hw_cart.mirroring; },
                                            [] { ++ppu.oam_addr; }, [] { apu_write(0x4000, 0xFF); }});
}

TEST(Fingerprint, MemoryHashCoversEveryMemory) {
    test::boot(test::InesImage{.mapper = 1, .chr_kb = 0}.bytes());
    // Most of the changes touch the last element of an array, such as ram[0x7FF], which shows that
    // the hash reads to the very end. The cartridge has no CHR ROM, so its pattern memory is
    // writable and belongs to the state. The mapper is switched just before exram is changed, as
    // that memory belongs to the Namco 163.
    expect_all_distinct(cyc_mem_state_hash,
                        {[] { ++hw.cycles; }, [] { ++hw.ram[0x7FF]; }, [] { ++ppu.ciram[0x7FF]; },
                         [] { ++ppu.oam[255]; }, [] { ++ppu.palette[31]; },
                         [] { ++hw_cart_chr_data[0x1FFF]; }, [] { ++hw_cart.wram[0x1FFF]; },
                         [] { hw_cart.mapper = kMapperNamco163; }, [] { ++hw_cart.exram[127]; },
                         [] { ++hw_frame_index[kScreenPixels - 1]; }});
}

// The words that a dump's lines begin with, in order and without repeats.
std::vector<std::string> sections_of(void (*dump)(FILE*)) {
    std::vector<std::string> sections;
    for (const std::string& line : test::split_lines(test::printed(dump))) {
        // Cuts at the first dot or space: "hw.tick 01" gives "hw" and "ram 00" gives "ram". A line
        // with neither is taken whole.
        const std::string word = line.substr(0, line.find_first_of(". "));
        // Only neighbours are merged, so a section that is interrupted and resumed appears twice
        // and fails the comparison.
        if (sections.empty() || sections.back() != word) sections.push_back(word);
    }
    return sections;
}

TEST(Fingerprint, DumpsListTheirSectionsInOrder) {
    // The alignment of 3 comes back in the dump twice, as hw.align 03 and as region.phase 3.
    boot_program("sieve", {.alignment = 3, .region = kRegionPal});
    EXPECT_THAT(
        test::printed(cyc_hw_state_dump),
        testing::StartsWith("hw.tick 01\nhw.align 03\nhw.cycles 0\nhw.cpu_addr 0000\nhw.cpu_reading 00\n"
                            "hw.data_bus 00\nhw.internal_bus 00\nhw.data_driven 00\nhw.irq_line 00\n"
                            "region.pal 1\nregion.phase 3\ncart."));
    EXPECT_THAT(sections_of(cyc_hw_state_dump), ElementsAre("hw", "region", "cart", "extra", "ppu", "apu"));
    EXPECT_THAT(sections_of(cyc_mem_state_dump),
                ElementsAre("cycles", "ram", "ciram", "oam", "palette", "frame"));

    test::boot(test::InesImage{.mapper = 19}.bytes());
    const auto lines = test::split_lines(test::printed(cyc_mem_state_dump));
    // Four lines of 32 bytes make 128, the whole of exram; the dump of the sieve program above has
    // no such section.
    EXPECT_THAT(lines, testing::Contains(testing::MatchesRegex("exram( 00){32}")).Times(4));
}

} // namespace
