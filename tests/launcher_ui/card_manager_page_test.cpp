// The Memory Card Manager drawn over real ImGui frames (offscreen) with the acting two-card service: what the
// panes show, the buttons' rules, the four dialogs and the status line, and the numbers of `fit` and the
// icon frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/cards/card_manager_draw.h"
#include "launcher/pages/launcher_pick.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/ui_fakes.h"
#include "tests/support/ui_harness.h"

namespace {

namespace cm = card_manager_ui;

// Draws the card manager in offscreen ImGui frames, presses its widgets with simulated mouse
// input, and checks the drawn text together with the manager's own fields. Setup points a zeroed
// model at a fake card service loaded with two cards, and a test then calls open() before it
// touches a pane. The helpers look up a widget by its ImGui ID, click its centre and run a few
// more frames, so that the result is on screen before it is read. The fake service logs its calls,
// which lets a test check requests as well as looks. The last test needs no UI.
struct CardManagerPage : testing::Test {
    test::UiHarness ui{test::UiMode::Offscreen, 1100, 800};
    test::FakeCardService fake;
    std::unique_ptr<LauncherModel> model = std::make_unique<LauncherModel>();
    cm::Manager mgr;

    void SetUp() override {
        ASSERT_TRUE(ui.ok()) << ui.error();
        memset(static_cast<void*>(model.get()), 0, sizeof(LauncherModel));
        model->card_service = &fake.table;
        ASSERT_TRUE(fake.script("two-cards"));
        mgr.shutdown();
    }
    void TearDown() override { mgr.shutdown(); }

    void open() {
        mgr.open_manager(model.get());
        ASSERT_TRUE(mgr.open);
        // A popup asked for in one frame needs further frames to appear and settle its layout, so
        // positions are read only after these.
        frames(3);
    }
    // The closure refers to this fixture and draws one frame's worth of the manager; the harness
    // calls it inside each frame it runs.
    std::function<void()> drawer() {
        return [this] { mgr.draw(model.get()); };
    }
    void frames(int count) { ui.frames(count, drawer()); }
    // Searches the text already drawn, so a change to the manager shows up only after frames() has
    // run again.
    bool has(const std::string& text) const { return ui.texts().find(text) != std::string::npos; }

