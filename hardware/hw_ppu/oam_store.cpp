// OAM filled by a run of $2004 writes, two CPU cycles apart, during vertical blank: for a caller that has run
// the PPU through the stores' cycles without them, and now puts them in at their dots.
#include <algorithm>

#include "hardware/hw_ppu/dot_exact.h"
#include "hardware/hw_ppu/io_latch.h"
#include "hardware/hw_ppu/sprite_evaluation.h"

using namespace dot_exact;

namespace {

constexpr int kDotsPerCycle = kNtsc.ticks_per_cycle / kNtsc.ticks_per_dot;
constexpr int kStoreSpacing = 2 * kDotsPerCycle;

// The I/O latch as it was before the stores' cycles ran.
struct IoLatch {
    uint8_t bus;
    uint64_t clock;
    uint64_t deadline[8];
    uint64_t next;
};
IoLatch oam_store_io;

} // namespace

uint32_t ppu_oam_store_window() {
    const int last_line = hw_region_timing.pal ? kPalFirstRefreshLine - 1 : kNtsc.pre_render_line() - 1;
    if (!within(ppu.scanline, kPostRenderLine, last_line)) return 0;
    const int dots = (last_line + 1 - ppu.scanline) * kDotsPerLine - ppu.dot;
    return dots / kDotsPerCycle - (dots > 2);
}

void ppu_oam_store_begin() {
    oam_store_io = {ppu.io_bus, ppu.io_decay_clock, {}, ppu.io_decay_next};
    std::ranges::copy(ppu.io_decay_deadline, oam_store_io.deadline);
}

void ppu_oam_store_commit(const uint8_t* bytes, uint32_t count, uint64_t first_dots, uint64_t dots) {
    ppu.io_bus = oam_store_io.bus;
    ppu.io_decay_clock = oam_store_io.clock;
    ppu.io_decay_next = oam_store_io.next;
    std::ranges::copy(oam_store_io.deadline, ppu.io_decay_deadline);
    if (count == 0) {
        io_bus_decay_span(dots);
        return;
    }
    io_bus_decay_span(first_dots);
    for (uint32_t i = 0; i < count; ++i) {
        if (i != 0) io_bus_decay_span(kStoreSpacing);
        drive_io_bus(bytes[i]);
        store_oam(bytes[i]);
    }
    io_bus_decay_span(dots - first_dots - kStoreSpacing * (count - 1));
}
