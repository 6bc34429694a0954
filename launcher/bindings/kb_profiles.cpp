// Keyboard profiles: the adapters over each console's keyboard store, and the engine that lists, saves,
// reads, renames, deletes and matches the profile files.
#include "launcher/bindings/kb_profiles.h"
#include "launcher/services/launcher_ini.h"

#include <SDL.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "launcher/bindings/console_files.h"
#include "launcher/bindings/keyboard_files.h"
#include "launcher/bindings/launcher_binding_stores.h"
#include "launcher/bindings/launcher_binds.h"
#include "launcher/bindings/psx_binds.h"
#include "util/atomic_file.h"
#include "util/file.h"
#include "util/fnv1a.h"

const char* const kb_nes_ids[8] = {"up", "down", "left", "right", "a", "b", "start", "select"};
const char* const kb_gb_ids[8] = {"up", "down", "left", "right", "a", "b", "start", "select"};
const char* const kb_gen_ids[12] = {"up", "down",  "left", "right", "a", "b",
                                    "c",  "start", "x",    "y",     "z", "mode"};
const char* const kPsxKbpIds[24] = {"up",      "down",     "left",  "right",   "triangle", "circle",
                                    "cross",   "square",   "l1",    "l2",      "r1",       "r2",
                                    "l3",      "r3",       "start", "select",  "ls_up",    "ls_down",
                                    "ls_left", "ls_right", "rs_up", "rs_down", "rs_left",  "rs_right"};

