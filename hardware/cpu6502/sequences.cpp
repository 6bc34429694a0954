// What the 6502 does between instructions: power-on, the interrupt sequence and JAM.
#include "hardware/cpu6502.h"

#include "hardware/cpu6502/cycles.h"
#include "hardware/hr_profiler.h"

Cpu6502 cpu;

CycRamReadPolicy cyc_cpu_ram_read_policy;
CycRamWritePolicy cyc_cpu_ram_write_policy;
CycRtsObserver cyc_cpu_rts_observer;

namespace {

// A reset runs the same sequence with the write line held off: S moves, memory does not.
void push_unless_reset(uint8_t value, CpuCycleMode mode) {
    if (cpu.reset_pending)
        cpu_read(kStackPage | cpu.s--, mode);
    else
        cpu_push(value, mode);
}

} // namespace

void cpu_power_on() {
    hr_start();
    cpu = {.reset_pending = 1, .power_on_due = 1};
    hw_quiet_cycles_stop();
}

void cpu_power_on_sequence() {
    cpu.power_on_due = 0;
    hw_cycle_start(0, kAccessNone);
    hw_cycle_finish(false);
    cpu_interrupt(false);
}

void cpu_interrupt(bool brk) {
    cpu_read(brk ? cpu.pc + 1 : cpu.pc);
    if (brk) cpu.pc += 2;

    push_unless_reset(cpu.pc >> 8, kCyclePlain);
    push_unless_reset(cpu.pc & 0xFF, kCyclePlain);
    push_unless_reset(cpu_status() | kStatusAlwaysSet | (brk ? kStatusBreak : 0), kCyclePoll);

    // The vector is chosen only now, so an NMI found by that last poll hijacks a BRK, an IRQ and even a
    // reset.
    uint16_t vector = cpu.reset_pending ? kResetVector : kIrqVector;
    if (cpu.nmi_pending) {
        vector = kNmiVector;
        cpu.nmi_edge = 0;
    }
    if (!brk) hr_int_enter(int16_t(vector));

    // No poll here: the handler's first instruction always runs.
    cpu.pc = cpu_read_word(vector, vector + 1, kCycleLast);
    cpu.i = 1;
    cpu.reset_pending = cpu.nmi_pending = cpu.irq_pending = 0;
}

void cpu_jam() {
    cpu_read(cpu.pc + 1);
    cpu_read(0xFFFF);
    cpu_read(0xFFFE);
    cpu_read(0xFFFE);
    cpu.jammed = 1;
}

void cpu_jam_cycle() {
    cpu_read(0xFFFF);
}
