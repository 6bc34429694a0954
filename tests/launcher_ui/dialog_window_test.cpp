// The launcher's own dialog window in a real GL window (through tools/with_xvfb.sh), driven by its frame
// hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/pages/cards/card_picker.h"
#include "launcher/window/launcher_dialog_window.h"
#include "launcher/window/launcher_file_dialog.h"
#include "tests/support/dialog_keys.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"
#include "tests/support/ui_harness.h"

namespace {

struct Seen {
    std::vector<std::vector<std::string>> entries; // what each new folder listed
    std::string folder;
    int shots = 0;
};
Seen g_seen;
std::string g_shot;

// Writes the dialog window's drawable to g_shot.
void shoot(LauncherDialogView& view) {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(view.window, &width, &height);
    test::UiCapture capture;
    test::UiHarness::read_back(&capture, width, height);
    test::UiHarness::write_png(capture, g_shot);
}

// Enters "games", chooses "c.nes" there; takes a picture of the first frame.
void choose(LauncherDialogView& view) {
    if (g_seen.entries.empty() || view.folder != g_seen.folder) {
        g_seen.entries.push_back(view.entries);
        g_seen.folder = view.folder;
    }
    if (view.frame == 2 && !g_shot.empty()) {
        shoot(view);
        ++g_seen.shots;
    }
    if (view.frame == 3) {
        view.name = "games";
        view.ok = true;
    }
    if (view.frame == 5) {
        view.name = "c.nes";
        view.ok = true;
    }
}

void cancel_at_once(LauncherDialogView& view) {
    view.cancel = view.frame == 1;
}

void ok_at_once(LauncherDialogView& view) {
    view.ok = view.frame == 1;
}

TEST(DialogWindow, ListsFiltersEntersAndChooses) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    std::filesystem::create_directory(dir / "games");
    for (const char* name : {"a.nes", "b.txt", "games/c.nes"})
        std::ofstream(dir / name) << "x";
    g_shot = (dir / "dialog.png").string();
    launcher_dialog_set_frame_hook(choose);
    LauncherDialogRequest request;
    request.title = "Select game file";
    request.start = dir.path().string();
    request.patterns = {"*.nes"};
    request.filter = "Game image (.nes)";
    ImGuiContext* mine = ImGui::CreateContext();
    std::string answer;
    ASSERT_EQ(launcher_dialog_window(request, &answer), 1);
    EXPECT_EQ(ImGui::GetCurrentContext(), mine); // the caller's context is given back
    ImGui::DestroyContext(mine);
    EXPECT_EQ(answer, (dir / "games" / "c.nes").string());
    ASSERT_EQ(g_seen.entries.size(), 2u);
    EXPECT_EQ(g_seen.entries[0], (std::vector<std::string>{"games/", "a.nes"}));
    EXPECT_EQ(g_seen.entries[1], (std::vector<std::string>{"c.nes"}));
    EXPECT_EQ(g_seen.shots, 1);
    if (const char* keep = getenv("NESZORVAT_KEEP_SHOT")) std::filesystem::copy_file(g_shot, keep);

    // A cancel answers empty; a message box answers when OK is pressed.
    launcher_dialog_set_frame_hook(cancel_at_once);
    ASSERT_EQ(launcher_dialog_window(request, &answer), 1);
    EXPECT_EQ(answer, "");
    launcher_dialog_set_frame_hook(ok_at_once);
    request.kind = LauncherDialogKind::Message;
    request.message = "This file type is not supported here.";
    ASSERT_EQ(launcher_dialog_window(request, &answer), 1);
    EXPECT_EQ(answer, "ok");

    // Through the chooser: a folder answers the folder the dialog stands in.
    request.kind = LauncherDialogKind::Folder;
    char out[1024];
    EXPECT_EQ(launcher_try_pick_folder_in("Where", dir.path().c_str(), out, sizeof out), 1);
    EXPECT_EQ(std::string(out), dir.path().string());
    launcher_dialog_set_frame_hook(nullptr);
}