    // The body of a slot's pane: the one further left is slot 0.
    ImGuiWindow* body(int slot) const {
        std::vector<ImGuiWindow*> bodies;
        // ImGui joins child window names to their parent's with slashes. A pane's body is an
        // active window with "/card_body_" in its name and no slash after that; the table inside
        // it has one and is dropped.
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
            const char* at = strstr(w->Name, "/card_body_");
            if (w->Active && at && !strchr(at + 1, '/')) bodies.push_back(w); // not the save table inside
        }
        // Null when there are not exactly two bodies, for example while the manager is not shown.
        // Callers turn that into an item that is not found.
        if (bodies.size() != 2) return nullptr;
        std::sort(bodies.begin(), bodies.end(),
                  [](ImGuiWindow* a, ImGuiWindow* b) { return a->Pos.x < b->Pos.x; });
        return bodies[static_cast<size_t>(slot)];
    }
    ImGuiWindow* pane(int slot) const {
        // The footer buttons belong to the window around the body, so they are looked up in its
        // parent.
        ImGuiWindow* b = body(slot);
        return b ? b->ParentWindow : nullptr;
    }
    void click_at(const test::UiItem& item) {
        ui.click(item.rect.GetCenter().x, item.rect.GetCenter().y);
        // The frames let the click take effect and give a dialog it opens time to appear.
        frames(4);
    }
    // A button of a slot's card buttons (in the body) or footer (in the pane).
    test::UiItem button(int slot, const char* label, bool footer = false) {
        ImGuiWindow* w = footer ? pane(slot) : body(slot);
        if (!w) return {};
        // GetID hashes the label with the window's own ID, which gives the ID the button had when
        // it was drawn. The label must match to the last character, leading spaces included.
        return ui.item_in(w, w->GetID(label), drawer());
    }
    void press(int slot, const char* label, bool footer = false) {
        const test::UiItem item = button(slot, label, footer);
        // An ASSERT leaves only this helper, not the calling test, which carries on after the
        // recorded failure.
        ASSERT_TRUE(item.found) << label;
        click_at(item);
    }
    // Row i of a slot's save table.
    test::UiItem row_item(int slot, int row) {
        ImGuiWindow* b = body(slot);
        ImGuiTable* table = b ? ImGui::TableFindByID(b->GetID("saves")) : nullptr;
        if (!table) return {};
        // Rebuilds the row's ID as ImGui makes it: the table's ID is hashed with the integer row
        // number, and that result seeds the hash of "##save". If the drawing code changes its ID
        // nesting, this must change with it.
        const ImGuiID id = ImHashStr("##save", 0, ImHashData(&row, sizeof row, table->ID));
        // The rows live in the table's inner window, which is a separate window when the table
        // scrolls.
        return ui.item_in(table->InnerWindow, id, drawer());
    }
    void click_row(int slot, int row) {
        const test::UiItem item = row_item(slot, row);
        ASSERT_TRUE(item.found) << "row " << row;
        click_at(item);
    }
    // The modal's close button, at the right end of its title bar.
    void close(ImGuiWindow* manager) {
        const float size = ImGui::GetFontSize();
        // The button is about one font size wide and sits one frame padding in from the right
        // edge, so half its width further left is its centre.
        ui.click(manager->Pos.x + manager->Size.x - ImGui::GetStyle().FramePadding.x - size / 2,
                 manager->Pos.y + manager->TitleBarHeight() / 2);
        frames(4);
    }
    void press_in(const char* dialog, const char* label) {
        // Dialog buttons are found by a path of window name and label, so no window pointer is
        // needed.
        const test::UiItem item = ui.item(std::string(dialog) + "/" + label, drawer());
        ASSERT_TRUE(item.found) << dialog << "/" << label;
        click_at(item);
    }
};

TEST_F(CardManagerPage, AlphaCopiedToCard2MarksItsDraftUnsaved) {
    open();
    EXPECT_TRUE(has("Memory Card 1\n")) << ui.texts();
    EXPECT_TRUE(has("a.mcd"));
    EXPECT_TRUE(has("Valid card | 12 / 15 blocks free")) << ui.texts();
    EXPECT_TRUE(has("Valid card | 15 / 15 blocks free"));
    EXPECT_TRUE(has("No saves. Drop a save from the other card here."));
    for (const char* title : {"ALPHA", "BETA", "GAMMA"})
        EXPECT_TRUE(has(title)) << title;

    // Row 0 is ALPHA. Its single block explains why card 2 goes from 15 free blocks to 14.
    click_row(0, 0);
    EXPECT_EQ(mgr.cards[0].selection, 0);
    press(0, "Copy to Card 2", true);
    EXPECT_EQ(mgr.notice, "Save copied to the other card draft. Use Save Card to write it.");
    EXPECT_TRUE(has("Save copied to the other card draft. Use Save Card to write it.")) << ui.texts();
    EXPECT_TRUE(has("Memory Card 2  * Unsaved changes"));
    EXPECT_FALSE(has("No saves. Drop a save"));
    EXPECT_TRUE(has("Valid card | 14 / 15 blocks free"));

    // Save Card asks first; Save writes the draft and the mark goes.
    press(1, "Save Card");
    EXPECT_TRUE(has("Save Memory Card 2?")) << ui.texts();
    EXPECT_TRUE(has("b.mcd"));
    // Setting CARD_SHOTS to a folder keeps a picture of the confirmation there; without it the
    // test writes no image.
    if (const char* keep = std::getenv("CARD_SHOTS"))
        test::UiHarness::write_png(ui.frame_and_capture(drawer()),
                                   std::filesystem::path(keep) / "cards_copied_confirm.png");
    press_in("Save Card confirmation", "Save");
    EXPECT_EQ(mgr.notice, "Memory Card 2 saved. Backups verified.");
    EXPECT_FALSE(has("Unsaved changes"));
    // Neither asked for nor showing: the dialog must be finished, not just hidden for this frame.
    EXPECT_FALSE(mgr.save_prompt.requested || mgr.save_prompt.shown);
}

