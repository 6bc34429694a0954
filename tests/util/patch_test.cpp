// IPS, IPS32 and BPS: patches written by hand and by patch_encoder.py.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/random_data.h"
#include "tests/support/test_data.h"
#include "util/byte_order.h"
#include "util/byte_reader.h"
#include "util/crc32.h"
#include "util/ips_patch.h"
#include "util/malloc_ptr.h"
#include "util/text.h"

namespace {

using namespace std::string_literals;
using test::Bytes;
using test::bytes_of;

using Image = std::optional<std::string>;
constexpr auto kRefused = std::nullopt;
const std::string kSource = "abcdefgh";

Image patched(decltype(&rom_patch_apply) apply, std::string_view source_text, std::string_view patch_text) {
    const Bytes source = bytes_of(source_text), patch = bytes_of(patch_text); // exact blocks, for ASan
    uint8_t untouched = 0;
    uint8_t* out = &untouched;
    size_t size = 99;
    if (!apply(source.data(), source.size(), patch.data(), patch.size(), &out, &size)) {
        EXPECT_TRUE(out == &untouched && size == 99);
        return kRefused;
    }
    const MallocPtr<uint8_t> owner(out);
    return std::string(as_text({out, size}));
}

TEST(Patch, DetectsTheFormatByItsSignature) {
    const std::pair<std::string, int> cases[] = {{"PATCH", 1}, {"IPS32...", 2}, {"BPS1", 3}, {"PATC", 0},
                                                 {"IPS3", 0},  {"BPS2....", 0}, {"", 0}};
    for (const auto& [text, format] : cases)
        EXPECT_EQ(ips_detect_format(bytes_of(text).data(), text.size()), format) << text;
    EXPECT_EQ(ips_detect_format(nullptr, 5), 0);
}

TEST(Patch, RefusesMissingArguments) {
    const Bytes patch = bytes_of("PATCHEOF");
    uint8_t* out = nullptr;
    size_t size = 0;
    EXPECT_FALSE(rom_patch_apply(nullptr, 1, patch.data(), patch.size(), &out, &size));
    EXPECT_FALSE(rom_patch_apply(nullptr, 0, nullptr, patch.size(), &out, &size));
    EXPECT_FALSE(rom_patch_apply(nullptr, 0, patch.data(), patch.size(), nullptr, &size));
    EXPECT_FALSE(rom_patch_apply(nullptr, 0, patch.data(), patch.size(), &out, nullptr));
}

TEST(Patch, IpsRecords) {
    const std::tuple<const char*, std::string, Image> cases[] = {
        {"no records", "PATCHEOF", kSource},
        {"no records, IPS32", "IPS32EEOF", kSource},
        {"no room for an end marker", "PATCHEO", kRefused},
        {"no room for an end marker, IPS32", "IPS32EOF", kRefused},
        {"unknown signature", "PATCXEOF", kRefused},
        {"later records win", "PATCH\0\0\1\0\3XYZ\0\0\2\0\1-EOF"s, "aX-Zefgh"},
        {"no end marker", "PATCH\0\0\1\0\2XY"s, "aXYdefgh"},
        {"two stray bytes", "PATCH\0\0\1\0\2XYEO"s, "aXYdefgh"},
        {"bytes after the end marker", "PATCHEOF\0\0\2"s, kSource},
        {"an offset that reads EEOF", "IPS32EEOF\0\1X"s, kSource},
        {"size cut short", "PATCH\0\0\1\0"s, kRefused},
        {"data cut short", "PATCH\0\0\1\0\2X"s, kRefused},
        {"run cut short", "PATCH\0\0\1\0\0\0\3"s, kRefused},
        {"run", "PATCH\0\0\1\0\0\0\3\xFF"s, "a\xFF\xFF\xFF"s + "efgh"},
        {"empty run", "PATCH\0\0\1\0\0\0\0\xFF"s, kSource},
        {"beyond the source", "PATCH\0\0\x10\0\4WXYZEOF"s, kSource + std::string(8, 0) + "WXYZ"},
    };
    for (const auto& [what, patch, expected] : cases) {
        EXPECT_EQ(patched(ips_apply, kSource, patch), expected) << what;
        EXPECT_EQ(patched(bps_apply, kSource, patch), kRefused) << what;
    }
}

TEST(Patch, IpsGrowsAnEmptySourceFar) {
    EXPECT_TRUE(patched(ips_apply, "", "PATCH\0\x50\0\0\1XEOF"s) == std::string(0x5000, 0) + "X");
    EXPECT_TRUE(patched(ips_apply, "", "IPS32\1\0\0\2\0\1XEEOF"s) == std::string(0x1000002, 0) + "X");
}

// More than the largest image: refused before any memory is asked for.
TEST(Patch, RefusesAnImageLargerThanTheLimit) {
    EXPECT_EQ(patched(ips_apply, "", "IPS32\x10\0\0\0\0\1XEEOF"s), kRefused);
    EXPECT_EQ(patched(ips_apply, "", "IPS32\xFF\xFF\xFF\xFF\0\0\xFF\xFF\0EEOF"s), kRefused);
}

std::string crc_of(std::string_view text) {
    uint8_t bytes[4];
    store_le(bytes, crc32_compute(text.data(), text.size()));
    return std::string(as_text(bytes));
}

// The right checksums around `body`, so that only the body can be at fault.
std::string sealed_bps(const std::string& body, const std::string& target) {
    const std::string patch = "BPS1" + body + crc_of(kSource) + crc_of(target);
    return patch + crc_of(patch);
}

std::string number(uint64_t value) {
    return value < 0x80 ? std::string(1, 0x80 | value) : char(value & 0x7F) + number((value >> 7) - 1);
}

std::string sizes(uint64_t target, uint64_t metadata = 0) {
    return number(kSource.size()) + number(target) + number(metadata);
}

std::string action(unsigned kind, uint64_t length) {
    return number((length - 1) << 2 | kind);
}

std::string step(int64_t distance) {
    return number(uint64_t(std::abs(distance)) << 1 | (distance < 0));
}

TEST(Patch, BpsActions) {
    enum { kSourceRead, kTargetRead, kSourceCopy, kTargetCopy };
    const std::string write_x = action(kTargetRead, 1) + "x";
    const std::string copy_two = action(kSourceCopy, 2);
    // In 64-bit arithmetic that wraps around, these spell 8.
    const std::string eight_plus_2_to_64 = "\x08\x7F\x7E\x7E\x7E\x7E\x7E\x7E\x7E\x80";
    const struct {
        const char* what;
        std::string body;
        std::string target; // what a decoder without the check would arrive at
        bool valid;
    } cases[] = {
        {"empty target", sizes(0), "", true},
        {"metadata", sizes(1, 3) + "xml" + write_x, "x", true},
        {"source read at the output position", sizes(8) + write_x + action(kSourceRead, 7), "xbcdefgh", true},
        {"source copies back and forth",
         sizes(6) + copy_two + step(6) + copy_two + step(-8) + copy_two + step(1), "ghabde", true},
        {"target copy as a run", sizes(5) + write_x + action(kTargetCopy, 4) + step(0), "xxxxx", true},
        {"target copy of the byte being written", sizes(2) + write_x + action(kTargetCopy, 1) + step(1),
         "x\0"s, false},
        {"target copy before the start", sizes(2) + write_x + action(kTargetCopy, 1) + step(-1), "x\0"s,
         false},
        {"source read past the end", sizes(9) + action(kSourceRead, 9), kSource + '\0', false},
        {"source copy past the end", sizes(2) + copy_two + step(7), "h\0"s, false},
        {"source copy before the start", sizes(2) + copy_two + step(-1), "\0a"s, false},
        {"source copy far away", sizes(2) + copy_two + step(INT64_MAX), "ab", false},
        {"target read into the footer", sizes(2) + action(kTargetRead, 2) + "x",
         "x" + crc_of(kSource).substr(0, 1), false},
        {"action longer than the target", sizes(1) + action(kSourceRead, 2), "a", false},
        {"actions end early", sizes(2) + write_x, "x\0"s, false},
        {"actions left over", sizes(1) + write_x + write_x, "x", false},
        {"actions for an empty target", sizes(0) + write_x, "", false},
        {"wrong target checksum", sizes(1) + write_x, "y", false},
        {"wrong source size", number(7) + number(0) + number(0), "", false},
        {"metadata into the footer", sizes(0, 1), "", false},
        {"number into the footer", number(8) + number(0) + '\0', "", false},
        {"number beyond 64 bits", eight_plus_2_to_64 + number(0) + number(0), "", false},
        {"number of eleven bytes", number(8) + std::string(10, 0) + number(0) + number(0), "", false},
        {"vast target", sizes(UINT64_MAX) + write_x, "x", false},
    };
    for (const auto& [what, body, target, valid] : cases) {
        const std::string patch = sealed_bps(body, target);
        EXPECT_EQ(patched(bps_apply, kSource, patch), valid ? Image(target) : kRefused) << what;
        EXPECT_EQ(patched(bps_apply, "abcdefgH", patch), kRefused) << what;
        EXPECT_EQ(patched(ips_apply, kSource, patch), kRefused) << what;
    }
}

// One byte, then a copy of the target onto itself repeats it: a patch of a few bytes spells any size.
TEST(Patch, BpsRefusesATargetLargerThanTheLimit) {
    const auto repeated_x = [](uint64_t size) {
        return sizes(size) + action(1, 1) + "x" + action(3, size - 1) + step(0);
    };
    EXPECT_EQ(patched(bps_apply, kSource, sealed_bps(repeated_x(64), std::string(64, 'x'))),
              std::string(64, 'x'));
    EXPECT_EQ(patched(bps_apply, kSource, sealed_bps(repeated_x(kPatchedImageLimit + 1), "")), kRefused);
}

TEST(Patch, EncodedPatchesRebuildTheTargetAndDamagedBpsIsRefused) {
    constexpr int kCases = 100;
    const test::TempDir folder;
    test::run_script("tests/util/patch_encoder.py", {folder.path(), std::to_string(kCases)});
    test::Random random;
    for (int i = 0; i < kCases; ++i) {
        const auto file = [&](const char* kind) {
            return test::read_text(folder / text_format("%d.%s", i, kind));
        };
        const std::string source = file("source");
        for (const char* format : {"ips", "ips32", "bps"})
            EXPECT_TRUE(patched(rom_patch_apply, source, file(format)) == file("target"))
                << i << "." << format;

        const Bytes bps = bytes_of(file("bps"));
        for (int trial = 0; trial < 50; ++trial)
            EXPECT_FALSE(patched(rom_patch_apply, source, as_text(random.damaged(bps)))) << i;
    }
}

} // namespace
