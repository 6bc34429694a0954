// A picture filter that softens flashing: it measures each frame's channel averages on a coarse grid and,
// when they jump from the frame shown before by more than a limit, shows the frame only part of the way
// there. A single jump is eased over at most two frames; jumps that keep reversing keep it easing for 44
// frames after each reversal. Bytes 0, 1 and 2 of a pixel are measured and eased, byte 3 is carried.
#pragma once

#include <cstdint>

struct ZorvatFlashGuard {
    uint32_t* shown;   // the last output frame, width x height packed rows; owned
    uint64_t capacity; // pixels `shown` holds; it only grows
    int32_t width;
    int32_t height;
    uint32_t has_previous;
    int32_t limit;        // 0..255, default 12: the largest change of a channel average that passes; 0 is off
    int32_t shown_avg[3]; // channel averages of the last output, bytes 0, 1, 2
    int32_t input_avg[3]; // channel averages of the last input
    int32_t limited_run;  // frames limited in a row
    int32_t last_direction; // +1 the last large change brightened, -1 it darkened, 0 none yet
    int32_t alert;          // frames left of the flashing alert
    uint64_t frames;        // frames measured
    uint64_t limited_frames;
    uint64_t flashes;   // reversals that came while no alert ran
    int32_t max_change; // largest change between inputs
};

struct ZorvatFlashGuardStats {
    uint64_t frames;
    uint64_t limited_frames;
    uint64_t flashes;
    int32_t max_change;
    int32_t active; // 1 while the alert runs
};

inline constexpr int32_t kZorvatFlashGuardDefaultLimit = 12;
inline constexpr int32_t kZorvatFlashGuardAlertFrames = 44;

// Null when memory runs out.
ZorvatFlashGuard* zorvat_flash_guard_create();
void zorvat_flash_guard_destroy(ZorvatFlashGuard* guard);
void zorvat_flash_guard_set_limit(ZorvatFlashGuard* guard, int limit); // clamped to 0..255
int zorvat_flash_guard_get_limit(const ZorvatFlashGuard* guard);
// Forgets the shown frame and the alert; the statistics stay.
void zorvat_flash_guard_reset(ZorvatFlashGuard* guard);
// Processes one frame in place; 1 when it was eased.
int zorvat_flash_guard_apply(ZorvatFlashGuard* guard, uint32_t* pixels, int width, int height, int pitch);
void zorvat_flash_guard_get_stats(const ZorvatFlashGuard* guard, ZorvatFlashGuardStats* stats);

// The channel averages of a frame from every fourth column of every second row, rounded down.
void zorvat_flash_guard_measure(const uint32_t* pixels, int width, int height, int pitch, int32_t out[3]);
