// Writing "config.ini": the text is made in memory, then replaces the file in one durable step, so a full
// disk or a crash leaves the previous settings, never half of them. Only the lines of settings that changed
// since the file was read are put into the file as it stands then, so the player's comments and lines, and
// the changes another program made meanwhile, stay.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "host/settings/cyc_settings.h"
#include "host/settings/cyc_settings/keys.h"
#include "util/atomic_file.h"
#include "util/file.h"

namespace {

using namespace cyc_settings_keys;

void write_value(FILE* file, const CycSettings& settings, const char* name, const Field& field) {
    const char* at = reinterpret_cast<const char*>(&settings) + field.offset;
    int32_t number = 0;
    if (field.kind != Kind::kText && field.kind != Kind::kShader) std::memcpy(&number, at, sizeof number);
    switch (field.kind) {
    case Kind::kText:
    case Kind::kShader: std::fprintf(file, "%s = %s\n", name, at); return;
    case Kind::kSynthesis:
        std::fprintf(file, "%s = %s\n", name, number == 1 ? "band-limited" : "legacy");
        return;
    case Kind::kNumber:
    case Kind::kSwitch:
    case Kind::kZapper: std::fprintf(file, "%s = %d\n", name, number); return;
    }
}

// A plain section: its keys in the table's order, and in [Input] the players' keys after them.
void write_section(FILE* file, const CycSettings& settings, Section section) {
    std::fprintf(file, "[%s]\n", PLAIN_SECTIONS[static_cast<size_t>(section) - 1]);
    for (const Key& key : KEYS) {
        if (key.section != section) continue;
        const char* at = reinterpret_cast<const char*>(&settings) + key.field.offset;
        if (key.only_when_set && !*at) continue;
        if (key.note) std::fputs(key.note, file);
        write_value(file, settings, key.name, key.field);
    }
    if (section != Section::kInput) return;
    for (int player = 0; player < kCycPlayers; ++player) {
        for (const PlayerKey& key : PLAYER_KEYS) {
            char name[32];
            std::snprintf(name, sizeof name, "Player%d%s", player + 1, key.suffix);
            Field field = key.field;
            field.offset += static_cast<size_t>(player) * key.stride;
            write_value(file, settings, name, field);
        }
    }
}

void write_bindings(FILE* file, const char* section, const CycBinding* bindings, int count,
                    const char* (*key_name)(int), const CycBinding* extra, int extra_count,
                    const char* (*extra_name)(int), bool keyboard) {
    std::fputs(section, file);
    auto line = [&](const char* name, const CycBinding& binding) {
        char value[256];
        if (keyboard)
            cyc_key_text(binding.key, value, sizeof value);
        else
            cyc_pad_text(binding.pad, value, sizeof value);
        std::fprintf(file, "%s = %s\n", name, value);
    };
    for (int i = 0; i < count; ++i)
        line(key_name(i), bindings[i]);
    for (int i = 0; i < extra_count; ++i)
        line(extra_name(i), extra[i]);
}

// Two programs may save one file at once, each re-reading it to put in only its own changes: the read and
// the replacement of one must not interleave with the other's, or the last to save undoes the first. The
// file itself is replaced on every save, so the advisory lock is taken on the folder that holds it, and only
// around that step. Without a folder to lock (none, or no right to open it) the save goes on unlocked.
class FolderLock {
public:
    explicit FolderLock(const char* path) {
        std::string folder(path);
        const size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
        fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace

bool cyc_settings_write(const CycSettings* settings, FILE* file, const CycSettingsHooks* hooks) {
    const CycSettings& s = *settings;
    const CycBindings& b = s.bindings;
    std::fputs("# NESZorvat cycle-backend settings: the launcher, the in-game menu and the\n"
               "# window write this file. Keys are SDL key and controller names.\n",
               file);
    for (Section section = Section::kDisplay; section != Section::kGame;
         section = static_cast<Section>(static_cast<int>(section) + 1))
        write_section(file, s, section);
    for (int player = 0; player < kCycPlayers; ++player) {
        for (bool keyboard : {true, false}) {
            char section[32];
            std::snprintf(section, sizeof section, "[%s.Player%d]\n", keyboard ? "Keyboard" : "Gamepad",
                          player + 1);
            write_bindings(file, section, b.buttons[player], kCycButtons, cyc_button_key,
                           b.game_buttons[player], kCycGameButtons, cyc_game_button_key, keyboard);
        }
    }
    for (bool keyboard : {true, false})
        write_bindings(file, keyboard ? "[Keyboard.Shortcuts]\n" : "[Gamepad.Shortcuts]\n", b.shortcuts,
                       kCycShortcuts, cyc_shortcut_key, nullptr, 0, nullptr, keyboard);
    write_section(file, s, Section::kGame);
    if (hooks && hooks->write) hooks->write(hooks->user, file);
    return !std::ferror(file);
}

namespace {

constexpr size_t kLargestSettingsFile = 4 << 20;
constexpr const char* kUnread = "it could not be read; it is left as it is";

// One "key = value" line of the writer's text, under its section.
struct Entry {
    std::string section; // as written, without the brackets
    std::string key;
    std::string line; // the whole line, without its end
};

std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\v\f");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\v\f");
    return std::string(text.substr(first, last - first + 1));
}

// "[Name]" gives "Name"; any other line gives nothing.
std::optional<std::string> section_of(std::string_view line) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] != '[') return std::nullopt;
    const size_t end = text.find(']');
    return text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

