// Isolated calls of the game's subroutines: run on a machine that stands still, then thrown away or
// committed.
#include <gmock/gmock.h>

#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_machine.h"
#include "mods/cyc_mod.h"
#include "tests/mod_services/mod_machine.h"
#include "tests/support/captured.h"

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

// An address in the CPU's RAM, so the tests can poke a routine there and run it.
constexpr uint16_t kRoutine = 0x0300;

struct Hashes {
    uint64_t hw, mem;
    bool operator==(const Hashes&) const = default;
};

Hashes hashes() {
    return {cyc_hw_state_hash(), cyc_mem_state_hash()};
}

class IsolatedCalls : public testing::Test {
protected:
    void SetUp() override {
        test::boot_idle();
        // Some tests lower the budget, so each one starts from the default again.
        cyc_mod_set_call_budget(kDefaultCallBudget);
    }
    void TearDown() override {
        // Called whether or not a scope is open, so that a test which stops early inside one does
        // not leave the machine isolated for the next.
        cyc_mod_isolate_end();
        cyc_mod_set_return_hook(nullptr);
    }
    static CycModRegs regs() {
        CycModRegs regs{};
        cyc_mod_regs(&regs);
        regs.a = 0x11;
        regs.x = 0x22;
        regs.y = 0x33;
        // 0xC3 sets N, V, Z and C and leaves bits 4 and 5 clear. Together with the distinct A, X
        // and Y it shows which values a call took in or changed; the fields not set here are the
        // machine's own.
        regs.p = 0xC3;
        return regs;
    }
    // A call in a scope of its own, thrown away; returns what it printed.
    static std::string failing(std::initializer_list<uint8_t> code) {
        // The code is poked before the scope opens, so it is part of the machine that the scope
        // returns to.
        test::poke_bytes(kRoutine, code);
        return test::captured([] {
                   EXPECT_TRUE(cyc_mod_isolate_begin());
                   CycModRegs r = regs();
                   EXPECT_FALSE(cyc_mod_call(kRoutine, &r));
                   cyc_mod_isolate_end();
               })
            .err;
    }
};

TEST_F(IsolatedCalls, ACommitKeepsOnlyTheRamAndRegistersTheRoutineChanged) {
    test::poke_bytes(kRoutine, {0xE6, 0x10, 0x60}); // INC $10; RTS
    cyc_mod_poke(0x10, 0x41);
    const Hashes before = hashes();
    const CycModRegs entry = regs();
    // S and PC are kept apart, because a commit must not move them: the machine goes on where it
    // stood, with the stack as deep as before.
    const uint8_t s = cpu.s;
    const uint16_t pc = cpu.pc;

    CycModRegs result = entry;
    ASSERT_TRUE(cyc_mod_call_commit(kRoutine, &result));
    EXPECT_EQ(cyc_mod_peek(0x10), 0x42);
    EXPECT_EQ(cpu.s, s);
    EXPECT_EQ(cpu.pc, pc);
    // The routine does not touch A, so the value given in the registers is what the commit leaves
    // in the CPU.
    EXPECT_EQ(cpu.a, 0x11);
    // Bit 5 reads as set and the B bit as clear, although the P passed in had neither.
    EXPECT_EQ(result.p & 0x30, 0x20);
    // RTS adds one to the address it pulls, so a routine that returned properly ends one past the
    // address pushed for it.
    EXPECT_EQ(result.pc, kIsolatedReturnAddress + 1);
    EXPECT_EQ(cpu.n, 0); // INC of $41 clears N and Z whatever P came in
    EXPECT_EQ(cpu.z, 0);
    EXPECT_NE(hashes(), before);
}

TEST_F(IsolatedCalls, OnlyTheRoutinesChangesDiffer) {
    test::poke_bytes(kRoutine, {0xE6, 0x10, 0x60});
    cyc_mod_poke(0x10, 0x41);
    CycModRegs saved{};
    cyc_mod_regs(&saved);
    const Hashes before = hashes();

    CycModRegs result = regs();
    ASSERT_TRUE(cyc_mod_call_commit(kRoutine, &result));
    // The byte and the registers are put back by hand. Equal hashes then show that the commit
    // changed nothing else in the hashed state, such as the clock.
    cyc_mod_poke(0x10, 0x41);
    cyc_mod_set_regs(&saved);
    EXPECT_EQ(hashes(), before);
}

