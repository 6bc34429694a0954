// Timing, input, picture, memories and sound for the host.
#include "hardware/cyc_machine.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "hardware/hw_palette.h"
#include "hardware/hw_ppu.h"

#include <algorithm>

// Exposes the machine's global records to the host through free functions. The memory accessors
// hand out pointers into live state, not copies, so the bytes behind them change as the machine
// runs. The ARGB picture differs: cyc_frame_argb converts the index frame into a buffer kept here.
// Setters that move the point where the renderer must next act also zero ppu_native_deadline,
// which drops the limit worked out before.
static_assert(kCycCpuRamSize == kCpuRamSize && kCycPaletteSize == sizeof ppu.palette &&
              kCycOamSize == sizeof ppu.oam);

namespace {

// Overwritten by each cyc_frame_argb call; a host that needs an older picture must copy it.
uint32_t frame_argb[kScreenPixels];

} // namespace

const char* cyc_hw_name() {
    return "neszorvat";
}

CycRegion cyc_region() {
    return hw_region_timing.pal ? kRegionPal : kRegionNtsc;
}

double cyc_cpu_hz() {
    return hw_region_clock().cpu_hz;
}

double cyc_frame_seconds() {
    return hw_region_clock().frame_seconds;
}

void cyc_set_observe_line(int32_t line) {
    hw_observe_line = line;
    ppu_native_deadline = 0; // the renderer watches that line's start
}

uint32_t cyc_cart_mapper() {
    return hw_cart.mapper;
}

bool cyc_prg_code_modified() {
    return hw_prg_modified;
}

bool cyc_prg_data_modified() {
    return hw_prg_data_modified;
}

void cyc_fast_path_counts(CycFastPathCounts* counts) {
    *counts = {
        .native_interval_cycles = hw_native_interval_cycles,
        .native_interval_spans = hw_native_interval_spans,
        .sprite_spans = ppu_native_sprite_spans,
        .sprite_dots = ppu_native_sprite_dots,
        .raster_tiles = ppu_native_raster_tiles,
        .apu_event_spans = apu_native_event_spans,
        .apu_event_cycles = apu_native_event_cycles,
    };
}

const char* cyc_native_interval_block_reason() {
    return hw_native_interval_block_reason();
}

// An older header without the NES 2.0 mark gives false, whatever its timing field holds.
bool cyc_cart_region() {
    return hw_cart.header.nes2 && hw_cart.header.timing == kTimingPal;
}

bool cyc_extra_scanlines_supported() {
    return hw_cart.mapper == kMapperMmc1 || hw_cart.mapper == kMapperUxrom || hw_cart.mapper == kMapperMmc3;
}

uint16_t cyc_extra_scanlines() {
    return hw_extra_timing.scanlines;
}

// A count of 0 passes on every board, so the extra lines can always be turned off. A refused count
// leaves the setting and the deadline as they were.
bool cyc_set_extra_scanlines(uint32_t count) {
    if (count > kMaxExtraScanlines || (count != 0 && !cyc_extra_scanlines_supported())) return false;
    hw_extra_timing.scanlines = count;
    ppu_native_deadline = 0; // worked out for the old frame length
    return true;
}

void cyc_set_controller(int port, uint8_t buttons) {
    hw_set_controller(port, buttons);
}

const uint16_t* cyc_frame_index() {
    return hw_frame_index;
}

const uint32_t* cyc_frame_argb() {
    std::ranges::transform(hw_frame_index, frame_argb,
                           [](uint16_t index) { return hw_palette_argb[index & kPaletteIndexMask]; });
    return frame_argb;
}

uint8_t* cyc_cpu_ram() {
    return hw.ram;
}

// A board without work RAM gives size 0 and null, which the memory hash takes as an empty span.
uint8_t* cyc_cart_ram(size_t* size) {
    *size = hw_cart.wram_present ? hw_cart.wram_size : 0;
    return hw_cart.wram_present ? hw_cart.wram : nullptr;
}

// CHR RAM shares one buffer with the CHR data and starts at chr_ram_offset.
uint8_t* cyc_chr_ram(size_t* size) {
    *size = hw_cart.chr_ram_size;
    return hw_cart.chr_ram_size ? hw_cart_chr_data + hw_cart.chr_ram_offset : nullptr;
}

uint8_t* cyc_ppu_ciram(size_t* size) {
    *size = hw_cart.header.four_screen ? kFourScreenCiramSize : kConsoleCiramSize;
    return ppu.ciram;
}

uint8_t* cyc_ppu_palette() {
    return ppu.palette;
}

uint8_t* cyc_ppu_oam() {
    return ppu.oam;
}

// A rate of zero or below turns the sound off; the result follows from the rate alone.
bool cyc_audio_enable(int32_t rate) {
    apu_audio_enable(rate > 0, rate);
    return rate > 0;
}

size_t cyc_audio_read(int16_t* samples, size_t count) {
    return apu_audio_read(samples, count);
}

void cyc_set_audio_synthesis(int mode) {
    apu_set_audio_synthesis(mode);
}

int cyc_audio_synthesis() {
    return apu_audio_synthesis();
}

void cyc_set_console(int console) {
    apu_set_console(console);
}

int cyc_console() {
    return apu_console();
}

const char* cyc_console_name(int console) {
    switch (console) {
    case kConsoleNes: return "nes";
    case kConsoleFamicom: return "famicom";
    default: return "default";
    }
}
