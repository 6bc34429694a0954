// Plug-ins' replacements for single PRG ROM reads. The bus walks the published table on every read of
// $8000-$FFFF while the pointer is set.
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "mods/cyc_mod.h"

namespace {

// Keeps a fixed table of ROM read replacements, keyed either by CPU address or by PRG offset, and
// publishes it to the bus as a pointer and a count. Adding, removing and clearing change the count
// and so publish again; replacing a value edits the live entry in place. Both kinds share the
// table and its limit.
CycRomReadOverride read_overrides[kRomReadOverrideLimit];
uint32_t read_override_count;

void publish() {
    // An empty table is published as null, so that the bus skips the walk altogether.
    cyc_mod_rom_read_overrides = read_override_count ? read_overrides : nullptr;
    cyc_mod_rom_read_override_entries = read_override_count;
    hw_rom_reads_refresh();
}

bool append(const CycRomReadOverride& entry) {
    if (read_override_count == kRomReadOverrideLimit) return false;
    read_overrides[read_override_count++] = entry;
    publish();
    return true;
}

} // namespace

uint32_t cyc_mod_rom_read_override_count() {
    return read_override_count;
}

bool cyc_mod_set_rom_read_override(uint16_t address, uint8_t value) {
    if (address < kPrgStart) return false;
    for (uint32_t index = 0; index < read_override_count; ++index) {
        CycRomReadOverride& entry = read_overrides[index];
        // A second override for the same address replaces the first, which works even when the
        // table is full.
        if (!entry.by_offset && entry.address == address) {
            entry.value = value;
            return true;
        }
    }
    return append({.address = address, .value = value, .expected = 0, .by_offset = false, .prg_offset = 0});
}

bool cyc_mod_set_prg_read_override(uint32_t offset, uint8_t expected, uint8_t value) {
    // With PRG data present, the offset must lie within it and hold the expected byte. Without it
    // the entry is taken unchecked, and the expected byte is stored along with it.
    if (hw_cart_prg_data && (offset >= hw_cart.prg_size || hw_cart_prg_data[offset] != expected))
        return false;
    for (uint32_t index = 0; index < read_override_count; ++index) {
        CycRomReadOverride& entry = read_overrides[index];
        if (entry.by_offset && entry.prg_offset == offset) {
            entry.expected = expected;
            entry.value = value;
            return true;
        }
    }
    return append(
        {.address = 0, .value = value, .expected = expected, .by_offset = true, .prg_offset = offset});
}

bool cyc_mod_remove_prg_read_override(uint32_t offset) {
    for (uint32_t index = 0; index < read_override_count; ++index) {
        if (!read_overrides[index].by_offset || read_overrides[index].prg_offset != offset) continue;
        // Closing the gap keeps the remaining entries in order and contiguous: removing A from A,
        // B, C leaves B, C and a count of 2.
        for (uint32_t later = index + 1; later < read_override_count; ++later)
            read_overrides[later - 1] = read_overrides[later];
        --read_override_count;
        publish();
        return true;
    }
    return false;
}

void cyc_mod_clear_rom_read_overrides() {
    read_override_count = 0;
    publish();
}