TEST_F(CardManagerPage, DeleteAndDetailsShowTheSelectedSave) {
    open();
    click_row(0, 1);
    press(0, "Details", true);
    EXPECT_TRUE(mgr.details);
    // The details are built from the directory entry of the selected save, here BETA: one block of
    // 8192 bytes, with the game ID and region taken from its file name.
    for (const char* line :
         {"Memory Card: 1", "PS1 file: BASLUS-00002", "Game ID: SLUS-00002", "Region: America",
          "Size: 8192 bytes | 1 blocks | 1 icon frames", "Structure: Valid chain and directory",
          "PS1 cards do not store per-save modification dates."})
        EXPECT_TRUE(has(line)) << line << "\n" << ui.texts();
    press_in("Save details", "Close");
    EXPECT_FALSE(mgr.details);

    // The selection outlives the details dialog, so Delete works on BETA without another click on
    // its row.
    press(0, "Delete", true);
    EXPECT_TRUE(has("Delete from Memory Card 1 draft?")) << ui.texts();
    EXPECT_TRUE(has("BETA\nBASLUS-00002"));
    press_in("Delete save from draft", "Delete");
    EXPECT_EQ(mgr.notice, "Save removed from the draft. Use Save Card to write changes.");
    ASSERT_EQ(mgr.cards[0].card.saves.size(), 2u);
    // GAMMA moves up from index 2 to 1, so an index kept from before the deletion would now mean
    // another save.
    EXPECT_EQ(mgr.cards[0].card.saves[1].title, "GAMMA");
    EXPECT_TRUE(has("Memory Card 1  * Unsaved changes"));
}

TEST_F(CardManagerPage, ClosingADirtyManagerAsksAndKeepEditingStays) {
    open();
    click_row(0, 2);
    // Makes card 2's draft differ from its file, which is the condition for the question on
    // closing.
    press(0, "Copy to Card 2", true);
    // ImGui keeps a window's object between frames, so the pointer can be used again for the
    // second close.
    ImGuiWindow* manager = ImGui::FindWindowByName("Memory Card Manager");
    ASSERT_NE(manager, nullptr);
    close(manager);
    // The close button only starts the guard; the manager stays open until the question is
    // answered.
    EXPECT_TRUE(mgr.open);
    EXPECT_TRUE(has("Memory Card 2 has unsaved changes.")) << ui.texts();
    press_in("Unsaved card changes", "Keep Editing");
    EXPECT_TRUE(mgr.open);
    EXPECT_EQ(mgr.guard.action, cm::kGuardNone);
    EXPECT_FALSE(has("has unsaved changes"));

    close(manager);
    press_in("Unsaved card changes", "Discard Changes");
    EXPECT_FALSE(mgr.open);
    // Discarding ends the manager only. The flag for leaving the program is raised when the guard
    // was started by a quit.
    EXPECT_FALSE(mgr.exit_ready);
    frames(2);
    EXPECT_FALSE(has("Memory Card Manager")) << "the modal is gone";
}

