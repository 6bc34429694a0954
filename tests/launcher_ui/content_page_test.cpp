// The content pages: the import pick's rules, the DLC picker's collection of files, and the Custom Content
// view, the DLC row and the console-keys row drawn offscreen over FakePort's importer and clicked through.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/model/launcher_model/content.h"
#include "launcher/model/launcher_model/prep_job.h"
#include "launcher/pages/content/content_page.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/run/launcher_modals.h"
#include "launcher/window/launcher_theme.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/ui_harness.h"

namespace fs = std::filesystem;

namespace {

// Drives a background job to its end by polling the model as the launcher's frames would, for
// about five seconds at least before giving up. It returns at once when no job runs. A failed
// assertion leaves this helper only, so the calling test goes on to its own checks.
void run_job(LauncherModel* m) {
    for (int frame = 0; frame < 5000 && m->prep_running; ++frame) {
        launcher_model_poll_prepare_disc(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(m->prep_running);
}

// A page drawn as the router draws its views, with the frame's modals after it.
struct Page {
    // The order of these members matters: the model is built over the port and m is read from the
    // model, and destruction runs the other way, so the port outlives the model.
    test::FakePort port;
    test::PortModel model{port};
    test::UiHarness ui{test::UiMode::Offscreen, 1000, 800};
    LauncherTheme theme{};
    LauncherModel* m = model.get();
    // What the frame draws inside the window. The tests for a single row replace it before their
    // first frame.
    std::function<void(LauncherModel*, const LauncherTheme*)> body = draw_custom_content;

    explicit Page(const std::string& text) : port(text) {
        launcher_theme_for_game(&theme, "nes");
        // The global theme pointer aims into this object and the destructor clears it, so two
        // Pages must not be alive at the same time.
        g_th = &theme;
        launcher_model_set_view(m, kViewCustomContent);
    }
    ~Page() { g_th = nullptr; }
    std::function<void()> draw() {
        return [this] {
            // Polling comes before drawing, so a status pushed by a test shows in the next frame
            // drawn.
            launcher_model_custom_content_poll(m);
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("Page", nullptr, ImGuiWindowFlags_NoDecoration);
            body(m, &theme);
            ImGui::End();
            draw_modals(m, &theme);
        };
    }
    void frames(int n = 2) { ui.frames(n, draw()); }
    // Searches the text logged by the harness, so a change needs frames() before it can be seen.
    // It matches substrings: "Import" is also found in "Import folder...".
    bool shows(const std::string& text) const { return ui.texts().find(text) != std::string::npos; }
    test::UiItem item(const std::string& label) { return ui.item_labelled(label, draw()); }
    // Clicks the centre of the item, draws two frames for the press and release to act, then parks
    // the mouse in the last pixel of the 1000 by 800 display, so that no hover or tooltip is
    // carried into the next check.
    void click(const test::UiItem& found) {
        ASSERT_TRUE(found.found) << ui.texts();
        ui.click(found.rect.GetCenter().x, found.rect.GetCenter().y);
        frames(2);
        ui.move(999, 799);
        frames(2);
    }
    void click(const std::string& label) {
        const test::UiItem found = item(label);
        ASSERT_TRUE(found.found) << label << "\n" << ui.texts();
        click(found);
    }
    // An item of the installed list, whose rows push their index.
    test::UiItem entry_item(int row, const char* label) {
        ImGuiWindow* w = ImGui::FindWindowByName("Page");
        // Rebuilds the id as ImGui does: PushID(int) hashes the bytes of the index with the
        // window's id as seed, and the label is hashed with that result. This tells the same label
        // apart in different rows. The Page window must have been drawn once, or there is no id to
        // start from.
        const ImGuiID seed = ImHashData(&row, sizeof row, w->ID);
        return ui.item_in(w, ImHashStr(label, 0, seed), draw());
    }
};

// The setup most tests start from; some append lines to it, so it must end in a newline. Type 0 is
// picked as a file and type 1 as a folder. The stray commas and spaces in the patterns are
// deliberate: the dialog must be given just *.zip and *.7z.
const char* const kImporter = R"(system = nes
importer = 1
content_description = Packs made for this game.
content_type = tex | Textures | *.zip, *.7z ,, | Texture pack | 0 | 0 | A texture archive
content_type = dir | Folder | | | 1 | 0 | A folder of files
content_entry = moss | Moss pack | v2 | Greener | Needs an update | 1 | Old format | The pack is from 2019. | 1 | /content/moss
)";

} // namespace

TEST(ContentPick, PatternsNamesAndTooLongPaths) {
    // Blanks and tabs around a pattern are trimmed and empty pieces dropped, so separators alone,
    // like a null list, give no patterns at all.
    EXPECT_EQ(content_split_patterns("*.zip, *.7z ,,"), (std::vector<std::string>{"*.zip", "*.7z"}));
    EXPECT_EQ(content_split_patterns("\t*.pak\t"), (std::vector<std::string>{"*.pak"}));
    EXPECT_TRUE(content_split_patterns(" , ").empty());
    EXPECT_TRUE(content_split_patterns(nullptr).empty());
    struct Row {
        const char* path;
        bool folder;
        std::string name;
    };
    // The name is cut to 127 bytes. Byte 127 would be the first half of the two-byte "é", so the
    // whole character goes and 126 letters remain, which keeps the name valid UTF-8.
    const std::string long_name = std::string(126, 'a') + "\xc3\xa9" + "z"; // "é" across byte 127
    // A folder loses its trailing slash or backslash but keeps its dots; a file loses just its
    // last extension, and a leading dot does not count as one. A path with no name left, such as
    // the root, gets the fallback.
    for (const Row& row :
         {Row{"/packs/MyPack/", true, "MyPack"}, Row{"theme.pak", false, "theme"},
          Row{"C:\\packs\\My.Folder\\", true, "My.Folder"}, Row{"/packs/.hidden", false, ".hidden"},
          Row{"/", true, "Custom content"}, Row{"/packs/archive.tar.gz", false, "archive.tar"},
          Row{long_name.c_str(), true, std::string(126, 'a')}})
        EXPECT_EQ(content_proposed_name(row.path, row.folder), row.name) << row.path;

    test::FakePort port(kImporter);
    test::PortModel model(port);
    LauncherModel* m = model.get();
    // A path of 1024 characters is refused with a message and opens no prompt, instead of being
    // cut to a different path.
    content_picked(m, "tex", false, false, std::string(1024, 'p').c_str());
    EXPECT_STREQ(m->content_message, "The selected path is too long to import.");
    EXPECT_FALSE(m->modals.custom_content);
    // A pick that is accepted opens the prompt with the proposed name and clears the message left
    // by the refused one.
    content_picked(m, "tex", false, false, "/packs/theme.pak");
    EXPECT_TRUE(m->modals.custom_content);
    EXPECT_STREQ(m->modals.custom_content_name, "theme");
    EXPECT_STREQ(m->content_message, "");
    EXPECT_TRUE(port.log.arguments_of("content_import").empty()); // waits in the naming prompt
}

TEST(ContentPick, AMusicPackImportsAtOnceAndOthersAskForAName) {
    test::FakeFileDialogs dialogs;
    test::FakePort port(std::string(kImporter) + "music = calm | Calm\nmusic_types = tex | dir\n");
    test::PortModel model(port);
    LauncherModel* m = model.get();
    ZorvatLauncherCCustomContentType folder{};
    ASSERT_TRUE(launcher_model_custom_content_type_get(m, 1, &folder));
    // The answer is queued first, because content_pick asks the dialog and handles its answer
    // before it returns.
    dialogs.answer("/music/Night Songs");
    content_pick(m, folder);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, PickFolder);
    EXPECT_EQ(dialogs.calls()[0].title, "Import music folder");
    // With no prompt in between, the name proposed from the folder goes straight into the import
    // as its last field.
    EXPECT_EQ(port.log.arguments_of("content_import"),
              (std::vector<std::string>{"dir|/music/Night Songs||Night Songs"}));
    EXPECT_EQ(m->view, kViewCustomContent);
    EXPECT_FALSE(m->modals.custom_content);

