/*
 * Builds cartridge images in memory: a 16-byte header from the fields of InesImage, then PRG and
 * CHR filled with bank numbers, so that a byte read back tells which bank was mapped. with_code
 * patches a program and its vectors over the result of bytes.
 */
#include "tests/support/ines_image.h"

#include <algorithm>
#include <bit>

namespace test {
namespace {

// NES 2.0 stores a RAM size as n in 64 << n.
unsigned size_shift(size_t bytes) {
    // 8192 is 2^13, which gives 7, and 64 << 7 is 8192 again; 0 means no RAM.
    return bytes ? std::countr_zero(bytes) - 6 : 0;
}

void append_numbered_banks(Bytes& image, size_t total_kb, size_t bank_kb) {
    for (size_t bank = 0; bank < total_kb / bank_kb; ++bank)
        image.insert(image.end(), bank_kb * 1024, uint8_t(bank));
}

} // namespace

Bytes InesImage::bytes() const {
    const size_t prg_units = prg_kb / 16, chr_units = chr_kb / 8;
    Bytes image = {'N', 'E', 'S', 0x1A, uint8_t(prg_units), uint8_t(chr_units), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The mapper number is split by nibbles: 66 (0x42) puts 0x20 here and 0x40 in byte 7, while
    // bits above 0xFF go to byte 8.
    image[6] = mapper << 4 | four_screen << 3 | battery << 1 | vertical;
    image[7] = mapper & 0xF0;
    if (nes2 || submapper || mapper > 0xFF) {
        image[7] |= 0x08;
        image[8] = submapper << 4 | mapper >> 8;
        image[9] = (chr_units >> 8) << 4 | prg_units >> 8;
        image[10] = size_shift(prg_nvram) << 4 | size_shift(prg_ram);
        image[11] = size_shift(chr_nvram) << 4 | size_shift(chr_ram);
        image[12] = timing;
    }
    append_numbered_banks(image, prg_kb, 4);
    append_numbered_banks(image, chr_kb, 1);
    return image;
}

Bytes InesImage::with_code(const Bytes& code) const {
    Bytes image = bytes();
    // CHR follows PRG in the image, so the end of PRG is counted from the header and not from the
    // image's end.
    const auto prg_end = image.begin() + kInesHeaderSize + prg_kb * 1024;
    const Bytes vectors = {0x00, 0xF0, 0x00, 0xF0, 0x00, 0xF0};
    std::ranges::copy(code, prg_end - 0x1000);
    std::ranges::copy(vectors, prg_end - vectors.size());
    return image;
}

} // namespace test
