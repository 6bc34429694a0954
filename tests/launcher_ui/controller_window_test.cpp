// The controller view in the launcher's own window (launcher_probe port under tools/with_xvfb.sh): a
// script arms captures and sends a pad button and keys through the frame loop's events, the UI steps read
// what the page shows, and the settings handed back hold the bindings.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "launcher/window/launcher_theme.h"
#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/probe_output.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

// The NES port's description: bindings in the settings record, eight host shortcut rows.
const char* const kPort = "system = nes\ntitle = Probe\nbindings_in_settings = 1\n"
                          "assist = Menu | 41 | 0\nassist = Fast-forward (hold) | 43 | 0\n"
                          "assist = Screenshot | 69 | 0\nassist = Fullscreen | 68 | 0\n"
                          "assist = Save-state menu | 0 | 0\nassist = Rewind | 0 | 0\n"
                          "assist = Player 1: Game L | 0 | 0\nassist = Player 1: Game R | 0 | 0\n";

TEST(ControllerWindow, APadButtonAKeyAndAShortcutKeyReachTheSettings) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    std::ofstream(dir / "port.txt") << kPort << "rom_cache_name = " << (dir / "rom.cfg").string() << "\n";
    const std::string shot = (dir / "controller.png").string();
    test::ProcessOptions options;
    options.directory = dir.path();
    // The script's last wait outlasts the steps, whose end closes the window.
    options.environment = {"LNG_FORCE_SCALE=1",
                           "LNG_SCRIPT=view:controller;cappad:4;padbutton:0;wait:2;capbtn:5;key:k;wait:2;"
                           "capassist:0,0;key:f2;wait:2;wait:600;quit"};
    const std::string steps = "wait:30;expect:INPUT BINDINGS - PLAYER 1;expect:HOST SHORTCUTS;"
                              "expect:(keyboard and controller);expect:F2;expect:K;shot:" +
                              shot;
    test::ProcessResult r = test::run_process({test::build_path("tests/launcher/launcher_probe").string(),
                                               "port", (dir / "port.txt").string(), "--config",
                                               (dir / "config.ini").string(), "--ui", steps},
                                              options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    for (const char* line : {"Pads[0][4]=1\n", "Keys[0][5]=14\n", "HostShortcutKeys[0]=59\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_EQ(r.out.find("ui: missing"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// A file-mode NES port with its keybinds file and profile folder in `dir`, run with the controller view shown
// and the UI steps given; the steps' end closes the window.
test::ProcessResult run_profiles(const test::TempDir& dir, const std::string& steps) {
    std::ofstream(dir / "port.txt") << "system = nes\ntitle = Probe\nbindings_in_settings = 0\n"
                                    << "keybinds_path = " << (dir / "keybinds.ini").string() << "\n"
                                    << "rom_cache_name = " << (dir / "rom.cfg").string() << "\n";
    test::ProcessOptions options;
    options.directory = dir.path();
    options.environment = {"LNG_FORCE_SCALE=1", "LNG_SCRIPT=view:controller;wait:900;quit",
                           "ZORVAT_UI_KEYBOARD_PROFILES_DIR=" + (dir / "profiles").string()};
    return test::run_process({test::build_path("tests/launcher/launcher_probe").string(), "port",
                              (dir / "port.txt").string(), "--config", (dir / "config.ini").string(), "--ui",
                              steps},
                             options);
}

// Notes are looked for with the pointer on a button without a tooltip: ImGui stops collecting the frame's
// texts at the end of a tooltip or dialog window.
TEST(ControllerWindow, TheProfileRowSavesListsAndDeletesAProfile) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    const std::string saved = (dir / "profile-saved.png").string(),
                      listed = (dir / "profile-list.png").string(),
                      asked = (dir / "profile-delete.png").string(),
                      deleted = (dir / "profile-gone.png").string();
    test::ProcessResult r = run_profiles(
        dir, "wait:30;expect:Keys in use: Default;click:@Save as...;wait:3;type:@##kb_profile_save_name=  "
             "Default ;"
             "wait:3;expect:Default is built in and cannot be "
             "replaced.;type:@##kb_profile_save_name=Arcade;wait:3;"
             "click:@Save;wait:3;hover:@Load from file;wait:3;expect:Profile saved: Arcade;shot:" +
                 saved +
                 ";click:@Save as...;wait:3;type:@##kb_profile_save_name=ARCADE;wait:3;"
                 "expect:Saving replaces its keys.;click:@Replace;wait:3;hover:@Load from file;wait:3;"
                 "expect:Profile saved: Arcade");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("ui: missing"), std::string::npos) << r.out;
    EXPECT_EQ(test::file_names(dir / "profiles" / "nes"), std::vector<std::string>{"Arcade.ini"});
    const std::string profile = test::read_text(dir / "profiles" / "nes" / "Arcade.ini");
    EXPECT_NE(profile.find("\n[player1]\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find("\na         = Z\n"), std::string::npos) << profile;
    EXPECT_TRUE(std::filesystem::exists(saved));

    // A new run lists it; chosen and deleted, it leaves the folder.
    r = run_profiles(dir,
                     "wait:30;click:@##kb_profile;wait:3;expect:Arcade;shot:" + listed +
                         ";click:@Arcade;wait:3;click:@Delete;wait:3;expect:Delete the profile \"Arcade\"?;"
                         "shot:" +
                         asked +
                         ";click:@Delete;wait:3;hover:@Load from file;wait:3;"
                         "expect:Profile deleted: Arcade;expect:Keys in use: Default;shot:" +
                         deleted);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("ui: missing"), std::string::npos) << r.out;
    EXPECT_TRUE(test::file_names(dir / "profiles" / "nes").empty());
    for (const std::string& shot : {listed, asked, deleted})
        EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

// Where a screenshot goes: CONTROLLER_TEST_SHOTS keeps it for a look, else the test's folder.
std::string shot_path(const test::TempDir& dir, const std::string& name) {
    const char* keep = getenv("CONTROLLER_TEST_SHOTS");
    return ((keep ? std::filesystem::path(keep) : dir.path()) / name).string();
}

// The home page of an N64 port with three Transfer Pak ports, wide enough for three cards on a row: player
// 1's panel with its card beside it, then the "tpak" panel's three cards, each under its title.
TEST(ControllerWindow, ThreeTransferPakPortsShowTheirTitledCardsOnTheHomePage) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    const std::string shot = shot_path(dir, "tpak_home.png");
    test::PortProbe probe;
    probe.port = "system = n64\ntitle = Probe\nplayers = 4\npak_count = 4\ntpak_offered = 1\n"
                 "tpak_enabled = 1,1,1,0\nrom_cache_name = " +
                 (dir / "rom.cfg").string() + "\n";
    probe.width = 1900, probe.height = 1040;
    probe.steps = "wait:5;window:pk0;window:pk1;window:pk2;window:pk3;expect:No cartridge;"
                  "expect:No save selected;expect:Transfer Pak;shot:" +
                  shot;
    test::ProcessResult r = test::run_port_probe(dir.path(), probe);
    ASSERT_NE(r.out.find("result="), std::string::npos) << r.out << r.err;
    for (const char* step : {"expect:No cartridge ok", "expect:No save selected ok", "window:pk3 missing"})
        EXPECT_NE(r.out.find(std::string("ui: ") + step), std::string::npos) << step << "\n" << r.out;
    // Two cards are named pk0, the one beside player 1's panel and the panel's first; pk1 and pk2 are the
    // panel's alone.
    const test::ProbeRect second = test::step_rect(r.out, "window:pk1"),
                          third = test::step_rect(r.out, "window:pk2");
    for (const test::ProbeRect& card : {test::step_rect(r.out, "window:pk0"), second, third})
        ASSERT_GT(card.w, 0) << r.out;
    EXPECT_EQ(second.y, third.y);
    EXPECT_NEAR(third.x - second.x, second.w + 16, 1) << "16 pixels apart";
    const test::ProbeRect first{second.x - (third.x - second.x), second.y, second.w, second.h};
    // Player 1's own card stands beside the panel, above the row, as wide as the panel's column.
    const test::ProbeRect beside{second.x, 100, third.x + third.w - second.x, first.y - 100 - 16};

    // Each card's title is drawn letter by letter in the heading colour, the one thing of that colour there.
    LauncherTheme theme{};
    launcher_theme_for_game(&theme, "n64");
    const test::Picture picture = test::read_png(shot);
    ASSERT_GT(picture.width, 0);
    for (const test::ProbeRect& card : {beside, first, second, third}) {
        const test::ColourMatch title =
            test::find_colour(picture, {card.x, card.y, card.w, card.h}, test::rgb_of(theme.accent2), 24);
        EXPECT_GT(title.count, 40) << card.x << "," << card.y;
        EXPECT_GT(title.x1 - title.x0, 150) << "a title as wide as PLAYER N - TRANSFER PAK";
    }
}

// A port whose controller 1 is built in, with one slot in its box and one in the Peripherals box.
TEST(ControllerWindow, ABuiltInControllerAndTwoPeripheralSlotsShowTheirBoxes) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    // The controller's picture: one colour, found again in the screenshot.
    std::vector<uint8_t> pixels(120 * 78 * 3);
    for (size_t i = 0; i < pixels.size(); i += 3)
        pixels[i] = 0, pixels[i + 1] = 200, pixels[i + 2] = 90;
    const std::string art = (dir / "mic_unit.tga").string();
    ASSERT_TRUE(stbi_write_tga(art.c_str(), 120, 78, 3, pixels.data()));
    const std::string shot = shot_path(dir, "fixed_controller_home.png"),
                      chosen = shot_path(dir, "fixed_controller_stopped.png");
    test::PortProbe probe;
    probe.port = "system = nds\ntitle = Probe\nplayers = 1\n"
                 "fixed_controller = 0 | Mic unit | Built into port 1 | Speak to the unit to play. | " +
                 art +
                 "\n"
                 "fixed_choices = Desk mic, Headset\nfixed_choice = 1\nfixed_boost = 12\n"
                 "fixed_mic = 1 | 0.6 | Speak into the microphone. | Level 60%\n"
                 "peripheral = Slot-2 | Empty, Rumble Pak, Memory* | 0 | 1 | 1\n"
                 "peripheral = Storage | Empty, SD card* | 0 | 1 | 0 | The card connects at launch.\n"
                 "rom_cache_name = " +
                 (dir / "rom.cfg").string() + "\n";
    probe.width = 1280, probe.height = 1000;
    probe.steps =
        "wait:5;window:fixed_controller;window:peripherals;expect:Slot-2;expect:Storage;"
        "expect:Headset;expect:Built into port 1;expect:+12 dB;expect:Stop microphone test;"
        "expect:Level 60%;expect:Speak into the microphone.;expect:The card connects at launch.;shot:" +
        shot + ";click:@Stop microphone test;wait:3;expect:Test microphone;shot:" + chosen;
    test::ProcessResult r = test::run_port_probe(dir.path(), probe);
    ASSERT_NE(r.out.find("result="), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.out.find(" missing"), std::string::npos) << r.out;
    const test::ProbeRect box = test::step_rect(r.out, "window:fixed_controller"),
                          peripherals = test::step_rect(r.out, "window:peripherals");
    ASSERT_GT(box.w, 0) << r.out;
    ASSERT_GT(peripherals.w, 0) << r.out;
    EXPECT_GT(peripherals.y, box.y + box.h - 1) << "the Peripherals box comes under the controller's";

    const test::Picture picture = test::read_png(shot);
    ASSERT_GT(picture.width, 0);
    const test::ColourMatch picture_box = test::find_colour(picture, box, 0x00C85A, 4);
    EXPECT_NEAR(picture_box.x1 - picture_box.x0 + 1, 120, 2) << "the picture fitted into 120 x 78";
    EXPECT_NEAR(picture_box.y1 - picture_box.y0 + 1, 78, 2);
    EXPECT_NEAR((picture_box.x0 + picture_box.x1) / 2.0, box.x + box.w / 2, 4) << "centred in the box";
}

} // namespace
