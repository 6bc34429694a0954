// Keyboard profiles over the consoles' real binding files, each in a fresh folder: names, listing, saving,
// reading, loading, renaming, deleting and which profile the keys in use match.
#include "launcher/bindings/kb_profiles.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/bindings/launcher_binds.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"

namespace {

namespace fs = std::filesystem;

// Device names are refused in any letter case and also before a dot, as in "LPT9.txt", but not as
// the mere start of a longer word such as "console". "com" and "lpt" need a digit to count. The
// longest accepted name has 32 characters; the next entry has 33.
TEST(KbProfileNames, FollowTheRulesInOrder) {
    const struct {
        const char* name;
        // 0 accepts the name, 1 refuses it as malformed, and 2 marks the reserved name Default,
        // whatever its letter case.
        int result;
    } cases[] = {
        {"a", 0},
        {"Arcade (2) +x_y-z.v", 0},
        {"com", 0},
        {"lpt", 0},
        {"auxiliary", 0},
        {"console", 0},
        {"aux", 1},
        {"Nul.ini", 1},
        {"com7", 1},
        {"LPT9.txt", 1},
        {"Con.profile", 1},
        {"COM0", 1},
        {"", 1},
        {nullptr, 1},
        {" lead", 1},
        {"trail.", 1},
        {".dot", 1},
        {"trail ", 1},
        {"a*b", 1},
        {"a/b", 1},
        {"caf\xc3\xa9", 1},
        {"0123456789012345678901234567890x", 0},
        {"0123456789012345678901234567890xy", 1},
        {"Default", 2},
        {"DEFAULT", 2},
        {"default", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zui_kbp_check_name(c.name), c.result) << (c.name ? c.name : "(null)");
}

TEST(KbProfileIds, ComeFromTheButtonLabels) {
    // Letters turn to lower case and other bytes to one underscore apiece. "Play / Pause"
    // therefore gets three in a row, and the last label gets three as well: one for the hyphen and
    // two for the two UTF-8 bytes of its accented letter. An empty label falls back to its index,
    // as in button3.
    const LauncherPadButton buttons[] = {{"D-Pad Up", 0},
                                         {"Play / Pause", 1},
                                         {"A very long label for one button", 2},
                                         {"", 3},
                                         {"C-\xc3\xa9", 4}};
    LauncherSystemProfile profile{};
    profile.id = "test";
    profile.buttons = buttons;
    profile.button_count = 5;
    LauncherKbLabelIds labels;
    const char* const* ids = kb_label_ids(&profile, &labels);
    EXPECT_STREQ(ids[0], "d_pad_up");
    EXPECT_STREQ(ids[1], "play___pause");
    EXPECT_STREQ(ids[2], "a_very_long_label_for_o"); // 23 characters
    EXPECT_STREQ(ids[3], "button3");
    EXPECT_STREQ(ids[4], "c___");
    // Only five buttons exist, yet the table goes on with numbered names up to index 31, so an
    // index past button_count still finds a usable id.
    EXPECT_STREQ(ids[5], "button5");
    EXPECT_STREQ(ids[31], "button31");
}

// The buffer starts uninitialised, so the function must write at least an empty string even where
// a console has no profile folder, as in settings mode.
std::string profiles_dir(const LauncherModel* m) {
    char folder[1024];
    launcher_binds_kb_profiles_dir(m, folder, sizeof folder);
    return folder;
}

// One console in file mode with its binding files and its profile folder in a fresh folder.
struct Console {
    // The order of these members matters. The folder comes first because the variable's path is
    // built from it, and the port comes before the model made from it. Destruction runs backwards,
    // so the model goes before its port and the folder goes last.
    test::TempDir dir;
    test::ScopedVariable folder_variable;
    test::FakePort port;
    std::unique_ptr<test::PortModel> model;
    LauncherKbBuiltAdapter built{};
    // Stays null when the bindings live in the settings; keys() and set() read through it, so they
    // need a console in file mode.
    const zui_kbp_adapter* a = nullptr;
    char store[1024] = {};

    explicit Console(const std::string& system, int in_settings = 0)
        : folder_variable("ZORVAT_UI_KEYBOARD_PROFILES_DIR", (dir / "profiles").c_str()),
          port("system = " + system + "\nbindings_in_settings = " + std::to_string(in_settings)) {
        model = std::make_unique<test::PortModel>(port);
        // The name of the binding file depends on the console; those not listed here share
        // keybinds.ini.
        std::string file = system == "n64"       ? "input.cfg"
                           : system == "genesis" ? "settings.ini"
                           : system == "gb"      ? "runtime_prefs.ini"
                                                 : "keybinds.ini";
        // Neither file exists in the fresh folder, so this load runs against absent files. It
        // comes before the adapter is asked for.
        launcher_binds_load(m(), (dir / "config.ini").c_str(), (dir / file).c_str());
        a = kb_adapter(m(), &built, store, sizeof store);
    }
    LauncherModel* m() { return model->get(); }
    fs::path folder() const { return dir / "profiles" / port.game.system_id; }
    // Takes a player counted from 0, while the launcher_binds functions count from 1. The keys run
    // action by action with the slots side by side: with two slots, index 0 is the first action's
    // main key, 1 its alternate and 2 the second action's main key.
    std::vector<int32_t> keys(int player) const {
        std::vector<int32_t> out;
        for (int action = 0; action < a->actions; ++action)
            for (int slot = 0; slot < a->slots; ++slot)
                out.push_back(a->get(a, store, player, action, slot));
        return out;
    }
    // The adapter applies a player's keys as a whole, so the current ones are read, one main key
    // is replaced and the full set goes back. Passing a shorter list would make it read past the
    // end.
    void set(int player, int action, int32_t code) {
        std::vector<int32_t> values = keys(player);
        values[action * a->slots] = code;
        a->apply(a, store, player, values.data());
    }
    std::vector<std::string> list() {
        char entries[16][kKbpEntrySize];
        int n = launcher_binds_kb_profile_list(m(), entries, 16);
        // The two pointers form a range over the rows of the array, and each row becomes one
        // string.
        return {entries, entries + n};
    }
    std::string in_use(int player) {
        // Filled beforehand so that an empty answer has to be written by the call and can't come
        // from an untouched buffer.
        char name[kKbpEntrySize] = "junk";
        launcher_binds_kb_profile_in_use(m(), player, name, sizeof name);
        return name;
    }
};

TEST(KbProfiles, EveryConsoleSavesLoadsAndMatchesItsKeys) {
    const struct {
        const char* system;
        int players, actions, slots;
        // Null where the first action's id isn't checked.
        const char* first_id;
    } cases[] = {
        {"nes", 4, 8, 1, "up"},     {"genesis", 2, 12, 1, "up"}, {"gb", 1, 8, 2, "up"},
        {"psx", 5, 24, 2, "up"},    {"n64", 4, 18, 2, nullptr},  {"snes", 8, 12, 1, nullptr},
        {"gba", 8, 10, 1, nullptr}, {"3do", 8, 11, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        Console con(c.system);
        ASSERT_NE(con.a, nullptr);
        EXPECT_STREQ(con.a->system_id, c.system);
        EXPECT_EQ(con.a->players, c.players);
        EXPECT_EQ(con.a->actions, c.actions);
        EXPECT_EQ(con.a->slots, c.slots);
        if (c.first_id) {
            EXPECT_STREQ(con.a->action_ids[0], c.first_id);
        }
        EXPECT_EQ(profiles_dir(con.m()), con.folder().string());
        // The generic store keeps the keys of the file read before when the new one is absent.
        launcher_binds_reset_player(con.m(), 1);
        // Right after a reset the keys equal the built-in profile, although no file of that name
        // exists.
        EXPECT_EQ(con.in_use(1), "Default");
        // A key no console has by default: the GB store moves a key off any other row that holds it.
        con.set(0, 0, SDL_SCANCODE_KP_7);
        // Changed keys that no profile holds give an empty name, not the name of the profile last
        // loaded.
        EXPECT_EQ(con.in_use(1), "");
        EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 1, "Mine", 0), ZUI_KBP_OK);
        EXPECT_TRUE(fs::exists(con.folder() / "Mine.ini"));
        EXPECT_FALSE(fs::exists(con.folder() / "Mine.ini.tmp"));
        // The new profile is found at once, so saving must also refresh what the matching
        // remembers about the folder.
        EXPECT_EQ(con.in_use(1), "Mine");
        EXPECT_EQ(launcher_binds_kb_profile_load(con.m(), 1, "Default"), ZUI_KBP_OK);
        EXPECT_NE(con.keys(0)[0], SDL_SCANCODE_KP_7);
        EXPECT_EQ(con.in_use(1), "Default");
        // The lookup ignores letter case when no exact spelling exists: "mine" opens Mine.ini, and
        // the name reported below is the file's own spelling.
        EXPECT_EQ(launcher_binds_kb_profile_load(con.m(), 1, "mine"), ZUI_KBP_OK);
        EXPECT_EQ(con.keys(0)[0], SDL_SCANCODE_KP_7);
        EXPECT_EQ(con.in_use(1), "Mine");
        EXPECT_EQ(launcher_binds_kb_profiles_supported(con.m(), c.players), 1);
        // Players count from 1 here, so with four players number 4 is supported and number 5 is
        // not.
        EXPECT_EQ(launcher_binds_kb_profiles_supported(con.m(), std::min(c.players, 8) + 1), 0);
    }
}

TEST(KbProfiles, ListDefaultFirstThenTheValidFilesInOrder) {
    Console con("nes");
    // A folder with the right ending must not be listed as a profile.
    fs::create_directories(con.folder() / "folder.ini");
    // Only zeta, Alpha and alpha survive. Both spellings of Default give way to the built-in
    // entry, "a*b" and "aux" break the name rules, and the last name has 40 characters. The pairs
    // that differ in case need a case-sensitive folder to exist as separate files.
    for (const char* name : {"zeta", "Alpha", "alpha", "Default", "DEFAULT", "a*b", "aux",
                             "0123456789012345678901234567890123456789"})
        test::write_text(con.folder() / (std::string(name) + ".ini"), "[player1]\nup = W\n");
    test::write_text(con.folder() / "notes.txt", "");
    EXPECT_EQ(con.list(), (std::vector<std::string>{"Default", "Alpha", "alpha", "zeta"}));
    char two[2][kKbpEntrySize];
    // The count is what was written, not what exists: with room for two entries the answer is 2,
    // although the full list has four.
    EXPECT_EQ(zui_kbp_list(con.folder().c_str(), two, 2), 2);
    EXPECT_EQ(zui_kbp_list(con.folder().c_str(), two, 0), 0);
    // A missing folder isn't an error: the built-in Default is still listed.
    EXPECT_EQ(zui_kbp_list((con.dir / "absent").c_str(), two, 2), 1);
    EXPECT_EQ(kbp_order("Alpha", "alpha") < 0, true);
    // Letter case is ignored first and only breaks ties. Plain byte order would put "Beta" before
    // "alpha", because capitals have lower codes.
    EXPECT_EQ(kbp_order("alpha", "Beta") < 0, true);
}

TEST(KbProfiles, SaveKeepsAnExistingSpellingAndWritesTheTextFormat) {
    Console con("nes");
    fs::create_directories(con.folder());
    test::write_text(con.folder() / "ARCADE.ini", "[player1]\nup = W\n");
    // Player index 2 here is player 3 in the calls below.
    con.set(2, 0, SDL_SCANCODE_I);
    // "Arcade" meets ARCADE.ini despite the different case. With the last argument 0 the file must
    // stay as it was; with 1 it is replaced under its old spelling, so no second file appears.
    EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 3, "Arcade", 0), ZUI_KBP_EXISTS);
    EXPECT_EQ(test::read_text(con.folder() / "ARCADE.ini"), "[player1]\nup = W\n");
    EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 3, "Arcade", 1), ZUI_KBP_OK);
    EXPECT_EQ(test::file_names(con.folder()), (std::vector<std::string>{"ARCADE.ini"}));
    std::string text = test::read_text(con.folder() / "ARCADE.ini");
    // The section is player1 although the keys came from player 3. That lets a profile be loaded
    // onto another player. The search stops at the first action, so this compares the whole
    // heading.
    EXPECT_EQ(text.substr(0, text.find("up ")),
              "# nes keyboard profile: one player's keys. The file name is the\n"
              "# profile's name. Values are SDL key names, which name a key by its\n"
              "# place on the keyboard; \"None\" leaves an input unbound.\n"
              "\n"
              "[player1]\n");
    EXPECT_NE(text.find("\nup        = I\n"), std::string::npos) << text;
    // A profile of player 3 loads onto player 1.
    EXPECT_EQ(launcher_binds_kb_profile_load(con.m(), 1, "arcade"), ZUI_KBP_OK);
    EXPECT_EQ(con.keys(0)[0], SDL_SCANCODE_I);
    // The overwrite flag lifts neither the reservation of Default nor the name rules. Player 5
    // fails because this console has four.
    EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 1, "Default", 1), ZUI_KBP_RESERVED);
    EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 1, "a*b", 1), ZUI_KBP_BAD_NAME);
    EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 5, "P5", 1), ZUI_KBP_FAILED);
}

