// The picture beside a save-state file: its bytes, pinned against the layout the save-state panel has always
// written, and what its reader takes back and refuses.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "state/cyc_state_thumb.h"
#include "tests/support/files.h"
#include "util/sha1.h"

namespace {

constexpr int kPixels = kCycThumbWidth * kCycThumbHeight;

// Every pixel different, with alpha bytes that are not 0xFF, so that a byte order or an alpha change shows.
std::vector<uint32_t> pattern() {
    std::vector<uint32_t> pixels(kPixels);
    for (int p = 0; p < kPixels; ++p)
        pixels[p] = static_cast<uint32_t>(p) * 2654435761u;
    return pixels;
}

std::string hex(const uint8_t* bytes, size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

TEST(StateThumb, WritesTheLayoutThePanelAlwaysWrote) {
    const test::TempDir folder;
    const std::string state_path = (folder / "game.slot01.cycstate").string();
    const test::Bytes state = test::bytes_of("abc");
    const std::vector<uint32_t> pixels = pattern();
    ASSERT_TRUE(cyc_state_thumb_write(state_path.c_str(), state.data(), state.size(), pixels.data()));

    EXPECT_EQ(cyc_state_thumb_path(state_path.c_str()), state_path + ".thumb");
    const test::Bytes file = test::read_bytes(state_path + ".thumb");
    ASSERT_EQ(file.size(), 82'964u);
    // The SHA-1 of "abc", then each pixel's four bytes, lowest first.
    EXPECT_EQ(hex(file.data(), 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(hex(file.data() + 20, 8), "00000000b179379e");
    EXPECT_EQ(hex(file.data() + file.size() - 4, 4), "4f8749ef");
    // The whole file, as the panel's old byte loops wrote this picture.
    uint8_t digest[kSha1Size];
    znet_sha1(file.data(), file.size(), digest);
    EXPECT_EQ(hex(digest, kSha1Size), "e4273ae8d0dfdf6604b528ddc83605d399a7c66e");
}

TEST(StateThumb, ReadsBackOpaqueAndOnlyBesideItsState) {
    const test::TempDir folder;
    const std::string state_path = (folder / "slot.cycstate").string();
    const test::Bytes state = test::bytes_of("the state it shows");
    const std::vector<uint32_t> pixels = pattern();
    ASSERT_TRUE(cyc_state_thumb_write(state_path.c_str(), state.data(), state.size(), pixels.data()));

    std::vector<uint32_t> back(kPixels, 0);
    ASSERT_TRUE(cyc_state_thumb_read(state_path.c_str(), state.data(), state.size(), back.data()));
    for (int p = 0; p < kPixels; ++p)
        ASSERT_EQ(back[p], pixels[p] | 0xFF000000u) << "pixel " << p;

    // A picture of an older state, a short file and no file leave the pixels untouched.
    const test::Bytes newer = test::bytes_of("a newer state");
    std::vector<uint32_t> untouched(kPixels, 7);
    EXPECT_FALSE(cyc_state_thumb_read(state_path.c_str(), newer.data(), newer.size(), untouched.data()));
    test::Bytes file = test::read_bytes(state_path + ".thumb");
    file.pop_back();
    test::write_bytes(state_path + ".thumb", file);
    EXPECT_FALSE(cyc_state_thumb_read(state_path.c_str(), state.data(), state.size(), untouched.data()));
    const std::string absent = (folder / "absent.cycstate").string();
    EXPECT_FALSE(cyc_state_thumb_read(absent.c_str(), state.data(), state.size(), untouched.data()));
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint32_t p) { return p == 7; }));
}

} // namespace