namespace {

const LauncherBindingStores& stores() {
    return *launcher_binding_stores();
}

// --- NES, Genesis, GB/GBC

int32_t kbn_get(const zui_kbp_adapter*, const char* store, int player, int action, int) {
    return stores().nes_get(store, player, action);
}
int32_t kbn_def(const zui_kbp_adapter*, int player, int action, int) {
    return zui_nes_binds_default(player, action);
}
void kbn_apply(const zui_kbp_adapter* a, const char* store, int player, const int32_t* values) {
    for (int action = 0; action < a->actions; ++action)
        stores().nes_set(store, player, action, values[action]);
}

int32_t kbg_get(const zui_kbp_adapter*, const char* store, int player, int action, int) {
    return stores().genesis_get_key(store, player, action);
}
int32_t kbg_def(const zui_kbp_adapter*, int player, int action, int) {
    return zui_genesis_binds_default_key(player, action);
}
void kbg_apply(const zui_kbp_adapter* a, const char* store, int player, const int32_t* values) {
    for (int action = 0; action < a->actions; ++action)
        stores().genesis_set_key(store, player, action, values[action]);
}

// The GB store holds one player: the player argument is ignored.
int32_t kbb_get(const zui_kbp_adapter*, const char* store, int, int action, int slot) {
    return stores().gb_get_slot(store, action, slot);
}
int32_t kbb_def(const zui_kbp_adapter*, int, int action, int slot) {
    return zui_gb_binds_default(action, slot);
}
void kbb_apply(const zui_kbp_adapter* a, const char* store, int, const int32_t* values) {
    // Cleared first, so that a key moved from one row to another never sits on both in the file.
    for (int action = 0; action < a->actions; ++action)
        for (int slot = 0; slot < a->slots; ++slot)
            stores().gb_set_slot(store, action, slot, 0);
    for (int action = 0; action < a->actions; ++action)
        for (int slot = 0; slot < a->slots; ++slot)
            if (int32_t v = values[action * a->slots + slot]; v > 0)
                stores().gb_set_slot(store, action, slot, v);
}

// --- PS1/PS2: the store writes and reads its own profile files

int32_t psx_get(const zui_kbp_adapter*, const char* store, int player, int action, int slot) {
    return stores().psx_get_slot(store, player, action, slot);
}
int32_t psx_default(const zui_kbp_adapter*, int player, int action, int slot) {
    return slot == 1 ? 0 : zui_psx_binds_default_key(player, action, 0);
}
void psx_apply(const zui_kbp_adapter* a, const char* store, int player, const int32_t* values) {
    for (int action = 0; action < a->actions; ++action) {
        stores().psx_set_slot(store, player, action, 1, 0);
        stores().psx_set_slot(store, player, action, 0, values[action * 2]);
        stores().psx_set_slot(store, player, action, 1, values[action * 2 + 1]);
    }
}
void psx_reset(const zui_kbp_adapter*, const char* store, int player) {
    stores().psx_reset(store, player);
}
int psx_save_file(const zui_kbp_adapter*, const char* store, int player, const char* file) {
    return zui_psx_binds_save_profile(store, player, file);
}
int psx_load_file(const zui_kbp_adapter*, const char* store, int player, const char* file) {
    return zui_psx_binds_load_profile(store, player, file);
}
int psx_matches_file(const zui_kbp_adapter*, const char* store, int player, const char* file) {
    return zui_psx_binds_matches_profile(store, player, file) ? 1 : 0;
}
int psx_is_default(const zui_kbp_adapter*, const char* store, int player) {
    return zui_psx_binds_is_default(store, player) ? 1 : 0;
}

// --- N64: the keyboard table (device 0), the same for every player

int32_t kb6_value(int kind, int value) {
    return kind == 1 && value > 0 ? value : 0;
}
int32_t kb6_get(const zui_kbp_adapter*, const char* store, int, int action, int slot) {
    int kind = 0, value = -1;
    zui_n64_binds_get(store, 0, action, slot, &kind, &value);
    return kb6_value(kind, value);
}
int32_t kb6_def(const zui_kbp_adapter*, int, int action, int slot) {
    int kind = 0, value = -1;
    zui_n64_binds_default(0, action, slot, &kind, &value);
    return kb6_value(kind, value);
}
void kb6_apply(const zui_kbp_adapter* a, const char* store, int player, const int32_t* values) {
    for (int action = 0; action < a->actions; ++action)
        for (int slot = 0; slot < a->slots; ++slot) {
            int32_t v = values[action * a->slots + slot];
            stores().n64_set(store, player, 0, action, slot, v > 0 ? 1 : 0, v > 0 ? v : -1);
        }
}

// --- The generic keybinds store (players 1..8)

int32_t kbk_get(const zui_kbp_adapter* a, const char*, int player, int action, int) {
    return stores().keybinds_get_button(player + 1, a->store_index[action]);
}
int32_t kbk_def(const zui_kbp_adapter* a, int player, int action, int) {
    return zorvatui_keybinds_default_button(player + 1, a->store_index[action]);
}
void kbk_apply(const zui_kbp_adapter* a, const char*, int player, const int32_t* values) {
    for (int action = 0; action < a->actions; ++action)
        stores().keybinds_set_button(player + 1, a->store_index[action], values[action]);
    stores().keybinds_save();
}

// The PS1 and PS2 ports share one keyboard store; only the PS1 port has folders of its own.
constexpr zui_kbp_adapter psx_family_adapter(const char* id, const char* dir_env,
                                             const char* appdata_subdir) {
    return {id,
            dir_env,
            appdata_subdir,
            nullptr,
            5,
            24,
            2,
            kPsxKbpIds,
            psx_get,
            psx_default,
            psx_apply,
            psx_reset,
            psx_save_file,
            psx_load_file,
            psx_matches_file,
            psx_is_default};
}

} // namespace

const zui_kbp_adapter kKbNes = {"nes", nullptr,    nullptr, nullptr, 4,        8,
                                1,     kb_nes_ids, kbn_get, kbn_def, kbn_apply};
const zui_kbp_adapter kKbGenesis = {"genesis", nullptr,    nullptr, nullptr, 2,        12,
                                    1,         kb_gen_ids, kbg_get, kbg_def, kbg_apply};
const zui_kbp_adapter kKbGb = {"gb", nullptr,   nullptr, nullptr, 1,        8,
                               2,    kb_gb_ids, kbb_get, kbb_def, kbb_apply};
const zui_kbp_adapter kKbGbc = {"gbc", nullptr,   nullptr, nullptr, 1,        8,
                                2,     kb_gb_ids, kbb_get, kbb_def, kbb_apply};
const zui_kbp_adapter kPsxAdapter =
    psx_family_adapter("psx", "PSXZORVAT_KEYBOARD_PROFILES_DIR", "psxzorvat/keyboard-profiles");
const zui_kbp_adapter kPs2Adapter = psx_family_adapter("ps2", nullptr, nullptr);

