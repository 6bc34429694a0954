// config.ini of the ports that keep their settings in it: the row table, the reader and the writer.
#include "launcher/services/launcher_config_ini.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "launcher/services/launcher_ini.h"

namespace {

// Maps config.ini keys to fields of the settings record through one constant table, which loading
// and saving both walk. Loading splits the file into lines, finds the row for the current section
// and key, and stores the value only if it passes that row's checks. Saving goes the other way: it
// compares the record with an earlier copy, turns each valid change into text and hands all edits
// to the INI writer in a single call. Both directions ask eligible whether a row applies to the
// game, so a key that a game does not offer is neither read nor written.
#define S(field) offsetof(ZorvatLauncherCSettings, field)
#define W(field) static_cast<int64_t>(sizeof(ZorvatLauncherCSettings::field))
#define G(field) static_cast<int64_t>(offsetof(ZorvatLauncherCGameInfo, field))

// clang-format off
#define KEY_PAD(P, I)                                                                                        \
    {"BindingsP" #P, "Key" #I, S(key_bindings[P - 1][I]), 4, G(bindings_in_settings), kSettingInteger, 0, 517}, \
        {"BindingsP" #P, "Pad" #I, S(pad_bindings[P - 1][I]), 4, G(bindings_in_settings), kSettingInteger, 0,   \
         kSettingNoLimit},
// Buttons 0 to 23 give a Key and a Pad row each, so 48 rows per player and 384 for the eight. P
// must be a plain digit: it is pasted into the section name and, less one, used as the array
// index, so BINDINGS(1) fills "BindingsP1" from key_bindings[0].
#define BINDINGS(P)                                                                                          \
    KEY_PAD(P, 0) KEY_PAD(P, 1) KEY_PAD(P, 2) KEY_PAD(P, 3) KEY_PAD(P, 4) KEY_PAD(P, 5) KEY_PAD(P, 6)         \
    KEY_PAD(P, 7) KEY_PAD(P, 8) KEY_PAD(P, 9) KEY_PAD(P, 10) KEY_PAD(P, 11) KEY_PAD(P, 12) KEY_PAD(P, 13)     \
    KEY_PAD(P, 14) KEY_PAD(P, 15) KEY_PAD(P, 16) KEY_PAD(P, 17) KEY_PAD(P, 18) KEY_PAD(P, 19) KEY_PAD(P, 20)  \
    KEY_PAD(P, 21) KEY_PAD(P, 22) KEY_PAD(P, 23)
// The width is fixed at 4 because numbers are read and written as int32_t; a field of another size
// must not use this macro.
#define NUMBER(section, key, field, gate, type, minimum, maximum) \
    {section, key, S(field), 4, gate, type, minimum, maximum},
#define BOOLEAN(section, key, field, gate) NUMBER(section, key, field, gate, kSettingBoolean, 0, 1)
#define TEXT(section, key, field, gate) {section, key, S(field), W(field), gate, kSettingText, 0, 0},
// Players 3 to 8 get these rows for the Wii only. Players 1 and 2 have ungated rows of their own
// in the table, where the first player's dead zone key is plain "Deadzone".
#define EXTRA_PLAYER(P)                                                                                \
    NUMBER("Controller", "SourceP" #P, input_source[P - 1], kSettingWiiOnly, kSettingInteger, 0, 2)     \
    NUMBER("GamepadMap", "DeadzoneP" #P, deadzone[P - 1], kSettingWiiOnly, kSettingInteger, 0, 100)     \
    TEXT("Controller", "GuidP" #P, pad_guid[P - 1], kSettingWiiOnly)
#define IDENTITY(P)                                                       \
    TEXT("Controller", "IdentityP" #P, pad_identity[P - 1], kSettingWiiOnly) \
    TEXT("Controller", "NameP" #P, pad_name[P - 1], kSettingWiiOnly)

} // namespace

// Order matters twice: load_line takes the first eligible match, and edits are collected in this
// order. A row added or removed must be matched in kSettingRowCount: too many rows do not compile,
// while too few leave zeroed rows whose null names would reach strcasecmp.
const LauncherSettingRow kSettings[kSettingRowCount] = {
    BINDINGS(1) BINDINGS(2) BINDINGS(3) BINDINGS(4) BINDINGS(5) BINDINGS(6) BINDINGS(7) BINDINGS(8)
    NUMBER("HostShortcuts", "Key0", shortcut_keys[0], G(shortcut_count), kSettingInteger, 0, 517)
    NUMBER("HostShortcuts", "Pad0", shortcut_pads[0], G(shortcut_count), kSettingInteger, 0, kSettingNoLimit)
    NUMBER("HostShortcuts", "Key1", shortcut_keys[1], G(shortcut_count), kSettingInteger, 0, 517)
    NUMBER("HostShortcuts", "Pad1", shortcut_pads[1], G(shortcut_count), kSettingInteger, 0, kSettingNoLimit)
    NUMBER("Graphics", "WindowScale", window_scale, kSettingNoGate, kSettingInteger, 1, 8)
    NUMBER("Graphics", "Fullscreen", fullscreen, kSettingNoGate, kSettingInteger, 0, 2)
    BOOLEAN("Graphics", "IgnoreAspectRatio", ignore_aspect_ratio, kSettingNoGate)
    BOOLEAN("Graphics", "LinearFiltering", linear_filtering, kSettingNoGate)
    NUMBER("Graphics", "OutputMethod", output_method, kSettingNoGate, kSettingOutputMethod, 0, 2)
    TEXT("Graphics", "Shader", shader_path, G(shader_offered))
    NUMBER("Graphics", "DisplayAspect", display_aspect, G(display_aspect_key), kSettingDisplayAspect, 0, 2)
    NUMBER("Graphics", "ViewMode", display_aspect, G(view_mode_count), kSettingViewMode, 0, kSettingNoLimit)
    NUMBER("Graphics", "InternalResolution", internal_resolution, kSettingNoGate, kSettingInternalResolution, 0,
           kSettingNoLimit)
    BOOLEAN("Graphics", "FrameBlend", frame_blend, G(frame_blend_offered))
    NUMBER("Graphics", "VSync", vsync, G(vsync_offered), kSettingVsync, 1, 3)
    TEXT("Graphics", "Renderer", renderer_id, G(renderer_choice_offered))
    BOOLEAN("Sound", "EnableAudio", audio_enabled, kSettingNoGate)
    NUMBER("Sound", "AudioFreq", audio_rate, kSettingNoGate, kSettingInteger, 8000, 96000)
    NUMBER("Sound", "Volume", volume, kSettingNoGate, kSettingInteger, 0, 100)
    BOOLEAN("Sound", "Msu1Enabled", msu1_enabled, G(msu1_offered))
    TEXT("Sound", "Msu1Dir", msu1_dir, G(msu1_offered))
    BOOLEAN("General", "SkipLauncher", skip_launcher, kSettingNoGate)
    NUMBER("General", "RunAhead", run_ahead, G(run_ahead_offered), kSettingInteger, 0, 4)
    BOOLEAN("Rewind", "Enabled", rewind_enabled, G(rewind_offered))
    NUMBER("Rewind", "Depth", rewind_depth, G(rewind_offered), kSettingInteger, 1, 600)
    NUMBER("Rewind", "Interval", rewind_interval, G(rewind_offered), kSettingInteger, 1, 60)
    NUMBER("Controller", "SourceP1", input_source[0], kSettingNoGate, kSettingInteger, 0, 2)
    NUMBER("Controller", "SourceP2", input_source[1], kSettingNoGate, kSettingInteger, 0, 2)
    NUMBER("GamepadMap", "Deadzone", deadzone[0], kSettingNoGate, kSettingInteger, 0, 100)
    NUMBER("GamepadMap", "DeadzoneP2", deadzone[1], kSettingNoGate, kSettingInteger, 0, 100)
    TEXT("Controller", "GuidP1", pad_guid[0], kSettingNoGate)
    TEXT("Controller", "GuidP2", pad_guid[1], kSettingNoGate)
    EXTRA_PLAYER(3) EXTRA_PLAYER(4) EXTRA_PLAYER(5) EXTRA_PLAYER(6) EXTRA_PLAYER(7) EXTRA_PLAYER(8)
    IDENTITY(1) IDENTITY(2) IDENTITY(3) IDENTITY(4) IDENTITY(5) IDENTITY(6) IDENTITY(7) IDENTITY(8)
};
// clang-format on

#undef IDENTITY
#undef EXTRA_PLAYER
#undef TEXT
#undef BOOLEAN
#undef NUMBER
#undef BINDINGS
#undef KEY_PAD
#undef G
#undef W
#undef S

namespace {

constexpr size_t kLineLimit = 2047;
constexpr size_t kSectionLimit = 63;

bool equal(const char* a, const char* b) {
    return strcasecmp(a, b) == 0;
}

bool is_wii(const ZorvatLauncherCGameInfo* game) {
    return game->system_name && equal(game->system_name, "NINTENDO WII");
}

// The gate must be a real offset of a 4-byte field. The two negative marks have to be ruled out
// first, as eligible does, or the read would land before the record.
int32_t game_switch(const ZorvatLauncherCGameInfo* game, int64_t gate) {
    int32_t value;
    memcpy(&value, reinterpret_cast<const char*>(game) + gate, sizeof value);
    return value;
}

bool eligible(const LauncherSettingRow& row, const ZorvatLauncherCGameInfo* game) {
    bool wii = is_wii(game);
    if (row.gate == kSettingWiiOnly) return wii;
    // This row and the DisplayAspect row store into the same field. Requiring display_aspect_key
    // to be 0 here, while the other row needs it nonzero, keeps both from applying at once.
    if (row.type == kSettingViewMode) return wii && !game->display_aspect_key && game->view_mode_count >= 1;
    // The table gives this row no gate because one switch is not enough: the list of values and
    // its labels must exist too, which also lets in_resolution_list index the values without a
    // null check.
    if (row.type == kSettingInternalResolution)
        return game->internal_resolution_offered && game->internal_resolution_count > 0 &&
               game->internal_resolution_values && game->internal_resolution_labels;
    // Shortcuts need the Wii as well as a nonzero shortcut_count, which the last line tests.
    if (equal(row.section, "HostShortcuts") && !wii) return false;
    return row.gate == kSettingNoGate || game_switch(game, row.gate) != 0;
}

const char* config_file(const ZorvatLauncherCGameInfo* game) {
    return game->config_path && *game->config_path ? game->config_path : "config.ini";
}

// Only for rows of 4-byte numbers; text rows go through text_at. The returned reference points
// into the caller's record, so assigning to it changes the setting.
int32_t& number_at(ZorvatLauncherCSettings* settings, const LauncherSettingRow& row) {
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(settings) + row.field);
}
int32_t number_at(const ZorvatLauncherCSettings* settings, const LauncherSettingRow& row) {
    int32_t value;
    memcpy(&value, reinterpret_cast<const char*>(settings) + row.field, sizeof value);
    return value;
}
const char* text_at(const ZorvatLauncherCSettings* settings, const LauncherSettingRow& row) {
    return reinterpret_cast<const char*>(settings) + row.field;
}

std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    // The cast is needed because isspace is undefined for negative values, which bytes above 127
    // become where char is signed.
    while (begin < end && isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// A whole decimal number, as a C long that consumes the text without overflow.
bool whole_number(const std::string& text, long& value) {
    if (text.empty()) return false;
    // strtol reports overflow through errno but never clears it, so an older error would otherwise
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    value = strtol(text.c_str(), &end, 10);
    // The end pointer must reach the terminator: "12" passes, "12x" stops at the x and fails.
    return errno == 0 && end && *end == 0 && end != text.c_str();
}

bool in_resolution_list(const ZorvatLauncherCGameInfo* game, long value) {
    for (int32_t i = 0; i < game->internal_resolution_count; ++i)
        if (game->internal_resolution_values[i] == value) return true;
    return false;
}

// The value a row's text stands for, when it is one.
bool read_value(const LauncherSettingRow& row, const ZorvatLauncherCGameInfo* game, const std::string& text,
                int32_t& out) {
    long value = 0;
    const char* word = text.c_str();
    switch (row.type) {
    case kSettingBoolean:
        if (equal(word, "true")) return out = 1, true;
        if (equal(word, "false")) return out = 0, true;
        // Other words fall through to the numeric check with limits 0 and 1, so "1" is accepted
        // and "2" is not. This also reads back what saving writes, since written_value gives
        // booleans as digits.
        break;
    case kSettingOutputMethod:
        if (equal(word, "SDL")) return out = 0, true;
        if (equal(word, "SDL-Software")) return out = 1, true;
        if (equal(word, "OpenGL")) return out = 2, true;
        return false;
    // The stored numbers differ from the file's: 1 is on, 2 is off and 3 is adaptive, so "0" in
    // the file becomes 2. written_value reverses this.
    case kSettingVsync:
        if (equal(word, "adaptive")) return out = 3, true;
        if (equal(word, "0") || equal(word, "false")) return out = 2, true;
        if (equal(word, "1") || equal(word, "true")) return out = 1, true;
        return false;
    case kSettingDisplayAspect:
        if (equal(word, "4:3") || equal(word, "CRT") || equal(word, "0")) return out = 0, true;
        if (equal(word, "8:7") || equal(word, "SquarePixels") || equal(word, "1")) return out = 1, true;
        if (equal(word, "1:1") || equal(word, "SquareFrame") || equal(word, "2")) return out = 2, true;
        return false;
    case kSettingViewMode:
        // The upper bound comes from the game, not the row: with a view_mode_count of 3, the
        // values 0 to 2 pass.
        if (!whole_number(text, value) || value < 0 || value >= game->view_mode_count) return false;
        return out = static_cast<int32_t>(value), true;
    default: break;
    }
    // Limits are int32_t, so a value that passes also survives the narrowing below, even where
    // long is 64 bits wide.
    if (!whole_number(text, value) || value < row.minimum || value > row.maximum) return false;
    if (row.type == kSettingInternalResolution && !in_resolution_list(game, value)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

std::string written_value(const LauncherSettingRow& row, int32_t value) {
    static const char* const kMethods[] = {"SDL", "SDL-Software", "OpenGL"};
    static const char* const kAspects[] = {"4:3", "8:7", "1:1"};
    switch (row.type) {
    case kSettingOutputMethod:
        if (value >= 0 && value <= 2) return kMethods[value];
        break;
    case kSettingVsync: return value == 2 ? "0" : value == 3 ? "adaptive" : "1";
    case kSettingDisplayAspect:
        if (value >= 0 && value <= 2) return kAspects[value];
        break;
    default: break;
    }
    return std::to_string(value);
}

void load_line(ZorvatLauncherCSettings* settings, const ZorvatLauncherCGameInfo* game, std::string& section,
               const std::string& raw) {
    // Trimming also removes the carriage return that a CRLF file leaves at the end of each line.
    std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';') return;
    if (line[0] == '[') {
        size_t close = line.find(']');
        // "[Sound]" has its bracket at 6, so five characters from 1 give "Sound". Without a
        // closing bracket the section becomes empty, which matches no row, so the keys below are
        // ignored until the next header.
        section = close == std::string::npos ? std::string() : trimmed(line.substr(1, close - 1));
        if (section.size() > kSectionLimit) section.resize(kSectionLimit);
        return;
    }
    // Splits at the first equals sign, so a value may contain more of them.
    size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    std::string key = trimmed(line.substr(0, equals));
    std::string value = trimmed(line.substr(equals + 1));

    const LauncherSettingRow* row = nullptr;
    for (const LauncherSettingRow& candidate : kSettings)
        if (equal(candidate.section, section.c_str()) && equal(candidate.key, key.c_str()) &&
            eligible(candidate, game)) {
            row = &candidate;
            break;
        }
    if (!row) return;
    if (row->type == kSettingText) {
        // Text is kept whole, including any '#' or ';', which a path may contain. A value needs
        // room for its terminator: a field of width 32 takes 31 characters, and a longer value is
        // dropped, not cut, leaving the old one in place.
        if (value.size() < static_cast<size_t>(row->width))
            memcpy(reinterpret_cast<char*>(settings) + row->field, value.c_str(), value.size() + 1);
        return;
    }
    // Numbers and words may be followed by a remark: "3 ; note" is read as "3".
    size_t comment = value.find_first_of("#;");
    if (comment != std::string::npos) value = trimmed(value.substr(0, comment));
    int32_t number;
    // A value that fails its checks leaves the field as the caller set it, so defaults filled in
    // beforehand survive a bad line.
    if (read_value(*row, game, value, number)) number_at(settings, *row) = number;
}

bool terminated(const char* text, int64_t width) {
    return memchr(text, 0, static_cast<size_t>(width)) != nullptr;
}

} // namespace

int launcher_settings_supported(const ZorvatLauncherCGameInfo* game) {
    if (!game || !game->system_name || !*game->system_name) return 0;
    return equal(game->system_name, "SUPER NINTENDO") || equal(game->system_name, "NINTENDO WII");
}

void launcher_settings_load(ZorvatLauncherCSettings* settings, const ZorvatLauncherCGameInfo* game) {
    if (!settings || !launcher_settings_supported(game)) return;
    // release() hands over the file, so it must be closed by hand below; when it cannot be opened,
    // the settings stay untouched.
    FILE* file = launcher_input_open(config_file(game), "[Launcher]").release();
    if (!file) return;
    std::string section, line;
    bool too_long = false;
    for (int c; (c = fgetc(file)) != EOF;) {
        if (c != '\n') {
            // A line of up to 2047 characters is used. One more marks it as too long and the whole
            // line is skipped, so a truncated value is never stored.
            if (line.size() < kLineLimit)
                line += static_cast<char>(c);
            else
                too_long = true;
            continue;
        }
        if (!too_long) load_line(settings, game, section, line);
        line.clear();
        too_long = false;
    }
    // Handles a last line that has no newline after it.
    if (!too_long && !line.empty()) load_line(settings, game, section, line);
    fclose(file);
}

void launcher_settings_save(const ZorvatLauncherCSettings* settings, const ZorvatLauncherCSettings* before,
                            const ZorvatLauncherCGameInfo* game) {
    if (!settings || !before || !launcher_settings_supported(game)) return;
    std::vector<LauncherIniEdit> edits;
    for (const LauncherSettingRow& row : kSettings) {
        if (!eligible(row, game)) continue;
        if (row.type == kSettingText) {
            const char* now = text_at(settings, row);
            const char* was = text_at(before, row);
            // Both copies must have a terminator within the field, or strcmp would run on into the
            // fields behind it.
            if (!terminated(now, row.width) || !terminated(was, row.width)) continue;
            // A line break inside a value would split it over two lines of the file, so such a
            // text is not saved.
            if (strcmp(now, was) == 0 || strpbrk(now, "\r\n")) continue;
            edits.push_back({row.section, row.key, now});
            continue;
        }
        int32_t value = number_at(settings, row);
        // A changed number outside its row's range is passed over without an edit, so the save
        // does not put a value in the file that loading would refuse.
        if (value == number_at(before, row) || value < row.minimum) continue;
        if (row.type == kSettingViewMode) {
            if (value >= game->view_mode_count) continue;
        } else if (value > row.maximum ||
                   (row.type == kSettingInternalResolution && !in_resolution_list(game, value))) {
            continue;
        }
        edits.push_back({row.section, row.key, written_value(row, value)});
    }
    // These two keys have no row in kSettings, so loading ignores them. They are derived from the
    // input source: changing player 1 from 1 to 2 sets EnableGamepad1 to "true", and a change to 0
    // or 1 sets it to "false".
    for (int player = 0; player < 2; ++player)
        if (settings->input_source[player] != before->input_source[player])
            edits.push_back({"GamepadMap", player ? "EnableGamepad2" : "EnableGamepad1",
                             settings->input_source[player] == 2 ? "true" : "false"});
    // Reached even when nothing changed, in which case the count is 0.
    launcher_ini_write_all(config_file(game), edits.data(), edits.size());
}
