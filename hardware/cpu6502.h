// The 6502 core: its registers, the sequences that are not instructions, and the interpreter.
#pragma once

#include <array>
#include <cstdint>

#include "hardware/stored_fields.h"
#include "hardware/stored_record.h"

// Save-state section "CPU ". Flags are unpacked, 0 or 1 each; P exists only when it is pushed or shown.
struct Cpu6502 {
    uint16_t pc;
    uint8_t a, x, y, s;
    uint8_t c, z, i, d, v, n;
    uint8_t nmi_line;      // last level seen on the NMI input
    uint8_t nmi_edge;      // latched by a rising input, cleared when the NMI vector is taken
    uint8_t nmi_pending;   // the last poll found an NMI: take it at the next instruction boundary
    uint8_t irq_pending;   // likewise an IRQ (level-sensitive: every poll decides anew)
    uint8_t reset_pending; // the next interrupt sequence is a reset
    uint8_t jammed;        // a JAM opcode stopped the CPU until the next power-on
    uint8_t power_on_due;  // the power-on sequence has not run yet
    uint8_t reserved;
};
ASSERT_STORED_SIZE(Cpu6502, 20);

extern Cpu6502 cpu;

// Every field, with the values it may hold when a save state brings it: each flag and latch 0 or 1.
#define CPU_FIELD(name, offset) STORED_FIELD(Cpu6502, name, offset)
inline constexpr StoredField kCpuFields[] = {
    CPU_FIELD(pc, 0).any(),
    CPU_FIELD(a, 2).any(),
    CPU_FIELD(x, 3).any(),
    CPU_FIELD(y, 4).any(),
    CPU_FIELD(s, 5).any(),
    CPU_FIELD(c, 6).flag(),
    CPU_FIELD(z, 7).flag(),
    CPU_FIELD(i, 8).flag(),
    CPU_FIELD(d, 9).flag(),
    CPU_FIELD(v, 10).flag(),
    CPU_FIELD(n, 11).flag(),
    CPU_FIELD(nmi_line, 12).flag(),
    CPU_FIELD(nmi_edge, 13).flag(),
    CPU_FIELD(nmi_pending, 14).flag(),
    CPU_FIELD(irq_pending, 15).flag(),
    CPU_FIELD(reset_pending, 16).flag(),
    CPU_FIELD(jammed, 17).flag(),
    CPU_FIELD(power_on_due, 18).flag(),
    CPU_FIELD(reserved, 19).any(),
};
#undef CPU_FIELD
static_assert(stored_fields_cover(kCpuFields, sizeof(Cpu6502)), "every byte of Cpu6502 needs a row");

// A field outside its row is named in `error`.
inline bool cpu_state_check(const Cpu6502& record, char* error, size_t error_size) {
    return stored_fields_check(&record, kCpuFields, "cpu", error, error_size);
}

constexpr uint16_t kStackPage = 0x0100;
constexpr uint16_t kNmiVector = 0xFFFA;
constexpr uint16_t kResetVector = 0xFFFC;
constexpr uint16_t kIrqVector = 0xFFFE;

// Bits of P that exist only on the stack.
constexpr uint8_t kStatusBreak = 0x10;
constexpr uint8_t kStatusAlwaysSet = 0x20;

// P with bits 4 and 5 clear.
inline uint8_t cpu_status() {
    return cpu.n << 7 | cpu.v << 6 | cpu.d << 3 | cpu.i << 2 | cpu.z << 1 | cpu.c;
}

inline bool cpu_interrupt_pending() {
    return cpu.nmi_pending | cpu.irq_pending | cpu.reset_pending;
}

// The NMI input's edge detector; the clock feeds it once per cycle.
inline void cpu_nmi_input(uint8_t level) {
    if (level && !cpu.nmi_line) cpu.nmi_edge = 1;
    cpu.nmi_line = level;
}

// Hooks of the mod services, null when not installed. `pc` is the address of the instruction's opcode and
// `offset` the index into CPU RAM. They see an instruction's data accesses only: no fetches, dummy reads,
// pointer reads or stack traffic.
using CycRamReadPolicy = uint8_t (*)(uint16_t pc, uint16_t offset, uint8_t value); // returns the byte to use
using CycRamWritePolicy = bool (*)(uint16_t pc, uint16_t offset, uint8_t value);   // true: write taken over
using CycRtsObserver = void (*)();
extern CycRamReadPolicy cyc_cpu_ram_read_policy;
extern CycRamWritePolicy cyc_cpu_ram_write_policy;
extern CycRtsObserver cyc_cpu_rts_observer;

// --- cpu6502/sequences.cpp ---

// Clears the registers and leaves the power-on sequence due.
void cpu_power_on();
// A dummy cycle in place of the opcode fetch, then the reset sequence.
void cpu_power_on_sequence();
// Cycles 2-7 of BRK, IRQ, NMI or reset. The caller has made the opcode fetch at `cpu.pc`.
void cpu_interrupt(bool brk);
// The four cycles after the fetch of a JAM opcode; every cycle from then on is a cpu_jam_cycle.
void cpu_jam();
void cpu_jam_cycle();

// --- cpu6502/interp.cpp ---

// Runs one instruction, or the interrupt sequence that takes its place.
void cpu_interp_step();

// Length in bytes of every instruction, by opcode. BRK counts the byte it skips.
extern const std::array<uint8_t, 256> cpu6502_op_length;
