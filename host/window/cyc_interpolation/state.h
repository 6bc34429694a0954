// What the interpolation's files share: the three frames, the lock and the attached table.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "host/game/cyc_host_extras.h"
#include "host/window/cyc_interpolation.h"

namespace interpolation {

constexpr int kLines = 240;
constexpr int kMinRate = 60, kMaxRate = 360, kDefaultRate = 120;

inline int32_t s_enabled = 0;
inline int32_t s_rate = kDefaultRate;
inline bool s_match_display = false;
inline SDL_mutex* s_lock = nullptr;
inline double s_phase = 0;
inline CycInterpFrame s_frames[3];
inline int s_work = 2, s_new = 1, s_old = 0;
inline uint64_t s_captures = 0, s_fractional = 0;
inline CycHostExtras* s_host = nullptr;
inline const uint32_t* (*s_original_present)(void*, int*, int*) = nullptr;
inline void* s_original_ctx = nullptr;

// Taken only when it exists.
class Lock {
public:
    Lock() {
        if (s_lock) SDL_LockMutex(s_lock);
    }
    ~Lock() {
        if (s_lock) SDL_UnlockMutex(s_lock);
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
    return s_frames[s_work];
}

} // namespace interpolation
