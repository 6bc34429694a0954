// The N64, Genesis and GB/GBC binding files. The N64 file is the store's alone and is written whole; the
// Genesis and GB/GBC lines live in files the port's runtime owns, so a write replaces only the store's lines.
#include "launcher/bindings/console_files.h"
#include "launcher/services/launcher_ini.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "launcher/bindings/binding_file.h"
#include "util/file.h"

// Keeps three sets of input bindings, each as a file-scope copy that starts from defaults and has
// the lines of its file laid over it. Getters and setters first make sure the copy is loaded;
// setters then change it and write at once. The N64 and Genesis copies remember their path and
// load again when another is asked for, while the GB copy is loaded once and takes the path anew
// for each write. The name tables give the words used in the files, and their order is the index
// that callers pass, so rows of the default tables must stay in step.
const char* const kN64InputKey[18] = {
    "A", "B",    "Z",      "START",  "DPAD_UP", "DPAD_DOWN", "DPAD_LEFT",  "DPAD_RIGHT", "L",
    "R", "C_UP", "C_DOWN", "C_LEFT", "C_RIGHT", "STICK_UP",  "STICK_DOWN", "STICK_LEFT", "STICK_RIGHT"};
const char* const kGenKeyName[12] = {"Up", "Down",  "Left", "Right", "A", "B",
                                     "C",  "Start", "X",    "Y",     "Z", "Mode"};
const char* const kGbActionName[8] = {"up", "down", "left", "right", "a", "b", "start", "select"};

namespace {

// Splits at "\n" and drops a trailing "\r", so "a\r\nb" gives "a" and "b". A final line end adds
// no empty line, and a file that yields no bytes gives an empty list.
std::vector<std::string> read_lines(const char* path) {
    std::vector<std::string> lines;
    std::optional<std::vector<uint8_t>> bytes = launcher_input_read(path, "[Keybinds]");
    if (!bytes) return lines;
    std::string text(bytes->begin(), bytes->end());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Ends every line with a plain "\n", the last one too, whatever line ends read_lines removed.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Whether the line, after leading blanks and tabs, is `key`, optional blanks or tabs, then "=".
bool is_key_line(const std::string& line, const std::string& key) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) return false;
    // Looking for "=" right after the key keeps a longer name from matching: for "key.A", the line
    // "key.AB = 1" stops at "B" and is not taken.
    at = line.find_first_not_of(" \t", at + key.size());
    return at != std::string::npos && line[at] == '=';
}

std::string strip(const std::string& text, const char* blanks) {
    size_t a = text.find_first_not_of(blanks);
    if (a == std::string::npos) return {};
    size_t b = text.find_last_not_of(blanks);
    return text.substr(a, b - a + 1);
}

// --- N64

struct N64Field {
    // The kind is an index into kN64Prefix and the value is the number after the colon. {0, -1}
    // means nothing is bound.
    int32_t kind, value;
};
// The store's copy of its file. File-scope: the store table (launcher_binding_stores.h) calls without a user
// pointer.
struct N64InputFile {
    // Indexed by device (0 keyboard, 1 pad), by input in the order of kN64InputKey, and by slot.
    N64Field fields[2][18][2];
    bool loaded = false;
    char path[1024];
};
N64InputFile s_n64_file;

