// The frame loop, the choice of executor for each step, and the accounts of who ran what.
#include "native/cyc_run.h"

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_disk.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "hardware/hw_ppu.h"
#include "mods/cyc_hooks.h"
#include "mods/cyc_mod.h"
#include "native/cyc_native_wait.h"
#include "native/cyc_ramview.h"
#include "native/cyc_trace_probe.h"
#include "native/game_cyc.h"

#include <cinttypes>
#include <cstdio>

bool cyc_run_native = true;
void (*cyc_run_observer)();
uint32_t cyc_ring_frame;

uint64_t cyc_run_native_cycles;
uint64_t cyc_run_interp_rom_cycles;
uint64_t cyc_run_interp_ram_cycles;
uint64_t cyc_run_interp_other_cycles;
uint64_t cyc_run_interp_prg_ram_cycles;
uint64_t cyc_run_interp_rom_instructions;
uint64_t cyc_run_interp_ram_instructions;
uint64_t cyc_run_overlay_interp_instructions;
uint64_t cyc_run_overlay_interp_cycles;

uint32_t* cyc_run_miss;
uint32_t* cyc_run_ram_miss;
uint8_t* cyc_run_ram_opcodes;

static_assert(kMissFirstAddress == kPrgStart && kMissBankSize == kPrgSlotSize);

namespace {

// A miss index is the 4 KB bank above the address's low 15 bits.
constexpr int kMissBankShift = 15;
constexpr uint32_t kMissAddressMask = (1 << kMissBankShift) - 1;

uint64_t cycles_of(void (*executor)()) {
    const uint64_t start = cyc_cycle_count();
    executor();
    return cyc_cycle_count() - start;
}

void record_ram_miss(uint16_t pc) {
    ++cyc_run_ram_miss[pc];
    uint8_t opcode = 0;
    if (cyc_run_ram_opcodes && cyc_debug_peek(pc, &opcode))
        cyc_run_ram_opcodes[pc * kOpcodeSetBytes + opcode / 8] |= 1 << opcode % 8;
}

// Interprets the instruction at `pc` and counts it with its cycles, which it returns.
[[gnu::always_inline]] inline uint64_t interpret_counted(uint16_t pc, bool ram_like) {
    const uint64_t cycles = cycles_of(cpu_interp_step);

    // Asked again: the instruction may have switched the bank under itself.
    if (hw_prg_is_rom(pc)) {
        ++cyc_run_interp_rom_instructions;
        cyc_run_interp_rom_cycles += cycles;
        return cycles;
    }
    cyc_run_interp_ram_instructions += ram_like;
    if (hw_is_cpu_ram(pc))
        cyc_run_interp_ram_cycles += cycles;
    else if (pc < kWorkRamStart)
        cyc_run_interp_other_cycles += cycles;
    else
        cyc_run_interp_prg_ram_cycles += cycles;
    return cycles;
}

// Interprets one instruction and returns its cycles. Inlined into the run loop's step, which is mostly this.
[[gnu::always_inline]] inline uint64_t interpret() {
    const uint16_t pc = cpu.pc;
    const bool in_rom = hw_prg_is_rom(pc);
    const bool ram_like = hw_is_cpu_ram(pc) || (pc >= kWorkRamStart && !in_rom);
    if (cyc_run_miss && in_rom) ++cyc_run_miss[cyc_run_miss_index(pc)];
    if (cyc_run_ram_miss && ram_like) record_ram_miss(pc);
    if (ram_like) cyc_ramview_interp(pc);
    return interpret_counted(pc, ram_like);
}

// ROM code of an image that a mod changed, where the translation cannot be trusted.
void interpret_overlay() {
    if (cyc_run_overlay_interp_instructions == 0)
        std::fprintf(stderr,
                     "[native coverage] cartridge overlay has no validated native view: pc=$%04X prg_bank=%u "
                     "interpreter_rom_cycles=%" PRIu64
                     "; running the interpreter over the modified image (counted)\n",
                     cpu.pc, unsigned(hw_prg_bank4(cpu.pc)), cyc_run_interp_rom_cycles);
    cyc_run_overlay_interp_cycles += interpret();
    ++cyc_run_overlay_interp_instructions;
}

// A build without a translation names no program.
bool translation_covers(uint16_t pc) {
    return cyc_native_program_name && (!hw_prg_modified || cyc_native_prg_guard_available()) &&
           cyc_native_has(pc);
}

// Native intervals live within one dispatch of translated code.
void run_translated() {
    hw_native_begin_checked_rom();
    cyc_native_run();
    hw_native_end();
}

// With PRG changed by a mod, only views in cartridge RAM, whose code no PRG byte decides.
bool views_allowed(uint16_t pc) {
    return !hw_prg_modified || (pc >= kWorkRamStart && pc < kPrgStart && hw_cart_code_ram_supported());
}

// Runs the view validated at the PC, if there is one.
bool ran_view() {
    const int32_t view = cyc_ramview_find(cpu.pc);
    if (view < 0) return false;
    const uint64_t start = cyc_cycle_count();
    cyc_ramview_run(view);
    const uint64_t cycles = cyc_cycle_count() - start;
    cyc_run_native_cycles += cycles;
    cyc_ramview_stats.cycles += cycles;
    return true;
}

// Nothing but the interpreter could take an instruction of ROM at `pc`: no translation, no RAM view and no
// modified PRG, and no misses counted.
[[gnu::always_inline]] inline bool interpreter_alone_at(uint16_t pc) {
    const bool others =
        cyc_run_native && (cyc_native_program_name || hw_prg_modified || cyc_ramview_count() != 0);
    return !(others || cpu.jammed || cyc_run_miss) && hw_prg_is_rom(pc);
}

void dispatch() {
    if (interpreter_alone_at(cpu.pc)) [[likely]] {
        interpret_counted(cpu.pc, false);
        return;
    }
    if (cpu.jammed)
        cpu_jam_cycle();
    else if (cyc_run_native && translation_covers(cpu.pc))
        cyc_run_native_cycles += cycles_of(run_translated);
    else if (cyc_run_native && views_allowed(cpu.pc) && ran_view())
        return;
    else if (cyc_run_native && hw_prg_modified && hw_prg_is_rom(cpu.pc))
        interpret_overlay();
    else
        interpret();
}

// Returns whether plug-in hooks were due at the PC and have fired.
bool fire_due_hooks() {
    const uint16_t pc = cpu.pc;
    cyc_hook_hit = false;
    if (!cyc_hooks_due(pc)) return false;
    hw_quiet_cycles_stop();
    cyc_hooks_fire(pc);
    if (cpu.pc == pc) cyc_hook_passed = pc; // so that the next step runs the instruction
    return true;
}

[[gnu::always_inline]] inline void step() {
    if (cyc_hooks_armed && fire_due_hooks()) return;
    dispatch();
    cyc_hook_passed = kNoHookPassed;
}

// Deals with a stop request. Returns whether it was only the observation point, so that the frame goes on.
bool resume_after_observer() {
    if (!hw_observe_hit) return false;
    hw_observe_hit = false;
    ppu_native_observe();
    if (cyc_run_observer) cyc_run_observer();
    hw_quiet_cycles_stop();
    if (hw_frame_end_hit) return false;
    hw_frame_done = false;
    return true;
}

void end_frame() {
    cyc_ramview_frame_end();
    cyc_hooks_frame_end();
    cyc_mod_frame_end();
    if (cyc_is_fds()) {
        fds_audio_frame_end();
        fds_hle_frame_end();
    }
    ++cyc_ring_frame;
    ++hr_frames;
}

} // namespace