    // The pointer is cleared in both the port and the model, so the second pick runs as for a game
    // without music, where the same importer asks for a name.
    port.game.music = nullptr;
    m->music = nullptr;
    m->content_status = {};
    ZorvatLauncherCCustomContentType file{};
    ASSERT_TRUE(launcher_model_custom_content_type_get(m, 0, &file));
    dialogs.answer("/packs/theme.pak");
    content_pick(m, file);
    EXPECT_EQ(dialogs.calls()[1].kind, PickOpenFile);
    EXPECT_EQ(dialogs.calls()[1].title, "Import custom content");
    EXPECT_EQ(dialogs.calls()[1].patterns, (std::vector<std::string>{"*.zip", "*.7z"}));
    EXPECT_EQ(dialogs.calls()[1].label, "Texture pack");
    EXPECT_TRUE(m->modals.custom_content);
    // Still the one import from before: the second pick waits in the naming prompt.
    EXPECT_EQ(port.log.arguments_of("content_import").size(), 1u);
}

TEST(DlcPicker, AFolderGivesItsMatchingFilesSortedWithoutDuplicates) {
    test::TempDir dir;
    const fs::path packs = dir / "packs";
    // A folder whose own name matches the pattern. It must be neither listed as a file nor
    // searched, so inner.pkg does not appear below.
    fs::create_directories(packs / "sub.pkg");
    // A.PKG shows that the pattern ignores case, and notes.txt that other files are left out.
    for (const char* name : {"b.pkg", "A.PKG", "c.pkg", "notes.txt"})
        test::write_text(packs / name, "x");
    test::write_text(packs / "sub.pkg" / "inner.pkg", "x");
    std::vector<std::string> files;
    const std::vector<std::string> patterns = {"*.pkg"};
    // Null means success; otherwise the result is the text to show. c.pkg comes in twice, through
    // its folder and by itself, and must be listed once.
    EXPECT_EQ(dlc_collect_paths({packs.string(), (packs / "c.pkg").string()}, patterns, &files), nullptr);
    EXPECT_EQ(files, (std::vector<std::string>{(packs / "A.PKG").string(), (packs / "b.pkg").string(),
                                               (packs / "c.pkg").string()}));
    fs::create_directories(dir / "empty");
    EXPECT_STREQ(dlc_collect_paths({(dir / "empty").string()}, patterns, &files), "No DLC files found");
    // A path of 5001 characters cannot be opened as a folder, and this error is told apart from a
    // folder that has no matches.
    EXPECT_STREQ(dlc_collect_paths({"/" + std::string(5000, 'n')}, patterns, &files),
                 "Folder could not be read");

    // Through the picker: the built-in browser answers with the folder and one of its files again.
    test::FakePort port("system = nes\ndlc_import = ok\ndlc_patterns = *.pkg\ndlc_file_type = Game pack\n"
                        "dlc_path = /dlc/last.pkg\n");
    test::PortModel model(port);
    LauncherModel* m = model.get();
    request_dlc_picker(m);
    ASSERT_TRUE(g_picker.open);
    EXPECT_EQ(g_picker.kind, PickManyFiles);
    EXPECT_TRUE(g_picker.allow_folder);
    EXPECT_STREQ(g_picker.title, "DLC");
    EXPECT_EQ(g_picker.patterns, patterns);
    EXPECT_NE(g_picker.description.find("Game pack"), std::string::npos) << g_picker.description;
    // The picked paths go through the same collecting step as above, and the files are then
    // imported by a job, which run_job waits for.
    builtin_picker_finish_many({packs.string(), (packs / "b.pkg").string()});
    run_job(m);
    // The port is called once for each file, in sorted order, although b.pkg was picked twice.
    EXPECT_EQ(port.log.arguments_of("dlc_import"),
              (std::vector<std::string>{(packs / "A.PKG").string(), (packs / "b.pkg").string(),
                                        (packs / "c.pkg").string()}));
    EXPECT_STREQ(m->dlc_summary_shown, "3 installed");

    request_dlc_picker(m);
    // No run_job is needed here: finding no files fails the request at once, before a job starts,
    // and the reason takes the place of the summary.
    builtin_picker_finish_many({(dir / "empty").string()});
    EXPECT_TRUE(m->dlc_failed);
    EXPECT_EQ(m->dlc_report, nullptr);
    EXPECT_STREQ(m->dlc_summary_shown, "No DLC files found");
}

