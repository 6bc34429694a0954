// Works the PPU without a program: the test makes the bus cycles, and places them on the dot it wants.
#pragma once

#include <cstdint>
#include <ostream>

#include "hardware/hw_machine.h"
#include "hardware/hw_ppu.h"
#include "tests/console/console.h"
#include "tests/support/ines_image.h"
#include "util/text.h"

namespace test {

enum PpuRegister : uint16_t {
    kPpuCtrl = 0x2000,
    kPpuMask,
    kPpuStatus,
    kOamAddr,
    kOamData,
    kPpuScroll,
    kPpuAddr,
    kPpuData,
};
constexpr uint8_t kShowAll = 0x1E;

// The dot that has begun last.
struct Dot {
    int line, dot;

    static Dot now() { return {ppu.scanline, ppu.dot}; }
    bool operator==(const Dot&) const = default;
    friend std::ostream& operator<<(std::ostream& out, Dot at) { return out << at.line << ':' << at.dot; }
};

// Powers on, and waits out what the PPU's latches come up with.
void start_ppu(PowerOn power_on = {}, const InesImage& cartridge = {.chr_kb = 0});

// These clock the PPU alone. `run_to` returns the number of dots that it took.
void run_dot();
int run_to(Dot target);

void run_cycles(int count);

// One bus cycle, with its access made just after dot `at` has begun. A write finds the register's page on the
// data bus, as STA leaves it.
uint8_t read_at(Dot at, PpuRegister reg);
void write_at(Dot at, PpuRegister reg, uint8_t value);

// An access now, and time for it to take effect.
uint8_t read_register(PpuRegister reg);
void write_register(PpuRegister reg, uint8_t value);

void set_address(uint16_t address);
void poke(uint16_t address, uint8_t value);
// Through the read buffer.
uint8_t peek(uint16_t address);

} // namespace test
