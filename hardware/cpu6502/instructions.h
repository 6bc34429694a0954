// The interpreter's instructions: the bus cycles of every addressing mode, and the table that pairs them with
// operations. Included by interp.cpp into a namespace of its own once for each way of reading, which
// `kQuietReads` gives: with quiet cycles where they come, or always clocked.

// A read of the instruction's cycles.
[[gnu::always_inline]] inline uint8_t bus_read(uint16_t address, CpuCycleMode mode = kCyclePlain) {
    // The choice falls at compile time, so each inclusion holds one path only. Both try a native
    // read first. With quiet reads on, a stretch that ends in mid-instruction does no harm:
    // cpu_fused_read falls back to the clocked cycle for every read it cannot take.
    if constexpr (kQuietReads)
        return cpu_read(address, mode);
    else
        return cpu_read_clocked(address, mode);
}

// Two reads, low byte first; `mode` is that of the second.
inline uint16_t read_word(uint16_t low_address, uint16_t high_address, CpuCycleMode mode = kCyclePlain) {
    // The low byte gets a statement of its own because C++ leaves the order of the operands of |
    // open, and each read is a bus cycle whose place matters.
    const uint8_t low = bus_read(low_address);
    return bus_read(high_address, mode) << 8 | low;
}

inline uint8_t pull(CpuCycleMode mode = kCyclePlain) {
    // S points at the free slot below the last pushed byte, so it moves up before the read: with S
    // at 0xFC the byte comes from 0x01FD.
    ++cpu.s;
    return bus_read(kStackPage | cpu.s, mode);
}

// --- Addressing ---

uint8_t operand_byte() {
    return bus_read(cpu.pc + 1);
}

uint16_t operand_word(CpuCycleMode mode = kCyclePlain) {
    return read_word(cpu.pc + 1, cpu.pc + 2, mode);
}

// The increment never carries into the high byte: pointers wrap within their page.
uint16_t read_pointer(uint16_t address, CpuCycleMode mode = kCyclePlain) {
    // A pointer at 0x02FF takes its low byte from 0x02FF and its high byte from 0x0200, not
    // 0x0300. For the zero-page modes the same rule takes the high byte of a pointer at 0xFF from
    // 0x00.
    return read_word(address, in_page_of(address, address + 1), mode);
}

// The 8-bit return type keeps the sum in page zero: base 0xF0 with index 0x20 gives 0x10, not
// 0x0110.
uint8_t indexed_zero_page(uint8_t index) {
    const uint8_t base = operand_byte();
    // The CPU reads the address without its index while it adds. The byte is dropped, but the
    // cycle must still be spent.
    bus_read(base);
    return base + index;
}

// The modes that add an index to a 16-bit base.
struct Indexed {
    // The base is kept beside the final address because the page test, the early read and the
    // unstable stores all need the high byte from before the carry.
    uint16_t base, address;

    // Base 0x12F0 with index 0x20 gives address 0x1310, which crosses; unfixed() is then 0x1210.
    // Without a crossing, unfixed() equals the address.
    bool crossed() const { return !same_page(base, address); }
    // Where the CPU reads while the carry has not reached the high byte yet.
    uint16_t unfixed() const { return in_page_of(base, address); }
};

template <Mode mode>
Indexed indexed() {
    // The selections below take anything but kAbsX as indexed by Y, so another mode would compile
    // into a wrong address without this check.
    static_assert(mode == kAbsX || mode == kAbsY || mode == kIndY);
    // For kIndY the operand byte is itself the pointer's address, so the pointer is read within
    // page zero, and Y is added only to what it holds.
    const uint16_t base = mode == kIndY ? read_pointer(operand_byte()) : operand_word();
    // The cast wraps the sum at 16 bits: 0xFFF0 with index 0x20 becomes 0x0010, which counts as a
    // crossing.
    return {base, uint16_t(base + (mode == kAbsX ? cpu.x : cpu.y))};
}

