// The file request in a real window (launcher_probe pick, under tools/with_xvfb.sh): the built-in browser
// after a failed desktop dialog, several files from two folders, a folder, and the launcher's dialog window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;

namespace {

// Runs the probe's pick command as a separate process on a small tree of game files and lets it
// click and type through a file request. The scripted steps address widgets by label and hold
// their own expectations, so a zero exit code covers the wording inside the window. The answer
// itself is read from the "picked" lines on standard output. Most tests make the desktop dialog
// fail to reach the built-in browser, while the last one uses the launcher's dialog window.
class PickerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        // The tree has matching files in two folders, for ticks that span both, and c.txt, which
        // exists but does not fit "*.nes".
        fs::create_directories(dir / "games" / "sub");
        for (const char* name : {"games/moss.nes", "games/b.nes", "games/c.txt", "games/sub/d.nes"})
            test::write_text(dir / name, "x");
    }

    // The arguments are appended after "pick" as they are and no shell splits them, so a whole
    // step script is one argument.
    test::ProcessResult pick(std::vector<std::string> args) {
        std::vector<std::string> command = {test::build_path("tests/launcher/launcher_probe").string(),
                                            "pick"};
        command.insert(command.end(), args.begin(), args.end());
        return test::run_process(command);
    }

    std::string at(const char* name) const { return (dir / name).string(); }

    // The shot goes beside the other outputs when NESZORVAT_KEEP_SHOT names a folder.
    std::string shot(const char* name) const {
        const char* keep = getenv("NESZORVAT_KEEP_SHOT");
        return keep && fs::is_directory(keep) ? (fs::path(keep) / name).string() : at(name);
    }

    test::TempDir dir;
};

TEST_F(PickerWindow, AFailedDesktopDialogOpensTheBrowserWhichAnswersWithTheTypedPath) {
    const std::string moss = at("games/moss.nes");
    // c.txt is typed first and refused with a message while the request stays open; only then is
    // moss.nes typed and accepted.
    test::ProcessResult r = pick(
        {"--desktop", "fail", "--pattern", "*.nes", "--label", "NES ROM", "--start", at("games"), "--ui",
         "click:@Ask;rect:##builtin_picker_modal;expect:Showing: NES ROM (.nes);shot:" + shot("browser.png") +
             ";type:@##builtin_picker_selected=" + at("games/c.txt") +
             ";click:@Use selected file;expect:Select an existing file matching: NES ROM (.nes)" +
             ";type:@##builtin_picker_selected=" + moss + ";click:@Use selected file;expect:Ask"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("ui: rect:##builtin_picker_modal 120 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 720 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("picked=" + moss + "\n"), std::string::npos) << r.out;
    // Neither the failed dialog nor the refused file may reach the caller as a cancel.
    EXPECT_EQ(r.out.find("picked=(none)"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::file_size(shot("browser.png")) > 0);
}

TEST_F(PickerWindow, TicksInTwoFoldersAnswerInTheirOrder) {
    const std::string games = at("games"), sub = at("games/sub");
    // The part after "##" is the widget's id and holds the full path, so a click names one exact
    // entry. The ticks made in games must survive the move into sub for the count to reach 3.
    test::ProcessResult r =
        pick({"--kind", "1", "--start", games, "--ui",
              "click:@Ask;click:@moss.nes##" + games + "/moss.nes;click:@b.nes##" + games +
                  "/b.nes;click:@[Folder] sub##" + sub + ";click:@d.nes##" + sub +
                  "/d.nes;expect:3 selected;shot:" + shot("several.png") + ";click:@Add selected"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // The answer keeps the order of ticking: moss.nes comes before b.nes, although by name it
    // would come after.
    EXPECT_NE(r.out.find("picked-many=3 " + games + "/moss.nes|" + games + "/b.nes|" + sub + "/d.nes\n"),
              std::string::npos)
        << r.out;
}

TEST_F(PickerWindow, AFolderRequestAnswersTheFolderItStandsIn) {
    const std::string sub = at("games/sub");
    test::ProcessResult r = pick({"--desktop", "fail", "--kind", "3", "--start", at("games"), "--ui",
                                  "click:@Ask;click:@[Folder] sub##" + sub + ";click:@Use this folder"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("picked=" + sub + "\n"), std::string::npos) << r.out;

    // With the slash at its end, a plain parent of "sub/" would be "sub" again and Up would seem
    // to do nothing. The answer must be games.
    r = pick({"--desktop", "fail", "--kind", "3", "--start", sub + "/", "--ui",
              "click:@Ask;click:@Up;click:@Use this folder"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("picked=" + at("games") + "\n"), std::string::npos)
        << r.out; // a typed "/" at the end
}

TEST_F(PickerWindow, SavingOverAFileNeedsOverwriteAndAnEditDisarmsIt) {
    // Saving over moss.nes arms the button, which then reads Overwrite. Typing b.nes turns it back
    // into Save here, so b.nes, which exists too, needs both presses of its own.
    test::ProcessResult r =
        pick({"--desktop", "fail", "--kind", "2", "--start", at("games"), "--ui",
              "click:@Ask;type:@##builtin_picker_selected=moss.nes;click:@Save here;expect:That file already "
              "exists. "
              "Press Overwrite to replace it.;rect:@Overwrite;type:@##builtin_picker_selected=b.nes;"
              "rect:@Save here;click:@Save here;click:@Overwrite"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("ui: rect:@Save here 128 "), std::string::npos) << r.out; // disarmed by the edit
    EXPECT_NE(r.out.find("picked=" + at("games/b.nes") + "\n"), std::string::npos) << r.out;

    r = pick({"--desktop", "fail", "--kind", "3", "--start", "/", "--ui",
              "click:@Ask;click:@Up;click:@Use this folder"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("picked=/\n"), std::string::npos) << r.out; // "Up" at the root stays
}

TEST_F(PickerWindow, TheDialogWindowAnswersOrCancelsOnce) {
    const std::string moss = at("games/moss.nes");
    // No title is given, so the dialog shows the default "Select file", and its filter text is
    // built from the label and the pattern.
    test::ProcessResult r = pick({"--pattern", "*.nes", "--label", "NES ROM", "--dialog", moss});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("dialog: kind=open title=Select file filter=NES ROM (.nes)\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("picked=" + moss + "\n"), std::string::npos) << r.out;

    // The extra frames after the click give a second answer time to appear, which the search below
    // would find.
    r = pick({"--pattern", "*.nes", "--dialog", "cancel", "--ui", "click:@Ask;wait:3"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const size_t first = r.out.find("picked=(none)\n");
    EXPECT_NE(first, std::string::npos) << r.out;
    // Starts one character past the first answer, so it finds only a later one.
    EXPECT_EQ(r.out.find("picked=", first + 1), std::string::npos) << r.out;
}

} // namespace
