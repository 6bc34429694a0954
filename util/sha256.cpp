// The SHA-256 block transform and its buffering. Single letters are the standard's names.
#include "util/sha256.h"

#include <bit>

#include "util/sha_blocks.h"

namespace {

// Hashes a message that arrives in pieces of any size. The context carries the state words, the
// running byte count and the bytes that do not yet fill a block. An update first tops up that
// block, then compresses full blocks straight from the caller's data and buffers the remainder;
// the final call pads what is buffered. Init has to come first, because the other calls build on
// the values it sets.
constexpr size_t kRounds = 64;
constexpr uint32_t K[kRounds] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

uint32_t big_sigma0(uint32_t x) {
    return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22);
}

uint32_t big_sigma1(uint32_t x) {
    return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25);
}

// Unlike in the big sigmas, the last term is a shift, so its low bits fall away instead of coming
// back at the top.
uint32_t small_sigma0(uint32_t x) {
    return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3);
}

uint32_t small_sigma1(uint32_t x) {
    return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10);
}

void sha256_block(uint32_t* hash, const uint8_t* block) {
    uint32_t w[kRounds];
    sha_load_block(w, block);
    // The whole schedule is ready before the rounds start. Word 16 is built from words 14, 9, 1
    // and 0.
    for (size_t t = kShaBlockWords; t < kRounds; ++t)
        w[t] = small_sigma1(w[t - 2]) + w[t - 7] + small_sigma0(w[t - 15]) + w[t - 16];

    uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3];
    uint32_t e = hash[4], f = hash[5], g = hash[6], h = hash[7];
    for (size_t t = 0; t < kRounds; ++t) {
        const uint32_t t1 = h + big_sigma1(e) + sha_choose(e, f, g) + K[t] + w[t];
        const uint32_t t2 = big_sigma0(a) + sha_majority(a, b, c);
        h = g;
        g = f;
        f = e;
        // This has to come before `d = c`, since it needs the old `d`; `t1` and `t2` are likewise
        // taken before anything moves.
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    for (const uint32_t word : {a, b, c, d, e, f, g, h})
        *hash++ += word;
}

// Buffers as much of `bytes` as the block has room for and returns the rest.
std::span<const uint8_t> fill_block(ZmodSha256Context& context, std::span<const uint8_t> bytes) {
    // `buffered` is at most 64, so the subtraction cannot wrap. With 60 bytes waiting and 10
    // arriving, 4 are taken and 6 returned.
    const size_t count = std::min(bytes.size(), kShaBlockSize - context.buffered);
    std::ranges::copy(bytes.first(count), context.block + context.buffered);
    // This may reach 64, and the caller must then compress the block and reset the count.
    context.buffered += count;
    return bytes.subspan(count);
}

} // namespace

// The members not named here become zero, so a used context can start a new message.
void zmod_sha256_init(ZmodSha256Context* context) {
    *context = {.hash = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A, 0x510E527F, 0x9B05688C, 0x1F83D9AB,
                         0x5BE0CD19}};
}

void zmod_sha256_update(ZmodSha256Context* context, const void* data, size_t size) {
    std::span bytes(static_cast<const uint8_t*>(data), size);
    context->total += size;
    if (context->buffered > 0) {
        bytes = fill_block(*context, bytes);
        // The input is used up and the block still has room. Going on would compress a partly
        // filled block.
        if (context->buffered < kShaBlockSize) return;
        sha256_block(context->hash, context->block);
        context->buffered = 0;
    }
    // The buffer is empty here and at most 63 bytes are left over, so all of them fit. With 10
    // bytes waiting, an update of 100 completes one block with 54 and buffers 46.
    fill_block(*context, sha_compress(sha256_block, context->hash, bytes));
}

// The padding is compressed into the context's own hash words, so only another init makes the
// context usable again.
void zmod_sha256_final(ZmodSha256Context* context, uint8_t digest[kSha256Size]) {
    sha_finish(sha256_block, context->hash, {context->block, context->buffered}, context->total, digest);
}

void zmod_sha256_compute(const void* data, size_t size, uint8_t digest[kSha256Size]) {
    ZmodSha256Context context;
    zmod_sha256_init(&context);
    zmod_sha256_update(&context, data, size);
    zmod_sha256_final(&context, digest);
}
