// Konami VRC6. `prg` banks 16 KB at $8000 and `chr0` 8 KB at $C000; `ctrl` ($B003) says how the eight
// `vrc_chr` registers are spread over the pattern tables and the nametables.
#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/boards/vrc_irq.h"

namespace {

// `ctrl`
constexpr uint8_t kChrMode = 0x03;
constexpr uint8_t kNametableMode = 0x07;
constexpr uint8_t kChrNametables = 0x10;
constexpr uint8_t kChipDrivesA10 = 0x20; // instead of bit 0 of a register that covers 2 KB
constexpr uint8_t kWramEnable = 0x80;

constexpr unsigned kSawtooth = 2;
constexpr uint8_t kPulseFirstStep = 15;

unsigned chr_bank(unsigned slot) {
    const unsigned mode = hw_cart.ctrl & kChrMode;
    const bool high_table = slot >= kSlotCount / 2;
    // Slots with a register of their own: all eight in mode 0, the lower four in modes 2 and 3.
    if (mode == 0 || (mode != 1 && !high_table)) return hw_cart.vrc_chr[slot];

    // Mode 1 gives registers 0-3 two slots each; modes 2 and 3 do so with registers 4 and 5.
    const unsigned bank = hw_cart.vrc_chr[mode == 1 ? slot / 2 : slot / 2 + 2];
    // With the flag, the two slots of a register show a 2 KB pair: in mode 1, slots 4 and 5 turn a
    // register 2 value of 0x41 into 0x40 and 0x41. Without it both show the same 1 KB bank.
    return hw_cart.ctrl & kChipDrivesA10 ? replace_bits(bank, 1, slot) : bank;
}

void vrc6_apply() {
    // A 16 KB bank is two neighbouring 8 KB banks: `prg` of 3 maps 6 and 7.
    map_prg8_banks(hw_cart.prg * 2, hw_cart.prg * 2 + 1, hw_cart.chr0);
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        map_chr1(slot, chr_bank(slot));
    enable_wram(hw_cart.ctrl & kWramEnable);
}

void vrc6_power_on() {
    hw_cart.ctrl = kChipDrivesA10;
    hw_cart.vrc6.step[0] = hw_cart.vrc6.step[1] = kPulseFirstStep;
    vrc_irq_power_on();
    vrc6_apply();
}

void write_sound_channel(unsigned channel, unsigned index, uint8_t value) {
    constexpr unsigned kEnableRegister = 2;
    constexpr uint8_t kChannelEnable = 0x80;
    HwVrc6Sound& sound = hw_cart.vrc6;
    sound.reg[channel][index] = value;
    // Only a write that clears the enable bit rewinds the waveform. Changing the period or volume
    // of a running channel leaves its position alone.
    if (index != kEnableRegister || value & kChannelEnable) return;
    if (channel == kSawtooth)
        sound.step[channel] = sound.accumulator = 0;
    else
        sound.step[channel] = kPulseFirstStep;
}

void write_irq(unsigned index, uint8_t value) {
    switch (index) {
    case 0: hw_cart.irq_latch = value; break;
    case 1: vrc_irq_control(value); break;
    case 2: vrc_irq_acknowledge(); break;
    }
}

unsigned register_index(uint16_t address) {
    // This board has the two lowest address lines exchanged, so an address ending in binary 01
    // selects register 2.
    if (hw_cart.mapper == kMapperVrc6b) return (address & 1) << 1 | (address >> 1 & 1);
    return address & 3;
}

void vrc6_write(uint16_t address, uint8_t value) {
    const unsigned index = register_index(address);
    const uint16_t page = page_of(address);
    switch (page) {
    case 0x8000: hw_cart.prg = value & 0x0F; break;
    case 0x9000:
    case 0xA000:
    case 0xB000:
        // Registers 0 to 2 of these pages belong to the sound channels and change no banks, so
        // they leave before `vrc6_apply`. Register 3 is handled below.
        if (index < 3) return write_sound_channel(pages_after(0x9000, address), index, value);
        if (page == 0x9000) hw_cart.vrc6.control = value & 7;
        if (page == 0xB000) hw_cart.ctrl = value;
        break;
    case 0xC000: hw_cart.chr0 = value & 0x1F; break;
    case 0xD000:
    case 0xE000: hw_cart.vrc_chr[pages_after(0xD000, address) * 4 + index] = value; break;
    case 0xF000: return write_irq(index, value);
    }
    vrc6_apply();
}

// `vrc6.control`
constexpr uint8_t kHalt = 0x01, kPeriodsBy16 = 0x02, kPeriodsBy256 = 0x04;

void step_channel(unsigned channel) {
    HwVrc6Sound& sound = hw_cart.vrc6;
    if (channel != kSawtooth) {
        // A pulse counts down through 16 steps, from 0 back to 15.
        sound.step[channel] = (sound.step[channel] - 1) & 15;
        return;
    }
    constexpr uint8_t kSawtoothSteps = 14;
    // The rate is added on steps 2, 4, 6, 8, 10 and 12, and step 14 clears the accumulator. A rate
    // of 8 thus climbs to 48 before it drops to 0.
    if (++sound.step[channel] == kSawtoothSteps)
        sound.step[channel] = sound.accumulator = 0;
    else if (sound.step[channel] % 2 == 0)
        sound.accumulator += sound.reg[kSawtooth][0] & 0x3F;
}

void vrc6_sound_clock() {
    HwVrc6Sound& sound = hw_cart.vrc6;
    if (sound.control & kHalt) return;
    // The shift by 8 wins if both bits are set. It leaves the top four bits of the 12-bit period:
    // 0xABC becomes 0xA.
    const unsigned shift = sound.control & kPeriodsBy256 ? 8 : sound.control & kPeriodsBy16 ? 4 : 0;
    for (unsigned channel = 0; channel < 3; ++channel) {
        const uint8_t* reg = sound.reg[channel];
        // The test sees the timer before it is decremented, so a period of n lasts n + 1 cycles
        // and 0 steps on each cycle.
        if (sound.timer[channel]-- != 0) continue;
        sound.timer[channel] = uint16_t(((reg[2] & 0x0F) << 8 | reg[1]) >> shift);
        // The timer of a disabled channel keeps running; only its waveform stands still.
        if (reg[2] & 0x80) step_channel(channel);
    }
}

void vrc6_clock() {
    vrc6_sound_clock();
    vrc_irq_clock();
}

double vrc6_level() {
    const HwVrc6Sound& sound = hw_cart.vrc6;
    unsigned sum = sound.accumulator >> 3;
    for (unsigned pulse = 0; pulse < kSawtooth; ++pulse) {
        const uint8_t* reg = sound.reg[pulse];
        // The duty field d makes steps 0 to d high, so 3 gives 4 steps of 16. Bit 7 holds the
        // pulse high throughout, and the volume then acts as a plain level.
        const bool high = reg[0] & 0x80 || sound.step[pulse] <= (reg[0] >> 4 & 7);
        if (reg[2] & 0x80 && high) sum += reg[0] & 0x0F;
    }
    // The sign turns the output over: a larger sum gives a lower level.
    return -0.00992 * sum;
}

// The 1 KB bank of a nametable; its lowest bit is the page when nametable RAM is in use.
unsigned vrc6_nt_bank(uint16_t address) {
    const unsigned nametable = nametable_of(address);
    const unsigned column = nametable % 2, row = nametable / 2;
    // Registers 6 and 7 serve the left and right nametables in one reading, the upper and lower in
    // the other.
    const unsigned by_column = hw_cart.vrc_chr[6 + column], by_row = hw_cart.vrc_chr[6 + row];

    const unsigned chr_mode = hw_cart.ctrl & kChrMode;
    // Mode 1 gives each nametable its own register, 4 to 7.
    if (chr_mode == 1) return hw_cart.vrc_chr[4 + nametable];
    if (chr_mode == 2 || !(hw_cart.ctrl & kChipDrivesA10)) {
        const unsigned mode = hw_cart.ctrl & kNametableMode;
        return mode >= 2 && mode <= 4 ? by_column : by_row;
    }

    // The four classic mirrorings, which mode 3 exchanges in pairs.
    switch (mirroring_field(hw_cart.ctrl >> 2 ^ (chr_mode == 3))) {
    // The register follows one direction and the lowest bit the other, so the four nametables
    // still get separate banks in CHR while the page alone makes the mirroring. Nametable 1 here
    // is register 6 with its lowest bit set.
    case kMirrorVertical: return replace_bits(by_row, 1, column);
    case kMirrorHorizontal: return replace_bits(by_column, 1, row);
    // One page means a fixed lowest bit: 0 here, 1 in the last case.
    case kMirrorPage0: return by_row & ~1u;
    default: return by_column | 1;
    }
}

bool vrc6_nt_page(uint16_t address) {
    return vrc6_nt_bank(address) & 1;
}

bool vrc6_nt_read(uint16_t address, bool strobe, uint8_t* value) {
    if (!(hw_cart.ctrl & kChrNametables)) return false;
    // The value is stored only on a strobe, but the access is claimed either way.
    if (strobe) *value = hw_cart_chr_data[chr1_index(vrc6_nt_bank(address), address)];
    return true;
}

bool vrc6_nt_write(uint16_t address, uint8_t value) {
    if (!(hw_cart.ctrl & kChrNametables)) return false;
    // With CHR ROM the write is dropped, yet still reported as handled.
    if (hw_cart.chr_is_ram) hw_cart_chr_data[chr1_index(vrc6_nt_bank(address), address)] = value;
    return true;
}

} // namespace

const HwBoard kVrc6Board = {
    .power_on = vrc6_power_on,
    .write = vrc6_write,
    .clock = vrc6_clock,
    .deadline = vrc_irq_deadline,
    .nt_page = vrc6_nt_page,
    .nt_read = vrc6_nt_read,
    .nt_write = vrc6_nt_write,
    .audio_level = vrc6_level,
};
