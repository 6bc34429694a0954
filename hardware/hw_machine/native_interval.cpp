// Native intervals: how long the machine may stay unobserved, and the batch that catches it up.
#include "hardware/hw_native.h"

#include <algorithm>
#include <cstdio>

#include "hardware/cpu6502.h"
#include "hardware/cyc_mod_slots.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_apu/irq_sample.h"
#include "hardware/hw_disk.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_machine/early_inputs.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/mapper_numbers.h"
#include "hardware/hw_ppu.h"
#include "native/cyc_trace_probe.h"

// Lets the CPU run a stretch of cycles without clocking the PPU, APU and board, then catches them
// up in one batch. hw_native_begin sets the pointers and the enabled flag, hw_native_prepare
// obtains a budget from machine_grant, and close_interval passes the consumed cycles to
// hw_native_interval_run and clears the grant. The shared record hw_native_interval carries the
// budget, the consumed count and the last bus access. While consumed cycles are outstanding,
// hw.cycles and the bus latches lag behind, so code that needs exact state must close the interval
// first.
void (*cyc_mod_catching_observer)();

namespace {

constexpr uint16_t kDiskWorkRamWindow = 0x8000; // $6000-$DFFF
constexpr uint8_t kMmc1ChrMode4k = 0x10;
constexpr uint8_t kMmc1ChrHighBits = 0x1C; // CHR bank bits that may reach PRG and work-RAM lines

// Backs the pointer that hw_native_interval_block_reason returns for a declining board, so the
// next such call rewrites the text.
char s_decline_text[96];

// An installed RTS observer blocks intervals unless it is the very function that
// cyc_mod_catching_observer holds.
bool native_observer_allowed() {
    return cyc_cpu_rts_observer == nullptr ||
           (cyc_mod_catching_observer && cyc_cpu_rts_observer == cyc_mod_catching_observer);
}

bool timing_excluded() {
    return hw_isolated || cyc_trace_enabled;
}

bool masked_irq_mode() {
    return native_masked_irq_enabled && cpu.i && hw_cart.mapper != kMapperMmc3 &&
           apu_native_masked_irq_ready();
}

// A budget of 0 is a refusal; `masked` matters only with a nonzero budget.
struct Grant {
    uint32_t budget;
    bool masked;
};

// The tests that hw_native_prepare and hw_native_interval_limit share, from the tick on.
Grant machine_grant() {
    // The first test that fails supplies the recorded reason, so a change of order moves cycles
    // between the profiler's reasons.
    if (hw.tick != 1) return {hr_native_refuse(kHrNativeTickNot1), false};
    if (timing_excluded()) return {hr_native_refuse(kHrNativeDisabled), false};
    if (hw_region_timing.pal) return {hr_native_refuse(kHrNativeRegion), false};
    if (hw_cart_native_decline()) return {hr_native_refuse(kHrNativeBoard), false};
    const bool masked = hw_irq_line() && masked_irq_mode();
    if (hw_irq_line() && !masked) return {hr_native_refuse(kHrNativeIrqLine), false};
    const uint32_t deadline = hw_cart_native_deadline();
    if (deadline == 0) return {hr_native_refuse(kHrNativeBoardDeadline), false};
    if (cpu.nmi_edge) return {hr_native_refuse(kHrNativeNmiEdge), false};
    // A difference means the PPU's output has changed and the CPU has not yet taken it in; a batch
    // would sample it only at its end.
    if (cpu.nmi_line != ppu_nmi_output()) return {hr_native_refuse(kHrNativeNmiInput), false};
    // The APU's own reason number is added to kHrNativeNmiInput, so the APU reasons must directly
    // follow that enumerator, in the same order.
    if (!masked && !apu_native_interval_ready())
        return {hr_native_refuse(HrNativeReason(int(kHrNativeNmiInput) + int(hr_apu_block_reason()))), false};
    if (hw_native_mmc1_chr_split()) return {hr_native_refuse(kHrNativeBoard), false};

    const uint32_t ppu_limit = ppu_native_interval_limit();
    if (ppu_limit == 0)
        return {hr_native_refuse(HrNativeReason(kHrNativePpu + ppu_native_limit_reason())), false};
    // The tightest limit wins: if the APU answers 80 and the board's deadline is 60, the budget is
    // 60. The deadline is known to be nonzero here, so a budget of 0 comes from the APU.
    const uint32_t budget = std::min(apu_native_interval_limit(ppu_limit), deadline);
    if (budget == 0) return {hr_native_refuse(kHrNativeApuDmc), false};
    return {budget, masked};
}

// `end` is what closed the interval while budget was left.
void close_interval(HrIntervalEnd end) {
    HwNativeInterval& interval = hw_native_interval;
    if (interval.consumed != 0) {
        // A used-up budget counts as kHrEndLimit whatever the caller passed, and isolated runs
        // stay out of the profile.
        if (!hw_isolated) hr_native_span(interval.consumed, interval.budget == 0 ? kHrEndLimit : end);
        hw_native_interval_run(interval.consumed);
        // The batch made no bus accesses of its own, so the latches are set from the interval's
        // last access, as the next clocked cycle expects to find them.
        hw.cpu_addr = interval.last_addr;
        hw.cpu_reading = interval.last_type != kNativeWrite;
        cpu_opcode_fetch = interval.last_type == kNativeFetch;
        hw.data_bus = hw.internal_bus = interval.last_value;
        hw.data_driven = interval.last_driven;
        hw_native_interval_cycles += interval.consumed;
        ++hw_native_interval_spans;
        hr_native_fetches += interval.fetches;
    }
    // Any budget left over is dropped too; going on takes a new grant.
    interval.budget = 0;
    interval.consumed = interval.fetches = 0;
    interval.stop = nullptr;
}

void apu_cycle_of_batch() {
    native_apu_cycle();
}

} // namespace

