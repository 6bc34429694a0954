// The demonstration cartridge on its translated routines, in process, against the interpreter: in every
// cycle total, hash, register and sample; traced and untraced; and over a PRG image that a mod changed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "hardware/cyc_machine.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/tiles.h"
#include "mods/cyc_cheat.h"
#include "mods/cyc_mod.h"
#include "native/cyc_run.h"
#include "native/cyc_trace_probe.h"
#include "native/game_cyc.h"
#include "tests/console/console.h"
#include "tests/native/equivalence.h"
#include "tests/support/test_data.h"

namespace {

using test::Outcome;

// A mod's change to the image after loading: it edits PRG and raises the flags a mod would.
using Change = void (*)();

Outcome run(bool native, bool traced, Change change = nullptr) {
    const test::Equivalence lantern = {
        "lantern", 600, {{30, 0x01}, {200, 0x80}, {260, 0x40}, {400, 0x20}, {500, 0x10}}, change};
    return test::run_program(lantern, native, traced);
}

TEST(Translated, RunsAsTheInterpreterDoes) {
    for (const bool traced : {false, true}) {
        const uint64_t native_before = cyc_run_native_cycles;
        const Outcome native = run(true, traced);
        EXPECT_GT(cyc_run_native_cycles - native_before, native.cycles * 9 / 10) << traced;
        EXPECT_EQ(native, run(false, traced)) << (traced ? "traced" : "untraced");
    }
}

// On the clocked PPU the translation's native intervals run the dots of render spans as raster spans (tiles
// where they can) or as sprite-output spans: each span is checked against the same dots one by one where it
// runs, and the whole run against the interpreter's, in every cycle total, hash, register and sample.
TEST(Translated, RunsAsTheInterpreterDoesOnTheClockedPpu) {
    const test::ClockedPpu clocked;
    const Outcome interpreted = run(false, false);
    for (const PpuIntervalSpans spans : {PpuIntervalSpans::kRaster, PpuIntervalSpans::kSprites}) {
        ppu_interval_spans = spans;
        ppu_interval_spans_checked = true;
        const uint64_t failures0 = pn_tile_check_failures;
        const uint64_t raster0 = hr_raster_span_dots, sprites0 = hr_sprite_span_dots;
        const Outcome native = run(true, false);
        ppu_interval_spans_checked = false;
        ppu_interval_spans = PpuIntervalSpans::kRaster;
        EXPECT_EQ(native, interpreted) << int(spans);
        EXPECT_EQ(pn_tile_check_failures, failures0) << int(spans);
        const uint64_t spanned = spans == PpuIntervalSpans::kRaster ? hr_raster_span_dots - raster0
                                                                    : hr_sprite_span_dots - sprites0;
        EXPECT_GT(spanned, 600u * 100 * 200) << int(spans);
    }
}

// A fault planted in each span is caught where the span runs and in the run as a whole: a sprite-output span
// that leaves the first slot's counter one too high, and a raster span that leaves out the second phase of
// the dot under way where the interval begins with one (on alignment 0 every interval does).
TEST(Translated, FaultsPlantedInTheSpansOfTheClockedPpuAreCaught) {
    const test::ClockedPpu clocked;
    const test::Equivalence lantern = {"lantern", 60, {{30, 0x01}}};
    const Outcome interpreted = test::run_program(lantern, false, false);
    const struct {
        PnTilesFault fault;
        PpuIntervalSpans spans;
    } cases[] = {{PnTilesFault::kPrepared, PpuIntervalSpans::kSprites},
                 {PnTilesFault::kRasterHalfDot, PpuIntervalSpans::kRaster}};
    for (const auto& [fault, spans] : cases) {
        ppu_interval_spans = spans;
        pn_tiles_planted_fault = fault;
        const Outcome unchecked = test::run_program(lantern, true, false);
        ppu_interval_spans_checked = true;
        const uint64_t failures0 = pn_tile_check_failures;
        test::run_program(lantern, true, false);
        ppu_interval_spans_checked = false;
        pn_tiles_planted_fault = PnTilesFault::kNone;
        ppu_interval_spans = PpuIntervalSpans::kRaster;
        EXPECT_GT(pn_tile_check_failures, failures0) << int(fault);
        EXPECT_NE(unchecked, interpreted) << int(fault);
    }
}

// Where lantern's NMI handler sets the picture's mask: lda #%00011110 / sta PPUMASK.
size_t mask_operand_offset() {
    const uint8_t pattern[] = {0xA9, 0x1E, 0x8D, 0x01, 0x20};
    const uint8_t* prg = hw_cart_prg_data;
    const uint8_t* found = std::search(prg, prg + 0x8000, std::begin(pattern), std::end(pattern));
    return found - prg + 1;
}

// The first byte of the palette table, which only the interpreter's `lda palette, x` reads.
size_t palette_offset() {
    size_t offset = 0x7F00;
    while (cyc_native_prg_code_byte(offset))
        --offset;
    return offset;
}

HrPrgGuardStats guard_stats() {
    HrPrgGuardStats stats;
    hr_prg_guard_stats(&stats);
    return stats;
}

// All of lantern's code lies in its first 1 KB window, so the change refuses the whole translation.
TEST(Translated, AChangedCodeByteRefusesItsWindow) {
    const Change change = [] {
        hw_cart_prg_data[mask_operand_offset()] = 0x18; // no sprites
        hw_prg_modified = true;
        hw_prg_guard_write(0);
    };
    const HrPrgGuardStats before = guard_stats();
    const uint64_t native_before = cyc_run_native_cycles, overlay_before = cyc_run_overlay_interp_cycles;
    const Outcome native = run(true, false, change);
    const HrPrgGuardStats after = guard_stats();

    EXPECT_EQ(cyc_run_native_cycles, native_before);
    EXPECT_GT(cyc_run_overlay_interp_cycles - overlay_before, native.cycles * 9 / 10);
    EXPECT_GT(after.calls - before.calls, 1000u);
    EXPECT_EQ(after.rechecks - before.rechecks, 1u) << "one verdict per window and epoch";
    EXPECT_EQ(after.rejected - before.rejected, after.calls - before.calls);
    EXPECT_EQ(native, run(false, false, change));
}

TEST(Translated, AChangedDataByteTakesTheCheckedRoutinesWithoutAGuard) {
    const Change change = [] {
        hw_cart_prg_data[palette_offset()] ^= 0x01;
        hw_prg_data_modified = true;
        hw_rom_reads_refresh();
    };
    const uint64_t calls_before = guard_stats().calls, native_before = cyc_run_native_cycles;
    const Outcome native = run(true, false, change);
    EXPECT_EQ(guard_stats().calls, calls_before);
    EXPECT_GT(cyc_run_native_cycles - native_before, native.cycles * 9 / 10);
    EXPECT_EQ(native, run(false, false, change));
}

TEST(Translated, AGuardWithoutA32KbReferenceRefusesEveryWindow) {
    test::boot(test::read_bytes(test::program_path("lantern")));
    EXPECT_TRUE(cyc_native_prg_guard_available());
    hw_prg_modified = true;
    prg_guard_reference_len = 0x4000;
    EXPECT_FALSE(cyc_native_prg_guard_available());
    const uint64_t native_before = cyc_run_native_cycles;
    test::run_frames(10);
    EXPECT_EQ(cyc_run_native_cycles, native_before);
}

// Through the mod services: a data payload over the palette table, and cheats that poke and hold RAM before
// every frame. The translated run sees each change as the interpreter does and stays on its routines.
TEST(Translated, ModServicesChangeTheTranslatedRunAsTheInterpretedOne) {
    const auto apply_payload = [] {
        std::vector<uint8_t> payload(cyc_mod_copy_cart_payload(nullptr, 0));
        cyc_mod_copy_cart_payload(payload.data(), payload.size());
        std::vector<uint8_t> code_changed = payload;
        code_changed[mask_operand_offset()] = 0x18;
        EXPECT_FALSE(cyc_mod_apply_cart_data_payload(code_changed.data(), code_changed.size()))
            << "a translated code byte may not change this way";
        payload[palette_offset()] ^= 0x01;
        EXPECT_TRUE(cyc_mod_apply_cart_data_payload(payload.data(), payload.size()));
        cyc_cheat_reset();
        for (const char* text :
             {"HOLD 0000-00FF 00 IF 0300 == 01", "HOLD_MAX 0010-0040 07", "POKE 0200-02FF 3"}) {
            CycCheat cheat{};
            char error[96];
            ASSERT_TRUE(cyc_cheat_parse(text, &cheat, error, sizeof error)) << error;
            ASSERT_TRUE(cyc_cheat_schedule(100, &cheat));
        }
    };
    const test::Equivalence lantern = {
        "lantern", 600, {{30, 0x01}, {200, 0x80}, {260, 0x40}, {400, 0x20}}, apply_payload, [](int frame) {
            cyc_cheat_frame(frame);
        }};
    const uint64_t native_before = cyc_run_native_cycles;
    const Outcome native = test::run_program(lantern, true, false);
    EXPECT_TRUE(hw_prg_data_modified);
    EXPECT_GT(cyc_run_native_cycles - native_before, native.cycles * 8 / 10);
    EXPECT_EQ(native, test::run_program(lantern, false, false));
    cyc_cheat_reset();
}

} // namespace