namespace {

int32_t s_generation = 1;

// The last in-use answer of each player.
struct InUse {
    int valid;
    int32_t generation;
    uint32_t hash;
    char adapter_id[24];
    char folder[1024];
    char store[1024];
    char name[kKbpNameMax + 1];
};
InUse s_use[8];

bool iequal(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

const char* env(const char* name) {
    const char* v = name ? getenv(name) : nullptr;
    return v && *v ? v : nullptr;
}

bool usable(const zui_kbp_adapter* a, int player) {
    return a && a->system_id && a->get && a->def && a->apply && a->action_ids && a->actions >= 1 &&
           a->actions <= kKbpMaxActions && a->slots >= 1 && a->slots <= 2 && player >= 0 &&
           player < a->players && player < kKbpMaxPlayers;
}

int value_count(const zui_kbp_adapter* a) {
    return a->actions * a->slots;
}

void keys_in_use(const zui_kbp_adapter* a, const char* store, int player, int32_t* out) {
    for (int action = 0; action < a->actions; ++action)
        for (int slot = 0; slot < a->slots; ++slot)
            out[action * a->slots + slot] = a->get(a, store, player, action, slot);
}

bool keys_are_default(const zui_kbp_adapter* a, const char* store, int player) {
    if (a->is_default) return a->is_default(a, store, player) != 0;
    for (int action = 0; action < a->actions; ++action)
        for (int slot = 0; slot < a->slots; ++slot)
            if (a->get(a, store, player, action, slot) != a->def(a, player, action, slot)) return false;
    return true;
}

// --- Listing

bool is_ini(const char* name) {
    size_t n = strlen(name);
    return n > 4 && strcasecmp(name + n - 4, ".ini") == 0;
}

std::vector<std::string> kbp_files(const char* folder) {
    std::vector<std::string> names;
    if (!folder || !*folder || strlen(folder) + 6 > 1023) return names;
    DIR* dir = opendir(folder);
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (!is_ini(name)) continue;
        size_t stem_size = strlen(name) - 4;
        if (stem_size > kKbpNameMax) continue;
        std::string stem(name, stem_size);
        if (kbp_check_name(stem.c_str()) != 0) continue;
        std::string path = std::string(folder) + "/" + name;
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
        if (names.size() >= kKbpMaxFiles) break;
        names.push_back(std::move(stem));
    }
    closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return kbp_order(x.c_str(), y.c_str()) < 0; });
    return names;
}

bool profile_path(const char* folder, const char* stem, std::string* out) {
    *out = std::string(folder) + "/" + stem + ".ini";
    return out->size() <= 1023;
}

// The profile of that name: an entry spelt exactly so first (a case-sensitive folder may hold "Alpha" and
// "alpha" side by side, and each must stay reachable), else the first equal to it ignoring case.
bool find_profile(const char* folder, const char* name, std::string* stem, std::string* path) {
    std::vector<std::string> names = kbp_files(folder);
    const std::string* found = nullptr;
    for (const std::string& entry : names)
        if (entry == name) found = &entry;
    for (const std::string& entry : names)
        if (!found && iequal(entry.c_str(), name)) found = &entry;
    if (!found) return false;
    *stem = *found;
    return profile_path(folder, found->c_str(), path);
}

// --- Key names

int32_t kbp_key_code(const char* name, bool snes) {
    if (!name || !*name) return 0;
    SDL_Scancode code = SDL_GetScancodeFromName(name);
    if (code != SDL_SCANCODE_UNKNOWN) return code;
    char lower[40];
    size_t n = 0;
    for (; name[n] && n < 39; ++n)
        lower[n] = static_cast<char>(tolower(static_cast<unsigned char>(name[n])));
    lower[n] = 0;
    if (snes && strncmp(lower, "mouse", 5) == 0 && lower[5] >= '1' && lower[5] <= '5' && lower[6] == 0)
        return kBindingMouseFirst + (lower[5] - '1');
    static const struct {
        const char* name;
        int32_t code;
    } kAliases[] = {
        {"enter", 40},     {"return", 40}, {"tab", 43},    {"space", 44},     {"lshift", 225},
        {"rshift", 229},   {"lctrl", 224}, {"rctrl", 228}, {"lalt", 226},     {"ralt", 230},
        {"backslash", 49}, {"escape", 41}, {"esc", 41},    {"backspace", 42},
    };
    for (const auto& alias : kAliases)
        if (strcmp(lower, alias.name) == 0) return alias.code;
    return 0;
}

