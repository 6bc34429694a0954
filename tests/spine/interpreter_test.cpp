// The bus cycles of every addressing mode, and the hooks that instructions call. What instructions compute is
// the business of nestest and blargg's ROMs.
#include "tests/spine/spine.h"
#include "util/text.h"

namespace {

class Interpreter : public Spine {
protected:
    // Pointers: ($40) = $1240, ($FF) = $0380 and ($02FF) = $0456, both wrapping within their page.
    // The stack above S = $FD holds $C1, $34, $02.
    static void prepare(const test::Bytes& code, Cpu6502 registers) {
        power_on();
        // The low byte comes first, so $40, $12 is the pointer $1240. The byte $40 at $0040 is
        // also the operand that the zero-page rows load, increment or store over.
        poke(0x0040, {0x40, 0x12});
        // This pointer is split: its high byte comes from $0000 and not from $0100, which is how a
        // wrap within the zero page shows.
        poke(0x00FF, {0x80});
        poke(0x0000, {0x03});
        // The high byte for `JMP ($02FF)` lies at $0200. An access without the wrap would read
        // $0300.
        poke(0x02FF, {0x56});
        poke(0x0200, {0x04});
        // For RTI, $C1 is P and $0234 the return address. RTS starts one byte higher, at S = $FE,
        // and takes the same address. The last byte lies at $0100 because S wraps from $FF to $00.
        poke(0x01FE, {0xC1, 0x34});
        poke(0x0100, {0x02});
        poke(kCode, code);
        // The whole register set is replaced, so a field that a row leaves out falls back to its
        // default. S is then 0, which is why PHA writes to $0100. The PC is set afterwards because
        // the assignment has just overwritten it.
        cpu = registers;
        cpu.pc = kCode;
    }
};

// One instruction with its expected bus traffic: R is a read, W a write with its value, F an
// opcode fetch and "*" a stalled cycle. The dummy accesses are part of the expectation. `LDA
// $02F0,X` with X = $20 first reads $0210, where the high byte lacks its carry, then $0310.
struct Sequence {
    const char* instruction;
    test::Bytes code;
    Cpu6502 registers;
    // Stores and read-modify-write instructions make the dummy read even without a page crossing,
    // where a load skips it. The latter also write the old value back first: INC on $40 writes $40
    // and then $41.
    const char* cycles; // after the opcode fetch
    // RTS goes one past the address on the stack ($0235), while RTI goes to the address itself
    // ($0234). JAM stays on its own opcode.
    uint16_t next_pc;
};

// clang-format off
const Sequence kSequences[] = {
    {"NOP",          {0xEA},             {},            "R0601!", 0x0601},
    {"ASL A",        {0x0A},             {},            "R0601!", 0x0601},
    {"LDA #",        {0xA9, 0x12},       {},            "R0601!", 0x0602},

    {"LDA zp",       {0xA5, 0x40},       {},            "R0601 R0040!", 0x0602},
    {"STA zp",       {0x85, 0x40},       {.a = 7},      "R0601 W0040=07!", 0x0602},
    {"INC zp",       {0xE6, 0x40},       {},            "R0601 R0040 W0040=40 W0040=41!", 0x0602},

    {"LDA zp,X",     {0xB5, 0xF0},       {.x = 0x51},   "R0601 R00F0 R0041!", 0x0602},
    {"STA zp,X",     {0x95, 0xF0},       {.x = 0x51},   "R0601 R00F0 W0041=00!", 0x0602},
    {"ASL zp,X",     {0x16, 0xF0},       {.x = 0x51},   "R0601 R00F0 R0041 W0041=12 W0041=24!", 0x0602},
    {"LDX zp,Y",     {0xB6, 0xF0},       {.y = 0x51},   "R0601 R00F0 R0041!", 0x0602},
    {"STX zp,Y",     {0x96, 0xF0},       {.y = 0x51},   "R0601 R00F0 W0041=00!", 0x0602},

    {"LDA abs",      {0xAD, 0x30, 0x03}, {},            "R0601 R0602 R0330!", 0x0603},
    {"STA abs",      {0x8D, 0x30, 0x03}, {},            "R0601 R0602 W0330=00!", 0x0603},
    {"INC abs",      {0xEE, 0x30, 0x03}, {},            "R0601 R0602 R0330 W0330=00 W0330=01!", 0x0603},

    {"LDA abs,X",    {0xBD, 0xF0, 0x02}, {.x = 0x05},   "R0601 R0602 R02F5!", 0x0603},
    {"LDA abs,X +",  {0xBD, 0xF0, 0x02}, {.x = 0x20},   "R0601 R0602 R0210 R0310!", 0x0603},
    {"STA abs,X",    {0x9D, 0xF0, 0x02}, {.x = 0x05},   "R0601 R0602 R02F5 W02F5=00!", 0x0603},
    {"STA abs,X +",  {0x9D, 0xF0, 0x02}, {.x = 0x20},   "R0601 R0602 R0210 W0310=00!", 0x0603},
    {"DEC abs,X",    {0xDE, 0xF0, 0x02}, {.x = 0x05},   "R0601 R0602 R02F5 R02F5 W02F5=00 W02F5=FF!", 0x0603},
    {"LDA abs,Y",    {0xB9, 0xF0, 0x02}, {.y = 0x05},   "R0601 R0602 R02F5!", 0x0603},
    {"LDA abs,Y +",  {0xB9, 0xF0, 0xFF}, {.y = 0x20},   "R0601 R0602 RFF10 R0010!", 0x0603},
    {"STA abs,Y",    {0x99, 0xF0, 0x02}, {.y = 0x05},   "R0601 R0602 R02F5 W02F5=00!", 0x0603},
    {"DCP abs,Y +",  {0xDB, 0xF0, 0x02}, {.y = 0x20},   "R0601 R0602 R0210 R0310 W0310=00 W0310=FF!", 0x0603},

    {"LDA (zp,X)",   {0xA1, 0xF0},       {.x = 0x0F},   "R0601 R00F0 R00FF R0000 R0380!", 0x0602},
    {"STA (zp,X)",   {0x81, 0xF0},       {.x = 0x50},   "R0601 R00F0 R0040 R0041 W1240=00!", 0x0602},
    {"ISC (zp,X)",   {0xE3, 0x40},       {},            "R0601 R0040 R0040 R0041 R1240 W1240=00 W1240=01!", 0x0602},

    {"LDA (zp),Y",   {0xB1, 0xFF},       {.y = 0x01},   "R0601 R00FF R0000 R0381!", 0x0602},
    {"LDA (zp),Y +", {0xB1, 0x40},       {.y = 0xF0},   "R0601 R0040 R0041 R1230 R1330!", 0x0602},
    {"STA (zp),Y",   {0x91, 0x40},       {.y = 0x01},   "R0601 R0040 R0041 R1241 W1241=00!", 0x0602},
    {"ISC (zp),Y",   {0xF3, 0x40},       {.y = 0x01},   "R0601 R0040 R0041 R1241 R1241 W1241=00 W1241=01!", 0x0602},

    {"SHA (zp),Y +", {0x93, 0x40},       {.a = 0xFF, .x = 0xF0, .y = 0xF0}, "R0601 R0040 R0041 R1230 W1030=11!", 0x0602},
    {"TAS abs,Y",    {0x9B, 0x40, 0x1E}, {.a = 0xFE},                       "R0601 R0602 R1E40 W1E40=14!", 0x0603},
    {"SHX abs,Y",    {0x9E, 0x40, 0x12}, {.x = 0xFF, .y = 0x01},            "R0601 R0602 R1241 W1241=13!", 0x0603},
    {"SHX abs,Y +",  {0x9E, 0x40, 0x12}, {.x = 0xF0, .y = 0xF0},            "R0601 R0602 R1230 W1030=10!", 0x0603},
    {"SHY abs,X +",  {0x9C, 0x40, 0x12}, {.x = 0xF0, .y = 0x06},            "R0601 R0602 R1230 W0230=02!", 0x0603},

    {"JMP abs",      {0x4C, 0x34, 0x12}, {},            "R0601 R0602!", 0x1234},
    {"JMP (abs)",    {0x6C, 0xFF, 0x02}, {},            "R0601 R0602 R02FF R0200!", 0x0456},
    {"JSR",          {0x20, 0x34, 0x12}, {.s = 0x00},   "R0601 R0100 W0100=06 W01FF=02 R0602!", 0x1234},
    {"RTS",          {0x60},             {.s = 0xFE},   "R0601 R01FE R01FF R0100 R0234!", 0x0235},
    {"RTI",          {0x40},             {.s = 0xFD},   "R0601 R01FD R01FE R01FF R0100!", 0x0234},
    {"BRK",          {0x00},             {.s = 0xFD, .c = 1}, "R0601 W01FD=06 W01FC=02 W01FB=31 RFFFE RFFFF!", 0xF030},

    {"PHA",          {0x48},             {.a = 7},      "R0601 W0100=07!", 0x0601},
    {"PHP",          {0x08},             {.d = 1},      "R0601 W0100=38!", 0x0601},
    {"PLA",          {0x68},             {.s = 0xFF},   "R0601 R01FF R0100!", 0x0601},
    {"PLP",          {0x28},             {.s = 0xFD},   "R0601 R01FD R01FE!", 0x0601},

    {"BNE not taken", {0xD0, 0x10},      {.z = 1},      "R0601!", 0x0602},
    {"BNE taken",     {0xD0, 0x10},      {},            "R0601 R0602!", 0x0612},
    {"BNE taken +",   {0xD0, 0xF0},      {},            "R0601 R0602 R06F2!", 0x05F2},

    {"JAM",          {0x02},             {},            "R0601 RFFFF RFFFE RFFFE", 0x0600},
};
// clang-format on

// A "+" marks a page crossing.
TEST_F(Interpreter, BusCyclesOfEveryAddressingMode) {
    // The unstable stores mask their register with the base address's high byte plus one. SHX with
    // base $1240 and X = $FF writes $FF & $13 = $13. On a page crossing the result also replaces
    // the high byte of the target: X = $F0 gives $10, stored at $1030.
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.instruction);
        // Every row starts from a fresh machine, because many rows write to RAM or to the stack
        // that later rows read.
        prepare(sequence.code, sequence.registers);
        // The opcode fetch at $0600 is common to all rows, so it is added here and left out of the
        // table.
        EXPECT_EQ(bus_cycles(cpu_interp_step), std::string("F0600 ") + sequence.cycles);
        EXPECT_EQ(cpu.pc, sequence.next_pc);
    }
}

