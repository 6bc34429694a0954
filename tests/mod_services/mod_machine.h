// A small machine for the mod services' tests: NROM, or MMC1 with work RAM, idling in ROM, with routines
// poked into RAM by the tests.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "mods/cyc_mod.h"
#include "tests/console/console.h"
#include "tests/support/ines_image.h"

namespace test {

// Boots the image, runs a few frames and leaves the CPU idling at $F000 (jmp *).
inline void boot_idle(const InesImage& image = {}) {
    boot(image.with_code({0x4C, 0x00, 0xF0}));
    run_frames(3);
}

inline void poke_bytes(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (const uint8_t byte : bytes)
        cyc_mod_poke(address++, byte);
}

} // namespace test
