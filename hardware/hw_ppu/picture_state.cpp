// The picture state of the finished frame, read without touching the PPU's bus.
#include <algorithm>

#include "hardware/cyc_picture.h"
#include "hardware/hw_palette.h"
#include "hardware/hw_ppu/video_bus.h"

CycLineRegisters cyc_frame_line(int line) {
    const HwFrameLine& registers = hw_frame_lines[std::clamp(line, 0, kScreenHeight - 1)];
    return {registers.v, registers.fine_x, registers.ctrl, registers.mask};
}

// Pattern cells held in CIRAM come before the cartridge's own. An index at or past the end of both
// CHR ROM and CHR RAM reads 0, as does a cartridge without CHR data.
uint8_t cyc_chr_peek(uint16_t address) {
    address %= 0x2000;
    if (const uint8_t* cell = dot_exact::pattern_in_ciram(address)) return *cell;
    if (!hw_cart_chr_data) return 0;
    const uint32_t end = std::max(hw_cart.chr_size, hw_cart.chr_ram_offset + hw_cart.chr_ram_size);
    const uint32_t index = hw_cart_chr_index(address);
    return index < end ? hw_cart_chr_data[index] : 0;
}

// Only the low 12 bits count, so $3005 reads the same cell as $2005.
uint8_t cyc_nametable_peek(uint16_t address) {
    return dot_exact::nametable_cell(dot_exact::kNametableStart | (address & 0xFFF));
}

bool cyc_cart_drives_nametables() {
    return hw_cart_drives_nt_a10();
}

const uint32_t* cyc_palette_argb() {
    return hw_palette_argb;
}
