// The gamepad binding store. Lines of "input.ini" outside its own sections belong to other readers (the PS1
// seed's [controller] is the game's), so a write keeps them and replaces only [gamepads] and the mappings.
#include "launcher/bindings/pad_binds.h"
#include "launcher/services/launcher_ini.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "launcher/bindings/binding_file.h"
#include "util/file.h"

// The position in this table is the action number that the label, set and read code share, so a
// row's key here and its default in kPsxPadDefaults must stay at the same index. Keys must be
// lower case: read_file folds the key from the file and compares it with these texts as they
// stand.
const char* const kPsxPadKeyName[24] = {"up",      "down",     "left",  "right",   "triangle", "circle",
                                        "cross",   "square",   "l1",    "l2",      "r1",       "r2",
                                        "l3",      "r3",       "start", "select",  "ls_up",    "ls_down",
                                        "ls_left", "ls_right", "rs_up", "rs_down", "rs_left",  "rs_right"};
// Store order, not page order: select and start come before the face buttons here.
// zui_snes_pad_binds_index_from_ui translates a page row into an index of this table, so
// reordering it means changing that map too.
const char* const kSnesPadKeyName[12] = {"up", "down", "left", "right", "select", "start",
                                         "a",  "b",    "x",    "y",     "l",      "r"};
// The D-pad starts at row 4 here, behind a, b, z and start, while the other three layouts begin
// with their four directions. The layout's first cardinal row has to follow any move of these
// keys.
const char* const kN64PadKeyName[18] = {
    "a", "b",    "z",      "start",  "dpad_up", "dpad_down", "dpad_left",  "dpad_right", "l",
    "r", "c_up", "c_down", "c_left", "c_right", "stick_up",  "stick_down", "stick_left", "stick_right"};
// Ten buttons, then the same ten again as a second binding each, so the alternative of row r is
// row r + 10. For example "a" is row 4 and "a_alt" is row 14.
const char* const kZuiGbaPadKeys[20] = {"up",     "down",     "left",     "right",     "a",
                                        "b",      "l",        "r",        "start",     "select",
                                        "up_alt", "down_alt", "left_alt", "right_alt", "a_alt",
                                        "b_alt",  "l_alt",    "r_alt",    "start_alt", "select_alt"};

