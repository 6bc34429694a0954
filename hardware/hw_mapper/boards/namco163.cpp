// Namco 163, and the 175 and 340, which keep only its banking. There is one register for every 2 KB of
// $8000-$FFFF.
#include <cmath>
#include <iterator>

#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"

namespace {

// Indices into `namco_reg`; the eight CHR banks come first.
constexpr unsigned kFirstNametable = 8;
constexpr unsigned kPrg8000 = 12; // 340: bits 6-7 are the mirroring
constexpr unsigned kPrgA000 = 13; // 163: bits 6-7 each keep nametable RAM out of a pattern table
constexpr unsigned kPrgC000 = 14;
constexpr unsigned kProtect = 15; // also the address port of the sound RAM

constexpr uint8_t kPrgLines = 0x3F;
constexpr uint8_t kFirstCiramBank = 0xE0; // CHR banks from here on mean the console's nametable RAM

// `namco_irq`
constexpr uint16_t kIrqEnable = 0x8000;
constexpr uint16_t kIrqCount = 0x7FFF;

constexpr uint8_t kLastSoundAddress = kNamcoSoundRamSize - 1;
constexpr uint8_t kFirstSoundChannel = 7;

// The start of the 2 KB that hold `address`.
uint16_t port_of(uint16_t address) {
    return address & 0xF800;
}

unsigned register_index(uint16_t address) {
    return address >> 11 & 0x0F;
}

void map_163_ciram() {
    hw_cart.ciram_chr_mask = 0;
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        const uint8_t bank = hw_cart.namco_reg[slot];
        const uint8_t rom_only = slot < kSlotCount / 2 ? 0x40 : 0x80;
        const bool shows_ciram = bank >= kFirstCiramBank && !(hw_cart.namco_reg[kPrgA000] & rom_only);
        if (shows_ciram) hw_cart.chr_off[slot] = (bank & 1) * kChrSlotSize;
        hw_cart.chr_writable[slot] = shows_ciram;
        hw_cart.ciram_chr_mask |= shows_ciram << slot;
    }
}

void namco_apply() {
    constexpr HwMirroring k340Mirroring[] = {kMirrorPage0, kMirrorVertical, kMirrorPage1, kMirrorHorizontal};
    const uint8_t* reg = hw_cart.namco_reg;
    map_prg8_banks(reg[kPrg8000] & kPrgLines, reg[kPrgA000] & kPrgLines, reg[kPrgC000] & kPrgLines);
    map_chr1_banks(reg);
    if (hw_cart.mapper == kMapperNamco163) {
        map_163_ciram();
        hw_cart.wram_writable = 0; // the protect register alone decides, for each 2 KB
    } else {
        enable_wram(hw_cart.wram_present && hw_cart.namco_ram_enable & 1);
        if (hw_cart.header.submapper == kSubmapperNamco340)
            hw_cart.mirroring = k340Mirroring[reg[kPrg8000] >> 6];
    }
}

void namco_power_on() {
    hw_cart.namco_sound_channel = kFirstSoundChannel;
    namco_apply();
}

void namco175_340_write(uint16_t address, uint8_t value) {
    const unsigned index = register_index(address);
    if (index < kFirstNametable || (index >= kPrg8000 && index <= kPrgC000))
        hw_cart.namco_reg[index] = value;
    else if (port_of(address) == 0xC000 && hw_cart.header.submapper == kSubmapperNamco175)
        hw_cart.namco_ram_enable = value;
    namco_apply();
}

void namco163_write(uint16_t address, uint8_t value) {
    const unsigned index = register_index(address);
    hw_cart.namco_reg[index] = value;
    if (index == kProtect) {
        hw_cart.namco_sound_address = value & kLastSoundAddress;
        hw_cart.namco_sound_increment = value >> 7;
    }
    namco_apply();
}

// The byte behind the data port; the access moves the address on, but never past the end.
uint8_t& access_sound_ram() {
    const uint8_t address = hw_cart.namco_sound_address & kLastSoundAddress;
    if (hw_cart.namco_sound_increment && address < kLastSoundAddress) ++hw_cart.namco_sound_address;
    return hw_cart.exram[address];
}

// The protect register: 0100 PPPP, with one P for each 2 KB.
bool wram_unprotected(uint16_t address) {
    const uint8_t protect = hw_cart.namco_reg[kProtect];
    const unsigned quarter = address >> 11 & 3;
    return (protect & 0xF0) == 0x40 && !(protect >> quarter & 1);
}

bool namco163_read_low(uint16_t address, uint8_t* value) {
    switch (port_of(address)) {
    case 0x4800: *value = access_sound_ram(); return true;
    case 0x5000: *value = hw_cart.namco_irq & 0xFF; return true;
    case 0x5800: *value = hw_cart.namco_irq >> 8; return true;
    default: return wram_read(address, value);
    }
}

