// Reading "config.ini". Every value is checked and clamped on its way into the record; one that does not
// read keeps the field and is reported with its line, and the rest of the file is still read.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "host/settings/cyc_settings.h"
#include "host/settings/cyc_settings/keys.h"
#include "util/file.h"

namespace {

using namespace cyc_settings_keys;

constexpr size_t kLineSize = 1024; // 1,023 characters and the NUL

// The section the following keys belong to. `player` counts from 0 and matters just for the two
// player sections; a default one matches no key.
struct OpenSection {
    Section section = Section::kNone;
    int player = 0;
};

// strchr also finds the closing NUL, so `&& c` keeps the end of a text from counting as blank;
// without it trim would run past the end.
bool blank(char c) {
    return std::strchr(" \t\n\v\f\r", c) && c;
}

// Works in place: the result points into the caller's buffer, past the leading blanks, and
// trailing ones are overwritten with NULs. A text of blanks comes back empty.
char* trim(char* text) {
    while (blank(*text))
        ++text;
    size_t length = std::strlen(text);
    while (length && blank(text[length - 1]))
        text[--length] = 0;
    return text;
}

// "Player1", "Player2" exactly so; answers the player and the text after the digit, or null.
const char* player_prefix(const char* text, int* player) {
    if (std::strncmp(text, "Player", 6) != 0 || (text[6] != '1' && text[6] != '2')) return nullptr;
    *player = text[6] - '1';
    return text + 7;
}

// `i + 1` relies on PLAIN_SECTIONS keeping the enum's order from kDisplay on: "audio" is at index
// 1, which gives 2, kAudio.
OpenSection section_named(const char* name) {
    for (size_t i = 0; i < std::size(PLAIN_SECTIONS); ++i)
        if (eq_ci(name, PLAIN_SECTIONS[i])) return {static_cast<Section>(i + 1), 0};
    for (bool keyboard : {true, false}) {
        const std::string_view prefix = keyboard ? "Keyboard." : "Gamepad.";
        if (std::strncmp(name, prefix.data(), prefix.size()) != 0) continue;
        const char* rest = name + prefix.size();
        if (eq_ci(rest, "Shortcuts"))
            return {keyboard ? Section::kKeyboardShortcuts : Section::kGamepadShortcuts, 0};
        int player = 0;
        const char* after = player_prefix(rest, &player);
        // Nothing may follow the digit: "Keyboard.Player2" leaves an empty rest and is player 1,
        // while "Keyboard.Player12" leaves "2" and is unknown.
        if (after && !*after) return {keyboard ? Section::kKeyboardPlayer : Section::kGamepadPlayer, player};
    }
    return {};
}

// The [Input] keys of one player.
bool player_field(const char* key, Field* field) {
    int player = 0;
    const char* suffix = player_prefix(key, &player);
    if (!suffix) return false;
    for (const PlayerKey& entry : PLAYER_KEYS) {
        if (!eq_ci(suffix, entry.suffix)) continue;
        *field = entry.field;
        // The table holds the first player's offset. "Player2Deadzone" gives player 1, so the
        // offset moves on by one stride, the size of an int32_t.
        field->offset += static_cast<size_t>(player) * entry.stride;
        return true;
    }
    return false;
}

// The binding a key of a controls section names, or null.
CycBinding* binding_named(CycSettings* settings, const OpenSection& open, const char* key) {
    // The keyboard and gamepad sections lead to the same binding; the caller picks its `key` or
    // `pad` half by the section.
    CycBindings& bindings = settings->bindings;
    switch (open.section) {
    case Section::kKeyboardPlayer:
    case Section::kGamepadPlayer:
        for (int button = 0; button < kCycButtons; ++button)
            if (eq_ci(key, cyc_button_key(button))) return &bindings.buttons[open.player][button];
        for (int game = 0; game < kCycGameButtons; ++game)
            if (eq_ci(key, cyc_game_button_key(game))) return &bindings.game_buttons[open.player][game];
        return nullptr;
    case Section::kKeyboardShortcuts:
    case Section::kGamepadShortcuts:
        for (int shortcut = 0; shortcut < kCycShortcuts; ++shortcut)
            if (eq_ci(key, cyc_shortcut_key(shortcut))) return &bindings.shortcuts[shortcut];
        return nullptr;
    default: return nullptr;
    }
}

// The Zapper's on and off.
bool read_switch_word(const char* value, int32_t* out) {
    if (eq_ci(value, "true") || eq_ci(value, "on")) {
        *out = 1;
    } else if (eq_ci(value, "false") || eq_ci(value, "off")) {
        *out = 0;
    } else {
        // Any number but 0 is on, so "2" stores 1. Text that is neither a word nor a number leaves
        // `*out` alone.
        int64_t number = 0;
        if (!parse_int(value, &number)) return false;
        *out = number != 0;
    }
    return true;
}

void store_text(char* field, size_t size, const char* value) {
    // Zeroing the whole field first leaves a NUL after the copy, which takes at most size - 1
    // bytes; a longer text is cut.
    std::memset(field, 0, size);
    std::memcpy(field, value, strnlen(value, size - 1));
}

// Writes a value into its field; false when it does not read.
bool store(CycSettings* settings, const Field& field, const char* value) {
    char* at = reinterpret_cast<char*>(settings) + field.offset;
    int32_t* number = reinterpret_cast<int32_t*>(at);
    int64_t parsed = 0;
    switch (field.kind) {
    case Kind::kNumber:
        // The clamp runs in 64 bits before the value is narrowed: a Volume of 4294967296 becomes
        // 100, where narrowing first would make it 0.
        if (!parse_int(value, &parsed)) return false;
        *number = static_cast<int32_t>(std::clamp<int64_t>(parsed, field.min, field.max));
        return true;
    case Kind::kSwitch:
        if (!parse_int(value, &parsed)) return false;
        *number = parsed != 0;
        return true;
    case Kind::kText: store_text(at, static_cast<size_t>(field.max), value); return true;
    case Kind::kShader:
        // A cut path would name another file.
        if (std::strlen(value) >= static_cast<size_t>(field.max)) return false;
        store_text(at, static_cast<size_t>(field.max), value);
        return true;
    case Kind::kSynthesis:
        // The file holds words here, not the stored number: "1" is refused and the field kept.
        if (eq_ci(value, "legacy"))
            *number = 0;
        else if (eq_ci(value, "band-limited"))
            *number = 1;
        else
            return false;
        return true;
    case Kind::kZapper:
        if (!read_switch_word(value, number)) return false;
        // Set even when the value equals the default, so a choice made in the file can be told
        // from one never made. Both keys together give 3.
        settings->zapper_keys_given |= field.given_bit;
        return true;
    }
    return false;
}

// Reads one line of at most kLineSize - 1 characters. A longer line is read to its end and reported as such,
// so that its tail is never taken for a line of its own.
bool read_line(FILE* file, char (&line)[kLineSize], bool* too_long) {
    if (!std::fgets(line, sizeof line, file)) return false;
    *too_long = false;
    const size_t length = std::strlen(line);
    if (length && line[length - 1] == '\n') return true;
    // No line end in the buffer means a last line without one, a line that just fits, or a longer
    // one. The next character decides: after exactly 1,023 characters a '\n' still makes a whole
    // line.
    int c = std::fgetc(file);
    if (c == '\n' || c == EOF) return true;
    *too_long = true;
    while (c != '\n' && c != EOF)
        c = std::fgetc(file);
    return true;
}

} // namespace

