// The host's section of every save state: the frame a resumed run continues from, and the disk drive's
// bookkeeping. 40 bytes, little-endian.
#pragma once

#include <cstdint>

#include "state/cyc_state.h"

constexpr uint32_t kHostStateSize = 40;
constexpr uint32_t kHostStateVersion = 1;

// Reports the size; writes only when `capacity` is enough.
uint32_t host_state_save(uint8_t* buffer, uint32_t capacity);
// Validates without `apply`, and takes the section over with it.
bool host_state_load(const uint8_t* data, uint32_t length, bool apply);

inline constexpr CycStateHost HOST_STATE = {host_state_save, host_state_load};

// The frame of the last section taken over; 0 before any.
int32_t host_state_loaded_frame();
