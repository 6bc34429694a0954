// Splits script files into lines and reads their numbers.
#include "host/base/script_text.h"

#include <algorithm>
#include <cstdlib>

#include "util/file.h"

std::optional<std::vector<std::string>> script_read_lines(const char* path) {
    // Named on the command line, so a pipe reads too.
    const auto bytes = file_read_all_any_kind(path, kScriptSizeLimit);
    if (!bytes) return std::nullopt;

    std::vector<std::string> lines;
    std::string_view rest(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    while (!rest.empty()) {
        // Without a newline left, `find` gives npos and the minimum takes the rest of the text, so
        // an unterminated last line still counts.
        const size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        // The minimum keeps the step past the newline within the text. "a\n\nb" gives "a", "" and
        // "b", while "a\n" gives just "a".
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return lines;
}

std::string_view script_skip_blanks(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

std::optional<int32_t> script_take_number(std::string_view* text) {
    // strtol needs a terminating null, which a view does not promise.
    const std::string terminated(*text);
    char* end = nullptr;
    const long number = std::strtol(terminated.c_str(), &end, 10);
    if (end == terminated.c_str()) return std::nullopt;
    // Reached only once digits were read; otherwise the caller's text stays as it was.
    text->remove_prefix(end - terminated.c_str());
    return static_cast<int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
}

// The view is a copy, so the caller's is not shortened: " 12" gives 12, "12 " nothing.
std::optional<int32_t> script_whole_number(std::string_view text) {
    const std::optional<int32_t> number = script_take_number(&text);
    return text.empty() ? number : std::nullopt;
}
