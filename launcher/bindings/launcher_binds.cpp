// The binding model: which store holds the active console's bindings, the texts the pages show for them,
// the host hotkeys in config.ini's [KeyMap], the PS1/PS2 assist keys and the NES camera rows.
#include "launcher/bindings/launcher_binds.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <strings.h>
#include <vector>

#include "launcher/bindings/launcher_binding_stores.h"
#include "launcher/model/launcher_model/internal.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/services/launcher_ini.h"
#include "util/file.h"

// The index in this table is the hotkey row used across the file: it pairs with kHotkeyDef and
// hotkey_texts, and names the [KeyMap] key that is read and written. An insertion here needs the
// same one in kHotkeyDef, and the literal 21 and 20 in the loops and range checks must follow.
const char* const kHotkeyKey[21] = {
    "Fullscreen",    "Reset",     "Pause",      "PauseDimmed",   "Turbo",          "WindowBigger",
    "WindowSmaller", "VolumeUp",  "VolumeDown", "DisplayPerf",   "ToggleRenderer", "SolarBrighter",
    "SolarDimmer",   "SolarLive", "Rewind",     "SaveStateMenu", "OpenLauncher",   "TurboToggle",
    "QuickSave",     "QuickLoad", "Screenshot",
};
// launcher_binds_load copies these in before it reads config.ini, so a hotkey with no line in
// [KeyMap] shows its entry from here; row 1, "Reset", shows "Ctrl+R".
const char* const kHotkeyDef[21] = {
    "Alt+Return", "Ctrl+R", "Shift+P", "P",  "Tab",    "",   "",   "Keypad +", "Keypad -",    "F", "R", "",
    "",           "",       "F8",      "F7", "Ctrl+L", "F9", "F5", "Shift+F5", "PrintScreen",
};
// These names also stand in kHotkeyKey, so one [KeyMap] line feeds both a hotkey text and an
// assist scancode. The order is that of settings.shortcut_keys, and the keys agree with the
// defaults of the same names in kHotkeyDef.
const LauncherAssistKey kPsxAssistKeys[4] = {
    {"Rewind", SDL_SCANCODE_F8},
    {"SaveStateMenu", SDL_SCANCODE_F7},
    {"Turbo", SDL_SCANCODE_TAB},
    {"TurboToggle", SDL_SCANCODE_F9},
};
// Stops the build if the SDL headers number these keys differently from the plain scancodes 65,
// 64, 43 and 66.
static_assert(SDL_SCANCODE_F8 == 65 && SDL_SCANCODE_F7 == 64 && SDL_SCANCODE_TAB == 43 &&
              SDL_SCANCODE_F9 == 66);
// Page row to button number of the generic keybinds file. The rows run up, down, left, right, a,
// b, x, y, l, r, start, select, while the file numbers a as 0 and up as 8; so row 4 (a) gives 0
// and row 0 (up) gives 8.
const int32_t kKbIndexSnes[12] = {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7};
// The same mapping without button 3 (y), so the rows after x move up by one: row 7 is l, button 4.
const int32_t k3doKbIndex[11] = {8, 9, 10, 11, 0, 1, 2, 4, 5, 6, 7};
// The same mapping without buttons 2 and 3 (x and y): row 6 is l, button 4, and row 9 is select,
// button 7.
const int32_t kGbaKbIndex[10] = {8, 9, 10, 11, 0, 1, 4, 5, 6, 7};
// Page row to position among the twelve tokens of snes_read_config_order. Select comes before
// start there, and both before the face buttons: row 10 (start) reads token 5, row 11 (select)
// token 4, row 4 (a) token 6.
const int32_t kSnesUiToGamepadConfig[12] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};

// The files launcher_binds_load named, read by the file stores, whose C table takes no context pointer.
char g_launcher_config_path[1024];
// May be empty; keybinds_or then puts the console's default file name in its place.
char g_launcher_keybinds_path[1024];
// This and the next two paths are filled by launcher_binds_load only for the console that uses
// them, so the load must come before any pad label or pad change.
char g_launcher_psx_pad_path[1024];
char g_launcher_n64_pad_path[1024];
char g_launcher_gba_pad_path[1024];

