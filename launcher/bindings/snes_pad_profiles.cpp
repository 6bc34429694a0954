// The SNES port's gamepad layouts and remembered gamepads in its config.ini.
#include "launcher/bindings/snes_pad_profiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/bindings/launcher_binds.h"
#include "launcher/services/launcher_ini.h"

// Keeps SNES gamepad layouts and per-gamepad profiles as text in one config file. Nothing is
// cached here: each lookup reads the file again through section_value. The layout functions turn a
// comma-separated list into twelve tokens and back, and the model-level functions copy such a list
// between a seat's GamepadMap key and the Controller section of its GUID. Those count players from
// 1 and subtract one before they use a layout function. The array below is in config order and
// fills every position for which the file gives no token.
const char* const kSnesGamepadDefaultControls[12] = {
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "Back", "Start", "B", "A", "Y", "X", "Lb", "Rb"};

namespace {

const char* config_path() {
    return g_launcher_config_path[0] ? g_launcher_config_path : "config.ini";
}

// Takes an index from 0: index 0 gives Controls without a number, index 1 gives ControlsP2 and
// index 7 gives ControlsP8.
std::string layout_key(int player) {
    return player >= 1 && player <= 7 ? "ControlsP" + std::to_string(player + 1) : "Controls";
}

// The default set includes the carriage return, so files with CRLF line ends parse the same. Text
// made only of these characters becomes empty.
std::string trim(const std::string& text, const char* spaces = " \t\r") {
    size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// The value of the first key equal to `key` (any case) in the section named `section` (any case, whole).
bool section_value(const char* section, const char* key, bool semicolon_comments, std::string* value) {
    const std::optional<std::vector<uint8_t>> bytes = launcher_input_read(config_path(), "[Keybinds]");
    if (!bytes) return false;
    std::istringstream file(std::string(bytes->begin(), bytes->end()));
    std::string line;
    bool inside = false;
    while (std::getline(file, line)) {
        line = trim(line);
        // A semicolon starts a comment only when the caller asks for it: profile lookups do,
        // GamepadMap lookups do not.
        if (line.empty() || line[0] == '#' || (semicolon_comments && line[0] == ';')) continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // Recomputed at every header, so a section that appears twice is searched in both
            // places. A header without a closing bracket ends the current section.
            inside =
                close != std::string::npos && strcasecmp(line.substr(1, close - 1).c_str(), section) == 0;
            continue;
        }
        // Splits at the first equals sign, so a value may contain more of them. The value keeps
        // its leading blanks, which the callers trim.
        size_t equals = line.find('=');
        if (!inside || equals == std::string::npos) continue;
        if (strcasecmp(trim(line.substr(0, equals), " \t").c_str(), key) != 0) continue;
        *value = line.substr(equals + 1);
        return true;
    }
    return false;
}

// Empty tokens keep their place between the commas, because position alone says which SNES button
// a token belongs to. The cap of 767 characters lets the list fit the 768-byte buffers that read
// it back.
std::string joined(const char tokens[12][kSnesGamepadTokenSize]) {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += (i ? ", " : "") + std::string(tokens[i]);
    return text.substr(0, 767);
}

// The model-level functions must call this before seat_guid, which indexes with player - 1 and
// checks nothing itself.
bool snes(const LauncherModel* m, int player) {
    return m && m->profile && m->profile->binding_file == kBindingFileKeybindsSnes && player >= 1 &&
           player <= 8;
}

const char* seat_guid(const LauncherModel* m, int player) {
    return m->settings.pad_guid[player - 1];
}

std::string controller_section(const char* guid) {
    return std::string("Controller.") + guid;
}

void copy(char* out, size_t size, const std::string& text) {
    snprintf(out, size, "%s", text.c_str());
}

} // namespace

