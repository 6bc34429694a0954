// The NES and the generic keyboard binding files. The NES file is shared with the game's runtime, which
// reads its [gamepad%d] and [zapper] sections, so a change rewrites one key's line and keeps every other
// line; the generic file belongs to this store alone and is rewritten whole. Either way the file is replaced
// through a temporary file, so a crash or a full disk leaves the old file whole.
#include "launcher/bindings/keyboard_files.h"

#include "launcher/bindings/binding_file.h"

#include <SDL.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "launcher/services/launcher_ini.h"
#include "util/atomic_file.h"
#include "util/file.h"

// Scancodes in the order of kNesKbKeyName, so the seventh entry, 40, is player 1's start.
// Reordering either table alone would move keys to other actions.
const int32_t kNesDefaultsP1[8] = {82, 81, 80, 79, 29, 27, 40, 49};
const int32_t kNesDefaultsP2[8] = {26, 22, 4, 7, 14, 15, 49, 229};
const int32_t kNesCameraDefaults[12] = {96, 90, 92, 94, 95, 97, 87, 86, 89, 91, 93, 98};
const char* const kNesKbKeyName[8] = {"up", "down", "left", "right", "a", "b", "start", "select"};
const char* const kNesCameraKeyName[12] = {"look_up",        "look_down",     "look_left", "look_right",
                                           "roll_left",      "roll_right",    "zoom_in",   "zoom_out",
                                           "sprite_smaller", "sprite_larger", "reset",     "toggle"};
// Used for writing the template only. Each entry is an index into kNesKbKeyName: the leading 4
// puts "a" first. Reading finds rows by name, so their order in a file doesn't matter.
const int32_t kRunnerOrder[8] = {4, 5, 7, 6, 0, 1, 2, 3}; // a, b, select, start, up, down, left, right