namespace {

// Never null: launcher_binding_stores_use turns null into the file table, so stores() can
// dereference it unchecked.
const LauncherBindingStores* s_stores = &kLauncherFileStores;

const LauncherBindingStores& stores() {
    return *s_stores;
}

// Null when the model, its profile or the id is missing. The setters use that as their test for
// having a console at all, which also covers a null model.
const char* system_id(const LauncherModel* m) {
    return m && m->profile && m->profile->id ? m->profile->id : nullptr;
}

bool is(const char* id, const char* name) {
    return id && strcasecmp(id, name) == 0;
}
// The console's binding file (LauncherBindingFile).
int32_t file_of(const LauncherModel* m) {
    // Without a model or profile the answer is the generic keybinds file, so a null model fails
    // every test for one particular console's file.
    return m && m->profile ? m->profile->binding_file : kBindingFileKeybinds;
}

const char* config_path() {
    return g_launcher_config_path[0] ? g_launcher_config_path : "config.ini";
}
// Handed on even when empty, unlike keybinds_or, because the generic store takes an empty path as
// its default name.
const char* keybinds_path() {
    return g_launcher_keybinds_path;
}
const char* keybinds_or(const char* name) {
    return g_launcher_keybinds_path[0] ? g_launcher_keybinds_path : name;
}

// Players count from 1 in this file while the model's arrays and most stores count from 0, hence
// the p - 1 throughout. This check must come before any such index.
bool valid_player(int p) {
    return p >= 1 && p <= 8;
}

// An empty string stands for a seat without a pad or a player out of range; the pad setters test
// its first character before they write.
const char* seat_guid(const LauncherModel* m, int p) {
    return valid_player(p) ? m->settings.pad_guid[p - 1] : "";
}

// The generic keybinds table of a system id and its row count.
const int32_t* keybinds_table(int32_t file, int* rows) {
    // The comma operator stores the row count first and then yields the table, so the two cannot
    // be returned out of step.
    if (file == kBindingFileKeybinds3do) return *rows = 11, k3doKbIndex;
    if (file == kBindingFileKeybindsGba) return *rows = 10, kGbaKbIndex;
    return *rows = 12, kKbIndexSnes;
}

// A row past the console's table is left alone: row 10 exists for the 3DO table but not for the
// GBA one. The caller must have checked the player and that row is not negative.
void keybinds_row_text(LauncherModel* m, int p, int row) {
    int rows = 0;
    const int32_t* table = keybinds_table(file_of(m), &rows);
    if (row < rows)
        launcher_key_code_text(stores().keybinds_get_button(p, table[row]), m->key_texts[p - 1][row]);
}

// Rereads both key slots of all 24 rows, also after a single change, so the page shows the store's
// whole state for the player and not just the edited cell.
void psx_key_texts(LauncherModel* m, int p) {
    for (int row = 0; row < 24; ++row) {
        launcher_key_code_text(stores().psx_get_slot(keybinds_or("keybinds.ini"), p - 1, row, 0),
                               m->key_texts[p - 1][row]);
        launcher_key_code_text(stores().psx_get_slot(keybinds_or("keybinds.ini"), p - 1, row, 1),
                               m->key2_texts[p - 1][row]);
    }
}

// The label belongs to the pad's GUID, not to the player number, so two seats holding the same
// GUID show the same bindings. The 32 is the size of one text cell.
void psx_pad_text(LauncherModel* m, int p, int row) {
    stores().psx_pad_label(g_launcher_psx_pad_path, seat_guid(m, p), row, m->pad_texts[p - 1][row], 32);
}

void n64_pad_text(LauncherModel* m, int p, int row) {
    stores().n64_pad_label(g_launcher_n64_pad_path, seat_guid(m, p), row, m->pad_texts[p - 1][row], 32);
}

void genesis_texts(LauncherModel* m, int p, int row) {
    const char* path = keybinds_or("settings.ini");
    launcher_key_code_text(stores().genesis_get_key(path, p - 1, row), m->key_texts[p - 1][row]);
    // Zero is the unbound kind, so outputs a store leaves untouched end up as "(unbound)".
    int kind = 0, index = 0, direction = 0;
    stores().genesis_get_pad(path, p - 1, row, &kind, &index, &direction);
    genesis_pad_label(kind, index, direction, m->pad_texts[p - 1][row]);
}

// Does nothing when the bindings live in the settings arrays, as the stores were then not loaded
// and their texts would be wrong.
void refresh_all(LauncherModel* m) {
    if (!host_array_bindings(m))
        for (int p = 1; p <= 8; ++p)
            reload_player_display(m, p);
}

// A key name of [KeyMap] as SDL's scancode, 0 for a chord ("a+b", "a,b") or an unknown name.
int32_t assist_scancode(const char* value) {
    // The SDL lookup takes one key name and an assist key is one scancode, so "Ctrl+R" gives 0 as
    // a whole instead of losing its modifier.
    if (strchr(value, '+') || strchr(value, ',')) return 0;
    return SDL_GetScancodeFromName(value);
}

std::string trim(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t'))
        ++a;
    // The carriage return is dropped only at the end, where a file with CRLF line ends leaves it.
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r'))
        --b;
    return text.substr(a, b - a);
}

// The [KeyMap] lines of config.ini: hotkey texts and, on the PS1/PS2 profiles, the assist keys. The file is
// the port's settings file, which the port read first and named if it could not: it is not named twice.
void read_keymap(LauncherModel* m, bool psx) {
    std::optional<std::vector<uint8_t>> bytes = launcher_input_read(config_path(), nullptr);
    if (!bytes) return;
    std::string text(bytes->begin(), bytes->end());
    bool in_keymap = false;
    // The model's count is capped by the four entries of kPsxAssistKeys, which the loop below
    // indexes.
    int assist_rows = m->assist_count < 4 ? m->assist_count : 4;
    // Start passes the size only after the last line has been handled, so a final line without a
    // newline still counts. For the text "ab", end is 2, start becomes 3 and the loop stops; an
    // empty text gives one empty line, which is skipped.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // For "[KeyMap]" the bracket closes at index 7, so six characters from index 1 are
            // taken. A header without a closing bracket uses the rest of the line.
            std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            // Each header sets this anew, so a section that occurs twice is read both times.
            in_keymap = strcasecmp(name.c_str(), "KeyMap") == 0;
            continue;
        }
        size_t equals = line.find('=');
        if (!in_keymap || equals == std::string::npos) continue;
        std::string key = trim(line.substr(0, equals));
        std::string value = line.substr(equals + 1);
        // A comment may follow the value: "Tab # hold" is cut at the hash and then trimmed to
        // "Tab".
        if (size_t hash = value.find('#'); hash != std::string::npos) value.resize(hash);
        value = trim(value);
        // Names compare without regard to case, and a key given twice keeps its last line, since
        // every match overwrites the text.
        for (int row = 0; row < 21; ++row) {
            if (strcasecmp(key.c_str(), kHotkeyKey[row]) != 0) continue;
            bool none = value.empty() || strcasecmp(value.c_str(), "None") == 0 ||
                        strcasecmp(value.c_str(), "(unbound)") == 0;
            lm_copy(m->hotkey_texts[row], none ? "(unbound)" : value.c_str());
        }
        // The assist keys come from the same line as the hotkey text. A value SDL does not know,
        // such as "None", stores 0 and so replaces the default.
        if (!psx) continue;
        for (int row = 0; row < assist_rows; ++row)
            if (strcasecmp(key.c_str(), kPsxAssistKeys[row].key) == 0)
                m->settings.shortcut_keys[row] = assist_scancode(value.c_str());
    }
}

} // namespace

