// What a host may read of the finished frame's picture state, to draw the picture again in its own way: the
// registers at the start of each line, and the pattern and nametable memories as the PPU sees them now.
// Nothing here has a side effect on the console.
#pragma once

#include <cstddef>
#include <cstdint>

// --- hw_ppu/picture_state.cpp ---

struct CycLineRegisters {
    uint16_t v;     // the VRAM address at dot 1
    uint8_t fine_x; // 0..7
    uint8_t ctrl;   // bits 3-5 of $2000: sprite table, background table, 8x16 sprites
    uint8_t mask;   // $2001
};
// Lines outside 0..239 read the nearest one.
CycLineRegisters cyc_frame_line(int line);

// A pattern byte ($0000-$1FFF) under the board's present banks; 0 beyond the cartridge's CHR memory.
uint8_t cyc_chr_peek(uint16_t address);
// A nametable byte ($2000-$2FFF) under the present mirroring, or the board's own nametable selection.
uint8_t cyc_nametable_peek(uint16_t address);
// The board selects nametable pages itself, whatever the header's mirroring says.
bool cyc_cart_drives_nametables();

// The 512 colours of the palette: emphasis (0..7) x 64 + colour.
const uint32_t* cyc_palette_argb();