void kbp_key_name(int32_t value, bool snes, char out[32]) {
    if (snes && value >= kBindingMouseFirst && value <= kBindingMouseLast) {
        snprintf(out, 32, "Mouse%d", value - kBindingMouseFirst + 1);
        return;
    }
    const char* name =
        value >= 1 && value <= 511 ? SDL_GetScancodeName(static_cast<SDL_Scancode>(value)) : nullptr;
    snprintf(out, 32, "%s", name && *name ? name : "None");
}

std::string trim(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// Reads a profile file for the player into `out` (actions x slots values). Keys the file does not name take
// their built-in defaults.
bool kbp_generic_read(const zui_kbp_adapter* a, int player, const char* file, int32_t* out) {
    FILE* f = launcher_input_open(file, "[Keyboard profiles]").release();
    if (!f) return false;
    int32_t keys[kKbpMaxPlayers][64];
    int present[kKbpMaxPlayers] = {}, read[kKbpMaxPlayers] = {};
    for (int p = 0; p < kKbpMaxPlayers; ++p)
        for (int action = 0; action < a->actions; ++action)
            for (int slot = 0; slot < a->slots; ++slot)
                keys[p][action * a->slots + slot] = a->def(a, p < a->players ? p : 0, action, slot);
    bool snes = strcmp(a->system_id, "snes") == 0;
    int section = -1;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, f)) {
        std::string line = trim(buffer);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            section = -1;
            if (line.find(']') != std::string::npos && line.compare(1, 6, "player") == 0) {
                int number = atoi(line.c_str() + 7) - 1;
                if (number >= 0 && number < kKbpMaxPlayers) section = number, present[number] = 1;
            }
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos || section < 0) continue;
        std::string key = trim(line.substr(0, equals)), value = trim(line.substr(equals + 1));
        std::string primary = value, alternate;
        if (size_t comma = value.find(','); comma != std::string::npos)
            primary = trim(value.substr(0, comma)), alternate = trim(value.substr(comma + 1));
        for (int action = 0; action < a->actions; ++action) {
            if (!iequal(key.c_str(), a->action_ids[action])) continue;
            keys[section][action * a->slots] = kbp_key_code(primary.c_str(), snes);
            if (a->slots == 2) keys[section][action * 2 + 1] = kbp_key_code(alternate.c_str(), snes);
            ++read[section];
            break;
        }
    }
    fclose(f);
    int used = present[player] ? player : present[0] ? 0 : -1;
    if (used < 0 || read[used] == 0) return false;
    memcpy(out, keys[used], sizeof(int32_t) * value_count(a));
    return true;
}

// Loads a file onto the player: by the store's own reader, else by the text reader and `apply`.
bool load_onto(const zui_kbp_adapter* a, const char* store, int player, const char* file) {
    if (a->load_file) return a->load_file(a, store, player, file) != 0;
    int32_t values[64];
    if (!kbp_generic_read(a, player, file, values)) return false;
    a->apply(a, store, player, values);
    return true;
}

// The profile text of the adapters without a writer of their own.
std::string profile_text(const zui_kbp_adapter* a, const char* store, int player) {
    bool snes = strcmp(a->system_id, "snes") == 0;
    std::string text = std::string("# ") + a->system_id +
                       " keyboard profile: one player's keys. The file name is the\n"
                       "# profile's name. Values are SDL key names, which name a key by its\n"
                       "# place on the keyboard; \"None\" leaves an input unbound" +
                       (a->slots == 2 ? "; a second name after a comma is the alternate key" : "") +
                       ".\n\n[player1]\n";
    for (int action = 0; action < a->actions; ++action) {
        char primary[32], alternate[32], line[96];
        kbp_key_name(a->get(a, store, player, action, 0), snes, primary);
        int32_t second = a->slots == 2 ? a->get(a, store, player, action, 1) : 0;
        if (second >= 1) {
            kbp_key_name(second, snes, alternate);
            snprintf(line, sizeof line, "%-9s = %s, %s\n", a->action_ids[action], primary, alternate);
        } else {
            snprintf(line, sizeof line, "%-9s = %s\n", a->action_ids[action], primary);
        }
        text += line;
    }
    return text;
}

