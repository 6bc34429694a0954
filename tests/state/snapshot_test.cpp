// Machine snapshots: what comes back when one is restored, and how much of the cartridge an isolated one
// holds.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

#include "hardware/cyc_machine.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "state/cyc_snapshot.h"
#include "tests/state/machine_state.h"
#include "tests/support/ines_image.h"
#include "tests/support/test_data.h"

namespace {

using Snapshot = std::unique_ptr<CycSnapshot, decltype(&cyc_snapshot_free)>;

// The deleter travels with the pointer, so a test that leaves early through an ASSERT still frees
// its snapshot. A null result is held as it is, and unique_ptr then never calls the deleter.
Snapshot new_snapshot() {
    return {cyc_snapshot_new(), cyc_snapshot_free};
}

// The ten frames after the snapshot are run twice, once before and once after the restore, and
// must end in the same state. Both kinds of snapshot go through one object: the plain one is taken
// 15 frames in, the isolated one overwrites it 25 frames in, where the first pass ended.
TEST(Snapshot, RestoredMachineRunsAsBefore) {
    for (const char* program : {"lantern", "battery_counter", "ppu_stress"}) {
        test::boot(test::read_bytes(test::program_path(program)));
        test::run_frames(15);
        const Snapshot snapshot = new_snapshot();
        ASSERT_TRUE(snapshot);
        for (const bool isolated : {false, true}) {
            isolated ? cyc_snapshot_take_isolated(snapshot.get()) : cyc_snapshot_take(snapshot.get());
            test::run_frames(10);
            const test::MachineFingerprint after = test::fingerprint();
            cyc_snapshot_restore(snapshot.get());
            test::run_frames(10);
            // The frame counter is not part of a snapshot.
            EXPECT_EQ(test::fingerprint().hw, after.hw) << program << " isolated=" << isolated;
            EXPECT_EQ(test::fingerprint().mem, after.mem) << program;
            EXPECT_EQ(test::fingerprint().cycles, after.cycles) << program;
            EXPECT_EQ(test::fingerprint().cpu, after.cpu) << program;
        }
    }
}

// Each global is set by hand, flipped to its opposite and then restored, so a field the snapshot
// forgot would show. The stall count goes 3, 0, 3.
TEST(Snapshot, FrameFlagsAndDmaStallsComeBackRaw) {
    test::boot(test::read_bytes(test::program_path("lantern")));
    test::run_frames(2);
    const Snapshot snapshot = new_snapshot();
    hw_frame_done = hw_observe_hit = true;
    hw_frame_end_hit = false;
    hw_dma_stalls = 3;
    cyc_snapshot_take(snapshot.get());
    hw_frame_done = hw_observe_hit = false;
    hw_frame_end_hit = true;
    hw_dma_stalls = 0;
    cyc_snapshot_restore(snapshot.get());
    EXPECT_TRUE(hw_frame_done && hw_observe_hit && !hw_frame_end_hit);
    EXPECT_EQ(hw_dma_stalls, 3u);
    // These are globals of the process, so they are cleared here to keep the made-up values out of
    // later tests.
    hw_frame_done = hw_observe_hit = false;
    hw_dma_stalls = 0;
}

struct HeldRam {
    const char* name;
    test::InesImage image;
    bool isolated;
    // Doubles as the index of the first byte after the copied ones: 8192 for an 8 KB board.
    size_t held; // bytes of work RAM that the snapshot copies
};

TEST(Snapshot, IsolatedCopyHoldsTheWorkRamThatExists) {
    const HeldRam cases[] = {
        {.name = "MMC1 with 8 KB",
         .image = {.mapper = 1, .nes2 = true, .prg_ram = 0x2000},
         .isolated = true,
         .held = 8192},
        {.name = "MMC1 with 32 KB",
         .image = {.mapper = 1, .nes2 = true, .prg_ram = 0x8000},
         .isolated = true,
         .held = 32768},
        {.name = "NROM without RAM", .image = {.mapper = 0, .nes2 = true}, .isolated = true, .held = 0},
        {.name = "MMC3 not isolated",
         .image = {.mapper = 4, .nes2 = true, .prg_ram = 0x2000},
         .isolated = false,
         .held = 8192},
        {.name = "UxROM, any other board",
         .image = {.mapper = 2, .nes2 = true, .prg_ram = 0x2000},
         .isolated = true,
         .held = 8192},
    };
    for (const HeldRam& held : cases) {
        test::boot(held.image.with_code({0x4C, 0x00, 0xF0}));
        const Snapshot snapshot = new_snapshot();
        size_t size = 0;
        uint8_t* ram = cyc_cart_ram(&size);
        if (ram) std::fill(ram, ram + size, 0x11);
        // Read before the snapshot is taken, since this is the value that a copy of the whole
        // array puts back.
        const uint8_t beyond = hw_cart.wram[held.held % kMaxWorkRamSize];
        held.isolated ? cyc_snapshot_take_isolated(snapshot.get()) : cyc_snapshot_take(snapshot.get());

        // No case expects 99, so a call that left the length unset would fail the check below.
        size_t length = 99;
        const uint8_t* copy = cyc_snapshot_cart_ram(snapshot.get(), &length);
        EXPECT_EQ(length, held.held) << held.name;
        // With no work RAM the range is empty and all_of holds, which leaves the length check to
        // decide that case.
        EXPECT_TRUE(std::all_of(copy, copy + length, [](uint8_t byte) { return byte == 0x11; })) << held.name;
        EXPECT_EQ(cyc_snapshot_cpu_ram(snapshot.get())[5], cyc_cpu_ram()[5]) << held.name;

        // Bytes of the array beyond the copy keep what they hold now.
        hw_cart.wram[held.held] = 0x22;
        if (ram) ram[0] = 0x33;
        cyc_snapshot_restore(snapshot.get());
        if (ram) {
            EXPECT_EQ(ram[0], 0x11) << held.name;
        }
        // A snapshot that holds the whole array also overwrites the 0x22 with the old byte. A
        // shorter one must leave the 0x22 alone.
        const bool whole = snapshot->cart_ram_held == kMaxWorkRamSize;
        EXPECT_EQ(hw_cart.wram[held.held], whole ? beyond : 0x22) << held.name;
    }
}

} // namespace
