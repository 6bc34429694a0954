// The edit callback that keeps a text field in display form.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/services/zorvat_emoji.h"
#include "launcher/services/zorvat_emoji_text.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/zorvat_emoji_input.h"
#include "tests/support/files.h"

namespace {

TEST(EmojiInput, TypedFlagBecomesItsSpriteAndTheCursorStaysAfterIt) {
    test::TempDir folder;
    std::vector<uint8_t> sheet(26 * 26 * 4, 255); // every cell a white flag
    std::string path = (folder / "flags.png").string();
    ASSERT_NE(stbi_write_png(path.c_str(), 26, 26, 4, sheet.data(), 26 * 4), 0);
    ASSERT_EQ(zorvat_emoji_flags_load(path.c_str()), 1);
    emoji_reset_sprites();
    emoji_set_pixel_size(16);

    const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"; // D, E
    char buffer[256];
    std::string typed = "ab" + flag + "cd";
    strcpy(buffer, typed.c_str());
    ImGuiInputTextCallbackData data{};
    data.EventFlag = kImGuiCompatCallbackEdit;
    data.Buf = buffer;
    data.BufSize = sizeof buffer;
    data.BufTextLen = int(typed.size());
    data.CursorPos = int(2 + flag.size()); // just after the flag
    EXPECT_EQ(emoji_input_callback(&data), 0);
    EXPECT_STREQ(buffer, "ab\xEE\x80\x80" // U+F0000, as ImGui's 16-bit characters reach its glyph
                         "cd");
    EXPECT_EQ(data.CursorPos, 5);
    EXPECT_EQ(data.SelectionStart, 5);
    EXPECT_EQ(data.SelectionEnd, 5);
    // Typing after the sprite keeps it, and the field's text turns back into the flag.
    strcpy(buffer, "ab\xEE\x80\x80x");
    data.BufTextLen = 6;
    data.CursorPos = 6;
    EXPECT_EQ(emoji_input_callback(&data), 0);
    EXPECT_STREQ(buffer, "ab\xEE\x80\x80x");
    char display[64], plain[1024];
    emoji_from_atlas(buffer, display, sizeof display);
    emoji_restore(display, plain);
    EXPECT_EQ(std::string(plain), "ab" + flag + "x");
    // The text's own private-use character does not draw as a sprite.
    char own[] = "\xEE\x80\x80!";
    emoji_to_atlas(own);
    EXPECT_STREQ(own, "\xEF\xBF\xBD!");
    strcpy(buffer, typed.c_str());
    data.BufTextLen = int(typed.size());

    // Other events, and a field whose display form would not fit, are left alone.
    strcpy(buffer, typed.c_str());
    data.BufTextLen = int(typed.size());
    data.EventFlag = ImGuiInputTextFlags_CallbackAlways;
    emoji_input_callback(&data);
    EXPECT_EQ(std::string(buffer), typed);
    data.EventFlag = kImGuiCompatCallbackEdit;
    data.BufSize = 7;
    emoji_input_callback(&data);
    EXPECT_EQ(std::string(buffer), typed);
    emoji_reset_sprites();
}

} // namespace
