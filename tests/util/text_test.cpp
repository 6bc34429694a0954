// The text helpers.
#include <gtest/gtest.h>

#include "util/text.h"

namespace {

TEST(Text, FormatsToAnyLength) {
    EXPECT_EQ(text_format("%s", ""), "");
    EXPECT_EQ(text_format("%04X %s", 0xBEEu, "moss"), "0BEE moss");
    EXPECT_EQ(text_format("%5000d", 7), std::string(4999, ' ') + "7");
}

TEST(Text, LowersOnlyAsciiLetters) {
    EXPECT_EQ(text_lower("@AZ[az\xC3\x84"), "@az[az\xC3\x84");
}

TEST(Text, Utf8IsJudgedStrictly) {
    for (const char* text : {"", "a\x7F", "\xC2\x80", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
                             "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF!"})
        EXPECT_TRUE(text_is_utf8(text)) << testing::PrintToString(text);
    for (const char* text :
         {"\x80", "a\xC3", "\xC3(", "\xC0\xAF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
          "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF"})
        EXPECT_FALSE(text_is_utf8(text)) << testing::PrintToString(text);
}

} // namespace