TEST_F(Interpreter, DmaStallOnTheDummyReadLeavesAnUnstableStoreUnmasked) {
    // The fetch is cycle 0, so cycle 2 is the read of the operand's high byte and cycle 3 the
    // dummy read of $1241. Only a stall on the latter drops the mask: X = $FF is stored as $FF and
    // not as $13.
    for (const auto& [stalled_cycle, cycles] :
         {std::pair{2, "F0600 R0601 * R0602 R1241 W1241=13!"}, {3, "F0600 R0601 R0602 * R1241 W1241=FF!"}}) {
        prepare({0x9E, 0x40, 0x12}, {.x = 0xFF, .y = 0x01}); // SHX $1240,Y
        fake.dma_from = stalled_cycle;
        // One stolen cycle is enough. It shows as "*" ahead of the read that it delays.
        fake.dma_cycles = 1;
        EXPECT_EQ(bus_cycles(cpu_interp_step), cycles);
    }
}

// Records the call and answers $70, a value that none of the cases has in memory, so a replaced
// load is easy to recognise.
uint8_t read_policy(uint16_t pc, uint16_t offset, uint8_t value) {
    fake.writes += text_format("%04X reads %03X=%02X ", pc, offset, value);
    return 0x70;
}

// Answering true claims the write: the byte in RAM must then stay as it was.
bool write_policy(uint16_t pc, uint16_t offset, uint8_t value) {
    fake.writes += text_format("%04X writes %03X=%02X ", pc, offset, value);
    return true;
}

