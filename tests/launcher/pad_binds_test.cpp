// The gamepad binding store "input.ini": fresh files against a script that knows their layout, the reading
// rules, the per-device sections, and what a write keeps of other readers' lines.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "launcher/bindings/pad_binds.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"

namespace {

// These tests check the gamepad binding store by what it answers and by the text it leaves on
// disk. A test works on files in its own scratch folder, usually calls init to read or create one,
// changes bindings by device guid and reads them back as labels. A layout spec occupies one of
// four in-memory stores, and the path passed with a call says which file is meant. The helper here
// returns one action's label; an empty guid asks for the console-wide row, another guid for that
// device's own.
std::string label(const zui_pad_spec* layout, const std::string& path, const char* guid, int action) {
    char text[48];
    zui_pad_binds_label(layout, path.c_str(), guid, action, text, sizeof text);
    return text;
}

TEST(PadBinds, FreshFilesAreTheSeedAndTheDefaults) {
    test::TempDir folder;
    struct Case {
        const zui_pad_spec* layout;
        const char* console;
    };
    for (const Case& c :
         {Case{&kPsxPadSpec, "psx"}, Case{&kSnesPadSpec, "snes"}, Case{&kN64PadSpec, "n64"}}) {
        std::string path = (folder / (std::string(c.console) + ".ini")).string();
        zui_pad_binds_init(c.layout, path.c_str());
        std::string text = test::read_text(path);
        // The expected text comes from a separate script, so the writer is not compared with
        // itself.
        EXPECT_EQ(text, test::run_script("tests/launcher/keyboard_files.py", {"pad", c.console}))
            << c.console;
        // Read again, the file gives the defaults and is left as it is.
        zui_pad_binds_init(c.layout, path.c_str());
        // An action number is also its row in the layout's defaults.
        for (int row = 0; row < c.layout->actions; ++row)
            EXPECT_EQ(label(c.layout, path, "", row), c.layout->defaults[row]) << c.console << " row " << row;
        EXPECT_EQ(test::read_text(path), text);
    }
    EXPECT_EQ(test::file_names(folder.path()), (std::vector<std::string>{"n64.ini", "psx.ini", "snes.ini"}));
}

TEST(PadBinds, ReadingRules) {
    test::TempDir folder;
    std::string path = (folder / "input.ini").string();
    // Section names, keys, values and guids are accepted here in mixed case, and the guid is kept
    // in lower case. None and disabled both unbind a row.
    test::write_text(
        path, "[controller]\nenabled = true\n[Mapping]\nCROSS = A\ncircle = a, b\nsquare = None\n"
              "triangle = disabled\nls_up = lefty-\nbogus = x\n[gamepads]\nAbCdEf0123456789 = My\tPad\n"
              "[mapping.abcdef0123456789]\nname = Other\ndeadzone = 140\nname_custom = 7\nup = dpdown\n"
              "down = dpleft\n");
    zui_pad_binds_init(&kPsxPadSpec, path.c_str());
    EXPECT_EQ(label(&kPsxPadSpec, path, "", 6), "a");
    EXPECT_EQ(label(&kPsxPadSpec, path, "", 5), "a"); // the first listed source
    EXPECT_EQ(label(&kPsxPadSpec, path, "", 7), "(unbound)");
    EXPECT_EQ(label(&kPsxPadSpec, path, "", 4), "(unbound)");
    const char* guid = "abcdef0123456789";
    char name[64];
    zui_pad_binds_name(&kPsxPadSpec, path.c_str(), guid, name, sizeof name);
    EXPECT_STREQ(name, "My Pad"); // [gamepads] named it first; a tab does not reach the file
    // The file says 140, and the value is held to 100. In the same way name_custom = 7 counts as
    // 1.
    EXPECT_EQ(zui_pad_binds_deadzone(&kPsxPadSpec, path.c_str(), guid), 100);
    EXPECT_EQ(zui_pad_binds_name_is_custom(&kPsxPadSpec, path.c_str(), guid), 1);
    // The file has up = dpdown and down = dpleft. Up is judged while down still reads dpleft, so
    // it keeps dpdown; down then goes back to its default, and both rows end on the same source.
    // Healing down first could give another result.
    EXPECT_EQ(label(&kPsxPadSpec, path, guid, 0), "dpdown"); // down is not at its default: no healing
    EXPECT_EQ(label(&kPsxPadSpec, path, guid, 1), "dpdown"); // healed: left still holds its own default
    // An empty name and a deadzone of -1 leave the stored My Pad and 100 alone.
    zui_pad_binds_remember(&kPsxPadSpec, path.c_str(), guid, "", -1);
    std::string text = test::read_text(path);
    // A find result of 0 means the file starts with this text: the foreign [controller] section
    // stays in front, followed by the store's own sections.
    EXPECT_EQ(text.find("[controller]\nenabled = true\n[gamepads]\nabcdef0123456789 = My Pad\n\n[mapping]\n"),
              0u)
        << text;
    // The deadzone line directly follows the header, so name = Other is gone from its place there;
    // the name lives under [gamepads].
    EXPECT_NE(text.find("[mapping.abcdef0123456789]\ndeadzone  = 100\nname_custom = 1\n"), std::string::npos)
        << text;
}

TEST(PadBinds, AnOlderLayoutIsRewrittenAndHealed) {
    test::TempDir folder;
    std::string path = (folder / "input.ini").string();
    test::write_text(path, "; mine\n[other]\nx = 1\n\n[mapping]\nup = dpdown\ncross = b\n");
    zui_pad_binds_init(&kPsxPadSpec, path.c_str());
    EXPECT_EQ(label(&kPsxPadSpec, path, "", 0), "dpup"); // healed: down still holds its own default
    EXPECT_EQ(label(&kPsxPadSpec, path, "", 6), "b");
    std::string text = test::read_text(path);
    EXPECT_EQ(text.find("; mine\n[other]\nx = 1\n[mapping]\nup        = dpup\n"), 0u) << text;
    // The old file had no stick rows; the rewrite fills them in.
    EXPECT_NE(text.find("ls_up     = lefty-\n"), std::string::npos);
    EXPECT_NE(text.find("rs_right  = rightx+\n"), std::string::npos);
}

TEST(PadBinds, DevicesSetRememberAndList) {
    test::TempDir folder;
    std::string path = (folder / "input.ini").string();
    const zui_pad_spec* layout = &kN64PadSpec;
    zui_pad_binds_init(layout, path.c_str());
    // The last three arguments are kind, index and direction. Kind 2 is an axis, 1 a button and 0
    // nothing, so 2, 0, -1 gives leftx- and 1, 0, 0 gives a. An axis with direction 0 counts as
    // positive, as the next call shows.
    zui_pad_binds_set(layout, path.c_str(), "g1", 0, 2, 0, -1);
    EXPECT_EQ(label(layout, path, "g1", 0), "leftx-");
    zui_pad_binds_set(layout, path.c_str(), "g1", 1, 2, 0, 0);
    EXPECT_EQ(label(layout, path, "g1", 1), "leftx+");
    zui_pad_binds_set(layout, path.c_str(), "g1", 2, 1, 0, 0);
    EXPECT_EQ(label(layout, path, "g1", 2), "a");
    zui_pad_binds_set(layout, path.c_str(), "g1", 3, 0, 0, 0);
    EXPECT_EQ(label(layout, path, "g1", 3), "(unbound)");
    zui_pad_binds_set(layout, path.c_str(), "", 3, 1, 0, 0); // no device
    EXPECT_EQ(label(layout, path, "", 0), "a");              // the console-wide row stays

    zui_pad_binds_remember(layout, path.c_str(), "0300abcd12345678", "Gamepad", 30);
    char guid[40], text[96];
    // The index is 1 because setting a binding already made g1 known as device 0.
    ASSERT_EQ(zui_pad_binds_known_at(layout, path.c_str(), 1, guid, sizeof guid, text, sizeof text), 1);
    EXPECT_STREQ(guid, "0300abcd12345678");
    // The name Gamepad is replaced by one made from the last eight characters of the guid. The
    // literal is split since the hex escape would otherwise swallow the digits after it.
    EXPECT_STREQ(text, "Controller \xE2\x80\xA6"
                       "12345678");
    EXPECT_EQ(zui_pad_binds_deadzone(layout, path.c_str(), guid), 30);
    // Written as it stands, the newline would put [gamepads] on a line of its own, where it reads
    // as a section header.
    zui_pad_binds_rename(layout, path.c_str(), guid, "Mine\n[gamepads]");
    zui_pad_binds_remember(layout, path.c_str(), guid, "SDL's name", -1);
    zui_pad_binds_known_at(layout, path.c_str(), 1, guid, sizeof guid, text, sizeof text);
    EXPECT_STREQ(text, "Mine [gamepads]"); // a custom name stays, on one line
    EXPECT_EQ(zui_pad_binds_known_at(layout, path.c_str(), 2, guid, sizeof guid, text, sizeof text), 0);

    // Fourteen more devices join g1 and 0300abcd12345678, which makes 16.
    for (int i = 2; i < 16; ++i)
        zui_pad_binds_remember(layout, path.c_str(), ("dev" + std::to_string(i)).c_str(), "Pad", 5);
    EXPECT_EQ(zui_pad_binds_known_count(layout, path.c_str()), 16);
    zui_pad_binds_remember(layout, path.c_str(), "dev16", "Pad", 5);
    EXPECT_EQ(zui_pad_binds_known_count(layout, path.c_str()), 16); // a seventeenth device is refused
    zui_pad_binds_delete(layout, path.c_str(), "dev7");
    zui_pad_binds_save_profile(layout, path.c_str(), "g1", "Named", 1, -4);
    zui_pad_binds_reset(layout, path.c_str(), "g1");

    zui_pad_binds_init(layout, path.c_str()); // what was written reads back alike
    EXPECT_EQ(zui_pad_binds_known_count(layout, path.c_str()), 15);
    // Reset took row 0 from leftx- back to a, but the name Named, given just before it, survives.
    EXPECT_EQ(label(layout, path, "g1", 0), "a");
    EXPECT_EQ(zui_pad_binds_deadzone(layout, path.c_str(), "g1"), 15);
    zui_pad_binds_name(layout, path.c_str(), "g1", text, sizeof text);
    EXPECT_STREQ(text, "Named");
    std::string file = test::read_text(path);
    // The second search starts one character past the first match, so finding nothing proves a
    // single header. The renamed device cannot match, as a space and not a newline precedes its
    // [gamepads].
    EXPECT_EQ(file.find("\n[gamepads]", file.find("\n[gamepads]") + 1), std::string::npos); // one header
    EXPECT_EQ(file.find("dev7"), std::string::npos);
}

TEST(PadBinds, AFullDiskKeepsTheOldFile) {
    test::TempDir folder;
    std::string path = (folder / "input.ini").string();
    zui_pad_binds_init(&kSnesPadSpec, path.c_str());
    std::string old = test::read_text(path);
    std::string err;
    {
        // The limit lasts only for this block, so the reads below and later tests are not bound by
        // it.
        test::FileSizeLimit limit(200);
        err = test::captured([&] { zui_pad_binds_set(&kSnesPadSpec, path.c_str(), "g", 0, 1, 1, 0); }).err;
    }
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(err.rfind("[Keybinds] Could not write " + path + ": ", 0), 0u) << err;
    EXPECT_EQ(label(&kSnesPadSpec, path, "g", 0), "b"); // kept in memory
    EXPECT_EQ(test::read_text(path), old);
    // The failed write leaves no partial file beside the old one.
    EXPECT_EQ(test::file_names(folder.path()), std::vector<std::string>{"input.ini"});
}

TEST(PadBinds, WrappersPathsAndTokens) {
    char out[64];
    // The directory part runs up to the last separator, and slash and backslash both count.
    zui_pad_binds_sibling_path("a/b\\c/keybinds.ini", "input.ini", out, sizeof out);
    EXPECT_STREQ(out, "a/b\\c/input.ini");
    zui_pad_binds_sibling_path("keybinds.ini", "input.ini", out, sizeof out);
    EXPECT_STREQ(out, "input.ini");
    zui_n64_pad_binds_path("x\\input.cfg", out, sizeof out);
    EXPECT_STREQ(out, "x\\input.ini");
    EXPECT_STREQ(zui_snes_pad_binds_legacy_token("L1"), "leftshoulder");
    EXPECT_STREQ(zui_snes_pad_binds_legacy_token("dpadUp"), "dpup");
    // Unknown and empty tokens give null, so a caller must test the result before using it as a
    // string.
    EXPECT_EQ(zui_snes_pad_binds_legacy_token(""), nullptr);
    EXPECT_EQ(zui_snes_pad_binds_legacy_token("trigger"), nullptr);
    // The UI numbers its rows differently from the store: row 4 is action 6, row 11 is action 4,
    // and 12 lies past the end.
    EXPECT_EQ(zui_snes_pad_binds_index_from_ui(4), 6);
    EXPECT_EQ(zui_snes_pad_binds_index_from_ui(11), 4);
    EXPECT_EQ(zui_snes_pad_binds_index_from_ui(12), -1);

    test::TempDir folder;
    std::string path = (folder / "input.ini").string();
    zui_n64_pad_binds_set(path.c_str(), "g", 2, 1, 3, 0);
    zui_n64_pad_binds_source(path.c_str(), "g", 2, out, sizeof out);
    EXPECT_STREQ(out, "y");
    std::string psx = (folder / "psx.ini").string();
    zui_psx_pad_binds_remember(psx.c_str(), "h", "Pad", -1);
    EXPECT_EQ(zui_psx_pad_binds_known_count(psx.c_str()), 1);
    // A deadzone of -1 left the new device with this layout's default.
    EXPECT_EQ(zui_psx_pad_binds_deadzone(psx.c_str(), "h"), 10);
    EXPECT_EQ(zui_snes_pad_binds_known_count((folder / "snes.ini").c_str()), 0);

    // Four specs fill the four stores; a fifth gets none.
    static const zui_pad_spec kFifth = kSnesPadSpec;
    // N64, PSX and SNES have been used above, so this call takes the last store, even when the
    // test runs alone.
    zui_pad_binds_label(&kZuiGbaPadSpec, path.c_str(), "", 10, out, sizeof out);
    EXPECT_STREQ(out, "(unbound)"); // the alternate rows start empty
    // The fifth spec has the same contents as the SNES one and is still refused, so a spec is
    // recognised by its address and not by its fields.
    std::string err = test::captured([&] { zui_pad_binds_init(&kFifth, path.c_str()); }).err;
    EXPECT_NE(err.find("[pad_binds] no free store for spec"), std::string::npos) << err;
}

} // namespace