// A row dragged onto the other pane copies that save there; onto a pane with no card it does nothing.
TEST_F(CardManagerPage, ASaveDraggedOntoTheOtherCardIsCopiedThere) {
    open();
    auto drag_row = [&](int row, ImVec2 to) {
        const test::UiItem item = row_item(0, row);
        ASSERT_TRUE(item.found);
        // Presses without releasing; the two frames after it let ImGui make the row the active
        // item, from which a drag can start.
        ui.press(item.rect.GetCenter().x, item.rect.GetCenter().y, true);
        frames(2);
        // Moves in four steps with a frame each, so ImGui sees the mouse pass its drag distance
        // and then hover over the target before the release.
        for (int step = 1; step <= 4; ++step) {
            ui.move(item.rect.GetCenter().x + (to.x - item.rect.GetCenter().x) * step / 4,
                    item.rect.GetCenter().y + (to.y - item.rect.GetCenter().y) * step / 4);
            frames(1);
        }
        ui.press(to.x, to.y, false);
        frames(3);
    };
    ImGuiWindow* target = body(1);
    ASSERT_NE(target, nullptr);
    // The target point is taken before any dragging, from the body as it lies on screen.
    const ImVec2 inside(target->Pos.x + target->Size.x / 2, target->Pos.y + target->Size.y / 2);
    drag_row(1, inside);
    EXPECT_EQ(mgr.notice, "Save copied to the other card draft. Use Save Card to write it.");
    ASSERT_EQ(mgr.cards[1].card.saves.size(), 1u);
    EXPECT_EQ(mgr.cards[1].card.saves[0].title, "BETA");

    // A pane whose card is not loaded takes no drop.
    fake.slots[1] = {};
    // Emptying the fake's slot does not touch what the manager already holds; the open command
    // makes it read the slot again.
    mgr.command(ZORVAT_CARD_OP_OPEN, 1, 0, 0, {}, false, cm::kCurrentRevision);
    // The command may leave a message of its own. Clearing it makes sure that any notice seen
    // later comes from the drop.
    mgr.notice.clear();
    frames(2);
    drag_row(2, inside);
    EXPECT_TRUE(mgr.notice.empty()) << mgr.notice;
    EXPECT_TRUE(mgr.cards[1].card.saves.empty());
}

// A quit asked while the delete confirmation shows waits for it; the built-in browser's modal, which closes
// the manager's while it shows, is waited for too, and the manager's prompt comes back after it.
TEST_F(CardManagerPage, ThePromptsTakeTurnsAndComeBackAfterTheBrowser) {
    open();
    click_row(0, 0);
    press(0, "Copy to Card 2", true);
    press(0, "Delete", true);
    // Starts the guard as a quit would, while the delete confirmation is already on screen.
    mgr.start_guard(cm::kGuardQuit, 0, {}, nullptr);
    frames(3);
    EXPECT_TRUE(has("Delete from Memory Card 1 draft?")) << ui.texts();
    EXPECT_FALSE(has("has unsaved changes"));
    press_in("Delete save from draft", "Cancel");
    EXPECT_TRUE(has("Memory Card 2 has unsaved changes.")) << ui.texts();

    // The browser takes the top level for a while.
    g_picker.open = true;
    // Plays the browser's part: a modal drawn ahead of the manager, opened while g_picker.open is
    // set and closing itself once the flag drops.
    auto with_browser = [this] {
        if (g_picker.open && !ImGui::IsPopupOpen("##builtin_picker_modal"))
            ImGui::OpenPopup("##builtin_picker_modal");
        if (ImGui::BeginPopupModal("##builtin_picker_modal")) {
            ImGui::TextUnformatted("browsing");
            if (!g_picker.open) ImGui::CloseCurrentPopup(); // the request ended
            ImGui::EndPopup();
        }
        mgr.draw(model.get());
    };
    // The frames must run with this drawer, as the usual one draws the manager alone.
    ui.frames(3, with_browser);
    EXPECT_TRUE(ui.texts().find("browsing") != std::string::npos) << ui.texts();
    EXPECT_FALSE(has("Memory Card Manager"));
    // Clears the shared request, so the browser closes and no later test finds it open.
    g_picker = {};
    ui.frames(4, with_browser);
    EXPECT_TRUE(has("Memory Card Manager"));
    EXPECT_TRUE(has("Memory Card 2 has unsaved changes.")) << ui.texts();
    press_in("Unsaved card changes", "Discard Changes");
    // This guard was started for a quit, so discarding lets the exit go ahead.
    EXPECT_TRUE(mgr.exit_ready);
}

