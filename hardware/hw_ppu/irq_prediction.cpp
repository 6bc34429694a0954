// The bound behind the A12 IRQ prediction.
//
// A fetch line puts pattern addresses on the bus in 8-dot groups: a nametable and an attribute fetch with
// A12 low, then two pattern fetches with A12 from the table in use. A low of four dots is at most two CPU
// cycles long (16 of 12 ticks on NTSC, 20 of 16 on PAL), so it never separates counted rises; only a whole
// group at the other table, the sprite fetches, the two nametable fetches that end the line and the idle
// first dot of the next do. With 8x8 sprites that leaves two counted rises a line (the prefetch after the
// sprites, the first tile after the line's end); with 8x16 sprites, whose tables follow the tiles, up to
// four more among the sprite groups. The bound adds a rise to each for the dot-0 fetch.
#include "hardware/hw_ppu/irq_prediction.h"

#include "hardware/hw_timing.h"

namespace {

constexpr unsigned kRisesPer8x8Line = 3;
constexpr unsigned kRisesPer8x16Line = 8;
constexpr unsigned kRisesAfterPicture = 2;
// Dots given away before a line where the rises may begin, for the frame's skipped dot and the dot grid.
constexpr uint64_t kLeadDots = 2;

} // namespace

unsigned a12_rises_in_line(int line, bool sprite16, int pre_render_line) {
    if (line < kPostRenderLine || line == pre_render_line)
        return sprite16 ? kRisesPer8x16Line : kRisesPer8x8Line;
    return line == kPostRenderLine ? kRisesAfterPicture : 0;
}

uint64_t a12_rises_dots_ahead(unsigned rises, int line, int dot, bool sprite16, int pre_render_line,
                              uint64_t horizon) {
    unsigned possible = a12_rises_in_line(line, sprite16, pre_render_line);
    if (possible >= rises) return 0;
    // The next line's dot 0, then line after line.
    uint64_t ahead = uint64_t(kDotsPerLine - dot);
    uint64_t frames_crossed = 0;
    for (;;) {
        line = line == pre_render_line ? 0 : line + 1;
        if (line == 0) ++frames_crossed;
        const uint64_t lead = kLeadDots + frames_crossed;
        if (ahead >= horizon + lead) return horizon;
        possible += a12_rises_in_line(line, sprite16, pre_render_line);
        if (possible >= rises) return ahead > lead ? ahead - lead : 1;
        ahead += kDotsPerLine;
    }
}