TEST(KbProfiles, SaveMakesTheFolderLevelByLevelAndWritesAlternates) {
    Console con("gb");
    std::vector<int32_t> values = con.keys(0);
    values[1] = SDL_SCANCODE_SPACE; // the alternate of "up"
    con.a->apply(con.a, con.store, 0, values.data());
    // Neither the profiles folder nor the console's folder inside it exists yet, so the save has
    // to create two levels.
    ASSERT_FALSE(fs::exists(con.dir / "profiles"));
    EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 1, "Two", 0), ZUI_KBP_OK);
    std::string text = test::read_text(con.folder() / "Two.ini");
    EXPECT_NE(text.find("unbound; a second name after a comma is the alternate key.\n"), std::string::npos);
    // The alternate follows the main key after a comma. The main key itself isn't spelled out,
    // since it is whatever the console starts with.
    EXPECT_NE(text.find(", Space\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ndown      = "), std::string::npos) << text;
}

TEST(KbProfiles, ReadingTakesDefaultsNamesAndAliases) {
    Console con("nes");
    fs::create_directories(con.folder());
    std::vector<int32_t> defaults = con.keys(0);
    // Action and key names ignore case and surrounding spaces, and short forms such as esc and
    // lshift work. The section name is matched exactly, so [Player1] doesn't count. None, an empty
    // value and a mouse name on this console leave the input unbound. A file that gives the player
    // no known action in the right section has no keys and is refused.
    const struct {
        const char* text;
        int player; // 1-based
        int result; // of loading it
        int32_t up; // action 0 afterwards (-1: unchanged)
        int32_t a;  // action 4 afterwards (-1: the default)
    } cases[] = {
        {"[player1]\nUP = Space\n", 1, ZUI_KBP_OK, SDL_SCANCODE_SPACE, -1},
        {"[player1]\nup = SPACE\na = esc\n", 1, ZUI_KBP_OK, SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE},
        {"# c\n; c\n\n  [player1]  \n  up  =  space  \na = lshift\n", 1, ZUI_KBP_OK, SDL_SCANCODE_SPACE,
         SDL_SCANCODE_LSHIFT},
        {"[player1]\nup = None\na =\n", 1, ZUI_KBP_OK, 0, 0},
        {"[player1]\nup = Mouse2\n", 1, ZUI_KBP_OK, 0, -1},
        {"[player2]\nup = J\n", 2, ZUI_KBP_OK, SDL_SCANCODE_J, -1},
        {"[player2]\nup = J\n", 1, ZUI_KBP_NO_KEYS, -1, -1},
        {"[Player1]\nup = J\n", 1, ZUI_KBP_NO_KEYS, -1, -1},
        {"[player1]\nunknown = J\n", 1, ZUI_KBP_NO_KEYS, -1, -1},
        {"[other]\nup = J\n[player1]\n", 1, ZUI_KBP_NO_KEYS, -1, -1},
        {"up = J\n", 1, ZUI_KBP_NO_KEYS, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        launcher_binds_kb_profile_load(con.m(), c.player, "Default");
        // Moves action 4 away from its default. A file that doesn't mention it must then bring the
        // default back, while a refused file must leave this Q in place.
        con.set(c.player - 1, 4, SDL_SCANCODE_Q);
        std::vector<int32_t> before = con.keys(c.player - 1);
        test::write_text(con.folder() / "Hand.ini", c.text);
        EXPECT_EQ(launcher_binds_kb_profile_load(con.m(), c.player, "Hand"), c.result);
        std::vector<int32_t> after = con.keys(c.player - 1);
        // Expected values of -1 for up occur just in the refused cases, where the key must be the
        // one held before loading.
        EXPECT_EQ(after[0], c.up < 0 ? before[0] : c.up);
        if (c.result == ZUI_KBP_OK) {
            EXPECT_EQ(after[4], c.a < 0 ? con.a->def(con.a, c.player - 1, 4, 0) : c.a);
        } else {
            EXPECT_EQ(after, before);
        }
    }
    EXPECT_EQ(launcher_binds_kb_profile_load(con.m(), 1, "Absent"), ZUI_KBP_NOT_FOUND);
    EXPECT_EQ(launcher_binds_kb_profile_load(con.m(), 1, "a*"), ZUI_KBP_BAD_NAME);
    // This function takes a path instead of a profile name and answers 1 or 0, not with the
    // profile result codes. The ending of the file doesn't matter, as the .txt file below shows.
    EXPECT_EQ(launcher_binds_load_keyboard_file(con.m(), 1, (con.dir / "absent.ini").c_str()), 0);
    test::write_text(con.dir / "elsewhere.txt", "[player1]\nup = F\n");
    EXPECT_EQ(launcher_binds_load_keyboard_file(con.m(), 1, (con.dir / "elsewhere.txt").c_str()), 1);
    EXPECT_EQ(con.keys(0)[0], SDL_SCANCODE_F);
    // The file names only up, so the a button is back at the key it had when the test began.
    EXPECT_EQ(con.keys(0)[4], defaults[4]);
}

TEST(KbProfiles, MouseNamesBelongToTheSnesStoreOnly) {
    Console con("snes");
    fs::create_directories(con.folder());
    // Mouse names count from 1 and codes from kBindingMouseFirst, so an offset of 2 is written as
    // Mouse3 and mouse2 reads back as an offset of 1. On the nes console the same name leaves the
    // input unbound.
    con.set(0, 0, kBindingMouseFirst + 2);
    EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 1, "Mouse", 0), ZUI_KBP_OK);
    EXPECT_NE(test::read_text(con.folder() / "Mouse.ini").find(" = Mouse3\n"), std::string::npos);
    test::write_text(con.folder() / "Hand.ini", "[player1]\nup = mouse2\n");
    EXPECT_EQ(launcher_binds_kb_profile_load(con.m(), 1, "Hand"), ZUI_KBP_OK);
    EXPECT_EQ(con.keys(0)[0], kBindingMouseFirst + 1);
}

