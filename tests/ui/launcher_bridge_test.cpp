// The launcher bridge with the launcher's entry points replaced by a recorder: the settings and the game
// description it hands over, the settings it takes back in their ranges, and how the launcher's result and
// image become the host's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/base/cyc_stop_signals.h"
#include "host/settings/cyc_settings.h"
#include "launcher/run/launcher_run.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "ui/cyc_ui_slots.h"

using testing::ElementsAre;

// The build's image digest, as the translator writes it; the tests change its digits.
char g_digest[65] = "";
// A const at namespace scope is private to its source file unless declared extern, and the bridge
// has to link to this one. The pointer stays fixed while the tests rewrite the array behind it.
extern const char* const cyc_native_image_sha256 = g_digest;

namespace {

// What the bridge passed in its last run. The texts and labels are copied into strings, but the
// settings and game records are copied member by member, so pointers inside the game record still
// lead to the bridge's own storage when a test reads them after launch().
struct Seen {
    int runs = 0;
    // Starts at -1 so that a call never made differs from a call with 0.
    int preserve = -1;
    std::string title, assets, content;
    ZorvatLauncherCSettings settings;
    ZorvatLauncherCGameInfo game;
    std::vector<std::string> shortcut_labels;
    int (*stop_query)() = nullptr;
} seen;

// What the stand-in launcher does before it returns.
std::function<void(ZorvatLauncherCSettings*)> edit = [](ZorvatLauncherCSettings*) {};
int result = 1;
std::string chosen;

} // namespace

// With null here, the values a test finds in seen.settings come from the host's settings alone.
const ZorvatLauncherCSettings* zorvat_launcher_start_settings() {
    return nullptr; // the stand-in starts from what it was given
}

void zorvat_launcher_set_preserve_sdl(int preserve) {
    seen.preserve = preserve;
}

void zorvat_launcher_set_stop_query(int (*query)()) {
    seen.stop_query = query;
}

// Stands in for the launcher window: it records its arguments, lets the test's edit change the
// settings, then reports the chosen image and the result.
int zorvat_launcher_run_window(const char* title, ZorvatLauncherCSettings* settings,
                               const ZorvatLauncherCGameInfo* game, const char* assets_dir,
                               const char* content_path, char* out, size_t out_size) {
    ++seen.runs;
    seen.title = title;
    seen.assets = assets_dir;
    seen.content = content_path;
    // Copied before edit runs, so seen.settings holds what the bridge handed over and not what the
    // test changed afterwards.
    seen.settings = *settings;
    seen.game = *game;
    seen.shortcut_labels.assign(game->shortcut_labels, game->shortcut_labels + game->shortcut_count);
    // Works on the bridge's own record, which is how a test's values reach the host's settings.
    edit(settings);
    // Writes at least the terminator, so the bridge reads an empty path when the test chose no
    // image.
    std::snprintf(out, out_size, "%s", chosen.c_str());
    return result;
}

int zorvat_launcher_parse_cli_args(int*, char**) {
    return 0;
}

int zorvat_launcher_cli_should_skip(int, int) {
    return 0;
}

namespace {

// Starts each test from a clean recorder, an edit that does nothing, result 1, no chosen image and
// default host settings. The recorder's state is global, so without this one test's edit would run
// in the next. The image digest is not reset here; the test that changes it clears it itself.
class LauncherBridge : public testing::Test {
protected:
    LauncherBridge() {
        seen = Seen();
        edit = [](ZorvatLauncherCSettings*) {};
        result = 1;
        chosen.clear();
        cyc_settings_default(&settings);
    }

    // Settings and image go in by address because the bridge writes both: the settings as the
    // launcher left them and the image when another was chosen.
    int launch() {
        return cyc_ui_launcher(&settings, "games/config.ini", nullptr, &image, 0, nullptr, nullptr);
    }

