// The online pages in the launcher's own window (launcher_probe port over a fake netplay table, under
// tools/with_xvfb.sh): the mode page signed in, the lobby browser with its rows, players and chat, and a
// room.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/probe_output.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

// Runs the probe process over a text description of a port and checks what its window showed.
// run() hands over that text, a script that opens a view, and steps that save a picture and a text
// dump into the fixture's temporary folder; dumped() reads the dump back after the process has
// ended. A test asserts the exit code before it reads the files, since a failed run may not have
// written them. Checks on wording search the dump, and the picture serves to check the window's
// width and, for the browser, that something was drawn.
struct NetplayWindow : testing::Test {
    test::TempDir dir;

    // The system and title lines are put before the caller's text, so a caller adds only its own
    // lines, each ended by a newline. The width given here is the one the tests expect of their
    // pictures; change them together.
    test::ProcessResult run(const std::string& port, const std::string& view, const std::string& steps) {
        return test::run_port_probe(dir.path(), {.port = "system = nes\ntitle = Lantern\n" + port,
                                                 .width = 1100,
                                                 .height = 760,
                                                 .script = view,
                                                 .steps = steps});
    }
    std::string dumped(const char* name) { return test::read_text(dir / name); }
};

TEST_F(NetplayWindow, SignedInTheModePageNamesThePlayerAndTheBrowserShowsTheService) {
    REQUIRE_DISPLAY();
    const test::ProcessResult mode =
        run("netplay = fake signed-in\n", "view:netplay_mode;wait:60",
            "wait:12;shot:" + (dir / "mode.png").string() + ";dump:" + (dir / "mode.txt").string());
    ASSERT_EQ(mode.exit_code, 0) << mode.err << mode.out;
    const std::string mode_texts = dumped("mode.txt");
    EXPECT_NE(mode_texts.find("Signed in as"), std::string::npos) << mode_texts;
    EXPECT_NE(mode_texts.find("Ana"), std::string::npos);
    EXPECT_NE(mode_texts.find("Find players on the lobby server."), std::string::npos);
    // The page must not also carry the notice for a build without netplay.
    EXPECT_EQ(mode_texts.find("not available in this build"), std::string::npos);

    // A second process with its own port text, so nothing carries over from the mode page. The
    // first lobby line's 1, 4 and 48 come out as "1/4" and "48 ms", and the second line's 2 and 2
    // as "2/2". The %s and %n must appear as typed: used as a printf format, they would ask for
    // arguments that nobody passed.
    const test::ProcessResult browser =
        run("netplay = fake signed-in\n"
            "netplay_answer = is_connected 1\n"
            "netplay_answer = online_count 0\n"
            "netplay_lobby = room-1 | Friday %s night | 1 | 4 | 48 | us\n"
            "netplay_lobby = lan:10.0.0.2:7777 | Basement | 2 | 2 | -1 | x1\n"
            "netplay_chat = Bo | hello %n everyone\n",
            "view:netplay;wait:60",
            "wait:12;shot:" + (dir / "browser.png").string() + ";dump:" + (dir / "browser.txt").string());
    ASSERT_EQ(browser.exit_code, 0) << browser.err << browser.out;
    const std::string texts = dumped("browser.txt");
    for (const char* shown :
         {"LOBBIES", "Friday %s night", "Basement", "1/4", "2/2", "48 ms", "PLAYERS ONLINE",
          "Nobody else is online for this game.", "SERVER CHAT", "hello %n everyone"})
        EXPECT_NE(texts.find(shown), std::string::npos) << shown << "\n" << texts;
    const test::Picture shot = test::read_png(dir / "browser.png");
    EXPECT_EQ(shot.width, 1100);
    // An empty window would hold one colour or very few; more than 16 different pixel values show
    // that the page was really drawn.
    std::set<uint32_t> colours(shot.pixels.begin(), shot.pixels.end());
    EXPECT_GT(colours.size(), 16u);
}

TEST_F(NetplayWindow, TheRoomShowsItsSeatsSpectatorsAndTheHostsDragHintBesideTheChat) {
    REQUIRE_DISPLAY();
    const test::ProcessResult room =
        run("netplay = fake room\n", "view:lobby;wait:30",
            "wait:6;shot:" + (dir / "room.png").string() + ";dump:" + (dir / "F").string());
    ASSERT_EQ(room.exit_code, 0) << room.err << room.out;
    const std::string texts = dumped("F");
    // Each text is looked up on its own, so this loop proves presence and not order; the
    // comparison after it covers the order of the hint and the chat.
    for (const char* shown :
         {"PLAYERS", "3 / 8 seated", "Host", "Not ready", "Spectators", "Dee", "Open slot",
          "Drag a row to move a player; drag between the tables to move somebody in or out "
          "of play.",
          "CHAT"})
        EXPECT_NE(texts.find(shown), std::string::npos) << shown << "\n" << texts;
    // The side panel begins with the chat's heading, after the seats.
    EXPECT_LT(texts.find("Drag a row"), texts.find("I CHAT"));
    const test::Picture shot = test::read_png(dir / "room.png");
    EXPECT_EQ(shot.width, 1100);
}

TEST_F(NetplayWindow, ATransferPakRoomHasCartridgeAndChatTabsThatTheScriptSwitches) {
    REQUIRE_DISPLAY();
    // Both runs share this text, so the panel step in the second script is the only cause of the
    // differences checked below.
    const std::string port = "netplay = fake room\ncarts = fake transfer-pak\n";
    const test::ProcessResult library =
        run(port, "view:lobby;wait:30",
            "wait:6;shot:" + (dir / "library.png").string() + ";dump:" + (dir / "library.txt").string());
    ASSERT_EQ(library.exit_code, 0) << library.err << library.out;
    const std::string texts = dumped("library.txt");
    for (const char* shown : {"I Cartridges", "I Chat", "Red: Verified", "Blue: Select cartridge", "My game",
                              "Cartridge saves are updated only when you disconnect."})
        EXPECT_NE(texts.find(shown), std::string::npos) << shown << "\n" << texts;
    // Only the open tab's contents are drawn: the chat's "Say hello" is absent here, and the
    // cartridge rows are absent in the second run.
    EXPECT_EQ(texts.find("Say hello"), std::string::npos);

    const test::ProcessResult chat =
        run(port, "view:lobby;netplay:panel=chat;wait:30",
            "wait:6;shot:" + (dir / "chat.png").string() + ";dump:" + (dir / "chat.txt").string());
    ASSERT_EQ(chat.exit_code, 0) << chat.err << chat.out;
    const std::string chat_texts = dumped("chat.txt");
    EXPECT_NE(chat_texts.find("Say hello"), std::string::npos) << chat_texts;
    EXPECT_EQ(chat_texts.find("Red: Verified"), std::string::npos);
    // Standard error is searched as well, so that a refused panel command is reported as such.
    EXPECT_EQ(chat.err.find("netplay command refused"), std::string::npos) << chat.err;
}

} // namespace
