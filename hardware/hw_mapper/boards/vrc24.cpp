// Konami VRC2 and VRC4. `reg[0]` and `reg[1]` bank PRG and `vrc_chr` CHR. Each 4 KB page holds four
// registers, chosen by two address lines that differ from board to board.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/boards/vrc_irq.h"

namespace {

// `ctrl` (VRC4 only)
constexpr uint8_t kWramEnable = 0x01;
constexpr uint8_t kPrgSwap = 0x02;

// Submappers. Without one, both wirings of the mapper number are decoded at once.
constexpr uint8_t kEitherWiring = 0;
constexpr uint8_t kSecondWiring = 2;
constexpr uint8_t kVrc2 = 3;

bool is_vrc2() {
    if (hw_cart.mapper == kMapperVrc2a) return true;
    return hw_cart.mapper != kMapperVrc4ac && hw_cart.header.submapper == kVrc2;
}

// The numbers of the address lines that give bits 1 and 0 of the register index.
struct Wiring {
    unsigned high, low;

    unsigned index(uint16_t address) const { return (address >> high & 1) << 1 | (address >> low & 1); }
};

unsigned register_index(uint16_t address, Wiring first, Wiring second) {
    switch (hw_cart.header.submapper) {
    case kEitherWiring: return first.index(address) | second.index(address);
    case kSecondWiring: return second.index(address);
    default: return first.index(address);
    }
}

unsigned register_index(uint16_t address) {
    switch (hw_cart.mapper) {
    case kMapperVrc4ac: return register_index(address, {2, 1}, {7, 6});
    case kMapperVrc2bVrc4ef: return register_index(address, {1, 0}, {3, 2});
    case kMapperVrc2cVrc4bd: return register_index(address, {0, 1}, {2, 3});
    default: return Wiring{0, 1}.index(address);
    }
}

void vrc24_apply() {
    map_prg8_swappable(hw_cart.reg[0], hw_cart.reg[1], kSecondLastBank, hw_cart.ctrl & kPrgSwap);
    const unsigned unconnected_chr_lines = hw_cart.mapper == kMapperVrc2a ? 1 : 0;
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        map_chr1(slot, hw_cart.vrc_chr[slot] >> unconnected_chr_lines);
    hw_cart.mirroring =
        is_vrc2() ? horizontal_if(hw_cart.mirror_reg & 1) : mirroring_field(hw_cart.mirror_reg);
    enable_wram(is_vrc2() || hw_cart.ctrl & kWramEnable);
}

void vrc24_power_on() {
    hw_cart.cpu_clocked = !is_vrc2();
    hw_cart.reg[1] = 1;
    vrc_irq_power_on();
    vrc24_apply();
}

void write_control(unsigned index, uint8_t value) {
    if (is_vrc2() || index == 0)
        hw_cart.mirror_reg = value;
    else if (index == 2)
        hw_cart.ctrl = value & (kWramEnable | kPrgSwap);
}

// Each page from $B000 on holds two banks, low nibble first.
void write_chr(uint16_t address, unsigned index, uint8_t value) {
    uint16_t& bank = hw_cart.vrc_chr[pages_after(0xB000, address) * 2 + index / 2];
    if (index % 2 == 0) return set_nibble(bank, 0, value);
    bank = replace_bits(bank, is_vrc2() ? 0x0F0 : 0x1F0, value << 4);
}

void write_irq(unsigned index, uint8_t value) {
    switch (index) {
    case 0:
    case 1: set_nibble(hw_cart.irq_latch, index, value); break;
    case 2: vrc_irq_control(value); break;
    case 3: vrc_irq_acknowledge(); break;
    }
}

void vrc24_write(uint16_t address, uint8_t value) {
    const unsigned index = register_index(address);
    switch (page_of(address)) {
    case 0x8000: hw_cart.reg[0] = value & 0x1F; break;
    case 0x9000: write_control(index, value); break;
    case 0xA000: hw_cart.reg[1] = value & 0x1F; break;
    case 0xF000:
        if (!is_vrc2()) write_irq(index, value);
        return;
    default: write_chr(address, index, value);
    }
    vrc24_apply();
}

// The VRC2's port for an EEPROM that was never fitted reads back the bit written to it; games check that.
bool is_vrc2_latch(uint16_t address) {
    return page_of(address) == 0x6000 && is_vrc2() && !hw_cart.wram_present;
}

// A 2 KB RAM on the VRC4 answers at $6000-$6FFF only.
bool is_beyond_small_ram(uint16_t address) {
    return page_of(address) == 0x7000 && !is_vrc2() && hw_cart.wram_size == 2 * kKilobyte;
}

bool vrc24_read_low(uint16_t address, uint8_t* value) {
    if (!is_vrc2_latch(address)) return !is_beyond_small_ram(address) && wram_read(address, value);
    *value = replace_bits(*value, 1, hw_cart.latch);
    return true;
}

void vrc24_write_low(uint16_t address, uint8_t value) {
    if (is_vrc2_latch(address))
        hw_cart.latch = value & 1;
    else if (!is_beyond_small_ram(address))
        wram_write(address, value);
}

} // namespace

const HwBoard kVrc24Board = {
    .power_on = vrc24_power_on,
    .read_low = vrc24_read_low,
    .write_low = vrc24_write_low,
    .write = vrc24_write,
    .clock = vrc_irq_clock,
    .deadline = vrc_irq_deadline,
};
