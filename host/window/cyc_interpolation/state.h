// What the interpolation's files share: the three frames, the lock and the attached table.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "hardware/hw_timing.h"
#include "host/game/cyc_host_extras.h"
#include "host/window/cyc_interpolation.h"

namespace interpolation {

constexpr int kLines = kScreenHeight;
constexpr int kMinRate = 60, kMaxRate = 360, kDefaultRate = 120;

// The interpolation's settings, schedule and counters. The game's extension describes its frames through
// calls that carry no context, so the program has one, `s_interp` (setup.cpp).
struct Interpolation {
    int32_t enabled = 0;
    int32_t rate = kDefaultRate;
    bool match_display = false;
    SDL_mutex* lock = nullptr;
    double phase = 0;
    int work = 2, newest = 1, oldest = 0; // which of the frames each is
    uint64_t captures = 0, fractional = 0;
    CycHostExtras* host = nullptr;
    const uint32_t* (*original_present)(void*, int*, int*) = nullptr;
    void* original_ctx = nullptr;
};
extern Interpolation s_interp;
// The three frames, apart from the record so that they stay zero-filled in .bss.
extern CycInterpFrame s_frames[3];

// Taken only when it exists.
class Lock {
public:
    Lock() {
        if (s_interp.lock) SDL_LockMutex(s_interp.lock);
    }
    ~Lock() {
        if (s_interp.lock) SDL_UnlockMutex(s_interp.lock);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

// Grows a buffer to `count` elements, keeping nothing; false when memory ran out.
template <typename Element>
bool grow(Element*& buffer, uint64_t& capacity, uint64_t count) {
    if (capacity >= count) return true;
    auto* grown = static_cast<Element*>(std::realloc(buffer, count * sizeof(Element)));
    if (!grown) return false;
    buffer = grown;
    capacity = count;
    return true;
}

inline CycInterpFrame& work() {
    return s_frames[s_interp.work];
}

} // namespace interpolation