// Runs the cycles between the opcode fetch and the data access.
template <Mode mode, Intent intent>
uint16_t effective_address() {
    // kImm has no address to form: it would fall through to indexed() and fail its assertion,
    // which is why run_read handles it beforehand.
    if constexpr (mode == kZp) {
        return operand_byte();
    } else if constexpr (mode == kZpX || mode == kZpY) {
        return indexed_zero_page(mode == kZpX ? cpu.x : cpu.y);
    } else if constexpr (mode == kAbs) {
        return operand_word();
    } else if constexpr (mode == kIndX) {
        // X is added before the pointer is read, and both steps wrap: operand 0xFE with X = 1
        // reads the pointer from 0xFF and 0x00.
        return read_pointer(indexed_zero_page(cpu.x));
    } else {
        const Indexed target = indexed<mode>();
        // A read that stays in its page skips this cycle, since the unfixed address is already
        // right. From base 0x12F0, a load with X = 5 takes four cycles, while X = 0x20 takes five,
        // with an extra read at 0x1210. Stores and modifies always pay.
        if (intent == Intent::kWrite || target.crossed()) bus_read(target.unfixed());
        return target.address;
    }
}

// --- Instructions that pair an addressing mode with an operation ---

template <void (*body)(), uint8_t length>
void run_and_advance() {
    body();
    // The program counter moves only after the body, whose operand reads and policy calls all take
    // cpu.pc as the opcode's address.
    cpu.pc += length;
}

// An instruction after which the program goes straight on.
template <void (*body)(), uint8_t length>
constexpr Instruction kSequential = {run_and_advance<body, length>, length};

template <void (*operation)()>
void run_implied() {
    // The byte after the opcode is read and dropped, which makes the second cycle; the next
    // instruction fetches it again.
    bus_read(cpu.pc + 1, kCycleFinal);
    operation();
}

// Gives an operation on a value the plain form that run_implied expects, so the accumulator forms
// write nothing to the bus.
template <uint8_t (*operation)(uint8_t)>
void modify_accumulator() {
    cpu.a = operation(cpu.a);
}

template <Mode mode, void (*operation)(uint8_t)>
void run_read() {
    if constexpr (mode == kImm) {
        // The operand is the data here, so its read is the final cycle, and the RAM read policy is
        // not asked.
        operation(bus_read(cpu.pc + 1, kCycleFinal));
    } else {
        const uint16_t address = effective_address<mode, Intent::kRead>();
        // The bus cycle, poll included, is complete before the policy sees the byte; a substitute
        // changes what the operation gets, not the timing.
        operation(through_read_policy(address, bus_read(address, kCycleFinal)));
    }
}

template <Mode mode, uint8_t (*source)()>
void run_store() {
    // The write intent forces the extra read even within a page, so an absolute indexed store
    // always takes five cycles.
    const uint16_t address = effective_address<mode, Intent::kWrite>();
    cpu_ram_write(cpu.pc, address, source(), true);
}

template <Mode mode, uint8_t (*operation)(uint8_t)>
void run_modify() {
    const uint16_t address = effective_address<mode, Intent::kWrite>();
    uint8_t value = bus_read(address);
    // A read hook alone must not leak its substitute into memory; a RAM view owns the writes too.
    if (cyc_cpu_ram_write_policy) value = through_read_policy(address, value);
    // The old value is written back while the new one is worked out, so the address sees two
    // writes. Only the second polls and ends the instruction.
    cpu_ram_write(cpu.pc, address, value, false);
    cpu_ram_write(cpu.pc, address, operation(value), true);
}