TEST_F(IsolatedCalls, ACommittedDeviceWriteRollsEverythingBack) {
    // A store to a PPU register reaches beyond RAM and the CPU registers, the only things a commit
    // may keep, so the whole call is refused after it ran.
    test::poke_bytes(kRoutine, {0x8D, 0x00, 0x20, 0x60}); // STA $2000; RTS
    const Hashes before = hashes();
    CycModRegs result = regs();
    const test::Captured output =
        test::captured([&] { EXPECT_FALSE(cyc_mod_call_commit(kRoutine, &result)); });
    EXPECT_EQ(output.err,
              "[cyc mod] committed call to $0300 stored to 1 device register(s); not committed\n");
    EXPECT_EQ(result.a, 0x11) << "regs stay as given";
    EXPECT_EQ(hashes(), before);
}

TEST_F(IsolatedCalls, FailuresSayWhyOncePerAddress) {
    CycModStats before{};
    cyc_mod_stats(&before);
    // The jump goes to itself and never returns, so only the budget can end the call.
    const std::string budget = failing({0x4C, 0x00, 0x03}); // JMP $0300
    std::smatch match;
    ASSERT_TRUE(std::regex_match(
        budget, match,
        std::regex(
            R"(\[cyc mod\] isolated call to \$0300 did not return \(budget after (\d+) cycles, pc \$030[0-2]\)\n)")))
        << budget;
    // The call stops at the end of an instruction, so it may overshoot the budget, but by no more
    // than one instruction of at most 8 cycles.
    EXPECT_GE(std::stoull(match[1]), kDefaultCallBudget);
    EXPECT_LE(std::stoull(match[1]), kDefaultCallBudget + 8);
    EXPECT_EQ(failing({0x4C, 0x00, 0x03}), "") << "the same address prints once";

    // The two pulls drop the return address, so RTS takes whatever lies above it on the stack.
    // This counts as a failure of the stack, not of the budget.
    test::poke_bytes(0x0310, {0x68, 0x68, 0x60}); // PLA; PLA; RTS
    test::captured([] {
        cyc_mod_isolate_begin();
        CycModRegs r = regs();
        EXPECT_FALSE(cyc_mod_call(0x0310, &r));
        cyc_mod_isolate_end();
    });
    // This opcode halts a 6502, so the call ends long before its budget is spent.
    test::poke_bytes(0x0320, {0x02}); // JAM
    const std::string jam = test::captured([] {
                                cyc_mod_isolate_begin();
                                CycModRegs r = regs();
                                EXPECT_FALSE(cyc_mod_call(0x0320, &r));
                                cyc_mod_isolate_end();
                            }).err;
    EXPECT_THAT(
        jam,
        MatchesRegex(
            R"(\[cyc mod\] isolated call to \$0320 did not return \(jam after [0-9]+ cycles, pc \$032[0-9]\)
)"));
    // The same code as at 0x0310, at an address that has printed nothing yet, so its message can
    // be read here.
    test::poke_bytes(0x0330, {0x68, 0x68, 0x60});
    const std::string stack = test::captured([] {
                                  cyc_mod_isolate_begin();
                                  CycModRegs r = regs();
                                  EXPECT_FALSE(cyc_mod_call(0x0330, &r));
                                  cyc_mod_isolate_end();
                              }).err;
    EXPECT_THAT(stack, HasSubstr("isolated call to $0330 did not return (stack after "));

    CycModStats stats{};
    cyc_mod_stats(&stats);
    // Two calls at 0x0300 and one each at 0x0310, 0x0320 and 0x0330. The second one at 0x0300
    // printed nothing but is still counted.
    EXPECT_EQ(stats.failed - before.failed, 5u);
    EXPECT_EQ(stats.scopes - before.scopes, 5u);
    EXPECT_EQ(stats.calls - before.calls, 5u);
}

TEST_F(IsolatedCalls, ABudgetOfNothingIsOneCycle) {
    test::poke_bytes(0x0340, {0xE6, 0x10, 0x60}); // an address that has not failed before
    // Zero is taken as one cycle, not as "no limit". INC $10 alone needs five, so a routine that
    // would return in time otherwise fails here.
    cyc_mod_set_call_budget(0);
    const std::string text = test::captured([] {
                                 cyc_mod_isolate_begin();
                                 CycModRegs r = regs();
                                 EXPECT_FALSE(cyc_mod_call(0x0340, &r));
                                 cyc_mod_isolate_end();
                             }).err;
    EXPECT_THAT(text, HasSubstr("(budget after "));
}

TEST_F(IsolatedCalls, ScopesDoNotNestAndCallsNeedOne) {
    CycModRegs r = regs();
    // With no scope open there is nothing to throw the call's changes away, so it is refused
    // before anything runs.
    EXPECT_EQ(test::captured([&] { EXPECT_FALSE(cyc_mod_call(kRoutine, &r)); }).err,
              "[cyc mod] cyc_mod_call($0300) outside cyc_mod_isolate_begin/end\n");
    ASSERT_TRUE(cyc_mod_isolate_begin());
    EXPECT_TRUE(cyc_mod_isolated());
    EXPECT_TRUE(hw_isolated);
    // The refused second begin must leave the first scope open, as the next check shows; otherwise
    // a caller's error would end another's scope.
    EXPECT_EQ(test::captured([] { EXPECT_FALSE(cyc_mod_isolate_begin()); }).err,
              "[cyc mod] isolated scopes do not nest\n");
    EXPECT_TRUE(cyc_mod_isolated());
    // A commit keeps its changes while a scope throws them away, so the two cannot be combined.
    EXPECT_EQ(test::captured([&] { EXPECT_FALSE(cyc_mod_call_commit(kRoutine, &r)); }).err,
              "[cyc mod] cyc_mod_call_commit($0300) inside an isolated scope\n");
    // Refused inside.
    EXPECT_FALSE(cyc_mod_chr_poke(0, 0));
    EXPECT_EQ(cyc_mod_prg_data_rw(nullptr), nullptr);
    cyc_mod_isolate_end();
    EXPECT_FALSE(cyc_mod_isolated());
    EXPECT_FALSE(hw_isolated);
}

// A call made from a return hook of a hooked scope runs within the smaller of its own budget and what
// the running call has left; the running call goes on when only the inner one ran out.
TEST_F(IsolatedCalls, ANestedCallHasABudgetOfItsOwn) {
    test::poke_bytes(kRoutine, {0x20, 0x10, 0x03, 0xE6, 0x10, 0x60}); // JSR $0310; INC $10; RTS
    test::poke_bytes(0x0310, {0x60});                                 // RTS
    test::poke_bytes(0x0360, {0x4C, 0x60, 0x03});                     // JMP $0360
    cyc_mod_poke(0x10, 0);
    // The hook is a lambda without captures, so it can reach only variables of static lifetime.
    // They are set again below, because their initialisation happens once per process.
    static int nested_calls;
    static bool nested_result;
    nested_calls = 0;
    cyc_mod_set_return_hook([] {
        // The hook also runs for later returns; only the first one makes the nested call.
        if (nested_calls++ != 0) return;
        // The nested call changes the CPU's registers and is cut off in the middle of its loop.
        // Without this copy the outer routine would go on from there instead of after its JSR.
        const Cpu6502 running = cpu;
        // 50 is far less than what remains of the outer 5000, so the inner budget is the one that
        // runs out. The message's "after 5" fits any count from 50 to 59.
        cyc_mod_set_call_budget(50);
        CycModRegs r{};
        cyc_mod_regs(&r);
        nested_result = cyc_mod_call(0x0360, &r);
        cpu = running;
    });
    cyc_mod_set_call_budget(5000);
    ASSERT_TRUE(cyc_mod_isolate_begin());
    cyc_mod_allow_isolated_hooks(true);
    CycModRegs r = regs();
    std::string text = test::captured([&] { EXPECT_TRUE(cyc_mod_call(kRoutine, &r)); }).err;
    EXPECT_FALSE(nested_result);
    EXPECT_THAT(text, HasSubstr("isolated call to $0360 did not return (budget after 5"));
    EXPECT_EQ(cyc_mod_peek(0x10), 1) << "the outer routine ran on";
    cyc_mod_isolate_end();
    // The INC counted inside the scope is thrown away with it, and the byte is 0 as poked before.
    EXPECT_EQ(cyc_mod_peek(0x10), 0);
}

// Inside a scope the sound-register hook sees each write with the cycles spent so far; the return hook acts
// only once hooks are allowed.
TEST_F(IsolatedCalls, ScopesHearSoundWritesAndReturnsOnlyWhenAllowed) {
    test::poke_bytes(kRoutine,
                     {0xA9, 0x3F, 0x8D, 0x00, 0x40, 0x8D, 0x14, 0x40, 0x60}); // LDA; STA $4000; STA $4014
    static std::vector<std::tuple<uint16_t, uint8_t, uint64_t>> writes;
    static int returns;
    writes.clear();
    returns = 0;
    // Set before hooks are allowed: the first call below returns without running it, which shows
    // that a scope ignores it by default.
    cyc_mod_set_return_hook([] { ++returns; });
    ASSERT_TRUE(cyc_mod_isolate_begin());
    // The sound hook needs no permission, unlike the return hook, but it is set inside the scope
    // and lasts only as long.
    ASSERT_TRUE(cyc_mod_set_apu_write_hook([](uint16_t address, uint8_t value, uint64_t cycles) {
        writes.emplace_back(address, value, cycles);
    }));
    CycModRegs r = regs();
    EXPECT_TRUE(cyc_mod_call(kRoutine, &r));
    ASSERT_EQ(writes.size(), 1u) << "OAM DMA's register is not a sound register";
    EXPECT_EQ(std::get<0>(writes[0]), 0x4000);
    EXPECT_EQ(std::get<1>(writes[0]), 0x3F);
    EXPECT_EQ(std::get<2>(writes[0]), 6u) << "in the sixth cycle: two of LDA #, the fourth of STA";
    EXPECT_EQ(returns, 0);
    cyc_mod_allow_isolated_hooks(true);
    // The registers are made afresh, because the first call wrote its results into r.
    r = regs();
    EXPECT_TRUE(cyc_mod_call(kRoutine, &r));
    EXPECT_EQ(returns, 1);
    cyc_mod_isolate_end();
    EXPECT_EQ(cyc_mod_apu_write_hook, nullptr) << "a scope's end removes it";
}

TEST_F(IsolatedCalls, AJobIsReadyOnlyWhenEverythingHolds) {
    // The span's copy and the poked bytes are the same; a job is ready only while memory still
    // holds exactly the code it stands for.
    const uint8_t code[] = {0xE6, 0x10, 0x60};
    test::poke_bytes(kRoutine, {0xE6, 0x10, 0x60});
    const CycCodeSpan span{kRoutine, code, sizeof code};
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&span, 1, 10)) << "no scope";
    ASSERT_TRUE(cyc_mod_isolate_begin());
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&span, 1, 10)) << "hooks not allowed";
    cyc_mod_allow_isolated_hooks(true);
    // With 100 cycles allowed and none spent, a job of 100 just fits and one of 101 does not.
    // Asking spends nothing, so 10 and then 100 are both accepted.
    hw_isolated_budget = 100;
    hw_isolated_cycles = 0;
    EXPECT_TRUE(cyc_mod_isolated_job_ready(&span, 1, 10));
    EXPECT_TRUE(cyc_mod_isolated_job_ready(&span, 1, 100));
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&span, 1, 101)) << "beyond the budget";
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&span, 1, 0));
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&span, 0, 10));
    EXPECT_FALSE(cyc_mod_isolated_job_ready(nullptr, 1, 10));
    // One byte differs from memory, 0x11 against 0x10, and that is enough to refuse the job.
    const uint8_t other[] = {0xE6, 0x11, 0x60};
    const CycCodeSpan wrong{kRoutine, other, sizeof other};
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&wrong, 1, 10));
    // 0x0B00 reads the same RAM as 0x0300, since the 2 KB repeat, but a span must name the address
    // itself and not a mirror.
    const CycCodeSpan mirror{kRoutine + 0x800, code, sizeof code};
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&mirror, 1, 10));
    const CycCodeSpan rom{0xF000, code, 1};
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&rom, 1, 10));
    // The second byte would lie at 0x10000, beyond the address space; the span must be refused,
    // not wrapped to 0.
    const CycCodeSpan past_end{0xFFFF, code, 2};
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&past_end, 1, 10));
    // From here one condition at a time is broken and then put back, so each refusal has a single
    // cause.
    cpu.nmi_pending = 1;
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&span, 1, 10));
    cpu.nmi_pending = 0;
    cpu.nmi_edge = 1;
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&span, 1, 10));
    cpu.nmi_edge = 0;
    // Even a hook that does nothing blocks the job while hooks are allowed, since the job would
    // skip returns that the hook should hear.
    cyc_mod_set_return_hook([] {});
    EXPECT_FALSE(cyc_mod_isolated_job_ready(&span, 1, 10));
    cyc_mod_set_return_hook(nullptr);

    // Resuming books the job's 10 cycles against the scope, from 0 to 10, and sets the PC where
    // the interpreter is to go on.
    cyc_mod_isolated_job_resume(10, 0x0010, 0x5FFF);
    EXPECT_EQ(hw_isolated_cycles, 10u);
    EXPECT_EQ(cpu.pc, 0x5FFF);
}

} // namespace