// One row for each name in kN64InputKey, one column for each slot. The third row, Z, reads as
// key:225 with key:44 as its second binding.
const N64Field kN64DefaultsKb[18][2] = {
    {{1, 27}, {0, -1}}, {{1, 29}, {0, -1}}, {{1, 225}, {1, 44}}, {{1, 40}, {1, 88}}, {{1, 82}, {0, -1}},
    {{1, 81}, {0, -1}}, {{1, 80}, {0, -1}}, {{1, 79}, {0, -1}},  {{1, 20}, {0, -1}}, {{1, 8}, {0, -1}},
    {{1, 12}, {0, -1}}, {{1, 14}, {0, -1}}, {{1, 13}, {0, -1}},  {{1, 15}, {0, -1}}, {{1, 26}, {0, -1}},
    {{1, 22}, {0, -1}}, {{1, 4}, {0, -1}},  {{1, 7}, {0, -1}},
};
// Same layout as the keyboard table. Z holds axis+:4 and axis+:5, which zui_n64_binds_label shows
// as LT and RT.
const N64Field kN64DefaultsPad[18][2] = {
    {{2, 0}, {0, -1}},  {{2, 1}, {0, -1}},  {{3, 4}, {3, 5}},   {{2, 6}, {0, -1}}, {{2, 11}, {0, -1}},
    {{2, 12}, {0, -1}}, {{2, 13}, {0, -1}}, {{2, 14}, {0, -1}}, {{2, 9}, {0, -1}}, {{2, 10}, {0, -1}},
    {{4, 3}, {0, -1}},  {{3, 3}, {0, -1}},  {{4, 2}, {0, -1}},  {{3, 2}, {0, -1}}, {{4, 1}, {0, -1}},
    {{3, 1}, {0, -1}},  {{4, 0}, {0, -1}},  {{3, 0}, {0, -1}},
};
// The position of a word is the kind it stands for, so reordering this table would change the
// meaning of the stored fields and of the defaults.
const char* const kN64Prefix[8] = {"none",  "key",    "button",   "axis+",
                                   "axis-", "joybtn", "joyaxis+", "joyaxis-"};

const char* n64_file(const char* path) {
    return path && *path ? path : "input.cfg";
}

void n64_defaults() {
    memcpy(s_n64_file.fields[0], kN64DefaultsKb, sizeof s_n64_file.fields[0]);
    memcpy(s_n64_file.fields[1], kN64DefaultsPad, sizeof s_n64_file.fields[1]);
}

// Reads one line of the form device.input.slot=field into the copy. "pad.Z.0=axis+:4" sets device
// 1, input 2, slot 0 to {3, 4}. A line that fails a check is dropped whole, and what the copy held
// before stays.
void n64_read_line(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (line.empty() || line[0] == '#') return;
    size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    std::string name = line.substr(0, equals), field = line.substr(equals + 1);
    size_t first = name.find('.'), last = name.rfind('.');
    // The name needs two separate dots; with only one, the first and the last are the same.
    if (first == std::string::npos || first == last) return;
    std::string device_name = name.substr(0, first), input_name = name.substr(first + 1, last - first - 1);
    std::string slot_text = name.substr(last + 1);
    int device = device_name == "kb" ? 0 : device_name == "pad" ? 1 : -1;
    int input = -1;
    for (int i = 0; i < 18; ++i)
        if (input_name == kN64InputKey[i]) input = i;
    if (device < 0 || input < 0 || (slot_text != "0" && slot_text != "1")) return;
    int slot = slot_text[0] - '0';
    N64Field value{0, -1};
    if (field != "none") {
        size_t colon = field.find(':');
        if (colon == std::string::npos) return;
        std::string prefix = field.substr(0, colon), number = field.substr(colon + 1);
        char* end = nullptr;
        long parsed = strtol(number.c_str(), &end, 10);
        // The whole text must be a number, so "12x" is refused. Empty text needs its own test,
        // because strtol leaves the end pointer at the terminator there as well.
        if (number.empty() || *end) return;
        int kind = -1;
        for (int k = 1; k < 8; ++k)
            if (prefix == kN64Prefix[k]) kind = k;
        if (kind < 0) return;
        value = {kind, static_cast<int32_t>(parsed)};
    }
    s_n64_file.fields[device][input][slot] = value;
    // A first slot read from the file also clears the second, so a default second binding does not
    // survive a line that replaces the first. The line for slot 1 must therefore come after that
    // for slot 0, which is the order n64_save writes.
    if (slot == 0) s_n64_file.fields[device][input][1] = {0, -1};
}

