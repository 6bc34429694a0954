// The renderer's deadline for a board that counts A12 rises must never come after the board's IRQ output
// changes on the clocked PPU; coming early only costs a catch-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/mapper_numbers.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/irq_prediction.h"
#include "hardware/hw_ppu/native_time.h"
#include "hardware/hw_ppu/picture_native.h"
#include "native/cyc_trace.h"
#include "tests/ppu/ppu_runs.h"
#include "tests/ppu/rig.h"
#include "tests/support/random_data.h"

namespace test {
namespace {

constexpr unsigned kCountingBoards[] = {kMapperMmc3,        kMapperTxsrom, kMapperTqrom,
                                        kMapperTaitoTc0690, kMapperRambo1, kMapperTengen800037};

InesImage board_image(unsigned mapper) {
    return {.mapper = mapper, .prg_kb = 128, .chr_kb = mapper == kMapperTqrom ? 64u : 128u};
}

int frame_lines() {
    return hw_region_clock().lines_per_frame;
}

// One dot of the clocked PPU, with the CPU cycle in which the master clock would have run it, so that the
// board filters A12 as it does in a whole machine.
void run_timed_dot() {
    hw.cycles = native_time().cycle_of_dot(ppu.nat.nat_clock);
    run_dot();
}

void run_timed_to(Dot target) {
    do
        run_timed_dot();
    while (Dot::now() != target);
}

// What leads to the IRQ output: the output itself, and the delays that raise it by the CPU clock alone.
struct IrqState {
    uint8_t out, rambo_delay, tc0690_delay;

