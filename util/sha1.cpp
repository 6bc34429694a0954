// The SHA-1 block transform. Single letters are the standard's names for the working variables.
#include "util/sha1.h"

#include <bit>

#include "util/sha_blocks.h"
#include "util/text.h"

namespace {

// Hashes a message that lies whole in memory: full 64-byte blocks are compressed in place, then
// the remaining 0 to 63 bytes are padded and the five state words become the digest. Both steps
// run sha1_block on the same state array, so the tail has to come last. Turning a digest into text
// is a separate step.
constexpr size_t kRoundsPerStage = 20;
constexpr uint32_t kStageConstants[] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
constexpr size_t kRounds = kRoundsPerStage * std::size(kStageConstants);

// Stages 1 and 3 share the default; the last round, 79, gives stage 79 / 20 = 3.
uint32_t stage_function(size_t stage, uint32_t b, uint32_t c, uint32_t d) {
    switch (stage) {
    case 0: return sha_choose(b, c, d);
    case 2: return sha_majority(b, c, d);
    default: return b ^ c ^ d;
    }
}

void sha1_block(uint32_t* hash, const uint8_t* block) {
    uint32_t w[kRounds];
    sha_load_block(w, block);

    uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3], e = hash[4];
#pragma GCC unroll 80 // settles every round's stage at compile time
    for (size_t t = 0; t < kRounds; ++t) {
        // The schedule grows along with the rounds: round 16 reads words 13, 8, 2 and 0, which are
        // already filled.
        if (t >= kShaBlockWords) w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        const size_t stage = t / kRoundsPerStage;
        const uint32_t sum =
            std::rotl(a, 5) + stage_function(stage, b, c, d) + e + kStageConstants[stage] + w[t];
        // The shift runs from `e` back to `a`, so that each variable takes its neighbour's old
        // value.
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = sum;
    }
    for (const uint32_t word : {a, b, c, d, e})
        *hash++ += word;
}

} // namespace

void zorvatui_sha1_compute(const void* data, size_t size, uint8_t digest[kSha1Size]) {
    uint32_t hash[] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto tail = sha_compress(sha1_block, hash, {static_cast<const uint8_t*>(data), size});
    // The padding records the length of the whole message, hence `size` and not the tail's.
    sha_finish(sha1_block, hash, tail, size, digest);
}

void zorvatui_sha1_hex(const uint8_t digest[kSha1Size], char text[kSha1HexSize]) {
    text_write_hex({digest, kSha1Size}, text);
    text[kSha1HexSize - 1] = '\0';
}