TEST(KbProfiles, InUsePrefersDefaultThenTheFirstInOrder) {
    Console con("nes");
    // Plain holds the same keys as the built-in profile, which makes two matches; Default wins.
    EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 1, "Plain", 0), ZUI_KBP_OK);
    EXPECT_EQ(con.in_use(1), "Default");
    con.set(0, 5, SDL_SCANCODE_G);
    EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 1, "zed", 0), ZUI_KBP_OK);
    // zed and Bee hold the same keys. Bee is reported although it was saved later, so the order of
    // the list decides and not the time of saving.
    EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 1, "Bee", 0), ZUI_KBP_OK);
    EXPECT_EQ(con.in_use(1), "Bee");
    con.set(0, 5, SDL_SCANCODE_H);
    EXPECT_EQ(con.in_use(1), "");
    con.set(0, 5, SDL_SCANCODE_G);
    EXPECT_EQ(con.in_use(1), "Bee");
    // A file changed behind the engine's back shows once the list is opened again.
    test::write_text(con.folder() / "Bee.ini", "[player1]\nup = Z\n");
    // The file now holds other keys, but the answer still comes from what was read earlier. Once
    // that is dropped, Bee no longer matches and zed is the next in order.
    EXPECT_EQ(con.in_use(1), "Bee");
    zui_kbp_invalidate();
    EXPECT_EQ(con.in_use(1), "zed");
    // Players run from 1 to 4 on this console, so 0 and 5 lie just outside and get an empty name.
    EXPECT_EQ(con.in_use(0), "");
    EXPECT_EQ(con.in_use(5), "");
}

