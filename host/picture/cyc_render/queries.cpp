// The finished frame's picture state, in the terms a compositor draws with.
#include "hardware/cyc_machine.h"
#include "hardware/cyc_picture.h"
#include "hardware/hw_timing.h"
#include "host/picture/cyc_render.h"

namespace {

constexpr uint8_t kCtrlSpriteTable = 0x08, kCtrlBgTable = 0x10, kCtrlSprite16 = 0x20;

// The emphasis bits of the frame's last line tint every colour of it.
uint32_t emphasised(int colour) {
    const unsigned emphasis = cyc_frame_line(kScreenHeight - 1).mask >> 5;
    return cyc_palette_argb()[emphasis * 64 + (colour & 0x3F)];
}

} // namespace

int32_t cyc_render_line_scroll_x(int line) {
    const CycLineRegisters r = cyc_frame_line(line);
    // Coarse X with the nametable's X bit above it, less the two tiles fetched ahead of the line.
    const int32_t coarse = ((r.v >> 5) & 0x20) | (r.v & 0x1F);
    return ((coarse * 8 + 496) & 0x1F8) | r.fine_x;
}

int32_t cyc_render_line_scroll_y(int line) {
    const CycLineRegisters r = cyc_frame_line(line);
    return ((r.v >> 5) & 0x1F) * 8 + ((r.v >> 12) & 7) + (r.v & 0x800 ? kScreenHeight : 0);
}

uint16_t cyc_render_line_bg_table(int line) {
    return cyc_frame_line(line).ctrl & kCtrlBgTable ? 0x1000 : 0;
}

uint16_t cyc_render_line_sprite_table(int line) {
    return cyc_frame_line(line).ctrl & kCtrlSpriteTable ? 0x1000 : 0;
}

int32_t cyc_render_line_sprite16(int line) {
    return cyc_frame_line(line).ctrl & kCtrlSprite16 ? 1 : 0;
}

uint8_t cyc_render_line_mask(int line) {
    return cyc_frame_line(line).mask;
}

const uint8_t* cyc_render_oam() {
    return cyc_ppu_oam();
}

uint8_t cyc_render_chr(uint16_t address) {
    return cyc_chr_peek(address & 0x1FFF);
}

uint8_t cyc_render_nametable(uint16_t address) {
    return cyc_nametable_peek(address);
}

uint8_t cyc_render_palette(int index) {
    return cyc_ppu_palette()[index & 0x1F] & 0x3F;
}

uint32_t cyc_render_color(int index) {
    return emphasised(cyc_render_palette(index));
}

uint32_t cyc_render_color_value(int colour) {
    return emphasised(colour);
}