// In 4 KB CHR mode the two bank registers may disagree in bits that also reach PRG and work-RAM
// lines, and the XOR finds this. Values 0x10 and 0x00 differ inside the mask 0x1C and count as
// split; 0x01 and 0x00 do not.
bool hw_native_mmc1_chr_split() {
    if (hw_cart.mapper != kMapperMmc1 && hw_cart.mapper != kMapperMmc1a) return false;
    return (hw_cart.ctrl & kMmc1ChrMode4k) && ((hw_cart.chr0 ^ hw_cart.chr1) & kMmc1ChrHighBits);
}

void hw_native_close_for_cycle(uint32_t kind) {
    constexpr uint32_t kIoReadSite = kAccessIoRead >> 2, kIoWriteSite = kAccessIoWrite >> 2;
    // The two lowest bits of a kind are not part of its site.
    const uint32_t site = kind >> 2;
    close_interval(site == kIoReadSite    ? kHrEndIoRead
                   : site == kIoWriteSite ? kHrEndIoWrite
                                          : kHrEndCycleOther);
}

void hw_native_begin() {
    HwNativeInterval& interval = hw_native_interval;
    interval.cpu_ram = hw.ram;
    interval.work_ram = hw_cart.wram;
    interval.work_ram_watch = hw_code_watch + kCpuRamSize;
    interval.window_size = hw_cart.mapper == kMapperDiskSystem ? kDiskWorkRamWindow : 0;
    interval.checked_rom = 0;
    // These conditions are tested again for every grant, by hw_native_prepare and machine_grant.
    interval.enabled =
        !timing_excluded() && !hw_region_timing.pal && !hw_cart_native_decline() && native_observer_allowed();
    if (!interval.enabled) hr_native_refuse(kHrNativeDisabled);
}

void hw_native_begin_checked_rom() {
    hw_native_begin();
    if (!hw_prg_modified && !hw_prg_data_modified) return;
    HwNativeInterval& interval = hw_native_interval;
    interval.checked_rom = 1;
    if (!interval.enabled) return;
    // A slot that holds work RAM or nothing gets null, as its offset is no position in the PRG
    // data.
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        const uint32_t offset = hw_cart.prg_off[slot];
        interval.prg_slot[slot] = hw_cart_prg_data && !(offset & (kPrgSlotUnmapped | kPrgSlotWorkRam))
                                      ? hw_cart_prg_data + offset
                                      : nullptr;
    }
}

bool hw_native_prepare() {
    HwNativeInterval& interval = hw_native_interval;
    // The tests below read the machine's state, which is behind until the outstanding cycles have
    // run.
    if (interval.consumed != 0) close_interval(kHrEndOther);
    interval.budget = 0;
    interval.consumed = interval.fetches = 0;
    interval.stop = nullptr;
    interval.last_driven = hw.data_driven;

    Grant grant{};
    if (cpu_interrupt_pending())
        hr_native_refuse(kHrNativeIntPending);
    else if (!native_observer_allowed())
        hr_native_refuse(kHrNativeObserver);
    else
        grant = machine_grant();
    if (grant.budget == 0) return false;

    interval.budget = grant.budget;
    if (grant.masked) interval.stop = &cpu.i;
    hw_quiet_cycles_stop();
    return true;
}