namespace {

// Sources are SDL game controller names. A stick direction is the axis name with a sign, the form
// zui_pad_binds_set also writes, so "lefty-" is the left stick pushed up.
const char* const kPsxPadDefaults[24] = {"dpup",
                                         "dpdown",
                                         "dpleft",
                                         "dpright",
                                         "y",
                                         "b",
                                         "a",
                                         "x",
                                         "leftshoulder",
                                         "lefttrigger",
                                         "rightshoulder",
                                         "righttrigger",
                                         "leftstick",
                                         "rightstick",
                                         "start",
                                         "back",
                                         "lefty-",
                                         "lefty+",
                                         "leftx-",
                                         "leftx+",
                                         "righty-",
                                         "righty+",
                                         "rightx-",
                                         "rightx+"};
// The face buttons are matched by position rather than by letter: the right-hand button is A on a
// SNES pad and "b" in SDL's names, so row "a" defaults to "b" and row "x" to "y".
const char* const kSnesPadDefaults[12] = {
    "dpup", "dpdown", "dpleft", "dpright", "back",         "start",
    "b",    "a",      "y",      "x",       "leftshoulder", "rightshoulder"};
// The C buttons sit on the right stick and Z on the left trigger, so these rows hold signed axis
// sources instead of button names.
const char* const kN64PadDefaults[18] = {
    "a",       "b",       "lefttrigger+", "start",         "dpup",    "dpdown",
    "dpleft",  "dpright", "leftshoulder", "rightshoulder", "righty-", "righty+",
    "rightx-", "rightx+", "lefty-",       "lefty+",        "leftx-",  "leftx+"};
// Null stands for a row with no default. defaults_into turns it into an empty mapping, which is
// shown as "(unbound)" and written as "none".
const char* const kZuiGbaPadDefaults[20] = {"dpup",  "dpdown",       "dpleft",        "dpright", "a",
                                            "b",     "leftshoulder", "rightshoulder", "start",   "back",
                                            nullptr, nullptr,        nullptr,         nullptr,   nullptr,
                                            nullptr, nullptr,        nullptr,         nullptr,   nullptr};

// Written just when an existing file offers no line worth keeping. From then on its comments and
// [controller] count as foreign lines, which write_ini carries over, so editing this text does not
// change files that already have them.
const char kPsxSeed[] = "; PSXZorvat input mapping. PSX buttons are active when any listed\n"
                        "; source is pressed. Per-device overrides live in [mapping.<guid>].\n"
                        "; [gamepads] lists previously used pads (guid = display name).\n"
                        "\n"
                        "[controller]\n"
                        "enabled = true\n"
                        "device = 0\n"
                        "deadzone = 3277\n"
                        "\n";
const char kSnesSeed[] = "; sneszorvat input mapping. A SNES button is active when any listed\n"
                         "; source is pressed. Per-device overrides live in [mapping.<guid>],\n"
                         "; keyed by SDL joystick GUID so each controller keeps its own layout.\n"
                         "; [gamepads] lists previously used pads (guid = display name).\n"
                         "\n";
const char kN64Seed[] =
    "; tamberlin input mapping. An N64 input is active when its listed source is\n"
    "; pressed. Per-device overrides live in [mapping.<guid>], keyed by SDL\n"
    "; joystick GUID so each controller keeps its own layout.\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "; Keyboard binds are NOT here \xE2\x80\x94 they stay in the runners' own input.cfg.\n"
    "\n";
// A line that starts with one of these, in any section, marks the file as current. The test runs
// on the trimmed line before case folding, so it is case-sensitive. The list ends with null.
const char* const kPsxLegacyProbe[3] = {"ls_", "rs_", nullptr};

// One slot per layout, kept for the whole run and claimed by the address of the layout. A slot
// holds one path at a time: asking for another path reloads it. There is no locking, so calls must
// not overlap between threads.
zui_pad_store s_stores[ZUI_PAD_MAX_STORES];

// Cuts the text to fit and always ends it with a zero. Null text becomes an empty string, which
// the defaults tables rely on for rows without a default.
void copy(char* out, size_t size, const char* text) {
    if (!out || !size) return;
    snprintf(out, size, "%s", text ? text : "");
}
template <size_t N>
void copy(char (&out)[N], const char* text) {
    copy(out, N, text);
}

// Names come from SDL or the player and are written into section lines: a control character would let one
// add lines or sections of its own.
template <size_t N>
void copy_name(char (&out)[N], const char* text) {
    // Cutting comes first, so the loop below scans just the bytes that are kept.
    copy(out, text);
    // The cast matters: where char is signed, the bytes of a UTF-8 name are negative and would
    // pass the test below 0x20, turning accented letters into spaces.
    for (char* c = out; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f) *c = ' ';
}

// tolower is undefined for negative values other than EOF, hence the cast to unsigned char for
// bytes above 0x7f.
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// Each row loop and range check goes through this bound, because the mappings are fixed arrays of
// kZuiPadRows entries whatever a layout claims.
int rows_of(const zui_pad_spec* layout) {
    return layout->actions < kZuiPadRows ? layout->actions : kZuiPadRows;
}

// Just a null path gets the default name, which is relative to the working directory.
const char* file_of(const char* path) {
    return path ? path : "input.ini";
}

// Runs over all kZuiPadRows rows, not just those of the layout, so the rows behind the last action
// are emptied rather than left with old text.
void defaults_into(const zui_pad_spec* layout, char (*mapping)[kZuiPadSourceSize]) {
    for (int row = 0; row < kZuiPadRows; ++row)
        copy(mapping[row], kZuiPadSourceSize, row < rows_of(layout) ? layout->defaults[row] : "");
}

// The comparison is exact, while read_file lower-cases the GUIDs it loads. Callers therefore have
// to pass lower-case GUIDs, as SDL produces them, or a reloaded device is not found.
zui_pad_device* find(zui_pad_store& store, const char* guid) {
    for (zui_pad_device& device : store.devices)
        if (device.used && strcmp(device.guid, guid) == 0) return &device;
    return nullptr;
}

// The device of a GUID, created from the console-wide mapping when unknown; null when all slots are used.
zui_pad_device* alloc_map(zui_pad_store& store, const char* guid) {
    if (zui_pad_device* device = find(store, guid)) return device;
    for (zui_pad_device& device : store.devices) {
        // Slots are not kept compact: a deleted device leaves a gap that the next new GUID fills,
        // so table order is not the order in which pads were first seen.
        if (device.used) continue;
        memset(&device, 0, sizeof device);
        device.used = 1;
        device.deadzone = store.layout->default_deadzone;
        copy(device.guid, guid);
        // This is a snapshot. Later changes to the console-wide mapping do not reach the device,
        // and during a read it holds what `base` contains at that moment, so rows listed further
        // down in [mapping] are not in it.
        memcpy(device.mapping, store.base, sizeof device.mapping);
        return &device;
    }
    return nullptr;
}

// A direction row bound to another direction's default, while that direction still holds its own, went
// astray in an older layout: it gets its own default back.
bool heal_cardinals(const zui_pad_spec* layout, char (*mapping)[kZuiPadSourceSize]) {
    bool healed = false;
    // The range is cut to the layout's rows so that neither loop reads a default or mapping beyond
    // them.
    int first = layout->first_cardinal, last = first + layout->cardinal_count;
    if (last > rows_of(layout)) last = rows_of(layout);
    for (int row = first; row < last; ++row) {
        const char* own = layout->defaults[row] ? layout->defaults[row] : "";
        // An unbound direction is a valid choice and stays empty; a row on its own default needs
        // nothing.
        if (!mapping[row][0] || strcmp(mapping[row], own) == 0) continue;
        for (int other = first; other < last; ++other) {
            const char* other_default = layout->defaults[other] ? layout->defaults[other] : "";
            // Both conditions are needed. With up = dpdown and down = dpdown, up returns to dpup.
            // With up = dpdown and down = dpup, neither row holds its own default, so a deliberate
            // swap survives.
            if (other != row && strcmp(other_default, mapping[row]) == 0 &&
                strcmp(mapping[other], other_default) == 0) {
                // The repair counts at once for the rows that follow. With up = dpleft, left =
                // dpleft and down = dpup, up is restored first, and then down sees dpup in its
                // proper place and is restored as well.
                copy(mapping[row], kZuiPadSourceSize, own);
                healed = true;
                break;
            }
        }
    }
    return healed;
}

int key_width(const zui_pad_spec* layout) {
    if (layout->key_width > 0) return layout->key_width;
    // Eleven is the length of "name_custom", the longest of the extra keys in a device section, so
    // the equals signs line up even when the row keys are shorter.
    int width = 11;
    for (int row = 0; row < rows_of(layout); ++row)
        width = std::max(width, static_cast<int>(strlen(layout->key_names[row])));
    return width;
}

// Gives the folded section name, or an empty string for a line that is no header. Folding, the
// 95-character cut and the tolerance for a missing bracket match read_file, so the sections
// dropped on a write are those the reader understands.
std::string header_name(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '[') return {};
    std::string name = line.substr(at + 1);
    if (size_t close = name.find(']'); close != std::string::npos) name.resize(close);
    return lower(name.substr(0, 95));
}

