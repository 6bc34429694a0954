// Isolated calls of the game's subroutines for plug-ins: the machine is snapshotted, stands still (no PPU,
// APU or board clock), runs the routine against a cycle budget, and is put back; a commit then keeps only
// the RAM the routine changed and its A, X, Y and P.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_native.h"
#include "hardware/hw_native_cycle.h"
#include "mods/cyc_hooks.h"
#include "mods/cyc_mod.h"
#include "native/cyc_run.h"
#include "native/cyc_trace_probe.h"
#include "state/cyc_snapshot.h"

namespace {

// A scope runs from cyc_mod_isolate_begin, which takes the snapshot, to cyc_mod_isolate_end, which
// restores it; between them cyc_mod_call may run repeatedly, also from within a running call. The
// committing calls open and close a scope themselves, copy the RAM out before the restore and
// write the differences back after it. The isolated job functions let a caller account for the
// cycles of known code instead of running it. Snapshot, call chain and statistics are shared by
// the whole file, so only one scope can be open.
constexpr size_t kFailedLimit = 64;
// RTS adds one to the address it pulls, so the routine arrives one past the address that was
// pushed.
constexpr uint16_t kReturnLanding = kIsolatedReturnAddress + 1;

struct CallRecord {
    CallRecord* enclosing;
    uint64_t nested_cycles; // spent by calls made while this one ran
};

// Kept after the scope ends: a commit still reads the old RAM from it, and the next scope uses it
// again.
CycSnapshot* s_snap;
uint64_t s_snap_chr; // the CHR RAM size the snapshot was made for
bool s_trace_was;
uint64_t s_budget = kDefaultCallBudget;
// Innermost call in progress, null outside cyc_mod_call. The records live on the C++ stack of
// their calls, so each call must unlink its own before it returns.
CallRecord* s_call;
uint16_t s_failed[kFailedLimit];
size_t s_failed_count;
CycModStats s_stats;

// Where the last call pushed its return address, and whether it did.
struct PushedReturn {
    uint8_t s;
    bool made;
};
PushedReturn s_pushed;

uint8_t s_after_ram[kCpuRamSize];
uint8_t s_after_cart[kMaxWorkRamSize];

const char* failure_kind(CycIsolatedResult result) {
    switch (static_cast<int>(result)) {
    case kIsolatedJammed: return "jam";
    case 4: return "native coverage";
    case kIsolatedStopped: return "budget";
    default: return "stack";
    }
}

bool listed_failure(uint16_t address) {
    return std::find(s_failed, s_failed + s_failed_count, address) != s_failed + s_failed_count;
}

void report_failure(uint16_t address, CycIsolatedResult result, uint64_t cycles) {
    ++s_stats.failed;
    if (listed_failure(address)) return;
    // An address is reported once while the list has room. When all 64 places are taken, a new
    // address cannot be remembered and is printed at each failure.
    if (s_failed_count < kFailedLimit) s_failed[s_failed_count++] = address;
    std::fprintf(stderr, "[cyc mod] isolated call to $%04X did not return (%s after %llu cycles, pc $%04X)\n",
                 address, failure_kind(result), static_cast<unsigned long long>(cycles), cpu.pc);
}

// High byte first, as JSR pushes it. The casts keep the offsets within the stack page: with s =
// $00 the bytes go to offsets $00 and $FF, and S becomes $FE.
void push_return_address(uint8_t s) {
    hw.ram[kStackPage + s] = kIsolatedReturnAddress >> 8;
    hw.ram[kStackPage + uint8_t(s - 1)] = kIsolatedReturnAddress & 0xFF;
    cpu.s = uint8_t(s - 2);
}

// The two bytes the call pushed are the call's, not the routine's: a commit leaves them out unless the
// routine stored something else there.
bool pushed_by_call(size_t index, uint8_t value) {
    if (!s_pushed.made) return false;
    if (index == size_t{kStackPage} + s_pushed.s) return value == kIsolatedReturnAddress >> 8;
    if (index == size_t{kStackPage} + uint8_t(s_pushed.s - 1))
        return value == (kIsolatedReturnAddress & 0xFF);
    return false;
}

bool call_commit(uint16_t address, CycModRegs* regs, bool hooked) {
    // A commit needs a scope of its own, because the restore at its end would also undo the work
    // of an enclosing one.
    if (cyc_mod_scope.open) {
        std::fprintf(stderr, "[cyc mod] cyc_mod_call_commit($%04X) inside an isolated scope\n", address);
        return false;
    }
    if (!cyc_mod_isolate_begin()) return false;
    if (hooked) cyc_mod_allow_isolated_hooks(true);

    hw_isolated_io_writes = 0;
    // Works on a copy, so the caller's registers stay as they were when the commit is refused.
    CycModRegs result = *regs;
    s_pushed.made = false;
    const bool returned = cyc_mod_call(address, &result);
    if (hw_isolated_io_writes != 0)
        std::fprintf(stderr,
                     "[cyc mod] committed call to $%04X stored to %llu device register(s); not committed\n",
                     address, static_cast<unsigned long long>(hw_isolated_io_writes));
    if (!returned || hw_isolated_io_writes != 0) {
        cyc_mod_isolate_end();
        return false;
    }

    // Both copies must be made before cyc_mod_isolate_end, which puts the old RAM back over the
    // routine's results.
    std::memcpy(s_after_ram, hw.ram, sizeof s_after_ram);
    size_t cart_length = 0;
    const uint8_t* cart_before = cyc_snapshot_cart_ram(s_snap, &cart_length);
    cart_length = std::min(cart_length, sizeof s_after_cart);
    std::memcpy(s_after_cart, hw_cart.wram, cart_length);
    const bool disk = hw_cart.mapper == kMapperDiskSystem;
    cyc_mod_isolate_end();

    const uint8_t* ram_before = cyc_snapshot_cpu_ram(s_snap);
    for (size_t index = 0; index < kCpuRamSize; ++index) {
        const uint8_t after = s_after_ram[index];
        // RAM now equals the snapshot again, so only bytes that ended up different are stored. A
        // byte that the routine changed and then changed back causes no store.
        if (after == ram_before[index] || pushed_by_call(index, after)) continue;
        hw_store_watched(hw.ram[index], uint16_t(index), after);
    }
    for (size_t offset = 0; offset < cart_length; ++offset) {
        const uint8_t after = s_after_cart[offset];
        if (after == cart_before[offset]) continue;
        if (disk)
            hw_store_watched(hw_cart.wram[offset], uint16_t(kCpuRamSize + offset), after);
        else
            wram_store(uint32_t(offset), after);
    }
    // Has to follow the restore, which would otherwise replace these registers with the old ones.
    cyc_mod_regs_load(result);
    *regs = result;
    return true;
}

} // namespace

