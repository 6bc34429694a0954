// The picture beside a save-state file.
#include "state/cyc_state_thumb.h"

#include <cstring>
#include <vector>

#include "util/atomic_file.h"
#include "util/file.h"
#include "util/sha1.h"

namespace {

constexpr int kPixels = kCycThumbWidth * kCycThumbHeight;
// The header spells the digest's length as a plain 20. Tying it to `kSha1Size` here keeps the
// offsets below inside a buffer of `kCycThumbFileSize` bytes.
static_assert(kCycThumbFileSize == kSha1Size + 4 * kPixels);

} // namespace

std::string cyc_state_thumb_path(const char* state_path) {
    return std::string(state_path) + ".thumb";
}

bool cyc_state_thumb_write(const char* state_path, const uint8_t* state, size_t state_size,
                           const uint32_t pixels[kPixels]) {
    std::vector<uint8_t> file(kCycThumbFileSize);
    znet_sha1(state, state_size, file.data());
    // Shifting instead of copying memory fixes the byte order on every host: 0xAARRGGBB goes out
    // as BB, GG, RR, AA. Pixel 1 starts at byte 20 + 4 = 24.
    for (int p = 0; p < kPixels; ++p)
        for (int b = 0; b < 4; ++b)
            file[kSha1Size + 4 * p + b] = static_cast<uint8_t>(pixels[p] >> (8 * b));
    return zorvat_atomic_file_store(cyc_state_thumb_path(state_path).c_str(), file.data(), file.size());
}

bool cyc_state_thumb_read(const char* state_path, const uint8_t* state, size_t state_size,
                          uint32_t pixels[kPixels]) {
    const auto file = file_read_all(cyc_state_thumb_path(state_path), kCycThumbFileSize);
    if (!file || file->size() != kCycThumbFileSize) return false;
    uint8_t digest[kSha1Size];
    znet_sha1(state, state_size, digest);
    // Compared before the first pixel is stored, so that a refused picture leaves the caller's
    // buffer alone.
    if (std::memcmp(digest, file->data(), kSha1Size) != 0) return false;
    const uint8_t* bytes = file->data() + kSha1Size;
    // The stored alpha byte is overridden: 0x00112233 comes back as 0xFF112233.
    for (int p = 0; p < kPixels; ++p)
        pixels[p] =
            (static_cast<uint32_t>(bytes[4 * p]) | static_cast<uint32_t>(bytes[4 * p + 1]) << 8 |
             static_cast<uint32_t>(bytes[4 * p + 2]) << 16 | static_cast<uint32_t>(bytes[4 * p + 3]) << 24) |
            0xFF000000u;
    return true;
}
