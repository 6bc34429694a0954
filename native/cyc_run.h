// The run loop: runs the console a frame at a time and picks an executor for every instruction.
#pragma once

#include <cstddef>
#include <cstdint>

struct CycCpuState {
    uint16_t pc;
    uint8_t a, x, y, s;
    uint8_t p; // bits 4 and 5 clear
    bool nmi_pending, irq_pending;
};
void cyc_cpu_state(CycCpuState* state);

// Powers the CPU on and starts the frame count, after cyc_power_on; the first frame begins with its reset
// sequence.
void cyc_run_power_on();

// Runs until the PPU ends the frame, at the start of vertical blanking.
void cyc_run_frame();

enum CycIsolatedResult : int {
    kIsolatedReached = 0,
    kIsolatedStopped = 1, // `hw_frame_done` rose: the budget ran out or the frame ended
    kIsolatedUnwound = 2, // more was pulled from the stack than pushed
    kIsolatedJammed = 3,
};
// Runs until the CPU is at `pc` with stack pointer `s`: the return of a subroutine that a mod called.
CycIsolatedResult cyc_run_isolated(uint16_t pc, uint8_t s);

// Translated code may run; false leaves every instruction to the interpreter.
extern bool cyc_run_native;
// Called within a frame when the PPU reaches `hw_observe_line`.
extern void (*cyc_run_observer)();
// Frames run since power-on.
extern uint32_t cyc_ring_frame;

// Work by executor and by where the code lay, for the life of the process.
extern uint64_t cyc_run_native_cycles;
extern uint64_t cyc_run_interp_rom_cycles;
extern uint64_t cyc_run_interp_ram_cycles;     // $0000-$1FFF
extern uint64_t cyc_run_interp_other_cycles;   // $2000-$5FFF
extern uint64_t cyc_run_interp_prg_ram_cycles; // $6000-$FFFF where that is not PRG ROM
extern uint64_t cyc_run_interp_rom_instructions;
extern uint64_t cyc_run_interp_ram_instructions;
// ROM instructions of a modified PRG image that no translation covers.
extern uint64_t cyc_run_overlay_interp_instructions;
extern uint64_t cyc_run_overlay_interp_cycles;

// Where instructions were interpreted. The host owns the zero-filled tables; each may be null.
constexpr size_t kCpuAddressCount = 0x10000;
constexpr size_t kOpcodeSetBytes = 256 / 8;
extern uint32_t* cyc_run_miss;       // cyc_run_miss_slots() counters, by cyc_run_miss_index
extern uint32_t* cyc_run_ram_miss;   // kCpuAddressCount counters, by PC
extern uint8_t* cyc_run_ram_opcodes; // per PC, kOpcodeSetBytes with one bit per opcode seen there

// A miss index is a 4 KB bank of PRG and an address of $8000-$FFFF in it.
constexpr uint16_t kMissFirstAddress = 0x8000;
constexpr uint32_t kMissBankSize = 0x1000;
size_t cyc_run_miss_slots();
uint32_t cyc_run_miss_index(uint16_t address);
void cyc_run_miss_decode(uint32_t index, uint32_t* bank, uint16_t* address);
