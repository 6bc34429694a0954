// Text helpers. None of them depends on the locale's idea of letters.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// printf into a string.
[[gnu::format(printf, 1, 2)]] std::string text_format(const char* pattern, ...);
[[gnu::format(printf, 1, 0)]] std::string text_vformat(const char* pattern, va_list arguments);

// The same memory seen as bytes.
inline std::span<const uint8_t> text_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Two lower-case hex digits per byte. `text_write_hex` adds no NUL.
std::string text_hex(std::span<const uint8_t> bytes);
void text_write_hex(std::span<const uint8_t> bytes, char* digits);

// Reads exactly 2 x `count` hex digits of either case into `bytes`; false, with `bytes` untouched, for
// another length or any other character.
bool text_parse_hex(std::string_view digits, size_t count, uint8_t* bytes);

// The length of `text`, at most `limit` bytes, cut back so that it never ends inside a UTF-8 sequence
// (also where the text itself ends inside one).
size_t text_utf8_prefix(const char* text, size_t limit);
// Copies as much of `text` as fits in `capacity - 1` bytes, cut on a UTF-8 boundary, and terminates; null
// copies "".
void text_copy_utf8(char* out, size_t capacity, const char* text);

// A to Z lowered; every other byte as it is.
std::string text_lower(std::string_view text);

// Strict: overlong forms, surrogates and code points above U+10FFFF are not UTF-8.
bool text_is_utf8(std::string_view text);