TEST(KbProfiles, RenameAndDelete) {
    Console con("nes");
    for (const char* name : {"One", "Two"})
        ASSERT_EQ(launcher_binds_kb_profile_save_as(con.m(), 1, name, 0), ZUI_KBP_OK);
    // A change of case alone is allowed: the name found when ignoring case is the file being
    // renamed, so it doesn't count as taken. The listing below shows that the file on disk takes
    // the new spelling.
    EXPECT_EQ(launcher_binds_kb_profile_rename(con.m(), "one", "ONE"), ZUI_KBP_OK);
    EXPECT_EQ(test::file_names(con.folder()), (std::vector<std::string>{"ONE.ini", "Two.ini"}));
    EXPECT_EQ(launcher_binds_kb_profile_rename(con.m(), "ONE", "ONE"), ZUI_KBP_OK);
    // Another profile's name counts as taken even in a different case: "two" meets Two.ini.
    EXPECT_EQ(launcher_binds_kb_profile_rename(con.m(), "ONE", "two"), ZUI_KBP_EXISTS);
    // Default is protected from both sides: it can't be renamed, and no other profile can take its
    // name.
    EXPECT_EQ(launcher_binds_kb_profile_rename(con.m(), "Default", "X"), ZUI_KBP_RESERVED);
    EXPECT_EQ(launcher_binds_kb_profile_rename(con.m(), "ONE", "default"), ZUI_KBP_RESERVED);
    EXPECT_EQ(launcher_binds_kb_profile_rename(con.m(), "ONE", "a*"), ZUI_KBP_BAD_NAME);
    EXPECT_EQ(launcher_binds_kb_profile_rename(con.m(), "a*", "X"), ZUI_KBP_BAD_NAME);
    EXPECT_EQ(launcher_binds_kb_profile_rename(con.m(), "Absent", "X"), ZUI_KBP_NOT_FOUND);
    EXPECT_EQ(launcher_binds_kb_profile_rename(con.m(), "ONE", "Three"), ZUI_KBP_OK);
    EXPECT_EQ(con.list(), (std::vector<std::string>{"Default", "Three", "Two"}));
    EXPECT_EQ(launcher_binds_kb_profile_delete(con.m(), "DEFAULT"), ZUI_KBP_RESERVED);
    EXPECT_EQ(launcher_binds_kb_profile_delete(con.m(), "a*"), ZUI_KBP_BAD_NAME);
    EXPECT_EQ(launcher_binds_kb_profile_delete(con.m(), "Absent"), ZUI_KBP_NOT_FOUND);
    EXPECT_EQ(launcher_binds_kb_profile_delete(con.m(), "three"), ZUI_KBP_OK);
    EXPECT_EQ(con.list(), (std::vector<std::string>{"Default", "Two"}));
}