// Everything named here is rebuilt from memory on each write, so comments or unknown keys that
// someone adds inside these sections are lost. Lines in other sections stay.
bool own_section(const std::string& name) {
    return name == "mapping" || name.rfind("mapping.", 0) == 0 || name == "gamepads";
}

void write_mapping(std::string& text, const zui_pad_spec* layout, const char (*mapping)[kZuiPadSourceSize],
                   int width) {
    for (int row = 0; row < rows_of(layout); ++row) {
        char line[128];
        // An unbound row is spelled out as "none" instead of being left out. A missing row would
        // be read back as its default or as the console-wide source, and the player's unbinding
        // would be undone.
        snprintf(line, sizeof line, "%-*s = %s\n", width, layout->key_names[row],
                 mapping[row][0] ? mapping[row] : "none");
        text += line;
    }
    text += "\n";
}

void write_ini(zui_pad_store& store) {
    const zui_pad_spec* layout = store.layout;
    int width = key_width(layout);
    std::string text;
    bool kept = false;
    // The old file is read again on each write, before it is replaced, so lines that other
    // programs changed in their own sections since the load are carried over. The store's own
    // sections come from memory and override what is on disk.
    if (std::optional<std::vector<uint8_t>> old = launcher_input_read(store.path, "[Keybinds]")) {
        std::string body(old->begin(), old->end());
        // Starts as false so that lines above the first header, such as the seed's comments, are
        // kept.
        bool dropping = false;
        for (size_t start = 0; start < body.size();) {
            size_t end = body.find('\n', start);
            // The last line may lack a newline. Then `start` becomes size + 1 and the loop ends.
            if (end == std::string::npos) end = body.size();
            std::string line = body.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string name = header_name(line);
            if (!name.empty() || line.find_first_not_of(" \t") != std::string::npos) {
                // The bracket is tested on the line itself because header_name returns an empty
                // string both for "[]" and for a plain line. A header with an empty name must
                // still end the dropping.
                size_t at = line.find_first_not_of(" \t");
                if (at != std::string::npos && line[at] == '[') dropping = own_section(name);
            }
            // Blank lines are not carried over and do not count as kept content, so a file holding
            // just the store's sections and blanks gets the seed again.
            if (dropping || line.empty()) continue;
            text += line + "\n";
            kept = true;
        }
    }
    // The foreign text has to stand first: lines without a section of their own would otherwise
    // end up inside the last mapping section and be read as bindings.
    if (!kept) text = layout->seed ? layout->seed : "";
    // A device without a name gets no entry in [gamepads], and the header is left out when no
    // device has one. Its [mapping.<guid>] section is still enough to bring it back on the next
    // load.
    bool named = false;
    for (const zui_pad_device& device : store.devices)
        named |= device.used && device.name[0];
    if (named) {
        text += "[gamepads]\n";
        for (const zui_pad_device& device : store.devices)
            if (device.used && device.name[0]) text += std::string(device.guid) + " = " + device.name + "\n";
        text += "\n";
    }
    text += "[mapping]\n";
    write_mapping(text, layout, store.base, width);
    for (const zui_pad_device& device : store.devices) {
        if (!device.used) continue;
        char line[160];
        text += "[mapping." + std::string(device.guid) + "]\n";
        snprintf(line, sizeof line, "%-*s = %d\n", width, "deadzone", std::clamp(device.deadzone, 0, 100));
        text += line;
        snprintf(line, sizeof line, "%-*s = %d\n", width, "name_custom", device.name_custom ? 1 : 0);
        text += line;
        write_mapping(text, layout, device.mapping, width);
    }
    // The change is already in memory at this point and stays in force for the run, whatever
    // becomes of the file.
    launcher_binding_file_store(store.path, text);
}

