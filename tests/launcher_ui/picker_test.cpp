// The file-choosing layer over fake desktop dialogs, and the built-in browser's logic over a temporary
// folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/pages/launcher_pick.h"
#include "launcher/window/launcher_dialog_window.h"
#include "launcher/window/launcher_file_dialog.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/files.h"
#include "tests/support/ui_harness.h"

namespace fs = std::filesystem;

namespace {

// Drives file requests along their two routes: through ui_pick to a fake desktop dialog, or into
// the built-in browser, whose whole state is the global g_picker. Tests of the first route queue
// the dialog's answers before they ask, then compare the recorded calls with the answers the
// callable received. Tests of the second open the browser, write into its text buffers as typing
// would, and press or finish it without a window. The text and listing helpers are checked by
// themselves, and the last test draws the browser in an offscreen ImGui frame. Since g_picker is
// shared, a request left open would leak into the next test unless it is reset.
struct Answers {
    std::vector<std::string> paths; // "(null)" for a cancel
    // The callable keeps a pointer to this object, so the Answers must outlive the request it is
    // given to. A cancel is stored as "(null)" and not skipped, which lets a test tell a cancel
    // from no answer at all.
    std::function<void(const char*)> callable() {
        return [this](const char* path) { paths.push_back(path ? path : "(null)"); };
    }
};

// Builds a request without callbacks; a test that wants the answer sets on_pick or on_pick_many
// itself. Empty strings and an empty pattern list stand for values that were not given.
PickRequest request(int kind, std::vector<std::string> patterns = {}, std::string title = "",
                    std::string label = "", std::string start = "") {
    PickRequest r;
    r.kind = kind;
    r.patterns = std::move(patterns);
    r.title = std::move(title);
    r.filter_label = std::move(label);
    r.start_path = std::move(start);
    return r;
}

// Resets the browser before and after each test. The flag g_native_picker_failed is not reset
// here, so its value can come from an earlier test.
class Picker : public ::testing::Test {
protected:
    void SetUp() override { g_picker = BuiltinPickerState(); }
    void TearDown() override { g_picker = BuiltinPickerState(); }
};

TEST_F(Picker, SeveralFilesAndAMissingDialogGoToTheBrowserWithoutTheFlag) {
    test::FakeFileDialogs dialogs;
    // Compared with its old value rather than with false, because a test that ran earlier in the
    // same process may have set it.
    const bool failed_before = g_native_picker_failed;
    // The fake dialog is available here, yet a request for several files must not reach it.
    ui_pick(nullptr, request(PickManyFiles));
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_TRUE(g_picker.open);
    EXPECT_EQ(g_picker.kind, PickManyFiles);

    // Without this reset the browser would still be open from the first request, and the check
    // below would prove nothing about the second.
    g_picker = BuiltinPickerState();
    dialogs.set_available(false);
    ui_pick(nullptr, request(PickOpenFile));
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_TRUE(g_picker.open);
    EXPECT_EQ(g_native_picker_failed, failed_before);
}

TEST_F(Picker, TheDialogGetsItsArgumentsAndTheCallableItsAnswerOnce) {
    test::FakeFileDialogs dialogs;
    Answers answers;
    // The queue is used up in call order: the path for the first request, a cancel for the empty
    // one, a cancel for the one without a callable, and the last path for the save. Four dialogs
    // therefore run, but only three answers are recorded.
    dialogs.answer("/games/moss.nes");
    dialogs.cancel();
    dialogs.cancel();
    dialogs.answer("/saves/out.sav");
    PickRequest open = request(PickOpenFile, {"*.nes", "*.zip"}, "Pick one", "Game image", "/ignored");
    open.on_pick = answers.callable();
    ui_pick(nullptr, std::move(open));
    PickRequest empty = request(PickOpenFile);
    empty.on_pick = answers.callable();
    ui_pick(nullptr, std::move(empty));
    ui_pick(nullptr, request(PickOpenFile)); // no callable: run, the answer dropped
    ui_pick_save_file(nullptr, "Save", {"*.sav"}, nullptr, answers.callable());

    EXPECT_EQ(answers.paths, (std::vector<std::string>{"/games/moss.nes", "(null)", "/saves/out.sav"}));
    ASSERT_EQ(dialogs.calls().size(), 4u);
    const auto& first = dialogs.calls()[0];
    EXPECT_EQ(first.kind, PickOpenFile);
    EXPECT_EQ(first.title, "Pick one");
    EXPECT_EQ(first.patterns, (std::vector<std::string>{"*.nes", "*.zip"}));
    EXPECT_EQ(first.label, "Game image");
    const auto& second = dialogs.calls()[1];
    // Values that were not given reach the dialog as null with a count of 0, not as empty strings.
    EXPECT_TRUE(second.patterns_null);
    EXPECT_EQ(second.count, 0);
    EXPECT_TRUE(second.title_null);
    EXPECT_TRUE(second.label_null);
    EXPECT_EQ(dialogs.calls()[3].kind, PickSaveFile);
    EXPECT_TRUE(dialogs.calls()[3].label_null);
    EXPECT_FALSE(g_picker.open);
}

TEST_F(Picker, OnlyTheFolderDialogGetsTheStartAndItPassesUnchanged) {
    test::FakeFileDialogs dialogs;
    // The ".." must still be there when the dialog gets the path: the start is not normalised on
    // the way.
    ui_pick(nullptr, request(PickFolder, {}, "", "", "/some/where/../start"));
    ui_pick(nullptr, request(PickFolder));
    ui_pick_folder(nullptr, "Where", nullptr);
    ASSERT_EQ(dialogs.calls().size(), 3u);
    EXPECT_FALSE(dialogs.calls()[0].start_null);
    EXPECT_EQ(dialogs.calls()[0].start, "/some/where/../start");
    EXPECT_TRUE(dialogs.calls()[1].start_null);
    EXPECT_EQ(dialogs.calls()[2].title, "Where");
    EXPECT_TRUE(dialogs.calls()[2].start_null);
}

TEST_F(Picker, AFailedDialogSetsTheFlagAndOpensTheBrowserForTheSameRequest) {
    test::FakeFileDialogs dialogs;
    Answers answers;
    // A failure is not a cancel. A cancel would answer the callable with null, while a failure
    // keeps the callable unanswered and hands the whole request to the browser.
    dialogs.fail();
    PickRequest r = request(PickOpenFile, {"*.nes"}, "Find the game");
    r.on_pick = answers.callable();
    ui_pick(nullptr, std::move(r));
    EXPECT_TRUE(g_native_picker_failed);
    EXPECT_TRUE(answers.paths.empty());
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Find the game");
    EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.nes"}));

    // The browser now holds the callable of the original request, so finishing it delivers the one
    // answer the caller was waiting for.
    builtin_picker_finish("/x/moss.nes");
    EXPECT_EQ(answers.paths, (std::vector<std::string>{"/x/moss.nes"}));
    EXPECT_FALSE(g_picker.open);

    dialogs.cancel(); // the next request still asks the dialog first
    ui_pick(nullptr, request(PickOpenFile));
    EXPECT_EQ(dialogs.calls().size(), 2u);
    // A cancelled dialog ends the request and must not fall back to the browser, even though the
    // flag from the earlier failure stays set.
    EXPECT_FALSE(g_picker.open);
    EXPECT_TRUE(g_native_picker_failed);
}

TEST(PickerText, TheDescriptionAndTheMatchesFollowTheSamePatterns) {
    // One pattern list feeds both checks: description is the expected text for the patterns and
    // label, and matches says whether name passes the same patterns. An empty label means that
    // none was given.
    struct Row {
        std::vector<std::string> patterns;
        const char* label;
        const char* description;
        const char* name;
        bool matches;
    };
    // Patterns that differ only in case are described once, so "*.nes", "*.NES" and "*.zip" give
    // ".nes, .zip". A lone "*" lets every name through. Only a leading star works as a wildcard:
    // "a*.nes" does not match "abc.nes", and "game?.nes" matches just that name in any case. Only
    // the last part of a path counts, as in "x/NAND.bin". Patterns are added after a label unless
    // it already lists them all as whole extensions, so ".nesx" does not stand for ".nes".
    const Row rows[] = {
        {.patterns = {"*.nes", "*.NES", "*.zip"},
         .label = "Game image",
         .description = "Game image (.nes, .zip)",
         .name = "Moss.NES",
         .matches = true},
        {.patterns = {"*.nes", "*.NES", "*.zip"},
         .label = "",
         .description = ".nes, .zip",
         .name = "moss.fds",
         .matches = false},
        {.patterns = {"*"}, .label = "", .description = "Any file", .name = "anything", .matches = true},
        {.patterns = {}, .label = "", .description = "Any file", .name = "anything", .matches = true},
        {.patterns = {"*.cue", "*"},
         .label = "",
         .description = ".cue (other filenames also shown)",
         .name = "disc.bin",
         .matches = true},
        {.patterns = {"*.tar.gz"},
         .label = "",
         .description = ".tar.gz",
         .name = "a.TAR.GZ",
         .matches = true},
        {.patterns = {"*.tar.gz"}, .label = "", .description = ".tar.gz", .name = "a.gz", .matches = false},
        {.patterns = {"game?.nes"},
         .label = "",
         .description = "game?.nes",
         .name = "game1.nes",
         .matches = false},
        {.patterns = {"game?.nes"},
         .label = "",
         .description = "game?.nes",
         .name = "GAME?.NES",
         .matches = true},
        {.patterns = {"nand.bin"},
         .label = "Backup",
         .description = "Backup (nand.bin)",
         .name = "x/NAND.bin",
         .matches = true},
        {.patterns = {"a*.nes"}, .label = "", .description = "a*.nes", .name = "abc.nes", .matches = false},
        // A label that lists its patterns already says them once.
        {.patterns = {"*.nes"},
         .label = "NES ROM (.nes)",
         .description = "NES ROM (.nes)",
         .name = "moss.nes",
         .matches = true},
        {.patterns = {"*.bin", "*.rom"},
         .label = "BIOS image (.bin .rom)",
         .description = "BIOS image (.bin .rom)",
         .name = "bios.ROM",
         .matches = true},
        {.patterns = {"*.cue", "*"},
         .label = "Disc (.CUE)",
         .description = "Disc (.CUE) (other filenames also shown)",
         .name = "disc.bin",
         .matches = true},
        {.patterns = {"*.nes", "*.zip"},
         .label = "NES ROM (.nes)",
         .description = "NES ROM (.nes) (.nes, .zip)",
         .name = "moss.zip",
         .matches = true},
        {.patterns = {"*.nes"},
         .label = "NES ROM (.nesx)",
         .description = "NES ROM (.nesx) (.nes)",
         .name = "moss.nes",
         .matches = true},
    };
    for (const Row& row : rows) {
        // These pointers borrow from the row's strings, which outlive the call. An empty list is
        // passed as null with a count of 0.
        std::vector<const char*> list;
        for (const auto& p : row.patterns)
            list.push_back(p.c_str());
        EXPECT_EQ(
            launcher_pattern_description(list.empty() ? nullptr : list.data(), int(list.size()), row.label),
            row.description)
            << row.name;
        EXPECT_EQ(picker_matches(row.name, row.patterns), row.matches)
            << row.name << " / " << row.description;
    }
}

TEST_F(Picker, ListingPutsFoldersAndLinksToFoldersFirstThenNamesWithoutCase) {
    test::TempDir dir;
    fs::create_directory(dir / "zeta");
    fs::create_directory(dir / "Alpha");
    // The link counts as a folder because its target is one. The dangling link below has a
    // matching name, but it must not be listed.
    fs::create_directory_symlink(dir / "zeta", dir / "link-to-zeta");
    fs::create_symlink(dir / "nowhere", dir / "dangling.nes");
    test::write_text(dir / "b.nes", "");
    test::write_text(dir / "A.NES", "");
    test::write_text(dir / "c.txt", "");
    test::write_text(dir / "_d.nes", "");
    std::vector<PickerEntry> entries;
    ASSERT_TRUE(picker_list(dir.path().c_str(), PickOpenFile, {"*.nes"}, &entries));
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(fs::path(e.path).filename().string() + (e.is_folder ? "/" : ""));
    // Names compare as if in lower case: '_' (95) comes before 'a' (97), so "_d.nes" precedes
    // "A.NES", whereas comparing the raw 'A' (65) would reverse them. The pattern removes c.txt
    // but does not apply to folders.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Alpha/", "link-to-zeta/", "zeta/", "_d.nes", "A.NES", "b.nes"}));

    // The same vector is passed again, and a size of 3 shows that the earlier entries were
    // replaced rather than added to. A folder that cannot be listed must leave it empty too.
    ASSERT_TRUE(picker_list(dir.path().c_str(), PickFolder, {}, &entries));
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_FALSE(picker_list((dir / "missing").c_str(), PickOpenFile, {}, &entries));
    EXPECT_TRUE(entries.empty());
}

TEST_F(Picker, OpeningStartsAtTheGivenFileWithItSelectedExceptForAFolder) {
    test::TempDir dir;
    test::write_text(dir / "moss.nes", "");
    // A start that names a file is split in two: its parent becomes the open folder and the file
    // itself the selection. The folder request below opens the same parent but selects nothing.
    open_builtin_picker(nullptr, request(PickOpenFile, {}, "", "", (dir / "moss.nes").string()));
    EXPECT_EQ(g_picker.folder, dir.path().string());
    EXPECT_EQ(g_picker.selected, (dir / "moss.nes").string());
    EXPECT_STREQ(g_picker.title, "Select file");
    EXPECT_TRUE(g_picker.focus_file_field);
    open_builtin_picker(nullptr, request(PickFolder, {}, "", "", (dir / "moss.nes").string()));
    EXPECT_EQ(g_picker.folder, dir.path().string());
    EXPECT_STREQ(g_picker.selected, "");
    EXPECT_STREQ(g_picker.title, "Select folder");
    // An overlong title is cut, not refused: 95 of the 200 characters remain.
    open_builtin_picker(nullptr, request(PickSaveFile, {}, std::string(200, 't')));
    EXPECT_EQ(std::string(g_picker.title), std::string(95, 't'));

    // Without a start: the folder of ZORVAT_APPIMAGE_PATH, then HOME.
    const char* home = getenv("HOME");
    // Copied because the text behind getenv's pointer may change or go away once setenv runs.
    // Afterwards the pointer is used only to tell whether HOME was set at all.
    const std::string saved_home = home ? home : "";
    // Moss.AppImage is never created; only the folder part of the variable is used.
    setenv("ZORVAT_APPIMAGE_PATH", (dir / "Moss.AppImage").c_str(), 1);
    open_builtin_picker(nullptr, request(PickSaveFile, {}, "", "", (dir / "missing").string()));
    EXPECT_EQ(g_picker.folder, dir.path().string());
    EXPECT_STREQ(g_picker.title, "Save file");
    // The variable takes precedence over HOME, so it has to go before HOME can be tried.
    unsetenv("ZORVAT_APPIMAGE_PATH");
    fs::create_directory(dir / "home");
    setenv("HOME", (dir / "home").c_str(), 1);
    open_builtin_picker(nullptr, request(PickOpenFile));
    EXPECT_EQ(g_picker.folder, (dir / "home").string());
    if (home)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(Picker, AReplacedRequestIsNotAnsweredAndAFinishResetsBeforeItCalls) {
    Answers answers;
    PickRequest first = request(PickOpenFile);
    first.on_pick = answers.callable();
    open_builtin_picker(nullptr, std::move(first));
    PickRequest second = request(PickOpenFile, {}, "second");
    // Asks for a third request from inside the answer. If the browser were reset after this call
    // instead of before it, the third request would be wiped and the checks below would find it
    // closed.
    second.on_pick = [&](const char* path) {
        EXPECT_FALSE(g_picker.open); // reset before the call: the callable may ask again
        answers.paths.push_back(std::string("second:") + (path ? path : "(null)"));
        open_builtin_picker(nullptr, request(PickFolder, {}, "third"));
    };
    open_builtin_picker(nullptr, std::move(second));
    builtin_picker_finish(nullptr);
    // The first request leaves no "(null)" here: being replaced is not a cancel, and its callable
    // is dropped without a call.
    EXPECT_EQ(answers.paths, (std::vector<std::string>{"second:(null)"}));
    EXPECT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "third");

    std::vector<std::vector<std::string>> many;
    PickRequest several = request(PickManyFiles);
    several.on_pick_many = [&](std::vector<std::string> paths) { many.push_back(std::move(paths)); };
    open_builtin_picker(nullptr, std::move(several));
    // For several files a cancel is one call with an empty list, so many holds a single empty
    // vector instead of staying empty.
    builtin_picker_finish_many({});
    EXPECT_EQ(many, (std::vector<std::vector<std::string>>{{}}));
}

TEST_F(Picker, SavingJoinsABareNameAndAnExistingFileNeedsASecondPress) {
    test::TempDir dir;
    test::write_text(dir / "there.sav", "");
    Answers answers;
    PickRequest r = request(PickSaveFile, {}, "", "", dir.path().string());
    r.on_pick = answers.callable();
    open_builtin_picker(nullptr, std::move(r));
    // The start is a folder, so no name is selected yet. A false result means the press answered
    // nothing and the browser stays open with a message.
    EXPECT_FALSE(builtin_picker_press_main(false));
    EXPECT_STREQ(g_picker.message, "Type a file name to save as.");
    // A bare name is joined to the open folder, which is how it is found to exist there. The first
    // press only arms the overwrite.
    snprintf(g_picker.selected, sizeof g_picker.selected, "there.sav");
    EXPECT_FALSE(builtin_picker_press_main(false));
    EXPECT_TRUE(g_picker.overwrite_armed);
    EXPECT_STREQ(g_picker.message, "That file already exists. Press Overwrite to replace it.");
    snprintf(g_picker.selected, sizeof g_picker.selected, "nowhere/x.sav");
    EXPECT_FALSE(builtin_picker_press_main(false));
    EXPECT_STREQ(g_picker.message, "That folder does not exist.");
    // This press is the second one for there.sav and goes through. Writing into the buffer
    // directly does not disarm the overwrite, nor did the refused press in between; a real edit in
    // the window does disarm it.
    snprintf(g_picker.selected, sizeof g_picker.selected, "there.sav");
    EXPECT_TRUE(builtin_picker_press_main(false));
    EXPECT_EQ(answers.paths, (std::vector<std::string>{(dir / "there.sav").string()}));

    PickRequest fresh = request(PickSaveFile, {}, "", "", dir.path().string());
    fresh.on_pick = answers.callable();
    open_builtin_picker(nullptr, std::move(fresh));
    // No such file exists, so a single press is enough.
    snprintf(g_picker.selected, sizeof g_picker.selected, "new.sav");
    EXPECT_TRUE(builtin_picker_press_main(false));
    EXPECT_EQ(answers.paths.back(), (dir / "new.sav").string());
}

TEST_F(Picker, OpeningAndFolderChoicesRefuseWhatDoesNotFit) {
    test::TempDir dir;
    test::write_text(dir / "notes.txt", "");
    test::write_text(dir / "moss.nes", "");
    Answers answers;
    // The start preselects notes.txt. It exists but does not fit "*.nes", so being on disk is not
    // enough to be accepted.
    PickRequest r = request(PickOpenFile, {"*.nes"}, "", "Game image", (dir / "notes.txt").string());
    r.on_pick = answers.callable();
    open_builtin_picker(nullptr, std::move(r));
    EXPECT_FALSE(builtin_picker_press_main(false));
    EXPECT_STREQ(g_picker.message, "Select an existing file matching: Game image (.nes)");
    snprintf(g_picker.selected, sizeof g_picker.selected, "%s", (dir / "moss.nes").c_str());
    EXPECT_TRUE(builtin_picker_press_main(false));
    EXPECT_EQ(answers.paths, (std::vector<std::string>{(dir / "moss.nes").string()}));

    PickRequest folder = request(PickFolder, {}, "", "", dir.path().string());
    folder.on_pick = answers.callable();
    open_builtin_picker(nullptr, std::move(folder));
    // Writing the buffer alone opens nothing; builtin_picker_folder_entered() is the step that
    // tries the typed folder. After it fails, the main button refuses as well, until a folder that
    // can be opened is entered and clears the message.
    snprintf(g_picker.folder, sizeof g_picker.folder, "%s", (dir / "gone").c_str());
    builtin_picker_folder_entered();
    EXPECT_STREQ(g_picker.message, "That folder does not exist or cannot be opened.");
    EXPECT_FALSE(builtin_picker_press_main(false));
    EXPECT_STREQ(g_picker.message, "Open an existing folder first.");
    snprintf(g_picker.folder, sizeof g_picker.folder, "%s", dir.path().c_str());
    builtin_picker_folder_entered();
    EXPECT_STREQ(g_picker.message, "");
    EXPECT_TRUE(builtin_picker_press_main(false));
    EXPECT_EQ(answers.paths.back(), dir.path().string());
}

int s_long_answer_length = 0;
// Answers any request with a path of exactly s_long_answer_length characters, the leading slash
// included, so the length must be at least 1. The result 1 reports that a path was chosen.
int long_answer(const LauncherDialogRequest&, std::string* answer) {
    *answer = "/" + std::string(size_t(s_long_answer_length - 1), 'a');
    return 1;
}

TEST(PickerDialogs, APathThatDoesNotFitIsACancelNotAnotherFile) {
    // The backend is shared by the whole program, so the old one is kept and put back at the end.
    LauncherDialogBackend saved = launcher_set_dialog_backend(long_answer);
    Answers answers;
    // With its terminating zero, a path of 1023 characters takes 1024 bytes and still arrives
    // whole. One character more must become a cancel, because a shortened path could name a
    // different file.
    s_long_answer_length = 1024;
    testing::internal::CaptureStderr();
    ui_pick_file(nullptr, "t", {}, nullptr, answers.callable());
    ui_pick_save_file(nullptr, "t", {}, nullptr, answers.callable());
    ui_pick_folder(nullptr, "t", answers.callable());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answers.paths, (std::vector<std::string>{"(null)", "(null)", "(null)"}));
    EXPECT_NE(err.find("[launcher] The chosen path is too long.\n"), std::string::npos);

