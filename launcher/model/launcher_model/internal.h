// Helpers shared by the model's sources.
#pragma once

#include <cstddef>
#include <cstring>

#include "launcher/model/launcher_model.h"

// Copies at most `capacity - 1` bytes and terminates; null copies "".
inline void lm_copy(char* out, size_t capacity, const char* text) {
    if (!capacity) return;
    size_t length = text ? strnlen(text, capacity - 1) : 0;
    if (length) memcpy(out, text, length);
    out[length] = 0;
}
template <size_t N>
inline void lm_copy(char (&out)[N], const char* text) {
    lm_copy(out, N, text);
}

inline int lm_clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

inline bool lm_empty(const char* text) {
    return !text || !*text;
}

// Normalisations that init and restore-defaults share.
int lm_normal_rewind_depth(int depth);
int lm_normal_rewind_interval(int interval);
