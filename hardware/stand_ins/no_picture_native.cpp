// Stands where the picture-native renderer would: every board runs on the dot-exact PPU.
#include "hardware/hw_ppu.h"

bool ppu_native_on = false;
uint64_t ppu_native_deadline = kPpuNever;

uint64_t ppu_handovers;
uint64_t ppu_native_sprite_spans, ppu_native_sprite_dots, ppu_native_raster_tiles;

void ppu_native_service(uint64_t) {}

void ppu_native_cart_write(uint16_t, bool) {}

void ppu_native_observe() {}