template <Mode mode, UnstableStore (*source)()>
void run_unstable_store() {
    // This calls indexed() directly because the base and the crossing are needed again after the
    // address is known.
    const Indexed target = indexed<mode>();
    // The stall count tested below belongs to this cycle. Quiet reads clear it each time, so
    // another bus cycle put in between would lose the answer.
    bus_read(target.unfixed());

    UnstableStore byte = source();
    // The high byte lingers on the internal bus for one cycle only: a DMA stall lets it fade.
    if (hw_dma_stalls == 0) byte.value &= (target.base >> 8) + 1;
    // With base 0x12F0, address 0x1310 and a page mask of 0x05, the high byte becomes 0x13 & 0x05
    // = 0x01 and the store lands at 0x0110. Without a crossing the address stays whole. A stall
    // spares the value, not the address.
    const uint16_t address =
        target.crossed() ? target.address & (byte.page_mask << 8 | 0xFF) : target.address;
    cpu_ram_write(cpu.pc, address, byte.value, true);
}

// --- The stack ---

void push_register(uint8_t value) {
    bus_read(cpu.pc + 1);
    // Pushes go through cpu_write rather than cpu_ram_write, so the RAM write policy is not asked
    // about them.
    cpu_push(value, kCycleFinal);
}

// The two dropped reads that PLA, PLP, RTS and RTI share. The second reads the slot at S as it
// stands, before pull() moves S up.
void prepare_pull() {
    bus_read(cpu.pc + 1);
    bus_read(kStackPage | cpu.s);
}

// Low byte first, the reverse of the order in which jsr and cpu_interrupt push. `mode` applies to
// the high byte, the last one pulled.
uint16_t pull_word(CpuCycleMode mode) {
    const uint8_t low = pull();
    return pull(mode) << 8 | low;
}

void pha() {
    push_register(cpu.a);
}

void php() {
    // The break bit exists only in the pushed byte; cpu_interrupt adds it for BRK but not for an
    // interrupt.
    push_register(cpu_status() | kStatusBreak | kStatusAlwaysSet);
}

void pla() {
    prepare_pull();
    // Loading through the operation rather than by assignment sets N and Z as LDA does. Pulled
    // bytes do not pass through the read policy.
    lda(pull(kCycleFinal));
}

void plp() {
    prepare_pull();
    set_status(pull(kCycleFinal));
}

// --- Control flow ---

template <uint8_t Cpu6502::*flag, uint8_t taken_when>
void run_branch() {
    const uint16_t next = cpu.pc + 2;
    // The flag is compared by value, so the flag fields must hold exactly 0 or 1.
    if (cpu.*flag != taken_when) {
        bus_read(cpu.pc + 1, kCycleFinal);
        cpu.pc = next;
        return;
    }

    // The offset is signed and counts from the next instruction: 0xFB is -5, so a branch with
    // `next` at 0x8010 goes to 0x800B. Within a page this is the taken branch's only poll, and an
    // interrupt that arrives later waits for the next instruction's.
    const uint16_t target = next + int8_t(bus_read(cpu.pc + 1, kCyclePoll));
    if (same_page(next, target)) {
        bus_read(next, kCycleLast); // the one last cycle that does not poll
    } else {
        bus_read(next);
        // From 0x10F2 to 0x1112 this reads 0x1012, the target before its carry. An IRQ seen by the
        // operand's poll survives this second one even if its line has been released; an NMI needs
        // no such care, as polls only ever add it.
        bus_read(in_page_of(next, target), kCycleFinalKeep);
    }
    cpu.pc = target;
}

void jmp() {
    cpu.pc = operand_word(kCycleFinal);
}

void jmp_indirect() {
    // JMP through 0x10FF takes its high byte from 0x1000. Only the last of the four reads polls.
    cpu.pc = read_pointer(operand_word(), kCycleFinal);
}

