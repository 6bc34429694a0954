// Integers as file formats hold them: in a fixed byte order, at any alignment.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

// Builds and splits integers by shifting single bytes, so neither the host's byte order nor the
// pointer's alignment matters. The caller must provide as many bytes as the word, or `width`,
// calls for.
template <std::unsigned_integral Word>
constexpr Word load_le(const uint8_t* bytes) {
    Word value = 0;
    for (size_t i = 0; i < sizeof(Word); ++i)
        value |= static_cast<Word>(bytes[i]) << (8 * i);
    return value;
}

// A `width` below the word's size reads a shorter field: bytes 01 02 03 with width 3 give 0x010203
// in a uint32_t.
template <std::unsigned_integral Word>
constexpr Word load_be(const uint8_t* bytes, size_t width = sizeof(Word)) {
    Word value = 0;
    for (size_t i = 0; i < width; ++i)
        value = static_cast<Word>(value << 8 | bytes[i]);
    return value;
}

template <std::unsigned_integral Word>
constexpr void store_le(uint8_t* bytes, Word value) {
    for (size_t i = 0; i < sizeof(Word); ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

template <std::unsigned_integral Word>
constexpr void store_be(uint8_t* bytes, Word value) {
    for (size_t i = 0; i < sizeof(Word); ++i)
        bytes[sizeof(Word) - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
}
