// The file chooser that "Browse For ROM" opens, by keys through the launcher's own frame loop and the
// chooser's window (launcher_probe port with --dialog-keys, under tools/with_xvfb.sh): the key that opens or
// closes it is used up there, and the launcher goes on with no key held.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>

#include "tests/support/files.h"
#include "tests/support/probe_output.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

test::Bytes ines() {
    test::Bytes bytes = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 40960; ++i)
        bytes.push_back(uint8_t(i * 7 + 3));
    return bytes;
}

// The last "ui: nav ..." line of a run: what held the launcher's ring then.
std::string last_nav(const std::string& out) {
    const size_t at = out.rfind("\nui: nav ");
    return at == std::string::npos ? "" : out.substr(at + 9, out.find('\n', at + 1) - at - 9);
}

// Each case opens the chooser from "Browse For ROM" (Up four times from Play), answers it by keys, looks that
// the launcher is still open with the ring where it was, and ends in Escape and Return, which must play the
// image the case leaves chosen. A key held when the chooser opens is released inside it, one held when it
// closes is released (after the system's repeat) in the launcher.
TEST(ChooserWindow, TheKeyThatOpensOrClosesTheChooserIsUsedUpAndEscapeThenReturnPlays) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    const test::Bytes image = ines();
    test::write_bytes(dir / "good.nes", image);
    test::write_bytes(dir / "other.nes", image);
    char crc[9];
    snprintf(crc, sizeof crc, "%08lX", crc32(0, image.data() + 16, uInt(image.size() - 16)));
    const std::string good = (dir / "good.nes").string(), other = (dir / "other.nes").string();
    const struct {
        const char* name;
        std::string open;   // the launcher's keys on "Browse For ROM"
        std::string dialog; // the chooser's keys
        std::string after;  // the launcher's keys once the chooser closed
        std::string played;
    } cases[] = {
        {"Return held, Escape", "down:Return", "up:Return;ring:good.nes;key:Escape", "", good},
        {"Space held, Escape", "down:Space", "up:Space;ring:good.nes;key:Escape", "", good},
        {"Return tapped, Escape", "key:Return", "ring:good.nes;key:Escape", "", good},
        {"Space tapped, an arrow, one Escape", "key:Space", "key:Down;ring:other.nes;key:Escape", "", good},
        {"Escape held until the launcher", "down:Return", "up:Return;down:Escape", "down:Escape;up:Escape;",
         good},
        {"Return held on a file until the launcher", "down:Return", "up:Return;key:Down;down:Return",
         "down:Return;up:Return;", other},
        {"a typed name and Return", "key:Return", "key:Tab;ring:name;type:other.nes;key:Return", "", other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::PortProbe p;
        p.port = "system = nes\ntitle = Lantern\nexpected_crc32 = " + std::string(crc) +
                 "\nrom_cache_name = " + (dir / "rom.cfg").string() + "\nplayers = 1\n";
        p.width = 1280, p.height = 720;
        p.args = {"--image", good, "--dialog-keys", "filter:NES ROM (.nes);" + c.dialog};
        p.steps = "wait:3;key:Up;key:Up;key:Up;key:Up;nav:Browse For ROM;" + c.open + ";" + c.after +
                  "wait:3;focus;nav:Browse For ROM;expect:ROM verified;key:Escape;nav;key:Return;wait:10";
        test::ProcessResult r = test::run_port_probe(dir.path(), p);
        EXPECT_NE(r.out.find("dialog: open open "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("dialog: open open ", r.out.find("dialog: open open ") + 1), std::string::npos)
            << r.out; // opened once
        EXPECT_NE(r.out.find("\ndialog_keys=ok\n"), std::string::npos) << r.out;
        // The keyboard is the launcher's again: the system's keys, not only those the test queues, reach it.
        EXPECT_NE(r.out.find("ui: focus ok\nui: nav:Browse For ROM ok\nui: expect:ROM verified ok"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(last_nav(r.out), "none") << r.out;
        // The launch ends the window while the steps still wait for frames.
        EXPECT_NE(r.out.find("\nout=" + c.played + "\n"), std::string::npos) << r.out;
    }
}

} // namespace
