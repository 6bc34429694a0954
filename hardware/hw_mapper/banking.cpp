// Turns bank numbers into slot offsets.
#include "hardware/hw_mapper/banking.h"

#include <algorithm>

#include "hardware/hw_native.h"

namespace {

// The mask wraps the bank number only when prg_banks is a power of two: with 8 banks, bank 9
// becomes bank 1, offset $1000. The low 12 bits stay 0, so readers can OR in the address within
// the slot.
uint32_t prg_bank_offset(uint32_t bank) {
    return (bank & (hw_cart.prg_banks - 1)) * kPrgSlotSize;
}

uint32_t chr_bank_offset(uint32_t bank) {
    return (bank & (hw_cart.chr_banks - 1)) * kChrSlotSize;
}

// Maps window number `window`, of `slots` slots, through `map_slot`.
void map_window(void (*map_slot)(unsigned, uint32_t), unsigned slots, unsigned window, uint32_t bank) {
    // Window 2 of 2 slots with bank 5 puts banks 10 and 11 in slots 4 and 5.
    for (unsigned i = 0; i < slots; ++i)
        map_slot(window * slots + i, bank * slots + i);
}

} // namespace

void map_prg4(unsigned slot, uint32_t bank) {
    const uint32_t offset = prg_bank_offset(bank);
    hw_cart.prg_off[slot] = offset;
    // This pointer mirrors prg_off, so the two must change together.
    hw_native_interval.prg_slot[slot] = hw_cart_prg_data ? hw_cart_prg_data + offset : nullptr;
}

void hw_cart_state_reloaded() {
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        const uint32_t offset = hw_cart.prg_off[slot];
        // An offset that carries a flag is no index into PRG ROM, so its slot gets a null pointer.
        const bool rom = hw_cart_prg_data && !(offset & (kPrgSlotUnmapped | kPrgSlotWorkRam));
        hw_native_interval.prg_slot[slot] = rom ? hw_cart_prg_data + offset : nullptr;
    }
}

void map_prg8(PrgWindow window, uint32_t bank) {
    map_window(map_prg4, 2, window, bank);
}

void map_prg16(Half half, uint32_t bank) {
    map_window(map_prg4, 4, half, bank);
}

void map_prg32(uint32_t bank) {
    map_window(map_prg4, kSlotCount, 0, bank);
}

void unmap_prg() {
    std::ranges::fill(hw_cart.prg_off, kPrgSlotUnmapped);
    std::ranges::fill(hw_native_interval.prg_slot, nullptr);
}

void map_prg8_swappable(uint32_t at_8000, uint32_t at_a000, uint32_t at_c000, bool swapped) {
    // Only $8000 and $C000 trade places; $A000 and the last bank at $E000 stay put.
    map_prg8(swapped ? kAtC000 : kAt8000, at_8000);
    map_prg8(kAtA000, at_a000);
    map_prg8(swapped ? kAt8000 : kAtC000, at_c000);
    map_prg8(kAtE000, kLastBank);
}

void map_prg8_banks(uint32_t at_8000, uint32_t at_a000, uint32_t at_c000) {
    map_prg8_swappable(at_8000, at_a000, at_c000, false);
}

void map_uxrom_prg(uint32_t bank) {
    map_prg16(kLowHalf, bank);
    map_prg16(kHighHalf, kLastBank);
}

void nrom_reset() {
    map_prg32(0);
    map_chr8(0);
}

void uxrom_reset() {
    map_uxrom_prg(0);
    map_chr8(0);
}

void map_chr1(unsigned slot, uint32_t bank) {
    hw_cart.chr_off[slot] = chr_bank_offset(bank);
}

void map_chr2(unsigned quarter, uint32_t bank) {
    map_window(map_chr1, 2, quarter, bank);
}

void map_chr4(Half half, uint32_t bank) {
    map_window(map_chr1, 4, half, bank);
}

void map_chr8(uint32_t bank) {
    map_window(map_chr1, kSlotCount, 0, bank);
}

void map_chr_ram1(unsigned slot, uint32_t bank) {
    // Unlike map_chr1, this does not wrap the bank, so the caller must keep it inside CHR RAM.
    hw_cart.chr_off[slot] = hw_cart.chr_ram_offset + bank * kChrSlotSize;
    // map_chr1 leaves this flag alone, so a slot that returns to ROM needs it cleared separately.
    hw_cart.chr_writable[slot] = 1;
}

void set_chr_writable(bool writable) {
    std::ranges::fill(hw_cart.chr_writable, writable);
}

uint8_t prg8_byte(uint32_t bank, uint16_t address) {
    // Address bit 12 picks the half of the 8 KB bank: bank 3 at $B000 reads 4 KB bank 7, whatever
    // the slots show now.
    const uint32_t bank4 = bank * 2 + address / kPrgSlotSize % 2;
    return hw_cart_prg_data[prg_bank_offset(bank4) | address % kPrgSlotSize];
}

uint32_t chr1_index(uint32_t bank, uint16_t address) {
    return hw_cart_wrap_chr_ram(chr_bank_offset(bank) | address % kChrSlotSize);
}