std::string trim_right(std::string text) {
    while (!text.empty() && isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}
std::string trim_left(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && isspace(static_cast<unsigned char>(text[at])))
        ++at;
    return text.substr(at);
}

// Reads the file by the reading rules; false when it cannot be opened. `current` tells whether a line starts
// with one of the layout's markers.
bool read_file(zui_pad_store& store, bool* current) {
    // release() hands over the bare FILE, so this function must close it; a new early return
    // inside the loop would leak it.
    FILE* file = launcher_input_open(store.path, "[Keybinds]").release();
    if (!file) return false;
    const zui_pad_spec* layout = store.layout;
    enum { kNone, kBase, kDevice, kGamepads } section = kNone;
    zui_pad_device* device = nullptr;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, file)) {
        std::string line = trim_left(trim_right(buffer));
        // Tested ahead of the comment and section filters, so the marker is recognised whatever
        // section the line stands in.
        for (const char* const* marker = layout->current_markers; marker && *marker; ++marker)
            if (line.rfind(*marker, 0) == 0) *current = true;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            std::string name = line.substr(1);
            if (size_t close = name.find(']'); close != std::string::npos) name.resize(close);
            name = lower(name.substr(0, 95));
            // Cleared before the name is matched, so the keys of foreign sections are skipped.
            // Otherwise the "deadzone = 3277" of [controller] could be taken for a device's.
            section = kNone;
            if (name == "mapping") section = kBase;
            if (name == "gamepads") section = kGamepads;
            // "mapping." has eight characters, so the size test demands at least one character of
            // GUID after it.
            if (name.size() > 8 && name.rfind("mapping.", 0) == 0) {
                device = alloc_map(store, name.substr(8).c_str());
                // With all slots in use the section's lines are skipped. It also guarantees that
                // `device` is not null wherever the section is kDevice.
                section = device ? kDevice : kNone;
            }
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos || section == kNone) continue;
        std::string key = trim_right(line.substr(0, equals));
        std::string value = trim_left(line.substr(equals + 1));
        if (section == kGamepads) {
            // A listing here is enough to create the device. write_ini puts [gamepads] before
            // [mapping], so such a device starts from the defaults, and its own section, which
            // lists every row, then sets the real mapping.
            if (zui_pad_device* named = alloc_map(store, lower(key.substr(0, 39)).c_str()))
                copy_name(named->name, value.c_str());
            continue;
        }
        std::string folded = lower(key.substr(0, 31));
        // These three keys have meaning for a single device. In [mapping] they fall through to the
        // row search, match nothing and are ignored.
        if (section == kDevice) {
            if (folded == "deadzone") {
                device->deadzone = std::clamp(atoi(value.c_str()), 0, 100);
                continue;
            }
            if (folded == "name_custom") {
                device->name_custom = atoi(value.c_str()) != 0;
                continue;
            }
            // Accepted when reading but not written by write_ini. A name from [gamepads] wins in
            // either order: it overwrites this one, while this one fills just an empty name.
            if (folded == "name") {
                if (!device->name[0]) copy_name(device->name, value.c_str());
                continue;
            }
        }
        int row = -1;
        for (int r = 0; r < rows_of(layout); ++r)
            if (folded == layout->key_names[r]) row = r;
        if (row < 0) continue;
        std::string source = value.substr(0, 47);
        // One source is kept per row, so "a, leftshoulder" is loaded as "a" and is written back
        // that way on the next save.
        if (size_t comma = source.find(','); comma != std::string::npos) source.resize(comma);
        source = lower(trim_left(trim_right(source)));
        // Empty is the form of "unbound" in memory; both words lead to it, and it goes back to the
        // file as "none".
        if (source == "none" || source == "disabled") source.clear();
        char* target = section == kBase ? store.base[row] : device->mapping[row];
        copy(target, kZuiPadSourceSize, source.c_str());
    }
    fclose(file);
    return true;
}