// In a case-sensitive folder two profiles may differ in case only: each stays reachable under its own
// spelling and a rename never writes over the other.
TEST(KbProfiles, NamesDifferingInCaseStayApart) {
    Console con("nes");
    ASSERT_EQ(launcher_binds_kb_profile_save_as(con.m(), 1, "Alpha", 0), ZUI_KBP_OK);
    // Written directly, because saving as "alpha" would find Alpha.ini when ignoring case and
    // report that it exists.
    test::write_text(con.folder() / "alpha.ini", "[player1]\nup = Y\n");
    // An exact spelling goes before a match that ignores case. Loading Alpha.ini by mistake would
    // give the starting key instead of Y.
    EXPECT_EQ(launcher_binds_kb_profile_load(con.m(), 1, "alpha"), ZUI_KBP_OK);
    EXPECT_EQ(con.keys(0)[0], SDL_SCANCODE_Y);
    // This looks like a change of case alone, but the target is a separate file here. The rename
    // must fail and keep both files.
    EXPECT_EQ(launcher_binds_kb_profile_rename(con.m(), "alpha", "Alpha"), ZUI_KBP_FAILED);
    EXPECT_EQ(test::read_text(con.folder() / "alpha.ini"), "[player1]\nup = Y\n");
    EXPECT_EQ(launcher_binds_kb_profile_delete(con.m(), "alpha"), ZUI_KBP_OK);
    EXPECT_EQ(test::file_names(con.folder()), (std::vector<std::string>{"Alpha.ini"}));
}