void n64_save() {
    std::string text = "# Game input bindings - managed by the launcher's\n"
                       "# per-controller rebinding menu. Format: <dev>.<input>.<idx>=<field>\n"
                       "#   dev:   kb (keyboard) | pad (controller, shared by all gamepads)\n"
                       "#   field: key:<scancode> | button:<n> | axis+:<n> | axis-:<n> | none\n";
    for (int device = 0; device < 2; ++device)
        for (int input = 0; input < 18; ++input)
            for (int slot = 0; slot < 2; ++slot) {
                const N64Field& f = s_n64_file.fields[device][input][slot];
                bool none = f.kind <= 0 || f.kind > 7;
                // An empty second slot needs no line, since reading slot 0 clears it. An empty
                // first slot has to be written as none, or its default would return at the next
                // load.
                if (none && slot == 1) continue;
                char line[96];
                if (none)
                    snprintf(line, sizeof line, "%s.%s.%d=none\n", device ? "pad" : "kb", kN64InputKey[input],
                             slot);
                else
                    snprintf(line, sizeof line, "%s.%s.%d=%s:%d\n", device ? "pad" : "kb",
                             kN64InputKey[input], slot, kN64Prefix[f.kind], f.value);
                text += line;
            }
    launcher_binding_file_store(s_n64_file.path, text);
}

// Compares the path after the fallback name is filled in, so null, "" and "input.cfg" count as the
// same file and do not cause another load.
void n64_ensure(const char* path) {
    if (!s_n64_file.loaded || strcmp(s_n64_file.path, n64_file(path)) != 0) zui_n64_binds_init(path);
}

// --- Genesis

struct GenPad {
    // Kind 0 is unbound, 1 a button and 2 an axis. The direction is -1 or 1 for an axis and 0
    // otherwise.
    int32_t kind, index, direction;
};
// The store's copy of its part of settings.ini. File-scope: the store table (launcher_binding_stores.h) calls
// without a user pointer.
struct GenesisBindsFile {
    // Indexed by player from 0, then by action in the order of kGenKeyName; key 0 stands for no
    // default key.
    int32_t keys[6][12];
    GenPad pads[6][12];
    bool loaded = false;
    char path[1024];
};
GenesisBindsFile s_genesis;
const int32_t kGenDefaultKeyP1[12] = {82, 81, 80, 79, 29, 27, 6, 40, 4, 22, 7, 42};
const int32_t kGenDefaultKeyP2[12] = {12, 14, 13, 15, 17, 16, 54, 229, 24, 18, 19, 56};
// Button numbers in the order of kGenKeyName, so Up is button 11 and Start button 6. All six
// players start with the same ones.
const int32_t kGenDefaultPad[12] = {11, 12, 13, 14, 1, 0, 2, 6, 3, 9, 10, 4};

const char* gen_file(const char* path) {
    return path && *path ? path : "settings.ini";
}

// Only players 0 and 1 get default keys; for the other four the lookup gives 0, while their pad
// buttons are filled in as usual.
void gen_defaults(int player) {
    for (int a = 0; a < 12; ++a) {
        s_genesis.keys[player][a] = zui_genesis_binds_default_key(player, a);
        s_genesis.pads[player][a] = {1, kGenDefaultPad[a], 0};
    }
}

// Lays the file over the copy, which must already hold the defaults, since an action without a
// line keeps what is there. The section last seen decides which player a line belongs to.
void gen_load(const char* path) {
    FILE* file = launcher_input_open(path, "[Keybinds]").release();
    if (!file) return;
    char buffer[512];
    int player = -1;
    while (fgets(buffer, sizeof buffer, file)) {
        std::string line = strip(buffer, " \t\r\n");
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close == std::string::npos) continue;
            std::string name = line.substr(1, close - 1);
            // Any other section turns reading off until the next player's header, so a "key.A"
            // line under a foreign header is ignored. "[input.p1]" selects index 0.
            player = -1;
            for (int p = 0; p < 6; ++p)
                if (name == "input.p" + std::to_string(p + 1)) player = p;
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos || player < 0) continue;
        std::string key = strip(line.substr(0, equals), " \t"), value = strip(line.substr(equals + 1), " \t");
        for (int a = 0; a < 12; ++a) {
            if (key == std::string("key.") + kGenKeyName[a]) s_genesis.keys[player][a] = atoi(value.c_str());
            if (key != std::string("pad.") + kGenKeyName[a]) continue;
            GenPad& pad = s_genesis.pads[player][a];
            // A pad line that is present replaces the default even when its value is "none" or of
            // another form; such a value leaves the action unbound.
            pad = {0, 0, 0};
            if (value.rfind("button:", 0) == 0) pad = {1, atoi(value.c_str() + 7), 0};
            // The sign is the character after the last colon: "axis:3:-" gives {2, 3, -1}. In
            // "axis:3" that character is the "3", so the direction is 1.
            if (value.rfind("axis:", 0) == 0)
                pad = {2, atoi(value.c_str() + 5), value[value.rfind(':') + 1] == '-' ? -1 : 1};
        }
    }
    fclose(file);
}

