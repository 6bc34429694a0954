// What the generated routines are made of. Each generated file includes this once, so the bus-cycle
// functions below are private to it.
//
// A routine runs the instructions that start in one 1 KB window of one 4 KB bank: a switch on the PC over the
// window's entry points, then one block per instruction with every bus cycle the 6502 makes, in the same
// order, at the same addresses, with the same poll and end-of-instruction marks as the interpreter.
#pragma once

#include "hardware/cpu6502.h"
#include "hardware/cpu6502/alu.h"
#include "hardware/cpu6502/cycles.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_mapper.h"
#include "native/cyc_native_wait.h"
#include "native/game_cyc.h"

namespace {

using namespace alu;

constexpr CpuCycleMode kPlain = kCyclePlain;
constexpr CpuCycleMode kPoll = kCyclePoll;
constexpr CpuCycleMode kLast = kCycleLast;
constexpr CpuCycleMode kFinal = kCycleFinal;
constexpr CpuCycleMode kFinalKeep = kCycleFinalKeep;

inline void cpu_adc(uint8_t value) {
    adc(value);
}

inline void cpu_sbc(uint8_t value) {
    sbc(value);
}

// The prologue's fetch. True when an interrupt is pending after it.
template <bool kProfile>
[[gnu::always_inline]] inline bool cpu_fetch_rom_path(uint16_t address, uint8_t opcode) {
    if constexpr (kProfile) hr_fetch_pc(address);
    return cpu_fetch_rom(address, opcode);
}

// A read of a program byte of this slot that is not part of the instruction, as the live image has it.
template <unsigned kSlot>
void cpu_read_checked_rom(uint16_t address, CpuCycleMode mode) {
    const uint8_t* page = hw_prg_slot(address) == kSlot ? hw_native_interval.prg_slot[kSlot] : nullptr;
    if (page && hw_native_take(false)) {
        uint8_t value = page[address % kPrgSlotSize];
        if (hw_rom_reads_live) value = hw_native_rom_value(address, value);
        hw_native_note(address, value, kNativeRead);
        return;
    }
    cpu_begin_cycle(address, kAccessIoRead, mode);
    hw_read(address);
    hw_cycle_finish(mode & kCycleLast);
}

// A dummy read of a code byte at a known address of this page.
template <bool kChecked, unsigned kSlot>
[[gnu::always_inline]] inline void cpu_read_code(uint16_t address, uint8_t expected, CpuCycleMode mode) {
    if constexpr (kChecked)
        cpu_read_checked_rom<kSlot>(address, mode);
    else
        cpu_read_rom(address, expected, mode);
}

// The read policy of the mod services, for data read from CPU RAM.
inline uint8_t cpu_ram_read_value(uint16_t pc, uint16_t address, uint8_t value) {
    if (cyc_cpu_ram_read_policy) [[unlikely]] {
        hw_native_flush();
        return cyc_cpu_ram_read_policy(pc, address & kCpuRamMask, value);
    }
    return value;
}

// For read-modify-write: only a RAM view (a write policy) may substitute the value it modifies.
inline uint8_t cpu_ram_rmw_value(uint16_t pc, uint16_t address, uint8_t value) {
    if (cyc_cpu_ram_write_policy && hw_is_cpu_ram(address)) [[unlikely]]
        return cpu_ram_read_value(pc, address, value);
    return value;
}

inline uint8_t cpu_read_data(uint16_t pc, uint16_t address) {
    const uint8_t value = cpu_read(address, kFinal);
    return hw_is_cpu_ram(address) ? cpu_ram_read_value(pc, address, value) : value;
}

inline uint16_t carried_into(uint16_t base, uint16_t address) {
    return (base & 0xFF00) | (address & 0x00FF);
}

// The cycles of a read through a 16-bit base and an index, up to the data read.
inline uint16_t indexed_read_address(uint16_t base, uint8_t index) {
    const uint16_t address = base + index;
    if ((address ^ base) & 0xFF00) cpu_read(carried_into(base, address));
    return address;
}

inline uint16_t indexed_write_address(uint16_t base, uint8_t index) {
    const uint16_t address = base + index;
    cpu_read(carried_into(base, address));
    return address;
}

inline uint16_t zero_page_pointer(uint8_t zp) {
    const uint8_t low = cpu_read(zp);
    return cpu_read(uint8_t(zp + 1)) << 8 | low;
}

template <uint8_t (*operation)(uint8_t)>
inline void cpu_modify(uint16_t pc, uint16_t address) {
    const uint8_t value = cpu_ram_rmw_value(pc, address, cpu_read(address));
    cpu_ram_write(pc, address, value, false);
    cpu_ram_write(pc, address, operation(value), true);
}

inline void cpu_pull_status() {
    set_status(cpu_pull(kFinal));
}

} // namespace
