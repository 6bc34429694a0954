// The home page in the launcher's own window (launcher_probe port, under tools/with_xvfb.sh): the columns,
// the box art (a picture of one colour, found again in the screenshot) or the drawn cartridge, the verdict's
// colour, the report on the X server's clipboard, and the files one idle frame opens.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "launcher/pages/home/home_layout.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/probe_output.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_harness.h"

namespace fs = std::filesystem;

namespace {

std::string probe() {
    return test::build_path("tests/launcher/launcher_probe").string();
}

test::Bytes ines(uint8_t seed) {
    test::Bytes bytes = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 40960; ++i)
        bytes.push_back(uint8_t(i * 7 + seed));
    return bytes;
}

using Rect = test::ProbeRect;
using test::find_colour;
using test::rgb_of;
using test::step_rect;

struct HomeWindow : testing::Test {
    test::TempDir dir;
    LauncherTheme theme{};
    void SetUp() override {
        launcher_theme_for_game(&theme, "nes");
        const test::Bytes good = ines(3);
        test::write_bytes(dir / "good.nes", good);
        test::write_bytes(dir / "wrong.nes", ines(4));
        char crc[9];
        snprintf(crc, sizeof crc, "%08lX", crc32(0, good.data() + 16, uInt(good.size() - 16)));
        expected_crc = crc;
    }
    std::string expected_crc;

    // A box-art picture of one colour, 300 x 400, as a TGA file.
    std::string write_tga() {
        std::vector<uint8_t> pixels(300 * 400 * 3);
        for (size_t i = 0; i < pixels.size(); i += 3)
            pixels[i] = 255, pixels[i + 1] = 0, pixels[i + 2] = 255;
        const std::string path = (dir / "boxart.tga").string();
        stbi_write_tga(path.c_str(), 300, 400, 3, pixels.data());
        return path;
    }

    // A run of Lantern on `image` with the lines `extra` in its port, whose steps press each of `keys` and
    // then look at what holds the navigation cursor ("ui: nav ..."), then run `then`.
    test::ProcessResult press(const std::vector<std::string>& keys, const std::string& then,
                              const std::string& image = "good.nes", const std::string& extra = "") {
        test::PortProbe p;
        p.port = "system = nes\ntitle = Lantern\nexpected_crc32 = " + expected_crc +
                 "\nrom_cache_name = " + (dir / "rom.cfg").string() + "\n" + extra;
        p.width = 1280, p.height = 720;
        p.args = {"--image", (dir / image).string()};
        p.steps = "wait:3;";
        for (const std::string& key : keys)
            p.steps += "key:" + key + ";nav;";
        p.steps += then;
        return test::run_port_probe(dir.path(), p);
    }

    test::ProcessResult run(int width, const std::string& image, const std::string& box_art,
                            const std::string& script, bool clipboard = false) {
        test::PortProbe p;
        p.port = "system = nes\ntitle = Lantern\nexpected_crc32 = " + expected_crc +
                 "\nrom_cache_name = " + (dir / "rom.cfg").string() + "\n" +
                 (box_art.empty() ? "" : "box_art = " + box_art + "\n");
        p.width = width, p.height = 720;
        p.args = {"--image", image};
        if (clipboard) p.args.push_back("--clipboard");
        p.steps = script;
        return test::run_port_probe(dir.path(), p);
    }
};

