// The card manager's file dialogs: the record each request fills, what the answers turn into, and the
// desktop dialog and the built-in browser behind them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/pages/cards/card_picker.h"
#include "launcher/pages/launcher_pick.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using cardpicker::Dialog;
using cardpicker::Request;
using cardpicker::Result;

namespace {

// Stops at the first zero unit, so the unused rest of the large buffer stays out of the result.
std::string text_of(const std::vector<char16_t>& buffer) {
    std::string out;
    for (char16_t c : buffer) {
        if (!c) break;
        out.push_back(char(c)); // the tests' paths are ASCII
    }
    return out;
}

// Clears the buffer first, so a short answer is not followed by the tail of a longer proposal.
// There is no bounds check: the text must be shorter than the buffer, which also leaves a
// terminating zero.
void put(std::vector<char16_t>& buffer, const std::string& text) {
    std::fill(buffer.begin(), buffer.end(), u'\0');
    std::copy(text.begin(), text.end(), buffer.begin());
}

// Runs `request` through a dialog that only records what it was given and answers `answer` (0: nothing).
struct Recorded {
    Dialog seen;
    // The proposed name as text, read before any answer is written over it.
    std::string buffer_before;
    int calls = 0;
    Result result;
};
// A nonzero `answer` writes `chosen` into the buffer and is returned as the dialog's own result;
// zero leaves the buffer alone. `code` is what the third argument of choose reports when it is
// asked why there was no answer.
Recorded run(const Request& request, int answer = 0, const std::string& chosen = "", uint32_t code = 0) {
    Recorded r;
    r.result = cardpicker::choose(
        request,
        [&](Dialog& d) {
            ++r.calls;
            // The copy must come before put, or the tests would see the answer where they expect
            // the proposal.
            r.seen = d;
            r.buffer_before = text_of(d.buffer);
            if (answer) put(d.buffer, chosen);
            return answer;
        },
        [code] { return code; });
    return r;
}

class CardPicker : public ::testing::Test {
protected:
    // g_picker is global and a test may leave the browser open in it, so it is reset on both
    // sides: before, against earlier tests, and after, for whichever test runs next.
    void SetUp() override { g_picker = BuiltinPickerState(); }
    void TearDown() override { g_picker = BuiltinPickerState(); }
    test::TempDir dir;
};

TEST_F(CardPicker, EachKindFillsItsTitleFiltersExtensionAndFlags) {
    struct Row {
        int32_t kind;
        const char* title;
        const char* label;
        const char* patterns;
        const char* extension;
        bool save;
        uint32_t flags;
    };
    // Kinds 7 and -1 lie outside the four known ones and expect exactly the row of kind 0, so an
    // unknown kind falls back to opening a card.
    const Row rows[] = {
        {.kind = 0,
         .title = "Open Card",
         .label = "PS1 memory cards",
         .patterns = "*.mcd;*.mcr;*.mc;*.srm",
         .extension = "mcd",
         .save = false,
         .flags = 0x81808},
        {.kind = 1,
         .title = "Save Card As",
         .label = "PS1 memory cards",
         .patterns = "*.mcd;*.mcr;*.mc;*.srm",
         .extension = "mcd",
         .save = true,
         .flags = 0x8080A},
        {.kind = 2,
         .title = "Export PS1 save",
         .label = "PS1 single saves",
         .patterns = "*.mcs",
         .extension = "mcs",
         .save = true,
         .flags = 0x8080A},
        {.kind = 3,
         .title = "Import PS1 save",
         .label = "PS1 single saves",
         .patterns = "*.mcs",
         .extension = "mcs",
         .save = false,
         .flags = 0x81808},
        {.kind = 7,
         .title = "Open Card",
         .label = "PS1 memory cards",
         .patterns = "*.mcd;*.mcr;*.mc;*.srm",
         .extension = "mcd",
         .save = false,
         .flags = 0x81808},
        {.kind = -1,
         .title = "Open Card",
         .label = "PS1 memory cards",
         .patterns = "*.mcd;*.mcr;*.mc;*.srm",
         .extension = "mcd",
         .save = false,
         .flags = 0x81808},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Recorded r = run({row.kind, (dir / "a.mcd").string()});
        ASSERT_EQ(r.calls, 1);
        EXPECT_EQ(r.seen.title, row.title);
        ASSERT_EQ(r.seen.filters.size(), 2u);
        EXPECT_EQ(r.seen.filters[0].label, row.label);
        EXPECT_EQ(r.seen.filters[0].patterns, row.patterns);
        EXPECT_EQ(r.seen.filters[1].label, "All files");
        EXPECT_EQ(r.seen.filters[1].patterns, "*.*");
        EXPECT_EQ(r.seen.default_extension, row.extension);
        EXPECT_EQ(r.seen.save, row.save);
        EXPECT_EQ(r.seen.flags, row.flags);
        // Room for 32767 characters and the terminating zero.
        EXPECT_EQ(r.seen.buffer.size(), 32768u);
    }
}

// An existing folder becomes the initial folder itself, while for other starts the parent part is
// used. The proposed name is the whole start path and not just its last part.
TEST_F(CardPicker, AFolderStartOpensThereWithAnEmptyNameAndAFileStartProposesIt) {
    // "Import" on a card opens in the card's folder with no name.
    Recorded folder = run({cardpicker::ImportSave, dir.path().string()});
    EXPECT_EQ(folder.seen.initial_folder, dir.path().string());
    EXPECT_EQ(folder.buffer_before, "");

    // A file start (existing or not) opens in its folder and proposes the file.
    const std::string file = (dir / "new.mcd").string();
    Recorded proposed = run({cardpicker::SaveCardAs, file});
    EXPECT_EQ(proposed.seen.initial_folder, dir.path().string());
    EXPECT_EQ(proposed.buffer_before, file);

    // No card file: no initial folder and no name; a bare name has no folder either.
    Recorded none = run({cardpicker::OpenCard, ""});
    EXPECT_EQ(none.seen.initial_folder, "");
    EXPECT_EQ(none.buffer_before, "");
    // "a.mcd" has no parent part, so the folder stays empty while the name is still proposed.
    Recorded bare = run({cardpicker::OpenCard, "a.mcd"});
    EXPECT_EQ(bare.seen.initial_folder, "");
    EXPECT_EQ(bare.buffer_before, "a.mcd");
}

TEST_F(CardPicker, AStartThatFillsTheWholeBufferGivesAnEmptyName) {
    // The prefix "/c/" takes 3 characters and the x's 32764, which makes 32767: the longest start
    // that still leaves one unit for the terminating zero.
    const std::string fits = "/c/" + std::string(32767 - 3, 'x');
    Recorded longest = run({cardpicker::OpenCard, fits});
    EXPECT_EQ(longest.buffer_before.size(), 32767u);
    EXPECT_EQ(longest.seen.initial_folder, "/c");

    // One more character makes 32768 and leaves no room for the zero. The name is then dropped
    // whole, not cut short, but the folder is still taken from the start path.
    Recorded too_long = run({cardpicker::OpenCard, fits + "y"});
    EXPECT_EQ(too_long.buffer_before, "");
    EXPECT_EQ(too_long.seen.initial_folder, "/c");
    EXPECT_EQ(too_long.seen.buffer.size(), 32768u);
}

TEST_F(CardPicker, AnswersBecomeAPathNothingOrTheFailureText) {
    // With a nonzero answer the code does not matter: 99 is ignored and the path is returned.
    Recorded chosen = run({cardpicker::OpenCard, ""}, 1, "/cards/b.mcd", 99);
    EXPECT_EQ(chosen.result.path, "/cards/b.mcd");
    EXPECT_EQ(chosen.result.error, "");

    // No answer and code 0 count as a cancel, so both fields stay empty. Callers must not take an
    // empty path alone for a failure.
    Recorded cancelled = run({cardpicker::OpenCard, ""}, 0, "", 0);
    EXPECT_EQ(cancelled.result.path, "");
    EXPECT_EQ(cancelled.result.error, "");

    // No answer with a nonzero code is a failure, and the number appears in the text in decimal.
    Recorded failed = run({cardpicker::ExportSave, ""}, 0, "", 1234);
    EXPECT_EQ(failed.result.path, "");
    EXPECT_EQ(failed.result.error, "The Windows file dialog failed (code 1234). No card was changed.");
}

TEST_F(CardPicker, AnExportProposesTheSavesNameMadeSafeInTheCardsFolder) {
    const fs::path card = dir / "a.mcd";
    const std::string folder = dir.path().string();
    struct Row {
        const char* file;
        std::string proposed;
    };
    // Slashes, backslashes, colons and control characters each become an underscore while dots
    // stay, so "../../x" turns into ".._.._x" and cannot leave the folder. Names that are empty or
    // just "." or ".." are replaced by "save". The literal with \x01 is split in two because a
    // following "d" would be read as part of the hex escape.
    const Row rows[] = {
        {.file = "BASLUS-01234", .proposed = folder + "/BASLUS-01234.mcs"},
        {.file = "../../x", .proposed = folder + "/.._.._x.mcs"},
        {.file = "a\\b:c\x01"
                 "d",
         .proposed = folder + "/a_b_c_d.mcs"},
        {.file = "..", .proposed = folder + "/save.mcs"},
        {.file = ".", .proposed = folder + "/save.mcs"},
        {.file = "", .proposed = folder + "/save.mcs"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        EXPECT_EQ(cardpicker::export_proposal(card, row.file), row.proposed);
    }
    // Without a card path there is no folder to put in front, so the bare file name is proposed.
    EXPECT_EQ(cardpicker::export_proposal("", "BASLUS-01234"), "BASLUS-01234.mcs");

    // The proposal reaches the dialog as the name, in the card's folder.
    Recorded r = run({cardpicker::ExportSave, cardpicker::export_proposal(card, "BASLUS-01234")});
    EXPECT_EQ(r.seen.initial_folder, folder);
    EXPECT_EQ(r.buffer_before, folder + "/BASLUS-01234.mcs");
}

// Without an injected dialog the request goes to the launcher's desktop dialog.
TEST_F(CardPicker, TheDesktopDialogGetsTheKindsTitleAndPatternsAndItsAnswer) {
    test::FakeFileDialogs dialogs;
    const fs::path card = dir / "a.mcd";
    // The file has to exist, because an open answer that names a missing file is refused.
    test::write_text(card, "card");
    dialogs.answer(card.string());
    Result opened = cardpicker::choose({cardpicker::OpenCard, ""});
    EXPECT_EQ(opened.path, card.string());
    EXPECT_EQ(opened.error, "");

    // A typed name without an extension gets the default one.
    dialogs.answer((dir / "out").string());
    // "out" becomes "out.mcs" from the extension of the export kind. Unlike an open answer, a save
    // answer may name a file that does not exist yet.
    Result exported = cardpicker::choose({cardpicker::ExportSave, ""});
    EXPECT_EQ(exported.path, (dir / "out.mcs").string());

    dialogs.cancel();
    Result cancelled = cardpicker::choose({cardpicker::ImportSave, dir.path().string()});
    EXPECT_EQ(cancelled.path, "");
    EXPECT_EQ(cancelled.error, "");

    // Stops here if a call is missing, since the lines below index the list. The calls are kept in
    // the order they were made: open, export, import.
    ASSERT_EQ(dialogs.calls().size(), 3u);
    const auto& open = dialogs.calls()[0];
    EXPECT_EQ(open.kind, PickOpenFile);
    EXPECT_EQ(open.title, "Open Card");
    EXPECT_EQ(open.label, "PS1 memory cards");
    // The single string "*.mcd;*.mcr;*.mc;*.srm" reaches the desktop dialog split at the
    // semicolons.
    EXPECT_EQ(open.patterns, (std::vector<std::string>{"*.mcd", "*.mcr", "*.mc", "*.srm"}));
    const auto& save = dialogs.calls()[1];
    EXPECT_EQ(save.kind, PickSaveFile);
    EXPECT_EQ(save.title, "Export PS1 save");
    EXPECT_EQ(save.patterns, (std::vector<std::string>{"*.mcs"}));
    EXPECT_EQ(dialogs.calls()[2].kind, PickOpenFile);
    EXPECT_EQ(dialogs.calls()[2].title, "Import PS1 save");
    // The desktop dialog answered all three requests, the cancel included, so none of them fell
    // through to the built-in browser.
    EXPECT_FALSE(g_picker.open);
}

TEST_F(CardPicker, AnOpenAnswerThatNamesNoFileIsRefusedWithItsCode) {
    test::FakeFileDialogs dialogs;
    // This name is never created in the temporary folder. The refusal comes back as the usual
    // failure text with an empty path.
    dialogs.answer((dir / "missing.mcd").string());
    Result r = cardpicker::choose({cardpicker::OpenCard, ""});
    EXPECT_EQ(r.path, "");
    EXPECT_EQ(r.error, "The Windows file dialog failed (code 12290). No card was changed.");
}

TEST_F(CardPicker, WithoutTheDesktopDialogTheBrowserAnswersLater) {
    test::FakeFileDialogs dialogs;
    dialogs.fail();
    // Collects what the callback receives. It is captured by reference and filled after choose has
    // returned, so it must outlive the browser. A null path is stored as "(null)" to tell a cancel
    // from an empty path.
    std::vector<std::string> later;
    const std::string proposed = (dir / "BASLUS-01234.mcs").string();
    // The two empty arguments stand for the injected dialog and its error code, which sends the
    // request to the desktop dialog. When that fails, choose opens the browser and returns at once
    // with both fields empty, just like a cancel; the real answer arrives through the callback.
    Result r = cardpicker::choose({cardpicker::ExportSave, proposed}, {}, {},
                                  [&](const char* path) { later.push_back(path ? path : "(null)"); });
    EXPECT_EQ(r.path, "");
    EXPECT_EQ(r.error, "");
    ASSERT_TRUE(g_picker.open);
    EXPECT_EQ(g_picker.kind, PickSaveFile);
    EXPECT_STREQ(g_picker.title, "Export PS1 save");
    EXPECT_EQ(g_picker.folder, dir.path().string());
    EXPECT_EQ(g_picker.selected, proposed);
    EXPECT_EQ(g_picker.patterns, std::vector<std::string>{"*.mcs"});
    // Opening the browser must not call back by itself; the answer waits for
    // builtin_picker_finish.
    EXPECT_TRUE(later.empty());

    // The default extension is added on this path too: "typed" reaches the callback as
    // "typed.mcs".
    builtin_picker_finish((dir / "typed").c_str());
    EXPECT_EQ(later, std::vector<std::string>{(dir / "typed.mcs").string()});

    // An unavailable dialog goes to the browser too, and a cancel there says so.
    dialogs.set_available(false);
    // Emptied so that the last comparison counts the second request's answer alone.
    later.clear();
    cardpicker::choose({cardpicker::ImportSave, dir.path().string()}, {}, {},
                       [&](const char* path) { later.push_back(path ? path : "(null)"); });
    ASSERT_TRUE(g_picker.open);
    EXPECT_EQ(g_picker.kind, PickOpenFile);
    EXPECT_EQ(g_picker.folder, dir.path().string());
    // A folder start selects nothing, whereas the export above began with its proposed file
    // selected.
    EXPECT_STREQ(g_picker.selected, "");
    // A null path is the browser's cancel. The callback still runs, exactly once, so a waiting
    // caller learns that the request is over.
    builtin_picker_finish(nullptr);
    EXPECT_EQ(later, std::vector<std::string>{"(null)"});
}

} // namespace