// Leaves out the pending-interrupt and observer tests of hw_native_prepare and opens no interval,
// yet a refusal is still recorded.
uint32_t hw_native_interval_limit() {
    return machine_grant().budget;
}

void hw_native_flush() {
    close_interval(kHrEndOther);
}

void hw_native_end() {
    close_interval(kHrEndOther);
    hw_native_interval.enabled = 0;
    hr_native_disabled();
}

// Cycles already consumed were granted under the old flag, so they run before it changes.
void hw_native_set_masked_irq(uint8_t flag) {
    close_interval(kHrEndOther);
    native_masked_irq_enabled = flag;
}

// During an APU operation the cycle is only noted as owed in apu_operation_pending.
void native_apu_cycle() {
    if (apu_operation_active)
        ++apu_operation_pending;
    else
        apu_cycle();
}

void hw_native_interval_run(uint32_t count) {
    hw_quiet_cycles_stop();
    ppu_native_interval_run(count, hw.align);
    if (hw_cart.cpu_clocked) {
        // The board sees the number of the cycle it is clocked in: from 1000, a count of 3 shows
        // it 1001, 1002 and 1003. The start is put back afterwards because the shared addition at
        // the end would otherwise count the batch twice.
        const uint64_t start = hw.cycles;
        for (uint32_t cycle = 1; cycle <= count; ++cycle) {
            hw.cycles = start + cycle;
            hw_cart_cpu_clock();
            if (!hw_extra_timing.active) native_apu_cycle();
        }
        hw.cycles = start;
    } else if (hw_cart.clock_late) {
        fds_native_run(count, hw_extra_timing.active ? nullptr : apu_cycle_of_batch);
    } else if (!hw_extra_timing.active) {
        apu_native_interval_run(count);
    }
    hw_sample_early_inputs();
    apu_sample_irq();
    hw.cycles += count;
    hw_dma_stalls = 0;
}

// Reports lasting causes only; after null, a single interval may still be refused by
// machine_grant.
const char* hw_native_interval_block_reason() {
    if (cyc_trace_enabled) return "trace mode (a traced session or netplay trace)";
    if (hw_region_timing.pal) return "PAL timing";
    if (const char* decline = hw_cart_native_decline()) {
        std::snprintf(s_decline_text, sizeof s_decline_text, "mapper %u declines: %s",
                      unsigned(hw_cart.mapper), decline);
        return s_decline_text;
    }
    if (!native_observer_allowed()) return "unwrapped RTS observer";
    return nullptr;
}

// Overrides are applied last, so they win over modified PRG as well as over the carried byte.
uint8_t hw_native_rom_value(uint16_t address, uint8_t carried) {
    const uint8_t value = hw_prg_data_modified ? hw_prg_read(address, hw.data_bus) : carried;
    return hw_apply_rom_overrides(address, value);
}

// Caches two conditions in one flag, so it must be called again whenever either may have changed.
void hw_rom_reads_refresh() {
    hw_rom_reads_live = hw_prg_data_modified || hw_rom_overrides_installed();
}

// Gives the number of the 8 KB bank: offset 0x6000 is bank 3.
uint32_t hw_prg_bank(uint16_t address) {
    return hw_cart.prg_off[hw_prg_slot(address)] >> 13;
}

// The epoch stops at its maximum instead of wrapping, so an old value cannot come round again. An
// untracked write stays on record until the next load.
void hw_prg_guard_write(uint8_t untracked) {
    prg_guard_untracked |= untracked != 0;
    if (hw_prg_guard_epoch == UINT64_MAX)
        prg_guard_exhausted = true;
    else
        ++hw_prg_guard_epoch;
}

// Goes through the write path so that the epoch leaves 0, which hw_prg_guard_image refuses.
void hw_prg_guard_load() {
    prg_guard_untracked = false;
    hw_prg_guard_write(0);
}

const uint8_t* hw_prg_guard_reference(size_t* length) {
    *length = prg_guard_reference_len;
    return prg_guard_reference.get();
}

// The length is set even when the result is null, so callers must test the pointer.
const uint8_t* hw_prg_guard_image(size_t* length) {
    *length = hw_cart.prg_size;
    const bool board_followed = hw_cart.mapper == kMapperNrom || hw_cart.mapper == kMapperMmc1 ||
                                hw_cart.mapper == kMapperMmc3 || hw_cart.mapper == 66;
    if (hw_prg_guard_epoch == 0 || prg_guard_untracked || prg_guard_exhausted || !board_followed)
        return nullptr;
    return hw_cart_prg_data;
}
