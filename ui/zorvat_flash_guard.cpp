/*
 * Holds two sets of remembered averages: those of the previous input decide whether the picture
 * keeps reversing, and those of the previous output decide whether this frame is eased. They stay
 * apart because an eased output lags behind the input and would blur the real changes.
 * zorvat_flash_guard_apply drives the steps and writes its result into the caller's pixels. All
 * state lives in the guard, so one guard serves one sequence of frames, in display order.
 */
#include "ui/zorvat_flash_guard.h"

#include <cstdlib>
#include <cstring>

namespace {

const uint32_t* row_of(const uint32_t* pixels, int pitch, int y) {
    // The pitch counts bytes, hence the byte pointer; the 64-bit product keeps pitch * y from
    // overflowing int.
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                             static_cast<int64_t>(pitch) * y);
}

uint32_t* row_of(uint32_t* pixels, int pitch, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<int64_t>(pitch) * y);
}

int32_t magnitude(int32_t value) {
    return value < 0 ? -value : value;
}

// Leaves the buffer and the averages alone: with has_previous at 0 the next measured frame
// overwrites them before they are read.
void forget_frame(ZorvatFlashGuard* guard) {
    guard->has_previous = 0;
    guard->limited_run = 0;
    guard->last_direction = 0;
    guard->alert = 0;
}

void count_down_alert(ZorvatFlashGuard* guard) {
    if (guard->alert > 0) --guard->alert;
}

void keep_shown(ZorvatFlashGuard* guard, const uint32_t* pixels, int width, int height, int pitch) {
    for (int y = 0; y < height; ++y)
        std::memcpy(guard->shown + static_cast<int64_t>(y) * width, row_of(pixels, pitch, y),
                    static_cast<size_t>(width) * sizeof(uint32_t));
}

// Moves each colour byte k/256 of the way from the shown frame to the new one. The shift of a negative
// product floors, so the result never passes the shown value on the way down either.
void ease(ZorvatFlashGuard* guard, uint32_t* pixels, int width, int height, int pitch, int32_t k) {
    for (int y = 0; y < height; ++y) {
        uint32_t* row = row_of(pixels, pitch, y);
        uint32_t* shown = guard->shown + static_cast<int64_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t in = row[x], old = shown[x];
            uint32_t out = in & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const int32_t from = static_cast<int32_t>((old >> shift) & 0xFF);
                const int32_t to = static_cast<int32_t>((in >> shift) & 0xFF);
                // With k = 30, going from 0 to 100 adds 3000 >> 8 = 11, while going from 100 to 0
                // adds -3000 >> 8 = -12 and gives 88. As k stays below 256, the result lies
                // between both ends and fits its byte without a clamp.
                out |= static_cast<uint32_t>(from + (((to - from) * k) >> 8)) << shift;
            }
            row[x] = out;
            shown[x] = out;
        }
    }
}

} // namespace

void zorvat_flash_guard_measure(const uint32_t* pixels, int width, int height, int pitch, int32_t out[3]) {
    uint64_t sums[3] = {0, 0, 0};
    uint64_t rows = 0;
    for (int y = 0; y < height; y += 2, ++rows) {
        const uint32_t* row = row_of(pixels, pitch, y);
        for (int x = 0; x < width; x += 4) {
            sums[0] += row[x] & 0xFF;
            sums[1] += (row[x] >> 8) & 0xFF;
            sums[2] += (row[x] >> 16) & 0xFF;
        }
    }
    // Counts the columns the inner loop visits: a width of 5 samples columns 0 and 4, and (5 - 1)
    // / 4 + 1 = 2.
    uint64_t samples = rows * static_cast<uint64_t>((width - 1) / 4 + 1);
    if (samples < 1) samples = 1;
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<int32_t>(sums[c] / samples);
}

ZorvatFlashGuard* zorvat_flash_guard_create() {
    auto* guard = static_cast<ZorvatFlashGuard*>(std::calloc(1, sizeof(ZorvatFlashGuard)));
    if (guard) guard->limit = kZorvatFlashGuardDefaultLimit;
    return guard;
}

void zorvat_flash_guard_destroy(ZorvatFlashGuard* guard) {
    if (!guard) return;
    std::free(guard->shown);
    std::free(guard);
}

void zorvat_flash_guard_set_limit(ZorvatFlashGuard* guard, int limit) {
    if (guard) guard->limit = limit < 0 ? 0 : limit > 255 ? 255 : limit;
}

int zorvat_flash_guard_get_limit(const ZorvatFlashGuard* guard) {
    return guard ? guard->limit : 0;
}

