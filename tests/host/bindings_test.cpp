// The codes of the controls and their texts, which come from SDL's own names.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/input/cyc_input.h"

namespace {

// Stands for a refused text. It differs from the codes expected below, so a refusal cannot pass
// for "none", which is 0.
constexpr int32_t kRefused = -12345;

int32_t key_code(const char* text) {
    int32_t code = kRefused;
    return cyc_key_parse(text, &code) ? code : kRefused;
}

int32_t pad_code(const char* text) {
    int32_t code = kRefused;
    return cyc_pad_parse(text, &code) ? code : kRefused;
}

std::string key_text(int32_t code) {
    char text[64];
    cyc_key_text(code, text, sizeof text);
    return text;
}

// The buffer has exactly the given size, so a small one shows how a long text is shortened.
std::string pad_text(int32_t code, size_t size = 256) {
    std::vector<char> text(size);
    cyc_pad_text(code, text.data(), text.size());
    return text.data();
}

std::string hint(int32_t key, int32_t pad) {
    const CycBinding binding = {key, pad};
    char text[64];
    cyc_binding_hint(&binding, text, sizeof text);
    return text;
}

TEST(BindingTexts, KeysAreSdlScancodeNamesWithAFewAliases) {
    struct Case {
        const char* text;
        int32_t code;
    };
    // Blanks are skipped before a name but not after it, and case does not matter. SDL names the
    // backslash key by the character itself, so the word is refused. An empty text and "none" both
    // mean no key.
    for (const Case& c : std::vector<Case>{{.text = " Return", .code = SDL_SCANCODE_RETURN},
                                           {.text = "\tz", .code = SDL_SCANCODE_Z},
                                           {.text = "Return ", .code = kRefused},
                                           {.text = "ESC", .code = SDL_SCANCODE_ESCAPE},
                                           {.text = "Enter", .code = SDL_SCANCODE_RETURN},
                                           {.text = "rctrl", .code = SDL_SCANCODE_RCTRL},
                                           {.text = "\\", .code = SDL_SCANCODE_BACKSLASH},
                                           {.text = "Keypad Enter", .code = SDL_SCANCODE_KP_ENTER},
                                           {.text = "NONE", .code = 0},
                                           {.text = "", .code = 0},
                                           {.text = "Backslash", .code = kRefused},
                                           {.text = "escape key", .code = kRefused}})
        EXPECT_EQ(key_code(c.text), c.code) << c.text;

    EXPECT_EQ(key_text(SDL_SCANCODE_BACKSLASH), SDL_GetScancodeName(SDL_SCANCODE_BACKSLASH));
    EXPECT_EQ(key_text(SDL_SCANCODE_F7), "F7");
    // 512 is SDL's scancode count, so it is the first number past the table. Such codes and 0
    // print the same text.
    for (int32_t code : {0, -1, 512, 513, 1 << 20})
        EXPECT_EQ(key_text(code), "None") << code;
    // Texts are compared instead of codes, since a name shared by two scancodes reads back as the
    // lower one: 158 prints "Return", which parses to 40.
    for (int32_t code = 1; code < kCycKeyCount; ++code) {
        const std::string text = key_text(code);
        if (text != "None") {
            // Every name reads back, to the first scancode of that name (SDL has two "Return" keys).
            EXPECT_EQ(key_text(key_code(text.c_str())), text) << code;
        }
    }
}

// A button's code is SDL's number plus 1. An axis direction is 100 + 2 * axis, plus 1 for "+":
// righttrigger is axis 5, so "righttrigger+" is 111. A chord is 1000 plus a mask with one bit per
// button: back is bit 4 and leftstick bit 7, so 1000 + 16 + 128 = 1144.
TEST(BindingTexts, PadsAreSdlButtonAndAxisNames) {
    struct Case {
        const char* text;
        int32_t code;
        const char* printed; // null: as given
    };
    // Reading stops at a comma, and blanks around the name are dropped. A chord prints in the
    // order of SDL's button numbers, whatever order it was written in, and a button named twice
    // collapses to its plain code. An empty part, as in "a+" or "a++b", refuses the whole text,
    // and so does an unknown name such as "select", which SDL calls "back".
    const std::vector<Case> cases = {
        {.text = "righttrigger+", .code = 111},
        {.text = "leftx-", .code = 100},
        {.text = " LeftY+  , ignored", .code = 103, .printed = "lefty+"},
        {.text = "back+leftstick", .code = 1144},
        {.text = "leftstick+back", .code = 1144, .printed = "back+leftstick"},
        {.text = "back+rightstick", .code = 1272},
        {.text = "a+a", .code = 1, .printed = "a"},
        {.text = "a", .code = 1},
        {.text = "touchpad", .code = 21},
        {.text = "none", .code = 0},
        {.text = "  ", .code = 0, .printed = "none"},
        {.text = "a+", .code = kRefused},
        {.text = "+", .code = kRefused},
        {.text = "a++b", .code = kRefused},
        {.text = "start+select", .code = kRefused},
        {.text = "leftz+", .code = kRefused},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pad_code(c.text), c.code) << c.text;
        if (c.code != kRefused) {
            EXPECT_EQ(pad_text(c.code), c.printed ? c.printed : c.text) << c.text;
        }
    }
    // Past 127 characters after the leading blanks the text is cut.
    std::string many_a = "a";
    // Ends at exactly 125 characters, so "+b" fills the 127 and a further "+a" pushes the b out.
    // The three blanks in front of the first two texts do not count towards the limit.
    while (many_a.size() < 125)
        many_a += "+a";
    EXPECT_EQ(pad_code(("   " + many_a + "+b").c_str()), 1003);
    EXPECT_EQ(pad_code(("   " + many_a + "+back").c_str()), 1003); // read as far as "+b"
    EXPECT_EQ(pad_code((many_a + "+a+b").c_str()), 1);