const LauncherBindingStores* launcher_binding_stores() {
    return s_stores;
}

// Only the pointer is kept, so a table passed in must outlive its use here.
void launcher_binding_stores_use(const LauncherBindingStores* table) {
    s_stores = table ? table : &kLauncherFileStores;
}

// Mouse codes are tried first, as they are not SDL scancodes; the third one gives "Mouse3". Zero,
// negative codes and scancodes SDL has no name for all become "(unbound)", the page's wording,
// where the binding files write "None".
void launcher_key_code_text(BindingCode code, char out[32]) {
    const char* name = nullptr;
    char mouse[8];
    if (code >= kBindingMouseFirst && code <= kBindingMouseLast) {
        snprintf(mouse, sizeof mouse, "Mouse%d", code - kBindingMouseFirst + 1);
        name = mouse;
    } else if (code > 0 && code < SDL_NUM_SCANCODES) {
        name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    }
    lm_copy(out, 32, name && *name ? name : "(unbound)");
}

// Builds the form [KeyMap] stores, with modifiers in the fixed order Ctrl, Alt, Shift: the R key
// with left Ctrl (0x0040) gives "Ctrl+R". Modifiers without a named key give "None", and other
// modifier bits are ignored.
void launcher_hotkey_text(int32_t keycode, uint16_t modifiers, char out[64]) {
    const char* name = keycode ? SDL_GetKeyName(keycode) : "";
    if (!name || !*name) {
        lm_copy(out, 64, "None");
        return;
    }
    char text[96];
    snprintf(text, sizeof text, "%s%s%s%s", modifiers & KMOD_CTRL ? "Ctrl+" : "",
             modifiers & KMOD_ALT ? "Alt+" : "", modifiers & KMOD_SHIFT ? "Shift+" : "", name);
    lm_copy(out, 64, text);
}
// Each mask covers the left and the right key, so either one gives the same prefix. The check pins
// the bit values that callers pass as a plain 16-bit number.
static_assert(KMOD_CTRL == 0x00C0 && KMOD_ALT == 0x0300 && KMOD_SHIFT == 0x0003);

