#include "util/toml_values.h"

#include <algorithm>
#include <limits>

namespace zorvat::toml {

std::string trim(std::string_view text) {
    // The C locale's white space, whatever locale the host set.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string_view cut_comment(std::string_view line) {
    bool in_string = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (in_string && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            in_string = !in_string;
        } else if (line[i] == '#' && !in_string) {
            return line.substr(0, i);
        }
    }
    return line;
}

bool is_lower_hex(std::string_view text, size_t length) {
    return text.size() == length &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool parse_string(std::string_view value, std::string& out) {
    const std::string text = trim(value);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    std::string result;
    const size_t end = text.size() - 1;
    for (size_t i = 1; i < end; ++i) {
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        if (++i == end) return false; // would escape the closing quote
        switch (text[i]) {
        case '"': result += '"'; break;
        case '\\': result += '\\'; break;
        case 'n': result += '\n'; break;
        case 'r': result += '\r'; break;
        case 't': result += '\t'; break;
        default: return false;
        }
    }
    out = std::move(result);
    return true;
}

bool parse_int(std::string_view value, int64_t& out) {
    const std::string text = trim(value);
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    if (i == text.size()) return false;
    const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        const unsigned digit = text[i] - '0';
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    out = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

bool parse_bool(std::string_view value, bool& out) {
    const std::string text = trim(value);
    if (text != "true" && text != "false") return false;
    out = text == "true";
    return true;
}

bool parse_scalar_text(std::string_view value, std::string& out) {
    bool flag = false;
    int64_t number = 0;
    if (parse_string(value, out)) return true;
    if (parse_bool(value, flag)) {
        out = flag ? "true" : "false";
        return true;
    }
    if (!parse_int(value, number)) return false;
    out = std::to_string(number);
    return true;
}

std::string quote_toml(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '\t': quoted += "\\t"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        default: quoted += c;
        }
    }
    return quoted + '"';
}

} // namespace zorvat::toml
