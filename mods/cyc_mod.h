// Machine services for plug-ins, as far as the console model consults them.
#pragma once

#include <cstdint>

#include "hardware/cyc_mod_slots.h"

void cyc_mod_frame_end();

// Side-effect-free reads; false for registers and unmapped addresses.
bool cyc_mod_peek_ok(uint16_t address, uint8_t* value);
// The same read; 0 where it cannot be made.
uint8_t cyc_mod_peek(uint16_t address);
// Stores into CPU RAM, work RAM or disk RAM without a bus cycle; false, with nothing written, elsewhere.
bool cyc_mod_poke(uint16_t address, uint8_t value);

// Isolated calls of game subroutines.
struct CycModStats {
    uint64_t scopes, calls, failed, cycles;
};
void cyc_mod_stats(CycModStats* stats);
