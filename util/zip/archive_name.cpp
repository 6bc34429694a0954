// The rule for member names. Windows' limits apply here too, so that a package installs everywhere or
// nowhere.
#include <algorithm>

#include "util/text.h"
#include "util/zip/reader.h"

namespace ZorvatMod {
namespace {

constexpr size_t kMaxNameLength = 512;

// With ":" goes every drive letter and alternate data stream, with "\" the other spelling of a root.
bool forbidden_character(char c) {
    constexpr std::string_view kForbidden = R"("*:<>?\|)";
    return static_cast<uint8_t>(c) < ' ' || kForbidden.find(c) != std::string_view::npos;
}

// Windows takes these for devices whatever extension follows.
bool names_a_device(std::string_view component) {
    const std::string stem = text_lower(component.substr(0, component.find('.')));
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
    const bool port = stem.starts_with("com") || stem.starts_with("lpt");
    return port && stem.size() == 4 && stem.back() >= '1' && stem.back() <= '9';
}

// Windows drops a trailing dot or blank. The same test refuses "." and "..".
bool safe_component(std::string_view component) {
    return !component.ends_with('.') && !component.ends_with(' ') && !names_a_device(component);
}

} // namespace

bool safe_archive_name(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    if (name.starts_with('/') || name.ends_with("//")) return false;
    if (std::ranges::any_of(name, forbidden_character)) return false;

    for (size_t start = 0; start < name.size();) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (!safe_component(name.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

} // namespace ZorvatMod