TEST(KbProfiles, LoadingDefaultReportsAResetThatMissed) {
    // Static so that the lambdas below can reach the keys without capturing anything; a lambda
    // with a capture wouldn't convert to the adapter's plain function pointers.
    static int32_t s_keys[2] = {5, 6};
    zui_kbp_adapter a{};
    a.system_id = "fake";
    a.players = 1;
    a.actions = 2;
    a.slots = 1;
    static const char* const ids[] = {"one", "two"};
    a.action_ids = ids;
    a.get = [](const zui_kbp_adapter*, const char*, int, int action, int) { return s_keys[action]; };
    // The defaults are 10 for the first action and 11 for the second.
    a.def = [](const zui_kbp_adapter*, int, int action, int) { return 10 + action; };
    a.apply = [](const zui_kbp_adapter*, const char*, int, const int32_t* v) {
        s_keys[0] = v[0], s_keys[1] = v[1];
    };
    // This reset puts the first key right and leaves 99 where 11 belongs. Loading Default has to
    // compare the keys afterwards to notice it.
    a.reset = [](const zui_kbp_adapter*, const char*, int) { s_keys[0] = 10, s_keys[1] = 99; };
    EXPECT_EQ(zui_kbp_load(&a, "", "Default", "", 0), ZUI_KBP_FAILED);
    a.reset = [](const zui_kbp_adapter*, const char*, int) { s_keys[0] = 10, s_keys[1] = 11; };
    EXPECT_EQ(zui_kbp_load(&a, "", "default", "", 0), ZUI_KBP_OK);
    // Without a reset function the load applies the defaults itself, which turns the 1 set below
    // into 10.
    a.reset = nullptr;
    s_keys[0] = 1;
    EXPECT_EQ(zui_kbp_load(&a, "", "Default", "", 0), ZUI_KBP_OK);
    EXPECT_EQ(s_keys[0], 10);
    // Player 1 is out of range because this function counts from 0 and the adapter has one player.
    EXPECT_EQ(zui_kbp_load(&a, "", "Default", "", 1), ZUI_KBP_FAILED);
    // Three keys for one action are more than the engine accepts, even for the built-in profile.
    a.slots = 3;
    EXPECT_EQ(zui_kbp_load(&a, "", "Default", "", 0), ZUI_KBP_FAILED);
}

