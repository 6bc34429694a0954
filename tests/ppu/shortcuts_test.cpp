// Blank dots, render spans, the CPU tail and the resting sequencer must leave exactly what the general path
// leaves when the clock runs it tick by tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "hardware/cpu6502.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "mods/cyc_mod.h"
#include "native/cyc_run.h"
#include "native/cyc_trace.h"
#include "tests/ppu/rig.h"
#include "tests/support/test_data.h"

namespace test {
namespace {

struct Session {
    const char* name;
    std::filesystem::path image;
    int frames;
    PadScript pads = {};
    // A board, a light gun and the background capture look on, and what they see is compared too.
    bool watched = false;
};

uint64_t fingerprint;

void note(uint64_t value) {
    fingerprint = cyc_trace_mix(fingerprint, value);
}

template <typename Record>
void note_record(const Record& record) {
    fingerprint ^= std::hash<std::string_view>()({reinterpret_cast<const char*>(&record), sizeof record});
    note(0);
}

void start_watching() {
    hw_cart.ppu_watch = 1;
    hw_board.ppu_address = [](uint16_t address, uint64_t cpu_cycle) { note(cpu_cycle << 16 | address); };
    hw_board.ppu_read_ended = [] { note(ppu.dot); };
    cyc_zapper_attach(2);
    cyc_set_zapper(100, 100, false);
    std::ranges::fill(cyc_background_pipe, 0);
    cyc_background_enabled = true;
}

// Like a frame of the run loop, but with a look at the registers and latches after every few instructions:
// most of them are overwritten long before the frame ends.
void run_frame_closely() {
    struct Latches {
        uint8_t bytes[offsetof(Ppu, oam)];
    };
    constexpr int kInstructionsPerLook = 7;
    hw_frame_done = false;
    while (!hw_frame_done) {
        for (int i = 0; i < kInstructionsPerLook; ++i)
            cpu_interp_step();
        note_record(reinterpret_cast<const Latches&>(ppu));
        if (cyc_background_enabled) note_record(cyc_background_pipe);
    }
}

// The fingerprint of every frame.
std::vector<uint64_t> play(const Session& session, PowerOn power_on, bool shortcuts) {
    ppu_shortcuts_enabled = shortcuts;
    const ClockedPpu clocked; // the tail of a CPU cycle is the clocked PPU's
    boot(read_bytes(session.image), power_on);
    if (session.watched) start_watching();
    run_frames(1);

    std::vector<uint64_t> frames;
    for (int frame = 0; frame < session.frames; ++frame) {
        if (session.pads.contains(frame)) cyc_set_controller(0, session.pads.at(frame));
        fingerprint = 0;
        run_frame_closely();
        note_record(ppu);
        note_record(hw_frame_lines);
        note_record(hw_frame_index);
        note_record(hw_frame_bg);
        note_record(hw_zapper);
        note_record(hw);
        note_record(cpu);
        note(cyc_hash_fold_all(0, std::span(hw_cart_chr_data, hw_cart.chr_size)));
        frames.push_back(fingerprint);
    }
    cyc_background_enabled = false;
    ppu_shortcuts_enabled = true;
    return frames;
}

class PpuShortcuts : public testing::TestWithParam<PowerOn> {
protected:
    void expect_equivalent(const Session& session) {
        const std::vector<uint64_t> general = play(session, GetParam(), false);
        const std::vector<uint64_t> fast = play(session, GetParam(), true);
        const auto equal_frames = std::ranges::mismatch(general, fast).in1 - general.begin();
        EXPECT_EQ(equal_frames, session.frames) << session.name;
    }
};

TEST_P(PpuShortcuts, ChangeNothingInOurPrograms) {
    expect_equivalent({"random accesses", program_path("ppu_stress"), 200});
    expect_equivalent({"random accesses, watched", program_path("ppu_stress"), 50, {}, true});
    expect_equivalent({"a still picture", program_path("picture"), 30}); // long enough for the latch to decay
}

TEST_P(PpuShortcuts, ChangeNothingInAccuracyCoin) {
    REQUIRE_TEST_ROMS();
    // Back from the first page of tests to the last but one, and run it.
    const PadScript pads = {{30, kButtonLeft}, {32, 0}, {50, kButtonLeft}, {52, 0}, {70, kButtonA}, {72, 0}};
    expect_equivalent({"AccuracyCoin", test_rom_path("AccuracyCoin/AccuracyCoin.nes"), 300, pads});
}

INSTANTIATE_TEST_SUITE_P(, PpuShortcuts,
                         testing::Values(PowerOn{0}, PowerOn{1}, PowerOn{2}, PowerOn{3},
                                         PowerOn{0, kRegionPal}, PowerOn{1, kRegionPal}),
                         [](const auto& instance) {
                             return text_format("%s%u", instance.param.region == kRegionPal ? "Pal" : "Ntsc",
                                                instance.param.alignment);
                         });

std::vector<uint64_t> machine_by_frame(const std::string& rom, bool shortcuts) {
    constexpr int kFrames = 600;
    ppu_shortcuts_enabled = shortcuts;
    const ClockedPpu clocked;
    boot(with_work_ram(read_bytes(test_rom_path(rom))));
    std::vector<uint64_t> frames;
    for (int frame = 0; frame < kFrames; ++frame) {
        run_frames(1);
        frames.push_back(cyc_trace_mix(cyc_hw_state_hash(), cyc_mem_state_hash()));
    }
    ppu_shortcuts_enabled = true;
    return frames;
}

class PpuShortcutsInTestRoms : public testing::TestWithParam<std::string> {};

TEST_P(PpuShortcutsInTestRoms, ChangeNothing) {
    const std::vector<uint64_t> general = machine_by_frame(GetParam(), false);
    const std::vector<uint64_t> fast = machine_by_frame(GetParam(), true);
    EXPECT_EQ(std::ranges::mismatch(general, fast).in1 - general.begin(), ssize_t(general.size()));
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PpuShortcutsInTestRoms);
INSTANTIATE_TEST_SUITE_P(, PpuShortcutsInTestRoms, testing::ValuesIn(every_test_rom()),
                         [](const auto& instance) { return test_rom_test_name(instance.param); });

} // namespace
} // namespace test
