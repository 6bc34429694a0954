/*
 * Keeps one unblended input frame and averages the next one with it in the caller's buffer. Both
 * apply calls check their arguments, let fit size the store, and blend only when a frame of that
 * size is stored. zorvat_frame_blend_apply replaces the stored frame with each input, while the
 * holding variant only reads it, so repeated calls with the same input give the same output.
 */
#include "ui/zorvat_frame_blend.h"

#include <cstdlib>
#include <cstring>

namespace {

// The 64-bit product keeps width * 4 from overflowing int, so a huge width cannot wrap and pass
// the pitch test.
bool frame_ok(const uint32_t* pixels, int width, int height, int pitch) {
    return pixels && width > 0 && height > 0 &&
           static_cast<int64_t>(pitch) >= static_cast<int64_t>(width) * 4;
}

uint32_t* row_of(uint32_t* pixels, int pitch, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<int64_t>(pitch) * y);
}

// Makes the buffer fit a frame of this size; a new size forgets the stored frame. False when growing fails,
// with the filter as it was.
bool fit(ZorvatFrameBlend* blend, int width, int height) {
    if (blend->previous && blend->width == width && blend->height == height) return true;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // A smaller frame reuses the larger block, so going from 640 x 480 to 320 x 240 allocates
    // nothing and cannot fail.
    if (!blend->previous || blend->capacity < pixels) {
        void* grown = std::realloc(blend->previous, pixels * sizeof(uint32_t));
        if (!grown) return false;
        blend->previous = static_cast<uint32_t*>(grown);
        blend->capacity = pixels;
    }
    blend->width = width;
    blend->height = height;
    blend->has_previous = 0;
    return true;
}

} // namespace

ZorvatFrameBlend* zorvat_frame_blend_create() {
    return static_cast<ZorvatFrameBlend*>(std::calloc(1, sizeof(ZorvatFrameBlend)));
}

void zorvat_frame_blend_destroy(ZorvatFrameBlend* blend) {
    if (!blend) return;
    std::free(blend->previous);
    std::free(blend);
}

void zorvat_frame_blend_reset(ZorvatFrameBlend* blend) {
    if (blend) blend->has_previous = 0;
}

int zorvat_frame_blend_apply(ZorvatFrameBlend* blend, uint32_t* pixels, int width, int height, int pitch) {
    if (!blend || !frame_ok(pixels, width, height, pitch) || !fit(blend, width, height)) return 0;
    uint32_t* stored = blend->previous;
    if (!blend->has_previous) {
        for (int y = 0; y < height; ++y)
            std::memcpy(stored + static_cast<int64_t>(y) * width, row_of(pixels, pitch, y),
                        static_cast<size_t>(width) * sizeof(uint32_t));
        blend->has_previous = 1;
        return 0;
    }
    // Each output is the average of two inputs, never of an output: the stored pixel takes the incoming one.
    for (int y = 0; y < height; ++y) {
        uint32_t* row = row_of(pixels, pitch, y);
        uint32_t* last = stored + static_cast<int64_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t in = row[x];
            row[x] = zorvat_frame_blend_average(in, last[x]);
            // Uses the copy in, since row[x] already holds the blend. For a byte that goes 200, 0,
            // 200 the outputs are 200, 100, 100.
            last[x] = in;
        }
    }
    return 1;
}

int zorvat_frame_blend_apply_holding(ZorvatFrameBlend* blend, uint32_t* pixels, int width, int height,
                                     int pitch) {
    if (!blend || !frame_ok(pixels, width, height, pitch) || !fit(blend, width, height)) return 0;
    // fit clears has_previous when the size changes, so a held frame of a new size stays as it
    // came until zorvat_frame_blend_apply has stored one.
    if (!blend->has_previous) return 0;
    const uint32_t* stored = blend->previous;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = row_of(pixels, pitch, y);
        const uint32_t* last = stored + static_cast<int64_t>(y) * width;
        for (int x = 0; x < width; ++x)
            row[x] = zorvat_frame_blend_average(row[x], last[x]);
    }
    return 1;
}
