// Konami VRC7. `reg[0]` to `reg[2]` bank PRG and `vrc_chr` CHR; the FM sound core has two ports at $9000.
#include <algorithm>
#include <cstring>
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

// The chip runs from the cartridge's 3.58 MHz crystal and makes a sample every 72 of its cycles.
constexpr uint32_t kCrystalHz = 3579545;
constexpr uint32_t kSampleHz = 49716;
// Only the six melodic channels are wired; the rhythm voices share channels 6-8.
constexpr uint32_t kUnwiredVoices = 0x3FC0;

// The sample clock runs on through a reset, and so does the chip's vibrato.
void vrc7_sound_reset() {
    hw_cart.vrc7 = {.phase = hw_cart.vrc7.phase};
    if (!vrc7_opll) return;
    OPLL_setChipType(vrc7_opll, kOpllVrc7);
    OPLL_reset(vrc7_opll);
    OPLL_resetPatch(vrc7_opll, kOpllVrc7);
    OPLL_setMask(vrc7_opll, kUnwiredVoices);
}

// Power starts the chip afresh: unlike a reset, it keeps nothing of an earlier run.
void vrc7_power_on() {
    hw_cart.reg[1] = 1;
    hw_cart.reg[2] = 2;
    vrc_irq_power_on();
    vrc7_apply();
    hw_cart.vrc7.phase = 0;
    if (vrc7_opll) vrc7_opll->pm_counter = 0;
    vrc7_sound_reset();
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
    if (!data_port) {
        sound.address = value;
    } else if (is_sound_register(sound.address)) {
        sound.reg[sound.address] = value;
        if (vrc7_opll) OPLL_writeReg(vrc7_opll, sound.address, value);
    }
}

void write_control(uint8_t value) {
    if (value & ~hw_cart.ctrl & kSoundReset) vrc7_sound_reset();
    hw_cart.ctrl = value;
}

void vrc7_sound_clock() {
    // CPU cycles (1,789,772.7 Hz) and samples, both in units of 1/792,000,000 s.
    constexpr uint64_t kPerCpuCycle = 39374995, kPerSample = 1417500000;
    constexpr uint8_t kTestMutes = 0x04; // of register $0F
    HwVrc7Sound& sound = hw_cart.vrc7;
    sound.phase += kPerCpuCycle;
    if (sound.phase < kPerSample) return;
    sound.phase -= kPerSample;
    const bool held = hw_cart.ctrl & kSoundReset;
    if (held) {
        // Reset holds the tremolo at its start; the vibrato runs on.
        vrc7_opll->am_counter = 0;
        vrc7_opll->am_level = 0;
    }
    const int16_t sample = OPLL_calc(vrc7_opll);
    sound.output = held || sound.reg[0x0F] & kTestMutes ? 0 : sample;
}

void vrc7_clock() {
    vrc_irq_clock();
    // Submapper 1 boards leave the sound chip off.
    if (vrc7_opll && hw_cart.header.submapper != 1) vrc7_sound_clock();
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
    .clock = vrc7_clock,
    .deadline = vrc_irq_deadline,
    .audio_level = [] { return hw_cart.vrc7.output * (-1.0 / 32768); },
};

OPLL* vrc7_opll;

bool hw_cart_sound_prepare(uint16_t mapper) {
    if (mapper == kMapperVrc7 && !vrc7_opll) vrc7_opll = OPLL_new(kCrystalHz, kSampleHz);
    return mapper != kMapperVrc7 || vrc7_opll;
}

void vrc7_sound_release() {
    OPLL_delete(vrc7_opll);
    vrc7_opll = nullptr;
}

namespace {

// A core made for a cartridge whose loading then failed belongs to no cartridge.
OPLL* loaded_core() {
    return hw_cart.mapper == kMapperVrc7 ? vrc7_opll : nullptr;
}

} // namespace

uint32_t hw_cart_sound_snapshot_size() {
    return loaded_core() ? sizeof(OPLL) : 0;
}

void hw_cart_sound_snapshot(void* destination) {
    if (OPLL* core = loaded_core()) std::memcpy(destination, core, sizeof *core);
}

// What the core was made with stays as it is: a state from a file only brings the sound's own state. Every
// byte of that is safe to run from, whatever its value.
void hw_cart_sound_restore(const void* source) {
    OPLL* core = loaded_core();
    if (!core) return;
    OPLL restored;
    std::memcpy(&restored, source, sizeof restored);
    restored.clock = core->clock;
    restored.rate = core->rate;
    restored.chip_type = core->chip_type;
    restored.mask = core->mask;
    std::ranges::fill(restored.reserved_437, 0);
    for (auto& channel : restored.slot)
        for (OpllOperator& op : channel)
            op.reserved_7 = 0;
    *core = restored;
}

// A state holds the registers the program wrote but not the core, so the core hears them again in order.
void hw_cart_sound_reloaded() {
    if (!loaded_core()) return;
    const HwVrc7Sound saved = hw_cart.vrc7;
    vrc7_sound_reset();
    hw_cart.vrc7 = saved;
    for (uint8_t number = 0; number <= 0x35; ++number)
        if (is_sound_register(number)) OPLL_writeReg(vrc7_opll, number, saved.reg[number]);
}