TEST(CustomContentView, ButtonsStatusAndTheInstalledList) {
    // State 1 is an import in progress, here at 40 percent. Its title is left empty, so the view
    // has to supply its own.
    Page page(std::string(kImporter) + "content_status = 1 | 40 | | Unpacking files\n");
    page.frames();
    for (const char* text : {"Custom Content", "Packs made for this game.", "Import...", "Import folder...",
                             "Open folder", "Unpacking files", "40%", "Installed content", "Moss pack",
                             "(v2)", "Greener", "Needs an update", "Old format (?)", "Remove..."})
        EXPECT_TRUE(page.shows(text)) << text << "\n" << page.ui.texts();
    EXPECT_TRUE(page.shows("Importing custom content...")); // the default title while busy

    // A progress of -1 means unknown: the percentage disappears, and without a detail text the
    // view falls back to "Working...".
    page.port.content.push(1, -1);
    page.frames();
    EXPECT_TRUE(page.shows("Working...")) << page.ui.texts();
    EXPECT_FALSE(page.shows("40%"));
    // State 3 is a failed import. The empty title again gives a default, while the port's own text
    // is shown as the reason.
    page.port.content.push(3, -1, "", "The archive was damaged.");
    page.frames();
    EXPECT_TRUE(page.shows("Import failed.")) << page.ui.texts();
    EXPECT_TRUE(page.shows("The archive was damaged."));

    page.click("Open folder");
    EXPECT_EQ(page.port.log.arguments_of("content_open_folder").front(), "");
    // The button sits in a list row, so it is found through the row's index; the prompt's "Remove"
    // below is found by its label.
    page.click(page.entry_item(0, "Remove..."));
    EXPECT_TRUE(page.shows("Remove Moss pack?")) << page.ui.texts();
    EXPECT_TRUE(page.shows("The installed copy will be deleted."));
    // A refusal without a reason makes the model use its own message. The prompt closes all the
    // same, and the message is shown on the page.
    page.port.content.answers["remove"] = "fail:";
    page.click("Remove");
    EXPECT_EQ(page.port.log.arguments_of("content_remove"), (std::vector<std::string>{"moss"}));
    EXPECT_STREQ(page.m->content_message, "Could not remove this pack.");
    EXPECT_FALSE(page.shows("Remove Moss pack?"));
    EXPECT_TRUE(page.shows("Could not remove this pack."));
}