// Every public operation on a store comes through here first, so none depends on an earlier init
// call. It may write: even a query for a label creates a missing file.
zui_pad_store* ensure_init(const zui_pad_spec* layout, const char* path) {
    zui_pad_store* store = nullptr;
    for (zui_pad_store& s : s_stores)
        if (s.layout == layout) store = &s;
    if (!store)
        for (zui_pad_store& s : s_stores)
            if (!s.layout && !store) {
                store = &s;
                store->layout = layout;
            }
    // Without a free slot the null result turns the operations into no-ops: labels read
    // "(unbound)", counts are 0 and changes are dropped.
    if (!store) {
        fprintf(stderr, "[pad_binds] no free store for spec %p \xE2\x80\x94 raise ZUI_PAD_MAX_STORES\n",
                static_cast<const void*>(layout));
        return nullptr;
    }
    // A loaded store is not compared with the disk again, so outside edits of the bindings go
    // unseen until zui_pad_binds_init is called or the path changes.
    if (store->loaded && strcmp(store->path, file_of(path)) == 0) return store;
    copy(store->path, file_of(path));
    // Defaults and an empty device table must be in place before reading: rows the file does not
    // mention keep their default, and devices of a former path do not leak into this one.
    defaults_into(layout, store->base);
    memset(store->devices, 0, sizeof store->devices);
    bool current = false;
    bool exists = read_file(*store, &current);
    bool healed = heal_cardinals(layout, store->base);
    // `|=` evaluates the call for each device in use. Writing `healed = healed || ...` would stop
    // repairing after the first hit.
    for (zui_pad_device& device : store->devices)
        if (device.used) healed |= heal_cardinals(layout, device.mapping);
    store->loaded = 1;
    // The file is left alone just when it exists, needed no repair and, for a layout with markers,
    // contains one of them. A PS1 file without any ls_ or rs_ line is thus rewritten with the
    // stick rows at their defaults.
    if (!(exists && !healed && (!layout->current_markers || current))) write_ini(*store);
    return store;
}

bool valid_guid(const char* guid) {
    return guid && *guid;
}

} // namespace

const zui_pad_spec kPsxPadSpec = {kPsxPadKeyName, kPsxPadDefaults, 24, 4, 10, 9,
                                  kPsxSeed,       kPsxLegacyProbe, 0};
const zui_pad_spec kSnesPadSpec = {kSnesPadKeyName, kSnesPadDefaults, 12, 4, 10, 0, kSnesSeed, nullptr, 0};
// The closing 4 matches the D-pad's first row in kN64PadKeyName; heal_cardinals would otherwise
// treat a, b, z and start as directions.
const zui_pad_spec kN64PadSpec = {kN64PadKeyName, kN64PadDefaults, 18, 4, 15, 0, kN64Seed, nullptr, 4};
// There is no seed, so a new file begins directly with the store's own sections.
const zui_pad_spec kZuiGbaPadSpec = {kZuiGbaPadKeys, kZuiGbaPadDefaults, 20, 4, 20, 0, nullptr, nullptr, 0};

// Forces a fresh read even for the same path, dropping what is in memory. Other layouts are not
// touched.
void zui_pad_binds_init(const zui_pad_spec* layout, const char* path) {
    for (zui_pad_store& s : s_stores)
        if (s.layout == layout) s.loaded = 0;
    ensure_init(layout, path);
}