void make_folders(const char* folder) {
    std::string text = folder;
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] == '/' || text[i] == '\\') mkdir(text.substr(0, i).c_str(), 0777);
    mkdir(text.c_str(), 0777);
}

} // namespace

// --- Adapters

const zui_kbp_adapter* zui_psx_kb_adapter(const char* id) {
    if (id && strcmp(id, "psx") == 0) return &kPsxAdapter;
    if (id && strcmp(id, "ps2") == 0) return &kPs2Adapter;
    return nullptr;
}

const char* const* kb_label_ids(const LauncherSystemProfile* profile, LauncherKbLabelIds* out) {
    for (int i = 0; i < kKbpMaxActions; ++i) {
        const char* label =
            profile && profile->buttons && i < profile->button_count ? profile->buttons[i].name : nullptr;
        char* id = out->ids[i];
        if (label && *label) {
            int n = 0;
            for (; label[n] && n < 23; ++n) {
                unsigned char c = static_cast<unsigned char>(label[n]);
                id[n] = isalnum(c) && c < 128 ? static_cast<char>(tolower(c)) : '_';
            }
            id[n] = 0;
        } else {
            snprintf(id, sizeof out->ids[i], "button%d", i);
        }
        out->list[i] = id;
    }
    return out->list;
}

const zui_kbp_adapter* kb_adapter(const LauncherModel* m, LauncherKbBuiltAdapter* built, char* store,
                                  size_t size) {
    if (store && size) store[0] = 0;
    if (!m || !m->profile || !m->profile->id || !*m->profile->id || m->bindings_in_settings) return nullptr;
    const char* id = m->profile->id;
    const zui_kbp_adapter* a = zui_psx_kb_adapter(id);
    const char* file = "keybinds.ini";
    const int32_t binding_file = m->profile->binding_file;
    if (!a && binding_file == kBindingFileNes) a = &kKbNes;
    if (!a && binding_file == kBindingFileGenesis) a = &kKbGenesis, file = "settings.ini";
    // The GB and GBC keep their keyboard profiles apart, under their own ids.
    if (!a && binding_file == kBindingFileGb)
        a = strcmp(id, kKbGbc.system_id) == 0 ? &kKbGbc : &kKbGb, file = "runtime_prefs.ini";
    if (!a && binding_file == kBindingFileN64) {
        built->adapter = {"n64",   nullptr, nullptr,  nullptr,
                          4,       18,      2,        kb_label_ids(m->profile, &built->labels),
                          kb6_get, kb6_def, kb6_apply};
        a = &built->adapter, file = "input.cfg";
    }
    if (!a) {
        const bool is_3do = binding_file == kBindingFileKeybinds3do;
        const bool is_gba = binding_file == kBindingFileKeybindsGba;
        int cap = is_3do ? 11 : is_gba ? 10 : 12;
        int actions = std::min(m->profile->button_count, cap);
        if (actions <= 0) return nullptr;
        const int32_t* index = is_3do ? k3doKbIndex : is_gba ? kGbaKbIndex : kKbIndexSnes;
        snprintf(built->system_id, sizeof built->system_id, "%s", id);
        built->adapter = {built->system_id,
                          nullptr,
                          nullptr,
                          index,
                          8,
                          actions,
                          1,
                          kb_label_ids(m->profile, &built->labels),
                          kbk_get,
                          kbk_def,
                          kbk_apply};
        a = &built->adapter;
    }
    if (store && size)
        snprintf(store, size, "%s", g_launcher_keybinds_path[0] ? g_launcher_keybinds_path : file);
    return a;
}

// --- Folders and names