TEST(CustomContentView, OnlyTheOfferedButtonsShow) {
    {
        // Each Page has a block of its own, so that it is destroyed, and the global theme pointer
        // cleared, before the next one is made.
        Page page("system = nes\nimporter = 1\ncontent_type = dir | Folder | | | 1\n");
        page.frames();
        EXPECT_TRUE(page.shows("Import folder..."));
        EXPECT_FALSE(page.shows("Import...\n")) << page.ui.texts();
        EXPECT_TRUE(page.shows("No custom content installed yet."));
    }
    {
        // An importer without content types offers neither import button; the search for "Import"
        // rules out both at once.
        Page page("system = nes\nimporter = 1\n");
        page.frames();
        EXPECT_FALSE(page.shows("Import")) << page.ui.texts();
        EXPECT_TRUE(page.shows("Open folder"));
    }
    {
        // Here the port lacks the open_folder callback, so the button for it must be missing too.
        Page page("system = nes\nimporter = 1\ncontent_drop = open_folder\n");
        page.frames();
        EXPECT_FALSE(page.shows("Open folder")) << page.ui.texts();
    }
}

TEST(CustomContentView, TheReviewAsksEachKindAndSubmitsTheAnswers) {
    test::FakeFileDialogs dialogs;
    // State 4 asks the user to review three details: a text with a default, a choice whose second
    // option has no label, and a file that already has a path.
    Page page(std::string(kImporter) +
              R"(content_detail = name | Pack name | 0 | Moss | | | | | Shown in the list
content_detail = region | Region | 1 | eu | | 2
content_option = region | us | America
content_option = region | eu |
content_detail = cover | Cover art | 2 | | /art/a.png | | *.png, *.jpg | Picture
content_status = 4 | -1 | Check your pack
)");
    page.frames();
    for (const char* text : {"Check your pack", "Check the details below, then choose Import.", "Pack name",
                             "Shown in the list", "Region", "Cover art", "Browse..."})
        EXPECT_TRUE(page.shows(text)) << text << "\n" << page.ui.texts();
    EXPECT_TRUE(page.shows("eu")) << "an option without a label shows its value";

    // The number in the button's id is the index of the detail, so 2 is the cover. No answer is
    // queued for the dialog, which counts as a cancel.
    page.click("Browse...##content_browse2");
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Cover art");
    EXPECT_EQ(dialogs.calls()[0].patterns, (std::vector<std::string>{"*.png", "*.jpg"}));
    EXPECT_STREQ(page.m->content_review_answers[2].path, "/art/a.png"); // cancelled: unchanged
    dialogs.fail(); // the built-in browser takes over, which answers with whatever path it was given
    page.click("Browse...##content_browse2");
    ASSERT_TRUE(g_picker.open);
    builtin_picker_finish(std::string(1024, 'q').c_str());
    page.frames();
    EXPECT_STREQ(page.m->content_message, "The selected path is too long.");
    EXPECT_TRUE(page.shows("The selected path is too long."));
    // An answer queued after the failure brings the system dialog back into use, and its path
    // replaces the old one.
    dialogs.answer("/art/b.png");
    page.click("Browse...##content_browse2");
    EXPECT_STREQ(page.m->content_review_answers[2].path, "/art/b.png");

    page.click("##content_choice1");
    // ImGui names a combo's popup window by its depth in the stack of open popups, so a combo
    // opened from the page itself is ##Combo_00.
    ImGuiWindow* combo = ImGui::FindWindowByName("##Combo_00");
    ASSERT_NE(combo, nullptr);
    const int first = 0; // the options push their index
    page.click(page.ui.item_in(combo, ImHashStr("America", 0, ImHashData(&first, sizeof first, combo->ID)),
                               page.draw()));
    // The answer stores the option's value, "us", while the page shows its label, "America".
    EXPECT_STREQ(page.m->content_review_answers[1].value, "us");
    page.frames();
    EXPECT_TRUE(page.shows("America"));

    page.click("Import");
    // The number of answers comes first, then id=value:path for each. The untouched name is sent
    // with its default, and the cover has a path but no value.
    EXPECT_EQ(page.port.log.arguments_of("content_submit"),
              (std::vector<std::string>{"3|name=Moss:|region=us:|cover=:/art/b.png"}));
}

