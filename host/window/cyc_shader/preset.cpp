// Preset files: a ".glsl" source, or a ".glslp" preset of one pass with nothing but the keys we can honour.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host/window/cyc_shader.h"
#include "util/file.h"

namespace {

constexpr long kMaxFile = 131072;
constexpr size_t kMaxPath = 1024;

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The whole file, when it holds 1 to 131,072 bytes.
bool read_small(const char* path, std::string* text) {
    FileHandle file = file_open(path, "rb");
    if (!file) return false;
    text->clear();
    char buffer[8192];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        text->append(buffer, got);
        if (text->size() > static_cast<size_t>(kMaxFile)) return false;
    }
    return !std::ferror(file.get()) && !text->empty();
}

std::string_view trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

char* copy_out(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

} // namespace

char* load_preset(const char* path, GLint* filter, GLint* wrap) {
    if (!path) return nullptr;
    const std::string_view name = path;
    std::string text;
    if (ends_with(name, ".glsl")) return read_small(path, &text) ? copy_out(text) : nullptr;
    if (!ends_with(name, ".glslp") || !read_small(path, &text)) return nullptr;

    bool one_pass = false;
    std::string source;
    GLint preset_filter = 0, preset_wrap = GL_CLAMP_TO_EDGE;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return nullptr;
        const std::string_view key = trim(line.substr(0, equals));
        std::string_view value = trim(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (key == "shaders") {
            one_pass = value == "1";
        } else if (key == "shader0") {
            if (value.empty()) return nullptr;
            source = value;
        } else if (key == "filter_linear0") {
            if (value == "true")
                preset_filter = GL_LINEAR;
            else if (value == "false")
                preset_filter = GL_NEAREST;
            else
                return nullptr;
        } else if (key == "wrap_mode0") {
            if (value == "clamp_to_border")
                preset_wrap = GL_CLAMP_TO_BORDER;
            else if (value == "clamp_to_edge")
                preset_wrap = GL_CLAMP_TO_EDGE;
            else
                return nullptr;
        } else if (key == "scale_type0") {
            if (value != "viewport") return nullptr;
        } else if (key == "scale0") {
            if (value != "1" && value != "1.0") return nullptr;
        } else {
            return nullptr;
        }
    }
    if (!one_pass || source.empty()) return nullptr;
    const size_t slash = name.find_last_of("/\\");
    const std::string joined =
        (slash == std::string_view::npos ? std::string{} : std::string(name.substr(0, slash + 1))) + source;
    if (joined.size() >= kMaxPath || !read_small(joined.c_str(), &text)) return nullptr;
    if (filter) *filter = preset_filter;
    if (wrap) *wrap = preset_wrap;
    return copy_out(text);
}