    // SDL's six axes end at 111. Codes from there up to the chords have no axis name but keep
    // their sign, even for "-" and odd for "+".
    for (int32_t code = 112; code <= 999; ++code)
        EXPECT_EQ(pad_text(code), code % 2 ? "none+" : "none-");
    // These fall in the gaps: 22 is past the last button, 99 just before the first axis, 1000 a
    // chord with an empty mask, and the last a chord whose only bit, 21, belongs to no SDL button.
    for (int32_t code : {0, -5, 22, 99, 1000, 1000 + (1 << 21)})
        EXPECT_EQ(pad_text(code), "none") << code;
    EXPECT_EQ(pad_text(1000 + (1 << 21) + 1), "a"); // buttons SDL does not have are left out
    // The full text needs 15 bytes with its terminator. The "+" is left out together with the name
    // that did not fit.
    EXPECT_EQ(pad_text(1144, 12), "back");          // whole names only, as many as fit
}

TEST(BindingTexts, HintsAreShortUpperCaseNames) {
    struct Case {
        int32_t key, pad;
        const char* hint;
    };
    // An unset half is omitted, but key 600 is set and unknown, so it prints NONE. With both
    // halves unset the hint is DISK. Short forms such as L3 and RT are for single buttons and
    // pulled triggers; chords and other directions keep SDL's names in upper case.
    for (const Case& c : std::vector<Case>{{.key = 41, .pad = 11, .hint = "ESCAPE / RB"},
                                           {.key = 0, .pad = 0, .hint = "DISK"},
                                           {.key = 7, .pad = 0, .hint = "D"},
                                           {.key = 0, .pad = 5, .hint = "BACK"},
                                           {.key = 0, .pad = 6, .hint = "GUIDE"},
                                           {.key = 0, .pad = 7, .hint = "START"},
                                           {.key = 0, .pad = 8, .hint = "L3"},
                                           {.key = 0, .pad = 9, .hint = "R3"},
                                           {.key = 0, .pad = 10, .hint = "LB"},
                                           {.key = 0, .pad = 109, .hint = "LT"},
                                           {.key = 0, .pad = 111, .hint = "RT"},
                                           {.key = 64, .pad = 1144, .hint = "F7 / BACK+LEFTSTICK"},
                                           {.key = 600, .pad = 110, .hint = "NONE / RIGHTTRIGGER-"}})
        EXPECT_EQ(hint(c.key, c.pad), c.hint);
}