    s_long_answer_length = 1023;
    ui_pick_file(nullptr, "t", {}, nullptr, answers.callable());
    EXPECT_EQ(answers.paths.back().size(), 1023u);
    launcher_set_dialog_backend(saved);
}

} // namespace

namespace {

TEST(PickerModal, ARequestEndedFromElsewhereLeavesNoModalBehind) {
    test::UiHarness ui(test::UiMode::Offscreen, 900, 700);
    ASSERT_TRUE(ui.ok()) << ui.error();
    LauncherTheme theme{};
    launcher_theme_for_game(&theme, "nes");
    // The modal is drawn inside the "Page" window, and ImGui derives a popup's id from the window
    // that is current at that moment.
    auto draw = [&] {
        ImGui::Begin("Page");
        ImGui::Button("Behind");
        draw_builtin_picker_modal(nullptr, theme);
        ImGui::End();
    };
    open_builtin_picker(nullptr, request(PickOpenFile, {"*.nes"}));
    ui.frames(2, draw);
    EXPECT_NE(ui.texts().find("Showing: .nes"), std::string::npos);
    // Ends the request between frames, behind ImGui's back. The next draws must close the popup
    // too, or it would go on blocking the page with nothing in it.
    builtin_picker_finish(nullptr);
    ui.frames(2, draw);
    // Starts as true, so the test fails if the frame's body never runs.
    bool open = true;
    ui.frame([&] {
        draw();
        // A second Begin with the same name in one frame appends to that window and brings back
        // the id under which the popup was opened.
        ImGui::Begin("Page");
        open = ImGui::IsPopupOpen("##builtin_picker_modal");
        ImGui::End();
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(ui.texts().find("Showing: .nes"), std::string::npos);
}

} // namespace
