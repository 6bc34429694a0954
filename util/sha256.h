// SHA-256 (FIPS 180-4), in one call or streaming.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kSha256Size = 32;

struct ZmodSha256Context {
    uint32_t hash[8];
    uint64_t total;    // message bytes fed so far
    uint64_t buffered; // 0 to 63 bytes waiting in `block`
    uint8_t block[64];
};

// A context serves one message: init, any number of updates, final.
void zmod_sha256_init(ZmodSha256Context* context);
void zmod_sha256_update(ZmodSha256Context* context, const void* data, size_t size);
void zmod_sha256_final(ZmodSha256Context* context, uint8_t digest[kSha256Size]);

void zmod_sha256_compute(const void* data, size_t size, uint8_t digest[kSha256Size]);

// The name the launcher library knows it by.
inline void zorvatui_sha256_compute(const void* data, size_t size, uint8_t digest[kSha256Size]) {
    zmod_sha256_compute(data, size, digest);
}
