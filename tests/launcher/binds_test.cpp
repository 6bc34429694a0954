// The binding operations: config.ini's [KeyMap] at load, the hotkey and assist writers, the settings-mode
// setters, and which store each system id reaches, seen through a store that records its calls.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <cstdarg>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/bindings/launcher_binding_stores.h"
#include "launcher/bindings/launcher_binds.h"
#include "launcher/model/launcher_seats.h"
#include "tests/support/files.h"
#include "tests/support/launcher_model_holder.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"

namespace {

using Model = test::ModelHolder;

// The braces zero every field that is not set here, so a test starts with no defaults and no
// assist rows and adds only what it needs. The name is kept as a pointer, so it must outlive the
// record; the tests pass string literals.
ZorvatLauncherCGameInfo game_of(const char* system_name, int in_settings = 0) {
    ZorvatLauncherCGameInfo game{};
    game.system_name = system_name;
    game.bindings_in_settings = in_settings;
    return game;
}

// --- A store that writes down what it was asked

std::vector<std::string> g_calls;

// Formats like printf into 256 characters, cutting off a longer text, and appends one entry. The
// store callbacks are lambdas without captures, so the list they write to has to be a global.
void note(const char* format, ...) {
    char text[256];
    va_list list;
    va_start(list, format);
    vsnprintf(text, sizeof text, format, list);
    va_end(list);
    g_calls.emplace_back(text);
}
// A null path and an empty one both become "-", so an expected entry such as "keybinds_init -"
// matches either, and %s is never given a null pointer.
const char* p(const char* path) {
    return path && *path ? path : "-";
}
// The fixed text goes through %s, cut to `size` and always terminated, just as a caller's buffer
// needs it.
void label(const char* what, char* out, size_t size) {
    snprintf(out, size, "%s", what);
}

// Setters, resets and inits record their arguments in call order; getters and label functions
// record nothing, so reading texts adds no entries. Each getter that is not constant answers for
// one chosen row, slot or player, which lets a test see exactly which one was asked. The two path
// functions join the reference and a suffix with "|", so an entry such as "k/p.ini|input.ini"
// shows which path the pad file was derived from.
const LauncherBindingStores kRecording = {
    .nes_init = [](const char* f) { note("nes_init %s", p(f)); },
    .nes_get = [](const char*, int, int a) -> int32_t { return a == 4 ? SDL_SCANCODE_X : 0; },
    .nes_set = [](const char* f, int pl, int a, int32_t c) { note("nes_set %s %d %d %d", p(f), pl, a, c); },
    .nes_reset = [](const char* f, int pl) { note("nes_reset %s %d", p(f), pl); },
    .nes_zapper_get =
        [](const char*, int* mouse, int* crosshair) {
            *mouse = 0;
            *crosshair = 1;
        },
    .nes_zapper_set = [](const char* f, int a, int b) { note("nes_zapper_set %s %d %d", p(f), a, b); },
    .nes_camera_get = [](const char*, int row) -> int32_t { return row == 2 ? SDL_SCANCODE_C : 0; },
    .nes_camera_set = [](const char* f, int r, int32_t c) { note("nes_camera_set %s %d %d", p(f), r, c); },
    .nes_camera_reset = [](const char* f) { note("nes_camera_reset %s", p(f)); },
    .keybinds_init_path = [](const char* f) { note("keybinds_init %s", p(f)); },
    .keybinds_get_button = [](int pl, int b) -> int32_t { return pl == 2 && b == 8 ? SDL_SCANCODE_UP : 0; },
    .keybinds_set_button = [](int pl, int b, int32_t c) { note("keybinds_set %d %d %d", pl, b, c); },
    .keybinds_reset_player = [](int pl) { note("keybinds_reset %d", pl); },
    .keybinds_save =
        []() {
            // Button calls of this store carry no path, unlike the NES ones, so the entries can
            // only show the player, the button and that a save follows each change.
            note("keybinds_save");
            return 1;
        },
    .psx_init = [](const char* f) { note("psx_init %s", p(f)); },
    .psx_get_slot = [](const char*, int, int a, int s) -> int32_t {
        // Only the second slot of action 0 is bound. Loading must therefore leave the first key
        // column unbound and show W in the second; asking for the wrong slot would swap the two.
        return a == 0 && s == 1 ? SDL_SCANCODE_W : 0;
    },
    .psx_set_slot = [](const char* f, int pl, int a, int s,
                       int32_t c) { note("psx_set %s %d %d %d %d", p(f), pl, a, s, c); },
    .psx_reset = [](const char* f, int pl) { note("psx_reset %s %d", p(f), pl); },
    .psx_pad_init = [](const char* f) { note("psx_pad_init %s", p(f)); },
    .psx_pad_label = [](const char*, const char*, int, char* out,
                        size_t size) { label("psx pad", out, size); },
    .psx_pad_set = [](const char* f, const char* g, int a, int k, int i,
                      int s) { note("psx_pad_set %s %s %d %d %d %d", p(f), g, a, k, i, s); },
    .psx_pad_reset = [](const char* f, const char* g) { note("psx_pad_reset %s %s", p(f), g); },
    .psx_pad_remember = [](const char*, const char* g,
                           const char* n) { note("psx_pad_remember %s %s", g, n); },
    .hydrate_psx_pad_names = [](LauncherModel*) { note("hydrate_psx"); },
    .pad_sibling_path = [](const char* reference, const char* name, char* out,
                           size_t size) { snprintf(out, size, "%s|%s", p(reference), name); },
    .n64_init = [](const char* f) { note("n64_init %s", p(f)); },
    .n64_label = [](const char*, int, int, int, int, char* out, size_t size) { label("n64 key", out, size); },
    .n64_set = [](const char* f, int pl, int d, int a, int s, int k,
                  int v) { note("n64_set %s %d %d %d %d %d %d", p(f), pl, d, a, s, k, v); },
    .n64_reset_device = [](const char* f, int pl, int d) { note("n64_reset %s %d %d", p(f), pl, d); },
    .n64_pad_path = [](const char* reference, char* out,
                       size_t size) { snprintf(out, size, "%s|pad", p(reference)); },
    .n64_pad_init = [](const char* f) { note("n64_pad_init %s", p(f)); },
    .n64_pad_label = [](const char*, const char*, int, char* out,
                        size_t size) { label("n64 pad", out, size); },
    .n64_pad_set = [](const char* f, const char* g, int a, int k, int i,
                      int s) { note("n64_pad_set %s %s %d %d %d %d", p(f), g, a, k, i, s); },
    .n64_pad_reset = [](const char* f, const char* g) { note("n64_pad_reset %s %s", p(f), g); },
    .n64_pad_remember = [](const char*, const char* g,
                           const char* n) { note("n64_pad_remember %s %s", g, n); },
    .genesis_init = [](const char* f) { note("genesis_init %s", p(f)); },
    .genesis_get_key = [](const char*, int, int) -> int32_t { return 0; },
    .genesis_set_key = [](const char* f, int pl, int a,
                          int32_t c) { note("genesis_set_key %s %d %d %d", p(f), pl, a, c); },
    .genesis_get_pad =
        [](const char*, int, int, int* kind, int* index, int* direction) {
            *kind = 2;
            *index = 1;
            *direction = -1;
        },
    .genesis_set_pad = [](const char* f, int pl, int a, int k, int i,
                          int d) { note("genesis_set_pad %s %d %d %d %d %d", p(f), pl, a, k, i, d); },
    .genesis_reset = [](const char* f, int pl) { note("genesis_reset %s %d", p(f), pl); },
    .gb_init = [](const char* f) { note("gb_init %s", p(f)); },
    .gb_get_slot = [](const char*, int, int) -> int32_t { return 0; },
    .gb_set_slot = [](const char* f, int a, int s, int32_t c) { note("gb_set %s %d %d %d", p(f), a, s, c); },
    .gb_reset = [](const char* f) { note("gb_reset %s", p(f)); },
    .pad_label = [](const zui_pad_spec*, const char*, const char*, int, char* out,
                    size_t size) { label("gba pad", out, size); },
    .pad_set = [](const zui_pad_spec*, const char* f, const char* g, int a, int k, int i,
                  int s) { note("gba_pad_set %s %s %d %d %d %d", p(f), g, a, k, i, s); },
    .pad_reset = [](const zui_pad_spec*, const char* f,
                    const char* g) { note("gba_pad_reset %s %s", p(f), g); },
    .pad_remember = [](const zui_pad_spec*, const char*, const char* g,
                       const char* n) { note("gba_pad_remember %s %s", g, n); },
    .gba_pad_spec = nullptr,
    .snes_read_config_order =
        [](int, char tokens[12][kSnesGamepadTokenSize]) {
            // Gives slots 0 to 11 the tokens t0 to t11, except slot 4, which stays empty. Distinct
            // tokens reveal how the page's rows are mapped to config slots, and the empty one must
            // show as unbound.
            for (int i = 0; i < 12; ++i)
                snprintf(tokens[i], 32, i == 4 ? "" : "t%d", i);
        },
    .snes_label = [](const char* token, char out[32]) { snprintf(out, 32, "<%s>", token); },
    .snes_set_button = [](char (*)[24][32], int pl, int r, int k, int i,
                          int s) { note("snes_set %d %d %d %d %d", pl, r, k, i, s); },
    .snes_reset_player = [](int pl) { note("snes_reset %d", pl); },
};

// The store table and the call list are both global, not part of a model. The list is emptied
// before each test, or entries of the previous one would be compared too. The table is handed over
// by address, which holds because it is a constant with static storage.
struct RecordingStores : testing::Test {
    void SetUp() override {
        g_calls.clear();
        launcher_binding_stores_use(&kRecording);
    }
    void TearDown() override { launcher_binding_stores_use(nullptr); }
};

// --- Loading

TEST_F(RecordingStores, LoadOpensTheStoreOfTheSystem) {
    // An omitted `in_settings` is 0. An empty `keybinds` asks for the file name the system falls
    // back to, and `calls` is the whole expected list in order.
    struct Case {
        const char* system;
        int in_settings;
        const char* keybinds;
        std::vector<std::string> calls;
    };
    // With no path given, each family falls back to its own file: keybinds.ini, input.cfg,
    // settings.ini or runtime_prefs.ini. The shared keybinds store instead gets the empty path
    // passed on, recorded as "-". With `in_settings` at 1 no store may be opened; the GameCube row
    // without it lands in the shared store.
    const Case cases[] = {
        {.system = "PLAYSTATION",
         .keybinds = "",
         .calls = {"psx_init keybinds.ini", "psx_pad_init keybinds.ini|input.ini", "hydrate_psx"}},
        {.system = "PLAYSTATION 2",
         .keybinds = "k/p.ini",
         .calls = {"psx_init k/p.ini", "psx_pad_init k/p.ini|input.ini", "hydrate_psx"}},
        {.system = "NINTENDO 64",
         .keybinds = "",
         .calls = {"n64_init input.cfg", "n64_pad_init input.cfg|pad"}},
        {.system = "NINTENDO ENTERTAINMENT SYSTEM", .in_settings = 1, .keybinds = "", .calls = {}},
        {.system = "NINTENDO ENTERTAINMENT SYSTEM", .keybinds = "", .calls = {"nes_init keybinds.ini"}},
        {.system = "SEGA GENESIS", .keybinds = "", .calls = {"genesis_init settings.ini"}},
        {.system = "GAME BOY", .keybinds = "", .calls = {"gb_init runtime_prefs.ini"}},
        {.system = "GAME BOY COLOR", .keybinds = "x.prefs", .calls = {"gb_init x.prefs"}},
        {.system = "SUPER NINTENDO", .keybinds = "", .calls = {"keybinds_init -"}},
        {.system = "3DO", .keybinds = "my.ini", .calls = {"keybinds_init my.ini"}},
        {.system = "NINTENDO WII", .in_settings = 1, .keybinds = "", .calls = {}},
        {.system = "NINTENDO GAMECUBE", .keybinds = "", .calls = {"keybinds_init -"}},
        {.system = "SEGA SATURN", .in_settings = 1, .keybinds = "", .calls = {}},
    };
    test::TempDir folder;
    // The file is never created, so this also runs the load with a config.ini that does not exist.
    std::string config = (folder / "none.ini").string();
    for (const Case& c : cases) {
        Model model(game_of(c.system, c.in_settings));
        // Emptied after the model is built, so that only what the load itself calls is compared.
        g_calls.clear();
        launcher_binds_load(model.get(), config.c_str(), c.keybinds);
        EXPECT_EQ(g_calls, c.calls) << c.system << " " << c.in_settings;
    }
}

// Follows values from the recording getters into the model's text tables, one system at a time.
// Several indices are the last ones in use, such as player 8 and action 24 for the PlayStation, to
// show that the load fills the tables to their end.
TEST_F(RecordingStores, LoadFillsTheTextsOfEachLayout) {
    Model psx(game_of("PLAYSTATION"));
    launcher_binds_load(psx.get(), "", "");
    // The getter answered 0 for this slot, and code 0 is shown as a text of its own, not as an
    // empty string.
    EXPECT_STREQ(psx->key_texts[0][0], "(unbound)");
    EXPECT_STREQ(psx->key2_texts[0][0], "W");
    EXPECT_STREQ(psx->pad_texts[7][23], "psx pad");

    Model nes(game_of("NINTENDO ENTERTAINMENT SYSTEM"));
    launcher_binds_load(nes.get(), "", "");
    EXPECT_STREQ(nes->key_texts[0][4], "X");
    EXPECT_STREQ(nes->camera_texts[2], "C");
    // The store reports 0 and 1, two different values, so exchanging the two outputs would fail
    // here.
    EXPECT_EQ(nes->zapper_aim_mouse, 0);
    EXPECT_EQ(nes->zapper_crosshair, 1);

    Model snes(game_of("SUPER NINTENDO"));
    launcher_binds_load(snes.get(), "", "");
    // The store answers only for player 2, and the text lands at index 1: this store counts
    // players from 1 while the model's tables count from 0.
    EXPECT_STREQ(snes->key_texts[1][0], "Up"); // row 0 asks button 8
    // The angle brackets come from the label callback, which proves that the token went through it
    // and was not copied as it stands.
    EXPECT_STREQ(snes->pad_texts[0][0], "<t0>");
    EXPECT_STREQ(snes->pad_texts[0][4], "<t6>");       // the page's A row shows config slot 6
    EXPECT_STREQ(snes->pad_texts[0][11], "(unbound)"); // slot 4 is empty

    Model genesis(game_of("SEGA GENESIS"));
    launcher_binds_load(genesis.get(), "", "");
    // The store answers kind 2, index 1, direction -1 for every row, and that triple is turned
    // into this axis name.
    EXPECT_STREQ(genesis->pad_texts[5][11], "lefty-");

    Model n64(game_of("NINTENDO 64"));
    launcher_binds_load(n64.get(), "", "");
    EXPECT_STREQ(n64->key_texts[7][17], "n64 key");
    EXPECT_STREQ(n64->pad_texts[7][17], "n64 pad");

    Model gba(game_of("GAME BOY ADVANCE"));
    launcher_binds_load(gba.get(), "", "");
    // The labels of this system are checked in the second pad column too; row 9 is the last of its
    // ten rows.
    EXPECT_STREQ(gba->pad2_texts[0][9], "gba pad");
    EXPECT_STREQ(gba->pad_texts[1][0], "(unbound)"); // player 2 keeps what init gave
}

// Here the zapper values come from the settings record, where a negative number means off and zero
// or more means on. The model holds plain 0 or 1, so 0 becomes 1 and -1 becomes 0.
TEST(LauncherBindsLoad, TheNesZapperInSettingsMode) {
    ZorvatLauncherCSettings settings{};
    settings.zapper_mouse = 0; // not negative: on
    settings.zapper_crosshair = -1;
    // A key unlike the one shown by default, so that "Up" below proves the load does not rewrite
    // the texts from the record.
    settings.key_bindings[0][0] = SDL_SCANCODE_Q;
    Model model(game_of("NINTENDO ENTERTAINMENT SYSTEM", 1), &settings);
    launcher_binds_load(model.get(), "", "");
    EXPECT_EQ(model->zapper_aim_mouse, 1);
    EXPECT_EQ(model->zapper_crosshair, 0);
    EXPECT_STREQ(model->key_texts[0][0], "Up"); // the texts stay as init left them
}

TEST(LauncherBindsLoad, ReadsTheKeyMapOfConfigIni) {
    test::TempDir folder;
    std::string config = (folder / "config.ini").string();
    std::string keybinds = (folder / "keybinds.ini").string(); // the PS1 store's files go beside it
    // Each line tests one reading rule. The section name matches in any case, and a Rewind outside
    // it must not win. Leading blanks and missing blanks around the equals sign are accepted, the
    // text after # is dropped, and both "None" and "(UNBOUND)" unbind. Reset appears only
    // commented out or under another section, so its default has to stay.
    test::write_text(
        config,
        "[General]\nRewind = F1\n[keymap]\n  Rewind = F8\nPause=None # c\nscreenshot = (UNBOUND)\n"
        "# Reset = F2\nTurbo = \nTurboToggle = Keypad +\nSaveStateMenu = K, L\n[Other]\nReset = F3\n");
    // One entry each, to go with the `shortcut_count` of 1 set further down; raising that count
    // without lengthening the arrays would let a reader run past their end.
    const int32_t default_keys[1] = {0};
    const int32_t default_pads[1] = {0};
    ZorvatLauncherCGameInfo game = game_of("PLAYSTATION");
    game.shortcut_count = 4;
    Model model(game);
    launcher_binds_load(model.get(), config.c_str(), keybinds.c_str());
    // Row 14 is Rewind, which is also assist row 0. One line of the file thus feeds two places:
    // this text and the scancode checked below.
    EXPECT_STREQ(model->hotkey_texts[14], "F8");
    EXPECT_STREQ(model->hotkey_texts[2], "(unbound)");
    EXPECT_STREQ(model->hotkey_texts[20], "(unbound)");
    EXPECT_STREQ(model->hotkey_texts[1], "Ctrl+R"); // the default: commented, then another section
    EXPECT_STREQ(model->hotkey_texts[4], "(unbound)");
    EXPECT_EQ(model->settings.shortcut_keys[0], 65); // F8
    // An assist row holds a single scancode, so a value that is not exactly one key is stored as 0
    // and does not fall back to the default.
    EXPECT_EQ(model->settings.shortcut_keys[1], 0);  // a list
    EXPECT_EQ(model->settings.shortcut_keys[2], 0);  // empty
    EXPECT_EQ(model->settings.shortcut_keys[3], 0);  // a chord, though SDL knows "Keypad +"
    // The defaults are kept apart from the current keys: this row is unbound above and still
    // remembers 66, the scancode of F9.
    EXPECT_EQ(model->assist_default_keys[3], 66);

    // The same record is used again with one assist row and default tables of its own.
    game.shortcut_count = 1;
    game.shortcut_default_keys = default_keys;
    game.shortcut_default_pads = default_pads;
    test::write_text(config, "[KeyMap]\nTurbo = Tab\n");
    Model one(game);
    launcher_binds_load(one.get(), config.c_str(), keybinds.c_str());
    // The game's table holds 0 for this row, yet the key stays F8: a 0 there does not unbind it.
    EXPECT_EQ(one->settings.shortcut_keys[0], 65); // the default of the only assist row
    // Row 2 belongs to Turbo, as the first model showed. Tab still reaches the hotkey text below,
    // but not the assist keys.
    EXPECT_EQ(one->settings.shortcut_keys[2], 0);  // rows past the game's count are not the launcher's
    EXPECT_STREQ(one->hotkey_texts[4], "Tab");

    Model missing(game);
    // A missing file is no error: the hotkey texts and the assist key keep their defaults.
    launcher_binds_load(missing.get(), (folder / "gone.ini").c_str(), keybinds.c_str());
    EXPECT_STREQ(missing->hotkey_texts[0], "Alt+Return");
    EXPECT_EQ(missing->settings.shortcut_keys[0], 65);
}

// Runs the same reading in a separate program and checks what it prints.
TEST(LauncherBindsLoad, TheProbePrintsTheKeyMap) {
    test::TempDir folder;
    std::string config = (folder / "config.ini").string();
    test::write_text(config, "[KEYMAP]\nRewind = F8\nPause=None # c\n");
    test::ProcessResult run = test::run_process({test::build_path("tests/launcher/launcher_probe").string(),
                                                 "keymap", config, "--system", "psx", "--assist", "1"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> lines = test::split_lines(run.out);
    // Has to stop the test on failure, because the lines are indexed next. The count is 21 hotkey
    // rows, 0 to 20, plus one line for the single assist row asked for.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[2], "hotkey_texts[2]=(unbound)");
    EXPECT_EQ(lines[14], "hotkey_texts[14]=F8");
    // The file does not mention this row, so its default is printed.
    EXPECT_EQ(lines[20], "hotkey_texts[20]=PrintScreen");
    EXPECT_EQ(lines[21], "HostShortcutKeys[0]=65");
}

// --- Writing hotkeys and assist keys

TEST(LauncherBindsHotkeys, TextsAsConfigIniKeepsThem) {
    struct Case {
        int32_t key;
        uint16_t mods;
        const char* text;
    };
    // Modifiers are written in the order Ctrl, Alt, Shift however the mask is put together, and
    // left and right count as the same. Num Lock and Caps Lock are ignored, so P with both on is
    // just "P". Key 0 gives "None" even with Ctrl held.
    const Case cases[] = {
        {SDLK_k, KMOD_LCTRL | KMOD_RSHIFT, "Ctrl+Shift+K"},
        {SDLK_RETURN, KMOD_RALT, "Alt+Return"},
        {SDLK_F5, KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT, "Ctrl+Alt+Shift+F5"},
        {SDLK_p, KMOD_NUM | KMOD_CAPS, "P"},
        {0, KMOD_CTRL, "None"},
    };
    for (const Case& c : cases) {
        char text[64];
        launcher_hotkey_text(c.key, c.mods, text);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(LauncherBindsHotkeys, WrittenToKeyMapAndShown) {
    test::TempDir folder;
    std::string config = (folder / "config.ini").string();
    std::string keybinds = (folder / "keybinds.ini").string();
    // The blank line and the second section are there to show where a new entry goes and that the
    // rest of the file survives.
    test::write_text(config, "[KeyMap]\nRewind = F8\n\n[Sound]\nVolume = 5\n");
    ZorvatLauncherCGameInfo game = game_of("PLAYSTATION");
    game.shortcut_count = 2;
    Model model(game);
    launcher_binds_load(model.get(), config.c_str(), keybinds.c_str());
    // Hotkeys take an SDL keycode with modifiers, while assist keys below take a bare scancode.
    EXPECT_TRUE(launcher_binds_set_hotkey(model.get(), 1, SDLK_k, KMOD_LCTRL | KMOD_LSHIFT));
    // Key 0 unbinds. The entry is not removed: the existing line is rewritten in place with
    // "None".
    EXPECT_TRUE(launcher_binds_set_hotkey(model.get(), 14, 0, 0));
    EXPECT_TRUE(launcher_binds_set_assist_key(model.get(), 1, SDL_SCANCODE_F2));
    EXPECT_FALSE(launcher_binds_set_assist_key(model.get(), 2, SDL_SCANCODE_F3)); // past the game's rows
    // Compares the whole file. Rewind keeps its line, the two new entries follow it in the order
    // they were set, ahead of the blank line, and the refused assist row left no trace.
    EXPECT_EQ(test::read_text(config),
              "[KeyMap]\nRewind = None\nReset = Ctrl+Shift+K\nSaveStateMenu = F2\n\n[Sound]\nVolume = 5\n");
    EXPECT_STREQ(model->hotkey_texts[1], "Ctrl+Shift+K");
    // The file says "None" while the page shows "(unbound)"; the load turns the one into the other
    // as well.
    EXPECT_STREQ(model->hotkey_texts[14], "(unbound)");
    EXPECT_EQ(model->settings.shortcut_keys[1], SDL_SCANCODE_F2);

    // A config.ini that cannot be replaced keeps the shown texts and the stored key.
    std::filesystem::remove(config);
    // A directory under the file's name makes the write fail. Both setters must then return false
    // with the model unchanged, so the page never shows a binding that was not stored.
    std::filesystem::create_directory(config);
    EXPECT_FALSE(launcher_binds_set_hotkey(model.get(), 1, SDLK_j, 0));
    EXPECT_FALSE(launcher_binds_set_assist_key(model.get(), 1, SDL_SCANCODE_F4));
    EXPECT_STREQ(model->hotkey_texts[1], "Ctrl+Shift+K");
    EXPECT_EQ(model->settings.shortcut_keys[1], SDL_SCANCODE_F2);
}

// --- Settings mode and dispatch

TEST(LauncherBindsSettingsMode, TheWiiFamilyStoresCodesInTheRecord) {
    Model wii(game_of("NINTENDO WII", 1));
    ASSERT_TRUE(host_array_bindings(wii.get()));
    // Valid rows run from 0 to one below this count, which makes the count itself the first row to
    // be refused.
    int rows = launcher_model_active_button_count(wii.get(), 0);
    launcher_binds_set_button(wii.get(), 1, 0, 517);
    // 517 is the highest mouse code, Mouse5; 518 is one past it and has to leave the cell at 0.
    launcher_binds_set_button(wii.get(), 1, 1, 518);
    launcher_binds_set_button(wii.get(), 2, rows, 4);
    // There is no player 9. The call must return without writing, since players are turned into
    // array indices by subtracting 1.
    launcher_binds_set_button(wii.get(), 9, 0, 4);
    EXPECT_EQ(wii->settings.key_bindings[0][0], 517);
    EXPECT_EQ(wii->settings.key_bindings[0][1], 0);
    EXPECT_EQ(wii->settings.key_bindings[1][rows - 1], 0);

    struct Case {
        int kind, index, direction;
        int32_t code;
    };
    // Buttons (kind 1) are stored as index plus 1, so 31 gives 32 and 32 is refused. Axes (kind 2)
    // are stored as 100 plus twice the index, plus 1 for the positive direction: axis 5 upwards is
    // 100 + 10 + 1 = 111. Axis 6, a direction of 0, an unknown kind and a negative index are
    // refused. Kind 0 clears the binding to 0.
    const Case cases[] = {
        {1, 0, 0, 1},  {1, 31, 0, 32}, {1, 32, 0, -5}, {2, 0, -1, 100}, {2, 5, 1, 111},
        {2, 6, 1, -5}, {2, 1, 0, -5},  {0, 0, 0, 0},   {3, 1, 1, -5},   {1, -1, 0, -5},
    };
    for (const Case& c : cases) {
        // Set again before every case, because -5 is no code a valid input gives: a refused input
        // leaves it, whereas a cleared binding reads 0.
        wii->settings.pad_bindings[3][2] = -5;
        launcher_binds_set_pad_button(wii.get(), 4, 2, c.kind, c.index, c.direction);
        EXPECT_EQ(wii->settings.pad_bindings[3][2], c.code) << c.kind << " " << c.index << " " << c.direction;
    }

    ZorvatLauncherCSettings defaults{};
    defaults.key_bindings[2][5] = 44;
    defaults.pad_bindings[2][5] = 7;
    ZorvatLauncherCGameInfo game = game_of("NINTENDO GAMECUBE", 1);
    // Only the address is stored, so the defaults must live as long as the model that resets from
    // them.
    game.defaults = &defaults;
    Model cube(game);
    // Its default is 0. The reset must bring it back to that, which shows that the player's whole
    // row is replaced and not just the cells with a default.
    cube->settings.key_bindings[2][4] = 9;
    launcher_binds_reset_player(cube.get(), 3);
    EXPECT_EQ(cube->settings.key_bindings[2][5], 44);
    EXPECT_EQ(cube->settings.pad_bindings[2][5], 7);
    EXPECT_EQ(cube->settings.key_bindings[2][4], 0);

    // Settings mode alone does not put bindings into these arrays: the NES has it switched on and
    // is still not one of the systems that use them.
    Model nes(game_of("NINTENDO ENTERTAINMENT SYSTEM", 1));
    EXPECT_FALSE(host_array_bindings(nes.get()));
}

// Runs the setters on a loaded model and compares every store call they cause. Players are
// numbered from 1 in these functions and from 0 in the stores, except the shared keybinds store,
// which also counts from 1. Rows or players out of range must cause no call at all.
TEST_F(RecordingStores, EachSystemReachesItsStore) {
    struct Case {
        const char* system;
        std::function<void(LauncherModel*)> run;
        std::vector<std::string> calls;
    };
    // Seats count from 0, so seat 0 is player 1. The GUID picks the pad's entries in the store,
    // and the label is the name remembered with it.
    auto gamepad = [](LauncherModel* m, int seat) {
        m->settings.input_source[seat] = 2;
        snprintf(m->settings.pad_guid[seat], 40, "G%d", seat);
        snprintf(m->seat_labels[seat], 64, "Pad%d", seat);
    };
    const Case cases[] = {
        {"NINTENDO ENTERTAINMENT SYSTEM",
         [](LauncherModel* m) { launcher_binds_set_button(m, 2, 7, 30); },
         {"nes_set keybinds.ini 1 7 30"}},
        {"NINTENDO ENTERTAINMENT SYSTEM",
         [](LauncherModel* m) { launcher_binds_set_button(m, 1, 8, 30); },
         {}},
        {"NINTENDO ENTERTAINMENT SYSTEM",
         [](LauncherModel* m) {
             // Player 4 is still valid, and camera row 11 is the last one, so row 12 is dropped.
             // The zapper setter is given no model: the path in its entry is the one the earlier
             // load left behind.
             launcher_binds_reset_player(m, 4);
             launcher_binds_set_camera(m, 11, 6);
             launcher_binds_set_camera(m, 12, 6);
             launcher_binds_reset_camera(m);
             launcher_binds_set_zapper(1, 0);
         },
         {"nes_reset keybinds.ini 3", "nes_camera_set keybinds.ini 11 6", "nes_camera_reset keybinds.ini",
          "nes_zapper_set keybinds.ini 1 0"}},
        {"PLAYSTATION",
         [](LauncherModel* m) {
             // The plain setter writes slot 0, the other one the slot it is given. Player 8 and
             // action 23 are the last valid ones, so action 24 leaves no entry.
             launcher_binds_set_button(m, 1, 23, 5);
             launcher_binds_set_button_slot(m, 8, 3, 1, 6);
             launcher_binds_set_button_slot(m, 1, 24, 1, 6);
             launcher_binds_reset_player(m, 2);
         },
         {"psx_set keybinds.ini 0 23 0 5", "psx_set keybinds.ini 7 3 1 6", "psx_reset keybinds.ini 1"}},
        {"PLAYSTATION",
         [&](LauncherModel* m) {
             launcher_binds_set_pad_button(m, 1, 0, 1, 3, 0); // no GUID: no store
             gamepad(m, 0);
             launcher_binds_set_pad_button(m, 1, 0, 1, 3, 0);
             // With a gamepad on the seat only that pad's entries are reset; the keyboard bindings
             // of the player are left alone.
             launcher_binds_reset_player(m, 1);
         },
         {"psx_pad_set keybinds.ini|input.ini G0 0 1 3 0", "psx_pad_remember G0 Pad0",
          "psx_pad_reset keybinds.ini|input.ini G0"}},
        {"NINTENDO 64",
         [&](LauncherModel* m) {
             // A seat without a gamepad writes to device 0 and one with a gamepad to device 1, as
             // the two field calls for player 2 show.
             launcher_binds_set_button(m, 3, 17, 9);
             launcher_binds_set_field(m, 2, 4, 1, 1, 7);
             gamepad(m, 1);
             launcher_binds_set_field(m, 2, 4, 1, 2, 3);
             // A pad button is stored twice: under the pad's GUID and in the player's own device
             // entry, where this axis becomes kind 4 with value 1. Clearing it with kind 0 goes
             // the same two ways and ends as kind 0 with value -1. The reset of player 2 covers
             // both places too, whereas player 1, without a pad, resets only device 0.
             launcher_binds_set_pad_button(m, 2, 5, 2, 1, -1);
             launcher_binds_set_pad_button(m, 2, 5, 0, 0, 0);
             launcher_binds_reset_player(m, 2);
             launcher_binds_reset_player(m, 1);
         },
         {"n64_set input.cfg 2 0 17 0 1 9", "n64_set input.cfg 1 0 4 1 1 7", "n64_set input.cfg 1 1 4 1 2 3",
          "n64_pad_set input.cfg|pad G1 5 2 1 -1", "n64_pad_remember G1 Pad1",
          "n64_set input.cfg 1 1 5 0 4 1", "n64_pad_set input.cfg|pad G1 5 0 0 0", "n64_pad_remember G1 Pad1",
          "n64_set input.cfg 1 1 5 0 0 -1", "n64_pad_reset input.cfg|pad G1", "n64_reset input.cfg 1 1",
          "n64_reset input.cfg 0 0"}},
        {"SEGA GENESIS",
         [](LauncherModel* m) {
             // Six players with twelve rows, so player 7 is dropped in both calls. The pad binding
             // is stored by player and needs no GUID here.
             launcher_binds_set_button(m, 6, 11, 9);
             launcher_binds_set_button(m, 7, 0, 9);
             launcher_binds_set_pad_button(m, 1, 3, 1, 2, 0);
             launcher_binds_reset_player(m, 6);
             launcher_binds_reset_player(m, 7);
         },
         {"genesis_set_key settings.ini 5 11 9", "genesis_set_pad settings.ini 0 3 1 2 0",
          "genesis_reset settings.ini 5"}},
        {"GAME BOY",
         [](LauncherModel* m) {
             // This store knows a single player and its calls carry no player number; a key for
             // player 2 must be dropped, or it would overwrite player 1's.
             launcher_binds_set_button(m, 1, 7, 9);
             launcher_binds_set_button_slot(m, 1, 2, 1, 8);
             launcher_binds_set_button(m, 2, 0, 9);
             launcher_binds_reset_player(m, 1);
         },
         {"gb_set runtime_prefs.ini 7 0 9", "gb_set runtime_prefs.ini 2 1 8", "gb_reset runtime_prefs.ini"}},
        {"SUPER NINTENDO",
         [](LauncherModel* m) {
             // Page row 0 is button 8 of the shared store, where the player stays 1. Pad bindings
             // go to a store of their own with player 2 as 1 and the page row unchanged. A reset
             // covers both stores, with the save between them.
             launcher_binds_set_button(m, 1, 0, 9);
             launcher_binds_set_button(m, 1, 12, 9);
             launcher_binds_set_pad_button(m, 2, 4, 1, 0, 0);
             launcher_binds_reset_player(m, 3);
         },
         {"keybinds_set 1 8 9", "keybinds_save", "snes_set 1 4 1 0 0", "keybinds_reset 3", "keybinds_save",
          "snes_reset 2"}},
        {"3DO",
         [](LauncherModel* m) {
             // Row 10 is the last one and maps to button 7. No pad store is reached for this
             // system, so the pad call leaves no entry.
             launcher_binds_set_button(m, 1, 10, 9);
             launcher_binds_set_button(m, 1, 11, 9);
             launcher_binds_set_pad_button(m, 1, 0, 1, 0, 0);
         },
         {"keybinds_set 1 7 9", "keybinds_save"}},
        {"GAME BOY ADVANCE",
         [&](LauncherModel* m) {
             launcher_binds_set_button(m, 1, 9, 9);
             launcher_binds_set_pad_button(m, 1, 2, 1, 0, 0); // no GUID on seat 1
             // Without a pad the reset goes to the keyboard bindings; the same call after the pad
             // is set resets only the pad's entries.
             launcher_binds_reset_player(m, 1);
             gamepad(m, 0);
             // The store has one run of actions for both slots, ten to a slot: row 2 in slot 1 is
             // 10 + 2 = 12. The same call for player 2 is ignored.
             launcher_binds_set_pad_button_slot(m, 1, 2, 1, 1, 4, 0);
             launcher_binds_set_pad_button_slot(m, 2, 2, 1, 1, 4, 0);
             launcher_binds_reset_player(m, 1);
         },
         {"keybinds_set 1 7 9", "keybinds_save", "keybinds_reset 1", "keybinds_save",
          "gba_pad_set keybinds.ini|input.ini G0 12 1 4 0", "gba_pad_remember G0 Pad0",
          "gba_pad_reset keybinds.ini|input.ini G0"}},
    };
    for (const Case& c : cases) {
        Model model(game_of(c.system));
        // Has to come before the setters, since it chooses the file paths they write to. Its own
        // calls are then cleared from the list.
        launcher_binds_load(model.get(), "", "");
        g_calls.clear();
        c.run(model.get());
        EXPECT_EQ(g_calls, c.calls) << c.system;
    }
}

TEST(LauncherBindsTexts, KeyCodesAndGenesisPads) {
    struct Case {
        int32_t code;
        const char* text;
    };
    // Codes 513 to 517 are mouse buttons 1 to 5, that is 512 plus the number, and smaller positive
    // codes are SDL scancodes. The codes just past the mouse range and below zero show as unbound.
    const Case keys[] = {{0, "(unbound)"},
                         {SDL_SCANCODE_A, "A"},
                         {513, "Mouse1"},
                         {517, "Mouse5"},
                         {518, "(unbound)"},
                         {-3, "(unbound)"},
                         {SDL_SCANCODE_KP_PLUS, "Keypad +"}};
    for (const Case& c : keys) {
        char text[32];
        launcher_key_code_text(c.code, text);
        EXPECT_STREQ(text, c.text) << c.code;
    }
    struct Pad {
        int kind, index, direction;
        const char* text;
    };
    // A button index without a name is unbound, but an axis without one still gets the general
    // "axis" text. Only a negative direction gives the minus sign, so direction 0 reads as plus.
    const Pad pads[] = {{1, 0, 0, "a"},      {1, 99, 0, "(unbound)"}, {2, 1, -1, "lefty-"},
                        {2, 1, 0, "lefty+"}, {2, 40, 1, "axis+"},     {0, 0, 0, "(unbound)"}};
    for (const Pad& c : pads) {
        char text[32];
        genesis_pad_label(c.kind, c.index, c.direction, text);
        EXPECT_STREQ(text, c.text) << c.kind << " " << c.index;
    }
}

} // namespace
