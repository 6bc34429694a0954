// The N64 input.cfg, the Genesis lines of settings.ini and the GB/GBC lines of runtime_prefs.ini: what each
// writes, what it reads, and which lines of the shared files it keeps.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "launcher/bindings/console_files.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"

namespace {

TEST(N64Input, DefaultsWrittenAndReadBack) {
    test::TempDir folder;
    std::string path = (folder / "input.cfg").string();
    zui_n64_binds_init(path.c_str());
    EXPECT_FALSE(std::filesystem::exists(path)); // created at the first change
    zui_n64_binds_reset_device(path.c_str(), 0);
    // The expected bytes come from a separate script, so a mistake in the defaults cannot hide by
    // being used on both sides.
    EXPECT_EQ(test::read_text(path), test::run_script("tests/launcher/keyboard_files.py", {"n64"}));
    zui_n64_binds_init(path.c_str());
    for (int device = 0; device < 2; ++device)
        for (int input = 0; input < 18; ++input)
            for (int slot = 0; slot < 2; ++slot) {
                // The results start at 9, a kind that the Labels test does not know, so a getter
                // that leaves its outputs alone is noticed at each position.
                int kind = 9, value = 9, want_kind = 0, want_value = 0;
                zui_n64_binds_get(path.c_str(), device, input, slot, &kind, &value);
                zui_n64_binds_default(device, input, slot, &want_kind, &want_value);
                EXPECT_EQ(kind, want_kind);
                EXPECT_EQ(value, want_value);
            }
}

TEST(N64Input, ReadingRules) {
    test::TempDir folder;
    std::string path = (folder / "input.cfg").string();
    // Order counts here: reading a slot 0 line clears slot 1, so the 44 given to Z first is lost.
    // The three A lines fail on the small letter, on slot 2 and on the lack of a slot, and the B
    // line on the blank before the colon; such lines leave the defaults 27 and 29. "none" does
    // count and empties L, while the commented line leaves R at 8.
    test::write_text(path,
                     "kb.Z.1=key:44\nkb.Z.0=key:225\npad.START.0=key:5\npad.START.1=joyaxis-:2\n"
                     "kb.a.0=key:4\nkb.A.2=key:4\nkb.A=key:4\nkb.B.0=key :6\nkb.L.0=none\n# kb.R.0=key:1\n");
    zui_n64_binds_init(path.c_str());
    int kind = 0, value = 0;
    zui_n64_binds_get(path.c_str(), 0, 2, 1, &kind, &value);
    EXPECT_EQ(kind, 0); // the slot-0 line after it cleared it
    zui_n64_binds_get(path.c_str(), 1, 3, 1, &kind, &value);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(zui_n64_binds_get(path.c_str(), 0, 0, 0, nullptr, nullptr),
              27); // the bad lines changed nothing
    EXPECT_EQ(zui_n64_binds_get(path.c_str(), 0, 1, 0, nullptr, nullptr), 29);
    EXPECT_EQ(zui_n64_binds_get(path.c_str(), 0, 8, 0, &kind, nullptr), -1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(zui_n64_binds_get(path.c_str(), 0, 9, 0, nullptr, nullptr), 8);
    EXPECT_EQ(zui_n64_binds_get(path.c_str(), 2, 0, 0, &kind, &value), -1);

    // Kind 0 empties the position, and the whole file is written anew, slot 0 before slot 1. That
    // order keeps START's second key, 88, when the file is read again. It also lets an empty
    // second slot go without a line, because the slot 0 line clears it on reading.
    zui_n64_binds_set(path.c_str(), 0, 3, 0, 0, 0);
    std::string text = test::read_text(path);
    EXPECT_NE(text.find("\nkb.START.0=none\nkb.START.1=key:88\nkb.DPAD_UP.0=key:82\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("kb.Z.1="), std::string::npos); // an empty second slot is left out
    // Reading again shows that "none" is remembered as empty and does not fall back to the
    // default.
    zui_n64_binds_init(path.c_str());
    EXPECT_EQ(zui_n64_binds_get(path.c_str(), 0, 3, 0, &kind, nullptr), -1);
}

TEST(N64Input, Labels) {
    struct Case {
        int kind, value;
        const char* text;
    };
    // Numbers without a name of their own get a general text: key 600 becomes "Key 600", button 15
    // "Button", axis 9 "Axis-". Kinds 3 and 4, like 6 and 7, are the two directions of an axis.
    const Case cases[] = {{1, SDL_SCANCODE_X, "X"}, {1, 600, "Key 600"},     {2, 11, "D-Pad Up"},
                          {2, 15, "Button"},        {3, 0, "L-Stick Right"}, {4, 1, "L-Stick Up"},
                          {4, 9, "Axis-"},          {5, 3, "Btn 3"},         {6, 2, "Axis 2+"},
                          {7, 2, "Axis 2-"},        {0, -1, "\xE2\x80\x94"}};
    for (const Case& c : cases) {
        char text[32];
        zui_n64_binds_label(c.kind, c.value, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.kind << " " << c.value;
    }
}

TEST(GenesisSettings, ReadingAndPlayerSections) {
    test::TempDir folder;
    std::string path = (folder / "settings.ini").string();
    // Unlike in the N64 file, a value that cannot be read empties the entry: "pad.A = nothing"
    // gives kind 0 and "key.B = x" gives 0, not the default. An axis without a sign gets direction
    // 1. The commented C line changes nothing, so that key keeps its default 6.
    test::write_text(
        path, "[video]\nscale = 3\n[input.p1]\n  key.Up = 26\npad.Start = axis:3:-\npad.Mode = axis:3\n"
              "pad.A = nothing\nkey.B = x\n# key.C = 1\n[input.p1\nkey.X = 9\n");
    zui_genesis_binds_init(path.c_str());
    EXPECT_EQ(zui_genesis_binds_get_key(path.c_str(), 0, 0), 26);
    int kind = 0, index = 0, direction = 0;
    // The return value is -1 for an axis; its kind and index come back through the pointers.
    EXPECT_EQ(zui_genesis_binds_get_pad(path.c_str(), 0, 7, &kind, &index, &direction), -1);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(index, 3);
    zui_genesis_binds_get_pad(path.c_str(), 0, 11, &kind, &index, &direction);
    EXPECT_EQ(direction, 1);
    zui_genesis_binds_get_pad(path.c_str(), 0, 4, &kind, &index, &direction);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(zui_genesis_binds_get_key(path.c_str(), 0, 5), 0);
    EXPECT_EQ(zui_genesis_binds_get_key(path.c_str(), 0, 6), 6);
    EXPECT_EQ(zui_genesis_binds_get_key(path.c_str(), 0, 8), 9); // "[input.p1" is no header: still player 1
    EXPECT_EQ(zui_genesis_binds_get_key(path.c_str(), 1, 0), 12);

    test::write_text(path, "[video]\nscale = 3\n[input.p1]\n  key.Up = 26\npad.Start = axis:3:-\n\n");
    zui_genesis_binds_init(path.c_str());
    const std::string before = test::read_text(path);
    // Player 2 has no section yet, so one is added with all its entries, not just the changed one.
    // Direction 0 is written as "+", giving "axis:1:+" for Up.
    zui_genesis_binds_set_pad(path.c_str(), 1, 0, 2, 1, 0);
    std::string text = test::read_text(path);
    ASSERT_EQ(text.compare(0, before.size(), before), 0) << text; // the other sections untouched
    std::string added = text.substr(before.size());
    EXPECT_EQ(added.find("[input.p2]\nkey.Up = 12\nkey.Down = 14\n"), 0u)
        << added; // after the empty last line
    EXPECT_NE(added.find("\npad.Up = axis:1:+\npad.Down = button:12\n"), std::string::npos) << added;
    // One header, 12 keys and 12 pad entries make 25 lines.
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 25);

    // Player 1's section exists but is incomplete: the Up line is replaced where it stands, Start
    // keeps its place, and the missing entries follow.
    zui_genesis_binds_set_key(path.c_str(), 0, 0, 44);
    text = test::read_text(path);
    EXPECT_NE(text.find("[input.p1]\nkey.Up = 44\npad.Start = axis:3:-\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pad.Start = axis:3:-\nkey.Down = 81\n"), std::string::npos) << text; // then the rest
    zui_genesis_binds_reset(path.c_str(), 0);
    zui_genesis_binds_init(path.c_str());
    for (int p = 0; p < 2; ++p)
        for (int a = 0; a < 12; ++a)
            EXPECT_EQ(zui_genesis_binds_get_key(path.c_str(), p, a), zui_genesis_binds_default_key(p, a));
}

TEST(GbPrefs, OneKeyDrivesOnePosition) {
    test::TempDir folder;
    std::string path = (folder / "runtime_prefs.ini").string();
    struct Case {
        const char* lines;
        int action, slot;
        int32_t key;
        int cleared_action, cleared_slot;
    };
    // A key from the file wins over the same key held elsewhere by default. Actions 0, 4 and 5 are
    // up, a and b.
    const Case cases[] = {
        {"keyboard.up.1=key:29\n", 0, 1, 29, 4, 0}, // Z chosen for up slot 1: a's default Z goes
        {"keyboard.a.0=key:26\n", 4, 0, 26, 0, 1},  // W on a slot 0: up's default W goes
        {"keyboard.a.1=key:5\nkeyboard.b.1=key:5\n", 4, 1, 5, 5, 1}, // one new key twice: the first keeps it
    };
    for (const Case& c : cases) {
        test::write_text(path, c.lines);
        zui_gb_binds_init(path.c_str());
        EXPECT_EQ(zui_gb_binds_get_slot(path.c_str(), c.action, c.slot), c.key) << c.lines;
        EXPECT_EQ(zui_gb_binds_get_slot(path.c_str(), c.cleared_action, c.cleared_slot), 0) << c.lines;
    }
    test::write_text(path,
                     "audio=1\n  keyboard.start.1 = none\nkeyboard.start.2=key:5\nkeyboard.select.0=bad\n");
    zui_gb_binds_init(path.c_str());
    EXPECT_EQ(zui_gb_binds_get_slot(path.c_str(), 6, 1), 0);
    EXPECT_EQ(zui_gb_binds_get(path.c_str(), 7), 42);
    zui_gb_binds_set_slot(path.c_str(), 7, 1, SDL_SCANCODE_RETURN); // taken from start slot 0
    zui_gb_binds_set(path.c_str(), 0, 600);                         // refused
    EXPECT_EQ(zui_gb_binds_get(path.c_str(), 6), 0);
    EXPECT_EQ(zui_gb_binds_get(path.c_str(), 0), 82);
    std::string text = test::read_text(path);
    // Known lines are rewritten in place and lose their blanks, and the bad select line gets the
    // value in use, 42. The audio line and the line for slot 2, which does not exist, are kept as
    // they are. Positions that had no line follow, beginning with up.
    EXPECT_EQ(text.find("audio=1\nkeyboard.start.1=none\nkeyboard.start.2=key:5\nkeyboard.select.0=key:42\n"
                        "keyboard.up.0=key:82\n"),
              0u)
        << text;
    EXPECT_NE(text.find("keyboard.start.0=none\n"), std::string::npos);
    EXPECT_NE(text.find("keyboard.select.1=key:40\n"), std::string::npos);

    zui_gb_binds_init(nullptr); // memory only
    zui_gb_binds_set(nullptr, 0, SDL_SCANCODE_Q);
    EXPECT_EQ(zui_gb_binds_get(nullptr, 0), SDL_SCANCODE_Q);
    EXPECT_EQ(test::read_text(path), text);
    zui_gb_binds_reset(path.c_str());
    zui_gb_binds_init(path.c_str());
    for (int a = 0; a < 8; ++a)
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ(zui_gb_binds_get_slot(path.c_str(), a, s), zui_gb_binds_default(a, s));
}

TEST(ConsoleFiles, AFullDiskKeepsEveryOldFile) {
    test::TempDir folder;
    std::string n64 = (folder / "input.cfg").string(), gen = (folder / "settings.ini").string(),
                gb = (folder / "runtime_prefs.ini").string();
    test::write_text(n64, "kb.A.0=key:4\n");
    test::write_text(gen, "[video]\nscale = 3\n");
    test::write_text(gb, "audio=1\n");
    zui_n64_binds_init(n64.c_str());
    zui_genesis_binds_init(gen.c_str());
    zui_gb_binds_init(gb.c_str());
    std::string err;
    {
        test::FileSizeLimit limit(300); // room for the messages, not for the files
        // The setters report a failed write only as a message, so it is captured here. It is
        // checked after the block, when the limit no longer applies.
        err = test::captured([&] {
                  zui_n64_binds_set(n64.c_str(), 0, 1, 0, 1, 5);
                  zui_genesis_binds_set_key(gen.c_str(), 0, 0, 5);
                  zui_gb_binds_set(gb.c_str(), 0, 5);
              }).err;
    }
    for (const std::string& path : {n64, gen})
        EXPECT_NE(err.find("[Keybinds] Could not write " + path + ": "), std::string::npos) << err;
    EXPECT_EQ(test::read_text(n64), "kb.A.0=key:4\n");
    EXPECT_EQ(test::read_text(gen), "[video]\nscale = 3\n");
    // A failed write does not undo the change: the new key holds for this run although the file
    // still has its old text.
    EXPECT_EQ(zui_genesis_binds_get_key(gen.c_str(), 0, 0), 5); // kept in memory
    EXPECT_EQ(test::file_names(folder.path()),
              (std::vector<std::string>{"input.cfg", "runtime_prefs.ini", "settings.ini"}));
}

} // namespace