// What the card dialogs' window showed when it opened: its folder and its name field, then a cancel.
struct Opened {
    std::string folder, name, title;
};
Opened g_opened;

void note_and_cancel(LauncherDialogView& view) {
    if (view.frame == 2) {
        g_opened = {view.folder, view.name, view.request->title};
        if (!g_shot.empty()) shoot(view);
    }
    view.cancel = view.frame == 3;
}

// The card manager's Import opens in the card's folder with an empty name; Export proposes "<save>.mcs"
// there.
TEST(DialogWindow, CardImportOpensInTheCardsFolderAndExportProposesTheSavesName) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    std::filesystem::create_directory(dir / "cards");
    std::ofstream(dir / "cards" / "a.mcd") << "x";
    std::ofstream(dir / "cards" / "old.mcs") << "x";
    launcher_dialog_set_frame_hook(note_and_cancel);
    ImGuiContext* mine = ImGui::CreateContext();
    const std::string cards = (dir / "cards").string();
    struct Case {
        cardpicker::Request request;
        const char* title;
        std::string name, shot;
    };
    const Case cases[] = {
        {{cardpicker::ImportSave, cards}, "Import PS1 save", "", "import.png"},
        {{cardpicker::ExportSave, cardpicker::export_proposal(dir / "cards" / "a.mcd", "BASLUS-00001GAME")},
         "Export PS1 save",
         "BASLUS-00001GAME.mcs",
         "export.png"},
    };
    for (const Case& c : cases) {
        g_opened = {};
        g_shot = (dir / c.shot).string();
        const cardpicker::Result result = cardpicker::choose(c.request);
        EXPECT_TRUE(result.path.empty() && result.error.empty()) << result.path << result.error;
        EXPECT_EQ(g_opened.title, c.title);
        EXPECT_EQ(g_opened.folder, cards) << c.title;
        EXPECT_EQ(g_opened.name, c.name) << c.title;
        if (const char* keep = std::getenv("DIALOG_SHOTS"))
            std::filesystem::copy_file(g_shot, std::filesystem::path(keep) / c.shot,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    launcher_dialog_set_frame_hook(nullptr);
    g_shot.clear();
    ImGui::DestroyContext(mine);
}

// The chooser by keys alone, over "games/", "a.nes" and "b.nes" (and "c.txt", which the filter hides): each
// case's keys go through SDL's queue as quick taps, and the dialog answers what they chose, or nothing.
TEST(DialogKeys, ArrowsReachEachEntryReturnActsAsADoubleClickAndOneEscapeCancels) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    std::filesystem::create_directory(dir / "games");
    for (const char* name : {"a.nes", "b.nes", "c.txt", "games/d.nes"})
        std::ofstream(dir / name) << "x";
    const std::string top = dir.path().string(), games = (dir / "games").string();
    const struct {
        const char* name;
        const char* proposed; // the name field's text when the dialog opens
        std::string keys;
        std::string answer; // empty: cancelled
    } cases[] = {
        {"the ring opens on the first entry; the arrows go one by one", "",
         "filter:NES ROM (.nes);ring:games/;key:Down;ring:a.nes;key:Down;ring:b.nes;key:Up;ring:a.nes;key:Up;"
         "ring:games/;key:Down;key:Down;key:Return",
         top + "/b.nes"},
        {"Return on a folder opens it with the ring on its first entry", "",
         "key:Return;folder:" + games + ";ring:d.nes;key:Return", games + "/d.nes"},
        {"Space does what Return does", "", "key:Down;key:Space", top + "/a.nes"},
        {"the ring opens on the proposed file", "b.nes", "ring:b.nes;key:Return", top + "/b.nes"},
        {"Tab reaches the name field, Up from there the last entry", "",
         "key:Tab;ring:name;key:Up;ring:b.nes;key:Up;ring:a.nes;key:Return", top + "/a.nes"},
        {"past the last entry the name field, then OK", "b.nes",
         "key:Down;ring:name;key:Right;ring:OK;key:Return", top + "/b.nes"},
        {"one Escape after an arrow", "", "key:Down;ring:a.nes;key:Escape", ""},
        {"one Escape while typing", "", "key:Tab;type:zz;key:Escape", ""},
        {"one Escape on the name field", "", "key:Tab;key:Up;key:Down;ring:name;key:Escape", ""},
        {"Cancel by keys", "b.nes", "key:Down;key:Right;key:Right;ring:Cancel;key:Return", ""},
    };
    const char* patterns[] = {"*.nes"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::DialogKeys keys(c.keys);
        char out[1024] = "unchanged";
        const int result = launcher_try_pick_file_in("Select ROM", top.c_str(), c.proposed, patterns, 1,
                                                     "NES ROM (.nes)", out, sizeof out);
        EXPECT_TRUE(keys.ok()) << keys.log();
        EXPECT_EQ(result, c.answer.empty() ? 0 : 1) << keys.log();
        EXPECT_EQ(std::string(out), c.answer) << keys.log();
    }
}