TEST(CustomContentView, TheNamingPromptImportsWithTheTypedName) {
    test::FakeFileDialogs dialogs;
    Page page(kImporter);
    dialogs.answer("/packs/theme.pak");
    page.frames();
    page.click("Import...");
    ASSERT_TRUE(page.m->modals.custom_content);
    EXPECT_TRUE(page.shows("Content name")) << page.ui.texts();
    EXPECT_TRUE(page.shows("/packs/theme.pak"));
    EXPECT_TRUE(page.shows("This content will be checked before anything is installed."));
    EXPECT_STREQ(page.m->modals.custom_content_name, "theme");
    // Five presses, one for each letter of the proposed "theme". They reach the field without a
    // click because the prompt gives it the keyboard when it opens.
    for (int i = 0; i < 5; ++i) // the name field has the keyboard
        page.ui.key(SDL_SCANCODE_BACKSPACE);
    page.frames(6);
    EXPECT_STREQ(page.m->modals.custom_content_name, "");
    // The click must do nothing: no import is logged, and the prompt stays open for the typing
    // that follows.
    page.click("Import"); // an empty name cannot be imported
    EXPECT_TRUE(page.port.log.arguments_of("content_import").empty());
    // The click on Import was made outside the field, so the field is clicked to take the keyboard
    // again before the text is sent.
    page.click("##content_name");
    page.ui.text("My theme");
    page.frames(3);
    page.click("Import");
    EXPECT_EQ(page.port.log.arguments_of("content_import"),
              (std::vector<std::string>{"tex|/packs/theme.pak||My theme"}));
    EXPECT_FALSE(page.m->modals.custom_content);
}

