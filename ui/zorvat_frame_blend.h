// A picture filter that shows each frame as the average of it and the frame before, so that sprites a game
// draws only on every other frame look steady. It averages the four bytes of a pixel apart, so any 32-bit
// layout works. Frames are caller-owned: pointer, width, height and pitch in bytes (at least width x 4).
#pragma once

#include <cstdint>

struct ZorvatFrameBlend {
    uint32_t* previous; // the stored frame, width x height packed rows; owned
    uint64_t capacity;  // pixels `previous` holds; it only grows
    int32_t width;
    int32_t height;
    uint32_t has_previous; // `previous` holds a frame of this size
};

// Null when memory runs out.
ZorvatFrameBlend* zorvat_frame_blend_create();
void zorvat_frame_blend_destroy(ZorvatFrameBlend* blend);
// The next apply passes its frame through and stores it.
void zorvat_frame_blend_reset(ZorvatFrameBlend* blend);
// Averages the frame with the stored one in place and stores the frame as it came; 1 when it blended, 0 for
// the first frame of a size (passed through and stored) and for refused arguments (nothing touched).
int zorvat_frame_blend_apply(ZorvatFrameBlend* blend, uint32_t* pixels, int width, int height, int pitch);
// Averages the frame with the stored one in place and stores nothing, for a frame shown again while the game
// is held; 1 when it blended.
int zorvat_frame_blend_apply_holding(ZorvatFrameBlend* blend, uint32_t* pixels, int width, int height,
                                     int pitch);

// The average of the bytes of a and b, each rounded down, without a carry from one byte into the next.
inline uint32_t zorvat_frame_blend_average(uint32_t a, uint32_t b) {
    return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu);
}
