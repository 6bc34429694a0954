// What the machine shares with translated code. This build carries no translated program, so no native
// interval ever opens: every cycle is fully clocked and the counters stay 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct HwNativeInterval {
    // PRG ROM as each 4 KB slot of $8000-$FFFF shows it (null where it shows none); the board layer keeps
    // these current.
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
inline bool prg_guard_exhausted; // the epoch cannot advance any more
inline bool prg_guard_untracked; // PRG was written in a way the guard cannot follow
// The PRG image as it was loaded; length 0 when there was no memory for the copy.
inline std::unique_ptr<uint8_t[]> prg_guard_reference;
inline size_t prg_guard_reference_len;

// Translated code may not use the ROM bytes it carries: PRG data was changed or read overrides are installed.
inline bool hw_rom_reads_live;

// Why no native interval can open in this run, or null.
const char* hw_native_interval_block_reason();
