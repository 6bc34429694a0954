// The picture-native renderer's dot clock against the master clock.
//
// `nat_clock` counts dots since power-on, starting at 1; the dot worked while it holds n has its first phase
// on master tick (n - 1) x D + P, D being the ticks of a dot and P the phase of the dot grid that the
// power-on fixed. Running every tick before M therefore leaves the clock at `dots_at`(M).
#pragma once

#include <cstdint>

#include "hardware/hw_timing.h"

struct NativeTime {
    uint64_t ticks_per_cycle; // T
    uint64_t ticks_per_dot;   // D
    uint64_t phase;           // P: 4 - alignment on NTSC, 5 - the power-on phase on PAL

    static constexpr NativeTime ntsc(unsigned alignment) {
        return {uint64_t(kNtsc.ticks_per_cycle), uint64_t(kNtsc.ticks_per_dot),
                uint64_t(kNtsc.ticks_per_dot) - alignment};
    }
    static constexpr NativeTime pal(unsigned power_on_phase) {
        return {uint64_t(kPal.ticks_per_cycle), uint64_t(kPal.ticks_per_dot),
                uint64_t(kPal.ticks_per_dot) - power_on_phase};
    }

    // The dot clock once every tick before master time `m` has run.
    constexpr uint64_t dots_at(uint64_t m) const {
        return m <= phase ? 1 : (m - 1 - phase) / ticks_per_dot + 2;
    }
    // The master tick of the first phase of the dot worked while the clock holds `n`.
    constexpr uint64_t tick_of_dot(uint64_t n) const { return (n - 1) * ticks_per_dot + phase; }
    // The CPU cycle that boards are told for that dot.
    constexpr uint64_t cycle_of_dot(uint64_t n) const { return tick_of_dot(n) / ticks_per_cycle; }
    // The first master time whose `dots_at` has passed dot `n`.
    constexpr uint64_t deadline_of_dot(uint64_t n) const { return tick_of_dot(n) + 1; }
};

// The conversions of the machine in the slot.
NativeTime native_time();
