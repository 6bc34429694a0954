// Formatting, case folding and UTF-8 validation.
#include "util/text.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

// Builds strings from printf patterns and bytes, parses hex, and checks or cuts UTF-8 text.
// Validation walks the text one sequence at a time through sequence_length. Cutting looks only at
// the last few bytes before the limit, so it does not show that the text ahead of them is well
// formed. No state is kept between calls.
constexpr size_t kLongestSequence = 4;
// Indexed by sequence length. A smaller value has a shorter spelling: C0 80 decodes to 0, below
// 0x80, and is refused.
constexpr char32_t kFirstCodePointOfLength[kLongestSequence + 1] = {0, 0, 0x80, 0x800, 0x10000};
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// The length of the UTF-8 sequence that `text` begins with, or 0 when it is malformed.
size_t sequence_length(std::string_view text) {
    const uint8_t lead = text[0];
    // The leading one bits give the length: 0xE2 has three, ASCII none. A single one marks a
    // continuation byte, which cannot begin a sequence.
    const size_t length = std::countl_one(lead);
    if (length == 0) return 1;
    if (length == 1 || length > kLongestSequence || length > text.size()) return 0;

    // Keeps the lead's payload bits: E2 82 AC starts with 2, then becomes 0x82 and finally 0x20AC.
    char32_t code_point = lead & (0x7F >> length);
    for (const uint8_t byte : text.substr(1, length - 1)) {
        if (std::countl_one(byte) != 1) return 0;
        code_point = code_point << 6 | (byte & 0x3F);
    }
    const bool overlong = code_point < kFirstCodePointOfLength[length];
    const bool surrogate = code_point >= kFirstSurrogate && code_point <= kLastSurrogate;
    return overlong || surrogate || code_point > kLastCodePoint ? 0 : length;
}

} // namespace

std::string text_vformat(const char* pattern, va_list arguments) {
    // Measuring uses up an argument list, so it works on a copy and leaves `arguments` for the
    // real pass.
    va_list for_measuring;
    va_copy(for_measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, pattern, for_measuring);
    va_end(for_measuring);

    // A negative length reports a formatting error and yields an empty string.
    std::string text(std::max(length, 0), '\0');
    // The extra byte is the string's own terminator, which vsnprintf overwrites with another NUL.
    std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
    return text;
}

std::string text_format(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    std::string text = text_vformat(pattern, arguments);
    va_end(arguments);
    return text;
}

// `digits` needs room for two characters per byte; no NUL is added.
void text_write_hex(std::span<const uint8_t> bytes, char* digits) {
    constexpr std::string_view kAlphabet = "0123456789abcdef";
    for (const uint8_t byte : bytes) {
        *digits++ = kAlphabet[byte >> 4];
        *digits++ = kAlphabet[byte & 0xF];
    }
}

std::string text_hex(std::span<const uint8_t> bytes) {
    std::string text(2 * bytes.size(), '\0');
    text_write_hex(bytes, text.data());
    return text;
}

std::string text_lower(std::string_view text) {
    std::string lowered(text);
    // Only ASCII letters change, whatever the locale, so multi-byte UTF-8 sequences stay intact.
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    return lowered;
}

bool text_is_utf8(std::string_view text) {
    while (!text.empty()) {
        const size_t length = sequence_length(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

bool text_parse_hex(std::string_view digits, size_t count, uint8_t* bytes) {
    if (digits.size() != count * 2) return false;
    auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Checking every digit before the first write leaves `bytes` untouched on failure.
    for (char c : digits)
        if (value(c) < 0) return false;
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(value(digits[2 * i]) << 4 | value(digits[2 * i + 1]));
    return true;
}

size_t text_utf8_prefix(const char* text, size_t limit) {
    if (!text) return 0;
    const size_t length = strnlen(text, limit);
    // The last sequence before the end: a lead byte whose continuation bytes do not all come before it is
    // dropped with them (a text cut by someone else ends so too).
    size_t start = length;
    // Steps back over at most three continuation bytes, as many as the longest sequence has.
    while (start > 0 && (static_cast<uint8_t>(text[start - 1]) & 0xC0) == 0x80 && length - start < 3)
        --start;
    if (start == 0) return length;
    const uint8_t lead = static_cast<uint8_t>(text[start - 1]);
    // No lead byte is within reach, so there is nothing to cut.
    if (lead < 0xC0) return length;
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // For "abc" followed by E2 82, the lead needs 3 bytes but has 2, so the result is 3.
    return length - (start - 1) >= need ? length : start - 1;
}

void text_copy_utf8(char* out, size_t capacity, const char* text) {
    if (!capacity) return;
    // One byte is reserved for the NUL. A null text gives length 0 and thus an empty string,
    // without reaching memcpy.
    const size_t length = text_utf8_prefix(text, capacity - 1);
    if (length) memcpy(out, text, length);
    out[length] = '\0';
}