void zui_pad_binds_label(const zui_pad_spec* layout, const char* path, const char* guid, int action,
                         char* out, size_t size) {
    zui_pad_store* store = ensure_init(layout, path);
    const char* source = "";
    if (store && action >= 0 && action < rows_of(layout)) {
        // A pad that is not known yet shows the console-wide mapping. find is used rather than
        // alloc_map so that merely displaying a pad does not add it to the file.
        zui_pad_device* device = valid_guid(guid) ? find(*store, guid) : nullptr;
        source = device ? device->mapping[action] : store->base[action];
    }
    copy(out, size, *source ? source : "(unbound)");
}

void zui_pad_binds_set(const zui_pad_spec* layout, const char* path, const char* guid, int action, int kind,
                       int index, int sign) {
    zui_pad_store* store = ensure_init(layout, path);
    if (!store || !valid_guid(guid) || action < 0 || action >= rows_of(layout)) return;
    // The first change to an unknown pad gives it its own copy of the console-wide mapping, so the
    // other rows keep what the page showed before.
    zui_pad_device* device = alloc_map(*store, guid);
    if (!device) return;
    char* row = device->mapping[action];
    // Emptied first, so kind 0, or any other kind than 1 and 2, leaves the row unbound. Other rows
    // with the same source are not searched; one source may serve several actions.
    row[0] = 0;
    if (kind == 1) {
        // SDL returns null for an index it does not know, which leaves the row unbound.
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(index));
        copy(row, kZuiPadSourceSize, name ? name : "");
    } else if (kind == 2) {
        const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(index));
        // The sign is part of the source: the left X axis with sign -1 becomes "leftx-". Zero
        // counts as positive, so a trigger is stored as "lefttrigger+".
        snprintf(row, kZuiPadSourceSize, "%s%s", name ? name : "axis", sign < 0 ? "-" : "+");
    }
    write_ini(*store);
}

void zui_pad_binds_reset(const zui_pad_spec* layout, const char* path, const char* guid) {
    zui_pad_store* store = ensure_init(layout, path);
    if (!store || !valid_guid(guid)) return;
    if (zui_pad_device* device = alloc_map(*store, guid)) {
        // Goes back to the layout's built-in defaults, not to the [mapping] section. The name, the
        // custom flag and the deadzone stay.
        defaults_into(layout, device->mapping);
        write_ini(*store);
    }
}

void zui_pad_binds_remember(const zui_pad_spec* layout, const char* path, const char* guid, const char* name,
                            int deadzone) {
    zui_pad_store* store = ensure_init(layout, path);
    if (!store || !valid_guid(guid)) return;
    zui_pad_device* device = alloc_map(*store, guid);
    if (!device) return;
    // "Gamepad" is treated as no name at all, so it cannot replace a useful one;
    // zui_pad_binds_known_at applies the same rule when it builds a label.
    bool usable = name && *name && strcmp(name, "Gamepad") != 0;
    // A name the player chose survives reconnecting the pad; a detected name is refreshed each
    // time.
    if (usable && (!device->name_custom || !device->name[0])) copy_name(device->name, name);
    // A negative value means "leave as it is" here, whereas zui_pad_binds_save_profile takes it as
    // "use the layout's default".
    if (deadzone >= 0) device->deadzone = deadzone > 100 ? 100 : deadzone;
    write_ini(*store);
}

void zui_pad_binds_save_profile(const zui_pad_spec* layout, const char* path, const char* guid,
                                const char* name, int custom, int deadzone) {
    zui_pad_store* store = ensure_init(layout, path);
    if (!store || !valid_guid(guid)) return;
    zui_pad_device* device = alloc_map(*store, guid);
    if (!device) return;
    // An empty name keeps the old one, but the custom flag and the deadzone below are set in any
    // case.
    if (name && *name) copy_name(device->name, name);
    device->name_custom = custom != 0;
    device->deadzone = std::clamp(deadzone < 0 ? layout->default_deadzone : deadzone, 0, 100);
    write_ini(*store);
}

void zui_pad_binds_rename(const zui_pad_spec* layout, const char* path, const char* guid, const char* name) {
    zui_pad_store* store = ensure_init(layout, path);
    if (!store || !valid_guid(guid) || !name || !*name) return;
    if (zui_pad_device* device = alloc_map(*store, guid)) {
        copy_name(device->name, name);
        // Marks the name as chosen, which stops zui_pad_binds_remember from overwriting it.
        device->name_custom = 1;
        write_ini(*store);
    }
}

