// The isolated calls of the frame in progress, by address.
#include <algorithm>
#include <cstdint>

#include "mods/cyc_mod.h"

namespace {

// Tallies isolated calls by address, one table entry each, until the frame ends and resetting the
// count empties the table.
CycModFrameCall s_frame[kModFrameCallLimit];
size_t s_frame_count;

} // namespace

void cyc_mod_note_frame_call(uint16_t address, uint64_t cycles) {
    const uint32_t spent = uint32_t(std::min<uint64_t>(cycles, UINT32_MAX));
    for (size_t index = 0; index < s_frame_count; ++index) {
        if (s_frame[index].address != address) continue;
        ++s_frame[index].calls;
        s_frame[index].cycles += spent;
        return;
    }
    // Once the table is full, a new address is dropped, while addresses already in it keep
    // counting.
    if (s_frame_count < kModFrameCallLimit) s_frame[s_frame_count++] = {address, 1, spent};
}

size_t cyc_mod_frame_calls(const CycModFrameCall** calls) {
    *calls = s_frame;
    return s_frame_count;
}

void cyc_mod_frame_end() {
    s_frame_count = 0;
}