int zui_kbp_dir(const zui_kbp_adapter* a, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    if (!a || !a->system_id || !*a->system_id) return 0;
    std::string folder;
    if (const char* direct = env(a->dir_env)) {
        folder = direct;
    } else if (const char* shared = env("ZORVAT_UI_KEYBOARD_PROFILES_DIR")) {
        folder = std::string(shared) + "/" + a->system_id;
    } else {
        char sub[300];
        if (a->appdata_subdir)
            snprintf(sub, sizeof sub, "%s", a->appdata_subdir);
        else
            snprintf(sub, sizeof sub, "zorvat-ui/keyboard-profiles/%s", a->system_id);
        // The user's settings folder: the one the launcher's other files use on this desktop.
        if (const char* appdata = env("APPDATA"))
            folder = std::string(appdata) + "/" + sub;
        else if (const char* xdg = env("XDG_CONFIG_HOME"))
            folder = std::string(xdg) + "/" + sub;
        else if (const char* home = env("HOME"))
            folder = std::string(home) + "/.config/" + sub;
        else
            return 0;
    }
    if (folder.size() + 1 > static_cast<size_t>(size)) return 0;
    memcpy(out, folder.c_str(), folder.size() + 1);
    return 1;
}

int kbp_check_name(const char* name) {
    if (!name || !*name) return ZUI_KBP_BAD_NAME;
    size_t n = strlen(name);
    if (n > kKbpNameMax) return ZUI_KBP_BAD_NAME;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (!(c < 128 && isalnum(c)) && !strchr(" ()+-._", c)) return ZUI_KBP_BAD_NAME;
    }
    if (name[0] == ' ' || name[0] == '.' || name[n - 1] == ' ' || name[n - 1] == '.') return ZUI_KBP_BAD_NAME;
    // Device names that the desktop systems the profiles travel to keep for themselves, with any extension.
    const char* dot = strchr(name + 1, '.');
    size_t stem = dot ? static_cast<size_t>(dot - name) : n;
    if (stem == 3)
        for (const char* device : {"con", "prn", "aux", "nul"})
            if (strncasecmp(name, device, 3) == 0) return ZUI_KBP_BAD_NAME;
    if (stem == 4 && (strncasecmp(name, "com", 3) == 0 || strncasecmp(name, "lpt", 3) == 0) &&
        name[3] >= '0' && name[3] <= '9')
        return ZUI_KBP_BAD_NAME;
    if (iequal(name, "Default")) return ZUI_KBP_RESERVED;
    return ZUI_KBP_OK;
}

int zui_kbp_check_name(const char* name) {
    return kbp_check_name(name);
}

int kbp_order(const char* a, const char* b) {
    if (int by_letters = strcasecmp(a, b); by_letters != 0) return by_letters;
    return strcmp(a, b);
}

int zui_kbp_list(const char* folder, char (*out)[kKbpEntrySize], int capacity) {
    if (!out || capacity <= 0) return 0;
    snprintf(out[0], kKbpEntrySize, "%s", "Default");
    int count = 1;
    for (const std::string& name : kbp_files(folder)) {
        if (count >= capacity) break;
        snprintf(out[count++], kKbpEntrySize, "%s", name.c_str());
    }
    return count;
}

// --- Saving, loading, renaming, deleting

int zui_kbp_save_as(const zui_kbp_adapter* a, const char* folder, const char* name, const char* store,
                    int player, int overwrite) {
    if (int rule = kbp_check_name(name); rule != ZUI_KBP_OK) return rule;
    if (!usable(a, player) || !folder || !*folder) return ZUI_KBP_FAILED;
    std::string stem, path;
    if (find_profile(folder, name, &stem, &path)) {
        if (!overwrite) return ZUI_KBP_EXISTS;
    } else {
        if (!profile_path(folder, name, &path)) return ZUI_KBP_FAILED;
        make_folders(folder);
    }
    if (!launcher_output_replaceable(path.c_str(), "[Keyboard profiles]")) return ZUI_KBP_FAILED;
    // Both writers replace the file through a temporary file of their own, so saves that race each end whole.
    bool written;
    if (a->save_file) {
        written = a->save_file(a, store, player, path.c_str()) != 0;
    } else {
        const std::string text = profile_text(a, store, player);
        written = zorvat_atomic_file_store(path.c_str(), text.data(), text.size());
    }
    if (!written) return ZUI_KBP_FAILED;
    ++s_generation;
    return ZUI_KBP_OK;
}

