// The PPU's records and frame outputs.
#include "hardware/hw_ppu.h"

Ppu ppu;
HwPpuRaster hw_ppu_raster;

uint16_t hw_frame_index[kScreenPixels];
uint8_t hw_frame_bg[kScreenPixels];
HwFrameLine hw_frame_lines[kScreenHeight];
