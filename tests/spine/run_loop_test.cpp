// The frame loop: stops, hooks, the choice of executor and its accounts.
#include <gmock/gmock.h>

#include "hardware/hw_native.h"
#include "mods/cyc_hooks.h"
#include "native/cyc_run.h"
#include "tests/spine/spine.h"

namespace {

class RunLoop : public Spine {
protected:
    // Ends the frame in the next cycle, so that the loop takes exactly one step.
    static void run_one_step(uint16_t pc) {
        cpu.pc = pc;
        // Tick 0 of the current cycle has already run, so the next one is the earliest that can
        // still trigger the stop. It comes while the instruction is under way, and the loop
        // finishes that instruction first.
        fake.frame_end_at = hw.cycles + 1;
        cyc_run_frame();
    }

    // What each account gains by one step at `pc`: cycles native, ROM, RAM, other and cartridge RAM, then
    // instructions in ROM, in RAM and in an overlay.
    static std::vector<uint64_t> accounts_of_step(uint16_t pc) {
        // The accounts are running totals, so they are read before and after the step and
        // subtracted. The order here is the order in which the tests list their numbers.
        const auto accounts = [] {
            return std::vector{cyc_run_native_cycles,           cyc_run_interp_rom_cycles,
                               cyc_run_interp_ram_cycles,       cyc_run_interp_other_cycles,
                               cyc_run_interp_prg_ram_cycles,   cyc_run_interp_rom_instructions,
                               cyc_run_interp_ram_instructions, cyc_run_overlay_interp_instructions};
        };
        const auto before = accounts();
        run_one_step(pc);
        auto gains = accounts();
        std::ranges::transform(gains, before, gains.begin(), std::minus{});
        return gains;
    }