void zui_pad_binds_delete(const zui_pad_spec* layout, const char* path, const char* guid) {
    zui_pad_store* store = ensure_init(layout, path);
    if (!store || !valid_guid(guid)) return;
    if (zui_pad_device* device = find(*store, guid)) {
        // Clearing `used` frees the slot, and since write_ini rebuilds its sections from memory,
        // the pad also vanishes from the file. Its labels fall back to the console-wide mapping,
        // and the list indexes of devices behind it move down by one.
        memset(device, 0, sizeof *device);
        write_ini(*store);
    }
}

int zui_pad_binds_known_count(const zui_pad_spec* layout, const char* path) {
    zui_pad_store* store = ensure_init(layout, path);
    int count = 0;
    for (int i = 0; store && i < kZuiPadDevices; ++i)
        count += store->devices[i].used != 0;
    return count;
}

int zui_pad_binds_known_at(const zui_pad_spec* layout, const char* path, int index, char* guid,
                           size_t guid_size, char* label, size_t label_size) {
    zui_pad_store* store = ensure_init(layout, path);
    for (int i = 0, seen = 0; store && i < kZuiPadDevices; ++i) {
        const zui_pad_device& device = store->devices[i];
        // The index counts used slots, not table positions, because the increment is skipped for
        // free ones. With slots 0 and 2 in use, index 1 yields slot 2.
        if (!device.used || seen++ != index) continue;
        copy(guid, guid_size, device.guid);
        if (device.name[0] && strcmp(device.name, "Gamepad") != 0) {
            copy(label, label_size, device.name);
        } else {
            // The last eight characters tell nameless pads apart; for a 32-character GUID they
            // start at offset 24. Shorter GUIDs get the plain word, since length - 8 would wrap
            // around.
            size_t length = strlen(device.guid);
            char text[64];
            if (length < 8)
                snprintf(text, sizeof text, "Controller");
            else
                snprintf(text, sizeof text, "Controller \xE2\x80\xA6%s", device.guid + length - 8);
            copy(label, label_size, text);
        }
        return 1;
    }
    // A negative index or one past the end leaves both output buffers untouched, so callers must
    // check the result before reading them.
    return 0;
}

void zui_pad_binds_name(const zui_pad_spec* layout, const char* path, const char* guid, char* out,
                        size_t size) {
    zui_pad_store* store = ensure_init(layout, path);
    zui_pad_device* device = store && valid_guid(guid) ? find(*store, guid) : nullptr;
    copy(out, size, device ? device->name : "");
}

int zui_pad_binds_name_is_custom(const zui_pad_spec* layout, const char* path, const char* guid) {
    zui_pad_store* store = ensure_init(layout, path);
    zui_pad_device* device = store && valid_guid(guid) ? find(*store, guid) : nullptr;
    return device && device->name_custom ? 1 : 0;
}

int zui_pad_binds_deadzone(const zui_pad_spec* layout, const char* path, const char* guid) {
    zui_pad_store* store = ensure_init(layout, path);
    zui_pad_device* device = store && valid_guid(guid) ? find(*store, guid) : nullptr;
    // An unknown pad reports the layout's default, the same value alloc_map would give it.
    return device ? std::clamp(device->deadzone, 0, 100) : layout->default_deadzone;
}

void zui_pad_binds_sibling_path(const char* reference, const char* name, char* out, size_t size) {
    if (!out || !size) return;
    const char* folder_end = nullptr;
    // Remembers the position behind the last separator of either kind. "a/b/config.ini" with
    // "input.ini" gives a folder length of 4 and the result "a/b/input.ini"; without a separator
    // just the name is left.
    for (const char* c = reference ? reference : ""; *c; ++c)
        if (*c == '/' || *c == '\\') folder_end = c + 1;
    int folder = folder_end ? static_cast<int>(folder_end - reference) : 0;
    snprintf(out, size, "%.*s%s", folder, folder ? reference : "", name ? name : "");
}

