// The INI key writer of the launcher's settings and binding pages.
#include "launcher/services/launcher_ini.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <strings.h>
#include <vector>

#include "util/atomic_file.h"
#include "util/file.h"

namespace {

constexpr size_t kLineLimit = 767; // of a written "key = value" line

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

size_t skip_blanks(const std::string& line, size_t at = 0) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    return at;
}

bool is_header(const std::string& line) {
    size_t at = skip_blanks(line);
    return at < line.size() && line[at] == '[';
}

// "[name]" (or "[name" to the end of the line) after leading blanks, the name equal to `section`.
bool is_section(const std::string& line, const char* section) {
    size_t at = skip_blanks(line);
    if (at >= line.size() || line[at] != '[') return false;
    size_t name = at + 1;
    size_t end = line.find(']', name);
    if (end == std::string::npos) end = line.size();
    size_t length = strlen(section);
    return end - name == length && strncasecmp(line.c_str() + name, section, length) == 0;
}

// `key`, blanks or tabs, then "=", starting at `at`.
bool key_at(const std::string& line, size_t at, const char* key) {
    size_t length = strlen(key);
    if (line.size() - at < length || strncasecmp(line.c_str() + at, key, length) != 0) return false;
    at = skip_blanks(line, at + length);
    return at < line.size() && line[at] == '=';
}

bool is_entry(const std::string& line, const char* key) {
    size_t at = skip_blanks(line);
    return !(at < line.size() && line[at] == '#') && key_at(line, at, key);
}

bool is_commented_entry(const std::string& line, const char* key) {
    size_t at = skip_blanks(line);
    if (at >= line.size() || line[at] != '#') return false;
    return key_at(line, skip_blanks(line, at + 1), key);
}

bool is_blank(const std::string& line) {
    return skip_blanks(line) == line.size();
}

// One line a run for each file the launcher could not read, and one for each it left: the stores read and
// write their files again at every change.
void tell(const char* tag, const char* path, bool reading, const char* why) {
    static std::mutex lock;
    static std::set<std::pair<std::string, bool>> told;
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (!told.emplace(path, reading).second) return;
    }
    if (reading)
        std::fprintf(stderr, "%s Could not read %s: %s\n", tag, path, why);
    else
        std::fprintf(stderr, "%s Left %s as it is: %s\n", tag, path, why);
}

// After a read of `path` failed: the line for a file that is there (once), errno kept.
void tell_unread(const char* tag, const char* path) {
    const int error = errno;
    if (const char* why = tag ? file_read_failure_reason(error) : nullptr) tell(tag, path, true, why);
    errno = error;
}

} // namespace

std::string launcher_ini_set(const std::string& text, const char* section, const char* key,
                             const char* value) {
    if (!section || !key) return text;
    std::string entry = std::string(key) + " = " + (value ? value : "");
    if (entry.size() > kLineLimit) entry.resize(kLineLimit);
    // Keys and values come from outside (device names, typed names): a line break in one must not end the
    // entry and start a section of its own.
    for (char& c : entry)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';

    std::vector<std::string> lines = split_lines(text);
    size_t header = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (is_section(lines[i], section)) {
            header = i;
            break;
        }
    if (header == lines.size()) {
        if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    } else {
        size_t end = header + 1;
        while (end < lines.size() && !is_header(lines[end]))
            ++end;
        size_t found = end;
        for (size_t i = header + 1; i < end && found == end; ++i)
            if (is_entry(lines[i], key)) found = i;
        for (size_t i = header + 1; i < end && found == end; ++i)
            if (is_commented_entry(lines[i], key)) found = i;
        if (found != end) {
            lines[found] = entry;
        } else {
            size_t after = header + 1;
            for (size_t i = header + 1; i < end; ++i)
                if (!is_blank(lines[i])) after = i + 1;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), entry);
        }
    }
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

bool launcher_ini_write_all(const char* path, const LauncherIniEdit* edits, size_t count) {
    if (!path || !*path) return false;
    if (count == 0) return true;
    std::string text;
    errno = 0;
    if (std::optional<std::vector<uint8_t>> bytes = file_read_all(path)) {
        text.assign(bytes->begin(), bytes->end());
    } else if (errno != ENOENT) {
        return false; // a file that is there but cannot be read is left as it is
    }
    for (size_t i = 0; i < count; ++i)
        text = launcher_ini_set(text, edits[i].section.c_str(), edits[i].key.c_str(), edits[i].value.c_str());
    return zorvat_atomic_file_store(path, text.data(), text.size());
}

bool launcher_ini_kv_write(const char* path, const char* section, const char* key, const char* value) {
    if (!section || !key) return false;
    LauncherIniEdit edit{section, key, value ? value : ""};
    return launcher_ini_write_all(path, &edit, 1);
}

FileHandle launcher_input_open(const char* path, const char* tag) {
    if (!path || !*path) return nullptr;
    FileHandle file = file_open(path, "rb");
    if (!file) tell_unread(tag, path);
    return file;
}

std::optional<std::vector<uint8_t>> launcher_input_read(const char* path, const char* tag, size_t limit) {
    if (!path || !*path) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = file_read_all(path, limit);
    if (!bytes) tell_unread(tag, path);
    return bytes;
}

bool launcher_output_replaceable(const char* path, const char* tag) {
    if (!path || !*path) return true;
    switch (file_kind(path)) {
    case FileKind::kAbsent:
    case FileKind::kUnknown: return true; // the write says why it fails
    case FileKind::kSpecial:
        tell(tag, path, false, "not a regular file");
        errno = EINVAL;
        return false;
    case FileKind::kRegular: break;
    }
    // One that is there but cannot be read holds what the user put there: it is theirs to mend, not the
    // launcher's to replace with what it would write to a new file.
    if (file_open_regular_descriptor(path, O_RDONLY) || errno == ENOENT) return true;
    const int error = errno;
    tell(tag, path, false, file_failure_reason(error));
    errno = error;
    return false;
}