TEST_F(HomeWindow, ColumnsArtAndVerdictAtBothWidthsWithAndWithoutBoxArt) {
    REQUIRE_DISPLAY();
    const std::string tga = write_tga();
    for (int width : {1280, 819}) {
        for (bool with_art : {true, false}) {
            SCOPED_TRACE(std::to_string(width) + (with_art ? " with box art" : " without"));
            const std::string shot =
                (dir / ("home_" + std::to_string(width) + (with_art ? "_art" : "") + ".png")).string();
            test::ProcessResult r =
                run(width, (dir / "good.nes").string(), with_art ? tga : "",
                    "wait:3;window:dash_l;window:dash_r;window:game;expect:ROM verified;shot:" + shot);
            ASSERT_NE(r.out.find("result="), std::string::npos) << r.err;
            EXPECT_NE(r.out.find("ui: expect:ROM verified ok"), std::string::npos) << r.out;
            const Rect left = step_rect(r.out, "window:dash_l"), right = step_rect(r.out, "window:dash_r");
            const Rect game = step_rect(r.out, "window:game");
            if (width >= kHomeNarrow) {
                EXPECT_EQ(left.w, kHomeLeftWidth);
                EXPECT_EQ(right.x, left.x + kHomeLeftWidth + 16);
                EXPECT_EQ(right.w, home_right_width(right.x + right.w - left.x, 16, false));
                EXPECT_EQ(game.w, kHomeLeftWidth);
            } else {
                EXPECT_NE(r.out.find("ui: window:dash_l missing"), std::string::npos) << r.out;
                EXPECT_GT(game.w, kHomeLeftWidth); // the panels stand one under the other
            }

            // The art the layout gave room for, as drawn and as found in the picture.
            float art_h = 0, art_w = 0, drawn_w = 0, drawn_h = 0;
            sscanf(test::probe_value(r.out, "home_art_height").c_str(), "%f", &art_h);
            sscanf(test::probe_value(r.out, "home_art_width").c_str(), "%f", &art_w);
            sscanf(test::probe_value(r.out, "home_art_drawn").c_str(), "%f %f", &drawn_w, &drawn_h);
            ASSERT_GT(art_h, 0) << r.out;
            const test::Picture picture = test::read_png(shot);
            const Rect panel{game.x, game.y, game.w, game.h};
            if (with_art) {
                const HomeSize fit = boxart_fit(300, 400, art_h, art_w);
                EXPECT_FLOAT_EQ(drawn_w, fit.w);
                EXPECT_FLOAT_EQ(drawn_h, fit.h);
                const test::ColourMatch art = find_colour(picture, panel, 0xFF00FF, 2);
                ASSERT_GT(art.count, 0);
                // The 1-pixel outline covers the picture's edge on each side.
                EXPECT_NEAR(art.x1 - art.x0 + 1, fit.w - 2, 2.5);
                EXPECT_NEAR(art.y1 - art.y0 + 1, fit.h - 2, 2.5);
            } else {
                const HomeSize box = cartridge_box(art_h, art_w);
                EXPECT_FLOAT_EQ(drawn_w, box.w);
                EXPECT_FLOAT_EQ(drawn_h, box.h);
                // The cartridge's body is 0.52 of the box wide.
                const test::ColourMatch body = find_colour(picture, panel, rgb_of(theme.accent_dim), 1);
                ASSERT_GT(body.count, 0);
                EXPECT_NEAR(body.x1 - body.x0 + 1, 0.52f * box.w, 2.5);
            }
            // The tick and the headline are in `good`.
            EXPECT_GT(find_colour(picture, panel, rgb_of(theme.good), 1).count, 0);
        }
    }
}