    static IrqState now() { return {hw_cart.irq_out, hw_cart.rambo_delay, hw_cart.latch}; }
    bool operator==(const IrqState&) const = default;
};

struct Case {
    unsigned mapper;
    PowerOn power_on;
    uint8_t ctrl, mask;
    Dot at;
    uint8_t counter, latch, reload;
};

std::string describe(const Case& c) {
    return text_format("mapper %u align %u%s ctrl %02X mask %02X at %d:%d counter %u latch %u reload %u",
                       c.mapper, c.power_on.alignment, c.power_on.region == kRegionPal ? " PAL" : "", c.ctrl,
                       c.mask, c.at.line, c.at.dot, c.counter, c.latch, c.reload);
}

// Random sprites, tables, scroll and enables, set up in vertical blank; the board's counter is set at `at`.
void set_up(const Case& c, Random& random) {
    start_ppu(c.power_on, board_image(c.mapper));
    run_timed_to({kVblankLine, 20});
    write_register(kOamAddr, 0);
    for (int i = 0; i < 256; ++i)
        write_register(kOamData, uint8_t(random.below(256)));
    write_register(kPpuCtrl, c.ctrl);
    set_address(uint16_t(random.below(0x4000)));
    write_register(kPpuScroll, uint8_t(random.below(256)));
    write_register(kPpuScroll, uint8_t(random.below(240)));
    write_register(kPpuMask, c.mask);
    run_timed_to({frame_lines() - 1, 330}); // past the pre-render line's copy of `t`
    run_timed_to(c.at);

    hw_cart.irq_counter = c.counter;
    hw_cart.irq_latch = c.latch;
    hw_cart.irq_reload = c.reload;
    hw_cart.irq_enable = 1;
    hw_cart.irq_out = hw_cart.rambo_irq_mode = hw_cart.rambo_delay = hw_cart.latch = 0;
}

Case random_case(unsigned mapper, Random& random) {
    constexpr uint8_t kMasks[] = {0x1E, 0x18, 0x08, 0x10, 0x00, 0x1E};
    const bool pal = random.below(4) == 0;
    const PowerOn power_on = {uint32_t(random.below(pal ? 5 : 4)), pal ? kRegionPal : kRegionNtsc};
    const int lines = pal ? kPal.lines_per_frame : kNtsc.lines_per_frame;
    // Small counts most of the time, so that the IRQ falls within the walk often.
    const auto count = [&random] { return uint8_t(random.below(3) ? random.below(12) : random.below(256)); };
    return {
        .mapper = mapper,
        .power_on = power_on,
        .ctrl = uint8_t(random.below(256) & 0x38),
        .mask = kMasks[random.below(std::size(kMasks))],
        .at = {int(random.below(lines)), int(random.below(kDotsPerLine))},
        .counter = count(),
        .latch = count(),
        .reload = uint8_t(random.below(2)),
    };
}

TEST(A12IrqPrediction, IsNeverLaterThanTheClockedPpu) {
    Random random(15);
    int predicted_ahead = 0, changed = 0;
    for (unsigned mapper : kCountingBoards) {
        for (int round = 0; round < 24; ++round) {
            const Case c = random_case(mapper, random);
            set_up(c, random);
            const uint64_t ahead = pn_board_irq_dots();
            const IrqState before = IrqState::now();
            // Past the horizon of two frames.
            const uint64_t walk = uint64_t(frame_lines()) * kDotsPerLine * 2 + kDotsPerLine;
            uint64_t dots = 0;
            while (dots < walk && IrqState::now() == before) {
                run_timed_dot();
                ++dots;
            }
            const bool moved = IrqState::now() != before;
            if (moved) {
                ++changed;
                EXPECT_LE(ahead, dots) << describe(c);
            } else if (ahead != kPpuNever) {
                EXPECT_LE(ahead, walk) << describe(c);
            }
            if (ahead > 0 && ahead != kPpuNever) ++predicted_ahead;
        }
    }
    // The property says something only when the walk looks ahead and the output does change.
    EXPECT_GT(predicted_ahead, 80);
    EXPECT_GT(changed, 80);
}

// Counted rises that the boards need, and what the renderer makes of them.
TEST(A12IrqPrediction, CountsAsTheBoardsDo) {
    struct Row {
        const char* what;
        unsigned mapper;
        uint8_t counter, latch, reload, enable, out, rambo_mode, rambo_delay, tc0690_delay;
        unsigned rises;
    };
    const Row rows[] = {
        {"MMC3 counting down", kMapperMmc3, 5, 9, 0, 1, 0, 0, 0, 0, 5},
        {"MMC3 at 0 takes the latch first", kMapperMmc3, 0, 9, 0, 1, 0, 0, 0, 0, 10},
        {"MMC3 latch 0 and reload: the first counted rise", kMapperMmc3, 7, 0, 1, 1, 0, 0, 0, 0, 1},
        {"MMC3 reload with a latch", kMapperMmc3, 7, 3, 1, 1, 0, 0, 0, 0, 4},
        {"MMC3 disabled", kMapperMmc3, 5, 9, 0, 0, 0, 0, 0, 0, 0},
        {"MMC3 already raised", kMapperMmc3, 5, 9, 0, 1, 1, 0, 0, 0, 0},
        {"TxSROM as the MMC3", kMapperTxsrom, 2, 9, 0, 1, 0, 0, 0, 0, 2},
        {"TQROM as the MMC3", kMapperTqrom, 0, 0, 0, 1, 0, 0, 0, 0, 1},
        {"TC0690 latch written as $FE", kMapperTaitoTc0690, 0, 1, 1, 1, 0, 0, 0, 0, 2},
        {"TC0690 with its delay under way", kMapperTaitoTc0690, 5, 9, 0, 1, 0, 0, 0, 7, 0},
        {"RAMBO-1 reload with latch 4 counts from 5", kMapperRambo1, 0, 4, 1, 1, 0, 0, 0, 0, 6},
        {"RAMBO-1 reload with latch 5 counts from 5", kMapperRambo1, 0, 5, 1, 1, 0, 0, 0, 0, 6},
        {"RAMBO-1 reload with latch 0", kMapperRambo1, 9, 0, 1, 1, 0, 0, 0, 0, 1},
        {"RAMBO-1 counting down", kMapperTengen800037, 3, 8, 0, 1, 0, 0, 0, 0, 3},
        {"RAMBO-1 at 0 takes the latch", kMapperTengen800037, 0, 8, 0, 1, 0, 0, 0, 0, 9},
        {"RAMBO-1 counting CPU cycles", kMapperRambo1, 3, 8, 0, 1, 0, 1, 0, 0, 0},
        {"RAMBO-1 with its delay under way", kMapperRambo1, 3, 8, 0, 1, 0, 0, 2, 0, 0},
        {"MMC1 counts nothing", kMapperMmc1, 3, 8, 0, 1, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        start_ppu({}, board_image(row.mapper));
        hw_cart.irq_counter = row.counter;
        hw_cart.irq_latch = row.latch;
        hw_cart.irq_reload = row.reload;
        hw_cart.irq_enable = row.enable;
        hw_cart.irq_out = row.out;
        hw_cart.rambo_irq_mode = row.rambo_mode;
        hw_cart.rambo_delay = row.rambo_delay;
        hw_cart.latch = row.tc0690_delay;
        EXPECT_EQ(hw_cart_a12_rises_to_irq(), row.rises) << row.what;
        if (row.rises == 0) {
            EXPECT_EQ(pn_board_irq_dots(), kPpuNever) << row.what;
        }
    }
}

TEST(A12IrqPrediction, WalksTheLinesThatCanCount) {
    struct Row {
        const char* what;
        unsigned rises;
        Dot at;
        bool sprite16;
        uint64_t dots;
    };
    constexpr uint64_t kHorizon = 2 * 262 * 341 + 341;
    const Row rows[] = {
        {"enough in the present line", 3, {100, 300}, false, 0},
        {"8x16 sprites make more in a line", 8, {100, 0}, true, 0},
        {"the next line, two dots early", 4, {100, 300}, false, 41 - 2},
        {"vertical blank counts nothing", 1, {245, 0}, false, (260 - 245) * 341 + 341 - 2},
        {"the post-render line counts two", 5, {239, 340}, false, 1},
        {"then the pre-render line", 6, {239, 340}, false, 1 + 21 * 341 - 2},
        {"a frame ahead, one dot earlier for the skipped one",
         3 * 241 + 2 + 1,
         {0, 0},
         false,
         261 * 341 + 341 - 3},
        {"beyond the horizon", 2000, {0, 0}, false, kHorizon},
    };
    for (const Row& row : rows)
        EXPECT_EQ(a12_rises_dots_ahead(row.rises, row.at.line, row.at.dot, row.sprite16, 261, kHorizon),
                  row.dots)
            << row.what;
    EXPECT_EQ(a12_rises_in_line(250, false, 261), 0u);
    EXPECT_EQ(a12_rises_in_line(261, false, 261), a12_rises_in_line(0, false, 261));
    EXPECT_EQ(a12_rises_in_line(311, true, 311), a12_rises_in_line(0, true, 311));
}

// Work RAM writes leave the renderer alone; a board's registers below $8000, and any at $8000-$FFFF, bring it
// up to the write first.
TEST(A12IrqPrediction, CartridgeWritesSyncWhereABoardListens) {
    struct Row {
        unsigned mapper;
        uint16_t address;
        bool syncs;
    };
    const Row rows[] = {
        {kMapperMmc3, 0x6000, false},
        {kMapperMmc3, 0x8000, true},
        {kMapperMmc3, 0xE000, true},
        {kMapperBnromNina001, 0x7FFD, true},
        {kMapperJalecoJf13, 0x6000, true},
        {kMapperJ87, 0x6000, true},
        {kMapperJalecoJf10, 0x6000, true},
        {kMapperJalecoJf11, 0x6000, true},
        {kMapperSunsoft1, 0x6000, true},
        {kMapperRambo1, 0x6000, false},
        // Not only those six: the Taito X1 banks CHR and sets the mirroring from $7EF0-$7EFF.
        {kMapperTaitoX1005, 0x7EF0, true},
        {kMapperTaitoX1017, 0x7EF0, true},
    };
    const PpuTestMode mode = ppu_test_mode();
    ppu_test_set_mode(PpuTestMode::kPictureNative);
    for (const Row& row : rows) {
        boot(board_image(row.mapper).bytes());
        ASSERT_TRUE(ppu_native_on) << row.mapper;
        run_cycles(100);
        const uint64_t before = pn_hr_cart_syncs;
        hw_cycle_start(row.address, kAccessIoWrite);
        hw_write(row.address, 0);
        hw_cycle_finish(true);
        EXPECT_EQ(pn_hr_cart_syncs - before, row.syncs ? 1u : 0u) << row.mapper << " " << row.address;
    }
    ppu_test_set_mode(mode);
}

// A bank write keeps the prediction; an IRQ register write that changes the count makes a new one.
TEST(A12IrqPrediction, OnlyCountingWritesPredictAgain) {
    const PpuTestMode mode = ppu_test_mode();
    ppu_test_set_mode(PpuTestMode::kPictureNative);
    boot(board_image(kMapperMmc3).bytes());
    const auto write = [](uint16_t address, uint8_t value) {
        hw_cycle_start(address, kAccessIoWrite);
        hw_write(address, value);
        hw_cycle_finish(true);
    };
    const auto settle = [] {
        run_cycles(30);
        ppu_native_observe();
    };
    // Rendering off: A12 stays put, and the prediction is made all the same.
    write(0x2000, 0x08);
    write(0x2001, 0x00);
    write(0xC000, 40);
    write(0xC001, 0);
    write(0xE001, 0);
    settle();
    const uint64_t made = pn_hr_predictions;
    EXPECT_NE(ppu_native_deadline, kPpuNever);

    write(0x8000, 6);
    write(0x8001, 2);
    settle();
    EXPECT_EQ(pn_hr_predictions, made);

    write(0xC000, 20); // a reload under way takes the new latch
    settle();
    EXPECT_EQ(pn_hr_predictions, made + 1);

    // Disabled, the board's output cannot move: nothing to predict.
    write(0xE000, 0);
    settle();
    EXPECT_EQ(pn_hr_predictions, made + 1);
    ppu_test_set_mode(mode);
}

// A program that keeps the board's IRQ busy: every IRQ acknowledges, sets a new latch of 0-15 lines and
// reloads, with rendering on all the time.
struct IrqRegisters {
    uint16_t ack, latch, reload, enable;
    bool inverted_latch;
};

Bytes irq_program(unsigned mapper, uint8_t ctrl, uint8_t reload_value) {
    const IrqRegisters r = mapper == kMapperTaitoTc0690 ? IrqRegisters{0xC003, 0xC000, 0xC001, 0xC002, true}
                                                        : IrqRegisters{0xE000, 0xC000, 0xC001, 0xE001, false};
    Bytes code;
    const auto op = [&code](std::initializer_list<uint8_t> bytes) { code.insert(code.end(), bytes); };
    const auto sta = [&op](uint16_t address) { op({0x8D, uint8_t(address), uint8_t(address >> 8)}); };
    const auto here = [&code] { return uint16_t(0xF000 + code.size()); };

    op({0x78, 0xA2, 0xFF, 0x9A}); // SEI, LDX #$FF, TXS
    op({0xA9, 0x40});             // no frame IRQ from the APU
    sta(0x4017);
    for (int frame = 0; frame < 2; ++frame)
        op({0x2C, 0x02, 0x20, 0x10, 0xFB}); // BIT $2002, BPL back
    op({0xA9, ctrl});
    sta(0x2000);
    op({0xA9, 0x1E});
    sta(0x2001);
    op({0xA9, uint8_t(r.inverted_latch ? ~7 : 7)});
    sta(r.latch);
    op({0xA9, reload_value});
    sta(r.reload);
    sta(r.enable);
    op({0x58}); // CLI
    const uint16_t loop = here();
    op({0xE6, 0x00, 0x4C, uint8_t(loop), uint8_t(loop >> 8)}); // INC $00, JMP loop

    const uint16_t irq = here();
    sta(r.ack);
    op({0xE6, 0x01, 0xA5, 0x01, 0x29, 0x0F}); // INC $01, LDA $01, AND #$0F
    if (r.inverted_latch) op({0x49, 0xFF});   // EOR #$FF
    sta(r.latch);
    op({0xA9, reload_value});
    sta(r.reload);
    sta(r.enable);
    op({0x40}); // RTI

    const InesImage cartridge = board_image(mapper);
    Bytes image = cartridge.with_code(code);
    const size_t irq_vector = kInesHeaderSize + cartridge.prg_kb * 1024 - 2;
    image[irq_vector] = uint8_t(irq);
    image[irq_vector + 1] = uint8_t(irq >> 8);
    return image;
}

struct Played {
    std::vector<uint64_t> frames;
    uint64_t native_frames = 0;
    uint8_t irqs = 0;
};

Played play(const Bytes& image, PpuTestMode mode, int frames) {
    boot_in_mode(image, mode);
    const uint64_t native0 = picture_native_frames;
    Played run;
    for (int frame = 0; frame < frames; ++frame) {
        run_frames(1);
        uint64_t hash = cyc_trace_mix(cyc_hw_state_hash(), cyc_mem_state_hash());
        hash = mix_record(mix_record(mix_record(hash, ppu), hw_frame_index), hw_cart);
        run.frames.push_back(cyc_trace_mix(mix_record(hash, hw), cyc_trace_hash));
    }
    run.native_frames = picture_native_frames - native0;
    run.irqs = hw.ram[1];
    return run;
}

// The renderer drives the counting boards exactly as the clocked PPU does: every A12 change in the same CPU
// cycle, every IRQ on the same cycle, frame after frame.
TEST(A12IrqPrediction, BoardsCountAsOnTheClockedPpu) {
    struct Row {
        unsigned mapper;
        uint8_t ctrl, reload_value;
    };
    const Row rows[] = {
        {kMapperMmc3, 0x08, 0},        // sprites at $1000
        {kMapperTxsrom, 0x30, 0},      // background at $1000, 8x16 sprites
        {kMapperTaitoTc0690, 0x08, 0}, // the IRQ 22 CPU cycles after the count
        {kMapperRambo1, 0x30, 0},      // two CPU cycles after it
        {kMapperTengen800037, 0x08, 0},
        {kMapperRambo1, 0x08, 1}, // counting CPU cycles, with A12 followed all the same
    };
    constexpr int kFrames = 600;
    for (const Row& row : rows) {
        const Bytes image = irq_program(row.mapper, row.ctrl, row.reload_value);
        const Played reference = play(image, PpuTestMode::kDotExact, kFrames);
        const Played native = play(image, PpuTestMode::kPictureNative, kFrames);
        EXPECT_EQ(std::ranges::mismatch(reference.frames, native.frames).in1 - reference.frames.begin(),
                  kFrames)
            << row.mapper << " " << int(row.ctrl);
        EXPECT_GE(native.native_frames, uint64_t(kFrames - 1)) << row.mapper;
        EXPECT_NE(reference.irqs, 0) << row.mapper; // the IRQ did come
    }
}

// Why the renderer allows no native interval: the board's IRQ where the prediction set the deadline, the ends
// of the lines around vertical blank otherwise, and never "unknown" once the deadline is worked out.
TEST(A12IrqPrediction, NamesWhyTheRendererRefusesAnInterval) {
    constexpr int kReasons = 7, kUnknown = 2, kLineEnds = 3, kBoardIrq = 4, kAllows = 6;
    boot_in_mode(irq_program(kMapperMmc3, 0x08, 0), PpuTestMode::kPictureNative);
    uint64_t seen[kReasons] = {};
    for (int step = 0; step < 300'000; ++step) {
        cpu_interp_step();
        const int reason = hr_ppu_reason();
        ASSERT_TRUE(reason >= 0 && reason < kReasons) << reason;
        ++seen[reason];
        if (reason == kUnknown) {
            EXPECT_EQ(ppu_native_deadline, 0u);
        }
    }
    EXPECT_GT(seen[kBoardIrq], 0u);
    EXPECT_GT(seen[kLineEnds], 0u);
    EXPECT_GT(seen[kAllows], 0u);
}

} // namespace
} // namespace test
