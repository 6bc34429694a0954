// The PPU's records and frame outputs.
#include "hardware/cyc_mod_slots.h"
#include "hardware/hw_ppu.h"

// Defines the PPU state that the rest of the program shares; being global, it starts zeroed, the
// hook null.
Ppu ppu;
HwPpuRaster hw_ppu_raster;

uint16_t hw_frame_index[kScreenPixels];
uint8_t hw_frame_bg[kScreenPixels];
HwFrameLine hw_frame_lines[kScreenHeight];

bool cyc_background_enabled;
uint8_t cyc_background_pipe[4];
void (*cyc_background_output)(unsigned pixel, unsigned emphasis, bool greyscale);
