// The CPU's bus cycles, shared by everything that executes 6502 code.
#pragma once

#include "hardware/cpu6502.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_machine/plain_read.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native_cycle.h"
#include "native/cyc_trace_probe.h"

// What a cycle does besides its access.
enum CpuCycleMode : unsigned {
    kCyclePlain = 0,
    kCyclePoll = 1,     // polls the interrupt inputs
    kCyclePollKeep = 2, // polls, but an IRQ found by an earlier poll stays pending
    kCycleLast = 4,     // ends the instruction
    kCycleFinal = kCyclePoll | kCycleLast,
    kCycleFinalKeep = kCyclePollKeep | kCycleLast,
};

// The poll comes after the cycle's ticks and before its access, hence before the instruction's own effect
// on I: that is why CLI, SEI and PLP act one instruction late.
inline void cpu_poll(CpuCycleMode mode) {
    if (!(mode & (kCyclePoll | kCyclePollKeep))) return;
    const bool keep_irq = (mode & kCyclePollKeep) && cpu.irq_pending;
    cpu.nmi_pending |= cpu.nmi_edge;
    cpu.irq_pending = keep_irq || (hw_irq_line() && !cpu.i);
}

inline void cpu_begin_cycle(uint16_t address, HwAccessKind kind, CpuCycleMode mode) {
    hw_cycle_start(address, kind);
    cpu_poll(mode);
}

// A whole clocked read cycle: hw_cycle_start, the poll of `mode`, hw_read and hw_cycle_finish, in one call.
// It lives with the clock (hw_machine/clock.cpp), whose short paths it runs inline.
uint8_t cpu_clocked_read(uint16_t address, HwAccessKind kind, CpuCycleMode mode);

// A read of CPU RAM or mapped PRG in a quiet cycle (hw_quiet_cycles_end): records and counts the access,
// polls, reads and counts the cycle for the batched APU, all that the full cycle would change. False, having
// done nothing, outside quiet cycles or for any other address.
[[gnu::always_inline]] inline bool cpu_quiet_read(uint16_t address, HwAccessKind kind, CpuCycleMode mode,
                                                  uint8_t* value) {
    // The stretch opens only while plain reads are unwatched, and an address of the APU's register window is
    // neither RAM nor PRG: what hw_plain_read asks besides the memory holds.
    if (hw.cycles >= hw_quiet_cycles_end || !hw_plain_memory_read(address, value)) [[unlikely]]
        return false;
    hw.cpu_addr = address;
    hw.cpu_reading = 1;
    cpu_opcode_fetch = (kind & 3) == 3;
    hw_dma_stalls = 0;
    hr_count_full_cycle(address, kind);
    cpu_poll(mode);
    ++hw.cycles;
    ++apu_operation_pending;
    return true;
}

inline uint8_t cpu_fused_read(uint16_t address, HwAccessKind kind, CpuCycleMode mode) {
    if (uint8_t value; cpu_quiet_read(address, kind, mode, &value)) [[likely]]
        return value;
    return cpu_clocked_read(address, kind, mode);
}

// RAM and the work-RAM window take native cycles while an interval allows them: no ticks and no poll.
inline uint8_t cpu_read(uint16_t address, CpuCycleMode mode = kCyclePlain) {
    if (uint8_t value; hw_native_read(address, &value)) return value;
    return cpu_fused_read(address, hw_is_cpu_ram(address) ? kAccessRamRead : kAccessIoRead, mode);
}

// The same read where no quiet cycle is due: the clocked cycle alone.
inline uint8_t cpu_read_clocked(uint16_t address, CpuCycleMode mode = kCyclePlain) {
    if (uint8_t value; hw_native_read(address, &value)) return value;
    return cpu_clocked_read(address, hw_is_cpu_ram(address) ? kAccessRamRead : kAccessIoRead, mode);
}

inline void cpu_write(uint16_t address, uint8_t value, CpuCycleMode mode) {
    if (hw_native_write(address, value)) return;
    HwAccessKind kind = kAccessIoWrite;
    if (hw_is_cpu_ram(address))
        kind = hw_code_watch[address & kCpuRamMask] ? kAccessWatchedWrite : kAccessRamWrite;
    cpu_begin_cycle(address, kind, mode);
    hw_write(address, value);
    hw_cycle_finish(mode & kCycleLast);
}

// A store of the instruction at `pc`, which the RAM write policy may take over.
inline void cpu_ram_write(uint16_t pc, uint16_t address, uint8_t value, bool last) {
    const CpuCycleMode mode = last ? kCycleFinal : kCyclePlain;
    if (cyc_cpu_ram_write_policy && hw_is_cpu_ram(address) &&
        (hw_native_flush(), hw_quiet_cycles_stop(),
         cyc_cpu_ram_write_policy(pc, address & kCpuRamMask, value))) [[unlikely]] {
        cpu_begin_cycle(address, kAccessRamWrite, mode);
        hw_write_ram_view(address, value);
        hw_cycle_finish(last);
        return;
    }
    cpu_write(address, value, mode);
}

inline void cpu_push(uint8_t value, CpuCycleMode mode = kCyclePlain) {
    cpu_write(kStackPage | cpu.s, value, mode);
    --cpu.s;
}

inline uint8_t cpu_pull(CpuCycleMode mode = kCyclePlain) {
    ++cpu.s;
    return cpu_read(kStackPage | cpu.s, mode);
}

// Two reads, low byte first; `mode` is that of the second.
inline uint16_t cpu_read_word(uint16_t low_address, uint16_t high_address, CpuCycleMode mode = kCyclePlain) {
    const uint8_t low = cpu_read(low_address);
    return cpu_read(high_address, mode) << 8 | low;
}

// --- Cycles of translated code, whose program bytes are known ahead ---

// The opcode fetch at `address`. Returns whether an interrupt is pending after it, never on a native cycle.
inline bool cpu_fetch_rom(uint16_t address, uint8_t opcode) {
    if (uint8_t value; hw_native_rom(address, opcode, true, &value)) return false;
    hw_cycle_start(address, kAccessFetchRom);
    if (cyc_trace_enabled) [[unlikely]]
        cyc_trace_instruction(address, cpu.a, cpu.x, cpu.y, cpu.s, cpu_status());
    hw_read_rom(address, opcode);
    hw_cycle_finish(false);
    return cpu_interrupt_pending();
}

// A read of a program byte: an operand, or a dummy read of code.
inline uint8_t cpu_read_rom(uint16_t address, uint8_t expected, CpuCycleMode mode) {
    if (uint8_t value; hw_native_rom(address, expected, false, &value)) return value;
    cpu_begin_cycle(address, kAccessRomFold, mode);
    const uint8_t value = hw_read_rom(address, expected);
    hw_cycle_finish(mode & kCycleLast);
    return value;
}