// The target's high byte is read after the pushes, which may overwrite it.
void jsr() {
    // The pushed address is that of JSR's own last byte, and rts adds the missing one: a JSR at
    // 0x8000 pushes 0x80 and 0x02, and the return goes to 0x8003.
    const uint16_t last_byte = cpu.pc + 2;
    const uint8_t low = operand_byte();
    bus_read(kStackPage | cpu.s);
    cpu_push(last_byte >> 8);
    cpu_push(last_byte & 0xFF);
    cpu.pc = bus_read(last_byte, kCycleFinal) << 8 | low;
}

void rts() {
    prepare_pull();
    const uint16_t last_byte = pull_word(kCyclePlain);
    bus_read(last_byte, kCycleFinal);
    cpu.pc = last_byte + 1;
    // Called last, when S is restored and cpu.pc already holds the return address.
    if (cyc_cpu_rts_observer) cyc_cpu_rts_observer();
}

void rti() {
    prepare_pull();
    set_status(pull()); // before the poll, so its I flag acts at once
    // Unlike in rts, the pulled address is used as it is, since cpu_interrupt pushes the exact
    // place to resume.
    cpu.pc = pull_word(kCycleFinal);
    hr_int_leave();
}

void brk() {
    // Runs the six cycles after the fetch and sets cpu.pc to the handler. The pushed return
    // address skips the byte after the opcode, hence the length of 2 in the table.
    cpu_interrupt(true);
}

// --- The opcode table ---

template <void (*operation)()>
constexpr Instruction implied = kSequential<run_implied<operation>, 1>;
template <uint8_t (*operation)(uint8_t)>
constexpr Instruction accumulator = implied<modify_accumulator<operation>>;
// For bodies that run all their own cycles, the final poll included; implied would add a read.
template <void (*body)()>
constexpr Instruction stack = kSequential<body, 1>;
template <Mode mode, void (*operation)(uint8_t)>
constexpr Instruction read = kSequential<run_read<mode, operation>, length_of(mode)>;
template <Mode mode, uint8_t (*source)()>
constexpr Instruction store = kSequential<run_store<mode, source>, length_of(mode)>;
template <Mode mode, uint8_t (*operation)(uint8_t)>
constexpr Instruction modify = kSequential<run_modify<mode, operation>, length_of(mode)>;
template <Mode mode, UnstableStore (*source)()>
constexpr Instruction unstable = kSequential<run_unstable_store<mode, source>, length_of(mode)>;
// run_branch sets cpu.pc on both paths, so it must not be wrapped in kSequential, which would add
// the length again. The 2 here only feeds the length table.
template <uint8_t Cpu6502::*flag, uint8_t taken_when>
constexpr Instruction branch = {run_branch<flag, taken_when>, 2};
// cpu_jam leaves cpu.pc on the opcode and sets cpu.jammed, so nothing advances here either.
constexpr Instruction jam = {cpu_jam, 1};