// Generates one set of functions per console, each bound to its layout's address and thereby to
// its store. The second argument names the label function; it also replaces the `label` parameter
// of known_at, which is harmless because both uses change together.
#define ZUI_PAD_WRAPPER_BODIES(prefix, label, layout)                                                        \
    void prefix##_init(const char* path) {                                                                   \
        zui_pad_binds_init(&layout, path);                                                                   \
    }                                                                                                        \
    void prefix##_##label(const char* path, const char* guid, int action, char* out, size_t size) {          \
        zui_pad_binds_label(&layout, path, guid, action, out, size);                                         \
    }                                                                                                        \
    void prefix##_set(const char* path, const char* guid, int action, int kind, int index, int sign) {       \
        zui_pad_binds_set(&layout, path, guid, action, kind, index, sign);                                   \
    }                                                                                                        \
    void prefix##_reset(const char* path, const char* guid) {                                                \
        zui_pad_binds_reset(&layout, path, guid);                                                            \
    }                                                                                                        \
    void prefix##_remember(const char* path, const char* guid, const char* name, int deadzone) {             \
        zui_pad_binds_remember(&layout, path, guid, name, deadzone);                                         \
    }                                                                                                        \
    void prefix##_save_profile(const char* path, const char* guid, const char* name, int custom,             \
                               int deadzone) {                                                               \
        zui_pad_binds_save_profile(&layout, path, guid, name, custom, deadzone);                             \
    }                                                                                                        \
    void prefix##_rename(const char* path, const char* guid, const char* name) {                             \
        zui_pad_binds_rename(&layout, path, guid, name);                                                     \
    }                                                                                                        \
    void prefix##_delete(const char* path, const char* guid) {                                               \
        zui_pad_binds_delete(&layout, path, guid);                                                           \
    }                                                                                                        \
    int prefix##_known_count(const char* path) {                                                             \
        return zui_pad_binds_known_count(&layout, path);                                                     \
    }                                                                                                        \
    int prefix##_known_at(const char* path, int index, char* guid, size_t guid_size, char* label,            \
                          size_t label_size) {                                                               \
        return zui_pad_binds_known_at(&layout, path, index, guid, guid_size, label, label_size);             \
    }                                                                                                        \
    void prefix##_name(const char* path, const char* guid, char* out, size_t size) {                         \
        zui_pad_binds_name(&layout, path, guid, out, size);                                                  \
    }                                                                                                        \
    int prefix##_name_is_custom(const char* path, const char* guid) {                                        \
        return zui_pad_binds_name_is_custom(&layout, path, guid);                                            \
    }                                                                                                        \
    int prefix##_deadzone(const char* path, const char* guid) {                                              \
        return zui_pad_binds_deadzone(&layout, path, guid);                                                  \
    }
// The N64 set calls its text function `_source` instead of `_label`; behind the name it is the
// same call.
ZUI_PAD_WRAPPER_BODIES(zui_psx_pad_binds, label, kPsxPadSpec)
ZUI_PAD_WRAPPER_BODIES(zui_snes_pad_binds, label, kSnesPadSpec)
ZUI_PAD_WRAPPER_BODIES(zui_n64_pad_binds, source, kN64PadSpec)
#undef ZUI_PAD_WRAPPER_BODIES

void zui_n64_pad_binds_path(const char* reference, char* out, size_t size) {
    zui_pad_binds_sibling_path(reference, "input.ini", out, size);
}

// Translates button names of an older notation into SDL's, ignoring case. The result is a string
// literal, so it must not be freed. Null means the token is unknown, and the caller decides what
// follows.
const char* zui_snes_pad_binds_legacy_token(const char* token) {
    static const char* const kLegacyToken[][2] = {
        {"dpadup", "dpup"},
        {"dpaddown", "dpdown"},
        {"dpadleft", "dpleft"},
        {"dpadright", "dpright"},
        {"a", "a"},
        {"b", "b"},
        {"x", "x"},
        {"y", "y"},
        {"back", "back"},
        {"start", "start"},
        {"guide", "guide"},
        {"l1", "leftshoulder"},
        {"lb", "leftshoulder"},
        {"r1", "rightshoulder"},
        {"rb", "rightshoulder"},
        {"l2", "lefttrigger"},
        {"r2", "righttrigger"},
        {"l3", "leftstick"},
        {"r3", "rightstick"},
    };
    // A null token counts as length 0 and leaves here, before `lower` would build a string from
    // it.
    size_t length = token ? strlen(token) : 0;
    if (length < 1 || length > 23) return nullptr;
    std::string folded = lower(token);
    for (const auto& row : kLegacyToken)
        if (folded == row[0]) return row[1];
    return nullptr;
}

int zui_snes_pad_binds_index_from_ui(int row) {
    // The page lists the face and shoulder buttons before start and select. Page row 4 is store
    // row 6 ("a"), row 10 is 5 ("start") and row 11 is 4 ("select"). The -1 for other rows is
    // ignored by zui_pad_binds_set and labelled "(unbound)".
    static const int kUiToStore[12] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};
    return row >= 0 && row < 12 ? kUiToStore[row] : -1;
}