TEST(Bindings, DefaultsAndTables) {
    CycBindings bindings;
    // Filled with junk first, so a checked field that the defaults fail to set shows up as a wrong
    // value instead of a lucky zero.
    std::memset(&bindings, 0x5A, sizeof bindings);
    cyc_bindings_default(&bindings);
    EXPECT_THAT(bindings.source, testing::ElementsAre(1, 2));
    EXPECT_THAT(bindings.deadzone, testing::ElementsAre(30, 30));
    EXPECT_STREQ(bindings.device[0], "");
    EXPECT_EQ(bindings.disabled_shortcuts, 0u);
    std::vector<std::string> player_one, player_two, shortcuts;
    for (int button = 0; button < kCycButtons; ++button) {
        const CycBinding& one = bindings.buttons[0][button];
        player_one.push_back(std::string(cyc_button_key(button)) + " " + key_text(one.key) + " " +
                             pad_text(one.pad));
        // Player two gets the same pad buttons as player one but no keys, so one key press cannot
        // drive both players.
        EXPECT_EQ(bindings.buttons[1][button].key, 0);
        EXPECT_EQ(bindings.buttons[1][button].pad, one.pad);
    }
    for (int shortcut = 0; shortcut < kCycShortcuts; ++shortcut) {
        const CycBinding& binding = bindings.shortcuts[shortcut];
        shortcuts.push_back(std::string(cyc_shortcut_key(shortcut)) + " " + std::to_string(binding.key) +
                            " " + std::to_string(binding.pad));
    }
    // Each entry is the button's own key text, its keyboard key and its pad button. The order is
    // that of the button index, which is why index 3 is labelled "Start" below.
    EXPECT_THAT(player_one,
                testing::ElementsAre("a Z a", "b X x", "select \\ back", "start Return start", "up Up dpup",
                                     "down Down dpdown", "left Left dpleft", "right Right dpright"));
    // Raw codes, key first and then pad, with 0 for none: 43 is Tab and 111 the pulled right
    // trigger, 64 is F7 and 1144 the chord of back and leftstick.
    EXPECT_THAT(shortcuts,
                testing::ElementsAre("disk 7 10", "menu 41 11", "fast_forward 43 111", "screenshot 69 0",
                                     "fullscreen 68 0", "state_menu 64 1144", "rewind 65 1272"));
    // The OR is 0 only when key and pad are both unset, as the game buttons are until a profile
    // fills them.
    for (const auto& game : bindings.game_buttons)
        for (const CycBinding& binding : game)
            EXPECT_EQ(binding.key | binding.pad, 0);

    EXPECT_STREQ(cyc_button_label(3), "Start");
    EXPECT_STREQ(cyc_shortcut_label(0), "Disk (show / swap side)");
    EXPECT_STREQ(cyc_shortcut_label(2), "Fast-forward (hold)");
    EXPECT_STREQ(cyc_shortcut_label(5), "Save-state menu");
    EXPECT_STREQ(cyc_game_button_key(1), "r");
    EXPECT_STREQ(cyc_game_button_label(0), "Game L");
    // An index outside a table gives an empty string, never null. 8, 7 and 2 are the first ones
    // past the buttons, shortcuts and game buttons.
    for (int outside : {-1, 8})
        EXPECT_STREQ(cyc_button_key(outside), "");
    EXPECT_STREQ(cyc_shortcut_key(7), "");
    EXPECT_STREQ(cyc_game_button_label(2), "");
}

TEST(Bindings, AProfileSetsGameButtonsAndShortcutPads) {
    // Covers what a profile entry can be: a valid name replaces the binding, a null or an
    // unreadable name keeps the default, and "none" clears it. The shortcut pads go by shortcut
    // index, so "guide" is for the menu, "bogus" for fast-forward and "none" for rewind.
    const CycBindingProfile profile = {
        .name = "moss",
        .game_labels = {"Lantern", "Map"},
        .game_keys = {"Q", "no such key"},
        .game_pads = {"y", "lefttrigger+"},
        .shortcut_pads = {nullptr, "guide", "bogus", nullptr, nullptr, nullptr, "none"},
    };
    CycBindings bindings;
    cyc_bindings_default(&bindings);
    // Copied after the defaults were set, so the comparison of whole records below also catches a
    // change to a field not listed here.
    CycBindings expected = bindings;
    cyc_bindings_profile(&bindings, &profile);
    // The profile's keys go to player one alone, its pads to both players. "y" is SDL button 3,
    // hence 4, and "lefttrigger+" is axis 4, hence 100 + 8 + 1 = 109.
    expected.game_buttons[0][0] = {SDL_SCANCODE_Q, 4};
    expected.game_buttons[0][1].pad = expected.game_buttons[1][1].pad = 109;
    expected.game_buttons[1][0].pad = 4;
    expected.shortcuts[kShortcutMenu].pad = 6;
    expected.shortcuts[kShortcutRewind].pad = 0;
    EXPECT_EQ(std::memcmp(&bindings, &expected, sizeof bindings), 0);
    // A null profile is allowed and leaves the bindings as they were, without going back to the
    // defaults.
    cyc_bindings_profile(&bindings, nullptr);
    EXPECT_EQ(std::memcmp(&bindings, &expected, sizeof bindings), 0);
}

} // namespace