namespace {

// Mouse buttons 1 to 5 as codes. They lie above SDL's scancodes, which end below 512, so one
// int32_t holds either kind without a clash.
constexpr int32_t kMouseFirst = 513, kMouseLast = 517;

struct Alias {
    const char* name;
    int32_t code;
};
// Tried only after SDL's own lookup has failed. The names must be lower case here, as the text is
// folded before the comparison: "LShift" becomes "lshift" and gives 225.
const Alias kAliases[] = {
    {"enter", 40},  {"return", 40}, {"tab", 43},       {"space", 44},  {"lshift", 225}, {"rshift", 229},
    {"lctrl", 224}, {"rctrl", 228}, {"backslash", 49}, {"escape", 41}, {"esc", 41},     {"backspace", 42},
};

std::string trim(const char* text) {
    const char* begin = text;
    // The cast matters: isspace is undefined for a negative char, which a byte of UTF-8 text can
    // be.
    while (*begin && isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    const char* end = begin + strlen(begin);
    while (end > begin && isspace(static_cast<unsigned char>(end[-1])))
        --end;
    return std::string(begin, end);
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads the file in lines of at most 255 characters, as a longer line reads as several.
template <typename Line>
bool each_line(const char* path, Line&& line) {
    const FileHandle file = launcher_input_open(path, "[Keybinds]");
    // False means only that the file didn't open; an empty file still answers true. Both stores
    // take false as the cue to write a new file.
    if (!file) return false;
    char buffer[256];
    // fgets leaves the line break in the buffer, so the callbacks trim it. They may also change
    // the buffer in place, as nes_read_line does.
    while (fgets(buffer, sizeof buffer, file.get()))
        line(buffer);
    return true;
}

// --- The NES store

// The store's copy of its file. File-scope: the store table (launcher_binding_stores.h) calls without a user
// pointer.
struct NesKeybindsFile {
    // Scancodes by player and action, players 0-based; 0 is an unbound action.
    int32_t binds[4][8];
    int32_t camera_binds[12];
    // 1 for each row the file named, which lets zui_nes_binds_init tell a missing key from one set
    // to "None".
    uint8_t camera_seen[12];
    int zapper_mouse = 1, zapper_crosshair = 1;
    // Set after the first load. From then on nes_ensure ignores its path, so taking up another
    // file or outside changes needs a call of zui_nes_binds_init.
    bool init = false;
};
NesKeybindsFile s_nes;

const char* nes_path(const char* path) {
    return path && *path ? path : "keybinds.ini";
}

// The NES store has no mouse names, so a mouse code is written as "None", which reads back as 0.
std::string key_name(int32_t code) {
    char name[32];
    launcher_key_code_name(code, false, name);
    return name;
}

void nes_write(const char* path, const std::vector<LauncherIniEdit>& edits) {
    launcher_binding_file_edit(nes_path(path), edits.data(), edits.size());
}

// Runs before the file is read, so an action the file doesn't mention keeps its default.
void nes_defaults() {
    memcpy(s_nes.binds[0], kNesDefaultsP1, sizeof s_nes.binds[0]);
    memcpy(s_nes.binds[1], kNesDefaultsP2, sizeof s_nes.binds[1]);
    // Clears rows 2 and 3 together, as they are adjacent: players 3 and 4 start without keys.
    memset(s_nes.binds[2], 0, sizeof s_nes.binds[2] * 2);
    s_nes.zapper_mouse = s_nes.zapper_crosshair = 1;
    memcpy(s_nes.camera_binds, kNesCameraDefaults, sizeof s_nes.camera_binds);
    memset(s_nes.camera_seen, 0, sizeof s_nes.camera_seen);
}

// Sections are matched exactly: "[Player1]" is not player 1's.
void nes_read_line(char* raw, int& section) {
    // `section` belongs to the caller and lasts from line to line: 0 to 3 for a player, 4 for the
    // zapper, 5 for the camera, -1 for none. The trailing cut is made in the caller's buffer.
    size_t length = strlen(raw);
    while (length && isspace(static_cast<unsigned char>(raw[length - 1])))
        raw[--length] = 0;
    const char* line = raw;
    while (*line && isspace(static_cast<unsigned char>(*line)))
        ++line;
    if (!*line || *line == '#' || *line == ';') return;
    if (*line == '[') {
        std::string name(line + 1);
        // Text after the bracket is dropped, and a header without a closing bracket still counts:
        // "[player1" gives "player1".
        if (size_t close = name.find(']'); close != std::string::npos) name.resize(close);
        // An unknown header must end the section before it. Otherwise "a = a,b" under [gamepad1]
        // would be taken for the key of the last player or replace it with 0.
        section = -1;
        for (int p = 0; p < 4; ++p)
            if (name == "player" + std::to_string(p + 1)) section = p;
        if (name == "zapper") section = 4;
        if (name == "camera") section = 5;
        return;
    }
    const char* equals = strchr(line, '=');
    if (!equals || section < 0) return;
    std::string key(line, equals);
    while (!key.empty() && isspace(static_cast<unsigned char>(key.back())))
        key.pop_back();
    key = lower(key);
    std::string value = trim(equals + 1);
    // A name that launcher_key_name_code doesn't know, "None" included, unbinds the action. When a
    // key appears twice, the later line wins.
    if (section < 4) {
        for (int action = 0; action < 8; ++action)
            if (key == kNesKbKeyName[action])
                s_nes.binds[section][action] = launcher_key_name_code(value.c_str(), false);
    } else if (section == 4) {
        // Any other text turns the switch off, "on" included.
        std::string switch_text = lower(value.substr(0, 15));
        int on = switch_text == "true" || switch_text == "1" || switch_text == "yes";
        if (key == "mouse") s_nes.zapper_mouse = on;
        if (key == "crosshair") s_nes.zapper_crosshair = on;
    } else {
        for (int row = 0; row < 12; ++row)
            if (key == kNesCameraKeyName[row]) {
                s_nes.camera_binds[row] = launcher_key_name_code(value.c_str(), false);
                // Marked whatever the value is, so a camera key the player set to "None" isn't
                // given its default again at the next start.
                s_nes.camera_seen[row] = 1;
            }
    }
}

// Takes its values from s_nes, so nes_defaults must have run first. Only players 1 and 2 get a
// section here.
std::string nes_template() {
    std::string text = "# NES Controller Keybinds\n"
                       "# Edit key names to customize. Use SDL key names.\n"
                       "# Common keys: Z, X, Tab, Return, Up, Down, Left, Right\n"
                       "# A, B, C, ..., W, S, D, K, L, Space, Left Shift, Right Shift\n"
                       "\n";
    for (int p = 0; p < 2; ++p) {
        text += "[player" + std::to_string(p + 1) + "]\n";
        for (int action : kRunnerOrder)
            text += std::string(kNesKbKeyName[action]) + " = " + key_name(s_nes.binds[p][action]) + "\n";
        text += "\n";
    }
    text += "[zapper]\n"
            "# Mouse as the Zapper light gun (default on for Zapper games):\n"
            "# left click = trigger, mouse position = aim.  Set false to disable.\n"
            "mouse = " +
            std::string(s_nes.zapper_mouse ? "true" : "false") +
            "\n"
            "# Show a crosshair at the aim point (and hide the OS cursor).\n"
            "crosshair = " +
            std::string(s_nes.zapper_crosshair ? "true" : "false") + "\n\n";
    text += "[camera]\n# Optional Voxel/3D camera keys. Gamepad look defaults to the right stick.\n";
    for (int row = 0; row < 12; ++row)
        text += std::string(kNesCameraKeyName[row]) + " = " + key_name(s_nes.camera_binds[row]) + "\n";
    text += "\n"
            "# Gamepad bindings (SDL game-controller button names).\n"
            "# Values may list multiple buttons separated by commas, e.g. \"a,b\".\n"
            "# Valid names: a b x y back start guide leftshoulder rightshoulder\n"
            "#   leftstick rightstick dpup dpdown dpleft dpright (use \"none\" to unbind).\n"
            "# deadzone: left-stick threshold 0-32767.  analog: stick also moves the d-pad.\n"
            "# Names are positional (a=bottom, b=right, x=left, y=top on an Xbox pad).\n"
            "\n";
    // Starting values for the game's runtime. nes_read_line skips these sections, and this store
    // never changes them afterwards.
    for (int n = 1; n <= 2; ++n)
        text += "[gamepad" + std::to_string(n) +
                "]\na = a,b\nb = x,y\nselect = back\nstart = start\nup = dpup\ndown = dpdown\nleft = dpleft\n"
                "right = dpright\ndeadzone = 16000\nanalog = true\n\n";
    return text;
}

// Called ahead of reads and changes of the bindings, so a caller needs no explicit init. The first
// call may create the file or add lines to it.
void nes_ensure(const char* path) {
    if (!s_nes.init) zui_nes_binds_init(path);
}

// --- The generic store

const char* const s_buttons[16] = {"a",  "b",    "x",    "y",     "l",  "r",  "start", "select",
                                   "up", "down", "left", "right", "l2", "r2", "l3",    "r3"};
// In the order of s_buttons: 40 is start, 229 is select, and the two zeros leave l3 and r3
// unbound.
const int32_t kDefaultRow[16] = {27, 29, 22, 4, 6, 25, 40, 229, 82, 81, 80, 79, 20, 8, 0, 0};
// The store's copy of its file. File-scope: the store table (launcher_binding_stores.h) calls without a user
// pointer.
struct GenericKeybindsFile {
    int32_t default_binds[8][16];
    int32_t binds[8][16];
    char ini_path[4096] = "keybinds.ini";
    bool ini_path_utf8 = false; // paths are bytes here: the flag is kept for the host's sake only
    bool ini_path_valid = true;
    // Bit n is set when the file has a section for player n + 3, so "[player3]" is bit 0 and
    // "[player8]" bit 5. generic_text uses it to keep such a section even when all its buttons are
    // unbound.
    uint8_t extra_named = 0;
    bool tables_ready = false;
};
GenericKeybindsFile s_keybinds;

void ensure_tables() {
    // The copying below must happen once only: a second pass would throw away the bindings changed
    // since.
    if (s_keybinds.tables_ready) return;
    // Only the first two rows get keys. The other six stay zero, as the object is static, so
    // players 3 to 8 default to nothing bound.
    memcpy(s_keybinds.default_binds[0], kDefaultRow, sizeof kDefaultRow);
    memcpy(s_keybinds.default_binds[1], kDefaultRow, sizeof kDefaultRow);
    memcpy(s_keybinds.binds, s_keybinds.default_binds, sizeof s_keybinds.binds);
    s_keybinds.tables_ready = true;
}

// Turns a 1-based player into a row. A number outside 1 to 8 falls back to player 1, so 0 and 9
// both give row 0 and the index is always in range.
int player_index(int player) {
    return player >= 1 && player <= 8 ? player - 1 : 0;
}

std::string generic_text() {
    std::string text = "# Controller Keybinds\n"
                       "# Edit values to customize. Restart the game to apply.\n"
                       "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,\n"
                       "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,\n"
                       "# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.\n"
                       "#\n"
                       "# l2/r2/l3/r3 are only used by systems with a deeper button set than\n"
                       "# SNES (e.g. PSX L2/R2 shoulders, L3/R3 stick clicks); harmless if unused.\n"
                       "#\n"
                       "# Both players default to the same keys. Only a player whose Input\n"
                       "# source is Keyboard reads them, so this is not a conflict unless you\n"
                       "# put BOTH players on the keyboard -- rebind one if you do.\n"
                       "\n";
    for (int p = 0; p < 8; ++p) {
        bool bound = false;
        for (int32_t code : s_keybinds.binds[p])
            bound |= code != 0;
        // Players 1 and 2 are always written, the others only when the file named them or a button
        // is bound. For player 5, p is 4 and the bit tested is bit 2.
        if (p >= 2 && !(s_keybinds.extra_named & (1u << (p - 2))) && !bound) continue;
        text += "[player" + std::to_string(p + 1) + "]\n";
        for (int b = 0; b < 16; ++b) {
            // The longest line fits: 7 characters of button, 3 of " = ", at most 31 of key name
            // and the line break make 42.
            char name[32], line[64];
            launcher_key_code_name(s_keybinds.binds[p][b], true, name);
            snprintf(line, sizeof line, "%-7s = %s\n", s_buttons[b], name);
            text += line;
        }
        text += "\n";
    }
    return text;
}

// Writes the current bindings, which are the defaults only while nothing has been loaded or
// changed. zorvatui_keybinds_save uses it for ordinary saving as well.
bool write_defaults() {
    const char* path = s_keybinds.ini_path[0] ? s_keybinds.ini_path : "keybinds.ini";
    if (!launcher_binding_file_store(path, generic_text())) return false;
    printf("[Keybinds] Wrote %s\n", path);
    return true;
}

void load_current_ini() {
    ensure_tables();
    // Only the section marks are cleared. The bindings are left, and the file is laid over them,
    // so a button the file leaves out keeps the value it had.
    s_keybinds.extra_named = 0;
    const char* path = s_keybinds.ini_path;
    int player = -1;
    bool read = each_line(path, [&](char* raw) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') return;
        if (line[0] == '[') {
            // The count is the bracket's position less one, because the name starts at 1: in
            // "[player3]" the bracket is at 8, which gives the 7 characters of "player3".
            std::string name =
                line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
            player = -1;
            if (name == "player1") player = 0;
            if (name == "player2") player = 1;
            // The exact length keeps "player30" from passing as player 3.
            if (name.size() == 7 && name.compare(0, 6, "player") == 0 && name[6] >= '3' && name[6] <= '8') {
                // For '3' this gives row 2, and the mark below is then bit 0.
                player = name[6] - '1';
                s_keybinds.extra_named |= static_cast<uint8_t>(1u << (player - 2));
            }
            return;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos || player < 0) return;
        std::string key = lower(trim(line.substr(0, equals).c_str()));
        std::string value = trim(line.substr(equals + 1).c_str());
        for (int b = 0; b < 16; ++b)
            if (key == s_buttons[b])
                s_keybinds.binds[player][b] = value.empty() ? 0 : launcher_key_name_code(value.c_str(), true);
    });
    // The file didn't open, so one is written from the tables, giving the player something to
    // edit.
    if (!read) {
        write_defaults();
        return;
    }
    printf("[Keybinds] Loaded %s\n", path);
}

} // namespace

// --- Writing

bool launcher_binding_file_store(const char* path, const std::string& text) {
    if (!launcher_output_replaceable(path, "[Keybinds]")) return false;
    // A successful call needn't clear errno, so an old value could be reported as the reason. When
    // the failure sets none, EIO stands in.
    errno = 0;
    if (zorvat_atomic_file_store(path, text.data(), text.size())) return true;
    fprintf(stderr, "[Keybinds] Could not write %s: %s\n", path, file_failure_reason(errno ? errno : EIO));
    return false;
}

bool launcher_binding_file_edit(const char* path, const LauncherIniEdit* edits, size_t count) {
    if (!launcher_output_replaceable(path, "[Keybinds]")) return false;
    errno = 0;
    if (launcher_ini_write_all(path, edits, count)) return true;
    fprintf(stderr, "[Keybinds] Could not write %s: %s\n", path, file_failure_reason(errno ? errno : EIO));
    return false;
}

// --- Key names

int32_t launcher_key_name_code(const char* name, bool mouse_names) {
    // 0 is the answer for every name that isn't known, and it is also the code for "no key", so
    // callers can't tell a misspelt name from an unbound one.
    if (!name || !*name) return 0;
    if (int32_t code = SDL_GetScancodeFromName(name)) return code;
    // Exactly six characters, in any case: "Mouse3" gives 513 + 2 = 515, while "mouse10" is no
    // button. Without mouse_names the text goes on to the aliases and ends as 0.
    if (mouse_names && strlen(name) == 6 && strncasecmp(name, "mouse", 5) == 0 && name[5] >= '1' &&
        name[5] <= '5')
        return kMouseFirst + (name[5] - '1');
    std::string folded = lower(std::string(name).substr(0, 31));
    for (const Alias& alias : kAliases)
        if (folded == alias.name) return alias.code;
    return 0;
}

// The reverse of launcher_key_name_code; both need the same mouse_names for a code to survive a
// save and a load. `out` must have room for 32 bytes, and a longer name is cut to fit.
void launcher_key_code_name(int32_t code, bool mouse_names, char out[32]) {
    const char* name = nullptr;
    if (mouse_names && code >= kMouseFirst && code <= kMouseLast) {
        snprintf(out, 32, "Mouse%d", code - kMouseFirst + 1);
        return;
    }
    // The range is checked before the cast to the enum. Codes outside it, and scancodes SDL has no
    // name for, come out as "None".
    if (code > 0 && code < SDL_NUM_SCANCODES) name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    snprintf(out, 32, "%s", name && *name ? name : "None");
}

// --- The NES store

void zui_nes_binds_init(const char* path) {
    // Defaults come first, then the file over them; this order also discards whatever an earlier
    // load left in s_nes.
    nes_defaults();
    int section = -1;
    if (each_line(nes_path(path), [&](char* line) { nes_read_line(line, section); })) {
        // Older files gain the camera keys they lack, every other line kept.
        std::vector<LauncherIniEdit> missing;
        for (int row = 0; row < 12; ++row)
            if (!s_nes.camera_seen[row])
                missing.push_back({"camera", kNesCameraKeyName[row], key_name(s_nes.camera_binds[row])});
        // A file that already has all twelve camera keys isn't written at all.
        if (!missing.empty()) nes_write(path, missing);
    } else {
        launcher_binding_file_store(nes_path(path), nes_template());
    }
    // Set even when the file couldn't be written, so later calls work from memory and don't try
    // again each time.
    s_nes.init = true;
}

// Players are 0-based here, unlike in the generic store. Out-of-range arguments answer 0, the same
// as an unbound action.
int32_t zui_nes_binds_get(const char* path, int player, int action) {
    nes_ensure(path);
    return player >= 0 && player <= 3 && action >= 0 && action <= 7 ? s_nes.binds[player][action] : 0;
}

void zui_nes_binds_set(const char* path, int player, int action, int32_t code) {
    if (player < 0 || player > 3 || action < 0 || action > 7) return;
    // Loading must come before the assignment: a first load refills s_nes and would overwrite the
    // new key.
    nes_ensure(path);
    s_nes.binds[player][action] = code;
    nes_write(path, {{"player" + std::to_string(player + 1), kNesKbKeyName[action], key_name(code)}});
}

// Reads the constant tables alone, so it needs no file. Players 3 and 4 have no defaults and get
// 0.
int32_t zui_nes_binds_default(int player, int action) {
    if (action < 0 || action > 7) return 0;
    return player == 0 ? kNesDefaultsP1[action] : player == 1 ? kNesDefaultsP2[action] : 0;
}

void zui_nes_binds_reset(const char* path, int player) {
    if (player < 0 || player > 3) return;
    nes_ensure(path);
    // The eight lines are gathered and handed over in one edit, so the file is replaced once and
    // not once per key. For players 3 and 4 each line becomes "None".
    std::vector<LauncherIniEdit> edits;
    for (int action = 0; action < 8; ++action) {
        s_nes.binds[player][action] = zui_nes_binds_default(player, action);
        edits.push_back({"player" + std::to_string(player + 1), kNesKbKeyName[action],
                         key_name(s_nes.binds[player][action])});
    }
    nes_write(path, edits);
}

void zui_nes_zapper_get(const char* path, int* mouse, int* crosshair) {
    nes_ensure(path);
    // Either pointer may be null when the caller wants only the other switch.
    if (mouse) *mouse = s_nes.zapper_mouse;
    if (crosshair) *crosshair = s_nes.zapper_crosshair;
}

void zui_nes_zapper_set(const char* path, int mouse, int crosshair) {
    s_nes.zapper_mouse = mouse != 0;
    s_nes.zapper_crosshair = crosshair != 0;
    nes_write(path, {{"zapper", "mouse", s_nes.zapper_mouse ? "true" : "false"},
                     {"zapper", "crosshair", s_nes.zapper_crosshair ? "true" : "false"}});
}

int32_t zui_nes_camera_bind_get(const char* path, int row) {
    nes_ensure(path);
    return row >= 0 && row <= 11 ? s_nes.camera_binds[row] : 0;
}

void zui_nes_camera_bind_set(const char* path, int row, int32_t code) {
    nes_ensure(path);
    if (row < 0 || row > 11) return;
    s_nes.camera_binds[row] = code;
    nes_write(path, {{"camera", kNesCameraKeyName[row], key_name(code)}});
}

void zui_nes_camera_bind_reset(const char* path) {
    nes_ensure(path);
    // Unbound rows are brought back as well, since all twelve lines are written with their
    // defaults.
    std::vector<LauncherIniEdit> edits;
    for (int row = 0; row < 12; ++row) {
        s_nes.camera_binds[row] = kNesCameraDefaults[row];
        edits.push_back({"camera", kNesCameraKeyName[row], key_name(s_nes.camera_binds[row])});
    }
    nes_write(path, edits);
}

// --- The generic store

void zorvatui_keybinds_init(const char* program_path) {
    ensure_tables();
    const char* folder_end = nullptr;
    // Both kinds of slash count as a separator; the last one in the path wins.
    for (const char* c = program_path ? program_path : ""; *c; ++c)
        if (*c == '/' || *c == '\\') folder_end = c;
    // The length includes the slash: for "/opt/game/run" the last slash is at 9, so 10 characters,
    // "/opt/game/", are put before the file name.
    size_t folder = folder_end ? static_cast<size_t>(folder_end - program_path) + 1 : 0;
    // 14 covers the slash, the 12 characters of "keybinds.ini" and the final zero. With no folder,
    // or one too long for the buffer, the file name stands alone and refers to the working
    // directory.
    if (!folder_end || static_cast<size_t>(folder_end - program_path) + 14 > 4095) folder = 0;
    snprintf(s_keybinds.ini_path, sizeof s_keybinds.ini_path, "%.*skeybinds.ini", static_cast<int>(folder),
             folder ? program_path : "");
    s_keybinds.ini_path_utf8 = false;
    load_current_ini();
}

void zorvatui_keybinds_init_path(const char* host_path) {
    ensure_tables();
    if (host_path && *host_path) {
        if (strlen(host_path) > 4095) {
            s_keybinds.ini_path[0] = 0;
            // Blocks saving until a usable path is given. The empty path alone wouldn't, because
            // zorvatui_keybinds_save replaces it with "keybinds.ini" and would write to a place
            // the host didn't choose. The bindings in memory stay usable.
            s_keybinds.ini_path_valid = false;
            fprintf(stderr, "[Keybinds] Host keyboard-bind path is too long\n");
            return;
        }
        snprintf(s_keybinds.ini_path, sizeof s_keybinds.ini_path, "%s", host_path);
        s_keybinds.ini_path_utf8 = true;
    } else {
        snprintf(s_keybinds.ini_path, sizeof s_keybinds.ini_path, "keybinds.ini");
        s_keybinds.ini_path_utf8 = false;
    }
    s_keybinds.ini_path_valid = true;
    load_current_ini();
}

// Points at the live table of eight rows, so later changes show through it. Its rows are 0-based,
// while the functions below take players from 1.
const int32_t (*zorvatui_keybinds_get())[16] {
    ensure_tables();
    return s_keybinds.binds;
}

int zorvatui_keybinds_button_count() {
    return 16;
}

const char* zorvatui_keybinds_button_name(int button) {
    return button >= 0 && button < 16 ? s_buttons[button] : "?";
}

int32_t zorvatui_keybinds_get_button(int player, int button) {
    ensure_tables();
    return button >= 0 && button < 16 ? s_keybinds.binds[player_index(player)][button] : 0;
}

// Changes memory only; nothing reaches the file until zorvatui_keybinds_save. The NES store, in
// contrast, writes at each change.
void zorvatui_keybinds_set_button(int player, int button, int32_t code) {
    ensure_tables();
    if (button >= 0 && button < 16) s_keybinds.binds[player_index(player)][button] = code;
}

int32_t zorvatui_keybinds_default_button(int player, int button) {
    ensure_tables();
    return button >= 0 && button < 16 ? s_keybinds.default_binds[player_index(player)][button] : 0;
}

// Like zorvatui_keybinds_set_button, this needs a save afterwards to last. Players 3 to 8 end up
// with every button unbound.
void zorvatui_keybinds_reset_player(int player) {
    ensure_tables();
    memcpy(s_keybinds.binds[player_index(player)], s_keybinds.default_binds[player_index(player)],
           sizeof s_keybinds.binds[0]);
}

int zorvatui_keybinds_save() {
    if (!s_keybinds.ini_path_valid) return 0;
    if (!s_keybinds.ini_path[0]) snprintf(s_keybinds.ini_path, sizeof s_keybinds.ini_path, "keybinds.ini");
    return write_defaults() ? 1 : 0;
}

// `state` is indexed by scancode and must have 512 entries, as the array from SDL_GetKeyboardState
// does. A null state reads as nothing pressed.
uint32_t zorvatui_keybinds_read_player(const uint8_t* state, int player) {
    if (!state) return 0;
    ensure_tables();
    // Bit n is the button of kBits[n]: the SNES joypad order, four bits lower.
    static const int kBits[12] = {5, 4, 2, 0, 11, 10, 9, 8, 6, 7, 3, 1};
    uint32_t mask = 0;
    for (int bit = 0; bit < 12; ++bit) {
        // Start is button 6, found at kBits[8], so holding its default key, 40, yields 1 << 8 =
        // 256. The buttons l2, r2, l3 and r3 aren't in kBits and never show in the mask.
        int32_t code = s_keybinds.binds[player_index(player)][kBits[bit]];
        // The limits skip unbound buttons, whose code is 0, and mouse codes from 513 up, which
        // would index past the end of the key array.
        if (code > 0 && code < 512 && state[code]) mask |= 1u << bit;
    }
    return mask;
}
