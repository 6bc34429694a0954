// The two ways in which the dot-exact PPU's state comes about: power-on, and a loaded record.
#include <algorithm>

#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/pixels.h"

using namespace dot_exact;

namespace {

// Every console has its own; this is what one was seen to hold.
constexpr uint8_t kPowerOnPalette[kPaletteSize] = {
    0x00, 0x00, 0x28, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x01, 0x20, 0x00, 0x08, 0x00, 0x02,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00};

void forget_shortcuts() {
    dot_kind = kDotGeneral;
    sm_rest = false;
}

// A loaded record may be damaged. Whatever ends up in an index or a shift count is cut to its width.
void confine_indices() {
    ppu.scanline = std::min<int>(ppu.scanline, pre_render_line());
    ppu.dot = std::min<int>(ppu.dot, kLastDot);
    ppu.v &= kScrollMask;
    ppu.t &= kScrollMask;
    ppu.fine_x %= kTileSize;
    ppu.oam2_addr %= kSecondaryOamSize;
    ppu.emphasis &= kEmphasisRed | kEmphasisGreen | kEmphasisBlue;
}

} // namespace

void reference_ppu_power_on() {
    ppu = {};
    ppu.io_decay_next = kPpuNever;
    ppu.odd_frame = 1;
    std::ranges::fill(ppu.oam2, 0xFF);
    std::ranges::copy(kPowerOnPalette, ppu.palette);
    for (unsigned address = 0; address < kConsoleCiramSize; ++address)
        ppu.ciram[address] = hw_power_on_pattern(address);
    // Where a first phase comes first, an all-zero write chain stores a stray 0 at $0000 as it settles. That
    // must not reach a battery save.
    if (hw_cart.header.chr_nvram_size != 0) ppu.wl[1] = ppu.wl[3] = 1;

    std::ranges::fill(hw_frame_index, 0);
    std::ranges::fill(hw_frame_bg, 0);
    std::ranges::fill(hw_frame_lines, HwFrameLine{});
    ppu_native_sprite_spans = ppu_native_sprite_dots = ppu_native_raster_tiles = 0;
    forget_shortcuts();
}

void reference_ppu_state_reloaded() {
    confine_indices();
    forget_shortcuts();
}
