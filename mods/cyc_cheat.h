// Cheat commands: writes to the game's RAM on chosen frames, once (POKE) or on every frame (the holds).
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

// One command of the schedule, for the frame it takes effect on.
struct CycCheatEvent {
    int32_t frame;
    CycCheat cheat;
};

// A refusal leaves its reason in `error`, cut to `error_size`.
bool cyc_cheat_parse(const char* text, CycCheat* cheat, char* error, size_t error_size);
// False, with nothing scheduled, when the schedule cannot grow. A frame already passed applies next frame.
bool cyc_cheat_schedule(int32_t frame, const CycCheat* cheat);
// The schedule's next capacity in events after `cap`: 64, then twice as many; 0 when no larger array can
// exist.
size_t cyc_cheat_grown_capacity(size_t cap);

// Before a frame runs: applies the commands that are due and every hold.
void cyc_cheat_frame(int32_t frame);
// After a state was loaded: brings the schedule to `frame` without writing memory.
void cyc_cheat_seek(int32_t frame);

// Acts on one command at once: a POKE writes now, a hold first applies at the next cyc_cheat_frame.
bool cyc_cheat_apply_now(const CycCheat* cheat);
int cyc_cheat_hold_count();
// One line naming the active holds, as many as fit.
void cyc_cheat_describe(char* text, size_t size);
// Empties the schedule and the holds; the change hook stays.
void cyc_cheat_reset();

// Called after every write of a cheat that changed memory.
extern void (*cyc_cheat_change_hook)(uint16_t address, uint8_t value);