    CycSettings settings;
    // The second dot shows that only the last part counts as the extension: the title keeps "Moss
    // Quest.v2".
    const char* image = "roms/Moss Quest.v2.nes";
};

// Most fields get values that differ from their neighbours', such as dead zones 10 and 20, so that
// two fields mixed up in the bridge would show.
TEST_F(LauncherBridge, HandsOverTheSettingsAndDescribesTheGame) {
    settings.window_scale = 5;
    settings.fullscreen = 1;
    settings.volume = 70;
    settings.skip_launcher = 1;
    settings.rewind_depth = 100;
    settings.rewind_interval = 4;
    settings.bindings.source[0] = 2;
    settings.bindings.source[1] = 0;
    settings.bindings.deadzone[0] = 10;
    settings.bindings.deadzone[1] = 20;
    launch();
    ASSERT_EQ(seen.runs, 1);
    EXPECT_EQ(seen.preserve, 1);
    // Without a translated program the title is the image's file name without its extension.
    EXPECT_EQ(seen.title, "Moss Quest.v2 - Launcher");
    EXPECT_EQ(seen.content, "roms/Moss Quest.v2.nes");
    EXPECT_FALSE(seen.assets.empty());

    const ZorvatLauncherCSettings& io = seen.settings;
    EXPECT_EQ(io.window_scale, 5);
    EXPECT_EQ(io.fullscreen, 1);
    EXPECT_EQ(io.volume, 70);
    EXPECT_EQ(io.skip_launcher, 1);
    EXPECT_EQ(io.rewind_depth, 100);
    EXPECT_EQ(io.rewind_interval, 4);
    // The host's two players fill the first two of the launcher's eight places, and the rest must
    // be zero.
    EXPECT_THAT(io.input_source, ElementsAre(2, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(io.deadzone, ElementsAre(10, 20, 0, 0, 0, 0, 0, 0));

    const ZorvatLauncherCGameInfo& gi = seen.game;
    EXPECT_STREQ(gi.title, "Moss Quest.v2");
    EXPECT_STREQ(gi.system_name, "NINTENDO ENTERTAINMENT SYSTEM");
    EXPECT_STREQ(gi.system_id, "nes");
    EXPECT_STREQ(gi.media_noun, "ROM");
    EXPECT_STREQ(gi.config_path, "games/config.ini");
    // A build without a translation remembers its image in a file of its own beside the settings.
    EXPECT_STREQ(gi.rom_cfg_path, "games/rom-interp.cfg");
    EXPECT_EQ(gi.players, 1);
    EXPECT_EQ(gi.integer_scale_offered, 1);
    EXPECT_EQ(gi.sharp_fractional_offered, 1);
    EXPECT_EQ(gi.rewind_offered, 1);
    EXPECT_EQ(gi.vsync_offered, 1);
    EXPECT_EQ(gi.bindings_in_settings, 1);
    EXPECT_EQ(gi.sha256_count, 0u); // no translated program, so any image runs and none is named
    EXPECT_EQ(gi.netplay, nullptr); // this program has no netplay table
    EXPECT_EQ(gi.mod_provider, nullptr);
    ASSERT_NE(gi.defaults, nullptr);
    CycSettings host_defaults;
    cyc_settings_default(&host_defaults);
    // Compared with fresh defaults, because settings was changed above: the launcher needs the
    // values to go back to, not the current ones.
    EXPECT_EQ(gi.defaults->window_scale, host_defaults.window_scale);
    EXPECT_EQ(gi.defaults->volume, host_defaults.volume);
    EXPECT_EQ(gi.defaults->rewind_depth, host_defaults.rewind_depth);
    // The order matters as well as the words, since the default keys and pads are looked up by the
    // same index.
    EXPECT_THAT(seen.shortcut_labels,
                ElementsAre("Menu", "Fast-forward (hold)", "Screenshot", "Fullscreen", "Save-state menu",
                            "Rewind", "Player 1: Game L", "Player 1: Game R"));
    // Index 0 is "Menu", a host shortcut; index 6 is "Player 1: Game L", the first game button of
    // the first player, so the two checks cover both groups of the list.
    EXPECT_EQ(gi.shortcut_default_keys[0], host_defaults.bindings.shortcuts[kShortcutMenu].key);
    EXPECT_EQ(gi.shortcut_default_pads[6], host_defaults.bindings.game_buttons[0][0].pad);
}

// Each case lets the launcher leave one value and checks what the host keeps. Values outside a
// range move to its nearest end and are not refused: scale 12 becomes 8 and scale 0 becomes 1,
// while 4 stays as it is. The other ranges seen here are fullscreen 0 to 2, volume 0 to 100,
// rewind depth 4 to 240, rewind interval 1 to 60, source 0 to 2 and dead zone 0 to 100; a skip
// value of 5 becomes 1.
TEST_F(LauncherBridge, TakesTheSettingsBackInTheirRanges) {
    struct Case {
        const char* what;
        std::function<void(ZorvatLauncherCSettings*)> launcher;
        std::function<int32_t(const CycSettings&)> host;
        int32_t expected;
    };
    // Named once because several cases read the same field; the others have their reader written
    // in place.
    const auto scale = [](const CycSettings& s) { return s.window_scale; };
    const auto volume = [](const CycSettings& s) { return s.volume; };
    const auto depth = [](const CycSettings& s) { return s.rewind_depth; };
    const auto interval = [](const CycSettings& s) { return s.rewind_interval; };
    const Case cases[] = {
        {"scale 12", [](ZorvatLauncherCSettings* s) { s->window_scale = 12; }, scale, 8},
        {"scale 0", [](ZorvatLauncherCSettings* s) { s->window_scale = 0; }, scale, 1},
        {"scale 4", [](ZorvatLauncherCSettings* s) { s->window_scale = 4; }, scale, 4},
        {"fullscreen 5", [](ZorvatLauncherCSettings* s) { s->fullscreen = 5; },
         [](const CycSettings& s) { return s.fullscreen; }, 2},
        {"fullscreen -1", [](ZorvatLauncherCSettings* s) { s->fullscreen = -1; },
         [](const CycSettings& s) { return s.fullscreen; }, 0},
        {"volume 150", [](ZorvatLauncherCSettings* s) { s->volume = 150; }, volume, 100},
        {"volume -5", [](ZorvatLauncherCSettings* s) { s->volume = -5; }, volume, 0},
        {"depth 2", [](ZorvatLauncherCSettings* s) { s->rewind_depth = 2; }, depth, 4},
        {"depth 600", [](ZorvatLauncherCSettings* s) { s->rewind_depth = 600; }, depth, 240},
        {"depth 150", [](ZorvatLauncherCSettings* s) { s->rewind_depth = 150; }, depth, 150},
        {"interval 0", [](ZorvatLauncherCSettings* s) { s->rewind_interval = 0; }, interval, 1},
        {"interval 61", [](ZorvatLauncherCSettings* s) { s->rewind_interval = 61; }, interval, 60},
        {"source 7", [](ZorvatLauncherCSettings* s) { s->input_source[1] = 7; },
         [](const CycSettings& s) { return s.bindings.source[1]; }, 2},
        {"source -1", [](ZorvatLauncherCSettings* s) { s->input_source[0] = -1; },
         [](const CycSettings& s) { return s.bindings.source[0]; }, 0},
        {"dead zone 101", [](ZorvatLauncherCSettings* s) { s->deadzone[0] = 101; },
         [](const CycSettings& s) { return s.bindings.deadzone[0]; }, 100},
        {"dead zone -3", [](ZorvatLauncherCSettings* s) { s->deadzone[1] = -3; },
         [](const CycSettings& s) { return s.bindings.deadzone[1]; }, 0},
        {"skip 5", [](ZorvatLauncherCSettings* s) { s->skip_launcher = 5; },
         [](const CycSettings& s) { return s.skip_launcher; }, 1},
    };
    for (const Case& c : cases) {
        // Back to the defaults, so that a value left by the case before cannot pass for this one's
        // result.
        cyc_settings_default(&settings);
        edit = c.launcher;
        launch();
        EXPECT_EQ(c.host(settings), c.expected) << c.what;
    }
}

// The switches that the launcher keeps in its own values come back as the host's.
TEST_F(LauncherBridge, TakesTheSwitchesBackInTheHostsValues) {
    // The five numbers are the host's values after the run. A case changes one or two switches, so
    // the remaining columns also prove that the others kept their values.
    struct Case {
        const char* what;
        void (*launcher)(ZorvatLauncherCSettings* settings);
        int linear, sharp, vsync, mouse, crosshair;
    };
    // Sharp wins when both filters are on, so the host never gets the two together. VSync 2 and 4
    // come back as 0 and 3 as 1. For the light gun -1 means off, while 0 comes back as 1.
    const Case cases[] = {
        {"linear and sharp",
         [](ZorvatLauncherCSettings* s) { s->linear_filtering = s->sharp_fractional = 1; }, 0, 1, 1, 1, 1},
        {"linear", [](ZorvatLauncherCSettings* s) { s->linear_filtering = 1; }, 1, 0, 1, 1, 1},
        {"vsync off", [](ZorvatLauncherCSettings* s) { s->vsync = 2; }, 0, 0, 0, 1, 1},
        {"vsync adaptive", [](ZorvatLauncherCSettings* s) { s->vsync = 3; }, 0, 0, 1, 1, 1},
        {"vsync variable", [](ZorvatLauncherCSettings* s) { s->vsync = 4; }, 0, 0, 0, 1, 1},
        {"gun off", [](ZorvatLauncherCSettings* s) { s->zapper_mouse = s->zapper_crosshair = -1; }, 0, 0, 1,
         0, 0},
        {"gun zero", [](ZorvatLauncherCSettings* s) { s->zapper_mouse = s->zapper_crosshair = 0; }, 0, 0, 1,
         1, 1},
    };
    for (const Case& c : cases) {
        cyc_settings_default(&settings);
        // Both filters start at 0, so a 1 in the result can only come from the launcher's side.
        settings.linear_filter = settings.sharp_filter = 0;
        edit = c.launcher;
        launch();
        EXPECT_EQ(settings.linear_filter, c.linear) << c.what;
        EXPECT_EQ(settings.sharp_filter, c.sharp) << c.what;
        EXPECT_EQ(settings.vsync, c.vsync) << c.what;
        EXPECT_EQ(settings.zapper_mouse, c.mouse) << c.what;
        EXPECT_EQ(settings.zapper_crosshair, c.crosshair) << c.what;
    }
    // The host's VSync and light gun as the launcher's values.
    settings.vsync = 0;
    // The other direction: off has to go out as -1, because a 0 would come back as on. The
    // crosshair is still 1 from the last case and goes out as 1.
    settings.zapper_mouse = 0;
    edit = [](ZorvatLauncherCSettings*) {};
    launch();
    EXPECT_EQ(seen.settings.vsync, 2);
    EXPECT_EQ(seen.settings.zapper_mouse, -1);
    EXPECT_EQ(seen.settings.zapper_crosshair, 1);
}

// Texts longer than the host's fields are cut where a character ends.
TEST_F(LauncherBridge, LongTextsComeBackCutOnACharacterBoundary) {
    // Two cuts are tried. The name is whole in the launcher's record and too long for the host: 62
    // letters and a two-byte character make 64 bytes, and keeping 63 would leave half a character,
    // so 62 remain. The shader path arrives already cut in the middle of a character.
    edit = [](ZorvatLauncherCSettings* s) {
        std::string name(62, 'n');
        name += "\xC3\xA9"; // the 63rd and 64th bytes: no room for the NUL
        std::snprintf(s->netplay_name, sizeof s->netplay_name, "%s", name.c_str());
        std::string shader(510, 's');
        shader += "\xE2\x82\xAC";
        // Takes the 510 letters and the first of the euro sign's three bytes; the bridge has to
        // drop that lone byte although the text fits.
        std::memcpy(s->shader_path, shader.c_str(), 511);
        s->shader_path[511] = 0; // the launcher's own cut, inside the euro sign
    };
    launch();
    EXPECT_EQ(std::string(settings.player_name), std::string(62, 'n'));
    EXPECT_EQ(std::string(settings.shader), std::string(510, 's'));
}

// Results 0, 1 and 2 reach the host unchanged, and 3 and 4 both become 2. The chosen image
// replaces the host's only with result 0 and a path that is not empty; with result 1 or 3 a chosen
// "other.nes" is ignored.
TEST_F(LauncherBridge, ItsResultAndImageBecomeTheHosts) {
    struct Case {
        int launcher;
        const char* chosen;
        int expected;
        const char* image;
    };
    const Case cases[] = {
        {0, "other.nes", 0, "other.nes"},
        {0, "", 0, "roms/Moss Quest.v2.nes"}, // none chosen: the host keeps its image
        {1, "other.nes", 1, "roms/Moss Quest.v2.nes"},
        {2, "", 2, "roms/Moss Quest.v2.nes"},
        {3, "other.nes", 2, "roms/Moss Quest.v2.nes"}, // a relaunch is no play for this program
        {4, "", 2, "roms/Moss Quest.v2.nes"},
    };
    for (const Case& c : cases) {
        // Set again for each case, since the first one replaces the pointer.
        image = "roms/Moss Quest.v2.nes";
        result = c.launcher;
        chosen = c.chosen;
        EXPECT_EQ(launch(), c.expected) << c.launcher;
        EXPECT_STREQ(image, c.image) << c.launcher;
    }
}

// The launcher asks the host whether a stop signal came, so that SIGINT, SIGTERM and SIGHUP end it too.
TEST_F(LauncherBridge, TellsTheLauncherOfAStopSignal) {
    launch();
    ASSERT_NE(seen.stop_query, nullptr);
    // Asked once before the signal, to show that the answer changes because of it.
    EXPECT_EQ(seen.stop_query(), 0);
    // Must come before raise(): SIGHUP ends a process that has not caught it, and the test program
    // with it.
    cyc_host_catch_stop_signals();
    ASSERT_EQ(raise(SIGHUP), 0);
    EXPECT_EQ(seen.stop_query(), 1);
}

TEST_F(LauncherBridge, WithoutAnImageItOpensWithNoneChosen) {
    image = nullptr;
    result = 0;
    EXPECT_EQ(launch(), 0);
    // The bridge has to pass an empty text here and not null, because the recorder assigns the
    // path to a std::string.
    EXPECT_EQ(seen.content, "");
    EXPECT_EQ(seen.title, "NES - Launcher");
    // Result 0 without a chosen path leaves the null pointer as it was.
    EXPECT_EQ(image, nullptr);
    // A settings file without a folder keeps the remembered image in the working folder.
    cyc_ui_launcher(&settings, "config.ini", nullptr, &image, 0, nullptr, nullptr);
    EXPECT_STREQ(seen.game.rom_cfg_path, "rom-interp.cfg");
}

} // namespace

namespace {

TEST_F(LauncherBridge, TheImageDigestIsHandedOverOnlyWhenAllItsDigitsAreHex) {
    // Sixteen bytes counting up in lower case, then sixteen counting down in upper case, so both
    // spellings of the hex letters are parsed.
    const std::string good = "00112233445566778899aabbccddeeffFFEEDDCCBBAA99887766554433221100";
    struct Case {
        std::string digits;
        uint64_t count;
    };
    // The bad ones have a wrong last digit, two digits too few, or none; each must give a count of
    // 0 and not a partly read digest.
    const Case cases[] = {{good, 1}, {good.substr(0, 63) + "g", 0}, {good.substr(0, 62), 0}, {"", 0}};
    for (const Case& c : cases) {
        // Writes through the array that cyc_native_image_sha256 points to; 64 digits and the
        // terminator fill it exactly.
        std::snprintf(g_digest, sizeof g_digest, "%s", c.digits.c_str());
        launch();
        EXPECT_EQ(seen.game.sha256_count, c.count) << c.digits;
        if (c.count) {
            ASSERT_NE(seen.game.sha256_digests, nullptr);
            EXPECT_EQ(seen.game.sha256_digests[0][0], 0x00);
            // Bytes 15 and 16 sit on both sides of the turn in the middle, and bytes 0 and 31 are
            // the two ends, so a shifted or shortened digest fails.
            EXPECT_EQ(seen.game.sha256_digests[0][15], 0xFF);
            EXPECT_EQ(seen.game.sha256_digests[0][16], 0xFF);
            EXPECT_EQ(seen.game.sha256_digests[0][31], 0x00);
        }
    }
    // The fixture does not reset the digest, and the test of the handed-over description expects a
    // count of 0.
    g_digest[0] = 0;
}

// This test program carries no translation, so it runs any image: it remembers its own in "rom-interp.cfg"
// and takes the one "rom.cfg" beside it names where its own file names none.
TEST(CachedRom, TheFirstLineOfItsOwnFileElseOfRomCfgBesideTheSettings) {
    const test::TempDir dir;
    const std::string config = (dir / "config.ini").string();
    struct Case {
        const char* what;
        std::string own, shared; // "rom-interp.cfg" and "rom.cfg"; "-": none
        // Counts the terminator too: with 64 a line of 63 characters fits, and one of 70 is
        // refused, not cut.
        size_t capacity;
        bool found;
        std::string line;
    };
    // Only the first line of a file counts, so an empty one means no image even when a name
    // follows. A first line that is empty or too long in the program's own file moves the search
    // on to "rom.cfg", just as a missing file does. A buffer of one byte has room for the
    // terminator alone and finds nothing.
    const Case cases[] = {
        {"crlf", "-", "games/moss.nes\r\nother.nes\n", 64, true, "games/moss.nes"},
        {"last line without an end", "-", "moss.nes", 64, true, "moss.nes"},
        {"empty first line", "-", "\nmoss.nes\n", 64, false, ""},
        {"no file", "-", "-", 64, false, ""},
        {"too long", "-", std::string(70, 'a') + "\n", 64, false, ""},
        {"too long, last line", "-", std::string(70, 'a'), 64, false, ""},
        {"exactly fits", "-", std::string(63, 'a') + "\n", 64, true, std::string(63, 'a')},
        {"exactly fits at the end", "-", std::string(63, 'a'), 64, true, std::string(63, 'a')},
        {"buffer of one", "-", "moss.nes\n", 1, false, ""},
        {"its own file first", "mine.nes\r\n", "theirs.nes\n", 64, true, "mine.nes"},
        {"its own file alone", "mine.nes", "-", 64, true, "mine.nes"},
        {"its own file names none", "\n", "theirs.nes\n", 64, true, "theirs.nes"},
        {"its own line too long", std::string(70, 'a'), "theirs.nes\n", 64, true, "theirs.nes"},
    };
    for (const Case& c : cases) {
        for (const auto& [name, text] :
             {std::pair{"rom-interp.cfg", c.own}, std::pair{"rom.cfg", c.shared}}) {
            // Removed first, so that "-" really means no file and not the one from the case
            // before.
            std::filesystem::remove(dir / name);
            if (text != "-") test::write_text(dir / name, text);
        }
        char buffer[80];
        // Filled with letters so that the comparison below proves the call ends the text itself,
        // also when it finds nothing and must leave an empty string.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(cyc_ui_cached_rom(config.c_str(), buffer, c.capacity), c.found) << c.what;
        EXPECT_EQ(std::string(buffer), c.line) << c.what;
    }
    // A null buffer is refused although the last case left a usable "rom.cfg" in the folder.
    EXPECT_FALSE(cyc_ui_cached_rom(config.c_str(), nullptr, 64));
}

} // namespace

namespace {

// ui_probe bridge: the launcher's values set on the record the bridge made, taken back as config.ini
// holds them.
TEST(LauncherBridgeProbe, TheLaunchersValuesComeBackInTheHostsRanges) {
    // Each case runs the ui_probe program as a process of its own, with the settings file and the
    // launcher's values on its command line, and then looks for the expected lines in what it
    // prints.
    const test::TempDir dir;
    const std::string config = (dir / "config.ini").string();
    test::write_text(config, "");
    struct Case {
        // Passed on as they stand, one argument each, in the form name=value.
        std::vector<std::string> fields;
        std::vector<std::string> lines; // as the file holds them
    };
    const Case cases[] = {
        {{"volume=150", "rewind_depth=2", "rewind_interval=0", "window_scale=12"},
         {"Volume = 100", "Depth = 4", "Interval = 1", "WindowScale = 8"}},
        {{"window_scale=0"}, {"WindowScale = 1"}},
        {{"linear=1", "sharp=1"}, {"SharpFilter = 1", "LinearFilter = 0"}},
        {{"vsync=2"}, {"VSync = 0"}},
        {{"vsync=3"}, {"VSync = 1"}},
        {{"vsync=4"}, {"VSync = 0"}},
        {{"gun_mouse=-1", "gun_crosshair=0"}, {"Mouse = 0", "Crosshair = 1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> command = {test::build_path("tests/ui/ui_probe").string(), "bridge", config};
        command.insert(command.end(), c.fields.begin(), c.fields.end());
        const test::ProcessResult r = test::run_process(command);
        // Stops at a failed run and shows its error text, as the missing lines would say nothing
        // about the cause.
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::vector<std::string> lines = test::split_lines(r.out);
        // Whole lines are compared, so "Depth = 4" does not match "Depth = 40". Their order and
        // the lines not listed are left unchecked.
        for (const std::string& line : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << r.out;
    }
}

} // namespace
