// Palette corruption. When the palette's address changes hands in mid-access, two rows of cells are connected
// to the same lines and fight over them. The outcomes follow no simple rule, and no test ROM of ours checks
// them.
#include <algorithm>
#include <array>

#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/register_bits.h"

namespace {

// In every function `p` is the palette before, `e` the palette after, and `entry` what `v` points at.
using Entries = std::array<uint8_t, kPaletteSize>;

// Each bit goes to the majority of three cells.
void corrupt_under_backdrop(unsigned entry, const Entries& p, Entries& e) {
    // Clearing the two low bits gives the first cell of the row: entry 14 gives 12, entry 6 gives
    // 4.
    const unsigned first_of_row = entry & ~3u;
    // With cells 0x16, 0x0F and 0x21 this gives 0x06 | (0x1F & 0x21) = 0x07. Where `entry` is
    // itself the first of its row, two of the three votes are the same cell, so it keeps its
    // value.
    e[entry] = (p[entry] & p[first_of_row]) | ((p[entry] | p[first_of_row]) & p[0]);
}

// clang-format off
void corrupt_under_pixel_1(unsigned entry, const Entries& p, Entries& e) {
    // Entries 1, 5, 9 and 13, already in column 1, have no case and leave the palette as it was,
    // as does any entry above 15. Since the right-hand sides read only `p`, the assignments of a
    // case may stand in any order.
    switch (entry) {
    case 0:  e[0] = (p[1] & p[13]) | p[0]; e[4] = p[5]; e[8] = p[9]; e[12] = p[13]; break;
    case 2:  e[2] = (p[2] | p[13]) & p[3]; e[3] = (p[2] | p[1]) & p[3]; e[6] = (p[6] | p[5]) & p[7];
             e[10] = (p[10] | p[9]) & p[11]; e[14] = p[13]; e[15] = p[13]; break;
    // The cell can only lose bits: 0x30 with p[1] = 0x16 and p[13] = 0x01 becomes 0x30 & 0x17 =
    // 0x10.
    case 3:  e[3] = p[3] & (p[1] | p[13]); e[15] = p[13]; break;
    case 4:  e[0] = p[1]; e[4] = (p[5] & p[13]) | p[4]; e[8] = p[9]; e[12] = p[13]; break;
    case 6:  e[2] = (p[2] | p[1]) & p[3]; e[6] = (p[6] | p[7]) & p[13]; e[7] = (p[6] | p[7]) & p[5];
             e[10] = (p[10] | p[9]) & p[11]; e[14] = p[13]; e[15] = p[13]; break;
    case 7:  e[7] = p[7] & (p[5] | p[13]); e[15] = p[13]; break;
    case 8:  e[0] = p[1]; e[4] = p[5]; e[8] = (p[9] & p[13]) | p[8]; e[12] = p[13]; break;
    case 10: e[2] = (p[2] | p[1]) & p[3]; e[6] = (p[6] | p[13]) & p[7]; e[10] = (p[11] | p[13]) & p[10];
             e[11] = (p[10] | p[9]) & p[11]; e[14] = p[13]; e[15] = p[13]; break;
    case 11: e[11] = p[11] & (p[9] | p[13]); e[15] = p[13]; break;
    case 12: e[0] = p[1]; e[4] = p[5]; e[8] = p[9]; e[12] = p[13]; break;
    case 14: e[2] = (p[2] | p[1]) & p[3]; e[6] = (p[6] | p[13]) & p[7]; e[10] = (p[10] | p[9]) & p[11];
             e[14] = p[13]; e[15] = p[13]; break;
    case 15: e[15] = p[13]; break;
    }
}

// Here column 2 is the source, so entries 2, 6, 10 and 14 change nothing.
void corrupt_under_pixel_2(unsigned entry, const Entries& p, Entries& e) {
    switch (entry) {
    case 0:  e[0] = (p[2] & p[14]) | p[0]; e[4] = p[6]; e[8] = p[10]; e[12] = p[14]; break;
    // The constant in the rule for e[3] lets bits 2 to 5 of p[3] through whatever the other cells
    // hold; with p[3] = 0x27, p[2] = 0x11 and p[14] = 0x20 only bit 1 falls, leaving 0x25.
    case 1:  e[1] = ((p[1] | p[2]) & p[3]) | p[14]; e[3] = (p[2] | p[14] | 0x3C) & p[3];
             e[5] = (p[6] | p[7]) & p[5]; e[9] = (p[10] | p[11]) & p[9]; e[13] = p[14]; e[15] = p[14]; break;
    case 3:  e[3] = p[3] & (p[2] | p[14]); e[15] = p[14]; break;
    case 4:  e[0] = p[2]; e[4] = (p[6] & p[14]) | p[4]; e[8] = p[10]; e[12] = p[14]; break;
    case 5:  e[1] = (p[2] | p[1]) & p[3]; e[5] = p[5] & (p[6] | p[14]); e[7] = (p[6] | p[14]) & p[7];
             e[13] = p[14]; e[15] = p[14]; break;
    case 7:  e[7] = p[7] & (p[6] | p[14]); break;
    case 8:  e[0] = p[2]; e[4] = p[6]; e[8] = (p[10] & p[14]) | p[8]; e[12] = p[14]; break;
    case 9:  e[1] = (p[2] | p[1]) & p[3]; e[5] = (p[6] | p[5]) & p[7]; e[9] = (p[10] | p[14] | 0x01) & p[9];
             e[11] = (p[10] | p[14] | 0x31) & p[11]; e[13] = p[14]; e[15] = p[14]; break;
    case 11: e[11] = p[11] & (p[10] | p[14]); e[15] = p[14]; break;
    case 12: e[0] = p[2]; e[4] = p[6]; e[8] = p[10]; e[12] = p[14]; break;
    case 13: e[1] = (p[2] | p[1]) & p[3]; e[5] = (p[6] | p[5]) & p[7]; e[9] = (p[10] | p[9]) & p[11];
             e[13] = p[14]; e[15] = p[14]; break;
    case 15: e[15] = p[14]; break;
    }
}

// Here column 3 is the source, so entries 3, 7, 11 and 15 change nothing.
void corrupt_under_pixel_3(unsigned entry, const Entries& p, Entries& e) {
    switch (entry) {
    case 0:  e[0] = (p[0] & p[15]) | p[3]; e[4] = p[4] & p[7];
             e[8] = p[8] & (p[11] | p[15] | p[9] | p[10] | 0x22); e[12] = p[15]; break;
    case 1:  e[1] = (p[1] | p[15]) & p[3]; e[5] = p[7]; e[9] = p[11]; e[13] = p[15]; break;
    case 2:  e[2] = p[3]; e[6] = p[7]; e[10] = p[11]; e[14] = p[15]; break;
    // ~ works on int and sets the bits above the byte too; the & with p[0] drops them. A bit of
    // p[0] falls only where p[15] has it and neither p[1], p[2], p[3] nor the constant does.
    case 4:  e[0] = p[0] & (p[1] | p[2] | ~p[15] | p[3] | 0x07); e[4] = p[4] & (p[7] | p[15]);
             e[8] = p[8] & (p[11] | p[15] | ~p[12]); e[12] = p[12] | (p[15] & p[7]); break;
    case 5:  e[1] = p[3]; e[5] = (p[5] | p[15]) & p[7]; e[9] = p[11]; e[13] = p[15]; break;
    case 6:  e[2] = p[3]; e[6] = (p[6] | p[15]) & p[7]; e[10] = p[11]; e[14] = p[15]; break;
    case 8:  e[0] = p[0] & (p[1] | p[2] | ~p[15] | p[3] | 0x23); e[4] = p[7];
             e[8] = p[8] & (p[11] | p[15] | ~p[12]); e[12] = p[12] | (p[15] & p[11]); break;
    case 9:  e[1] = p[3]; e[5] = p[7]; e[9] = (p[9] | p[15]) & p[11]; e[13] = p[15]; break;
    case 10: e[2] = p[3]; e[6] = p[7]; e[10] = (p[10] | p[15]) & p[11]; e[14] = p[15]; break;
    // Of the six low bits of p[8] only bit 4 can fall, where p[11] lacks it.
    case 12: e[0] = p[0] & (p[1] | p[2] | ~p[15] | p[3] | 0x37); e[4] = p[7]; e[8] = p[8] & (p[11] | 0x2F);
             e[12] = p[15]; break;
    case 13: e[1] = p[3]; e[5] = p[7]; e[9] = p[11]; e[13] = p[15]; break;
    case 14: e[2] = p[3]; e[6] = p[7]; e[10] = p[11]; e[14] = p[15]; break;
    }
}
// clang-format on

} // namespace

// `pixel` picks the rule and must be 0 to 3, and `entry` must be below kPaletteSize: neither index
// is checked.
void dot_exact::corrupt_palette(unsigned pixel, unsigned entry) {
    // The position in the array is the pixel value, so the order matters.
    static constexpr std::array kRules = {corrupt_under_backdrop, corrupt_under_pixel_1,
                                          corrupt_under_pixel_2, corrupt_under_pixel_3};
    const Entries before = std::to_array(ppu.palette);
    // Starting from a copy keeps the cells that a rule doesn't assign.
    Entries after = before;
    kRules[pixel](entry, before, after);
    std::ranges::transform(after, ppu.palette, [](uint8_t colour) { return colour & kColourMask; });
}
