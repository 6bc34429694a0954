// What a cartridge record must hold before a save state may put it in place. The record is restored raw and
// its slot offsets index the PRG and CHR images directly, so a damaged file must be refused rather than
// reach outside them. Each field's own values are given where record_layout.cpp lists it; what depends on
// the cartridge's geometry or its board is checked here.
#include <algorithm>
#include <iterator>

#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu/record.h"

namespace {

bool same_geometry(const HwCart& record) {
    const HwCart& live = hw_cart;
    return record.prg_size == live.prg_size && record.prg_banks == live.prg_banks &&
           record.chr_size == live.chr_size && record.chr_banks == live.chr_banks &&
           record.chr_is_ram == live.chr_is_ram && record.chr_ram_offset == live.chr_ram_offset &&
           record.chr_ram_size == live.chr_ram_size && record.header == live.header &&
           record.data_offset == live.data_offset && record.wram_size == live.wram_size &&
           record.mapper == live.mapper && record.eeprom[0].size == live.eeprom[0].size &&
           record.eeprom[1].size == live.eeprom[1].size;
}

// The highest byte that a slot reaches, with the address bits below its size added, lies below `limit`.
bool within(uint32_t offset, uint32_t slot_size, uint64_t limit) {
    return (uint64_t{offset} | (slot_size - 1)) < limit;
}

bool prg_slot_fits(const HwCart& record, uint32_t offset) {
    if (offset & kPrgSlotUnmapped) return true;
    if (offset & kPrgSlotWorkRam) return within(offset & ~kPrgSlotWorkRam, kPrgSlotSize, record.wram_size);
    return within(offset, kPrgSlotSize, uint64_t{record.prg_banks} * kPrgSlotSize);
}

uint64_t chr_image_size(const HwCart& record) {
    return std::max<uint64_t>(uint64_t{record.chr_banks} * kChrSlotSize,
                              uint64_t{record.chr_ram_offset} + record.chr_ram_size);
}

bool chr_slot_fits(const HwCart& record, unsigned slot) {
    const uint32_t offset = record.chr_off[slot];
    if (record.ciram_chr_mask >> slot & 1) return within(offset, kChrSlotSize, kFourScreenCiramSize);
    return within(offset, kChrSlotSize, chr_image_size(record));
}

} // namespace

bool hw_cart_state_check(const HwCart& record, char* error, size_t error_size) {
    if (!stored_fields_check(&record, hw_cart_fields, "hw_cart", error, error_size) || !same_geometry(record))
        return false;
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        if (!prg_slot_fits(record, record.prg_off[slot]) || !chr_slot_fits(record, slot)) return false;
    }
    const bool wram_bank_fits =
        record.wram_size ? record.wram_bank < record.wram_size : record.wram_bank == 0;
    if (!wram_bank_fits) return false;
    return !hw_board.state_check || hw_board.state_check(record);
}