// True when settings.key_bindings and settings.pad_bindings are themselves the bindings. The
// binding stores are then neither loaded nor written, and each change goes to those arrays. A
// non-null id implies a profile, which makes the last test valid.
bool host_array_bindings(const LauncherModel* m) {
    const char* id = system_id(m);
    return m && m->bindings_in_settings && id && m->profile->pad_seats == kPadSeatsPhysical;
}

// Runs in a fixed order: record the paths, load the console's stores, fill the texts from them,
// then set the hotkey defaults and lay config.ini over them. Each step reads what the one before
// it left.
void launcher_binds_load(LauncherModel* m, const char* config, const char* keybinds) {
    lm_copy(g_launcher_config_path, config);
    lm_copy(g_launcher_keybinds_path, keybinds);
    // The paths are recorded even without a model, since launcher_binds_set_zapper needs only
    // them.
    if (!m) return;
    const char* id = system_id(m);
    const int32_t file = file_of(m);
    // Leaves before the hotkey part too, so in this case neither the defaults nor [KeyMap] reach
    // the model.
    if ((is(id, "saturn") || is(id, "sega saturn")) && (m->bindings_in_settings || m->player_tabs_hidden))
        return;
    const LauncherBindingStores& s = stores();
    bool settings_mode = host_array_bindings(m);
    if (!settings_mode) {
        if (file == kBindingFilePsx) {
            s.psx_init(keybinds_or("keybinds.ini"));
            // The pad file sits beside the keyboard file, so its path must be worked out before
            // the pad store is loaded from it.
            s.pad_sibling_path(keybinds_or("keybinds.ini"), "input.ini", g_launcher_psx_pad_path,
                               sizeof g_launcher_psx_pad_path);
            s.psx_pad_init(g_launcher_psx_pad_path);
            s.hydrate_psx_pad_names(m);
        } else if (file == kBindingFileN64) {
            s.n64_init(keybinds_or("input.cfg"));
            s.n64_pad_path(keybinds_or("input.cfg"), g_launcher_n64_pad_path, sizeof g_launcher_n64_pad_path);
            s.n64_pad_init(g_launcher_n64_pad_path);
        } else if (file == kBindingFileNes && m->bindings_in_settings) {
            // Zero counts as on, so a setting never chosen leaves the switch on; store_zapper
            // writes 1 for on and -1 for off to fit this.
            m->zapper_aim_mouse = m->settings.zapper_mouse >= 0;
            m->zapper_crosshair = m->settings.zapper_crosshair >= 0;
        } else if (file == kBindingFileNes) {
            s.nes_init(keybinds_or("keybinds.ini"));
            // Both start as on, which holds if the store leaves them unwritten.
            int mouse = 1, crosshair = 1;
            s.nes_zapper_get(keybinds_or("keybinds.ini"), &mouse, &crosshair);
            m->zapper_aim_mouse = mouse != 0;
            m->zapper_crosshair = crosshair != 0;
        } else if (file == kBindingFileGenesis) {
            s.genesis_init(keybinds_or("settings.ini"));
        } else if (file == kBindingFileGb) {
            s.gb_init(keybinds_or("runtime_prefs.ini"));
        } else {
            // The GBA profile keeps its keys in the generic file but its pad bindings in
            // "input.ini" in the same folder.
            if (file == kBindingFileKeybindsGba)
                s.pad_sibling_path(keybinds_or("keybinds.ini"), "input.ini", g_launcher_gba_pad_path,
                                   sizeof g_launcher_gba_pad_path);
            s.keybinds_init_path(keybinds_path());
        }
        for (int p = 1; p <= 8; ++p)
            reload_player_display(m, p);
    }
    if (file == kBindingFileNes && !m->bindings_in_settings) launcher_binds_refresh_camera(m);
    // Must precede read_keymap, which overwrites only the rows it finds; the other way round the
    // defaults would wipe the user's hotkeys.
    for (int row = 0; row < 21; ++row)
        lm_copy(m->hotkey_texts[row], kHotkeyDef[row]);
    bool psx = file == kBindingFilePsx;
    // Current and default keys both start from the built-in scancodes. read_keymap then changes
    // only shortcut_keys, so assist_default_keys keeps the built-in value.
    if (psx)
        for (int row = 0; row < m->assist_count && row < 4; ++row)
            m->settings.shortcut_keys[row] = m->assist_default_keys[row] = kPsxAssistKeys[row].scancode;
    read_keymap(m, psx);
}

void launcher_binds_refresh(LauncherModel* m) {
    if (system_id(m)) refresh_all(m);
}

