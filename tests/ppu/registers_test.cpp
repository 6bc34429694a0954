// The registers: video memory through $2007, delayed writes, the I/O latch and palette corruption.
#include <gmock/gmock.h>

#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "tests/ppu/rig.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Dots from a write until `landed` holds. The write's own cycle may already have begun the first.
template <typename Condition>
int landing_delay(PpuRegister reg, uint8_t value, Condition landed) {
    constexpr Dot kStart = {245, 10};
    write_at(kStart, reg, value);
    // The line bounds the wait: a write that never lands ends the loop on the next line, and the
    // result no longer matches an expected delay.
    while (!landed() && ppu.scanline == kStart.line)
        run_dot();
    return ppu.dot - kStart.dot;
}

TEST(PpuData, ReadsComeOneLateAndStepTheAddress) {
    start_ppu();
    // Bit 2 of $2000 selects the step. The values written below contain the step, so bytes left by
    // the first pass cannot satisfy the second. From $1FFF with step 1, the second byte already
    // falls into the nametables.
    for (const auto& [ctrl, step] : {std::pair{0x00, 1}, {0x04, 32}}) {
        for (const uint16_t start : {0x03FF, 0x1FFF, 0x27E0}) {
            write_register(kPpuCtrl, ctrl);
            set_address(start);
            write_register(kPpuData, 0x10 + step);
            write_register(kPpuData, 0x40 + step);
            EXPECT_EQ(ppu.v, start + 2 * step);

            // The first read after an address change returns what the buffer held before, so the
            // two bytes arrive with the second and third reads, and three reads move `v` by three
            // steps.
            const uint8_t stale = ppu.read_buffer;
            set_address(start);
            EXPECT_EQ(read_register(kPpuData), stale);
            EXPECT_EQ(read_register(kPpuData), 0x10 + step);
            EXPECT_EQ(read_register(kPpuData), 0x40 + step);
            EXPECT_EQ(ppu.v, start + 3 * step);
        }
    }
}

TEST(PpuData, LeavesChrRomAlone) {
    start_ppu({}, {.chr_kb = 8});
    poke(0x1400, 0xEE);
    EXPECT_EQ(peek(0x1400), 5);
}

TEST(PpuData, MirrorsTheNametables) {
    struct Case {
        HwMirroring mirroring;
        bool four_screen;
        std::array<int, 4> pages;
    };
    // Each list gives the page of video memory behind the four nametables in turn. The last case
    // asks for horizontal mirroring too, and the four-screen board must override it.
    constexpr Case kCases[] = {
        {kMirrorHorizontal, false, {0, 0, 1, 1}}, {kMirrorVertical, false, {0, 1, 0, 1}},
        {kMirrorPage0, false, {0, 0, 0, 0}},      {kMirrorPage1, false, {1, 1, 1, 1}},
        {kMirrorHorizontal, true, {0, 1, 2, 3}},
    };
    for (const Case& c : kCases) {
        start_ppu({}, {.four_screen = c.four_screen});
        hw_cart.mirroring = c.mirroring;
        for (int table = 0; table < 4; ++table) {
            SCOPED_TRACE(text_format("mirroring %d, table %d", c.mirroring, table));
            poke(0x2123 + table * 0x400, table + 1);
            // Checked directly after its write, because the next table may share the page and
            // overwrite the byte. With vertical mirroring, table 2 lands in page 0, so offset
            // 0x123 holds 3.
            EXPECT_EQ(ppu.ciram[c.pages[table] * 0x400 + 0x123], table + 1);
            EXPECT_EQ(peek(0x3123 + table * 0x400), table + 1);
        }
    }
}

TEST(PpuData, ReadsThePaletteAtOnceAndBuffersTheNametableBelowIt) {
    start_ppu();
    poke(0x2F00, 0x77);
    // $3F10 is the same entry as $3F00, and entries keep six bits, so 0xEA is stored as 0x2A.
    // $3F11 has an entry of its own and leaves $3F01 alone.
    poke(0x3F10, 0xEA);
    poke(0x3F11, 0x15);
    EXPECT_EQ(ppu.palette[0x00], 0x2A);
    EXPECT_EQ(ppu.palette[0x11], 0x15);
    EXPECT_EQ(ppu.palette[0x01], 0x00);

    set_address(0x3F00);
    // This has to follow set_address, whose writes would refill the latch: 0xC0 from the latch and
    // 0x2A from the palette make 0xEA.
    write_register(kPpuStatus, 0xFF); // the two bits that the palette lacks come from the I/O latch
    EXPECT_EQ(read_register(kPpuData), 0xEA);
    EXPECT_EQ(ppu.read_buffer, 0x77);

    // Greyscale keeps only the high two bits of the colour, so 0x15 reads as 0x10. The address
    // byte 0x11 has left the latch's top bits clear.
    write_register(kPpuMask, 0x01);
    set_address(0x3F11);
    EXPECT_EQ(read_register(kPpuData), 0x10);
}