void cyc_run_power_on() {
    cyc_ring_frame = 0;
    cyc_trace_reset();
    hr_wait_report = hr_wait_print;
    cpu_power_on();
    cyc_ramview_power_on();
}

void cyc_run_frame() {
    hw_frame_end_hit = hw_frame_done = false;
    hw_quiet_cycles_stop(); // the host may have changed anything since the last frame
    if (cpu.power_on_due) cpu_power_on_sequence();
    do {
        while (!hw_frame_done)
            step();
    } while (resume_after_observer());
    end_frame();
}

CycIsolatedResult cyc_run_isolated(uint16_t pc, uint8_t s) {
    hw_quiet_cycles_stop();
    while (cpu.pc != pc || cpu.s != s) {
        if (hw_frame_done) return kIsolatedStopped;
        if (cpu.jammed) return kIsolatedJammed;
        if (int8_t(cpu.s - s) > 0) return kIsolatedUnwound;
        step();
    }
    return kIsolatedReached;
}

void cyc_cpu_state(CycCpuState* state) {
    *state = {
        .pc = cpu.pc,
        .a = cpu.a,
        .x = cpu.x,
        .y = cpu.y,
        .s = cpu.s,
        .p = cpu_status(),
        .nmi_pending = cpu.nmi_pending != 0,
        .irq_pending = cpu.irq_pending != 0,
    };
}

size_t cyc_run_miss_slots() {
    return size_t{hw_cart.prg_banks} << kMissBankShift;
}

uint32_t cyc_run_miss_index(uint16_t address) {
    return hw_prg_bank4(address) << kMissBankShift | (address & kMissAddressMask);
}

void cyc_run_miss_decode(uint32_t index, uint32_t* bank, uint16_t* address) {
    *bank = index >> kMissBankShift;
    *address = kPrgStart | (index & kMissAddressMask);
}