// Only copies from stores to texts and writes no file, so it may run after any change. It does not
// test for bindings held in the settings arrays; launcher_binds_load and refresh_all do that
// before calling.
void reload_player_display(LauncherModel* m, int p) {
    if (!m || !valid_player(p)) return;
    const int32_t file = file_of(m);
    const LauncherBindingStores& s = stores();
    char(*keys)[32] = m->key_texts[p - 1];
    if (file == kBindingFilePsx) {
        psx_key_texts(m, p);
        for (int row = 0; row < 24; ++row)
            psx_pad_text(m, p, row);
    } else if (file == kBindingFileNes) {
        // The stores were not loaded from a file in this case, so the key texts are left as they
        // are.
        if (m->bindings_in_settings) return;
        for (int row = 0; row < 8; ++row)
            launcher_key_code_text(s.nes_get(keybinds_or("keybinds.ini"), p - 1, row), keys[row]);
    } else if (file == kBindingFileGenesis) {
        for (int row = 0; row < 12; ++row)
            genesis_texts(m, p, row);
    } else if (file == kBindingFileGb) {
        if (p != 1) return;
        for (int row = 0; row < 8; ++row) {
            launcher_key_code_text(s.gb_get_slot(keybinds_or("runtime_prefs.ini"), row, 0), keys[row]);
            launcher_key_code_text(s.gb_get_slot(keybinds_or("runtime_prefs.ini"), row, 1),
                                   m->key2_texts[0][row]);
        }
    } else if (file == kBindingFileN64) {
        for (int row = 0; row < 18; ++row) {
            // Device 0 is the keyboard. The pad text next to it comes from the pad store by GUID
            // and not from device 1 of this file.
            s.n64_label(keybinds_or("input.cfg"), p - 1, 0, row, 0, keys[row], 32);
            n64_pad_text(m, p, row);
        }
    } else {
        int rows = 0;
        keybinds_table(file, &rows);
        for (int row = 0; row < rows; ++row)
            keybinds_row_text(m, p, row);
        if (file == kBindingFileKeybindsGba && p == 1) {
            // One list of twenty actions holds both pad slots: row 4 reads action 4 for the first
            // text and action 14 for the second.
            for (int row = 0; row < 10; ++row) {
                s.pad_label(s.gba_pad_spec, g_launcher_gba_pad_path, seat_guid(m, 1), row,
                            m->pad_texts[0][row], 32);
                s.pad_label(s.gba_pad_spec, g_launcher_gba_pad_path, seat_guid(m, 1), row + 10,
                            m->pad2_texts[0][row], 32);
            }
        } else if (file == kBindingFileKeybindsSnes) {
            // Zeroed, so a token the store does not fill reads as empty and shows "(unbound)".
            char tokens[12][kSnesGamepadTokenSize] = {};
            s.snes_read_config_order(p - 1, tokens);
            for (int row = 0; row < 12; ++row) {
                const char* token = tokens[kSnesUiToGamepadConfig[row]];
                if (*token)
                    s.snes_label(token, m->pad_texts[p - 1][row]);
                else
                    lm_copy(m->pad_texts[p - 1][row], "(unbound)");
            }
        }
    }
}

// Each branch checks the ranges of its own console, changes the store and then refreshes the
// texts. A player or row out of range is dropped silently, as the caller gets no result.
void launcher_binds_set_button(LauncherModel* m, int p, int row, BindingCode code) {
    const char* id = system_id(m);
    const int32_t file = file_of(m);
    if (!id) return;
    if (host_array_bindings(m)) {
        // Code 0 passes and clears the binding; the upper bound lets the mouse codes through.
        if (valid_player(p) && row >= 0 && row < launcher_model_active_button_count(m, p - 1) && code >= 0 &&
            code <= kBindingMouseLast)
            m->settings.key_bindings[p - 1][row] = code;
        return;
    }
    const LauncherBindingStores& s = stores();
    if (file == kBindingFileN64) {
        if (!valid_player(p) || row < 0 || row > 17) return;
        // Always the first slot of device 0, with field kind 1 for a key; launcher_binds_set_field
        // reaches the other slots and kinds.
        s.n64_set(keybinds_or("input.cfg"), p - 1, 0, row, 0, 1, code);
        refresh_all(m);
    } else if (file == kBindingFilePsx || file == kBindingFileGb) {
        launcher_binds_set_button_slot(m, p, row, 0, code);
    } else if (file == kBindingFileNes) {
        if (!valid_player(p) || row < 0 || row > 7) return;
        s.nes_set(keybinds_or("keybinds.ini"), p - 1, row, code);
        // Read back from the store and not formatted from the code, so the page shows what the
        // store really holds.
        launcher_key_code_text(s.nes_get(keybinds_or("keybinds.ini"), p - 1, row), m->key_texts[p - 1][row]);
    } else if (file == kBindingFileGenesis) {
        if (p < 1 || p > 6 || row < 0 || row > 11) return;
        s.genesis_set_key(keybinds_or("settings.ini"), p - 1, row, code);
        genesis_texts(m, p, row);
    } else {
        int rows = 0;
        const int32_t* table = keybinds_table(file, &rows);
        if (!valid_player(p) || row < 0 || row >= rows) return;
        // The table turns the page row into the file's button: on the GBA profile row 6 sets
        // button 4.
        s.keybinds_set_button(p, table[row], code);
        s.keybinds_save();
        keybinds_row_text(m, p, row);
    }
}

