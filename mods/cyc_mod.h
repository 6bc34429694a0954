// Machine services for plug-ins, as far as the console model consults them.
#pragma once

#include <cstdint>

#include "hardware/cyc_mod_slots.h"

void cyc_mod_frame_end();

// Isolated calls of game subroutines.
struct CycModStats {
    uint64_t scopes, calls, failed, cycles;
};
void cyc_mod_stats(CycModStats* stats);