// Reads the file afresh instead of using text kept from the load, so lines the runtime has written
// since then stay. Only the section of this player is changed.
void gen_write_player(int player) {
    std::vector<std::string> lines = read_lines(s_genesis.path);
    std::vector<std::pair<std::string, std::string>> own; // key, whole line
    for (int a = 0; a < 12; ++a)
        own.push_back({std::string("key.") + kGenKeyName[a], std::string("key.") + kGenKeyName[a] + " = " +
                                                                 std::to_string(s_genesis.keys[player][a])});
    for (int a = 0; a < 12; ++a) {
        const GenPad& pad = s_genesis.pads[player][a];
        char value[48] = "none";
        if (pad.kind == 1) snprintf(value, sizeof value, "button:%d", pad.index);
        if (pad.kind == 2)
            snprintf(value, sizeof value, "axis:%d:%c", pad.index, pad.direction < 0 ? '-' : '+');
        own.push_back(
            {std::string("pad.") + kGenKeyName[a], std::string("pad.") + kGenKeyName[a] + " = " + value});
    }
    std::string header = "[input.p" + std::to_string(player + 1) + "]";
    // A begin equal to the number of lines means that the section was not found.
    size_t begin = lines.size();
    for (size_t i = 0; i < lines.size() && begin == lines.size(); ++i) {
        size_t at = lines[i].find_first_not_of(" \t");
        if (at != std::string::npos && lines[i].compare(at, header.size(), header) == 0) begin = i;
    }
    if (begin == lines.size()) {
        // Keeps a blank line between a new section and the text before it, unless the file is
        // empty or already ends in one.
        if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
        lines.push_back(header);
        for (auto& line : own)
            lines.push_back(line.second);
    } else {
        for (auto& [key, text] : own) {
            // The end of the section is looked up again for each key, because an inserted line
            // moves it.
            size_t end = begin + 1;
            while (end < lines.size() && lines[end].rfind("[", 0) != 0)
                ++end;
            // A found equal to end means that the key has no line yet. A new line goes after the
            // last line with text, ahead of the blanks that part the sections: with the header at
            // 4, text at 5 and 6, a blank at 7 and the next header at 8, it is inserted at 7.
            size_t found = end, after = begin + 1;
            for (size_t i = begin + 1; i < end; ++i) {
                if (found == end && is_key_line(lines[i], key)) found = i;
                if (!strip(lines[i], " \t").empty()) after = i + 1;
            }
            if (found != end)
                lines[found] = text;
            else
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), text);
        }
    }
    launcher_binding_file_store(s_genesis.path, joined(lines));
}

void gen_ensure(const char* path) {
    if (!s_genesis.loaded || strcmp(s_genesis.path, gen_file(path)) != 0) zui_genesis_binds_init(path);
}

// --- GB/GBC

// The store's copy of its part of runtime_prefs.ini. File-scope: the store table (launcher_binding_stores.h)
// calls without a user pointer.
struct GbKeysFile {
    // Indexed by action in the order of kGbActionName, then by slot. A 0 marks an empty position,
    // which is why duplicate checks pass over it.
    int32_t keys[8][2];
    bool loaded = false;
};
GbKeysFile s_gb_file;
// No key appears twice here, so the bare defaults already meet the rule that gb_dedupe keeps.
const int32_t kGbDefaults[8][2] = {{82, 26}, {81, 22}, {80, 4}, {79, 7},
                                   {29, 13}, {27, 14}, {40, 0}, {42, 229}};