TEST(KbProfiles, StampIsFnv1aOverTheKeysLittleEndian) {
    for (const char* system : {"nes", "gb"}) {
        SCOPED_TRACE(system);
        Console con(system);
        con.set(0, 1, 0x1E5); // a value above one byte, so that the byte order counts
        // Works out the same hash on its own, so the test doesn't compare the engine with itself.
        // Python's integers don't wrap, hence the mask to 32 bits after each multiplication, and
        // signed=True lets negative key codes through.
        std::string script = "import sys\nh=0x811C9DC5\nfor v in sys.argv[1:]:\n"
                             "  for b in int(v).to_bytes(4,'little',signed=True):\n"
                             "    h=((h^b)*16777619)&0xFFFFFFFF\nprint('%08x'%h)\n";
        std::vector<std::string> command = {"python3", "-c", script};
        // The order counts, because the hash depends on it: action by action, with the alternate
        // right after its main key on the console with two slots.
        for (int32_t key : con.keys(0))
            command.push_back(std::to_string(key));
        test::ProcessResult python = test::run_process(command);
        ASSERT_EQ(python.exit_code, 0) << python.err;
        char stamp[16];
        // Eight digits with leading zeros and a newline, to equal what Python's print puts out.
        snprintf(stamp, sizeof stamp, "%08x\n", launcher_binds_kb_keys_stamp(con.m(), 1));
        EXPECT_EQ(python.out, stamp);
    }
}

