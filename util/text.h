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

// A to Z lowered; every other byte as it is.
std::string text_lower(std::string_view text);

// Strict: overlong forms, surrogates and code points above U+10FFFF are not UTF-8.
bool text_is_utf8(std::string_view text);