void namco163_write_low(uint16_t address, uint8_t value) {
    if (port_of(address) == 0x4800) {
        access_sound_ram() = value;
    } else if (page_of(address) == 0x5000) {
        set_byte(hw_cart.namco_irq, port_of(address) == 0x5800, value);
        hw_cart.irq_out = 0;
    } else if (address >= kWorkRamStart && hw_cart.wram_present && wram_unprotected(address)) {
        wram_store(hw_cart_wram_index(address), value);
    }
}

// Cycles until the IRQ; 0 when the counter is off or has stopped at its end.
uint32_t counts_left() {
    return hw_cart.namco_irq & kIrqEnable ? ~hw_cart.namco_irq & kIrqCount : 0;
}

// The sound: one channel in turn every 15 CPU cycles, each a phase running through a wave of 4-bit samples
// in sound RAM.
constexpr uint8_t kSoundOff = 0x40; // of the $E000 register
constexpr uint8_t kFirstChannelBlock = 0x40;
constexpr uint8_t kCyclesPerChannel = 15;

void update_sound_channel() {
    uint8_t* ram = hw_cart.exram;
    const unsigned channel = hw_cart.namco_sound_channel & 7;
    uint8_t* block = ram + kFirstChannelBlock + 8 * channel;
    const uint32_t frequency = block[0] | block[2] << 8 | (block[4] & 3u) << 16;
    const uint32_t wave_end = (256u - (block[4] & 0xFC)) << 16;
    const uint32_t phase = ((block[1] | block[3] << 8 | block[5] << 16) + frequency) % wave_end;
    block[1] = uint8_t(phase);
    block[3] = uint8_t(phase >> 8);
    block[5] = uint8_t(phase >> 16);

    const unsigned index = ((phase >> 16) + block[6]) & 0xFF;
    const uint8_t pair = ram[index >> 1];
    const int sample = index & 1 ? pair >> 4 : pair & 0x0F;
    hw_cart.namco_sound_output = int16_t((sample - 8) * (block[7] & 0x0F));

    // Channels 7 down to 7 - k take turns, k from the top of channel 7's block.
    const unsigned last = kFirstSoundChannel - (ram[kLastSoundAddress] >> 4 & 7);
    hw_cart.namco_sound_channel = uint8_t(channel <= last ? kFirstSoundChannel : channel - 1);
}

void namco163_sound_clock() {
    if (hw_cart.namco_reg[kPrg8000] & kSoundOff) return;
    if (++hw_cart.namco_sound_divider < kCyclesPerChannel) return;
    hw_cart.namco_sound_divider = 0;
    update_sound_channel();
}

double namco163_level() {
    // The mix differs from board to board, as the submapper says; 2 has the sound wired off.
    constexpr double kGainDb[] = {12, 12, 0, 12, 16.5, 18.75};
    const uint8_t submapper = hw_cart.header.submapper;
    if (hw_cart.namco_reg[kPrg8000] & kSoundOff || submapper == 2 || submapper >= std::size(kGainDb))
        return 0;
    return hw_cart.namco_sound_output * std::pow(10.0, kGainDb[submapper] / 20) * 0.1488 / 225;
}

void namco163_clock() {
    namco163_sound_clock();
    if (!counts_left()) return;
    ++hw_cart.namco_irq;
    if (!counts_left()) hw_cart.irq_out = 1;
}

uint32_t namco163_deadline() {
    return counts_left() ? counts_left() - 1 : kNoCartDeadline;
}

uint8_t nametable_bank(uint16_t address) {
    return hw_cart.namco_reg[kFirstNametable + nametable_of(address)];
}

bool nametable_is_rom(uint16_t address) {
    return nametable_bank(address) < kFirstCiramBank;
}

bool namco163_nt_read(uint16_t address, bool strobe, uint8_t* value) {
    if (!nametable_is_rom(address)) return false;
    if (strobe) *value = hw_cart_chr_data[chr1_index(nametable_bank(address), address)];
    return true;
}

} // namespace

const HwBoard kNamco163Board = {
    .power_on = namco_power_on,
    .read_low = namco163_read_low,
    .write_low = namco163_write_low,
    .write = namco163_write,
    .clock = namco163_clock,
    .deadline = namco163_deadline,
    .nt_page = [](uint16_t address) { return (nametable_bank(address) & 1) != 0; },
    .nt_read = namco163_nt_read,
    .nt_write = [](uint16_t address, uint8_t) { return nametable_is_rom(address); },
    .audio_level = namco163_level,
};

const HwBoard kNamco175And340Board = {.power_on = namco_power_on, .write = namco175_340_write};
