// The controller view in the launcher's own window (launcher_probe port under tools/with_xvfb.sh): a
// script arms captures and sends a pad button and keys through the frame loop's events, the UI steps read
// what the page shows, and the settings handed back hold the bindings.
#include <fstream>
#include <string>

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

} // namespace