// A key drives one position: the one the player chose (it differs from that position's default), else the
// first that holds it.
void gb_dedupe() {
    for (int a = 0; a < 8; ++a)
        for (int s = 0; s < 2; ++s) {
            int32_t key = s_gb_file.keys[a][s];
            if (!key) continue;
            int keeper = -1, first = -1;
            // The 16 positions are numbered action * 2 + slot. If the file gives 82 to "a" in slot
            // 0, positions 0 and 8 both hold it; 82 is the default of position 0 but not of 8, so
            // 8 keeps it and "up" loses its first key.
            for (int i = 0; i < 16; ++i) {
                if (s_gb_file.keys[i / 2][i % 2] != key) continue;
                if (first < 0) first = i;
                if (keeper < 0 && key != kGbDefaults[i / 2][i % 2]) keeper = i;
            }
            if (keeper < 0) keeper = first;
            for (int i = 0; i < 16; ++i)
                if (i != keeper && s_gb_file.keys[i / 2][i % 2] == key) s_gb_file.keys[i / 2][i % 2] = 0;
        }
}

// Changes only the positions that the file names, over the defaults set by zui_gb_binds_init. A
// key from the file can then equal the default of another position, so the duplicates are settled
// once all lines are in.
void gb_load(const char* path) {
    FILE* file = launcher_input_open(path, "[Keybinds]").release();
    if (!file) return;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, file)) {
        std::string line = buffer;
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] == '#' || line[at] == ';') continue;
        line = line.substr(at);
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = strip(line.substr(0, equals), " \t\r\n\v\f");
        std::string value = strip(line.substr(equals + 1), " \t\r\n\v\f");
        for (int a = 0; a < 8; ++a)
            for (int s = 0; s < 2; ++s) {
                if (key != "keyboard." + std::string(kGbActionName[a]) + "." + std::to_string(s)) continue;
                if (value == "none") s_gb_file.keys[a][s] = 0;
                // A value that is neither "none" nor "key:" followed by something leaves the
                // position as it was.
                if (value.rfind("key:", 0) == 0 && value.size() > 4)
                    s_gb_file.keys[a][s] = atoi(value.c_str() + 4);
            }
    }
    fclose(file);
    gb_dedupe();
}

// The path must not be null, as its first character is read; both callers test that. All 16
// positions are written, not only the changed one, since a set can also empty others.
void gb_write(const char* path) {
    const char* file = *path ? path : "runtime_prefs.ini";
    std::vector<std::string> lines = read_lines(file);
    for (int a = 0; a < 8; ++a)
        for (int s = 0; s < 2; ++s) {
            std::string key = "keyboard." + std::string(kGbActionName[a]) + "." + std::to_string(s);
            // An empty position is written as none rather than left out, because a missing line
            // would bring its default back.
            std::string line =
                key + (s_gb_file.keys[a][s] ? "=key:" + std::to_string(s_gb_file.keys[a][s]) : "=none");
            bool replaced = false;
            for (std::string& old : lines)
                if (!replaced && is_key_line(old, key)) {
                    old = line;
                    replaced = true;
                }
            // Missing keys go to the end of the file. Their place does not matter, as gb_load pays
            // no heed to section headers.
            if (!replaced) lines.push_back(line);
        }
    launcher_binding_file_store(file, joined(lines));
}

// Does not compare paths: once loaded, the copy stays until zui_gb_binds_init is called again.
void gb_ensure(const char* path) {
    if (!s_gb_file.loaded) zui_gb_binds_init(path);
}

} // namespace

// --- N64

void zui_n64_binds_init(const char* path) {
    // The path is kept because n64_ensure compares against it and n64_save, which takes no
    // argument, writes to it.
    snprintf(s_n64_file.path, sizeof s_n64_file.path, "%s", n64_file(path));
    // Defaults go in before the file is read, so inputs without a line have a value and nothing
    // from an earlier path remains.
    n64_defaults();
    if (FILE* file = launcher_input_open(s_n64_file.path, "[Keybinds]").release()) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, file))
            n64_read_line(buffer);
        fclose(file);
    }
    // Set even when there was no file to open; the defaults then stand, and later calls do not try
    // the file again.
    s_n64_file.loaded = true;
}