// Only the PS1/PS2 and GB files have two keys per row; for any other file the call does nothing.
// Slot 0 is also where launcher_binds_set_button ends up for these two.
void launcher_binds_set_button_slot(LauncherModel* m, int p, int row, int slot, BindingCode code) {
    const char* id = system_id(m);
    const int32_t file = file_of(m);
    if (!id || (slot != 0 && slot != 1)) return;
    if (file == kBindingFilePsx) {
        if (!valid_player(p) || row < 0 || row > 23) return;
        stores().psx_set_slot(keybinds_or("keybinds.ini"), p - 1, row, slot, code);
        psx_key_texts(m, p);
    } else if (file == kBindingFileGb) {
        if (p != 1 || row < 0 || row > 7) return;
        stores().gb_set_slot(keybinds_or("runtime_prefs.ini"), row, slot, code);
        reload_player_display(m, 1);
    }
}

void launcher_binds_set_field(LauncherModel* m, int p, int row, int slot, int kind, int value) {
    if (file_of(m) != kBindingFileN64 || !valid_player(p) || row < 0 || row > 17) return;
    // A key always belongs to the keyboard device, whatever the player's source. Other kinds go to
    // the pad device only when input_source is 2: kind 3 with source 2 gives device 1, with
    // another source device 0.
    int device = kind == 1 ? 0 : m->settings.input_source[p - 1] == 2 ? 1 : 0;
    stores().n64_set(keybinds_or("input.cfg"), p - 1, device, row, slot, kind, value);
    refresh_all(m);
}

// Kind 0 clears, 1 is a button and 2 an axis with a direction. The pad files other than the SNES
// and Genesis ones are keyed by GUID, so a seat without a pad changes nothing there.
void launcher_binds_set_pad_button(LauncherModel* m, int p, int row, int kind, int index, int direction) {
    const char* id = system_id(m);
    const int32_t file = file_of(m);
    if (!id) return;
    // The slot function sends other files back here, but its test is the opposite of this one, so
    // the two cannot call each other without end.
    if (file == kBindingFileKeybindsGba)
        return launcher_binds_set_pad_button_slot(m, p, row, 0, kind, index, direction);
    if (!valid_player(p)) return;
    const LauncherBindingStores& s = stores();
    if (host_array_bindings(m)) {
        if (row < 0 || row >= launcher_model_active_button_count(m, p - 1)) return;
        // Stays 0 for kind 0, which clears the row. A button above 31, an axis above 5 or a
        // direction other than -1 and 1 returns before the old binding is touched.
        BindingCode code = 0;
        if (kind == 1 && index >= 0 && index <= 31)
            code = binding_pad_button(index);
        else if (kind == 2 && index >= 0 && index <= 5 && (direction == -1 || direction == 1))
            code = binding_pad_axis(index, direction);
        else if (kind != 0)
            return;
        m->settings.pad_bindings[p - 1][row] = code;
        return;
    }
    const char* guid = seat_guid(m, p);
    if (file == kBindingFilePsx) {
        if (row < 0 || row > 23 || !*guid) return;
        s.psx_pad_set(g_launcher_psx_pad_path, guid, row, kind, index, direction);
        s.psx_pad_remember(g_launcher_psx_pad_path, guid, m->seat_labels[p - 1]);
        psx_pad_text(m, p, row);
    } else if (file == kBindingFileN64) {
        if (row < 0 || row > 17 || !*guid) return;
        s.n64_pad_set(g_launcher_n64_pad_path, guid, row, kind, index, direction);
        s.n64_pad_remember(g_launcher_n64_pad_path, guid, m->seat_labels[p - 1]);
        // The N64 binding is kept twice, by GUID in the pad store and per player on device 1 of
        // the input file, whose field kinds differ: 2 button, 3 positive axis, 4 negative axis, 0
        // none. Axis 1 with direction -1 is written as kind 4, value 1; clearing writes kind 0,
        // value -1.
        int field_kind = kind == 1 ? 2 : kind == 2 ? (direction < 0 ? 4 : 3) : 0;
        s.n64_set(keybinds_or("input.cfg"), p - 1, 1, row, 0, field_kind, kind == 0 ? -1 : index);
        n64_pad_text(m, p, row);
    } else if (file == kBindingFileKeybindsSnes) {
        // The store receives the text table itself, so no text is reread here.
        s.snes_set_button(m->pad_texts, p - 1, row, kind, index, direction);
    } else if (file == kBindingFileGenesis) {
        if (row < 0 || row >= 12 || p > 6) return;
        s.genesis_set_pad(keybinds_or("settings.ini"), p - 1, row, kind, index, direction);
        genesis_pad_label(kind, index, direction, m->pad_texts[p - 1][row]);
    }
}

