// What a PPU record and its frame outputs must hold before a save state may put them in place. The PPU
// indexes tables and memories with these fields, so a damaged file must be refused rather than run. The
// values of each field are given where its record's table lists it; what depends on the region is checked
// here.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/raster.h"
#include "hardware/hw_ppu/scroll.h"
#include "hardware/stored_fields.h"
#include "util/byte_order.h"

using namespace dot_exact;

namespace {

constexpr uint16_t kColourIndexLimit = 512; // 64 colours under eight emphasis combinations
constexpr uint8_t kCtrlBits = 0x38;         // bits 3-5 of $2000

constexpr size_t kPipeLength = sizeof HwPpuRaster::pipe_pixels;
constexpr uint8_t kRasterRows = std::size(HwPpuRaster{}.tiles);

// Only `drawing` and `raster_time` are still read; the rest keeps its place in the stored format.
#define FIELD(name, offset) STORED_FIELD(HwPpuRaster, name, offset)
constexpr StoredField kRasterFields[] = {
    FIELD(raster_time, 0).any(),
    FIELD(drawing, 8).flag(),
    FIELD(row, 9).below(kRasterRows),
    FIELD(nt_latch, 10).any(),
    FIELD(at_latch, 11).any(),
    FIELD(lo_latch, 12).any(),
    FIELD(last_palette, 13).any(),
    FIELD(pipe_count, 14).upto(kPipeLength),
    FIELD(pipe_pending, 15).upto(kPipeLength),
    FIELD(pipe_valid, 16).upto(kPipeLength),
    FIELD(reserved, 17).any(),
    FIELD(tile_mask, 24).any(),
    FIELD(tiles, 40).any(),
    FIELD(pipe_capture, 312).any(),
    FIELD(pipe_pixels, 328).any(),
};
#undef FIELD
static_assert(stored_fields_cover(kRasterFields, sizeof(HwPpuRaster)));

#define FIELD(name, offset) STORED_FIELD(HwFrameLine, name, offset)
constexpr StoredField kFrameLineFields[] = {
    FIELD(v, 0).upto(kScrollMask), FIELD(fine_x, 2).below(kTileSize), FIELD(ctrl, 3).upto(kCtrlBits),
    FIELD(mask, 4).any(),          FIELD(reserved, 5).any(),
};
#undef FIELD
static_assert(stored_fields_cover(kFrameLineFields, sizeof(HwFrameLine)));

} // namespace

const std::span<const StoredField> ppu_raster_fields = kRasterFields;
const std::span<const StoredField> ppu_frame_line_fields = kFrameLineFields;

bool ppu_state_check(const Ppu& record, char* error, size_t error_size) {
    return stored_fields_check(&record, ppu_fields, "ppu", error, error_size) &&
           record.scanline <= pre_render_line();
}

bool ppu_frame_outputs_check(std::span<const uint8_t> index, std::span<const uint8_t> lines, char* error,
                             size_t error_size) {
    if (index.size() != sizeof hw_frame_index || lines.size() != sizeof hw_frame_lines) return false;
    for (size_t offset = 0; offset < index.size(); offset += sizeof(uint16_t)) {
        if (load_le<uint16_t>(&index[offset]) >= kColourIndexLimit) return false;
    }
    for (size_t offset = 0; offset < lines.size(); offset += sizeof(HwFrameLine)) {
        if (stored_fields_hold(&lines[offset], kFrameLineFields)) continue;
        char name[32];
        std::snprintf(name, sizeof name, "hw_frame_lines[%zu]", offset / sizeof(HwFrameLine));
        return stored_fields_check(&lines[offset], kFrameLineFields, name, error, error_size);
    }
    return true;
}

bool ppu_raster_check(const HwPpuRaster& raster, char* error, size_t error_size) {
    return stored_fields_check(&raster, kRasterFields, "hw_ppu_raster", error, error_size);
}