int32_t zui_n64_binds_get(const char* path, int device, int input, int slot, int* kind, int* value) {
    // The outputs are filled before the range check, so a bad index reads as unbound instead of
    // leaving the caller's variables unset.
    if (kind) *kind = 0;
    if (value) *value = -1;
    if (device < 0 || device > 1 || input < 0 || input > 17 || slot < 0 || slot > 1) return -1;
    n64_ensure(path);
    const N64Field& f = s_n64_file.fields[device][input][slot];
    if (kind) *kind = f.kind;
    if (value) *value = f.value;
    return f.value;
}

void zui_n64_binds_set(const char* path, int device, int input, int slot, int kind, int value) {
    if (device < 0 || device > 1 || input < 0 || input > 17 || slot < 0 || slot > 1) return;
    n64_ensure(path);
    // Any kind outside 1 to 7 clears the slot, whatever value comes with it, so the kinds in the
    // copy stay valid indices into kN64Prefix.
    s_n64_file.fields[device][input][slot] = kind >= 1 && kind <= 7 ? N64Field{kind, value} : N64Field{0, -1};
    n64_save();
}

// Answers from the tables alone, without loading a file or touching the bindings in use.
void zui_n64_binds_default(int device, int input, int slot, int* kind, int* value) {
    N64Field f{0, -1};
    if (device >= 0 && device <= 1 && input >= 0 && input <= 17 && slot >= 0 && slot <= 1)
        f = device ? kN64DefaultsPad[input][slot] : kN64DefaultsKb[input][slot];
    if (kind) *kind = f.kind;
    if (value) *value = f.value;
}

void zui_n64_binds_reset_device(const char* path, int device) {
    if (device < 0 || device > 1) return;
    // The load must come first: the save writes both devices, and the bindings of the other one
    // have to be in the copy by then.
    n64_ensure(path);
    memcpy(s_n64_file.fields[device], device ? kN64DefaultsPad : kN64DefaultsKb,
           sizeof s_n64_file.fields[device]);
    n64_save();
}

void zui_n64_binds_label(int kind, int value, char* out, size_t size) {
    if (!out || !size) return;
    static const char* const kButtons[15] = {"A",     "B",        "X",          "Y",          "Back",
                                             "Guide", "Start",    "L3",         "R3",         "LB",
                                             "RB",    "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right"};
    static const char* const kAxisPlus[6] = {"L-Stick Right", "L-Stick Down", "R-Stick Right",
                                             "R-Stick Down",  "LT",           "RT"};
    static const char* const kAxisMinus[6] = {"L-Stick Left", "L-Stick Up", "R-Stick Left",
                                              "R-Stick Up",   "LT",         "RT"};
    const char* name = nullptr;
    switch (kind) {
    case 1:
        // The range is tested before the cast. A number outside it, or a scancode for which SDL
        // has no name, is shown as "Key" with the number.
        name = value > 0 && value < SDL_NUM_SCANCODES ? SDL_GetScancodeName(static_cast<SDL_Scancode>(value))
                                                      : nullptr;
        if (name && *name) return (void)snprintf(out, size, "%s", name);
        return (void)snprintf(out, size, "Key %d", value);
    case 2: return (void)snprintf(out, size, "%s", value >= 0 && value < 15 ? kButtons[value] : "Button");
    // Axes 4 and 5 are triggers and carry the same name in both directions; an axis past the table
    // gets the general word.
    case 3: return (void)snprintf(out, size, "%s", value >= 0 && value < 6 ? kAxisPlus[value] : "Axis+");
    case 4: return (void)snprintf(out, size, "%s", value >= 0 && value < 6 ? kAxisMinus[value] : "Axis-");
    case 5: return (void)snprintf(out, size, "Btn %d", value);
    case 6: return (void)snprintf(out, size, "Axis %d+", value);
    case 7: return (void)snprintf(out, size, "Axis %d-", value);
    default: snprintf(out, size, "\xE2\x80\x94");
    }
}

// --- Genesis

void zui_genesis_binds_init(const char* path) {
    snprintf(s_genesis.path, sizeof s_genesis.path, "%s", gen_file(path));
    // All six players are reset before the load, because the file may hold sections for only some
    // of them.
    for (int p = 0; p < 6; ++p)
        gen_defaults(p);
    gen_load(s_genesis.path);
    s_genesis.loaded = true;
}