// The policies get the address of the instruction and a RAM offset with the mirrors folded, so a
// store to $0840 is reported as 040. Opcode and operand fetches, pointer reads, stack accesses and
// ROM reads must not reach them.
TEST_F(Interpreter, RamPoliciesSeeDataAccessesOnly) {
    const struct {
        const char* instruction;
        test::Bytes code;
        // This changes how INC is treated. With the read policy alone it is not asked, and $40
        // becomes $41 in RAM. With both policies it reads the substitute $70 and offers $70 and
        // then $71 to the write policy. Both are claimed, so RAM keeps $40.
        bool with_write_policy;
        const char* calls;
        // The load through ($40) ends with $70 in A although $1240 holds 0, which proves that the
        // policy's answer was used. The ROM load keeps the real byte, 1.
        uint8_t a, byte_at_40;
    } cases[] = {
        {"LDA (zp),Y", {0xB1, 0x40}, false, "0600 reads 240=00 ", 0x70, 0x40},
        {"LDA ROM", {0xAD, 0x00, 0x90}, false, "", 0x01, 0x40},
        {"LDA #", {0xA9, 0x05}, false, "", 0x05, 0x40},
        {"INC, read hook", {0xE6, 0x40}, false, "", 0, 0x41},
        {"INC, RAM view",
         {0xE6, 0x40},
         true,
         "0600 reads 040=40 0600 writes 040=70 0600 writes 040=71 ",
         0,
         0x40},
        {"STA mirror", {0x8D, 0x40, 0x08}, true, "0600 writes 040=00 ", 0, 0x40},
        {"PHA", {0x48}, true, "", 0, 0x40},
        {"JMP (abs)", {0x6C, 0x40, 0x00}, true, "", 0, 0x40},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.instruction);
        prepare(step.code, {});
        // Installed after `prepare`, so that the policies are in place for just the one
        // instruction under test.
        cyc_cpu_ram_read_policy = read_policy;
        cyc_cpu_ram_write_policy = step.with_write_policy ? write_policy : nullptr;
        cpu_interp_step();
        EXPECT_EQ(fake.writes, step.calls);
        EXPECT_EQ(cpu.a, step.a);
        // Checks the real byte behind the policies, which tells a claimed write from one that was
        // merely reported.
        EXPECT_EQ(hw.ram[0x40], step.byte_at_40);
    }
}

TEST_F(Interpreter, RtsObserverSeesTheCompletedReturn) {
    prepare({0x60}, {.s = 0xFE});
    // The observer has no captures and reports through the global `fake`. It must see the final
    // state: S has wrapped from $FE to $00, and the PC is already one past the stacked $0234.
    cyc_cpu_rts_observer = [] { fake.writes = text_format("PC=%04X S=%02X", cpu.pc, cpu.s); };
    cpu_interp_step();
    EXPECT_EQ(fake.writes, "PC=0235 S=00");
}

} // namespace