int cyc_settings_section_code(const char* name) {
    const OpenSection open = section_named(name);
    if (open.section == Section::kNone) return 0;
    // Leaves room for the player beside the section: with two players "[Keyboard.Player2]" is 10 *
    // 2 + 1 = 21. Known sections start at kDisplay, 1, so 0 stays free for ignored ones.
    return static_cast<int>(open.section) * kCycPlayers + open.player;
}

// Overwrites just what the file names, so the caller fills the record beforehand, as with
// cyc_settings_default. When a key comes twice, the last value that reads wins.
bool cyc_settings_load(CycSettings* settings, const char* path, FILE* errors, const CycSettingsHooks* hooks) {
    // A pipe or a device would hold the program until something writes to it.
    FileHandle file = file_open(path, "rb");
    if (!file) {
        // Kept at once, because the printing and remembering below may change errno before the
        // caller sees it.
        const int error = errno;
        if (const char* why = errors ? file_read_failure_reason(error) : nullptr)
            std::fprintf(errors, "cannot read the settings file %s: %s; using the defaults\n", path, why);
        // A file that another program makes meanwhile gets only what this one changes.
        cyc_settings_remember(settings, path, hooks);
        errno = error;
        return false;
    }
    auto complain = [&](int line_number, const char* key, const char* value) {
        if (errors)
            std::fprintf(errors, "%s:%d: cannot read %s = %s (kept the default)\n", path, line_number, key,
                         value);
    };

    // Carries over from line to line; keys before the first header fall in kNone and are dropped.
    OpenSection open;
    char buffer[kLineSize];
    bool too_long = false;
    for (int line_number = 1; read_line(file.get(), buffer, &too_long); ++line_number) {
        char* line = trim(buffer);
        // A comment must start its line: "Volume = 50 # loud" is a value that does not read.
        if (!*line || *line == '#' || *line == ';') continue;
        if (*line == '[') {
            // A missing bracket is forgiven, so "[Audio" opens Audio; text after the bracket is
            // dropped.
            char* end = std::strchr(line + 1, ']');
            if (end) *end = 0;
            // No section name is that long; what follows must not land in the section before.
            open = too_long ? OpenSection{} : section_named(line + 1);
            continue;
        }
        // The first '=' splits the line, so a path with another '=' in it stays whole.
        char* equals = std::strchr(line, '=');
        // Reported and dropped, since a value cut at the buffer's end could still read as a
        // different one.
        if (too_long) {
            if (equals) *equals = 0;
            complain(line_number, trim(line), equals ? trim(equals + 1) : "");
            continue;
        }
        if (!equals) continue;
        *equals = 0;
        const char* key = trim(line);
        const char* value = trim(equals + 1);

        Field field{};
        bool known = false;
        // The value is tried before the key is looked up, so an unreadable value is reported here
        // even under an unknown key. store reads it again for the record.
        if (open.section == Section::kZapper) {
            int32_t unused = 0;
            if (!read_switch_word(value, &unused)) {
                complain(line_number, key, value);
                continue;
            }
        }
        for (const Key& entry : KEYS) {
            if (entry.section != open.section || !eq_ci(key, entry.name)) continue;
            field = entry.field;
            known = true;
            break;
        }
        // The players' keys are tried after the table, so that "GameProfile" is found there first.
        if (!known && open.section == Section::kInput) known = player_field(key, &field);
        if (known) {
            if (!store(settings, field, value)) complain(line_number, key, value);
            continue;
        }
        if (CycBinding* binding = binding_named(settings, open, key)) {
            const bool keyboard =
                open.section == Section::kKeyboardPlayer || open.section == Section::kKeyboardShortcuts;
            const bool read =
                keyboard ? cyc_key_parse(value, &binding->key) : cyc_pad_parse(value, &binding->pad);
            if (!read) complain(line_number, key, value);
            continue;
        }
        // Reached by [Game] keys that the table lacks; ViewMode has been stored above. Both texts
        // point into the line buffer, which the next line overwrites, so a hook that keeps them
        // must copy them.
        if (open.section == Section::kGame && hooks && hooks->read) hooks->read(hooks->user, key, value);
    }
    // Must follow the last line, as it records the values after clamping. A Volume of 150 is
    // remembered as 100, so a save with 100 unchanged leaves the player's line alone.
    cyc_settings_remember(settings, path, hooks);
    return true;
}

void cyc_settings_set_number(CycSettings* settings, int32_t* field, int32_t value) {
    // `field` must point into `*settings`: its distance from the start is what identifies the key.
    const size_t offset =
        static_cast<size_t>(reinterpret_cast<char*>(field) - reinterpret_cast<char*>(settings));
    const Field* found = nullptr;
    for (const Key& key : KEYS)
        if (key.field.offset == offset) found = &key.field;
    for (const PlayerKey& key : PLAYER_KEYS)
        for (size_t player = 0; player < kCycPlayers; ++player)
            if (key.field.offset + player * key.stride == offset) found = &key.field;
    // Text, synthesis and Zapper fields are turned away as well, though the tables hold them.
    if (!found || (found->kind != Kind::kNumber && found->kind != Kind::kSwitch)) {
        std::fprintf(stderr, "cyc_settings_set_number: no number key at offset %zu\n", offset);
        std::abort();
    }
    *field = std::clamp(value, found->min, found->max);
}
