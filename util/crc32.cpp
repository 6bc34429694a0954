// Table-driven CRC-32. The table is a constant, so there is no first use to guard.
#include "util/crc32.h"

#include <array>
#include <span>

namespace {

constexpr uint32_t kReflectedPolynomial = 0xEDB88320;

// Entry n is what byte n becomes after eight single-bit steps, so an update replaces those steps
// with one lookup.
constexpr std::array<uint32_t, 256> make_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < table.size(); ++byte) {
        uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (crc & 1 ? kReflectedPolynomial : 0);
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<uint32_t, 256> s_table = make_table();

} // namespace

// Starting from all ones makes leading zero bytes count; from 0 they would leave the state at 0.
void crc32_begin(uint32_t* state) {
    *state = 0xFFFFFFFF;
}

// Carries everything in the state, so blocks given in order end as one joined block would.
void crc32_update(uint32_t* state, const void* data, size_t size) {
    uint32_t crc = *state;
    for (const uint8_t byte : std::span(static_cast<const uint8_t*>(data), size))
        crc = (crc >> 8) ^ s_table[(crc ^ byte) & 0xFF];
    *state = crc;
}

// With no data, the starting 0xFFFFFFFF is inverted to 0.
uint32_t crc32_end(const uint32_t* state) {
    return ~*state;
}

uint32_t crc32_compute(const void* data, size_t size) {
    uint32_t state;
    crc32_begin(&state);
    crc32_update(&state, data, size);
    return crc32_end(&state);
}
