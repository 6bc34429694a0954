// What SHA-1 and SHA-256 have in common (FIPS 180-4): 64-byte blocks, the padding, big-endian words.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "util/byte_order.h"

constexpr size_t kShaBlockSize = 64;
constexpr size_t kShaBlockWords = kShaBlockSize / sizeof(uint32_t);

// Adds one block's compression result into the hash words.
using ShaTransform = void (*)(uint32_t* hash, const uint8_t* block);

constexpr uint32_t sha_choose(uint32_t x, uint32_t y, uint32_t z) {
    return (x & y) ^ (~x & z);
}

constexpr uint32_t sha_majority(uint32_t x, uint32_t y, uint32_t z) {
    return (x & y) ^ (x & z) ^ (y & z);
}

// Fills the first 16 words of a message schedule.
inline void sha_load_block(uint32_t* schedule, const uint8_t* block) {
    for (size_t i = 0; i < kShaBlockWords; ++i)
        schedule[i] = load_be<uint32_t>(block + i * sizeof(uint32_t));
}

// Compresses the whole blocks of `bytes` where they lie and returns what is left over.
inline std::span<const uint8_t> sha_compress(ShaTransform transform, uint32_t* hash,
                                             std::span<const uint8_t> bytes) {
    for (; bytes.size() >= kShaBlockSize; bytes = bytes.subspan(kShaBlockSize))
        transform(hash, bytes.data());
    return bytes;
}

// Pads `tail`, the last 0 to 63 bytes of a message of `total` bytes, and writes the digest.
inline void sha_finish(ShaTransform transform, std::span<uint32_t> hash, std::span<const uint8_t> tail,
                       uint64_t total, uint8_t* digest) {
    const uint64_t total_bits = total * 8;
    const bool fits_one_block = tail.size() + 1 + sizeof total_bits <= kShaBlockSize;
    const size_t padded_size = fits_one_block ? kShaBlockSize : 2 * kShaBlockSize;

    uint8_t padded[2 * kShaBlockSize] = {};
    std::ranges::copy(tail, padded);
    padded[tail.size()] = 0x80;
    store_be(padded + padded_size - sizeof total_bits, total_bits);
    sha_compress(transform, hash.data(), {padded, padded_size});

    for (size_t i = 0; i < hash.size(); ++i)
        store_be(digest + i * sizeof(uint32_t), hash[i]);
}