// Each button of a pane with what it starts: a file request of its kind and start, or a request to the
// service.
TEST_F(CardManagerPage, ThePanesButtonsAskForTheirFilesOrRunTheirRequests) {
    struct Row {
        const char* name;
        int slot;
        const char* label;
        bool footer;
        int selection;       // set before the press; -1 none
        int kind;            // of the file request; -1: none
        const char* start;   // of the file request
        const char* request; // the service's last request after the press; nullptr: none
    };
    // The file kinds start from a sensible name: the card's own file for Open and Save As, the
    // save's file name plus ".mcs" for Export, nothing for Import. Export without a selection must
    // ask for nothing. Refresh goes straight to the service, and its label has three leading
    // spaces, which are part of its ID.
    const Row rows[] = {
        {.name = "Open Card",
         .slot = 0,
         .label = "Open Card",
         .footer = false,
         .selection = -1,
         .kind = cardpicker::OpenCard,
         .start = "a.mcd",
         .request = nullptr},
        {.name = "Save Card As",
         .slot = 1,
         .label = "Save Card As",
         .footer = false,
         .selection = -1,
         .kind = cardpicker::SaveCardAs,
         .start = "b.mcd",
         .request = nullptr},
        {.name = "Import",
         .slot = 0,
         .label = "Import",
         .footer = true,
         .selection = -1,
         .kind = cardpicker::ImportSave,
         .start = "",
         .request = nullptr},
        {.name = "Export",
         .slot = 0,
         .label = "Export",
         .footer = true,
         .selection = 2,
         .kind = cardpicker::ExportSave,
         .start = "BASLUS-00003.mcs",
         .request = nullptr},
        {.name = "Export without a selection",
         .slot = 0,
         .label = "Export",
         .footer = true,
         .selection = -1,
         .kind = -1,
         .start = "",
         .request = nullptr},
        {.name = "Refresh",
         .slot = 1,
         .label = "   Refresh",
         .footer = false,
         .selection = -1,
         .kind = -1,
         .start = "",
         .request = "0|1|0|0|0|1|b.mcd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a closed manager and a freshly scripted service, so a pending
        // request or selection from the row before cannot reach it.
        mgr.shutdown();
        ASSERT_TRUE(fake.script("two-cards"));
        open();
        // Cleared after opening, so only the requests caused by the press are counted.
        fake.log.clear();
        mgr.cards[row.slot].selection = row.selection;
        frames(1);
        press(row.slot, row.label, row.footer);
        EXPECT_EQ(mgr.picker.pending, row.kind >= 0);
        if (row.kind >= 0) {
            EXPECT_EQ(mgr.picker.kind, row.kind);
            EXPECT_EQ(mgr.picker.start, row.start);
        }
        // Stays empty when nothing was run, which is what the rows without a request expect.
        std::string last;
        for (const test::FakeCall& call : fake.log.calls())
            if (call.slot == "run") last = call.arguments;
        EXPECT_EQ(last, row.request ? row.request : "");
    }
}

// The backup folders as the service names them, and a chosen folder set through it.
TEST_F(CardManagerPage, BackupFoldersShowTheServicesAnswerAndTakeAChosenFolder) {
    // Only the first folder is given, so both a path and the "Not configured" text can be checked.
    fake.backup[0] = "/backups/primary";
    open();
    EXPECT_FALSE(has("Primary:")) << "the header starts closed";
    const test::UiItem header =
        ui.item("Memory Card Manager/Backup locations (required before Save)", drawer());
    ASSERT_TRUE(header.found);
    click_at(header);
    EXPECT_TRUE(has("Primary: /backups/primary")) << ui.texts();
    EXPECT_TRUE(has("Secondary: Not configured"));

    test::FakeFileDialogs dialogs;
    dialogs.answer("/backups/second");
    ImGuiWindow* manager = ImGui::FindWindowByName("Memory Card Manager");
    ASSERT_NE(manager, nullptr);
    const int place = 1;
    // The two folder buttons share a label and differ by the pushed integer, so the second one's
    // ID is rebuilt from the window's ID, the number 1 and the label.
    const ImGuiID id = ImHashStr("Choose backup folder", 0, ImHashData(&place, sizeof place, manager->ID));
    click_at(ui.item_in(manager, id, drawer()));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Memory card backup folder");
    std::string last;
    for (const test::FakeCall& call : fake.log.calls())
        if (call.slot == "run") last = call.arguments;
    EXPECT_EQ(last, "9|0|0|0|0|1|/backups/second");

    dialogs.cancel();
    click_at(ui.item_in(manager, id, drawer()));
    // The log is not cleared, so after a cancelled dialog the last request found must still be the
    // one from before.
    std::string after;
    for (const test::FakeCall& call : fake.log.calls())
        if (call.slot == "run") after = call.arguments;
    EXPECT_EQ(after, last) << "a cancelled folder dialog changes nothing";
}

TEST_F(CardManagerPage, AShutDownManagerLeavesNoModalBehind) {
    open();
    click_row(0, 0);
    press(0, "Delete", true);
    // Two popups are stacked: the manager's modal and the delete confirmation on top of it.
    ASSERT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 2);
    mgr.shutdown();
    // The popups leave ImGui's stack only while frames are drawn, so drawing has to go on after
    // the shutdown.
    frames(2);
    EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 0);
}