// clang-format off
constexpr Instruction kInstructions[] = {
    /* 00 */ {brk, 2},                read<kIndX, ora>,     jam,                  modify<kIndX, slo>,
    /* 04 */ read<kZp, ign>,          read<kZp, ora>,       modify<kZp, asl>,     modify<kZp, slo>,
    /* 08 */ stack<php>,              read<kImm, ora>,      accumulator<asl>,     read<kImm, anc>,
    /* 0C */ read<kAbs, ign>,         read<kAbs, ora>,      modify<kAbs, asl>,    modify<kAbs, slo>,
    /* 10 */ branch<&Cpu6502::n, 0>,  read<kIndY, ora>,     jam,                  modify<kIndY, slo>,
    /* 14 */ read<kZpX, ign>,         read<kZpX, ora>,      modify<kZpX, asl>,    modify<kZpX, slo>,
    /* 18 */ implied<clc>,            read<kAbsY, ora>,     implied<nop>,         modify<kAbsY, slo>,
    /* 1C */ read<kAbsX, ign>,        read<kAbsX, ora>,     modify<kAbsX, asl>,   modify<kAbsX, slo>,
    /* 20 */ {jsr, 3},                read<kIndX, and_>,    jam,                  modify<kIndX, rla>,
    /* 24 */ read<kZp, bit>,          read<kZp, and_>,      modify<kZp, rol>,     modify<kZp, rla>,
    /* 28 */ stack<plp>,              read<kImm, and_>,     accumulator<rol>,     read<kImm, anc>,
    /* 2C */ read<kAbs, bit>,         read<kAbs, and_>,     modify<kAbs, rol>,    modify<kAbs, rla>,
    /* 30 */ branch<&Cpu6502::n, 1>,  read<kIndY, and_>,    jam,                  modify<kIndY, rla>,
    /* 34 */ read<kZpX, ign>,         read<kZpX, and_>,     modify<kZpX, rol>,    modify<kZpX, rla>,
    /* 38 */ implied<sec>,            read<kAbsY, and_>,    implied<nop>,         modify<kAbsY, rla>,
    /* 3C */ read<kAbsX, ign>,        read<kAbsX, and_>,    modify<kAbsX, rol>,   modify<kAbsX, rla>,
    /* 40 */ {rti, 1},                read<kIndX, eor>,     jam,                  modify<kIndX, sre>,
    /* 44 */ read<kZp, ign>,          read<kZp, eor>,       modify<kZp, lsr>,     modify<kZp, sre>,
    /* 48 */ stack<pha>,              read<kImm, eor>,      accumulator<lsr>,     read<kImm, alr>,
    /* 4C */ {jmp, 3},                read<kAbs, eor>,      modify<kAbs, lsr>,    modify<kAbs, sre>,
    /* 50 */ branch<&Cpu6502::v, 0>,  read<kIndY, eor>,     jam,                  modify<kIndY, sre>,
    /* 54 */ read<kZpX, ign>,         read<kZpX, eor>,      modify<kZpX, lsr>,    modify<kZpX, sre>,
    /* 58 */ implied<cli>,            read<kAbsY, eor>,     implied<nop>,         modify<kAbsY, sre>,
    /* 5C */ read<kAbsX, ign>,        read<kAbsX, eor>,     modify<kAbsX, lsr>,   modify<kAbsX, sre>,
    /* 60 */ {rts, 1},                read<kIndX, adc>,     jam,                  modify<kIndX, rra>,
    /* 64 */ read<kZp, ign>,          read<kZp, adc>,       modify<kZp, ror>,     modify<kZp, rra>,
    /* 68 */ stack<pla>,              read<kImm, adc>,      accumulator<ror>,     read<kImm, arr>,
    /* 6C */ {jmp_indirect, 3},       read<kAbs, adc>,      modify<kAbs, ror>,    modify<kAbs, rra>,
    /* 70 */ branch<&Cpu6502::v, 1>,  read<kIndY, adc>,     jam,                  modify<kIndY, rra>,
    /* 74 */ read<kZpX, ign>,         read<kZpX, adc>,      modify<kZpX, ror>,    modify<kZpX, rra>,
    /* 78 */ implied<sei>,            read<kAbsY, adc>,     implied<nop>,         modify<kAbsY, rra>,
    /* 7C */ read<kAbsX, ign>,        read<kAbsX, adc>,     modify<kAbsX, ror>,   modify<kAbsX, rra>,
    /* 80 */ read<kImm, ign>,         store<kIndX, sta>,    read<kImm, ign>,      store<kIndX, sax>,
    /* 84 */ store<kZp, sty>,         store<kZp, sta>,      store<kZp, stx>,      store<kZp, sax>,
    /* 88 */ implied<dey>,            read<kImm, ign>,      implied<txa>,         read<kImm, ane>,
    /* 8C */ store<kAbs, sty>,        store<kAbs, sta>,     store<kAbs, stx>,     store<kAbs, sax>,
    /* 90 */ branch<&Cpu6502::c, 0>,  store<kIndY, sta>,    jam,                  unstable<kIndY, sha>,
    /* 94 */ store<kZpX, sty>,        store<kZpX, sta>,     store<kZpY, stx>,     store<kZpY, sax>,
    /* 98 */ implied<tya>,            store<kAbsY, sta>,    implied<txs>,         unstable<kAbsY, tas>,
    /* 9C */ unstable<kAbsX, shy>,    store<kAbsX, sta>,    unstable<kAbsY, shx>, unstable<kAbsY, sha>,
    /* A0 */ read<kImm, ldy>,         read<kIndX, lda>,     read<kImm, ldx>,      read<kIndX, lax>,
    /* A4 */ read<kZp, ldy>,          read<kZp, lda>,       read<kZp, ldx>,       read<kZp, lax>,
    /* A8 */ implied<tay>,            read<kImm, lda>,      implied<tax>,         read<kImm, lax>,
    /* AC */ read<kAbs, ldy>,         read<kAbs, lda>,      read<kAbs, ldx>,      read<kAbs, lax>,
    /* B0 */ branch<&Cpu6502::c, 1>,  read<kIndY, lda>,     jam,                  read<kIndY, lax>,
    /* B4 */ read<kZpX, ldy>,         read<kZpX, lda>,      read<kZpY, ldx>,      read<kZpY, lax>,
    /* B8 */ implied<clv>,            read<kAbsY, lda>,     implied<tsx>,         read<kAbsY, las>,
    /* BC */ read<kAbsX, ldy>,        read<kAbsX, lda>,     read<kAbsY, ldx>,     read<kAbsY, lax>,
    /* C0 */ read<kImm, cpy>,         read<kIndX, cmp>,     read<kImm, ign>,      modify<kIndX, dcp>,
    /* C4 */ read<kZp, cpy>,          read<kZp, cmp>,       modify<kZp, dec>,     modify<kZp, dcp>,
    /* C8 */ implied<iny>,            read<kImm, cmp>,      implied<dex>,         read<kImm, sbx>,
    /* CC */ read<kAbs, cpy>,         read<kAbs, cmp>,      modify<kAbs, dec>,    modify<kAbs, dcp>,
    /* D0 */ branch<&Cpu6502::z, 0>,  read<kIndY, cmp>,     jam,                  modify<kIndY, dcp>,
    /* D4 */ read<kZpX, ign>,         read<kZpX, cmp>,      modify<kZpX, dec>,    modify<kZpX, dcp>,
    /* D8 */ implied<cld>,            read<kAbsY, cmp>,     implied<nop>,         modify<kAbsY, dcp>,
    /* DC */ read<kAbsX, ign>,        read<kAbsX, cmp>,     modify<kAbsX, dec>,   modify<kAbsX, dcp>,
    /* E0 */ read<kImm, cpx>,         read<kIndX, sbc>,     read<kImm, ign>,      modify<kIndX, isc>,
    /* E4 */ read<kZp, cpx>,          read<kZp, sbc>,       modify<kZp, inc>,     modify<kZp, isc>,
    /* E8 */ implied<inx>,            read<kImm, sbc>,      implied<nop>,         read<kImm, sbc>,
    /* EC */ read<kAbs, cpx>,         read<kAbs, sbc>,      modify<kAbs, inc>,    modify<kAbs, isc>,
    /* F0 */ branch<&Cpu6502::z, 1>,  read<kIndY, sbc>,     jam,                  modify<kIndY, isc>,
    /* F4 */ read<kZpX, ign>,         read<kZpX, sbc>,      modify<kZpX, inc>,    modify<kZpX, isc>,
    /* F8 */ implied<sed>,            read<kAbsY, sbc>,     implied<nop>,         modify<kAbsY, isc>,
    /* FC */ read<kAbsX, ign>,        read<kAbsX, sbc>,     modify<kAbsX, inc>,   modify<kAbsX, isc>,
};
// clang-format on
static_assert(std::size(kInstructions) == 256);
