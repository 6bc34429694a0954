// The MMC5: its work RAM pages, CHR banks, timer and sound registers through the edge connector, and its
// scanline detector on the whole console.
#include <gtest/gtest.h>

#include <optional>

#include "hardware/hw_machine.h"
#include "hardware/hw_mapper/boards/mmc5.h"
#include "hardware/hw_ppu.h"
#include "tests/cartridge/slot.h"
#include "tests/console/console.h"

namespace test {
namespace {

constexpr uint32_t kNothing = kPrgSlotUnmapped;
// A slot value is the work RAM flag combined with a byte offset, so ram(8) is the flag | 8192.
constexpr uint32_t ram(uint32_t kb) {
    return kPrgSlotWorkRam | kb * 1024;
}

// Sizes are in KB here and are multiplied by 1024 when the image is built.
struct RamPages {
    const char* name;
    size_t volatile_size, battery_size;
    uint32_t pages[8]; // for the values 0-7
};

// Bit 2 of the value chooses between two chips, and the lower bits choose a page within a chip of
// 32 KB. Two 8 KB chips therefore repeat over 0-3 and 4-7, a single chip leaves 4-7 empty, and 64
// KB uses all three bits. With both kinds of RAM the battery chip answers 0-3, but it is stored
// after the volatile one: at 8 KB in the first mixed row and at 32 KB in the second.
const RamPages kRamPages[] = {
    {"none", 0, 0, {kNothing, kNothing, kNothing, kNothing, kNothing, kNothing, kNothing, kNothing}},
    {"8 KB", 8, 0, {ram(0), ram(0), ram(0), ram(0), kNothing, kNothing, kNothing, kNothing}},
    {"16 KB", 16, 0, {ram(0), ram(0), ram(0), ram(0), ram(8), ram(8), ram(8), ram(8)}},
    {"32 KB", 32, 0, {ram(0), ram(8), ram(16), ram(24), kNothing, kNothing, kNothing, kNothing}},
    {"64 KB", 64, 0, {ram(0), ram(8), ram(16), ram(24), ram(32), ram(40), ram(48), ram(56)}},
    {"8 KB and 8 KB", 8, 8, {ram(8), ram(8), ram(8), ram(8), ram(0), ram(0), ram(0), ram(0)}},
    {"32 KB and 8 KB", 32, 8, {ram(32), ram(32), ram(32), ram(32), ram(0), ram(8), ram(16), ram(24)}},
    {"8 KB battery", 0, 8, {ram(0), ram(0), ram(0), ram(0), kNothing, kNothing, kNothing, kNothing}},
};

TEST(Mmc5, WorkRamPages) {
    for (const RamPages& pages : kRamPages) {
        // The NES 2.0 header is needed to give volatile and battery RAM separate sizes.
        insert({.mapper = 5,
                .nes2 = true,
                .prg_ram = pages.volatile_size * 1024,
                .prg_nvram = pages.battery_size * 1024});
        for (uint8_t value = 0; value < 8; ++value)
            EXPECT_EQ(mmc5_ram_bank(value), pages.pages[value]) << pages.name << ", page " << int(value);
    }
}

struct ChrCase {
    const char* name;
    Writes writes;
    uint16_t address;
    HwMmc5 state;  // the detector's fields that matter
    uint32_t bank; // 1 KB
};

// The other fields start at zero. The default mask, 0x18, has the background and the sprites both
// switched on.
HwMmc5 fetching(uint8_t bg_fetch, uint8_t in_frame = 1, uint8_t mask = 0x18) {
    HwMmc5 state{};
    state.bg_fetch = bg_fetch;
    state.in_frame = in_frame;
    state.ppu_mask = mask;
    return state;
}

// Each value names its register: 31 sits in the first of set A, 40 in the first of set B. $512B is
// written last, which makes set B the last set written for the row outside the frame.
const Writes kBothSets = {{0x5101, 3}, {0x5123, 30}, {0x5120, 31}, {0x5127, 37}, {0x5128, 40}, {0x512B, 43}};

// The expected bank is the register scaled to 1 KB units plus the address within its window. In 8
// KB mode, bank 3 at $1400 gives 3 x 8 + 5 = 29. Set B has only four registers and repeats in both
// halves of the pattern space, so $1000 finds 40 and $0C00 finds 43.
const ChrCase kChrCases[] = {
    {"8 KB mode, set A", {{0x5101, 0}, {0x5127, 3}}, 0x1400, fetching(0, 0, 0), 3 * 8 + 5},
    {"4 KB mode", {{0x5101, 1}, {0x5123, 5}, {0x5127, 6}}, 0x1800, fetching(0, 0, 0), 6 * 4 + 2},
    {"1 KB mode, upper bits", {{0x5101, 3}, {0x5130, 1}, {0x5122, 7}}, 0x0800, fetching(0, 0, 0), 256 + 7},
    {"8x16: sprites use set A", kBothSets + Writes{{0x2000, 0x20}}, 0x0000, fetching(0), 31},
    {"8x16: the background uses set B", kBothSets + Writes{{0x2000, 0x20}}, 0x1000, fetching(1), 40},
    {"8x16 outside the frame: the last set written", kBothSets + Writes{{0x2000, 0x20}}, 0x0C00,
     fetching(0, 0), 43},
    {"8x8: set A for the background", kBothSets, 0x0000, fetching(1), 31},
    {"ExRAM mode 1",
     {{0x5104, 1}, {0x5130, 1}},
     0x0400,
     [] {
         HwMmc5 state = fetching(1);
         state.exram_mode = 1;
         // Only the low six bits, 5, select the 4 KB bank; the top two must not reach it. With
         // upper bits of 1, $0400 gives 256 + 20 + 1 = 277.
         state.ext_byte = 0xC5;
         return state;
     }(),
     256 + 5 * 4 + 1},
    {"split",
     {{0x5202, 9}},
     0x1C00,
     [] {
         HwMmc5 state = fetching(1);
         state.split_active = 1;
         return state;
     }(),
     9 * 4 + 3},
};

TEST(Mmc5, ChrBanks) {
    for (const ChrCase& chr : kChrCases) {
        // 512 KB of CHR is 512 banks of 1 KB, enough for the rows that expect a bank above 255.
        insert({.mapper = 5, .prg_kb = 32, .chr_kb = 512});
        write(chr.writes);
        HwMmc5& mmc5 = hw_cart.mmc5;
        // The detector is set by hand after the register writes, so these values hold whatever the
        // writes did to it.
        mmc5.bg_fetch = chr.state.bg_fetch;
        mmc5.in_frame = chr.state.in_frame;
        mmc5.ppu_mask = chr.state.ppu_mask;
        // Copied only when set, so a row that leaves it at zero keeps the mode its register writes
        // chose.
        if (chr.state.exram_mode) mmc5.exram_mode = chr.state.exram_mode;
        mmc5.ext_byte = chr.state.ext_byte;
        mmc5.split_active = chr.state.split_active;
        EXPECT_EQ(hw_cart_mmc5_chr_index(chr.address), chr.bank * 1024 + (chr.address & 0x3FF)) << chr.name;
    }
}

TEST(Mmc5, TimerCountsFromTheSecondCycle) {
    insert({.mapper = 5});
    write({{0x5209, 1}});
    EXPECT_EQ(cycles_to_irq(), 2u);
    // The first read reports the pending IRQ in bit 7 and acknowledges it, so the second read
    // finds it gone.
    EXPECT_EQ(read_low(0x5209), 0x80);
    EXPECT_EQ(read_low(0x5209), 0x00);
    EXPECT_FALSE(hw_cart_irq());
}

TEST(Mmc5, PcmZeroKeepsTheLevelAndRaisesItsIrq) {
    insert({.mapper = 5});
    // The order matters: the level is set first, then the IRQ is enabled, and only then does the
    // zero arrive, which must raise the IRQ without becoming the new level.
    write({{0x5011, 0x40}, {0x5010, 0x80}, {0x5011, 0}});
    EXPECT_EQ(hw_cart.mmc5.pcm_level, 0x40);
    EXPECT_TRUE(hw_cart_irq());
    EXPECT_EQ(read_low(0x5010), 0x81);
    EXPECT_FALSE(hw_cart_irq());
    EXPECT_EQ(read_low(0x5010), 0x01);
}

TEST(Mmc5, LeavesTheFrameAfterThreeCyclesWithoutReads) {
    insert({.mapper = 5});
    hw_cart.mmc5.in_frame = 1;
    // Holds the PPU's read line inactive, so the clocks below pass without a read. Two leave the
    // frame flag alone and the third clears it.
    ppu.rd = 0;
    for (int cycle = 0; cycle < 2; ++cycle)
        clock_board();
    EXPECT_EQ(hw_cart.mmc5.in_frame, 1);
    clock_board();
    EXPECT_EQ(hw_cart.mmc5.in_frame, 0);
}

// The split's tiles come from ExRAM, its row from the split counter, its column from the fetch count.
TEST(Mmc5, SplitTakesItsTilesFromExram) {
    insert({.mapper = 5});
    write({{0x5104, 0}, {0x5200, 0x84}, {0x5201, 17}}); // columns 0-3 from line 17 of the split
    // Each byte holds the low eight bits of its own offset, so the value read tells which tile was
    // taken.
    for (size_t i = 0; i < sizeof hw_cart.exram; ++i)
        hw_cart.exram[i] = uint8_t(i);
    const struct {
        uint8_t fetch_count;
        bool inside;
        uint16_t nt;
    } kReads[] = {{4, true, 2 * 32 + 3}, {8, false, 0}, {116, false, 0}, {160, true, 2 * 32 + 0}};
    HwMmc5& mmc5 = hw_cart.mmc5;
    for (const auto& read : kReads) {
        mmc5.in_frame = 1;
        mmc5.ppu_mask = 0x18;
        mmc5.split_y = 17;
        // One short, because the read under test is itself counted.
        mmc5.fetch_count = uint8_t(read.fetch_count - 1);
        // No 14-bit PPU address equals this, so the read cannot pass for a repeat of the one
        // before.
        mmc5.last_addr = 0xFFFF;
        uint8_t value = 0;
        EXPECT_EQ(hw_cart_nt_read(0x2123, true, &value), read.inside) << int(read.fetch_count);
        hw_cart_ppu_rd(false);
        EXPECT_EQ(mmc5.split_active, read.inside) << int(read.fetch_count);
        if (read.inside) {
            EXPECT_EQ(value, uint8_t(read.nt)) << int(read.fetch_count);
        }
    }
}

TEST(Mmc5, IoPortReadsItsInputs) {
    insert({.mapper = 5});
    EXPECT_EQ(read_low(0x5208), kOpenBus & 0x3F) << "both bits are outputs at power-on";
    write({{0x5207, 0x40}, {0x5208, 0xC0}});
    // Bit 7 reads as set and bit 6 as clear. The board does not drive the low six bits, so they
    // keep the open bus value.
    EXPECT_EQ(read_low(0x5208), 0x80 | (kOpenBus & 0x3F));
}

// Where the scanline IRQ rises: the PPU's line and dot as the read strobe ends, and whether it read an
// attribute.
struct Rise {
    int line, dot;
    bool attribute;
    bool operator==(const Rise&) const = default;
};
// Global because the hook in `watch_irq_rise` is a lambda without captures and can reach nothing
// local.
std::optional<Rise> first_rise;

// Wraps the board's own hook: the real handler runs first, then its result is inspected. Call it
// after `boot`, which inserts the cartridge whose hook is to be replaced.
void watch_irq_rise() {
    hw_board.ppu_read_ended = [] {
        mmc5_ppu_read_ended();
        // Only the first rise is kept, as the IRQ stays pending over later reads. The last 64
        // bytes of a nametable, from offset $3C0, are the attributes.
        if (!first_rise && hw_cart.mmc5.irq_pending)
            first_rise = Rise{ppu.scanline, ppu.dot, (hw_cart.mmc5.last_addr & 0x3FF) >= 0x3C0};
    };
}

// Waits for the vertical blank, asks for line N, turns rendering on and loops.
Bytes irq_program(uint8_t line) {
    return InesImage{.mapper = 5}.with_code({0x2C, 0x02, 0x20, 0x10, 0xFB, 0xA9, line, 0x8D,
                                             0x03, 0x52, 0xA9, 0x80, 0x8D, 0x04, 0x52, 0xA9,
                                             0x18, 0x8D, 0x01, 0x20, 0x4C, 0x14, 0xF0});
}

// The line is recognised at the attribute read after its first nametable read: dots 1-2 and 3-4 of the line,
// so the strobe of the attribute read ends as dot 5 begins.
TEST(Mmc5, ScanlineIrqRisesAtTheAttributeRead) {
    // The first line that can raise the IRQ, one in the middle and the last visible line.
    for (const int line : {1, 100, 239}) {
        boot(irq_program(uint8_t(line)));
        watch_irq_rise();
        first_rise.reset();
        run_frames(3);
        ASSERT_TRUE(first_rise) << line;
        EXPECT_EQ(*first_rise, (Rise{line, 5, true}))
            << "line " << line << ": rose at " << first_rise->line << ", " << first_rise->dot;
    }
    // The comparison value 0 never matches, so three whole frames must pass without a rise.
    boot(irq_program(0));
    watch_irq_rise();
    first_rise.reset();
    run_frames(3);
    EXPECT_FALSE(first_rise) << "line 0 asks for no IRQ";
}

} // namespace
} // namespace test