TEST_F(CardManagerPage, TheCardButtonsFollowTheDraftsState) {
    struct Row {
        const char* name;
        std::function<void(test::FakeCardService::Slot&)> card;
        bool save_enabled, save_as_enabled, read_only_line;
    };
    // A read-only file blocks Save Card but not a copy under another name; a damaged structure
    // blocks both. The extra line appears only in the first of these two cases.
    const Row rows[] = {
        {.name = "dirty and writable",
         .card = [](test::FakeCardService::Slot& s) { s.dirty = 1; },
         .save_enabled = true,
         .save_as_enabled = true,
         .read_only_line = false},
        {.name = "read-only file",
         .card =
             [](test::FakeCardService::Slot& s) {
                 s.dirty = 1;
                 s.writable = 0;
             },
         .save_enabled = false,
         .save_as_enabled = true,
         .read_only_line = true},
        {.name = "damaged structure",
         .card =
             [](test::FakeCardService::Slot& s) {
                 s.dirty = 1;
                 s.structure_ok = 0;
                 s.valid = 0;
             },
         .save_enabled = false,
         .save_as_enabled = false,
         .read_only_line = false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mgr.shutdown();
        ASSERT_TRUE(fake.script("two-cards"));
        fake.acts = false;
        // The slot is changed before the manager opens, because the manager reads the card's state
        // at that point.
        row.card(fake.slots[0]);
        open();
        // A disabled button still takes up its place and is found, so the click lands on it and
        // has to do nothing.
        press(0, "Save Card");
        EXPECT_EQ(mgr.save_prompt.requested || mgr.save_prompt.shown, row.save_enabled);
        // The confirmation is modal and would block the click on Save Card As, so it is closed
        // first.
        if (row.save_enabled) press_in("Save Card confirmation", "Cancel");
        EXPECT_FALSE(mgr.save_prompt.requested || mgr.save_prompt.shown);
        press(0, "Save Card As");
        EXPECT_EQ(mgr.picker.pending, row.save_as_enabled);
        // Drops the pending request, so it is not carried out in a later frame.
        mgr.picker = {};
        EXPECT_EQ(has("Disk file is read-only: use Save Card As."), row.read_only_line);
        EXPECT_EQ(has("Damaged card"), !fake.slots[0].valid);
    }
}

TEST_F(CardManagerPage, AnUnavailableSlotShowsOnlyItsReason) {
    fake.slots[1] = {};
    // The answers are used in order: the first request succeeds, the second fails with the message
    // that the pane must show.
    fake.answers = {{1, ""}, {0, "Memory card file not found."}};
    // The missing file's path is set so that the pane can still name it, though nothing was
    // loaded.
    snprintf(model->settings.memcard_path[1], sizeof model->settings.memcard_path[1], "/cards/missing.mcd");
    open();
    EXPECT_TRUE(has("Unavailable: Memory card file not found.")) << ui.texts();
    EXPECT_TRUE(has("missing.mcd"));
    size_t tables = 0;
    // The column heading is drawn once per table, so counting it counts the save tables.
    for (size_t at = ui.texts().find("| Icon |"); at != std::string::npos;
         at = ui.texts().find("| Icon |", at + 1))
        ++tables;
    EXPECT_EQ(tables, 1u) << "only card 1 has a save table";
    EXPECT_FALSE(has("15 / 15 blocks free"));
    // The button is drawn but must not start a request, since there is no card to write.
    press(1, "Save Card As");
    EXPECT_FALSE(mgr.picker.pending);
}

TEST_F(CardManagerPage, FitKeepsWholeCharactersAndEndsInAnEllipsis) {
    std::string fitted, whole, accented, empty;
    float ten = 0, dots = 0;
    // Text can be measured only with a current font, so the widths and the calls to fit are made
    // inside a frame.
    ui.frame([&] {
        const std::string notice = "Save copied to the other card draft. Use Save Card to write it.";
        ten = ImGui::CalcTextSize("0123456789").x;
        dots = ImGui::CalcTextSize("...").x;
        fitted = cm::fit(notice, ten);
        whole = cm::fit("short", 500);
        // Six two-byte characters in the width of five question marks: some must go, and a cut in
        // the middle of one would leave an odd number of bytes.
        accented =
            cm::fit("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", ImGui::CalcTextSize("?????").x);
        // One pixel is too narrow even for the dots, yet they are returned: the ellipsis is the
        // least that fit gives for cut text.
        empty = cm::fit("abc", 1);
        // The longest start that fits with "...": one more character would not.
        const std::string start = fitted.substr(0, fitted.size() - 3);
        EXPECT_LE(ImGui::CalcTextSize(fitted.c_str()).x, ten);
        EXPECT_GT(ImGui::CalcTextSize((notice.substr(0, start.size() + 1) + "...").c_str()).x, ten);
        EXPECT_EQ(notice.compare(0, start.size(), start), 0);
    });
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
    EXPECT_EQ(whole, "short");
    ASSERT_GE(accented.size(), 3u);
    EXPECT_EQ(accented.substr(accented.size() - 3), "...");
    EXPECT_EQ((accented.size() - 3) % 2, 0u) << "two-byte characters stay whole";
    EXPECT_EQ(empty, "...");
    EXPECT_GT(ten, dots);
}

TEST(CardManagerIcons, TwoFramesAlternateEvery032SecondsThreeEvery022) {
    struct Row {
        double time;
        size_t frames;
        int shown;
    };
    // The shown frame is the whole number of periods passed, modulo the frame count. With two
    // frames, 0.65 / 0.32 gives 2, back to frame 0; with three, 0.45 / 0.22 gives 2 and 0.67 /
    // 0.22 gives 3, again frame 0. Times lie 0.01 s beside the changes, so rounding does not
    // matter. One frame or none gives 0, which also keeps the modulo away from zero.
    const Row rows[] = {
        {.time = 0.00, .frames = 2, .shown = 0}, {.time = 0.31, .frames = 2, .shown = 0},
        {.time = 0.33, .frames = 2, .shown = 1}, {.time = 0.65, .frames = 2, .shown = 0},
        {.time = 0.21, .frames = 3, .shown = 0}, {.time = 0.23, .frames = 3, .shown = 1},
        {.time = 0.45, .frames = 3, .shown = 2}, {.time = 0.67, .frames = 3, .shown = 0},
        {.time = 5.00, .frames = 1, .shown = 0}, {.time = 5.00, .frames = 0, .shown = 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(cm::icon_frame(row.time, row.frames), row.shown)
            << row.time << " s, " << row.frames << " frames";
}

} // namespace
