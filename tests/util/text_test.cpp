// The text helpers.
#include <gtest/gtest.h>

#include "util/text.h"

namespace {

// Covers an empty result, two arguments with zero padding (0xBEE becomes "0BEE"), and a result far
// longer than its format.
TEST(Text, FormatsToAnyLength) {
    EXPECT_EQ(text_format("%s", ""), "");
    EXPECT_EQ(text_format("%04X %s", 0xBEEu, "moss"), "0BEE moss");
    // A width of 5000 gives 4999 spaces and the digit, so a formatter that stops at a small fixed
    // buffer fails here.
    EXPECT_EQ(text_format("%5000d", 7), std::string(4999, ' ') + "7");
}

TEST(Text, LowersOnlyAsciiLetters) {
    // '@' and '[' are the neighbours of 'A' and 'Z', so a range check that is off by one would
    // change them. The bytes C3 84 are "Ä" in UTF-8 and must pass through unchanged.
    EXPECT_EQ(text_lower("@AZ[az\xC3\x84"), "@az[az\xC3\x84");
}

TEST(Text, Utf8IsJudgedStrictly) {
    // These sit on the edges of what is valid: U+007F, U+0080, U+0800, U+D7FF, U+E000, U+10000 and
    // U+10FFFF.
    for (const char* text : {"", "a\x7F", "\xC2\x80", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
                             "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF!"})
        EXPECT_TRUE(text_is_utf8(text)) << testing::PrintToString(text);
    // In order: a lone continuation byte, a character cut short, a wrong second byte, overlong
    // forms, the surrogates U+D800 and U+DFFF, another overlong form, U+110000, a five-byte form
    // and a byte that never occurs.
    for (const char* text :
         {"\x80", "a\xC3", "\xC3(", "\xC0\xAF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
          "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF"})
        EXPECT_FALSE(text_is_utf8(text)) << testing::PrintToString(text);
}

} // namespace

TEST(Text, ACopyIsCutWhereACharacterEnds) {
    struct Case {
        const char* text;
        // Counts the terminating null too: "abcdef" with 4 leaves room for "abc".
        size_t capacity;
        const char* copied;
    };
    const Case cases[] = {
        {"abc", 8, "abc"},
        {"abcdef", 4, "abc"},
        {"ab\xC3\xA9", 4, "ab"},         // the second byte of "é" does not fit
        {"ab\xC3\xA9", 5, "ab\xC3\xA9"}, // it does
        {"a\xE2\x82\xAC", 4, "a"},       // nor the third of "€"
        {"\xF0\x9F\x98\x80x", 5, "\xF0\x9F\x98\x80"},
        {"ab\xC3", 8, "ab"},         // a text that was cut inside a character already
        {"\x80\x80", 8, "\x80\x80"}, // no lead byte: nothing to keep whole
        {nullptr, 8, ""},
    };
    for (const Case& c : cases) {
        // As large as the largest capacity in the table; a case with more than 8 needs a larger
        // array.
        char out[8];
        text_copy_utf8(out, c.capacity, c.text);
        EXPECT_STREQ(out, c.copied) << testing::PrintToString(std::string(c.text ? c.text : "(null)"));
    }
}

TEST(Text, HexDigitsOfEitherCaseReadIntoBytes) {
    uint8_t bytes[3] = {1, 2, 3};
    EXPECT_TRUE(text_parse_hex("0aFf10", 3, bytes));
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0x10);
    // One digit too few, one too many, then two strings of the right length with a character that
    // is no hex digit.
    for (const char* bad : {"0aFf1", "0aFf100", "0aFg10", "0a Ff1"}) {
        EXPECT_FALSE(text_parse_hex(bad, 3, bytes)) << bad;
        EXPECT_EQ(bytes[0], 0x0A) << bad; // untouched
    }
}
