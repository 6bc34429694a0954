// CRC-32, SHA-1, SHA-256 and FNV-1a against published vectors and other programs.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/random_data.h"
#include "tests/support/test_data.h"
#include "util/crc32.h"
#include "util/fnv1a.h"
#include "util/sha1.h"
#include "util/sha256.h"
#include "util/text.h"

namespace {

using test::Bytes;
using test::bytes_of;

// The functions take no output size, so Size has to match what compute writes: it sets both the
// length of the buffer and the number of hex digits returned.
template <size_t Size>
std::string digest_with(void (*compute)(const void*, size_t, uint8_t*), const Bytes& message) {
    uint8_t digest[Size];
    compute(message.data(), message.size(), digest);
    return text_hex(digest);
}

// "CRC-32 SHA-1 SHA-256", after checking that all the entry points of each agree.
std::string digests_of(const Bytes& message) {
    // The first result of each kind is the yardstick for the other entry points. EXPECT is used
    // because ASSERT cannot be used in a function that returns a value.
    const uint32_t crc = crc32_compute(message.data(), message.size());
    EXPECT_EQ(zorvatui_crc32_compute(message.data(), message.size()), crc);
    EXPECT_EQ(zmod_crc32_compute(message.data(), message.size()), crc);
    const std::string sha1 = digest_with<kSha1Size>(zorvatui_sha1_compute, message);
    EXPECT_EQ(digest_with<kSha1Size>(znet_sha1, message), sha1);
    const std::string sha256 = digest_with<kSha256Size>(zmod_sha256_compute, message);
    EXPECT_EQ(digest_with<kSha256Size>(zorvatui_sha256_compute, message), sha256);
    // %08x keeps leading zeros and lowercase digits, since the line is compared as text with one
    // from the reference script.
    return text_format("%08x %s %s", crc, sha1.c_str(), sha256.c_str());
}

TEST(Digests, Crc32CheckValues) {
    EXPECT_EQ(crc32_compute("123456789", 9), 0xCBF43926);
    // Null is fine for an empty message, whose CRC is 0.
    EXPECT_EQ(crc32_compute(nullptr, 0), 0u);
}

TEST(Digests, FipsVectors) {
    const struct {
        std::string message;
        const char* sha1;
        const char* sha256;
    } vectors[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The 56-byte message matters for its length: with the padding byte and the 8-byte length it
    // needs 65 bytes, one more than a block of 64, so the padding spills into a second block.
    for (const auto& [message, sha1, sha256] : vectors) {
        EXPECT_EQ(digest_with<kSha1Size>(zorvatui_sha1_compute, bytes_of(message)), sha1);
        EXPECT_EQ(digest_with<kSha256Size>(zmod_sha256_compute, bytes_of(message)), sha256);
    }
}

// Every length up to three blocks meets every shape of padding.
TEST(Digests, AgreeWithZlibSha1sumAndSha256sum) {
    const test::TempDir folder;
    test::Random random;
    std::vector<std::string> files, ours;
    for (size_t i = 0; i < 230; ++i) {
        // The first 200 messages have the lengths 0 to 199, past the 192 bytes of three blocks.
        // The other 30 have random lengths below 100,000.
        const Bytes message = random.bytes(i < 200 ? i : random.below(100'000));
        files.push_back(folder / std::to_string(i));
        test::write_bytes(files.back(), message);
        ours.push_back(digests_of(message));
    }
    // The script gets the paths in the order of ours and has to answer with one line for each file
    // in that same order.
    EXPECT_EQ(ours, test::split_lines(test::run_script("tests/util/reference_digests.py", files)));
}

TEST(Digests, StreamingOverAnySplitEqualsOneCall) {
    test::Random random;
    for (int trial = 0; trial < 500; ++trial) {
        const Bytes message = random.bytes(random.below(1000));
        // The longest step runs from 1 to 200 bytes over the trials, so pieces range from single
        // bytes to more than three blocks.
        const size_t longest_step = 1 + trial % 200;
        uint32_t crc;
        ZmodSha256Context sha;
        crc32_begin(&crc);
        zmod_sha256_init(&sha);
        for (size_t at = 0; at < message.size();) {
            // A step may be 0, which checks that an empty update changes nothing. The minimum
            // keeps the last step within the message, and an empty message skips the loop.
            const size_t step = std::min(random.below(longest_step + 1), message.size() - at);
            crc32_update(&crc, &message[at], step);
            zmod_sha256_update(&sha, &message[at], step);
            at += step;
        }
        uint8_t digest[kSha256Size];
        zmod_sha256_final(&sha, digest);
        ASSERT_EQ(text_hex(digest), digest_with<kSha256Size>(zmod_sha256_compute, message)) << trial;
        ASSERT_EQ(crc32_end(&crc), crc32_compute(message.data(), message.size())) << trial;
    }
}

TEST(Digests, Sha1HexWritesFortyDigitsAndANul) {
    uint8_t digest[kSha1Size];
    zorvatui_sha1_compute("abc", 3, digest);
    // kSha1HexSize includes the terminating NUL, so the extra byte lies just past what the call
    // may write.
    char text[kSha1HexSize + 1];
    // '#' is neither a hex digit nor a NUL, so a write past the end would show.
    std::memset(text, '#', sizeof text);
    zorvatui_sha1_hex(digest, text);
    EXPECT_STREQ(text, "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(text[kSha1HexSize], '#');
}

TEST(Digests, Fnv1aVectorsInOneGoAndContinued) {
    EXPECT_EQ(fnv1a32(bytes_of("foobar")), 0xBF9CF968);
    // The word's bytes are taken lowest first: 6F 62 61 72 is "obar", which continues "fo" to
    // "foobar" and must give the same hash as above.
    EXPECT_EQ(fnv1a32_word(uint32_t{0x7261626F}, fnv1a32(bytes_of("fo"))), 0xBF9CF968);
    // The second argument is the hash so far, so hashing "foo" and then "bar" equals hashing
    // "foobar" at once.
    EXPECT_EQ(fnv1a64(bytes_of("bar"), fnv1a64(bytes_of("foo"))), 0x85944171F73967E8);
}

} // namespace
