// Preset files: a ".glsl" source, or a ".glslp" preset of one pass with nothing but the keys we can honour.
// These two are the only files a preset reads: its source has no includes and it names no textures.

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host/window/cyc_shader.h"
#include "util/file.h"

namespace {

// Reads a shader preset into one block of GLSL text and gives a worded reason when it cannot.
// load_preset picks the path by the file's ending: a ".glsl" file is returned as it is, while a
// ".glslp" file is parsed line by line and leads to a second read for the source it names. Both
// reads go through read_small, which sets the size limits, and failures are worded by
// cyc_shader_refuse.
constexpr long kMaxFile = 131072;
constexpr size_t kMaxPath = 1024;

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The whole file, when it is a regular file of 1 to 131,072 bytes. A pipe, a device or a folder is refused
// before anything waits on it.
bool read_small(const char* path, std::string* text, CycShaderWhy* why) {
    FileHandle file = file_open(path, "rb");
    if (!file) {
        // errno is kept at once, because the calls that word the reason could change it.
        const int error = errno;
        cyc_shader_refuse(why, file_refused_kind(error) ? "%s %s" : "%s: %s", path,
                          file_failure_reason(error));
        // This has to follow cyc_shader_refuse, which sets `missing` back to false.
        if (why) why->missing = error == ENOENT;
        return false;
    }
    text->clear();
    char buffer[8192];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        text->append(buffer, got);
        // The size is checked after each block of 8192 bytes, so a file that never ends is dropped
        // soon after the limit. Exactly 131072 bytes still pass.
        if (text->size() > static_cast<size_t>(kMaxFile))
            return cyc_shader_refuse(why, "%s holds more than %ld bytes", path, kMaxFile);
    }
    // fread returns 0 both at the end and on an error, and only ferror tells them apart.
    if (std::ferror(file.get())) return cyc_shader_refuse(why, "%s: %s", path, std::strerror(errno));
    if (text->empty()) return cyc_shader_refuse(why, "%s is empty", path);
    return true;
}

// The result is a view into the caller's text and lives no longer than that text does.
std::string_view trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The copy comes from malloc, so it must be released with free. It is null when memory runs out.
char* copy_out(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

} // namespace

bool cyc_shader_refuse(CycShaderWhy* why, const char* format, ...) {
    if (!why) return false;
    va_list arguments;
    va_start(arguments, format);
    // A reason longer than the buffer is cut off, but still ends in a null.
    std::vsnprintf(why->text, sizeof why->text, format, arguments);
    va_end(arguments);
    why->missing = false;
    return false;
}

char* load_preset(const char* path, GLint* filter, GLint* wrap, CycShaderWhy* why) {
    if (!path) return nullptr;
    const std::string_view name = path;
    std::string text;
    // A bare source has no settings, so `filter` and `wrap` keep what the caller put in them.
    if (ends_with(name, ".glsl")) return read_small(path, &text, why) ? copy_out(text) : nullptr;
    if (!ends_with(name, ".glslp")) {
        cyc_shader_refuse(why, "%s is neither a .glsl source nor a .glslp preset", path);
        return nullptr;
    }
    if (!read_small(path, &text, why)) return nullptr;

    bool one_pass = false;
    // The source name is a copy of its own, because the parsed views point into `text`, which the
    // second read overwrites.
    std::string source;
    GLint preset_filter = 0, preset_wrap = GL_CLAMP_TO_EDGE;
    std::string_view rest = text;
    // Each refusal of a line names the preset and the line.
    int number = 0;
    std::string_view line;
    auto refused = [&](const char* what) {
        cyc_shader_refuse(why, "%s line %d (%.*s): %s", path, number,
                          static_cast<int>(std::min<size_t>(line.size(), 80)), line.data(), what);
        return nullptr;
    };
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        line = trim(rest.substr(0, end));
        ++number;
        // A last line without a newline empties `rest`, which ends the loop after that line.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return refused("no \"=\"");
        const std::string_view key = trim(line.substr(0, equals));
        std::string_view value = trim(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (key == "shaders") {
            // When a key is repeated, the last value counts. Any value but 1 is refused after the
            // loop.
            one_pass = value == "1";
        } else if (key == "shader0") {
            if (value.empty()) return refused("names no source");
            source = value;
        } else if (key == "filter_linear0") {
            if (value == "true")
                preset_filter = GL_LINEAR;
            else if (value == "false")
                preset_filter = GL_NEAREST;
            else
                return refused("neither true nor false");
        } else if (key == "wrap_mode0") {
            if (value == "clamp_to_border")
                preset_wrap = GL_CLAMP_TO_BORDER;
            else if (value == "clamp_to_edge")
                preset_wrap = GL_CLAMP_TO_EDGE;
            else
                return refused("a wrap mode other than clamp_to_border or clamp_to_edge");
        } else if (key == "scale_type0") {
            // The scale keys change nothing; they are accepted only with the values that match
            // drawing straight to the viewport.
            if (value != "viewport") return refused("a scale type other than viewport");
        } else if (key == "scale0") {
            if (value != "1" && value != "1.0") return refused("a scale other than 1");
        } else {
            return refused("a key this program does not honour");
        }
    }
    if (!one_pass) {
        cyc_shader_refuse(why, "%s is not a preset of one pass (shaders = 1)", path);
        return nullptr;
    }
    if (source.empty()) {
        cyc_shader_refuse(why, "%s names no shader0", path);
        return nullptr;
    }
    // The source is looked for beside the preset: "a/b.glslp" naming "c.glsl" gives "a/c.glsl".
    const size_t slash = name.find_last_of("/\\");
    const std::string joined =
        (slash == std::string_view::npos ? std::string{} : std::string(name.substr(0, slash + 1))) + source;
    if (joined.size() >= kMaxPath) {
        cyc_shader_refuse(why, "%s names a source whose path is too long", path);
        return nullptr;
    }
    if (!read_small(joined.c_str(), &text, why)) {
        if (why) why->missing = false; // the preset itself is there
        return nullptr;
    }
    // The outputs are written only once both files have been read, so a failed load leaves the
    // caller's values alone.
    if (filter) *filter = preset_filter;
    if (wrap) *wrap = preset_wrap;
    return copy_out(text);
}