std::optional<std::string> key_of(std::string_view line) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == '#' || text[0] == ';' || text[0] == '[') return std::nullopt;
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return std::nullopt;
    return trimmed(std::string_view(text).substr(0, equals));
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::vector<Entry> entries_of(std::string_view text) {
    std::vector<Entry> entries;
    std::string section;
    for (const std::string& line : lines_of(text)) {
        if (const std::optional<std::string> name = section_of(line)) {
            section = *name;
        } else if (const std::optional<std::string> key = key_of(line)) {
            entries.push_back({section, *key, line});
        }
    }
    return entries;
}

// As the reader matches them: the "Player" digit of the [Input] keys exactly, the rest ignoring case.
bool same_key(const std::string& a, const std::string& b) {
    return eq_ci(a.c_str(), b.c_str()) && (!a.starts_with("Player") || a.compare(0, 7, b, 0, 7) == 0);
}

bool same_place(const Entry& entry, int section, const std::string& key) {
    return cyc_settings_section_code(entry.section.c_str()) == section && same_key(entry.key, key);
}

// The text of every setting as this program last read or wrote each file: a save writes only what differs.
std::map<std::string, std::string>& remembered() {
    // The settings file's loads and saves take no store of their own, so the program keeps one.
    static std::map<std::string, std::string> texts;
    return texts;
}

std::optional<std::string> text_of(const CycSettings* settings, const CycSettingsHooks* hooks) {
    char* text = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&text, &size);
    if (!memory) return std::nullopt;
    const bool written = cyc_settings_write(settings, memory, hooks);
    const bool closed = std::fclose(memory) == 0;
    std::optional<std::string> result;
    if (written && closed) result.emplace(text, size);
    std::free(text);
    return result;
}

// The lines of `now` that differ from `before`; a line that went (an emptied Shader) comes back with an
// empty value, which reads as empty.
std::vector<Entry> changes(const std::vector<Entry>& now, const std::vector<Entry>& before) {
    std::vector<Entry> changed;
    for (const Entry& entry : now) {
        const int section = cyc_settings_section_code(entry.section.c_str());
        const auto old =
            std::ranges::find_if(before, [&](const Entry& e) { return same_place(e, section, entry.key); });
        if (old == before.end() || old->line != entry.line) changed.push_back(entry);
    }
    for (const Entry& entry : before) {
        const int section = cyc_settings_section_code(entry.section.c_str());
        if (std::ranges::none_of(now, [&](const Entry& e) { return same_place(e, section, entry.key); }))
            changed.push_back({entry.section, entry.key, entry.key + " = "});
    }
    return changed;
}