bool cyc_mod_isolate_begin() {
    if (cyc_mod_scope.open) {
        std::fputs("[cyc mod] isolated scopes do not nest\n", stderr);
        return false;
    }
    // A snapshot fits one CHR RAM size, so it is made anew when the size has changed. If that
    // fails, s_snap stays null and the next call tries again.
    if (!s_snap || s_snap_chr != hw_cart.chr_ram_size) {
        cyc_snapshot_free(s_snap);
        s_snap = cyc_snapshot_new();
        if (!s_snap) {
            std::fputs("[cyc mod] out of memory for the machine snapshot\n", stderr);
            return false;
        }
        s_snap_chr = hw_cart.chr_ram_size;
    }
    // Taken before any flag below is changed, so that the restore also brings back the interrupts
    // that were pending.
    cyc_snapshot_take_isolated(s_snap);

    ++s_stats.scopes;
    cyc_mod_scope = {.open = true, .hooks = false};
    hw_isolated = true;
    cyc_mod_apu_write_hook = nullptr;
    // A pending interrupt or reset would divert the CPU from the routine to a handler.
    cpu.nmi_edge = cpu.nmi_pending = cpu.irq_pending = cpu.reset_pending = 0;
    hw.irq_line = 0;
    // A hw_frame_done left over from the frame would stop the isolated run before it got anywhere.
    hw_frame_end_hit = hw_observe_hit = hw_frame_done = false;
    cyc_hooks_suspend(true);
    s_trace_was = cyc_trace_enabled;
    cyc_trace_enabled = false;
    return true;
}

bool cyc_mod_isolated() {
    return cyc_mod_scope.open;
}

void cyc_mod_allow_isolated_hooks(bool on) {
    if (!cyc_mod_scope.open) return;
    cyc_mod_scope.hooks = on;
    cyc_hooks_suspend(!on);
}

void cyc_mod_set_call_budget(uint64_t cycles) {
    s_budget = std::max<uint64_t>(cycles, 1);
}

