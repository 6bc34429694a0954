// Cheat commands: writes to the game's RAM on chosen frames. no_cheats.cpp answers for a build without a mod
// runtime, and refuses every command.
#pragma once

#include <cstddef>
#include <cstdint>

struct CycCheat {
    enum class Kind : uint32_t { kPoke, kHold, kHoldMax, kHoldMin, kUnhold, kUnholdAll };
    enum class Comparison : uint32_t {
        kEqual,
        kNotEqual,
        kBelow,
        kAtMost,
        kAbove,
        kAtLeast,
        kAnyBit,
        kNoBit,
    };

    Kind kind;
    uint16_t first, last; // CPU addresses
    uint8_t value;
    bool conditional; // the command has an IF clause:
    Comparison comparison;
    uint16_t condition_address;
    uint8_t condition_byte;
};

// A refusal leaves its reason in `error`.
bool cyc_cheat_parse(const char* text, CycCheat* cheat, char* error, size_t error_size);
bool cyc_cheat_schedule(int32_t frame, const CycCheat* cheat);

// Before a frame runs: applies the commands that are due and every hold.
void cyc_cheat_frame(int32_t frame);
// After a state was loaded: brings the schedule to `frame` without writing memory.
void cyc_cheat_seek(int32_t frame);
