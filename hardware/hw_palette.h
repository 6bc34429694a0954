// The console's colours: the only table that turns the PPU's colour indices into RGB.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kPaletteColours = 512;
constexpr uint16_t kPaletteIndexMask = kPaletteColours - 1;

// 0xAARRGGBB by emphasis bits x 64 + colour number. The first power-on fills it.
extern uint32_t hw_palette_argb[kPaletteColours];

void hw_palette_init();
