// Battery memory as the host stores it: the surviving bytes of each memory, one after the other.
#include <algorithm>
#include <array>

#include "hardware/cyc_cartridge.h"
#include "hardware/hw_mapper.h"

namespace {

// Unused entries are empty.
using Memories = std::array<std::span<uint8_t>, 3>;

// An EEPROM whose size is 0 gives an empty entry, and the two entries not named here are empty as
// well. `size` must not exceed the chip's array.
Memories eeprom_contents(HwEeprom& eeprom) {
    return {std::span(eeprom.data).first(eeprom.size)};
}

// Size, export and import walk this array in the same order, so the order of its entries is the
// layout of a stored save. Changing it would put the bytes of existing saves into the wrong
// memories.
Memories battery_memories(unsigned index) {
    const HwCartHeader& header = hw_cart.header;
    if (index == kNvramDatachUnit && header.mapper == kMapperDatach)
        return eeprom_contents(hw_cart.eeprom[0]);
    if (index != kNvramCartridge) return {};

    switch (header.mapper) {
    case kMapperBandaiFcg:
    case kMapperBandai24c01: return eeprom_contents(hw_cart.eeprom[0]);
    // The cartridge's own EEPROM is the second one here; the first belongs to the reader and is
    // reached through `kNvramDatachUnit` above.
    case kMapperDatach: return eeprom_contents(hw_cart.eeprom[1]);
    default:
        // Battery bytes lie behind the volatile ones. With 8 KB of each kind of PRG RAM, the first
        // entry starts 8 KB into `wram` and is 8 KB long.
        return {
            std::span(hw_cart.wram + header.prg_ram_size, header.prg_nvram_size),
            std::span(hw_cart_chr_data + header.chr_ram_size, header.chr_nvram_size),
            std::span(hw_cart.exram, hw_cart_battery_exram_size()),
        };
    }
}

bool holds_exactly(unsigned index, const uint8_t* bytes, size_t size) {
    // An index without battery memory has size 0. For it a null pointer passes, and the copy loops
    // then move nothing.
    return size == cyc_nvram_size(index) && (bytes || size == 0);
}

} // namespace

size_t cyc_nvram_size(unsigned index) {
    size_t size = 0;
    for (const std::span<uint8_t> memory : battery_memories(index))
        size += memory.size();
    return size;
}

bool cyc_nvram_export(unsigned index, uint8_t* buffer, size_t size) {
    if (!holds_exactly(index, buffer, size)) return false;
    // `out` points just past the last byte written, which is where the next memory begins.
    for (const std::span<uint8_t> memory : battery_memories(index))
        buffer = std::ranges::copy(memory, buffer).out;
    return true;
}

bool cyc_nvram_import(unsigned index, const uint8_t* data, size_t size) {
    if (!holds_exactly(index, data, size)) return false;
    // The size was compared with the sum of these spans, so `data` cannot run past its end here.
    for (const std::span<uint8_t> memory : battery_memories(index)) {
        std::copy_n(data, memory.size(), memory.begin());
        data += memory.size();
    }
    return true;
}