void zorvat_flash_guard_reset(ZorvatFlashGuard* guard) {
    if (guard) forget_frame(guard);
}

int zorvat_flash_guard_apply(ZorvatFlashGuard* guard, uint32_t* pixels, int width, int height, int pitch) {
    if (!guard || !pixels || width <= 0 || height <= 0 ||
        static_cast<int64_t>(pitch) < static_cast<int64_t>(width) * 4 || guard->limit == 0)
        return 0;
    if (!guard->shown || guard->width != width || guard->height != height) {
        const uint64_t needed = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        if (!guard->shown || guard->capacity < needed) {
            // realloc leaves the old block valid when it fails, so the guard keeps its buffer and
            // size, and the frame passes unchanged.
            void* grown = std::realloc(guard->shown, needed * sizeof(uint32_t));
            if (!grown) return 0;
            guard->shown = static_cast<uint32_t*>(grown);
            guard->capacity = needed;
        }
        guard->width = width;
        guard->height = height;
        forget_frame(guard);
    }

    ++guard->frames;
    int32_t now[3];
    zorvat_flash_guard_measure(pixels, width, height, pitch, now);
    if (!guard->has_previous) {
        count_down_alert(guard);
        std::memcpy(guard->input_avg, now, sizeof now);
        keep_shown(guard, pixels, width, height, pitch);
        guard->has_previous = 1;
        guard->limited_run = 0;
        std::memcpy(guard->shown_avg, now, sizeof now);
        return 0;
    }

    // The change between inputs says whether the scene flashes: a large change against the direction of the
    // last one is a reversal, and reversals keep the alert running.
    int32_t sum = 0, change = 0;
    for (int c = 0; c < 3; ++c) {
        const int32_t d = now[c] - guard->input_avg[c];
        sum += d;
        if (magnitude(d) > change) change = magnitude(d);
    }
    if (change > guard->max_change) guard->max_change = change;
    // A change equal to the limit already counts as large here. When the channels cancel out, as
    // with +40, -40 and 0, there is no direction to compare, so last_direction stays as it was.
    if (sum == 0 || change < guard->limit) {
        count_down_alert(guard);
    } else {
        const int32_t direction = sum > 0 ? 1 : -1;
        // last_direction survives small changes, so a drop long after a rise still counts as a
        // reversal.
        if (guard->last_direction != 0 && guard->last_direction != direction) {
            if (guard->alert == 0) ++guard->flashes;
            guard->last_direction = direction;
            guard->alert = kZorvatFlashGuardAlertFrames;
        } else {
            guard->last_direction = direction;
            count_down_alert(guard);
        }
    }
    std::memcpy(guard->input_avg, now, sizeof now);

    int32_t jump = 0;
    for (int c = 0; c < 3; ++c)
        if (magnitude(now[c] - guard->shown_avg[c]) > jump) jump = magnitude(now[c] - guard->shown_avg[c]);
    // Without an alert, limited_run allows two eased frames and then the full picture: with a
    // limit of 12 and a uniform step from 0 to 100, the outputs are 11, 22 and 100. A running
    // alert lifts that cap, and as it was updated above, the reversing frame itself is covered.
    if (jump > guard->limit && (guard->limited_run <= 1 || guard->alert > 0)) {
        // jump is above a limit of at least 1 here, so the division is defined; 12 * 256 / 100
        // gives 30.
        int32_t k = guard->limit * 256 / jump;
        k = k < 1 ? 1 : k > 255 ? 255 : k;
        ease(guard, pixels, width, height, pitch, k);
        // Measured again because rounding in each byte can move the real averages away from what k
        // predicts.
        zorvat_flash_guard_measure(pixels, width, height, pitch, guard->shown_avg);
        ++guard->limited_run;
        ++guard->limited_frames;
        return 1;
    }
    guard->limited_run = 0;
    keep_shown(guard, pixels, width, height, pitch);
    std::memcpy(guard->shown_avg, now, sizeof now);
    return 0;
}

void zorvat_flash_guard_get_stats(const ZorvatFlashGuard* guard, ZorvatFlashGuardStats* stats) {
    if (!stats) return;
    *stats = {};
    // A null guard reports the zeroed statistics.
    if (!guard) return;
    stats->frames = guard->frames;
    stats->limited_frames = guard->limited_frames;
    stats->flashes = guard->flashes;
    stats->max_change = guard->max_change;
    stats->active = guard->alert > 0 ? 1 : 0;
}