void launcher_binds_set_pad_button_slot(LauncherModel* m, int p, int row, int slot, int kind, int index,
                                        int direction) {
    const char* id = system_id(m);
    const int32_t file = file_of(m);
    if (!id || (slot != 0 && slot != 1)) return;
    // The other files have one pad input per row, so slot 0 goes to the plain setter and slot 1 is
    // dropped.
    if (file != kBindingFileKeybindsGba) {
        if (slot == 0) launcher_binds_set_pad_button(m, p, row, kind, index, direction);
        return;
    }
    const char* guid = seat_guid(m, 1);
    if (p != 1 || row < 0 || row > 9 || !*guid) return;
    const LauncherBindingStores& s = stores();
    // The second slot lies ten actions further on: row 4 in slot 1 is stored as action 14.
    s.pad_set(s.gba_pad_spec, g_launcher_gba_pad_path, guid, row + (slot ? 10 : 0), kind, index, direction);
    s.pad_remember(s.gba_pad_spec, g_launcher_gba_pad_path, guid, m->seat_labels[0]);
    refresh_all(m);
}

void launcher_binds_reset_player(LauncherModel* m, int p) {
    const char* id = system_id(m);
    const int32_t file = file_of(m);
    if (!id) return;
    // The model function counts players from 0. The GBA file is excepted and goes on to its own
    // branch.
    if (host_array_bindings(m) && file != kBindingFileKeybindsGba)
        return launcher_model_reset_player_bindings(m, p - 1);
    const LauncherBindingStores& s = stores();
    if (file == kBindingFileKeybindsGba) {
        if (p != 1) return;
        // Resets only the device the player has selected: source 2 clears the pad bindings and
        // keeps the keys, any other source does the reverse.
        if (m->settings.input_source[0] == 2) {
            s.pad_reset(s.gba_pad_spec, g_launcher_gba_pad_path, seat_guid(m, 1));
            refresh_all(m);
        } else {
            s.keybinds_reset_player(1);
            s.keybinds_save();
            reload_player_display(m, 1);
        }
        return;
    }
    if (file == kBindingFileN64) {
        if (!valid_player(p)) return;
        // Both copies of a pad binding must be reset, or the pad store and the input file would
        // disagree. Source 2 without a pad in the seat resets the keyboard instead.
        if (m->settings.input_source[p - 1] == 2 && *seat_guid(m, p)) {
            s.n64_pad_reset(g_launcher_n64_pad_path, seat_guid(m, p));
            s.n64_reset_device(keybinds_or("input.cfg"), p - 1, 1);
        } else {
            s.n64_reset_device(keybinds_or("input.cfg"), p - 1, 0);
        }
        refresh_all(m);
        return;
    }
    if (file == kBindingFilePsx) {
        if (!valid_player(p)) return;
        // Here the presence of a pad decides and not input_source: a seat with a GUID resets that
        // pad's bindings and leaves the keyboard ones.
        if (*seat_guid(m, p))
            s.psx_pad_reset(g_launcher_psx_pad_path, seat_guid(m, p));
        else
            s.psx_reset(keybinds_or("keybinds.ini"), p - 1);
    } else if (file == kBindingFileNes) {
        if (!valid_player(p)) return;
        s.nes_reset(keybinds_or("keybinds.ini"), p - 1);
    } else if (file == kBindingFileGenesis) {
        if (p < 1 || p > 6) return;
        s.genesis_reset(keybinds_or("settings.ini"), p - 1);
    } else if (file == kBindingFileGb) {
        if (p != 1) return;
        s.gb_reset(keybinds_or("runtime_prefs.ini"));
    } else {
        if (!valid_player(p)) return;
        s.keybinds_reset_player(p);
        s.keybinds_save();
        if (file == kBindingFileKeybindsSnes) s.snes_reset_player(p - 1);
    }
    reload_player_display(m, p);
}