TEST(DlcRow, TheButtonWaitsForConsoleKeysAndTheRowTellsWhatIsInstalled) {
    // The console keys are required but not present, which is what holds the button back.
    Page page("system = nes\ndlc_import = ok\nmedia_key = 1 | 0\ndlc_installed = 3\n");
    page.body = [](LauncherModel* m, const LauncherTheme* th) { draw_dlc_import(m, th, 300); };
    page.frames();
    EXPECT_TRUE(page.shows("DLC")) << page.ui.texts();
    EXPECT_TRUE(page.shows("3 files"));
    const test::UiItem add = page.item("Add DLC packs...");
    ASSERT_TRUE(add.found);
    // The width is the 300 handed to draw_dlc_import by the body above, so the row must use what
    // it is given.
    EXPECT_FLOAT_EQ(add.rect.GetWidth(), 300);
    EXPECT_FLOAT_EQ(add.rect.GetHeight(), 34);
    // The mouse rests on the button long enough for the tooltip with the reason; the click after
    // it must not open the picker.
    page.ui.move(add.rect.GetCenter().x, add.rect.GetCenter().y);
    page.frames(3);
    EXPECT_TRUE(page.shows("Select the common key in Settings first.")) << page.ui.texts();
    page.ui.click(add.rect.GetCenter().x, add.rect.GetCenter().y);
    page.frames(2);
    EXPECT_FALSE(g_picker.open);

    // The model's fields are set directly, since the row is drawn from them. With one file
    // installed it shows that file's name without its folder, where three gave a count.
    page.m->media_key_present = 1;
    page.m->dlc_installed = 1;
    snprintf(page.m->dlc_path_shown, sizeof page.m->dlc_path_shown, "%s", "/dlc/moss.pkg");
    page.m->dlc_failed = 1;
    page.ui.move(999, 799);
    page.frames();
    EXPECT_TRUE(page.shows("moss.pkg")) << page.ui.texts();
    EXPECT_TRUE(page.shows("Some files could not be added"));
    page.click("Add DLC packs...");
    EXPECT_TRUE(g_picker.open);
    // The picker is global state, so it is answered with no files here rather than left open for
    // the tests that follow.
    builtin_picker_finish_many({});
}

TEST(ConsoleKeysRow, RequiredKeysShowOpenUntilAFileIsAccepted) {
    test::FakeFileDialogs dialogs;
    // The keys are required and missing, and the port refuses the first file it is asked to check.
    Page page("system = nes\nmedia_key = 1 | 0\nmedia_key_check = fail:Wrong key\n");
    page.body = [](LauncherModel* m, const LauncherTheme* th) { draw_system_media_keys(m, th, 400); };
    page.frames();
    for (const char* text : {"Console keys (optional)", "Not selected", "Select key file...", "Required"})
        EXPECT_TRUE(page.shows(text)) << text << "\n" << page.ui.texts();
    dialogs.answer("/keys/bad.bin");
    page.click("Select key file...");
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Wii common key");
    EXPECT_EQ(dialogs.calls()[0].patterns, (std::vector<std::string>{"*.bin"}));
    EXPECT_EQ(dialogs.calls()[0].label, "Console keys backup (keys.bin)");
    EXPECT_TRUE(page.shows("File rejected")) << page.ui.texts();
    // A rejected file changes nothing but the message: the keys still count as required, and the
    // button stays there for another try.
    EXPECT_TRUE(page.shows("Required"));
    // The port now accepts the file, so the second pick must replace the rejection with the ready
    // state and the file's name.
    page.port.media_key_answer = "ok";
    dialogs.answer("/keys/keys.bin");
    page.click("Select key file...");
    EXPECT_TRUE(page.shows("Ready")) << page.ui.texts();
    EXPECT_TRUE(page.shows("keys.bin"));
    EXPECT_FALSE(page.shows("File rejected"));
}

TEST(ConsoleKeysRow, OptionalKeysSitInAClosedNode) {
    // Neither required nor present. In this state the button sits inside a node, has another
    // label, and is not drawn until the node is clicked open.
    Page optional("system = nes\nmedia_key = 0 | 0\n");
    optional.body = [](LauncherModel* m, const LauncherTheme* th) { draw_system_media_keys(m, th, 400); };
    optional.frames();
    EXPECT_TRUE(optional.shows("Console keys (optional)"));
    EXPECT_FALSE(optional.shows("Select keys backup...")) << "the node starts closed";
    optional.click("Console keys (optional)");
    EXPECT_TRUE(optional.shows("Select keys backup...")) << optional.ui.texts();
    EXPECT_FALSE(optional.shows("Required"));
}
