/*
 * Builds the machine that each spine test starts from, and turns bus activity into a string that a
 * test can compare. power_on boots a NOP-filled image with leftover hooks removed, then replaces
 * the registers so that execution begins in RAM. bus_cycles switches the trace on just around the
 * given call. Its text gathers in the file-wide recorded_cycles, since record_cycle has no
 * parameter that could name a destination.
 */
#include "tests/spine/spine.h"

#include <algorithm>

#include "hardware/cyc_cartridge.h"
#include "mods/cyc_hooks.h"
#include "mods/cyc_mod.h"
#include "native/cyc_run.h"
#include "native/cyc_trace.h"
#include "tests/support/ines_image.h"
#include "util/text.h"

namespace {

std::string recorded_cycles;

void record_cycle(const CycTraceCycleRecord* cycle) {
    if (!recorded_cycles.empty()) recorded_cycles += ' ';
    // A DMA cycle is a bare star: the early return leaves out its address, its value and any '!'.
    if (cycle->dma) {
        recorded_cycles += '*';
        return;
    }
    recorded_cycles += text_format("%c%04X", cpu_opcode_fetch ? 'F' : cycle->kind, cycle->address);
    if (cycle->kind == 'W') recorded_cycles += text_format("=%02X", cycle->value);
    if (cycle->last) recorded_cycles += '!';
}

// What outlives a power-on.
void remove_hooks() {
    fake = {};
    cyc_cpu_ram_read_policy = nullptr;
    cyc_cpu_ram_write_policy = nullptr;
    cyc_cpu_rts_observer = nullptr;
    cyc_mod_rom_read_overrides = nullptr;
    cyc_mod_rom_read_override_entries = 0;
    cyc_mod_apu_write_hook = nullptr;
    cyc_hooks_armed = hw_isolated = false;
    cyc_hook_passed = kNoHookPassed;
    cyc_run_native = true;
    cyc_run_observer = nullptr;
    cyc_ring_frame = 0;
    hw_code_write = no_code_write;
    std::ranges::fill(hw_code_watch, 0);
}

} // namespace

void Spine::power_on(uint32_t alignment, CycRegion region) {
    constexpr uint8_t kNop = 0xEA;
    test::Bytes image =
        test::InesImage{.chr_kb = 0, .nes2 = true, .prg_ram = 8192, .chr_ram = 8192}.with_code(
            test::Bytes(0x40, kNop));
    // Without CHR the PRG ends the image, so its last six bytes are the vectors at $FFFA, low byte
    // first. Only low bytes are written: $F010 stores $10.
    const auto vectors = image.end() - 6;
    vectors[0] = kNmiHandler & 0xFF;
    vectors[2] = kResetHandler & 0xFF;
    vectors[4] = kIrqHandler & 0xFF;
    ASSERT_TRUE(cyc_load_ines(image.data(), image.size()));

    remove_hooks();
    cyc_ram_init = kRamInitZeros;
    cyc_set_region(region);
    cyc_power_on(alignment);
    cyc_trace_reset();
    cpu = {.pc = kCode, .s = 0xFD};
    fake.take_events();
}

void Spine::poke(uint16_t address, const test::Bytes& bytes) {
    // The mask wraps the address, so bytes that run past the end of RAM continue at its start.
    for (const uint8_t byte : bytes)
        hw.ram[address++ & kCpuRamMask] = byte;
}

std::string Spine::bus_cycles(const std::function<void()>& run) {
    recorded_cycles.clear();
    cyc_trace_cycle_hook = record_cycle;
    cyc_trace_enabled = true;
    run();
    cyc_trace_enabled = false;
    cyc_trace_cycle_hook = nullptr;
    return recorded_cycles;
}
