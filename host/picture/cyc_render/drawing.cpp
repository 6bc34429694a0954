// Tiles and sprites drawn from the finished frame's pattern memory and palette into a canvas.
#include "hardware/hw_timing.h"
#include "host/picture/cyc_render.h"

namespace {

constexpr uint8_t kMaskShowSprites = 0x10, kMaskShowSpritesLeft = 0x04;
constexpr uint8_t kAttrPalette = 0x03, kAttrBehind = 0x20, kAttrMirrorX = 0x40, kAttrMirrorY = 0x80;
constexpr int kSpriteCount = 64;
constexpr int kLastSpriteY = 238; // a sprite at 239 or below would start past the picture

// The colour number, 0..3, of pixel j of a pattern row.
int pixel_colour(uint8_t low, uint8_t high, int j, bool mirror_x) {
    // The leftmost pixel is bit 7 of the pattern row, or bit 0 when mirrored. The high plane
    // supplies the upper bit, so a bit set in both planes gives colour 3.
    const int bit = mirror_x ? j : 7 - j;
    return ((high >> bit & 1) << 1) | (low >> bit & 1);
}

} // namespace

// Clipping is per pixel, so a tile may lie partly or wholly outside the canvas. Colour 0 is
// transparent: it changes neither the canvas nor `written`.
void cyc_render_tile(uint32_t* canvas, int32_t stride, int32_t height, int32_t x, int32_t y, uint16_t pattern,
                     int32_t palette, uint32_t flags, const uint8_t* bg_mask, uint8_t* written) {
    const bool behind = (flags & kTileBehind) && bg_mask;
    for (int i = 0; i < 8; ++i) {
        const int32_t row = y + i;
        if (row < 0 || row >= height) continue;
        const uint16_t address = pattern + ((flags & kTileMirrorY) ? 7 - i : i);
        // A tile is 16 bytes: eight rows of the low plane, then eight of the high plane.
        const uint8_t low = cyc_render_chr(address), high = cyc_render_chr(address + 8);
        for (int j = 0; j < 8; ++j) {
            const int32_t column = x + j;
            if (column < 0 || column >= stride) continue;
            const int colour = pixel_colour(low, high, j, flags & kTileMirrorX);
            const int32_t at = row * stride + column;
            if (!colour || (behind && bg_mask[at])) continue;
            // Four entries per palette: palette 5 with colour 2 is entry 22.
            canvas[at] = cyc_render_color(palette * 4 + colour);
            if (written) written[at] = 1;
        }
    }
}

void cyc_render_sprites(uint32_t* canvas, int32_t stride, int32_t height, int32_t x_offset,
                        const uint8_t* bg_mask, CycSpriteFilter filter, void* filter_user) {
    const uint8_t* oam = cyc_render_oam();
    // Painted from the last sprite to the first, so that lower numbers cover higher ones.
    for (int sprite = kSpriteCount - 1; sprite >= 0; --sprite) {
        const uint8_t* entry = oam + sprite * 4;
        const int sprite_y = entry[0], tile = entry[1], attributes = entry[2], sprite_x = entry[3];
        if (sprite_y > kLastSpriteY) continue;
        const int first_line = sprite_y + 1;
        // Whether sprites show, their height and their pattern table come from the first line and
        // hold for the whole sprite. Only the hiding at the left edge is read again for each line.
        const uint8_t first_mask = cyc_render_line_mask(first_line);
        if (!(first_mask & kMaskShowSprites)) continue;
        int32_t canvas_x = x_offset + sprite_x;
        const int32_t unmoved = canvas_x;
        if (filter && !filter(sprite, sprite_x, first_line, &canvas_x, filter_user)) continue;
        // Compared after the filter ran, so a filter that accepts the sprite without changing the
        // position leaves the left-edge rule in force.
        const bool moved = canvas_x != unmoved;

        const int sprite_height = cyc_render_line_sprite16(first_line) ? 16 : 8;
        const uint16_t table = cyc_render_line_sprite_table(first_line);
        const int palette = 4 + (attributes & kAttrPalette);
        const bool behind = (attributes & kAttrBehind) && bg_mask;
        for (int r = 0; r < sprite_height; ++r) {
            const int line = first_line + r;
            if (line >= height || line >= kScreenHeight) break;
            // Mirroring runs over the full height, so in a 16-line sprite the two tiles also
            // change places: r = 0 reads row 15.
            const int row = (attributes & kAttrMirrorY) ? sprite_height - 1 - r : r;
            // For 16-line sprites bit 0 of the tile number picks the table and the line's setting
            // is ignored. Tile 5 at row 9 is 0x1000 + 4 * 16 + 16 + 1 = 0x1051.
            const uint16_t address = sprite_height == 8 ? table + tile * 16 + row
                                                        : ((tile & 1) * 0x1000) + (tile & 0xFE) * 16 +
                                                              (row >= 8 ? 16 : 0) + (row & 7);
            const uint8_t low = cyc_render_chr(address), high = cyc_render_chr(address + 8);
            // The leftmost 8 pixels of a line may hide sprites; a sprite moved elsewhere is no longer there.
            const bool hide_left = !(cyc_render_line_mask(line) & kMaskShowSpritesLeft) && !moved;
            for (int j = 0; j < 8; ++j) {
                const int32_t column = canvas_x + j;
                if (column < 0 || column >= stride) continue;
                // Tested with the sprite's own X, because canvas columns are shifted by
                // `x_offset`.
                if (hide_left && sprite_x + j < 8) continue;
                const int colour = pixel_colour(low, high, j, attributes & kAttrMirrorX);
                const int32_t at = line * stride + column;
                if (!colour || (behind && bg_mask[at])) continue;
                canvas[at] = cyc_render_color(palette * 4 + colour);
            }
        }
    }
}