// Starts from the defaults and overwrites from the left, so a missing key keeps all twelve and a
// short list keeps the tail. For example, "B, , Y" sets position 0 to B, empties position 1, sets
// position 2 to Y and leaves 3 to 11 at their defaults.
void snes_gamepad_read_config_order(int player, char tokens[12][kSnesGamepadTokenSize]) {
    for (int i = 0; i < 12; ++i)
        copy(tokens[i], kSnesGamepadTokenSize, kSnesGamepadDefaultControls[i]);
    std::string value;
    if (!section_value("GamepadMap", layout_key(player).c_str(), false, &value)) return;
    // Drops a trailing comment, which would otherwise become part of a token.
    if (size_t hash = value.find('#'); hash != std::string::npos) value.resize(hash);
    size_t start = 0;
    for (int i = 0; i < 12 && start <= value.size(); ++i) {
        size_t comma = value.find(',', start);
        std::string token = trim(
            value.substr(start, comma == std::string::npos ? std::string::npos : comma - start), " \t\r\n");
        copy(tokens[i], kSnesGamepadTokenSize, token.substr(0, kSnesGamepadTokenSize - 1));
        if (comma == std::string::npos) break;
        // After a trailing comma start equals the length, which substr still accepts, so the next
        // position is read as empty.
        start = comma + 1;
    }
}

void snes_gamepad_write_config_order(int player, const char tokens[12][kSnesGamepadTokenSize]) {
    launcher_ini_kv_write(config_path(), "GamepadMap", layout_key(player).c_str(), joined(tokens).c_str());
}

void snes_gamepad_reset_player(int player) {
    char tokens[12][kSnesGamepadTokenSize];
    for (int i = 0; i < 12; ++i)
        copy(tokens[i], kSnesGamepadTokenSize, kSnesGamepadDefaultControls[i]);
    snes_gamepad_write_config_order(player, tokens);
}

