// CRC-32 as ZIP, PNG and BPS use it (IEEE 802.3, reflected). Safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t crc32_compute(const void* data, size_t size);

// The same over data that arrives in several blocks. `crc32_end` leaves the state as it is.
void crc32_begin(uint32_t* state);
void crc32_update(uint32_t* state, const void* data, size_t size);
uint32_t crc32_end(const uint32_t* state);

// The names the launcher library and the mod-package code know it by.
inline uint32_t zorvatui_crc32_compute(const void* data, size_t size) {
    return crc32_compute(data, size);
}
inline uint32_t zmod_crc32_compute(const void* data, size_t size) {
    return crc32_compute(data, size);
}