// The file as it stands with the changed lines put in: each line of a changed key replaced, the rest kept
// byte for byte, and a key the file lacks added at the end of its section, or in a section of its own.
std::string merged(std::string_view file, std::vector<Entry> changed) {
    std::vector<std::string> lines = lines_of(file);
    std::vector<bool> placed(changed.size());
    std::map<int, size_t> section_end; // the line after the last key line of each section
    int section = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (const std::optional<std::string> name = section_of(lines[i])) {
            section = cyc_settings_section_code(name->c_str());
            if (section) section_end.try_emplace(section, i + 1);
            continue;
        }
        const std::optional<std::string> key = key_of(lines[i]);
        if (!key || section <= 0) continue;
        section_end[section] = i + 1;
        for (size_t c = 0; c < changed.size(); ++c) {
            if (!same_place(changed[c], section, *key)) continue;
            lines[i] = changed[c].line;
            placed[c] = true;
        }
    }
    // Added from the end backwards, so that the line numbers found above still hold, and lines added at one
    // place keep their order.
    std::vector<std::pair<size_t, size_t>> inserts; // at, change
    std::string tail;
    for (size_t c = 0; c < changed.size(); ++c) {
        if (placed[c]) continue;
        const int code = cyc_settings_section_code(changed[c].section.c_str());
        if (const auto end = section_end.find(code); end != section_end.end()) {
            inserts.emplace_back(end->second, c);
            continue;
        }
        tail += "[" + changed[c].section + "]\n" + changed[c].line + "\n";
        for (size_t next = c + 1; next < changed.size(); ++next) {
            if (placed[next] || cyc_settings_section_code(changed[next].section.c_str()) != code) continue;
            tail += changed[next].line + "\n";
            placed[next] = true;
        }
    }
    std::ranges::sort(inserts, std::greater<>());
    for (const auto& [at, c] : inserts)
        lines.insert(lines.begin() + static_cast<ptrdiff_t>(at), changed[c].line);

    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text + tail;
}

// A file with text but without one section this program reads was not written by it.
bool holds_settings(std::string_view file) {
    if (trimmed(file).empty()) return true;
    return std::ranges::any_of(lines_of(file), [](const std::string& line) {
        const std::optional<std::string> name = section_of(line);
        return name && cyc_settings_section_code(name->c_str()) != 0;
    });
}

} // namespace

void cyc_settings_remember(const CycSettings* settings, const char* path, const CycSettingsHooks* hooks) {
    if (std::optional<std::string> text = text_of(settings, hooks)) remembered()[path] = std::move(*text);
}

bool cyc_settings_save(const CycSettings* settings, const char* path, const CycSettingsHooks* hooks,
                       const char** why) {
    const auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (why) *why = nullptr;
    const std::optional<std::string> text = text_of(settings, hooks);
    if (!text) return fail(nullptr);

    std::string replacement = *text;
    const FolderLock lock(path);
    switch (file_kind(path)) {
    case FileKind::kAbsent: break;
    case FileKind::kRegular: {
        // Another program may have made the file, or changed it, since this one read it.
        std::vector<Entry> changed = entries_of(*text);
        if (const auto before = remembered().find(path); before != remembered().end())
            changed = changes(changed, entries_of(before->second));
        if (changed.empty()) return true;
        const std::optional<std::vector<uint8_t>> bytes = file_read_all(path, kLargestSettingsFile);
        // A file that is there but cannot be read is the user's: replacing it would lose every setting it
        // holds. The reader named it with the reason; errno still says why.
        if (!bytes && errno == EFBIG) return fail(nullptr);
        if (!bytes) return fail(kUnread);
        const std::string_view file(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (!holds_settings(file)) return fail("it holds no settings; it is left as it is");
        replacement = merged(file, changed);
        break;
    }
    case FileKind::kUnknown: return fail(kUnread);
    case FileKind::kSpecial: return fail("not a regular file");
    }
    if (!zorvat_atomic_file_store(path, replacement.data(), replacement.size())) return fail(nullptr);
    remembered()[path] = *text;
    return true;
}