bool cyc_mod_call(uint16_t address, CycModRegs* regs) {
    if (!cyc_mod_scope.open) {
        std::fprintf(stderr, "[cyc mod] cyc_mod_call($%04X) outside cyc_mod_isolate_begin/end\n", address);
        return false;
    }
    const uint64_t enclosing_budget = hw_isolated_budget;
    const bool frame_done_at_entry = hw_frame_done;
    // The outermost call starts the cycle count from 0. A nested one keeps counting and may not
    // outlast its caller: with 1000 cycles used, a budget of 5000 and an enclosing limit of 4000,
    // the limit of 6000 is cut to 4000. If the sum overflows, the enclosing limit simply stays in
    // force.
    if (!s_call) {
        hw_isolated_budget = s_budget;
        hw_isolated_cycles = 0;
        hw_frame_done = false;
    } else {
        uint64_t limit = 0;
        if (!__builtin_add_overflow(hw_isolated_cycles, s_budget, &limit))
            hw_isolated_budget = std::min(enclosing_budget, limit);
    }
    const uint64_t start = hw_isolated_cycles;
    CallRecord record{s_call, 0};
    s_call = &record;

    cyc_mod_regs_load(*regs);
    cpu.pc = address;
    cpu.jammed = 0;
    const uint8_t entry_s = regs->s;
    // Must come after the registers are loaded, since it moves S down by two; the run is over when
    // S is back at entry_s.
    push_return_address(entry_s);
    // Only the outermost call is recorded, as it is the one whose pushed bytes a commit has to
    // leave out.
    if (!record.enclosing) s_pushed = {entry_s, true};
    const CycIsolatedResult result = cyc_run_isolated(kReturnLanding, entry_s);

    const uint64_t cycles = hw_isolated_cycles - start;
    s_call = record.enclosing;
    if (s_call) {
        s_call->nested_cycles += cycles;
        hw_isolated_budget = enclosing_budget;
        // A nested call that used up its own budget must not stop its caller. The flag stays up
        // only if the caller is over its limit too, or if it was up on entry.
        hw_frame_done = enclosing_budget < hw_isolated_cycles || frame_done_at_entry;
    } else {
        hw_frame_done = false;
    }
    *regs = cyc_mod_regs_now();

    ++s_stats.calls;
    // Nested calls have already added their own cycles. An outer call of 900 cycles with 300
    // nested adds 600, which keeps the total at 900.
    s_stats.cycles += cycles - record.nested_cycles;
    cyc_mod_note_frame_call(address, cycles);
    if (result != kIsolatedReached) report_failure(address, result, cycles);
    return result == kIsolatedReached;
}

void cyc_mod_isolate_end() {
    if (!cyc_mod_scope.open) return;
    hw_isolated = false;
    cyc_mod_apu_write_hook = nullptr;
    cyc_snapshot_restore(s_snap);
    cyc_trace_enabled = s_trace_was;
    cyc_mod_scope = {};
    cyc_hooks_suspend(false);
}

bool cyc_mod_call_commit(uint16_t address, CycModRegs* regs) {
    return call_commit(address, regs, false);
}

bool cyc_mod_call_commit_hooked(uint16_t address, CycModRegs* regs) {
    return call_commit(address, regs, true);
}

bool cyc_mod_isolated_job_ready(const CycCodeSpan* spans, size_t count, uint64_t cycles) {
    if (!cyc_mod_scope.open || !hw_isolated || !cyc_mod_scope.hooks) return false;
    if (!spans || count == 0 || cycles == 0) return false;
    // Tracing, read policies, overrides and return observers act on single instructions or reads,
    // which a job would pass over.
    if (cyc_trace_enabled || cyc_cpu_ram_read_policy || cyc_cpu_rts_observer || cyc_mod_rom_read_overrides)
        return false;
    if (cpu_interrupt_pending() || cpu.jammed || cpu.nmi_edge || hw_irq_line()) return false;
    hw_native_end();
    // The first test keeps the unsigned subtraction from wrapping. With a budget of 1000 and 900
    // used, a job of 100 cycles fits and one of 101 does not.
    if (hw_isolated_cycles > hw_isolated_budget || hw_isolated_budget - hw_isolated_cycles < cycles)
        return false;
    for (size_t span = 0; span < count; ++span) {
        const CycCodeSpan& code = spans[span];
        // A span may end exactly at the top of the address space, but not wrap past it.
        if (!code.bytes || code.length == 0 || code.address + code.length > 0x10000) return false;
        for (size_t k = 0; k < code.length; ++k) {
            const uint16_t address = uint16_t(code.address + k);
            const bool in_ram = address < kCpuRamSize;
            const bool in_cart_code =
                address >= kWorkRamStart && address < kPrgStart && hw_cart_code_ram_ready();
            if (!in_ram && !in_cart_code) return false;
            uint8_t value = 0;
            if (!cyc_debug_peek(address, &value) || value != code.bytes[k]) return false;
            // A hook due at the current PC is let through; one due elsewhere in the spans refuses
            // the job, which would skip it.
            if (address != cpu.pc && cyc_hooks_due(address)) return false;
        }
    }
    return true;
}

void cyc_mod_isolated_job_resume(uint64_t cycles, uint16_t last_address, uint16_t next_pc) {
    // The last cycle is left to the read below, so a job of 7 cycles adds 6 here.
    if (cycles != 0) hw_isolated_cycles += cycles - 1;
    uint8_t value = 0;
    if (!hw_native_read(last_address, &value)) {
        const bool ram = hw_is_cpu_ram(last_address);
        hw_cycle_start(last_address, ram ? kAccessRamRead : kAccessIoRead);
        hw_read(last_address);
        hw_cycle_finish(true);
        if (cpu.nmi_edge) cpu.nmi_pending = 1;
        if (hw_irq_line() && !cpu.i) cpu.irq_pending = 1;
    }
    cpu.pc = next_pc;
}

void cyc_mod_stats(CycModStats* stats) {
    *stats = s_stats;
}
