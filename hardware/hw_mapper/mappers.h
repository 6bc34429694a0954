// Rows of the table of known boards.
#pragma once

#include <cstdint>

#include "hardware/hw_mapper/board.h"

enum MapperTrait : uint8_t {
    kWatchesPpu = 1, // must see every address on the PPU's bus
    kHasWorkRam = 2, // carries 8 KB when no header says how much
};

struct MapperRow {
    uint32_t number;
    const char* name;
    const HwBoard* board; // null: this build lacks its logic
    uint8_t traits = 0;
};

// Null for an unknown number.
const MapperRow* find_mapper(uint32_t mapper);