// Reads all twelve tokens, replaces one and writes all back, so positions that came from the
// defaults are written out too. Input that maps to no token, such as another axis or a negative
// trigger direction, leaves both the file and the text alone.
void snes_gamepad_set_button(char (*texts)[24][32], int player, int row, int kind, int index, int sign) {
    if (player < 0 || player > 7 || row < 0 || row > 11) return;
    // Indexed by SDL's game controller button number, so the order matters: index 9 stores Lb.
    static const char* const kButtons[15] = {"A",     "B",      "X",        "Y",        "Back",
                                             "Guide", "Start",  "L3",       "R3",       "Lb",
                                             "Rb",    "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
    const char* token = nullptr;
    if (kind == 0)
        token = "";
    else if (kind == 1 && index >= 0 && index < 15)
        token = kButtons[index];
    else if (kind == 2 && sign >= 0 && index == 4)
        token = "L2";
    else if (kind == 2 && sign >= 0 && index == 5)
        token = "R2";
    if (!token) return;
    char tokens[12][kSnesGamepadTokenSize];
    snes_gamepad_read_config_order(player, tokens);
    // The row is a display row while the tokens are in config order, so the table translates it.
    // The label below is indexed by the display row itself.
    copy(tokens[kSnesUiToGamepadConfig[row]], kSnesGamepadTokenSize, token);
    snes_gamepad_write_config_order(player, tokens);
    if (!texts) return;
    if (*token)
        snes_gamepad_label(token, texts[player][row]);
    else
        copy(texts[player][row], 32, "(unbound)");
}

// Matches in any case, so the stored Lb is shown as L1. A token outside the table, such as A, is
// shown as it is, cut to 31 characters.
void snes_gamepad_label(const char* token, char out[32]) {
    static const struct {
        const char* token;
        const char* label;
    } kLabels[] = {
        {"L1", "L1"},
        {"LB", "L1"},
        {"R1", "R1"},
        {"RB", "R1"},
        {"L2", "L2"},
        {"R2", "R2"},
        {"L3", "L3"},
        {"R3", "R3"},
        {"Back", "Back"},
        {"Guide", "Guide"},
        {"Start", "Start"},
        {"DpadUp", "D-Pad Up"},
        {"DpadDown", "D-Pad Down"},
        {"DpadLeft", "D-Pad Left"},
        {"DpadRight", "D-Pad Right"},
    };
    token = token ? token : "";
    for (const auto& entry : kLabels)
        if (strcasecmp(token, entry.token) == 0) return copy(out, 32, entry.label);
    copy(out, 32, token);
}

// Clears the output before any other check, so a failed lookup leaves an empty string. A missing
// key and a blank value both return 0, which is why deleting can work by writing empty values.
int snes_profile_get(const char* guid, const char* key, char* out, size_t size) {
    if (out && size) out[0] = 0;
    if (!guid || !*guid || !key || !out || !size) return 0;
    std::string value;
    if (!section_value(controller_section(guid).c_str(), key, true, &value)) return 0;
    copy(out, size, trim(value));
    return out[0] ? 1 : 0;
}

// A layout or a name is enough; a section that holds just a dead zone does not count as a profile.
int launcher_binds_snes_profile_exists(const LauncherModel* m, int player) {
    if (!snes(m, player) || !seat_guid(m, player)[0]) return 0;
    char value[768];
    return snes_profile_get(seat_guid(m, player), "Controls", value, sizeof value) ||
                   snes_profile_get(seat_guid(m, player), "Name", value, sizeof value)
               ? 1
               : 0;
}

void launcher_binds_save_snes_gamepad(LauncherModel* m, int player) {
    if (!snes(m, player) || !seat_guid(m, player)[0]) return;
    std::string section = controller_section(seat_guid(m, player));
    char tokens[12][kSnesGamepadTokenSize];
    // The layout comes from the config file, not the model, so changed bindings must be written
    // there before the profile is saved.
    snes_gamepad_read_config_order(player - 1, tokens);
    launcher_ini_kv_write(config_path(), section.c_str(), "Controls", joined(tokens).c_str());
    int deadzone = m->settings.deadzone[player - 1];
    // Limits the value to 0..100: -5 is stored as 0 and 130 as 100.
    deadzone = deadzone < 0 ? 0 : deadzone > 100 ? 100 : deadzone;
    launcher_ini_kv_write(config_path(), section.c_str(), "Deadzone", std::to_string(deadzone).c_str());
    // A name from the gamepad's driver: the file's writer keeps it on one line.
    if (m->seat_labels[player - 1][0])
        launcher_ini_kv_write(config_path(), section.c_str(), "Name", m->seat_labels[player - 1]);
}

// Needs no saved layout, since a name alone makes the profile exist. The seat label changes at
// once, so the model follows the file.
void launcher_binds_rename_snes_gamepad(LauncherModel* m, int player, const char* name) {
    if (!snes(m, player) || !seat_guid(m, player)[0] || !name || !*name) return;
    std::string section = controller_section(seat_guid(m, player));
    launcher_ini_kv_write(config_path(), section.c_str(), "Name", name);
    launcher_ini_kv_write(config_path(), section.c_str(), "NameCustom", "1");
    copy(m->seat_labels[player - 1], sizeof m->seat_labels[0], name);
}

// After the values are blanked, the profile counts as absent. The seat's own GamepadMap layout and
// its current dead zone stay in use.
void launcher_binds_delete_snes_gamepad(LauncherModel* m, int player) {
    if (!snes(m, player) || !seat_guid(m, player)[0]) return;
    std::string section = controller_section(seat_guid(m, player));
    for (const char* key : {"Controls", "Name", "Deadzone"})
        launcher_ini_kv_write(config_path(), section.c_str(), key, "");
    launcher_ini_kv_write(config_path(), section.c_str(), "NameCustom", "0");
}

// Without a stored layout or name the seat keeps its current one, but without a stored dead zone
// it gets 10. The buffer is shared by all lookups, so each result must be used before the next
// one.
void launcher_binds_apply_snes_pad_profile(LauncherModel* m, int player) {
    if (!snes(m, player) || !seat_guid(m, player)[0]) return;
    const char* guid = seat_guid(m, player);
    char value[768];
    if (snes_profile_get(guid, "Controls", value, sizeof value))
        launcher_ini_kv_write(config_path(), "GamepadMap", layout_key(player - 1).c_str(), value);
    int deadzone = snes_profile_get(guid, "Deadzone", value, sizeof value) ? atoi(value) : 10;
    m->settings.deadzone[player - 1] = deadzone < 0 ? 0 : deadzone > 100 ? 100 : deadzone;
    if (snes_profile_get(guid, "Name", value, sizeof value))
        copy(m->seat_labels[player - 1], sizeof m->seat_labels[0], value);
    // Runs last, once the file and the model both hold the new values.
    reload_player_display(m, player);
}