// A bad player or action gives 0, the same answer as an action without a key.
int32_t zui_genesis_binds_get_key(const char* path, int player, int action) {
    if (player < 0 || player > 5 || action < 0 || action > 11) return 0;
    gen_ensure(path);
    return s_genesis.keys[player][action];
}

int zui_genesis_binds_get_pad(const char* path, int player, int action, int* kind, int* index,
                              int* direction) {
    // Starts as unbound, so indices out of range still fill the outputs, with kind 0, and load
    // nothing.
    GenPad pad{0, 0, 0};
    if (player >= 0 && player <= 5 && action >= 0 && action <= 11) {
        gen_ensure(path);
        pad = s_genesis.pads[player][action];
    }
    if (kind) *kind = pad.kind;
    if (index) *index = pad.index;
    if (direction) *direction = pad.direction;
    return pad.direction;
}

void zui_genesis_binds_set_key(const char* path, int player, int action, int32_t key) {
    if (player < 0 || player > 5 || action < 0 || action > 11) return;
    gen_ensure(path);
    s_genesis.keys[player][action] = key;
    gen_write_player(player);
}

void zui_genesis_binds_set_pad(const char* path, int player, int action, int kind, int index, int direction) {
    if (player < 0 || player > 5 || action < 0 || action > 11) return;
    gen_ensure(path);
    // Brings the direction to the form that the file can hold: an axis given 0 becomes 1, and a
    // button or an unbound action has 0 whatever was passed.
    s_genesis.pads[player][action] = {kind, index, kind == 2 ? (direction < 0 ? -1 : 1) : 0};
    gen_write_player(player);
}

int32_t zui_genesis_binds_default_key(int player, int action) {
    if (action < 0 || action > 11) return 0;
    return player == 0 ? kGenDefaultKeyP1[action] : player == 1 ? kGenDefaultKeyP2[action] : 0;
}

// Resets the keys and pad of one player and writes that section only.
void zui_genesis_binds_reset(const char* path, int player) {
    if (player < 0 || player > 5) return;
    gen_ensure(path);
    gen_defaults(player);
    gen_write_player(player);
}

// --- GB/GBC

void zui_gb_binds_init(const char* path) {
    memcpy(s_gb_file.keys, kGbDefaults, sizeof s_gb_file.keys);
    // A null path means no file at all and leaves the defaults; an empty one means the default
    // file name.
    if (path) gb_load(*path ? path : "runtime_prefs.ini");
    s_gb_file.loaded = true;
}

int32_t zui_gb_binds_get_slot(const char* path, int action, int slot) {
    if (action < 0 || action > 7) return 0;
    gb_ensure(path);
    // Any slot other than 1 reads the first, unlike the setter, which refuses such a slot.
    return s_gb_file.keys[action][slot == 1 ? 1 : 0];
}

int32_t zui_gb_binds_get(const char* path, int action) {
    return zui_gb_binds_get_slot(path, action, 0);
}

void zui_gb_binds_set_slot(const char* path, int action, int slot, int32_t key) {
    if (action < 0 || action > 7 || slot < 0 || slot > 1 || key < 0 || key >= 512) return;
    gb_ensure(path);
    // Takes the key away from every position before it is assigned; the other order would erase
    // the new binding too. Giving 82 to "a" empties the first slot of "up", and the write records
    // that as none. Key 0 skips this, since it only empties the chosen position.
    if (key)
        for (auto& row : s_gb_file.keys)
            for (int32_t& held : row)
                if (held == key) held = 0;
    s_gb_file.keys[action][slot] = key;
    // With a null path the change stays in memory.
    if (path) gb_write(path);
}

void zui_gb_binds_set(const char* path, int action, int32_t key) {
    zui_gb_binds_set_slot(path, action, 0, key);
}

int32_t zui_gb_binds_default(int action, int slot) {
    return action >= 0 && action <= 7 && slot >= 0 && slot <= 1 ? kGbDefaults[action][slot] : 0;
}

void zui_gb_binds_reset(const char* path) {
    // Marks the copy as loaded before the defaults go in; otherwise the next getter would load the
    // file over them when no path was given to write.
    gb_ensure(path);
    memcpy(s_gb_file.keys, kGbDefaults, sizeof s_gb_file.keys);
    if (path) gb_write(path);
}
