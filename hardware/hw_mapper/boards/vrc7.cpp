// Konami VRC7. `reg[0]` to `reg[2]` bank PRG and `vrc_chr` CHR; the FM sound core has two ports at $9000.
#include <iterator>

#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/boards/vrc_irq.h"

namespace {

// `ctrl`, above the mirroring field.
constexpr uint8_t kSoundReset = 0x40;
constexpr uint8_t kWramEnable = 0x80;

constexpr uint8_t kPrgLines = 0x3F;

// Each page holds two registers, told apart by A3 or A4 depending on the board; A5 selects the sound data
// port.
unsigned register_index(uint16_t address) {
    constexpr uint16_t kA3 = 0x08, kA4 = 0x10, kA5 = 0x20;
    const uint8_t submapper = hw_cart.header.submapper;
    const uint16_t select_lines = submapper == 1 ? kA3 : submapper == 2 ? kA4 : kA3 | kA4;
    return (address & kA5 ? 2 : 0) + (address & select_lines ? 1 : 0);
}

void vrc7_apply() {
    map_prg8_banks(hw_cart.reg[0], hw_cart.reg[1], hw_cart.reg[2]);
    map_chr1_banks(hw_cart.vrc_chr);
    hw_cart.mirroring = mirroring_field(hw_cart.ctrl);
    enable_wram(hw_cart.ctrl & kWramEnable);
}

void vrc7_power_on() {
    hw_cart.reg[1] = 1;
    hw_cart.reg[2] = 2;
    vrc_irq_power_on();
    vrc7_apply();
}

// The custom instrument, the test register, and three rows with one register for each of the six channels.
bool is_sound_register(uint8_t number) {
    constexpr unsigned kChannelCount = 6;
    if (number < 0x10) return number <= 0x07 || number == 0x0F;
    return number < std::size(hw_cart.vrc7.reg) && number % 0x10 < kChannelCount;
}

void write_sound_port(bool data_port, uint8_t value) {
    HwVrc7Sound& sound = hw_cart.vrc7;
    if (hw_cart.ctrl & kSoundReset) return;
    if (!data_port)
        sound.address = value;
    else if (is_sound_register(sound.address))
        sound.reg[sound.address] = value;
}

void write_control(uint8_t value) {
    // The sample clock runs on through a reset.
    if (value & ~hw_cart.ctrl & kSoundReset) hw_cart.vrc7 = {.phase = hw_cart.vrc7.phase};
    hw_cart.ctrl = value;
}

void vrc7_write(uint16_t address, uint8_t value) {
    const unsigned index = register_index(address);
    const uint16_t page = page_of(address);
    if (page == 0x9000 && index % 2) return write_sound_port(index == 3, value);
    if (index > 1) return;

    switch (page) {
    case 0x8000:
    case 0x9000: hw_cart.reg[pages_after(0x8000, address) * 2 + index] = value & kPrgLines; break;
    case 0xE000:
        if (index == 0)
            write_control(value);
        else
            hw_cart.irq_latch = value;
        break;
    case 0xF000: return index == 0 ? vrc_irq_control(value) : vrc_irq_acknowledge();
    default: hw_cart.vrc_chr[pages_after(0xA000, address) * 2 + index] = value;
    }
    vrc7_apply();
}

} // namespace

const HwBoard kVrc7Board = {
    .power_on = vrc7_power_on,
    .write = vrc7_write,
    .clock = vrc_irq_clock,
    .deadline = vrc_irq_deadline,
};
