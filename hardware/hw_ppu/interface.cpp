// The PPU's entry points. Every one of them leads to the dot-exact model.
#include <algorithm>

#include "hardware/hw_machine.h"
#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/picture_native.h"
#include "hardware/hw_ppu/register_bits.h"
#include "hardware/hw_ppu/tiles.h"

// Passes calls on to the clocked reference model or to the picture-native renderer. Single dots
// and clock tails go straight to the reference model, while intervals and register accesses choose
// by ppu_native_on. Power-on and state reload prepare both sides, the reference model first.
CycPpuWriteHook content_write_hook;
uint64_t picture_native_frames, picture_emulated_frames;
uint32_t picture_unobserved;
uint64_t pn_hr_interval_cycles;

void ppu_power_on() {
    reference_ppu_power_on();

    hw_ppu_raster = {};
    hw_ppu_raster.drawing = pn_picture_wanted();
    ppu.nat.nat_clock = 1;
    // kPpuNever marks a moment that has not come; zero would be an ordinary time before the
    // clock's start at 1.
    ppu.nat.nat_s0_time = ppu.nat.nat_overflow_time = kPpuNever;
    std::ranges::fill(ppu.nat.nat_land_time, kPpuNever);
    // Copied into the record so that hash and dump include them.
    ppu.nat.nat_pal_phase = hw_region_timing.phase;
    ppu.nat.nat_extra_lines = hw_extra_timing.scanlines;
    pn_power_on();
}

void ppu_state_reloaded() {
    reference_ppu_state_reloaded();
    // A raster whose time differs from the restored clock belongs to another moment, so drawing
    // into it stops.
    if (hw_ppu_raster.raster_time != ppu.nat.nat_clock) hw_ppu_raster.drawing = 0;
    pn_state_reloaded();
}

void ppu_dot() {
    reference_ppu_dot();
}

void ppu_half_dot() {
    reference_ppu_half_dot();
}

bool ppu_clock_cpu_tail(unsigned alignment) {
    return reference_ppu_clock_cpu_tail(alignment);
}

bool ppu_clock_pal_tail(unsigned phase) {
    return reference_ppu_clock_pal_tail(phase);
}

bool ppu_clock_blank_tail(unsigned alignment) {
    return reference_ppu_clock_blank_tail(alignment);
}

bool ppu_takes_shortcuts() {
    return ppu_shortcuts_enabled;
}

uint32_t ppu_native_interval_limit() {
    if (!ppu_native_on) return reference_ppu_native_interval_limit();
    // The renderer catches up at its deadline, which the interval must end before.
    constexpr uint64_t kCycleTicks = kNtsc.ticks_per_cycle;
    constexpr uint64_t kMaxCycles = UINT16_MAX;
    const uint64_t now = hw.cycles * kCycleTicks;
    // Also keeps the unsigned subtraction below from wrapping when the deadline is near or past.
    if (ppu_native_deadline < now + kCycleTicks + 2) return 0; // the reason: pn_refusal_reason
    // With 12 ticks to a cycle, now 1200 and deadline 1250 give 48 / 12 = 4 cycles, ending two
    // ticks early. The cap applies before the cast, so a distant deadline is not truncated.
    return uint32_t(std::min((ppu_native_deadline - 2 - now) / kCycleTicks, kMaxCycles));
}

void ppu_native_interval_run(uint32_t cycles, unsigned phase) {
    // No dots run here: the renderer catches up later, so the cycles are only tallied.
    if (ppu_native_on)
        pn_hr_interval_cycles += cycles;
    else
        reference_ppu_native_interval_run(cycles, phase);
}

uint8_t ppu_read(uint16_t address) {
    // The registers repeat through the address range: $200A gives 2, the status register.
    const unsigned reg = address % dot_exact::kRegisterCount;
    if (reg == dot_exact::kStatus && ppu_native_on) return pn_read_status();
    return ppu_native_on ? pn_access(reg, false, 0) : pn_clocked_access(reg, false, 0);
}

void ppu_write(uint16_t address, uint8_t value) {
    const unsigned reg = address % dot_exact::kRegisterCount;
    if (ppu_native_on)
        pn_write(reg, value);
    else
        pn_clocked_access(reg, true, value);
}

void cyc_mod_set_ppu_write_hook(CycPpuWriteHook hook) {
    content_write_hook = hook;
}

// The name of the interface, whichever implementation stands behind it for the cartridge in use.
const char* cyc_ppu_implementation() {
    return "NATIVE";
}

const char* cyc_picture_fallback(uint64_t* count) {
    if (count) *count = pn_fallbacks_since_power_on;
    return pn_fallback_reason;
}

void cyc_picture_execution_counts(uint64_t* native, uint64_t* emulated) {
    if (native) *native = picture_native_frames;
    if (emulated) *emulated = picture_emulated_frames;
}

void cyc_picture_unobserved(uint32_t mask, bool set) {
    // Only the bits in mask change: clearing 2 from 7 leaves 5.
    picture_unobserved = set ? picture_unobserved | mask : picture_unobserved & ~mask;
}