TEST_F(HomeWindow, AWrongImageShowsItsReportWhichCopyDetailsPutsOnTheClipboard) {
    REQUIRE_DISPLAY();
    const std::string shot = (dir / "home_wrong.png").string();
    test::ProcessResult r = run(
        1280, (dir / "wrong.nes").string(), "",
        "wait:3;window:game;expect:ROM not recognized;shot:" + shot + ";click:@Copy details;wait:2", true);
    ASSERT_NE(r.out.find("result="), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("ui: expect:ROM not recognized ok"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ui: click:@Copy details ok"), std::string::npos) << r.out;
    EXPECT_EQ(test::probe_value(r.out, "clipboard_is_report"), "1") << r.out;
    // Nothing of the panel is in `good` now: the cross and the headline are in `warn`.
    const Rect game = step_rect(r.out, "window:game");
    const test::Picture picture = test::read_png(shot);
    EXPECT_EQ(find_colour(picture, {game.x, game.y, game.w, game.h}, rgb_of(theme.good), 1).count, 0);
    EXPECT_GT(find_colour(picture, {game.x, game.y, game.w, game.h}, rgb_of(theme.warn), 1).count, 0);
}

// Return while the player name's field has the keyboard leaves the page as it is; the same port starts the
// game from Return once Escape took the focus from Play.
TEST_F(HomeWindow, ReturnInATextFieldDoesNotStartTheGame) {
    REQUIRE_DISPLAY();
    const std::string port = "system_name = NINTENDO DS\ntitle = Lantern\nidentity_offered = 1\n";
    const std::string image = (dir / "good.nes").string();
    test::PortProbe p{
        port, 1280, 720, "", {"--image", image}, "wait:3;type:@##identity_name=Ann;key:Return;wait:10"};
    test::ProcessResult r = test::run_port_probe(dir.path(), p);
    EXPECT_NE(r.out.find("ui: type:@##identity_name=Ann ok"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ui: wait:10 ok"), std::string::npos) << r.out;
    EXPECT_EQ(test::probe_value(r.out, "launch_state"), "0") << r.out;
    EXPECT_EQ(r.out.find("\nout=" + image), std::string::npos) << r.out;

    // The launch ends the window while the steps still wait for frames, so the exit code is not looked at.
    p.steps = "wait:3;key:Escape;key:Return;wait:10";
    r = test::run_port_probe(dir.path(), p);
    EXPECT_NE(r.out.find("\nout=" + image + "\n"), std::string::npos) << r.out;
}

// The last "ui: nav ..." line of a run: what held the navigation cursor then.
std::string last_nav(const std::string& out) {
    const size_t at = out.rfind("\nui: nav ");
    return at == std::string::npos ? "" : out.substr(at + 9, out.find('\n', at + 1) - at - 9);
}

// A run whose steps ended in Escape, a look at the cursor and Return: every step found what it looked for,
// the cursor was never on a window, Escape took it off, and Return started the game on `image`.
void expect_escape_let_go_and_return_played(const test::ProcessResult& r, const std::string& image) {
    EXPECT_EQ(r.out.find(" missing\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" elsewhere: "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ui: nav container"), std::string::npos) << r.out;
    EXPECT_EQ(last_nav(r.out), "none") << r.out;
    // The launch ends the window while the steps still wait for frames.
    EXPECT_NE(r.out.find("\nout=" + image + "\n"), std::string::npos) << r.out;
}

// The keys move the cursor between controls, never onto a panel or the page's body (1.86 made those stops
// that Return entered and Escape did not leave), and Escape then Return starts the game after any of them,
// also from the controller page that Configure opens, a controller list left open, and the question that the
// skip switch asks.
TEST_F(HomeWindow, NoKeyLeavesTheCursorOnAPanelAndEscapeThenReturnPlays) {
    REQUIRE_DISPLAY();
    const struct {
        const char* name;
        std::vector<std::string> keys;
    } cases[] = {
        {"Up", {"Up"}},
        {"Down", {"Down"}},
        {"Left, Right, Right", {"Left", "Right", "Right"}},
        {"Tab", {"Tab"}},
        {"Shift+Tab", {"Left Shift+Tab"}},
        {"Tab x8, round the page", std::vector<std::string>(8, "Tab")},
        {"Up, Return, Down: where the body was, then the question", {"Up", "Return", "Down"}},
        {"Up, Up, Return: Configure's page", {"Up", "Up", "Return", "Down", "Down"}},
        {"Up x3, Return, Down: in the controller list", {"Up", "Up", "Up", "Return", "Down"}},
        {"Escape, Down, Up", {"Escape", "Down", "Up"}},
    };
    const std::string image = (dir / "good.nes").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_escape_let_go_and_return_played(press(c.keys, "key:Escape;nav;key:Return;wait:10"), image);
    }
}

// From Play the arrows reach each control of the page in reading order and come round, as Tab and Shift+Tab
// and a pad's D-pad do, whose A presses the control; a refused image's Play is passed over.
TEST_F(HomeWindow, ArrowsFromPlayReachEveryControlInReadingOrder) {
    REQUIRE_DISPLAY();
    const std::vector<std::string> order = {
        "Settings", "Mods", "Browse For ROM", "None", "Configure", "Skip launcher on boot", "PLAY"};
    std::string steps = "wait:3;nav:PLAY;";
    for (size_t i = order.size(); i-- > 0;) // Up from Play: the one before it, round to Play
        steps += "key:Up;nav:" + order[(i + order.size() - 1) % order.size()] + ";";
    for (const std::string& control : order)
        steps += "key:Down;nav:" + control + ";";
    steps += "key:Tab;nav:Settings;key:Left Shift+Tab;nav:PLAY;key:Left Shift+Tab;nav:Skip launcher on boot";
    const std::string port = "mod_provider = fake port\nplayers = 1\n";
    test::ProcessResult r = press({}, steps, "good.nes", port);
    EXPECT_EQ(r.out.find("elsewhere"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ui: nav:Skip launcher on boot ok\nresult="), std::string::npos) << r.out;

    r = press(
        {},
        "key:Up;nav:Skip launcher on boot;key:Down;nav:Settings;key:Left Shift+Tab;nav:Skip launcher on boot",
        "wrong.nes", port);
    EXPECT_EQ(r.out.find("elsewhere"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ui: nav:Skip launcher on boot ok\nresult="), std::string::npos) << r.out;

    const std::string pad =
        "pad:dpup;nav:Skip launcher on boot;pad:dpleft;nav:Configure;pad:dpdown;nav:Skip "
        "launcher on boot;pad:dpright;nav:PLAY;pad:dpdown;nav:Settings;pad:dpup;nav:PLAY;pad:a;"
        "wait:10";
    r = press({}, pad, "good.nes", port);
    EXPECT_EQ(r.out.find("elsewhere"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" missing\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nout=" + (dir / "good.nes").string() + "\n"), std::string::npos) << r.out;
}

// On the Settings page (Down and Return from Play open it) and the controller page (Configure), Return
// presses the control under the cursor, and Escape then takes the cursor off, so that Return plays: after a
// volume step, a binding capture Escape ended, and a list Escape closed. An arrow lands on a slider without
// making it a text field.
TEST_F(HomeWindow, OnTheSettingsAndControllerPagesReturnPressesAControlAndEscapeLetsGo) {
    REQUIRE_DISPLAY();
    const std::vector<std::string> settings = {"Down", "Return"}, controllers = {"Up", "Up", "Return"};
    std::vector<std::string> to_plus(6, "Down");
    to_plus.push_back("Return");
    const struct {
        const char* name;
        const std::vector<std::string>& page;
        std::vector<std::string> keys;
        const char* then; // steps after the keys
    } cases[] = {
        {"Settings: volume +", settings, to_plus, "expect:5%"},
        {"Settings: back round to +", settings, {"Up", "Up", "Return"}, "expect:5%"},
        {"Settings: Window scale's list", settings, {"Down", "Down", "Return", "Down"}, "expect:2x"},
        {"Controllers: the deadzone slider, a binding",
         controllers,
         {"Down", "Down", "Down"},
         "nav:0%;key:Down;key:Return;expect:Listening"},
        {"Controllers: the input source's list",
         controllers,
         {"Down", "Down", "Return", "Down"},
         "expect:Keyboard"},
    };
    const std::string image = (dir / "good.nes").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> keys = c.page;
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        expect_escape_let_go_and_return_played(
            press(keys, std::string(c.then) + ";key:Escape;nav;key:Return;wait:10"), image);
    }
}

// A key that opens a list, picks from it or closes it does only that: the list opens on its current entry,
// Return or Space there keeps it, Down and Return or Space picks the next one, Escape closes it, and the
// launcher is still open with the value chosen; then Escape and Return start the game with it. On the home
// page's controller list (Tab x4 from Play), the Settings page's Window scale list and the controller page's
// Input source. Each row is the keys from Play and a line of the run's output (the probe's report, or
// what held the cursor after a key).
TEST_F(HomeWindow, AKeyThatPicksFromAListOrClosesItDoesNothingElse) {
    REQUIRE_DISPLAY();
    const std::vector<std::string> home = {"Tab", "Tab", "Tab", "Tab"};
    const std::vector<std::string> settings = {"Down", "Return", "Down", "Down"};
    const std::vector<std::string> controllers = {"Up", "Up", "Return", "Down", "Down"};
    const struct {
        const char* name;
        const std::vector<std::string>& to_list; // from Play to the list's control
        std::vector<std::string> keys;
        std::string kept; // a line of the probe's report
        int source = 1;   // player 1's controller at the start: 0 none, 1 the keyboard
    } cases[] = {
        {"home: Return opens, Return keeps Keyboard", home, {"Return", "Return"}, "Source[0]=1"},
        {"home: Return opens, Down, Return picks None", home, {"Return", "Down", "Return"}, "Source[0]=0"},
        {"home: None, Return opens, Down, Return picks Keyboard",
         home,
         {"Return", "Down", "Return"},
         "Source[0]=1",
         0},
        {"home: Return opens, Return keeps Keyboard, Tab goes on to Configure",
         home,
         {"Return", "Return", "Tab"},
         "ui: nav item \"Configure\""},
        {"home: Space opens, Space keeps Keyboard", home, {"Space", "Space"}, "Source[0]=1"},
        {"home: Space opens, Down, Space picks None", home, {"Space", "Down", "Space"}, "Source[0]=0"},
        {"home: Return opens, Escape closes", home, {"Return", "Escape"}, "Source[0]=1"},
        {"Settings: Return opens, Return keeps 2x", settings, {"Return", "Return"}, "WindowScale=2"},
        {"Settings: Return opens, Down, Return picks 3x",
         settings,
         {"Return", "Down", "Return"},
         "WindowScale=3"},
        {"Settings: Space opens, Down, Space picks 3x",
         settings,
         {"Space", "Down", "Space"},
         "WindowScale=3"},
        {"Controllers: Return opens, Return keeps Keyboard",
         controllers,
         {"Return", "Return"},
         "Source[0]=1"},
        {"Controllers: Return opens, Down, Return picks None",
         controllers,
         {"Return", "Down", "Return"},
         "Source[0]=0"},
    };
    const std::string image = (dir / "good.nes").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> keys = c.to_list;
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        const std::string port = "mod_provider = fake port\nplayers = 1\nsettings.window_scale = 2\n"
                                 "settings.input_source[0] = " +
                                 std::to_string(c.source) + "\n";
        const test::ProcessResult r =
            press(keys, "wait:3;key:Escape;nav;key:Return;wait:10", "good.nes", port);
        // The launcher was still open after the keys: the steps went on to Escape, which let go.
        expect_escape_let_go_and_return_played(r, image);
        EXPECT_NE(r.out.find("\n" + c.kept + "\n"), std::string::npos) << r.out;
    }
}

// On a machine too loaded to keep up, a key and a pad button still move the cursor one step: the frames
// of the launcher's loop, which here take 150 ms of wall time each, last 1/60 s on ImGui's clock, so a pad
// button held for three of them is not repeated, and no tap is lost.
TEST_F(HomeWindow, ASlowMachineNeitherRepeatsNorLosesAKeyOrAPadPress) {
    REQUIRE_DISPLAY();
    const std::string steps =
        "slow:150;pad:dpup;nav:Skip launcher on boot;pad:dpup;nav:Configure;key:Down;nav:Skip launcher on "
        "boot;key:Tab;nav:PLAY;slow:0;key:Escape;key:Return;wait:10";
    test::ProcessResult r = press({}, steps, "good.nes", "mod_provider = fake port\nplayers = 1\n");
    EXPECT_EQ(r.out.find("elsewhere"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" missing\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ui: nav:PLAY ok"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nout=" + (dir / "good.nes").string() + "\n"), std::string::npos) << r.out;
}

// A disabled Play wears no focus ring: at the first start (no image) and for an image the port refuses. An
// enabled one, which has the focus from the start, does.
TEST_F(HomeWindow, OnlyAnEnabledPlayWearsTheFocusRing) {
    REQUIRE_DISPLAY();
    const struct {
        const char* image;
        bool ring;
    } cases[] = {{"", false}, {"wrong.nes", false}, {"good.nes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image[0] ? c.image : "no image");
        const std::string shot = (dir / "ring.png").string();
        test::ProcessResult r =
            run(1280, c.image[0] ? (dir / c.image).string() : "", "", "wait:5;shot:" + shot);
        ASSERT_NE(r.out.find("ui: shot:" + shot + " ok"), std::string::npos) << r.out << r.err;
        const test::Picture picture = test::read_png(shot);
        // Play stands at the right end of the footer's band, the window's last 100 pixels. The ring is the
        // theme's teal drawn smoothed over the dark band and the red body, so its pixels are those whose
        // green and blue stand well over their red: nothing else in the band is teal.
        const uint32_t teal = rgb_of(theme.focus_ring);
        ASSERT_GT(int(teal >> 8 & 0xFF) - int(teal >> 16), 60) << std::hex << teal;
        int ring = 0;
        for (int y = picture.height - 100; y < picture.height; ++y)
            for (int x = picture.width / 2; x < picture.width; ++x) {
                const uint32_t p = picture.at(x, y);
                const int red = int(p >> 16 & 0xFF), green = int(p >> 8 & 0xFF), blue = int(p & 0xFF);
                ring += green - red > 40 && blue - red > 40;
            }
        if (c.ring)
            EXPECT_GT(ring, 100);
        else
            EXPECT_EQ(ring, 0);
    }
}

// An idle home page opens no file per frame: over 100 and over 300 frames it opens the same files, once the
// first run has written what a first run writes. glibc reads the processor list once for each thread's
// memory arena, and the number of threads (the GL rasteriser's among them) is not the page's, so that
// file is not counted.
TEST_F(HomeWindow, IdleFramesOpenNoFiles) {
    REQUIRE_DISPLAY();
    if (system("command -v strace >/dev/null 2>&1") != 0) {
        if (getenv("CI")) FAIL() << "strace is missing (tools/setup.sh installs it)";
        GTEST_SKIP() << "no strace";
    }
    std::ofstream(dir / "port.txt") << "system = nes\ntitle = Lantern\nexpected_crc32 = " << expected_crc
                                    << "\nrom_cache_name = " << (dir / "rom.cfg").string() << "\n";
    auto opens = [&](int frames) {
        test::ProcessOptions options;
        options.directory = dir.path();
        options.environment = {"LNG_SCRIPT", "LNG_FORCE_SCALE=1", "LNG_FORCE_USABLE_BOUNDS"};
        const std::string log = (dir / ("strace_" + std::to_string(frames))).string();
        test::ProcessResult r = test::run_process(
            {"strace", "-f", "-e", "trace=openat", "-o", log, probe(), "port", (dir / "port.txt").string(),
             "--config", (dir / "config.ini").string(), "--image", (dir / "good.nes").string(), "--ui",
             "wait:" + std::to_string(frames)},
            options);
        EXPECT_NE(r.out.find("result="), std::string::npos) << r.err;
        std::ifstream in(log);
        int count = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("openat(") != std::string::npos &&
                line.find("/sys/devices/system/cpu/online") == std::string::npos)
                ++count;
        return count;
    };
    opens(10); // the first run writes the bindings and the window size
    const int few = opens(100), many = opens(300);
    EXPECT_GT(few, 0);
    EXPECT_EQ(few, many);
}

} // namespace
