// The CPU's side of the APU: decodes writes to $4000-$4017 and assembles the status register.
#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"
#include "hardware/hw_machine.h"

namespace {

// Routes CPU writes to the unit that owns the address and builds the $4015 status byte. Both
// directions first catch up the batched APU, so that a register access falls on the right cycle.
constexpr uint16_t kDmcRegistersStart = 0x4010;

constexpr uint8_t kStatusDmcActive = 1 << kApuDmc;
constexpr uint8_t kStatusOpenBus = 0x20;
constexpr uint8_t kStatusFrameIrq = 0x40;
constexpr uint8_t kStatusDmcIrq = 0x80;

void write_tone_register(uint16_t address, uint8_t value) {
    // $400B gives 0x1002 % 4 = 2, the triangle, and register 3.
    const unsigned channel = address / 4 % kApuToneChannels;
    const unsigned tone_register = address % 4;
    apu.reg[channel][tone_register] = value;
    if (tone_register == kToneLength) length_counter_load(channel, value);
    tones_write(channel, tone_register, value);
}

} // namespace

void apu_write(uint16_t address, uint8_t value) {
    // The cycles still owed have to run with the old register values, so this comes before any
    // change.
    apu_operation_sync();
    audio.levels_changed = true;
    apu_operation_expire_deadline();

    if (address < kDmcRegistersStart) {
        write_tone_register(address, value);
    } else if (address < kOamDmaRegister) {
        dmc_write(address, value);
    } else if (address == kOamDmaRegister) {
        oam_dma_start(value);
    } else if (address == kApuStatusRegister) {
        length_counters_enable(value);
        dmc_set_enabled(value & kStatusDmcActive);
    } else if (address == kPort1Register) {
        controllers_write(value);
    } else if (address == kPort2Register) {
        frame_counter_write(value);
    }
}

uint8_t apu_read_status() {
    apu_operation_sync_to_read();

    uint8_t status = length_counters_status() | (hw.internal_bus & kStatusOpenBus);
    // Bit 4 needs both bytes left to fetch and the channel enabled.
    if (apu.dmc_bytes && apu.dmc_enable) status |= kStatusDmcActive;
    if (apu.frame_irq) status |= kStatusFrameIrq;
    if (apu.dmc_irq) status |= kStatusDmcIrq;

    // Only requests the acknowledgement, so `status` still reports the flag that this read clears.
    apu.frame_irq_clear = 1;
    // The acknowledgement moves the deadline only where it has a flag to lower.
    if (apu.frame_irq | apu.frame_irq_out) apu_operation_renew_deadline();
    apu_settle_irq();
    // Bit 5 came from the bus and goes back unchanged.
    hw.internal_bus = status;
    return status;
}
