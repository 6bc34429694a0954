// The picture beside a save-state file: "PATH.thumb" next to the state at PATH. The file is the SHA-1 of the
// state block it shows (20 bytes), then 192 x 108 pixels row by row, each 0xAARRGGBB in four bytes, lowest
// first. A picture whose digest is not that of the state beside it belongs to an older state and is not
// shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kCycThumbWidth = 192, kCycThumbHeight = 108;
inline constexpr size_t kCycThumbFileSize = 20 + kCycThumbWidth * kCycThumbHeight * 4; // 82,964

std::string cyc_state_thumb_path(const char* state_path);

// Writes the picture of `state` (its block as stored at `state_path`) through a temporary file; false when
// that fails, and the file there stays as it was.
bool cyc_state_thumb_write(const char* state_path, const uint8_t* state, size_t state_size,
                           const uint32_t pixels[kCycThumbWidth * kCycThumbHeight]);
// Reads the picture of `state`; the pixels come back opaque. False, with `pixels` untouched, when there is no
// file of the right size or it shows another state.
bool cyc_state_thumb_read(const char* state_path, const uint8_t* state, size_t state_size,
                          uint32_t pixels[kCycThumbWidth * kCycThumbHeight]);
