// The interpreter: the bus cycles of every addressing mode, and the table that pairs them with operations.
// While an instruction runs, `cpu.pc` stays on its opcode.
#include "hardware/cpu6502.h"
#include "hardware/cpu6502/alu.h"
#include "hardware/cpu6502/cycles.h"
#include "hardware/hr_profiler.h"
#include "native/cyc_trace_probe.h"

namespace {

using namespace alu;

// --- Addressing ---

enum Mode { kImm, kZp, kZpX, kZpY, kAbs, kAbsX, kAbsY, kIndX, kIndY };

constexpr uint8_t length_of(Mode mode) {
    return mode == kAbs || mode == kAbsX || mode == kAbsY ? 3 : 2;
}

constexpr uint16_t in_page_of(uint16_t page, uint16_t offset) {
    return (page & 0xFF00) | (offset & 0x00FF);
}

constexpr bool same_page(uint16_t a, uint16_t b) {
    return in_page_of(a, b) == b;
}

// A read can use the unfixed address's byte when it turns out right; a write must always wait for the carry.
enum class Intent { kRead, kWrite };

uint8_t through_read_policy(uint16_t address, uint8_t value) {
    if (cyc_cpu_ram_read_policy && hw_is_cpu_ram(address)) [[unlikely]] {
        hw_native_flush();
        const uint8_t used = cyc_cpu_ram_read_policy(cpu.pc, address & kCpuRamMask, value);
        hw_quiet_cycles_stop(); // the hook may have reached anything
        return used;
    }
    return value;
}

// --- Instructions ---

struct Instruction {
    void (*run)(); // every cycle after the opcode fetch; leaves `cpu.pc` on the next instruction
    uint8_t length;
};

// The instructions twice: with reads that take quiet cycles where they come, and with reads that are always
// clocked, for the runs in which none can come (the clocked PPU, PAL), whose instructions stay as small as
// they were before quiet cycles.
namespace quiet_reads {
constexpr bool kQuietReads = true;
#include "hardware/cpu6502/instructions.h"
} // namespace quiet_reads

namespace clocked_reads {
constexpr bool kQuietReads = false;
#include "hardware/cpu6502/instructions.h"
} // namespace clocked_reads

} // namespace

constexpr std::array<uint8_t, 256> cpu6502_op_length = [] {
    std::array<uint8_t, 256> lengths{};
    for (size_t opcode = 0; opcode < lengths.size(); ++opcode)
        lengths[opcode] = quiet_reads::kInstructions[opcode].length;
    return lengths;
}();

void cpu_interp_step() {
    if (hr_pc_active) [[unlikely]]
        hr_fetch_pc(cpu.pc);
    uint8_t opcode;
    if (cyc_trace_enabled) [[unlikely]] {
        hw_cycle_start(cpu.pc, kAccessFetchInterp);
        cyc_trace_instruction(cpu.pc, cpu.a, cpu.x, cpu.y, cpu.s, cpu_status());
        opcode = hw_read(cpu.pc);
        hw_cycle_finish(false);
    } else {
        opcode = cpu_fused_read(cpu.pc, kAccessFetchInterp, kCyclePlain);
    }

    // A pending interrupt discards the opcode: the fetch was the first cycle of its sequence.
    if (cpu_interrupt_pending()) [[unlikely]]
        cpu_interrupt(false);
    else if (hw.cycles < hw_quiet_cycles_end)
        quiet_reads::kInstructions[opcode].run();
    else
        clocked_reads::kInstructions[opcode].run();
}
