// The FNV-1a hash, 32 and 64 bits wide. Pass an earlier result as `hash` to continue it over more bytes.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>

#include "util/byte_order.h"

constexpr uint32_t kFnv1a32Basis = 0x811C9DC5;
constexpr uint32_t kFnv1a32Prime = 0x01000193;
constexpr uint64_t kFnv1a64Basis = 0xCBF29CE484222325;
constexpr uint64_t kFnv1a64Prime = 0x00000100000001B3;

constexpr uint32_t fnv1a32(std::span<const uint8_t> bytes, uint32_t hash = kFnv1a32Basis) {
    for (const uint8_t byte : bytes)
        hash = (hash ^ byte) * kFnv1a32Prime;
    return hash;
}

constexpr uint64_t fnv1a64(std::span<const uint8_t> bytes, uint64_t hash = kFnv1a64Basis) {
    for (const uint8_t byte : bytes)
        hash = (hash ^ byte) * kFnv1a64Prime;
    return hash;
}

// Feeds every byte of `word`, lowest first.
template <std::unsigned_integral Word>
constexpr uint32_t fnv1a32_word(Word word, uint32_t hash = kFnv1a32Basis) {
    uint8_t bytes[sizeof(Word)] = {};
    store_le(bytes, word);
    return fnv1a32(bytes, hash);
}
