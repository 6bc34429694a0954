// Cartridge images made up by tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/files.h"

namespace test {

constexpr size_t kInesHeaderSize = 16;

// An iNES file, or an NES 2.0 file when `nes2` is set or the mapper or submapper needs one.
struct InesImage {
    unsigned mapper = 0;
    unsigned submapper = 0;
    size_t prg_kb = 32;
    size_t chr_kb = 8; // 0: CHR RAM
    bool vertical = false;
    bool battery = false;
    bool four_screen = false;
    bool nes2 = false;
    // NES 2.0 only; sizes in bytes, 0 or a power of two from 128.
    size_t prg_ram = 0, prg_nvram = 0, chr_ram = 0, chr_nvram = 0;
    unsigned timing = 0;

    // Every PRG byte holds the number of its 4 KB bank and every CHR byte that of its 1 KB bank.
    Bytes bytes() const;

    // The same with `code` at the start of the last 4 KB of PRG ($F000) and all three vectors pointing at it.
    Bytes with_code(const Bytes& code) const;
};

} // namespace test
