// When interrupts are taken, and the sequences of reset and JAM.
#include <cstring>

#include "hardware/hw_ppu.h"
#include "tests/spine/spine.h"
#include "util/text.h"

namespace {

class Interrupts : public Spine {};

constexpr uint8_t kBrk = 0x00, kPlp = 0x28, kRti = 0x40, kCli = 0x58, kSei = 0x78, kBne = 0xD0, kNop = 0xEA;

// A case is a short program, the cycles in which the lines are high, and the path that results.
// Since NOP takes cycles 0 and 1, an IRQ from cycle 1 is taken right after it, and one from cycle
// 2 waits for another instruction.
struct Latency {
    const char* what;
    test::Bytes code; // amid NOPs
    uint8_t i;
    struct {
        // `until` is exclusive and open-ended by default: {1} stays high from cycle 1, {0, 1}
        // covers cycle 0 alone, and {} never rises.
        uint64_t from = kNever, until = kNever; // in cycles from the first opcode fetch
    } irq, nmi;
    // A taken branch does not poll in its extra third cycle, so an IRQ first seen there waits for
    // one more instruction. When the branch crosses a page, the fourth cycle polls again.
    const char* path; // the PC after each step
};

// The stack holds P = 0 and the return address $0610. Handlers: NMI $F010, IRQ and BRK $F030.
// clang-format off
const Latency kLatencies[] = {
    {"IRQ in the last cycle",           {},           0, {1},    {},     "0601 F030"},
    {"IRQ after the last cycle",        {},           0, {2},    {},     "0601 0602 F030"},
    {"IRQ gone before the poll",        {},           0, {0, 1}, {},     "0601 0602 0603"},
    {"IRQ masked",                      {},           1, {0},    {},     "0601 0602 0603"},
    {"CLI acts late",                   {kCli},       1, {0},    {},     "0601 0602 F030"},
    {"SEI acts late",                   {kSei},       0, {0},    {},     "0601 F030"},
    {"CLI, SEI lets one through",       {kCli, kSei}, 1, {0},    {},     "0601 0602 F030 F031"},
    {"PLP acts late",                   {kPlp},       1, {0},    {},     "0601 0602 F030"},
    {"RTI acts at once",                {kRti},       1, {0},    {},     "0610 F030"},
    {"taken branch, second cycle",      {kBne, 0x10}, 0, {1},    {},     "0612 F030"},
    {"taken branch, last cycle",        {kBne, 0x10}, 0, {2},    {},     "0612 0613 F030"},
    {"taken branch, NMI in last cycle", {kBne, 0x10}, 0, {},     {2},    "0612 0613 F010"},
    {"crossing branch, last cycle",     {kBne, 0xF0}, 0, {3},    {},     "05F2 F030"},
    {"crossing branch, third cycle",    {kBne, 0xF0}, 0, {2, 3}, {},     "05F2 05F3 05F4"},
    {"crossing branch keeps the IRQ",   {kBne, 0xF0}, 0, {1, 2}, {},     "05F2 F030"},
    {"NMI pulse is latched",            {},           1, {},     {0, 1}, "0601 F010 F011"},
    {"NMI held high comes once",        {},           1, {},     {0},    "0601 F010 F011 F012 F013"},
    {"NMI hijacks BRK in cycle 5",      {kBrk},       0, {},     {4},    "F010 F011 F012"},
    {"NMI misses BRK in cycle 6",       {kBrk},       0, {},     {5},    "F030 F031 F010"},
    {"NMI hijacks IRQ in cycle 5",      {},           0, {0},    {6},    "0601 F010 F011"},
    {"NMI misses IRQ in cycle 6",       {},           0, {0},    {7},    "0601 F030 F031 F010"},
};
// clang-format on

TEST_F(Interrupts, Latency) {
    for (const Latency& latency : kLatencies) {
        power_on();
        // Covers $0500 to $06FF, so that both the branch back to $05F2 and the one forward to
        // $0612 land on NOPs.
        poke(0x0500, test::Bytes(0x200, kNop));
        poke(kCode, latency.code);
        poke(0x01F1, {0x00, 0x10, 0x06});
        // S lies just below the prepared bytes, so PLP pulls P = 0 and RTI continues to $0610.
        // Replacing the whole register set also removes the marker that the recorder may have left
        // in `cpu.nmi_line`.
        cpu = {.pc = kCode, .s = 0xF0, .i = latency.i};
        // Assigning the whole object drops any other script and all records left from power-on.
        fake = {.nmi_from = latency.nmi.from,
                .nmi_until = latency.nmi.until,
                .irq_from = latency.irq.from,
                .irq_until = latency.irq.until};
        ppu.vblank = latency.nmi.from == 0; // tick 0 of cycle 0 is already past

        std::string path;
        // A step adds one address, so comparing lengths runs as many steps as the expected path
        // lists.
        while (path.size() < std::strlen(latency.path)) {
            cpu_interp_step();
            path += text_format(path.empty() ? "%04X" : " %04X", cpu.pc);
        }
        EXPECT_EQ(path, latency.path) << latency.what;
    }
}

TEST_F(Interrupts, HardwareInterruptDiscardsTheOpcodeAndPushesBClear) {
    // Marks the interrupt as already polled. The opcode at $0600 is fetched but dropped: the PC
    // does not advance, $0600 is pushed, and P goes out as $20, without the B bit.
    cpu.irq_pending = 1;
    EXPECT_EQ(bus_cycles(cpu_interp_step), "F0600 R0600 W01FD=06 W01FC=00 W01FB=20 RFFFE RFFFF!");
    EXPECT_EQ(cpu.i, 1);
}

TEST_F(Interrupts, HijackedBrkStillPushesBSet) {
    // The byte at $0600 is 0, a BRK. The NMI changes only the vector, to $FFFA: the push keeps the
    // PC after two bytes, $0602, and P = $30 with B set.
    fake.nmi_from = 2;
    EXPECT_EQ(bus_cycles(cpu_interp_step), "F0600 R0601 W01FD=06 W01FC=02 W01FB=30 RFFFA RFFFB!");
}

TEST_F(Interrupts, PowerOnResetsWithoutWriting) {
    cpu_power_on();
    // The three stack cycles are reads here, yet S still counts down from 0 through $FF and $FE to
    // $FD.
    EXPECT_EQ(bus_cycles(cpu_power_on_sequence), "-0000 R0000 R0100 R01FF R01FE RFFFC RFFFD!");
    // The comparison covers every byte of the struct. `nmi_line` is copied from the CPU because
    // the clock and the recorder both write to it.
    const Cpu6502 expected = {.pc = kResetHandler, .s = 0xFD, .i = 1, .nmi_line = cpu.nmi_line};
    EXPECT_EQ(std::memcmp(&cpu, &expected, sizeof cpu), 0);
}

TEST_F(Interrupts, NmiHijacksAReset) {
    cpu_power_on();
    fake.nmi_from = 4;
    cpu_power_on_sequence();
    EXPECT_EQ(cpu.pc, kNmiHandler);
    // The NMI was used up by choosing the vector, so it must not be taken a second time.
    EXPECT_FALSE(cpu_interrupt_pending());
}

} // namespace
