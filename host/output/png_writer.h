// Pictures as uncompressed 24-bit PNG files. `pixels` are 0xAARRGGBB, in rows `stride` pixels apart.
#pragma once

#include <cstdint>
#include <cstdio>

// Both return 0, or -1 for a picture that is empty or too large for one chunk and when the write fails.
int zp_png_write_argb(const char* path, const uint32_t* pixels, int width, int height, int stride);
// Leaves the file open.
int zp_png_write_argb_file(FILE* file, const uint32_t* pixels, int width, int height, int stride);
