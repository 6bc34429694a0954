// Power-on of everything but the CPU.
#include "hardware/cyc_machine.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_disk.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "hardware/hw_palette.h"
#include "hardware/hw_ppu.h"

#include <utility>

// Puts the machine's records, board, PPU and APU into their starting state. cyc_ram_init and the
// region request are stored choices that take effect at the next cyc_power_on.
int32_t cyc_ram_init = kRamInitPattern;

namespace {

CycRegion region_request = kRegionNtsc;

uint8_t initial_ram_byte(size_t index) {
    switch (cyc_ram_init) {
    case kRamInitZeros: return 0x00;
    case kRamInitOnes: return 0xFF;
    default: return hw_power_on_pattern(index);
    }
}

void clear_records(uint32_t alignment) {
    const bool pal = region_request == kRegionPal;
    hw = {.align = uint8_t(alignment % kNtsc.ticks_per_dot)};
    // With 4 ticks a dot on NTSC and 5 on PAL, alignment 7 gives align 3 and, on PAL, phase 2.
    hw_region_timing = {.pal = pal, .phase = uint8_t(pal ? alignment % kPal.ticks_per_dot : 0)};
    hw_extra_timing = {};
    cyc_zapper_attach(0);
    for (size_t index = 0; index < kCpuRamSize; ++index)
        hw.ram[index] = initial_ram_byte(index);

    hw_native_interval = {};
    hw_native_interval_spans = hw_native_interval_cycles = hw_native_oam_spans = hw_native_oam_cycles = 0;
}

} // namespace

bool cyc_set_region(uint32_t region) {
    // A refused region, such as PAL for a disk system, leaves the earlier request standing.
    if (region > kRegionPal || (region == kRegionPal && cyc_is_fds())) return false;
    region_request = CycRegion(region);
    return true;
}

void cyc_power_on(uint32_t alignment) {
    static bool palette_built = false;
    if (!std::exchange(palette_built, true)) hw_palette_init();

    // Must come first, since it replaces hw whole and would wipe what later steps set there.
    clear_records(alignment);
    hw_cart_power_on();
    ppu_power_on();
    apu_power_on();
    hw_frame_done = false;
    hw_dma_stalls = 0;

    // Of cycle 0's first tick only the APU's step and a second dot phase take place.
    if ((hw_region_timing.pal ? hw_region_timing.phase : hw.align) == kHalfDotTicks) ppu_half_dot();
    apu_cycle();
    // Tick 0 has been dealt with above; tick 1 is also where machine_grant accepts an interval.
    hw.tick = 1;
}
