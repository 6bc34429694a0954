// What a PPU record and its frame outputs must hold before a save state may put them in place. The PPU
// indexes tables and memories with these fields, so a damaged file must be refused rather than run.
#include <algorithm>

#include "hardware/hw_ppu.h"
#include "hardware/hw_ppu/raster.h"
#include "hardware/hw_ppu/scroll.h"
#include "util/byte_order.h"

using namespace dot_exact;

namespace {

constexpr uint16_t kColourIndexLimit = 512; // 64 colours under eight emphasis combinations
constexpr uint8_t kPaletteEntryMask = 0x3F;

} // namespace

bool ppu_state_check(const Ppu& record) {
    return record.scanline <= pre_render_line() && record.dot <= kLastDot && record.v <= kScrollMask &&
           record.t <= kScrollMask && record.fine_x < kTileSize && record.oam2_addr < kSecondaryOamSize &&
           std::ranges::all_of(record.palette, [](uint8_t entry) { return entry <= kPaletteEntryMask; });
}

bool ppu_frame_outputs_check(std::span<const uint8_t> index, std::span<const uint8_t> lines) {
    if (index.size() != sizeof hw_frame_index || lines.size() != sizeof hw_frame_lines) return false;
    for (size_t offset = 0; offset < index.size(); offset += sizeof(uint16_t)) {
        if (load_le<uint16_t>(&index[offset]) >= kColourIndexLimit) return false;
    }
    for (size_t offset = 0; offset < lines.size(); offset += sizeof(HwFrameLine)) {
        if (lines[offset + offsetof(HwFrameLine, fine_x)] >= kTileSize) return false;
    }
    return true;
}

bool ppu_raster_check(const HwPpuRaster& raster) {
    constexpr size_t kPipeLength = sizeof HwPpuRaster::pipe_pixels;
    return raster.drawing <= 1 && raster.row < std::size(HwPpuRaster{}.tiles) &&
           raster.pipe_count <= kPipeLength && raster.pipe_pending <= kPipeLength &&
           raster.pipe_valid <= kPipeLength;
}