int zui_kbp_load(const zui_kbp_adapter* a, const char* folder, const char* name, const char* store,
                 int player) {
    if (!usable(a, player)) return ZUI_KBP_FAILED;
    if (iequal(name, "Default")) {
        if (a->reset) {
            a->reset(a, store, player);
        } else {
            int32_t values[64];
            for (int action = 0; action < a->actions; ++action)
                for (int slot = 0; slot < a->slots; ++slot)
                    values[action * a->slots + slot] = a->def(a, player, action, slot);
            a->apply(a, store, player, values);
        }
        ++s_generation;
        return keys_are_default(a, store, player) ? ZUI_KBP_OK : ZUI_KBP_FAILED;
    }
    if (kbp_check_name(name) != ZUI_KBP_OK) return ZUI_KBP_BAD_NAME;
    std::string stem, path;
    if (!folder || !find_profile(folder, name, &stem, &path)) return ZUI_KBP_NOT_FOUND;
    bool loaded = load_onto(a, store, player, path.c_str());
    ++s_generation;
    return loaded ? ZUI_KBP_OK : ZUI_KBP_NO_KEYS;
}

int zui_kbp_load_file(const zui_kbp_adapter* a, const char* store, int player, const char* file) {
    if (!usable(a, player) || !file || !*file) return 0;
    bool loaded = load_onto(a, store, player, file);
    ++s_generation;
    return loaded ? 1 : 0;
}

int zui_kbp_rename(const char* folder, const char* old_name, const char* new_name) {
    if (iequal(old_name, "Default")) return ZUI_KBP_RESERVED;
    if (int rule = kbp_check_name(new_name); rule != ZUI_KBP_OK) return rule;
    if (kbp_check_name(old_name) != ZUI_KBP_OK) return ZUI_KBP_BAD_NAME;
    std::string stem, old_path;
    if (!folder || !find_profile(folder, old_name, &stem, &old_path)) return ZUI_KBP_NOT_FOUND;
    std::string other_stem, other_path;
    if (!iequal(stem.c_str(), new_name) && find_profile(folder, new_name, &other_stem, &other_path))
        return ZUI_KBP_EXISTS;
    std::string new_path;
    if (!profile_path(folder, new_name, &new_path)) return ZUI_KBP_FAILED;
    if (new_path == old_path) return ZUI_KBP_OK;
    // Never over another file: in a case-sensitive folder "alpha" may sit beside "Alpha".
    bool moved = file_move_new(old_path, new_path);
    ++s_generation;
    if (moved) file_sync_folder(folder);
    return moved ? ZUI_KBP_OK : ZUI_KBP_FAILED;
}

int zui_kbp_delete(const char* folder, const char* name) {
    if (iequal(name, "Default")) return ZUI_KBP_RESERVED;
    if (kbp_check_name(name) != ZUI_KBP_OK) return ZUI_KBP_BAD_NAME;
    std::string stem, path;
    if (!folder || !find_profile(folder, name, &stem, &path)) return ZUI_KBP_NOT_FOUND;
    bool removed = remove(path.c_str()) == 0;
    ++s_generation;
    return removed ? ZUI_KBP_OK : ZUI_KBP_FAILED;
}

void zui_kbp_invalidate() {
    ++s_generation;
}

// --- Which profile is in use

uint32_t zui_kbp_keys_hash(const zui_kbp_adapter* a, const char* store, int player) {
    uint32_t hash = kFnv1a32Basis;
    if (!a || !a->get) return hash;
    for (int action = 0; action < a->actions; ++action)
        for (int slot = 0; slot < a->slots; ++slot)
            hash = fnv1a32_word(static_cast<uint32_t>(a->get(a, store, player, action, slot)), hash);
    return hash;
}