// The file is written first and the text changes only on success, so a failed save returns false
// with the old hotkey still shown. "None" goes into the file and appears as "(unbound)", just as
// read_keymap would show it.
bool launcher_binds_set_hotkey(LauncherModel* m, int row, int32_t keycode, uint16_t modifiers) {
    if (!system_id(m) || row < 0 || row > 20) return false;
    char text[64];
    launcher_hotkey_text(keycode, modifiers, text);
    if (!launcher_ini_kv_write(config_path(), "KeyMap", kHotkeyKey[row], text)) {
        fprintf(stderr, "[launcher] Could not save %s: %s\n", config_path(), strerror(errno));
        return false;
    }
    lm_copy(m->hotkey_texts[row], strcmp(text, "None") == 0 ? "(unbound)" : text);
    return true;
}

// The key is saved by SDL name, as read_keymap looks it up by name on the next load; a scancode
// without one is saved as "None". The model takes the new key only after the write succeeded.
bool launcher_binds_set_assist_key(LauncherModel* m, int row, int32_t scancode) {
    if (file_of(m) != kBindingFilePsx || row < 0 || row > 3 || row >= m->assist_count) return false;
    const char* name = scancode > 0 && scancode < SDL_NUM_SCANCODES
                           ? SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode))
                           : nullptr;
    if (!launcher_ini_kv_write(config_path(), "KeyMap", kPsxAssistKeys[row].key,
                               name && *name ? name : "None")) {
        fprintf(stderr, "[launcher] Could not save %s: %s\n", config_path(), strerror(errno));
        return false;
    }
    m->settings.shortcut_keys[row] = scancode;
    return true;
}

// The store takes the two switches as a pair, so a caller changing one must pass the current value
// of the other.
void launcher_binds_set_zapper(int mouse_aiming, int crosshair) {
    stores().nes_zapper_set(keybinds_or("keybinds.ini"), mouse_aiming, crosshair);
}

namespace {

// Exactly one place is written: the given settings field, or the binding file with both flags from
// the model. The toggles must therefore flip the model's flag before they call this.
void store_zapper(LauncherModel* m, int32_t& field, bool on) {
    if (m->bindings_in_settings)
        field = on ? 1 : -1;
    else
        launcher_binds_set_zapper(m->zapper_aim_mouse, m->zapper_crosshair);
}

} // namespace

void launcher_model_toggle_zapper_mouse(LauncherModel* m) {
    if (!m || !m->zapper_offered) return;
    m->zapper_aim_mouse = !m->zapper_aim_mouse;
    store_zapper(m, m->settings.zapper_mouse, m->zapper_aim_mouse);
}

void launcher_model_toggle_zapper_crosshair(LauncherModel* m) {
    if (!m || !m->zapper_offered) return;
    m->zapper_crosshair = !m->zapper_crosshair;
    store_zapper(m, m->settings.zapper_crosshair, m->zapper_crosshair);
}

// Applies only while the NES bindings live in their file. The text is formatted from the code
// given, so it needs no reread.
void launcher_binds_set_camera(LauncherModel* m, int row, BindingCode code) {
    if (file_of(m) != kBindingFileNes || m->bindings_in_settings || row < 0 || row > 11) return;
    stores().nes_camera_set(keybinds_or("keybinds.ini"), row, code);
    launcher_key_code_text(code, m->camera_texts[row]);
}

void launcher_binds_reset_camera(LauncherModel* m) {
    if (file_of(m) != kBindingFileNes || m->bindings_in_settings) return;
    stores().nes_camera_reset(keybinds_or("keybinds.ini"));
    // The defaults are known to the store alone, so the texts are read back from it.
    launcher_binds_refresh_camera(m);
}

void launcher_binds_refresh_camera(LauncherModel* m) {
    if (file_of(m) != kBindingFileNes || m->bindings_in_settings) return;
    for (int row = 0; row < 12; ++row)
        launcher_key_code_text(stores().nes_camera_get(keybinds_or("keybinds.ini"), row),
                               m->camera_texts[row]);
}

// An axis gets its direction as a suffix: axis 0 with direction -1 reads "leftx-", and direction 0
// counts as positive. An axis SDL cannot name still shows as "axis+" or "axis-", while an unnamed
// button counts as unbound.
void genesis_pad_label(int kind, int index, int direction, char out[32]) {
    if (kind == 1) {
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(index));
        lm_copy(out, 32, name && *name ? name : "(unbound)");
    } else if (kind == 2) {
        const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(index));
        char text[48];
        snprintf(text, sizeof text, "%s%s", name && *name ? name : "axis", direction >= 0 ? "+" : "-");
        lm_copy(out, 32, text);
    } else {
        lm_copy(out, 32, "(unbound)");
    }
}
