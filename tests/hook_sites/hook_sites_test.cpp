// Hook sites over a table of four: attaching plug-ins, firing them at instruction boundaries, signatures,
// and a run that a passing plug-in leaves exactly as it was.
#include <gmock/gmock.h>

#include <vector>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_machine.h"
#include "mods/cyc_hooks.h"
#include "mods/cyc_mod.h"
#include "mods/mod_function_hooks.h"
#include "native/cyc_run.h"
#include "tests/console/console.h"
#include "tests/hook_sites/site_table.h"
#include "tests/mod_services/mod_machine.h"
#include "tests/support/captured.h"
#include "tests/support/test_data.h"

namespace {

using testing::HasSubstr;

// Calls of the four plug-ins below, in their order. The hooks take plain function pointers, which
// can't carry state, so the counts live at file level.
int s_calls[4];
// What replace_plugin returns: 0 lets the subroutine at the site run, 1 stands in for it.
int s_result;

int replace_plugin(uint16_t) {
    ++s_calls[0];
    return s_result;
}
int other_plugin(uint16_t) {
    ++s_calls[1];
    return 0;
}
int no_signature_plugin(uint16_t) {
    ++s_calls[2];
    return 0;
}
int long_signature_plugin(uint16_t) {
    ++s_calls[3];
    return 0;
}

// Clears the first four bytes of RAM after the reset frame, so that the program's counters start
// from zero. Plug-ins that are already enabled can fire during that frame.
void boot_sites() {
    test::boot(test::site_program());
    test::run_frames(1); // past the reset
    for (uint16_t address = 0; address < 4; ++address)
        cyc_mod_poke(address, 0);
}

// Registering doesn't enable a plug-in, so both steps are needed, and the tests then call
// cyc_hooks_validate before they expect it to run. A failed ASSERT here leaves only this helper,
// not the test that called it.
void enable(const char* name, uint16_t address, NesModFunctionHook callback) {
    ASSERT_EQ(nes_mod_register_function_entry_plugin(name, address, callback), 1);
    ASSERT_TRUE(nes_mod_set_function_hook_enabled(name, 1));
}

class HookSites : public testing::Test {
protected:
    void SetUp() override {
        boot_sites();
        s_result = 0;
        // Cleared after the boot, so that calls made during its frame don't count.
        std::fill(std::begin(s_calls), std::end(s_calls), 0);
    }
};

TEST_F(HookSites, NothingRegisteredNothingArmed) {
    test::Captured output = test::captured([] { EXPECT_TRUE(cyc_hooks_validate()); });
    EXPECT_EQ(output.err, "");
    EXPECT_FALSE(cyc_hooks_armed) << "no plug-in is enabled";
}

TEST_F(HookSites, AReplacementReturnsAsRtsWould) {
    enable("replace", test::kReplaceAt, replace_plugin);
    ASSERT_TRUE(cyc_hooks_validate());
    ASSERT_TRUE(cyc_hooks_armed);
    s_result = 1;
    // The return address lies above S; the two bytes above those would be a wrong reading.
    cpu.s = 0xF0;
    // JSR pushes the address of its own last byte, high byte first, so the low byte lies at S + 1.
    // Here that gives $1234. RTS adds one, hence $1235 below, and S moves from $F0 to $F2.
    hw.ram[0x1F1] = 0x34;
    hw.ram[0x1F2] = 0x12;
    hw.ram[0x1F3] = 0x99;
    hw.ram[0x1F4] = 0x88;
    cpu.pc = test::kReplaceAt;
    // Static because a lambda without captures is needed to become a function pointer. It is set
    // to 0 separately because a static's initializer runs only once, even if the test is repeated.
    static int observed;
    observed = 0;
    cyc_cpu_rts_observer = [] { ++observed; };
    cyc_hooks_fire(test::kReplaceAt);
    // The observer is global and would otherwise go on counting returns in the run below and in
    // later tests.
    cyc_cpu_rts_observer = nullptr;
    EXPECT_EQ(cpu.pc, 0x1235);
    EXPECT_EQ(cpu.s, 0xF2);
    EXPECT_EQ(observed, 1);

    // In the run: the subroutine's INC never happens, the rest of the loop does.
    boot_sites();
    test::run_frames(2);
    // Address $00 is counted up by the subroutine and $02 by the loop around it.
    EXPECT_EQ(cyc_mod_peek(0x00), 0);
    EXPECT_GT(cyc_mod_peek(0x02), 0);
    CycHookStats stats{};
    cyc_hooks_stats(test::kSiteReplace, &stats);
    EXPECT_GT(stats.calls, 0u);
    EXPECT_EQ(stats.replacements, stats.calls);
    cyc_hooks_stats(kAllHookSites, &stats);
    // The total includes the direct call at the top of the test, since s_calls isn't cleared
    // between that call and the run.
    EXPECT_EQ(stats.replacements, uint64_t(s_calls[0]));
    // The record still holds the counts from before, so a zero shows that an index outside the
    // table is answered with zeros and not just ignored.
    cyc_hooks_stats(99, &stats);
    EXPECT_EQ(stats.calls, 0u);
}

// A plug-in that leaves the PC alone: the instruction at the site runs once, then the site can fire again.
TEST_F(HookSites, APassingPluginFiresOncePerVisit) {
    enable("replace", test::kReplaceAt, replace_plugin);
    ASSERT_TRUE(cyc_hooks_validate());
    cpu.pc = test::kReplaceAt;
    // cyc_hook_passed holds the address of a site that has already fired for this visit. While it
    // equals the PC the site isn't due, otherwise a passing plug-in would be called again and
    // again before its instruction ran.
    cyc_hook_passed = kNoHookPassed;
    EXPECT_TRUE(cyc_hooks_due(test::kReplaceAt));
    cyc_hook_passed = test::kReplaceAt;
    EXPECT_FALSE(cyc_hooks_due(test::kReplaceAt));
    cyc_hook_passed = kNoHookPassed;

    boot_sites();
    // The plug-in was already armed during the boot frame, while the counter in RAM was cleared
    // after it. Both must start from zero to be compared.
    s_calls[0] = 0;
    test::run_frames(1);
    ASSERT_GT(s_calls[0], 0);
    // The counter in RAM is one byte, so 300 calls would leave 44 there.
    EXPECT_EQ(s_calls[0] % 256, cyc_mod_peek(0x00)) << "one INC per call";
    // The frame may end between the two increments, so a difference of one is allowed. The cast
    // keeps that true across a wrap: 0 minus 255 gives 1.
    EXPECT_LE(uint8_t(cyc_mod_peek(0x00) - cyc_mod_peek(0x02)), 1) << "the loop ran on as before";
}

// At an instruction boundary a pending interrupt or reset is taken before the instruction at the
// PC. A site firing then would run its plug-in for an instruction that isn't next.
TEST_F(HookSites, PendingInterruptsComeFirst) {
    enable("replace", test::kReplaceAt, replace_plugin);
    ASSERT_TRUE(cyc_hooks_validate());
    for (uint8_t Cpu6502::*pending :
         {&Cpu6502::nmi_pending, &Cpu6502::irq_pending, &Cpu6502::reset_pending}) {
        cpu.*pending = 1;
        EXPECT_FALSE(cyc_hooks_due(test::kReplaceAt));
        cpu.*pending = 0;
        EXPECT_TRUE(cyc_hooks_due(test::kReplaceAt));
    }
    EXPECT_FALSE(cyc_hooks_due(test::kReplaceAt + 1));
}

TEST_F(HookSites, SignaturesDecideWhetherPluginsRun) {
    enable("anything", test::kUnnamedAt, other_plugin);
    enable("sig0", test::kNoSignatureAt, no_signature_plugin);
    enable("sig17", test::kLongSignatureAt, long_signature_plugin);
    ASSERT_TRUE(cyc_hooks_validate());
    test::run_frames(1);
    EXPECT_GT(s_calls[1], 0) << "an unnamed site takes any plug-in at its address";
    EXPECT_GT(s_calls[2], 0) << "no signature: no check";
    EXPECT_EQ(s_calls[3], 0) << "17 bytes: never";
    CycHookStats stats{};
    cyc_hooks_stats(test::kSiteLongSignature, &stats);
    EXPECT_GT(stats.mismatches, 0u);
    cyc_hooks_stats(test::kSiteUnnamed, &stats);
    EXPECT_EQ(stats.mismatches, 0u);

    // A changed byte in the signed code stops the plug-in there.
    size_t length = 0;
    uint8_t* prg = cyc_mod_prg_data_rw(&length);
    ASSERT_NE(prg, nullptr);
    // Alters the byte after the first one at the site, through its offset in PRG. Validation isn't
    // repeated, so the plug-in stops only if the signature is compared during the run.
    prg[cyc_mod_prg_offset(test::kUnnamedAt + 1)] = 0x05;
    const int before = s_calls[1];
    test::run_frames(1);
    EXPECT_EQ(s_calls[1], before);
    cyc_hooks_stats(test::kSiteUnnamed, &stats);
    EXPECT_GT(stats.mismatches, 0u);
}

TEST_F(HookSites, SuspendingDisarms) {
    enable("replace", test::kReplaceAt, replace_plugin);
    ASSERT_TRUE(cyc_hooks_validate());
    cyc_hook_passed = test::kReplaceAt;
    // Suspending also forgets the passed site. Otherwise a mark from before could keep that site
    // from firing later.
    cyc_hooks_suspend(true);
    EXPECT_FALSE(cyc_hooks_armed);
    EXPECT_EQ(cyc_hook_passed, kNoHookPassed);
    cyc_hooks_suspend(false);
    EXPECT_TRUE(cyc_hooks_armed);
    nes_mod_set_function_hook_enabled("replace", 0); // the registry's listener disarms
    EXPECT_FALSE(cyc_hooks_armed);
    // Enabling the plug-in again arms the hooks without another validation.
    nes_mod_set_function_hook_enabled("replace", 1);
    EXPECT_TRUE(cyc_hooks_armed);
}

// Sites stay quiet in a committed call unless it is the hooked kind.
TEST_F(HookSites, OnlyAHookedCommitFiresSites) {
    enable("replace", test::kReplaceAt, replace_plugin);
    ASSERT_TRUE(cyc_hooks_validate());
    // With a result of 1 the RAM counter tells the two calls apart: it goes up when the subroutine
    // runs and stays put when the plug-in replaces it.
    s_result = 1;
    test::poke_bytes(0x0300, {0x20, 0x10, 0xF0, 0x60}); // JSR $F010; RTS
    CycModRegs regs{};
    cyc_mod_regs(&regs);
    ASSERT_TRUE(cyc_mod_call_commit(0x0300, &regs));
    EXPECT_EQ(s_calls[0], 0);
    EXPECT_EQ(cyc_mod_peek(0x00), 1);
    EXPECT_TRUE(cyc_hooks_armed) << "armed again after the scope";

    // Read again because the first call worked on the live machine and may have changed its
    // registers.
    cyc_mod_regs(&regs);
    ASSERT_TRUE(cyc_mod_call_commit_hooked(0x0300, &regs));
    EXPECT_EQ(s_calls[0], 1);
    EXPECT_EQ(cyc_mod_peek(0x00), 1) << "the plug-in did the subroutine's work";
}

TEST_F(HookSites, ANinthPluginAtOneSiteIsRefused) {
    static const char* const kNames[] = {"u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8", "u9"};
    for (const char* name : kNames)
        enable(name, test::kUnnamedAt, other_plugin);
    bool valid = true;
    const test::Captured output = test::captured([&] { valid = cyc_hooks_validate(); });
    EXPECT_FALSE(valid);
    // The ninth plug-in is reported twice: once because the site is full, and once because it was
    // left without a site. The double space is where a named site would show its name.
    EXPECT_EQ(output.err, "[cyc hooks] more than 8 plugins at site  $F020\n"
                          "[cyc hooks] plugin u9 registered at $F020: this program declares no such "
                          "[[mod_function_hook]] site (game.toml)\n");
    // One surplus plug-in disarms everything, the first eight included.
    EXPECT_FALSE(cyc_hooks_armed);
}

TEST_F(HookSites, ANameAtTheWrongAddressIsRefused) {
    enable("replace", test::kReplaceAt + 1, replace_plugin);
    bool valid = true;
    const test::Captured output = test::captured([&] { valid = cyc_hooks_validate(); });
    EXPECT_FALSE(valid);
    // The first line comes from the name, which belongs to another address, and the second from
    // the address, which has no site.
    EXPECT_EQ(output.err,
              "[cyc hooks] plugin replace registered at $F011, but game.toml declares that site at "
              "$F010\n"
              "[cyc hooks] plugin replace registered at $F011: this program declares no such "
              "[[mod_function_hook]] site (game.toml)\n");
}

TEST_F(HookSites, AFilterLeavesPluginsOut) {
    enable("replace", test::kReplaceAt, replace_plugin);
    // An enabled plug-in that the filter turns down fails the whole validation; it isn't dropped
    // quietly.
    cyc_hooks_set_filter([](void*, const char* name) { return std::string_view(name) != "replace"; },
                         nullptr);
    const test::Captured output = test::captured([] { EXPECT_FALSE(cyc_hooks_validate()); });
    // The filter is global, so it is taken out before it can affect another test.
    cyc_hooks_set_filter(nullptr, nullptr);
    EXPECT_EQ(output.err, "[cyc hooks] enabled plugin replace is not qualified for this image\n");
}

TEST_F(HookSites, SiteRecordsThatCannotBeMadeFailValidation) {
    enable("replace", test::kReplaceAt, replace_plugin);
    cyc_hooks_allocate = [](size_t, size_t) -> void* { return nullptr; };
    const test::Captured output = test::captured([] { EXPECT_FALSE(cyc_hooks_validate()); });
    // Puts the real allocator back, without which later validations would fail too.
    cyc_hooks_allocate = std::calloc;
    EXPECT_EQ(output.err, "[cyc hooks] out of memory for hook sites\n");
    EXPECT_FALSE(cyc_hooks_armed);
}

// A plug-in at a site the game passes every frame, which always lets the subroutine run, leaves every
// frame's machine as a run without it.
TEST(HookSiteEquivalence, APassingSiteChangesNothingOverHundredsOfFrames) {
    const test::Bytes image = test::read_bytes(test::program_path("lantern"));
    test::boot(image);
    // The vector is stored low byte first: $10 at $FFFA and $F0 at $FFFB would give $F010.
    const uint16_t nmi = uint16_t(cyc_mod_peek(0xFFFA) | cyc_mod_peek(0xFFFB) << 8);
    // The site and the plug-in must share both name and address, or validation refuses them. The
    // address is known only once the image has been booted.
    test::sites[test::kSiteReplace] = {"replace", nmi, 0, 0};
    ASSERT_EQ(nes_mod_register_function_entry_plugin("replace", nmi, replace_plugin), 1);
    // Both runs start from a fresh boot and get the same input, so the hook is the only difference
    // between them.
    const auto run = [&](bool armed) {
        test::boot(image);
        nes_mod_set_function_hook_enabled("replace", armed);
        EXPECT_TRUE(cyc_hooks_validate());
        EXPECT_EQ(cyc_hooks_armed, armed);
        std::vector<uint64_t> frames;
        for (int frame = 0; frame < 400; ++frame) {
            test::run_frames(1, {{60, 0x08}, {90, 0x00}, {120, 0x01}, {200, 0x80}, {260, 0}});
            // The factors keep equal changes in two of the values from cancelling out in the XOR.
            // Keeping one value per frame shows where two runs first part.
            frames.push_back(cyc_hw_state_hash() ^ cyc_mem_state_hash() * 3 ^ cyc_cycle_count() * 7);
        }
        return frames;
    };
    // This test doesn't use the fixture, so SetUp hasn't reset the result. A 1 left by an earlier
    // test would replace the game's NMI routine instead of letting it run.
    s_result = 0;
    const std::vector<uint64_t> plain = run(false);
    const std::vector<uint64_t> hooked = run(true);
    EXPECT_GT(s_calls[0], 300);
    EXPECT_EQ(plain, hooked);
}

} // namespace