    const test::Bytes kSpin = {0x4C, 0x00, 0x06}; // JMP $0600
};

using testing::ElementsAre;

TEST_F(RunLoop, FrameEndsAtTheNextInstructionBoundary) {
    poke(kCode, kSpin);
    // The JMP takes 3 cycles, so boundaries fall at 9 and 12. A stop in cycle 10 therefore takes
    // effect at 12.
    fake.frame_end_at = 10;
    cyc_run_frame();
    EXPECT_EQ(hw.cycles, 12);
    EXPECT_EQ(cyc_ring_frame, 1);
}

TEST_F(RunLoop, FrameThatEndsDuringPowerOnRunsNoInstruction) {
    cyc_run_power_on();
    // Cycle 3 lies within the reset sequence. The sequence is completed, leaving the PC at the
    // handler, but nothing there is executed.
    fake.frame_end_at = 3;
    cyc_run_frame();
    EXPECT_EQ(cpu.pc, kResetHandler);
}

TEST_F(RunLoop, ObserverRunsInMidFrameOrJustBeforeItsEnd) {
    // Cycle 5 is seen at the next boundary, 6. Cycle 29 is both stops at once: the observer must
    // still run, at 30, before the frame closes.
    for (const auto& [observe_at, seen_at] : {std::pair{5, "6 "}, {29, "30 "}}) {
        power_on();
        poke(kCode, kSpin);
        fake.observe_at = observe_at;
        fake.frame_end_at = 29;
        cyc_run_observer = [] { fake.writes += std::to_string(hw.cycles) + ' '; };
        cyc_run_frame();
        EXPECT_EQ(fake.writes, seen_at);
        EXPECT_EQ(hw.cycles, 30);
    }
}

TEST_F(RunLoop, JammedCpuReadsFfffUntilTheFrameEnds) {
    poke(kCode, {0x02});
    fake.frame_end_at = 8;
    // The NMI shows that a jammed CPU takes no interrupts: the reads go on until cycle 8 and the
    // PC stays on the opcode.
    fake.nmi_from = 1;
    EXPECT_EQ(bus_cycles(cyc_run_frame), "F0600 R0601 RFFFF RFFFE RFFFE RFFFF RFFFF RFFFF");
    EXPECT_EQ(cpu.pc, kCode);
}

TEST_F(RunLoop, HookFiresOncePerVisit) {
    poke(kCode, kSpin);
    int firings = 0;
    cyc_hooks_armed = true;
    // The jump leads back to the hooked address itself. Its arrivals at cycles 0, 3 and 6 must
    // count as separate visits although the PC is the same each time.
    fake.hook_site = kCode;
    fake.hook = [&] { ++firings; };
    fake.frame_end_at = 9;
    cyc_run_frame();
    EXPECT_EQ(firings, 3);
}

TEST_F(RunLoop, InterpretedWorkIsAccountedByWhereTheCodeLies) {
    poke(kCode, {0xEA});
    cpu_write(0x6000, 0xEA, kCyclePlain);
    // A NOP costs 2 cycles. The last number stays 0 because the cartridge is unmodified, so this
    // is no overlay.
    EXPECT_THAT(accounts_of_step(0xF000), ElementsAre(0, 2, 0, 0, 0, 1, 0, 0));
    EXPECT_THAT(accounts_of_step(kCode), ElementsAre(0, 0, 2, 0, 0, 0, 1, 0));
    // Cartridge RAM has its own account for cycles but shares the instruction count with RAM.
    EXPECT_THAT(accounts_of_step(0x6000), ElementsAre(0, 0, 0, 0, 2, 0, 1, 0));
    // Nothing drives $4020, so the fetch returns what is on the bus. Planting $EA there makes it a
    // NOP, whose cycles go to "other" and which no instruction counter takes.
    hw.data_bus = 0xEA;
    EXPECT_THAT(accounts_of_step(0x4020), ElementsAre(0, 0, 0, 2, 0, 0, 0, 0));
}

TEST_F(RunLoop, TranslatedCodeRunsUnlessSwitchedOffOrOutdated) {
    fake.native_entry = 0xF000;
    EXPECT_THAT(accounts_of_step(0xF000), ElementsAre(2, 0, 0, 0, 0, 0, 0, 0));

    // A modified cartridge makes the translation outdated, so the same address is interpreted and
    // also counted as an overlay instruction.
    hw_prg_modified = true;
    cyc_run_overlay_interp_instructions = 0;
    testing::internal::CaptureStderr();
    // Two steps take this path, but the captured output must hold a single line: the warning is
    // not repeated.
    for (int i = 0; i < 2; ++i)
        EXPECT_THAT(accounts_of_step(0xF000), ElementsAre(0, 2, 0, 0, 0, 1, 0, 1));
    EXPECT_THAT(
        test::split_lines(testing::internal::GetCapturedStderr()),
        ElementsAre(testing::StartsWith(
            "[native coverage] cartridge overlay has no validated native view: pc=$F000 prg_bank=7 ")));

    // With the cartridge unmodified again, the switch alone forces interpretation, and the overlay
    // count stays at 0.
    hw_prg_modified = cyc_run_native = false;
    EXPECT_THAT(accounts_of_step(0xF000), ElementsAre(0, 2, 0, 0, 0, 1, 0, 0));
}

// With translations allowed, and without them, where the interpreter alone takes ROM's instructions.
TEST_F(RunLoop, MissTablesRecordWhereInstructionsWereInterpreted) {
    for (const bool native : {true, false}) {
        cyc_run_native = native;
        // The ROM table is sized by the run loop, while the RAM tables have one entry, or one
        // opcode set, per CPU address.
        std::vector<uint32_t> rom(cyc_run_miss_slots()), ram(kCpuAddressCount);
        std::vector<uint8_t> opcodes(kCpuAddressCount * kOpcodeSetBytes);
        cyc_run_miss = rom.data();
        cyc_run_ram_miss = ram.data();
        cyc_run_ram_opcodes = opcodes.data();
        poke(kCode, {0xEA});
        // No translated entry is scripted, so both steps are interpreted even when translations
        // are allowed.
        run_one_step(kCode);
        run_one_step(0xF001);
        // The tables are local to this pass, so the loop's pointers must be cleared before the
        // vectors are destroyed.
        cyc_run_miss = cyc_run_ram_miss = nullptr;
        cyc_run_ram_opcodes = nullptr;

        EXPECT_EQ(ram[kCode], 1) << native;
        // An opcode set has one bit per opcode. NOP is $EA = 234, which is byte 29 (29 * 8 = 232)
        // and bit 2, hence $04.
        EXPECT_EQ(opcodes[kCode * kOpcodeSetBytes + 29], 0x04) << native;
        uint32_t bank = 0;
        uint16_t address = 0;
        // A single ROM instruction ran, so the first slot holding 1 is its slot. Decoding the
        // index must give back bank and address.
        cyc_run_miss_decode(std::ranges::find(rom, 1) - rom.begin(), &bank, &address);
        EXPECT_EQ(bank, 7) << native;
        EXPECT_EQ(address, 0xF001) << native;
    }
}

TEST_F(RunLoop, IsolatedCallEndsInOneOfFourWays) {
    // RTS reaches the target with S back at $FF. The jump to itself uses up the budget. Three
    // pulls take the return address off the stack without returning, and $02 jams.
    const std::pair<test::Bytes, CycIsolatedResult> cases[] = {
        {{0x48, 0x68, 0x60}, kIsolatedReached}, // PHA, PLA, RTS
        {kSpin, kIsolatedStopped},
        {{0x68, 0x68, 0x68}, kIsolatedUnwound},
        {{0x02}, kIsolatedJammed},
    };
    for (const auto& [code, result] : cases) {
        power_on();
        poke(kCode, code);
        // RTS adds one to the stacked address, so $06FF leads to $0700, the address passed to the
        // call.
        poke(0x01FE, {0xFF, 0x06});
        hw_isolated = true;
        // The budget is an absolute count, so 100 cycles are added to what has already been used.
        hw_isolated_budget = hw_isolated_cycles + 100;
        EXPECT_EQ(cyc_run_isolated(0x0700, 0xFF), result);
    }
}

} // namespace
