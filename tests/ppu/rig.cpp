/*
 * Drives the PPU dot by dot and fits CPU bus cycles around it. An access with a dot starts its bus
 * cycle, clocks the PPU there, touches the register and then finishes the cycle. The plain
 * register calls add settling cycles instead, and the video memory helpers build on those.
 * Everything acts on the global `ppu` and `hw`, so a test calls `start_ppu` first.
 */
#include "tests/ppu/rig.h"

#include <optional>
#include <stdexcept>

namespace test {
namespace {

constexpr int kSettleCycles = 3;

bool second_phase_is_due() {
    const int phase = hw_region_timing.pal ? hw_region_timing.phase : hw.align;
    const int dot_tick = (hw.tick + phase) % hw_region_clock().ticks_per_dot;
    return dot_tick > 0 && dot_tick <= kHalfDotTicks;
}

uint8_t read_cycle(uint16_t address, std::optional<Dot> at = {}) {
    hw_cycle_start(address, kAccessIoRead);
    if (at) run_to(*at);
    const uint8_t value = hw_read(address);
    hw_cycle_finish(true);
    return value;
}

void write_cycle(uint16_t address, uint8_t value, std::optional<Dot> at = {}) {
    hw_cycle_start(address, kAccessIoWrite);
    if (at) run_to(*at);
    hw.data_bus = address >> 8;
    hw_write(address, value);
    hw_cycle_finish(true);
}

} // namespace

// The rig clocks the PPU itself, so it takes the clocked PPU.
void start_ppu(PowerOn power_on, const InesImage& cartridge) {
    const ClockedPpu clocked;
    boot(cartridge.bytes(), power_on);
    run_cycles(kSettleCycles);
}

// Leaves the same phase due as it found, so that the clock can carry on afterwards.
void run_dot() {
    const bool second_phase_first = second_phase_is_due();
    if (second_phase_first) ppu_half_dot();
    ppu_dot();
    if (!second_phase_first) ppu_half_dot();
}

// Runs at least one dot, so a call made on the target itself goes on until the PPU comes round to
// it again.
int run_to(Dot target) {
    constexpr int kPatience = 1'000'000;
    int dots = 0;
    do {
        run_dot();
        if (++dots > kPatience) throw std::runtime_error("the PPU never reaches that dot");
    } while (Dot::now() != target);
    return dots;
}

void run_cycles(int count) {
    for (; count > 0; --count)
        read_cycle(0);
}

uint8_t read_at(Dot at, PpuRegister reg) {
    return read_cycle(reg, at);
}

void write_at(Dot at, PpuRegister reg, uint8_t value) {
    write_cycle(reg, value, at);
}

uint8_t read_register(PpuRegister reg) {
    const uint8_t value = read_cycle(reg);
    run_cycles(kSettleCycles);
    return value;
}

void write_register(PpuRegister reg, uint8_t value) {
    write_cycle(reg, value);
    run_cycles(kSettleCycles);
}

// The high byte goes first: 0x2345 is written as 0x23, then 0x45.
void set_address(uint16_t address) {
    write_register(kPpuAddr, address >> 8);
    write_register(kPpuAddr, uint8_t(address));
}

void poke(uint16_t address, uint8_t value) {
    set_address(address);
    write_register(kPpuData, value);
}

// Below the palette, the first read returns the old buffer and refills it, and the second returns
// the wanted byte.
uint8_t peek(uint16_t address) {
    set_address(address);
    read_register(kPpuData);
    return read_register(kPpuData);
}

} // namespace test
