// The values of the mod runtimes' TOML-like files ("manifest.toml", "state.toml"): basic strings, integers
// and booleans, the comment rule and the quoting that writes a string back. Both mod dialects read their
// values with these; what each file may hold is the dialect's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvat::toml {

// C-locale white space (blank, tab, line feed, vertical tab, form feed, carriage return) off both ends,
// whatever locale the host set.
std::string trim(std::string_view text);

// The text before the first "#" outside a string; inside a string a backslash makes the next byte ordinary,
// so an escaped quote keeps the string open.
std::string_view cut_comment(std::string_view line);

// Exactly `length` bytes of 0-9 and a-f.
bool is_lower_hex(std::string_view text, size_t length);

// A double-quoted string with the escapes \" \\ \n \r \t; any other escape, or one that would swallow the
// closing quote, fails. An unescaped quote inside is an ordinary byte. `out` changes only on success.
bool parse_string(std::string_view value, std::string& out);
// Base-10, an optional sign, digits only, within 64 bits.
bool parse_int(std::string_view value, int64_t& out);
// Exactly "true" or "false".
bool parse_bool(std::string_view value, bool& out);
// A string, a boolean or an integer, as the text an option keeps: the string itself, "true" or "false", or
// the number in base 10. `out` changes only on success.
bool parse_scalar_text(std::string_view value, std::string& out);
// The string that parse_string reads back as `text`.
std::string quote_toml(std::string_view text);

} // namespace zorvat::toml
