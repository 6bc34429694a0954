// What the machine shares with translated code. This build carries no translated program, so no native
// interval ever opens: every cycle is fully clocked and the counters stay 0.
#pragma once

#include <cstdint>

struct HwNativeInterval {
    // PRG ROM as each 4 KB slot of $8000-$FFFF shows it; the board layer keeps these current.
    const uint8_t* prg_slot[8];
};
inline HwNativeInterval hw_native_interval;

inline uint64_t hw_native_interval_spans;  // intervals closed since power-on
inline uint64_t hw_native_interval_cycles; // CPU cycles run in them

// A mod changed PRG bytes that may be code, or that are data. Loading a cartridge clears both.
inline bool hw_prg_modified;
inline bool hw_prg_data_modified;
// Advances whenever the PRG image changes, so that whatever was derived from it can tell it is stale.
inline uint64_t hw_prg_guard_epoch;