TEST(PpuData, StepsTheScrollPositionDuringRendering) {
    start_ppu();
    write_register(kPpuMask, kShowAll);
    read_at({10, 270}, kPpuData); // among the sprite fetches, when nothing else moves `v`
    const uint16_t before = ppu.v;
    run_cycles(3);
    // While rendering, the access steps fine Y, worth 0x1000 in `v`, and not the 1 or 32 that
    // $2000 selects.
    EXPECT_EQ(ppu.v, before + 0x1000);
}

TEST(PpuWrites, LandAfterTheDelayOfTheAlignment) {
    struct Case {
        PowerOn power_on;
        int mask, scroll, address;
    };
    constexpr Case kCases[] = {
        {{0}, 2, 1, 4}, {{1}, 2, 1, 4}, {{2}, 3, 2, 5}, {{3}, 2, 1, 4}, {{2, kRegionPal}, 2, 1, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(text_format("alignment %u, region %u", c.power_on.alignment, c.power_on.region));
        start_ppu(c.power_on);
        // Sets the high byte and the toggle, so the timed $2006 write is the second one, which
        // moves `v`. That clears the toggle, and the $2005 write after it is a first write, which
        // sets fine X.
        write_register(kPpuAddr, 0x21);
        EXPECT_EQ(landing_delay(kPpuAddr, 0x43, [] { return ppu.v == 0x2143; }), c.address);
        EXPECT_EQ(landing_delay(kPpuScroll, 0x07, [] { return ppu.fine_x == 7; }), c.scroll);
        EXPECT_EQ(landing_delay(kPpuMask, 0x08, [] { return ppu.show_bg; }), c.mask);
    }
}

TEST(PpuWrites, ShareOneToggleThatAStatusReadResets) {
    start_ppu();
    write_register(kPpuScroll, 0xFF);
    read_register(kPpuStatus);
    write_register(kPpuAddr, 0xC4);   // nametable 1; bit 14 is lost
    write_register(kPpuScroll, 0x3E); // Y
    write_register(kPpuScroll, 0x7D); // X
    write_register(kPpuAddr, 0xEF);
    // $C4 leaves 0x0400 in the pending address. Y = $3E adds fine row 6 and tile row 7, making
    // 0x64E0 above the column bits, and the final $EF replaces the low byte.
    EXPECT_EQ(ppu.v, 0x64EF);
    EXPECT_EQ(ppu.fine_x, 5);
}

TEST(PpuWrites, ToCtrlBrieflyShowTheStaleBus) {
    // The horizontal copy at the end of dot 257 falls into the glitch, or just misses it.
    for (const auto& [dot, nametable] : {std::pair{256, 0x400}, {257, 0x000}, {258, 0x400}}) {
        start_ppu();
        // Nametable 1 is selected beforehand and written again below, so a clear bit 10 in `v` can
        // only come from the stale bus value.
        write_register(kPpuCtrl, 0x01);
        write_register(kPpuMask, kShowAll);
        write_at({10, dot}, kPpuCtrl, 0x01);
        run_to({10, 300});
        EXPECT_EQ(ppu.v & 0x400, nametable) << "dot " << dot;
    }
}

TEST(PpuWrites, ToTheAddressCollideWithTheYIncrement) {
    start_ppu();
    write_register(kPpuMask, kShowAll);
    write_register(kPpuAddr, 0x3A);
    // The second write lands four dots later, at dot 256, where rendering increments Y.
    write_at({43, 252}, kPpuAddr, 0xE0);
    run_to({43, 257});
    EXPECT_EQ(ppu.w2006_old_v & 0x73E0, 0x30A0); // line 43 is row 3 of tile row 5
    // The collision leaves the AND of the old `v` and the written address 0x3AE0.
    EXPECT_EQ(ppu.v, ppu.w2006_old_v & 0x3AE0);
}

TEST(PpuWrites, AreReportedToTheHookOutsideIsolatedMode) {
    using Call = std::array<unsigned, 4>;
    // Static, so that the lambda can reach it without a capture and still convert to a plain
    // function pointer. It outlives one run of the test, hence the clear.
    static std::vector<Call> calls;
    calls.clear();
    start_ppu();
    cyc_mod_set_ppu_write_hook([](unsigned reg, uint16_t address, uint8_t value, unsigned step) {
        calls.push_back({reg, address, value, step});
    });
    write_register(kPpuCtrl, 0x04);
    poke(0x2345, 0x67);
    hw_isolated = true;
    ppu_write(kPpuData, 0);
    hw_isolated = false;
    cyc_mod_set_ppu_write_hook(nullptr);
    // The $2000 write and the first $2006 write are not reported. The second $2006 write brings
    // the complete address, and $2007 the address before its step.
    EXPECT_THAT(calls, ElementsAre(Call{6, 0x2345, 0x45, 32}, Call{7, 0x2345, 0x67, 32}));
}

TEST(PpuIoLatch, DecaysBitByBit) {
    constexpr uint64_t kDecayDots = 1'786'830;
    const auto latch_after_dot = [](uint64_t dot) {
        while (ppu.nat.nat_clock < dot)
            run_dot();
        // Reading this write-only register returns the latch without recharging it, so the samples
        // below do not disturb the decay they measure.
        return ppu_read(kOamAddr);
    };
    start_ppu();
    const uint64_t written = ppu.nat.nat_clock;
    ppu_write(kPpuStatus, 0xFF);
    EXPECT_EQ(read_at({250, 0}, kPpuStatus), 0x9F); // drives, and so recharges, the flags only
    const uint64_t read = ppu.nat.nat_clock;

    EXPECT_EQ(latch_after_dot(written + kDecayDots - 1), 0x9F);
    // The low five bits still date from the write and fall now, while bit 7 was recharged by the
    // status read and lasts until that read's own deadline.
    EXPECT_EQ(latch_after_dot(written + kDecayDots), 0x80);
    EXPECT_EQ(latch_after_dot(read + kDecayDots - 2), 0x80);
    EXPECT_EQ(latch_after_dot(read + kDecayDots), 0x00);
}

using Palette = std::array<uint8_t, kPaletteSize>;
// Entries beyond the sixteen listed are zero.
constexpr Palette kPalette = {0x0F, 0x31, 0x16, 0x2B, 0x33, 0x25, 0x1A, 0x0E,
                              0x3C, 0x19, 0x27, 0x12, 0x05, 0x2C, 0x38, 0x23};

Palette palette_with(std::initializer_list<std::pair<int, uint8_t>> changes) {
    Palette palette = kPalette;
    for (const auto& [entry, colour] : changes)
        palette[entry] = colour;
    return palette;
}

TEST(PaletteCorruption, FollowsThePixelAndTheEntry) {
    struct Case {
        unsigned pixel, entry;
        Palette expected;
    };
    // Pixel 0 changes just the selected entry, 0x1A to 0x1B, and pixel 1 with entry 5 changes
    // nothing. Other combinations reach several entries; in the last case entry 0 comes out as the
    // 0x0F it was.
    const Case cases[] = {
        {0, 6, palette_with({{6, 0x1B}})},
        {1, 0, palette_with({{0, 0x2F}, {4, 0x25}, {8, 0x19}, {12, 0x2C}})},
        {1, 5, kPalette},
        {2, 1, palette_with({{1, 0x3B}, {3, 0x2A}, {5, 0x04}, {9, 0x11}, {13, 0x38}, {15, 0x38}})},
        {3, 8, palette_with({{0, 0x0F}, {4, 0x0E}, {8, 0x38}, {12, 0x07}})},
    };
    for (const Case& c : cases) {
        std::ranges::copy(kPalette, ppu.palette);
        dot_exact::corrupt_palette(c.pixel, c.entry);
        EXPECT_THAT(ppu.palette, ElementsAreArray(c.expected)) << c.pixel << ", " << c.entry;
    }
}

TEST(PaletteCorruption, NeedsAlignment2AndAVisibleDot) {
    struct Case {
        uint32_t alignment;
        Dot leave_palette_at;
        bool corrupts;
    };
    constexpr Case kCases[] = {
        {2, {10, 100}, true}, {0, {10, 100}, false}, {2, {10, 300}, false}, {2, {250, 100}, false}};
    for (const Case& c : kCases) {
        start_ppu({.alignment = c.alignment});
        std::ranges::copy(kPalette, ppu.palette);
        set_address(0x3F01);
        write_register(kPpuAddr, 0x20);
        // Completes the address 0x2006, which takes `v` out of the palette. Entry 6 then suffers
        // the same change as in the pixel 0 case above.
        write_at(c.leave_palette_at, kPpuAddr, 0x06);
        run_to({20, 0});
        EXPECT_THAT(ppu.palette, ElementsAreArray(c.corrupts ? palette_with({{6, 0x1B}}) : kPalette));
        EXPECT_FALSE(ppu.palc_v_left);
    }
}

TEST(PaletteCorruption, IsArmedByDisablingRenderingDuringANametableFetch) {
    struct Case {
        int dot;
        uint16_t v;
        bool armed;
    };
    // Dots 97 and 249 each begin a nametable fetch; 98 is a dot late and 257 is past the visible
    // dots. 0x7C06 counts like 0x3C06, since bit 14 belongs to fine Y, but 0x3BE6 lies below
    // 0x3C00.
    constexpr Case kCases[] = {{97, 0x3C06, true},
                               {98, 0x3C06, false},
                               {97, 0x3BE6, false},
                               {249, 0x7C06, true},
                               {257, 0x3C06, false}};
    for (const Case& c : kCases) {
        start_ppu({.alignment = 2});
        write_register(kPpuMask, kShowAll);
        run_to({10, c.dot});
        // Set only once the dot is reached, because the fetches on the way would have moved it.
        ppu.v = c.v;
        ppu_write(kPpuMask, 0);
        EXPECT_EQ(ppu.palc_disabled, c.armed) << "dot " << c.dot << ", v " << c.v;
    }
}

} // namespace
} // namespace test
