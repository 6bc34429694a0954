// The PPU's I/O latch. It is only the capacitance of the data lines, so every bit leaks away on its own.
#pragma once

#include <algorithm>
#include <cstdint>

#include "hardware/hw_ppu.h"

namespace dot_exact {

constexpr uint64_t kIoDecayDots = 1'786'830; // a third of a second

inline void find_next_io_decay() {
    ppu.io_decay_next = kPpuNever;
    for (const uint64_t deadline : ppu.io_decay_deadline)
        if (deadline > ppu.io_decay_clock) ppu.io_decay_next = std::min(ppu.io_decay_next, deadline);
}

// Loads the latch and recharges the `driven` bits.
inline uint8_t drive_io_bus(uint8_t value, uint8_t driven = 0xFF) {
    ppu.io_bus = value;
    if (driven == 0xFF) {
        // Every bit leaks away at the same moment, the next one.
        ppu.io_decay_next = ppu.io_decay_clock + kIoDecayDots;
        std::ranges::fill(ppu.io_decay_deadline, ppu.io_decay_next);
        return value;
    }
    for (int bit = 0; bit < 8; ++bit)
        if (driven >> bit & 1) ppu.io_decay_deadline[bit] = ppu.io_decay_clock + kIoDecayDots;
    find_next_io_decay();
    return value;
}

// The same where the PPU lies `behind` first phases short of the moment it is loaded, in which no bit leaks
// away and which it counts as it catches up: the latch's clock counts the dots in which it holds a charge, so
// it is loaded as it stands at that moment, then leaves out the dots behind that the PPU counts again.
inline uint8_t drive_io_bus_behind(uint8_t value, uint8_t driven, uint64_t behind) {
    if (ppu.io_bus != 0) ppu.io_decay_clock += behind;
    drive_io_bus(value, driven);
    if (ppu.io_bus != 0) ppu.io_decay_clock -= behind;
    return value;
}

[[gnu::cold]] inline void drop_decayed_io_bits() {
    for (int bit = 0; bit < 8; ++bit)
        if (ppu.io_decay_deadline[bit] == ppu.io_decay_clock) ppu.io_bus &= ~(1 << bit);
    find_next_io_decay();
}

inline void step_io_decay() {
    if (ppu.io_bus != 0 && ++ppu.io_decay_clock == ppu.io_decay_next) drop_decayed_io_bits();
}

} // namespace dot_exact
