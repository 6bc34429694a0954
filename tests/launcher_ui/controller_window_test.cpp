// The controller view in the launcher's own window (launcher_probe port under tools/with_xvfb.sh): a
// script arms captures and sends a pad button and keys through the frame loop's events, the UI steps read
// what the page shows, and the settings handed back hold the bindings.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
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

} // namespace
