// The vocabulary of the controls: tables, defaults, and the texts of key and pad codes. Every name of a key,
// button or axis is SDL's, asked for at run time, so the file speaks the names SDL documents.
#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "host/input/cyc_input.h"

namespace {

// The position is the meaning: evaluation presses bit 0x80 >> index, so "select" at index 2
// becomes 0x20. The labels and the default bindings below use the same order.
const char* const BUTTON_KEYS[kCycButtons] = {"a", "b", "select", "start", "up", "down", "left", "right"};
const char* const BUTTON_LABELS[kCycButtons] = {"A", "B", "Select", "Start", "Up", "Down", "Left", "Right"};
// Indexed by CycShortcut, as are the labels and the default shortcuts. A new shortcut needs the
// same position in all of them, and its bit in `disabled_shortcuts` follows from it.
const char* const SHORTCUT_KEYS[kCycShortcuts] = {"disk",       "menu",       "fast_forward", "screenshot",
                                                  "fullscreen", "state_menu", "rewind"};
const char* const SHORTCUT_LABELS[kCycShortcuts] = {
    "Disk (show / swap side)", "Menu",  "Fast-forward (hold)", "Screenshot", "Fullscreen",
    "Save-state menu",         "Rewind"};
// Index 0 ends up as bit 0 of `game_buttons` in CycInputState, index 1 as bit 1.
const char* const GAME_BUTTON_KEYS[kCycGameButtons] = {"l", "r"};
const char* const GAME_BUTTON_LABELS[kCycGameButtons] = {"Game L", "Game R"};

// Names players write that SDL does not know.
struct KeyAlias {
    const char* name;
    SDL_Scancode code;
};
// Tried only after SDL's own lookup has failed, so an alias can never hide a name that SDL knows.
constexpr KeyAlias ALIAS[] = {
    {"enter", SDL_SCANCODE_RETURN},  {"esc", SDL_SCANCODE_ESCAPE},  {"lshift", SDL_SCANCODE_LSHIFT},
    {"rshift", SDL_SCANCODE_RSHIFT}, {"lctrl", SDL_SCANCODE_LCTRL}, {"rctrl", SDL_SCANCODE_RCTRL},
};

// Short names of the pad codes, as printed on most controllers.
struct PadHint {
    int32_t code;
    const char* text;
};
// Used by cyc_binding_hint alone; the settings texts keep SDL's names. Triggers appear in their
// positive direction only: LT is 100 + 2 * 4 + 1 = 109 and RT is 111. A code that is not listed is
// shown by its cyc_pad_text.
constexpr PadHint PAD_HINTS[] = {
    {SDL_CONTROLLER_BUTTON_BACK + 1, "BACK"},
    {SDL_CONTROLLER_BUTTON_GUIDE + 1, "GUIDE"},
    {SDL_CONTROLLER_BUTTON_START + 1, "START"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK + 1, "L3"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK + 1, "R3"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER + 1, "LB"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER + 1, "RB"},
    {kCycPadAxisFirst + 2 * SDL_CONTROLLER_AXIS_TRIGGERLEFT + 1, "LT"},
    {kCycPadAxisFirst + 2 * SDL_CONTROLLER_AXIS_TRIGGERRIGHT + 1, "RT"},
};

template <size_t N>
const char* table_entry(const char* const (&table)[N], int index) {
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // The answer is never null, so it can be printed as it is.
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : "";
}

// Moved up by one because SDL numbers its first button 0, and code 0 means none.
constexpr int32_t button_code(SDL_GameControllerButton button) {
    return button + 1;
}
// The left stick to the left is 100, to the right 101; the right trigger pulled is 111.
constexpr int32_t axis_code(SDL_GameControllerAxis axis, bool positive) {
    return kCycPadAxisFirst + 2 * axis + (positive ? 1 : 0);
}
// BACK is button 4 and LEFTSTICK button 7, so the pair gives 1000 + 16 + 128 = 1144.
constexpr int32_t chord_code(std::initializer_list<SDL_GameControllerButton> buttons) {
    int32_t mask = 0;
    for (SDL_GameControllerButton button : buttons)
        mask |= 1 << button;
    return kCycPadChordBase + mask;
}

// Writes as much of `text` as fits and answers the characters written.
size_t put_text(std::string_view text, char* out, size_t size) {
    // Without room for even the NUL nothing is written; size - 1 below would wrap around.
    if (size == 0) return 0;
    // One byte is kept for the NUL: "Escape" in a buffer of 4 becomes "Esc" and the answer is 3.
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
    return length;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    // The form with both ends also compares the lengths, so "esc" does not equal "escape".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char can hold in non-ASCII text;
        // hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

const char* skip_blanks(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

// SDL's name of a scancode, or null for none.
const char* scancode_name(int32_t key) {
    if (key < 1 || key >= kCycKeyCount) return nullptr;
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
    // SDL answers an empty string for a scancode without a name. Turned into null here, it leaves
    // callers one case to handle.
    return name && *name ? name : nullptr;
}

const char* button_name(int button) {
    return SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
}

} // namespace

const char* cyc_button_key(int index) {
    return table_entry(BUTTON_KEYS, index);
}
const char* cyc_button_label(int index) {
    return table_entry(BUTTON_LABELS, index);
}
const char* cyc_shortcut_key(int index) {
    return table_entry(SHORTCUT_KEYS, index);
}
const char* cyc_shortcut_label(int index) {
    return table_entry(SHORTCUT_LABELS, index);
}
const char* cyc_game_button_key(int index) {
    return table_entry(GAME_BUTTON_KEYS, index);
}
const char* cyc_game_button_label(int index) {
    return table_entry(GAME_BUTTON_LABELS, index);
}

void cyc_bindings_default(CycBindings* bindings) {
    static constexpr CycBinding kPlayerOne[kCycButtons] = {
        {SDL_SCANCODE_Z, button_code(SDL_CONTROLLER_BUTTON_A)},
        {SDL_SCANCODE_X, button_code(SDL_CONTROLLER_BUTTON_X)},
        {SDL_SCANCODE_BACKSLASH, button_code(SDL_CONTROLLER_BUTTON_BACK)},
        {SDL_SCANCODE_RETURN, button_code(SDL_CONTROLLER_BUTTON_START)},
        {SDL_SCANCODE_UP, button_code(SDL_CONTROLLER_BUTTON_DPAD_UP)},
        {SDL_SCANCODE_DOWN, button_code(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
        {SDL_SCANCODE_LEFT, button_code(SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
        {SDL_SCANCODE_RIGHT, button_code(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
    };
    static constexpr CycBinding kShortcuts[kCycShortcuts] = {
        {SDL_SCANCODE_D, button_code(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)},
        {SDL_SCANCODE_ESCAPE, button_code(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)},
        {SDL_SCANCODE_TAB, axis_code(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, true)},
        {SDL_SCANCODE_F12, 0},
        {SDL_SCANCODE_F11, 0},
        {SDL_SCANCODE_F7, chord_code({SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_LEFTSTICK})},
        {SDL_SCANCODE_F8, chord_code({SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_RIGHTSTICK})},
    };
    // Has to come first. It also provides the defaults not named below: no device chosen, game
    // buttons unbound, and no shortcut disabled.
    std::memset(bindings, 0, sizeof *bindings);
    bindings->source[0] = kSourceKeyboard;
    bindings->source[1] = kSourceController;
    // Evaluation turns this into an axis threshold of 30 * 32767 / 100 = 9830.
    bindings->deadzone[0] = bindings->deadzone[1] = 30;
    std::copy(std::begin(kPlayerOne), std::end(kPlayerOne), bindings->buttons[0]);
    // Player two gets the same controller buttons but no keys, as those belong to player one.
    for (int button = 0; button < kCycButtons; ++button)
        bindings->buttons[1][button].pad = kPlayerOne[button].pad;
    std::copy(std::begin(kShortcuts), std::end(kShortcuts), bindings->shortcuts);
}

size_t cyc_key_text(int32_t key, char* text, size_t size) {
    const char* name = scancode_name(key);
    // "None" is also what cyc_key_parse accepts for code 0.
    return put_text(name ? name : "None", text, size);
}

int cyc_key_parse(const char* text, int32_t* code) {
    if (!text || !code) return 0;
    text = skip_blanks(text);
    // An empty text or "none" is a success that unbinds the key. Only an unknown name fails, and
    // it leaves `*code` alone.
    if (!*text || equal_ignoring_case(text, "none")) {
        *code = 0;
        return 1;
    }
    const SDL_Scancode scancode = SDL_GetScancodeFromName(text);
    if (scancode != SDL_SCANCODE_UNKNOWN) {
        *code = scancode;
        return 1;
    }
    for (const KeyAlias& alias : ALIAS) {
        if (!equal_ignoring_case(text, alias.name)) continue;
        *code = alias.code;
        return 1;
    }
    return 0;
}

size_t cyc_pad_text(int32_t pad, char* text, size_t size) {
    // SDL has no name for a code past its last button, so such codes read "none".
    if (pad >= 1 && pad <= 99) {
        const char* name = button_name(pad - 1);
        return put_text(name ? name : "none", text, size);
    }
    if (pad >= kCycPadAxisFirst && pad <= 999) {
        // Undoes axis_code: 109 / 2 - 50 is axis 4, and the odd code adds "+". The even code 108
        // gives the same axis with "-".
        const char* name =
            SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(pad / 2 - 50));
        return put_text(std::string(name ? name : "none") + (pad % 2 ? "+" : "-"), text, size);
    }
    const uint32_t chord = pad > kCycPadChordBase ? static_cast<uint32_t>(pad - kCycPadChordBase) : 0;
    // Bits above SDL's buttons have no name; a chord made only of those reads "none".
    if (!(chord & ((1u << kCycPadButtons) - 1))) return put_text("none", text, size);
    // Whole names only, as many as fit: a cut name would read back as another button.
    std::string joined;
    for (int button = 0; button < kCycPadButtons; ++button) {
        if (!(chord >> button & 1)) continue;
        const char* name = button_name(button);
        const std::string part = (joined.empty() ? "" : "+") + std::string(name ? name : "?");
        // Tested with the "+" included and one byte left for the NUL. For "back+leftstick" in a
        // buffer of 10, "back" fits, but 4 + 10 exceeds 9, so the text ends at "back". The test
        // for size 0 keeps size - 1 from wrapping.
        if (size == 0 || joined.size() + part.size() > size - 1) break;
        joined += part;
    }
    return put_text(joined, text, size);
}

int cyc_pad_parse(const char* text, int32_t* code) {
    if (!text || !code) return 0;
    std::string word(skip_blanks(text));
    word.resize(std::min<size_t>(word.size(), 127));
    // Only the part before the first comma counts. Without a comma find answers npos, and the
    // minimum keeps the whole word.
    word.resize(std::min(word.find(','), word.size()));
    // Trimmed after the cut, so the blank in "a ,b" goes too.
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t'))
        word.pop_back();
    // The comparison with "none" below is exact and needs lower case.
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    if (word.empty() || word == "none") {
        *code = 0;
        return 1;
    }
    // A sign at the very end marks an axis, while the plus signs of a chord stand between names.
    // "leftx-" gives 100 and "righttrigger+" gives 111; "leftx" without a sign is looked up as a
    // button and fails.
    if (word.back() == '+' || word.back() == '-') {
        const bool positive = word.back() == '+';
        word.pop_back();
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(word.c_str());
        if (axis == SDL_CONTROLLER_AXIS_INVALID) return 0;
        *code = axis_code(axis, positive);
        return 1;
    }
    // Collects one bit per named button. A single bit becomes a plain button code: "leftshoulder"
    // sets bit 9 and gives 10. Two or more become a chord: "back+leftstick" gives 1144. A button
    // named twice counts once.
    uint32_t mask = 0;
    for (size_t start = 0; start <= word.size();) {
        const size_t end = std::min(word.find('+', start), word.size());
        const SDL_GameControllerButton button =
            SDL_GameControllerGetButtonFromString(word.substr(start, end - start).c_str());
        // One unknown or empty name refuses the whole text. `*code` is written only after the
        // loop, so the old binding survives.
        if (button == SDL_CONTROLLER_BUTTON_INVALID) return 0;
        mask |= 1u << button;
        start = end + 1;
    }
    *code =
        std::popcount(mask) == 1 ? std::countr_zero(mask) + 1 : kCycPadChordBase + static_cast<int32_t>(mask);
    return 1;
}

// Lays the game's wishes over bindings that are already filled in, so it has to follow
// cyc_bindings_default, which would wipe them. Keys go to player one only, pad codes to both
// players.
void cyc_bindings_profile(CycBindings* bindings, const CycBindingProfile* profile) {
    if (!bindings || !profile) return;
    auto parse = [](const char* text, int (*parser)(const char*, int32_t*), int32_t* slot) {
        // The parser's answer can be ignored because a failure leaves the slot untouched. A text
        // of "none" does parse and clears the binding.
        if (text) parser(text, slot);
    };
    for (int game = 0; game < kCycGameButtons; ++game) {
        parse(profile->game_keys[game], cyc_key_parse, &bindings->game_buttons[0][game].key);
        for (int player = 0; player < kCycPlayers; ++player)
            parse(profile->game_pads[game], cyc_pad_parse, &bindings->game_buttons[player][game].pad);
    }
    for (int shortcut = 0; shortcut < kCycShortcuts; ++shortcut)
        parse(profile->shortcut_pads[shortcut], cyc_pad_parse, &bindings->shortcuts[shortcut].pad);
}

void cyc_binding_hint(const CycBinding* binding, char* text, size_t size) {
    if (!binding || !text || size == 0) return;
    std::string key;
    // Code 0 adds no text at all, so a binding with only a pad shows "RB" and not "NONE / RB".
    if (binding->key != 0) {
        const char* name = scancode_name(binding->key);
        key = name ? name : "None";
    }
    std::string pad;
    if (binding->pad != 0) {
        const auto* hint = std::find_if(std::begin(PAD_HINTS), std::end(PAD_HINTS),
                                        [&](const PadHint& entry) { return entry.code == binding->pad; });
        if (hint != std::end(PAD_HINTS)) {
            pad = hint->text;
        } else {
            char name[128];
            cyc_pad_text(binding->pad, name, sizeof name);
            pad = name;
        }
    }
    std::string hint = !key.empty() && !pad.empty() ? key + " / " + pad : !key.empty() ? key : pad;
    // Reached when both the key and the pad are 0.
    if (hint.empty()) hint = "DISK";
    // Done last, so SDL's mixed-case key names and lower-case button names come out alike: "Tab"
    // with code 111 reads "TAB / RT", "Z" with code 1 reads "Z / A".
    for (char& c : hint)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    put_text(hint, text, size);
}