// A name typed in the name field and Return choose that file every time, whatever frame the keys fall in
// and whatever the field held.
TEST(DialogKeys, ATypedNameAndReturnAlwaysChooseThatFile) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    std::filesystem::create_directory(dir / "games");
    for (const char* name : {"a.nes", "b.nes", "games/d.nes"})
        std::ofstream(dir / name) << "x";
    const std::string top = dir.path().string();
    const char* names[] = {"a.nes", "b.nes", "games/d.nes"};
    const char* patterns[] = {"*.nes"};
    for (int round = 0; round < 24; ++round) {
        const char* name = names[round % 3];
        SCOPED_TRACE(std::to_string(round) + " " + name);
        std::string script = "wait:" + std::to_string(round % 4) + ";key:Tab;ring:name;type:" + name + ";";
        if (round % 2) script += "name:" + std::string(name) + ";"; // a look lets a frame pass, or none
        script += "key:Return";
        test::DialogKeys keys(script);
        char out[1024] = "";
        const int result = launcher_try_pick_file_in("Select ROM", top.c_str(), round % 3 ? "b.nes" : "",
                                                     patterns, 1, "NES ROM", out, sizeof out);
        EXPECT_TRUE(keys.ok()) << keys.log();
        EXPECT_EQ(result, 1) << keys.log();
        EXPECT_EQ(std::string(out), top + "/" + name) << keys.log();
    }
}

// Pictures of the ring on a file and on the name field (kept in DIALOG_SHOTS when it names a folder).
TEST(DialogKeys, TheRingIsDrawnOnAFileAndOnTheNameField) {
    REQUIRE_DISPLAY();
    test::TempDir dir;
    for (const char* name : {"a.nes", "b.nes"})
        std::ofstream(dir / name) << "x";
    const char* keep = std::getenv("DIALOG_SHOTS");
    const std::filesystem::path shots = keep && std::filesystem::is_directory(keep) ? keep : dir.path();
    test::DialogKeys keys("key:Down;ring:b.nes;shot:" + (shots / "ring_on_file.png").string() +
                          ";key:Tab;ring:name;shot:" + (shots / "ring_on_name.png").string() + ";key:Escape");
    const char* patterns[] = {"*.nes"};
    char out[1024];
    EXPECT_EQ(launcher_try_pick_file_in("Select ROM", dir.path().c_str(), "", patterns, 1, "NES ROM (.nes)",
                                        out, sizeof out),
              0);
    EXPECT_TRUE(keys.ok()) << keys.log();
    EXPECT_GT(std::filesystem::file_size(shots / "ring_on_file.png"), 0u);
}

} // namespace