TEST(KbProfiles, FolderFromTheVariablesInTurn) {
    // Empty variables count as not set. That leaves XDG_CONFIG_HOME as the first usable place,
    // ahead of HOME.
    test::ScopedVariable no_psx("PSXZORVAT_KEYBOARD_PROFILES_DIR", "");
    test::ScopedVariable no_shared("ZORVAT_UI_KEYBOARD_PROFILES_DIR", "");
    test::ScopedVariable appdata("APPDATA", "");
    test::ScopedVariable xdg("XDG_CONFIG_HOME", "/x");
    test::ScopedVariable home("HOME", "/h");
    char out[1024];
    // Puts the return value and the text in one string, so a single comparison covers both. The
    // call is made first, because it fills the buffer that is read next.
    auto dir = [&](const zui_kbp_adapter* a) {
        int ok = zui_kbp_dir(a, out, sizeof out);
        return std::to_string(ok) + ":" + out;
    };
    EXPECT_EQ(dir(&kKbNes), "1:/x/zorvat-ui/keyboard-profiles/nes");
    EXPECT_EQ(dir(&kPsxAdapter), "1:/x/psxzorvat/keyboard-profiles");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(dir(&kKbNes), "1:/h/.config/zorvat-ui/keyboard-profiles/nes");
    setenv("APPDATA", "/a", 1);
    EXPECT_EQ(dir(&kKbGenesis), "1:/a/zorvat-ui/keyboard-profiles/genesis");
    setenv("ZORVAT_UI_KEYBOARD_PROFILES_DIR", "/s", 1);
    // The shared variable names a parent, so the console's id is added to it. The psx variable
    // checked next names the folder itself and gets nothing added; it wins over the shared one and
    // has no effect on ps2.
    EXPECT_EQ(dir(&kPsxAdapter), "1:/s/psx");
    setenv("PSXZORVAT_KEYBOARD_PROFILES_DIR", "/p", 1);
    EXPECT_EQ(dir(&kPsxAdapter), "1:/p");
    EXPECT_EQ(dir(&kPs2Adapter), "1:/s/ps2");
    // Four bytes can't hold the path. The answer is 0 with an empty string, so a caller doesn't
    // end up with a shortened path to some other folder.
    EXPECT_EQ(zui_kbp_dir(&kKbNes, out, 4), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(dir(nullptr), "0:");
}

TEST(KbProfiles, SettingsModeOffersNone) {
    for (const char* system : {"nes", "snes", "psx", "n64", "genesis", "gb", "3do"}) {
        SCOPED_TRACE(system);
        Console con(system, 1);
        EXPECT_EQ(con.a, nullptr);
        EXPECT_EQ(launcher_binds_kb_profiles_supported(con.m(), 1), 0);
        EXPECT_EQ(profiles_dir(con.m()), "");
        // Not even Default is listed, unlike a console in file mode whose folder is missing, which
        // still lists that one entry.
        EXPECT_EQ(con.list().size(), 0u);
        EXPECT_EQ(con.in_use(1), "");
        EXPECT_EQ(launcher_binds_kb_keys_stamp(con.m(), 1), 0u);
        // The names in these calls are well formed, so the failure comes from the mode and not
        // from the name rules. Loading Default fails as well, although it needs no file.
        EXPECT_EQ(launcher_binds_kb_profile_save_as(con.m(), 1, "Mine", 0), ZUI_KBP_FAILED);
        EXPECT_EQ(launcher_binds_kb_profile_load(con.m(), 1, "Default"), ZUI_KBP_FAILED);
        EXPECT_EQ(launcher_binds_kb_profile_rename(con.m(), "A", "B"), ZUI_KBP_FAILED);
        EXPECT_EQ(launcher_binds_kb_profile_delete(con.m(), "A"), ZUI_KBP_FAILED);
        EXPECT_EQ(launcher_binds_load_keyboard_file(con.m(), 1, "x.ini"), 0);
        // Checked last, so it covers the calls above: a refused save must not leave a folder
        // behind.
        EXPECT_FALSE(fs::exists(con.dir / "profiles"));
    }
}

} // namespace