int zui_kbp_in_use(const zui_kbp_adapter* a, const char* folder, const char* store, int player, char* out,
                   int size) {
    if (out && size > 0) out[0] = 0;
    if (!usable(a, player)) return 0;
    folder = folder ? folder : "";
    store = store ? store : "";
    uint32_t hash = zui_kbp_keys_hash(a, store, player);
    InUse& use = s_use[player];
    bool cached = use.valid && use.generation == s_generation && use.hash == hash &&
                  strcmp(use.adapter_id, a->system_id) == 0 && strcmp(use.folder, folder) == 0 &&
                  strcmp(use.store, store) == 0;
    if (!cached) {
        std::string name;
        if (keys_are_default(a, store, player)) {
            name = "Default";
        } else {
            int32_t now[64], file_keys[64];
            keys_in_use(a, store, player, now);
            for (const std::string& stem : kbp_files(folder)) {
                std::string path;
                if (!profile_path(folder, stem.c_str(), &path)) continue;
                bool match = a->matches_file
                                 ? a->matches_file(a, store, player, path.c_str()) != 0
                                 : kbp_generic_read(a, player, path.c_str(), file_keys) &&
                                       memcmp(now, file_keys, sizeof(int32_t) * value_count(a)) == 0;
                if (match) {
                    name = stem;
                    break;
                }
            }
        }
        use.valid = 1;
        use.generation = s_generation;
        use.hash = hash;
        snprintf(use.adapter_id, sizeof use.adapter_id, "%s", a->system_id);
        snprintf(use.folder, sizeof use.folder, "%s", folder);
        snprintf(use.store, sizeof use.store, "%s", store);
        snprintf(use.name, sizeof use.name, "%s", name.c_str());
    }
    if (out && size > 0) snprintf(out, size, "%s", use.name);
    return use.name[0] ? 1 : 0;
}

// --- Model-level operations

namespace {

// The model's adapter, its store and its profile folder, for one operation.
struct Reach {
    LauncherKbBuiltAdapter built;
    const zui_kbp_adapter* a;
    char store[1024];
    char dir[1024];

    explicit Reach(const LauncherModel* m) {
        a = kb_adapter(m, &built, store, sizeof store);
        if (!a || !zui_kbp_dir(a, dir, sizeof dir)) dir[0] = 0;
    }
    Reach(const Reach&) = delete; // `a` may point into `built`
};

void reload_players(LauncherModel* m) {
    if (host_array_bindings(m)) return;
    for (int p = 1; p <= 8; ++p)
        reload_player_display(m, p);
}

} // namespace

int launcher_binds_kb_profiles_supported(const LauncherModel* m, int player) {
    const Reach r(m);
    return r.a && player >= 1 && player <= std::min(r.a->players, kKbpMaxPlayers) ? 1 : 0;
}

void launcher_binds_kb_profiles_dir(const LauncherModel* m, char* out, size_t size) {
    const Reach r(m);
    snprintf(out, size, "%s", r.dir);
}

int launcher_binds_kb_profile_list(const LauncherModel* m, char (*out)[kKbpEntrySize], int capacity) {
    const Reach r(m);
    return r.a ? zui_kbp_list(r.dir, out, capacity) : 0;
}

int launcher_binds_kb_profile_in_use(const LauncherModel* m, int player, char* out, int size) {
    if (out && size > 0) out[0] = 0;
    const Reach r(m);
    return r.a ? zui_kbp_in_use(r.a, r.dir, r.store, player - 1, out, size) : 0;
}

uint32_t launcher_binds_kb_keys_stamp(const LauncherModel* m, int player) {
    const Reach r(m);
    if (!r.a || player < 1 || player > std::min(r.a->players, kKbpMaxPlayers)) return 0;
    return zui_kbp_keys_hash(r.a, r.store, player - 1);
}

int launcher_binds_kb_profile_save_as(LauncherModel* m, int player, const char* name, int overwrite) {
    const Reach r(m);
    return r.a ? zui_kbp_save_as(r.a, r.dir, name, r.store, player - 1, overwrite) : ZUI_KBP_FAILED;
}

int launcher_binds_kb_profile_load(LauncherModel* m, int player, const char* name) {
    const Reach r(m);
    if (!r.a) return ZUI_KBP_FAILED;
    int result = zui_kbp_load(r.a, r.dir, name, r.store, player - 1);
    reload_players(m);
    return result;
}

int launcher_binds_kb_profile_rename(LauncherModel* m, const char* old_name, const char* new_name) {
    const Reach r(m);
    return r.a ? zui_kbp_rename(r.dir, old_name, new_name) : ZUI_KBP_FAILED;
}

int launcher_binds_kb_profile_delete(LauncherModel* m, const char* name) {
    const Reach r(m);
    return r.a ? zui_kbp_delete(r.dir, name) : ZUI_KBP_FAILED;
}

int launcher_binds_load_keyboard_file(LauncherModel* m, int player, const char* path) {
    const Reach r(m);
    if (!r.a) return 0;
    int loaded = zui_kbp_load_file(r.a, r.store, player - 1, path);
    reload_players(m);
    return loaded;
}
