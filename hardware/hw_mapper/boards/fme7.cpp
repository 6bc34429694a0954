// Sunsoft FME-7 and 5B: sixteen commands behind two ports, and two more ports for the 5B's sound
// (sunsoft5b.cpp).
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// Stores what the program writes and derives the whole mapping from it. A write at $8000 picks a
// command, one at $A000 delivers its parameter, and `fme7_apply` then maps everything anew from
// the registers. The first PRG register decides whether $6000 shows ROM or work RAM, so mapping
// and reads both consult it. The board's clock steps the sound and the interrupt counter.
HwFme7& fme7 = hw_cart.fme7;

// The eight CHR banks come first.
enum Command : uint8_t {
    kFirstPrg = 8,
    kMirroring = 12,
    kIrqControl = 13,
    kCounterLow = 14,
    kCounterHigh = 15
};

// `fme7.prg`; only the register for $6000 has the upper two.
constexpr uint8_t kPrgLines = 0x3F;
constexpr uint8_t kSelectRam = 0x40;
constexpr uint8_t kEnableRam = 0x80;

// `fme7.irq_ctrl`
constexpr uint8_t kIrqEnable = 0x01;
constexpr uint8_t kCounterEnable = 0x80;

void fme7_apply() {
    map_prg8_banks(fme7.prg[1] & kPrgLines, fme7.prg[2] & kPrgLines, fme7.prg[3] & kPrgLines);
    map_chr1_banks(fme7.chr);
    hw_cart.mirroring = mirroring_field(fme7.mirror);

    const uint8_t at_6000 = fme7.prg[0];
    // The bank becomes a byte offset that wraps at the RAM's size; without the test, a board with
    // no work RAM would divide by zero.
    if (hw_cart.wram_size) hw_cart.wram_bank = (at_6000 & kPrgLines) * kWorkRamPageSize % hw_cart.wram_size;
    // 0x40 without 0x80 selects the RAM but leaves it disabled.
    enable_wram(at_6000 & kSelectRam && at_6000 & kEnableRam);
}

void fme7_power_on() {
    hw_cart.s5b.lfsr = 1;
    fme7_apply();
}

void write_parameter(uint8_t value) {
    const uint8_t command = fme7.command;
    if (command < kFirstPrg) {
        fme7.chr[command] = value;
    } else if (command < kMirroring) {
        fme7.prg[command - kFirstPrg] = value;
    } else if (command == kMirroring) {
        fme7.mirror = value & 3;
    } else if (command == kIrqControl) {
        fme7.irq_ctrl = value;
        hw_cart.irq_out = 0;
    } else {
        set_byte(fme7.counter, command == kCounterHigh, value);
    }
    fme7_apply();
}

void fme7_write(uint16_t address, uint8_t value) {
    switch (address & 0xE000) {
    case 0x8000: fme7.command = value & 0x0F; break;
    case 0xA000: write_parameter(value); break;
    case 0xC000: hw_cart.s5b.address = value; break;
    case 0xE000: s5b_write_data(value); break;
    }
}

bool fme7_read_low(uint16_t address, uint8_t* value) {
    if (address < kWorkRamStart || fme7.prg[0] & kSelectRam) return wram_read(address, value);
    *value = prg8_byte(fme7.prg[0] & kPrgLines, address);
    return true;
}

void fme7_clock() {
    s5b_clock();
    if (!(fme7.irq_ctrl & kCounterEnable)) return;
    // The old value is tested, so the line rises as the counter wraps from 0 to 0xFFFF. With
    // interrupts off it wraps silently and keeps counting.
    if (fme7.counter-- == 0 && fme7.irq_ctrl & kIrqEnable) hw_cart.irq_out = 1;
}

uint32_t fme7_deadline() {
    // From a counter of 2, two cycles pass and the third raises the line.
    return fme7.irq_ctrl & kCounterEnable && fme7.irq_ctrl & kIrqEnable ? fme7.counter : kNoCartDeadline;
}

} // namespace

const HwBoard kFme7Board = {
    .power_on = fme7_power_on,
    .read_low = fme7_read_low,
    .write = fme7_write,
    .clock = fme7_clock,
    .deadline = fme7_deadline,
    .audio_level = s5b_level,
};
