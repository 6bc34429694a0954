// What the MMC3 shares with its forerunner and its imitations: the layout of the bank registers and the
// scanline counter.
#pragma once

#include <cstdint>

// `bank_select`
constexpr uint8_t kMmc3RegisterIndex = 0x07;
constexpr uint8_t kMmc3PrgSwap = 0x40;
constexpr uint8_t kMmc3ChrInvert = 0x80;

// The address lines that the chip decodes.
constexpr uint16_t kMmc3Decode = 0xE001;

// The slot as it would be numbered without inversion, which exchanges the two pattern tables.
constexpr unsigned uninverted_slot(unsigned slot, bool inverted) {
    return inverted ? slot ^ 4 : slot;
}

// The 1 KB bank of a slot when `reg[0]` and `reg[1]` each select an aligned pair and `reg[2]` to `reg[5]` one
// bank.
constexpr uint8_t mmc3_chr_bank(const uint8_t* reg, unsigned slot, bool inverted = false) {
    const unsigned position = uninverted_slot(slot, inverted);
    return position < 4 ? (reg[position / 2] & 0xFE) | position % 2 : reg[position - 2];
}

// Banks as `bank_select` and `reg` give them, with the wiring of the board in the slot.
void mmc3_apply();
// The banks of power-on: the first 16 KB of PRG, then the last.
void mmc3_reset_banks();

// After a change of A12: whether it was a rise that counts as a scanline.
bool a12_starts_scanline(uint64_t cpu_cycle);
// Counts a scanline if this change of A12 is one, and calls `expired` when that ends the count with IRQs
// enabled.
void mmc3_count_scanline(uint64_t cpu_cycle, void (*expired)());
// The counter takes the latch at its next clock.
void mmc3_request_reload();

// The native deadline of a counter that any A12 rise may expire.
uint32_t a12_counter_deadline();
