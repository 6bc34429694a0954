// Taito X1-005 and X1-017: registers at $7EF0, and RAM inside the chip that stays locked until a key is
// written. `reg[0]` to `reg[5]` bank CHR; `reg[6]`, `reg[7]` and `chr0` bank PRG; `vrc_chr` holds the keys as
// written.
#include <optional>

#include "hardware/hw_mapper/banking.h"
#include "hardware/hw_mapper/boards.h"
#include "hardware/hw_mapper/boards/mmc3.h"

namespace {

constexpr uint16_t kRegisterPage = 0x7EF0;
constexpr unsigned kControlRegister = 6; // the CHR registers come before it

// `ctrl`
constexpr uint8_t kVertical = 0x01;
constexpr uint8_t kChrInvert = 0x02; // X1-017 only

bool is_x1017() {
    return hw_cart.mapper == kMapperTaitoX1017 || hw_cart.mapper == kMapperTaitoX1017Nes2;
}

// The X1-017's six PRG lines come out in reverse order. Mapper 82 images were dumped before that was known,
// and have their banks shuffled to match four lines in plain order.
unsigned prg_bank(uint8_t value) {
    constexpr unsigned kPrgLineCount = 6;
    if (!is_x1017()) return value & 0x3F;
    if (hw_cart.mapper == kMapperTaitoX1017) return value >> 2 & 0x0F;
    unsigned reversed = 0;
    for (unsigned line = 0; line < kPrgLineCount; ++line)
        reversed = reversed << 1 | (value >> line & 1);
    return reversed;
}

void taito_x1_apply() {
    map_prg8_banks(prg_bank(hw_cart.reg[6]), prg_bank(hw_cart.reg[7]), prg_bank(hw_cart.chr0));
    const bool inverted = is_x1017() && hw_cart.ctrl & kChrInvert;
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        map_chr1(slot, mmc3_chr_bank(hw_cart.reg, slot, inverted));
    if (!hw_cart_drives_nt_a10()) hw_cart.mirroring = vertical_if(hw_cart.ctrl & kVertical);
}

// From 8 on the X1-005 ignores A0.
void write_x1005_register(unsigned index, uint8_t value) {
    switch (index & ~1u) {
    case 0x8: hw_cart.vrc_chr[0] = value; break;
    case 0xA: hw_cart.reg[6] = value; break;
    case 0xC: hw_cart.reg[7] = value; break;
    case 0xE: hw_cart.chr0 = value; break;
    }
}

void write_x1017_register(unsigned index, uint8_t value) {
    switch (index) {
    case 0x7:
    case 0x8:
    case 0x9: hw_cart.vrc_chr[index - 0x7] = value; break;
    case 0xA: hw_cart.reg[6] = value; break;
    case 0xB: hw_cart.reg[7] = value; break;
    case 0xC: hw_cart.chr0 = value; break;
    }
}

void write_register(unsigned index, uint8_t value) {
    if (index < kControlRegister)
        hw_cart.reg[index] = value;
    else if (index == kControlRegister)
        hw_cart.ctrl = value;
    else if (is_x1017())
        write_x1017_register(index, value);
    else
        write_x1005_register(index, value);
    taito_x1_apply();
}

// 128 bytes, seen twice.
std::optional<uint32_t> x1005_ram_offset(uint16_t address) {
    constexpr uint8_t kKey = 0xA3;
    if (address < 0x7F00 || hw_cart.vrc_chr[0] != kKey) return std::nullopt;
    return address & 0x7F;
}

// 5 KB, with a key for every 2 KB.
std::optional<uint32_t> x1017_ram_offset(uint16_t address) {
    constexpr uint8_t kKeys[] = {0xCA, 0x69, 0x84};
    if (address < kWorkRamStart || address >= 0x7400) return std::nullopt;
    const uint32_t offset = address - kWorkRamStart;
    const unsigned region = offset / (2 * kKilobyte);
    if (hw_cart.vrc_chr[region] != kKeys[region]) return std::nullopt;
    return offset;
}

// Where `address` lies in `wram`, if it shows unlocked RAM.
std::optional<uint32_t> ram_index(uint16_t address) {
    const auto offset = is_x1017() ? x1017_ram_offset(address) : x1005_ram_offset(address);
    if (!offset || !hw_cart.wram_present) return std::nullopt;
    return *offset % hw_cart.wram_size;
}

bool taito_x1_read(uint16_t address, uint8_t* value) {
    const auto index = ram_index(address);
    if (index) *value = hw_cart.wram[*index];
    return index.has_value();
}

void taito_x1_write(uint16_t address, uint8_t value) {
    if ((address & 0xFFF0) == kRegisterPage)
        write_register(address - kRegisterPage, value);
    else if (const auto index = ram_index(address))
        wram_store(*index, value);
}

bool chr_a17_nt_page(uint16_t address) {
    return mmc3_chr_bank(hw_cart.reg, nametable_of(address)) >> 7;
}

} // namespace

const HwBoard kTaitoX1Board = {
    .power_on = taito_x1_apply, .read_low = taito_x1_read, .write_low = taito_x1_write};

const HwBoard kTaitoX1005ChrMirroringBoard = {
    .power_on = taito_x1_apply,
    .read_low = taito_x1_read,
    .write_low = taito_x1_write,
    .nt_page = chr_a17_nt_page,
};
