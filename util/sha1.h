// SHA-1 (FIPS 180-4). It identifies images and files here; it is no defence against a forger.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kSha1Size = 20;
constexpr size_t kSha1HexSize = 2 * kSha1Size + 1;

void zorvatui_sha1_compute(const void* data, size_t size, uint8_t digest[kSha1Size]);

// 40 lower-case hex digits and a NUL.
void zorvatui_sha1_hex(const uint8_t digest[kSha1Size], char text[kSha1HexSize]);

// The name the in-game menus know it by.
inline void znet_sha1(const void* data, size_t size, uint8_t digest[kSha1Size]) {
    zorvatui_sha1_compute(data, size, digest);
}
