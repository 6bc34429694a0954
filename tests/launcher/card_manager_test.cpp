// The card manager's command driver over a scripted card service: what each operation asks of the service
// (every field of the request, from the fake's log), what it leaves in the status line, the unsaved-changes
// guard, the confirmations' stale-revision checks and the file requests it records for the frame loop.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/cards/card_manager.h"
#include "launcher/pages/launcher_pages.h"
#include "tests/support/ui_fakes.h"

namespace {

using test::FakeCardService;
namespace cm = card_manager_ui;

// The "run" lines of the log ("op|slot|target_slot|confirmed|index|revision|path").
std::vector<std::string> runs(const FakeCardService& fake) {
    // Here call.slot is the name of the service function that was called, not a card slot. In a
    // line such as "2|0|1|0|1|7|" operation 2 copies index 1 from slot 0 to slot 1, unconfirmed,
    // at revision 7 and with no path.
    std::vector<std::string> lines;
    for (const test::FakeCall& call : fake.log.calls())
        if (call.slot == "run") lines.push_back(call.arguments);
    return lines;
}

// The file name and the title differ on purpose, so a test can tell which of the two the manager
// used.
FakeCardService::Save save_called(const std::string& title) {
    FakeCardService::Save save;
    save.file = "BASLUS-" + title;
    save.title = save.raw_title = title;
    return save;
}

// A model whose card-service field is the fake's table, with its two stored card files, and a manager
// that starts and ends shut down.
struct Manager : ::testing::Test {
    // The model holds a pointer to fake.table and the manager holds a handle from it. Members are
    // destroyed in reverse order, so the fake, declared first, outlives both.
    FakeCardService fake;
    std::unique_ptr<LauncherModel> model = std::make_unique<LauncherModel>();
    cm::Manager mgr;

    Manager() {
        // This wipes the whole model, card_manager included, so anything a test needs has to be
        // set after it.
        memset(static_cast<void*>(model.get()), 0, sizeof(LauncherModel));
        model->card_service = &fake.table;
        // The index is the card slot. Opening the manager loads these two paths, and several
        // expected requests spell them out.
        snprintf(model->settings.memcard_path[0], sizeof model->settings.memcard_path[0], "/cards/a.mcd");
        snprintf(model->settings.memcard_path[1], sizeof model->settings.memcard_path[1], "/cards/b.mcd");
        // Shutting down a manager that was never opened must be harmless; every test passes
        // through this case.
        mgr.shutdown();
    }
    // The handle has to go back while the fake is still alive. The destructor also runs when an
    // ASSERT ends a test early.
    ~Manager() override { mgr.shutdown(); }

    // Two loaded, valid, writable cards: slot 0 at revision 7 with three saves, slot 1 at 9 with none.
    void ready_cards() {
        // This sets up the service side only. The manager sees none of it until a command reads
        // the slots back, so call it before opening.
        for (FakeCardService::Slot& slot : fake.slots)
            slot.loaded = slot.valid = slot.structure_ok = slot.writable = 1;
        fake.slots[0].path = "/cards/a.mcd";
        // The two slots have different revisions, 7 and 9, so a request that carries the wrong
        // slot's revision shows in the log.
        fake.slots[0].revision = 7;
        fake.slots[0].saves = {save_called("ALPHA"), save_called("BETA"), save_called("GAMMA")};
        fake.slots[1].path = "/cards/b.mcd";
        fake.slots[1].revision = 9;
    }
    // Opening sends one open request per slot, and the log is cleared afterwards so that a test
    // sees only its own requests. An ASSERT that fails in here returns from this helper alone; the
    // calling test carries on.
    void open_ready() {
        ready_cards();
        mgr.open_manager(model.get());
        ASSERT_TRUE(mgr.open);
        fake.log.clear();
    }
    // The acting two-card script, opened: copies, deletes and discards change the drafts.
    void open_acting() {
        // Under this script the drafts really change: a copy marks the target card dirty and
        // raises its revision, which the guard and the stale-revision tests depend on. With
        // ready_cards() the answers are fixed and the cards stay clean.
        ASSERT_TRUE(fake.script("two-cards"));
        mgr.open_manager(model.get());
        ASSERT_TRUE(mgr.open);
        fake.log.clear();
    }
};

TEST_F(Manager, CommandFillsEveryFieldAndReadsBothSlotsBack) {
    // EXPECT_THROW proves only the type of the exception, so the same call is made again below to
    // read its text.
    EXPECT_THROW(mgr.command(ZORVAT_CARD_OP_SAVE, 0, 0, 0, {}, true, cm::kCurrentRevision), cm::Failure);
    try {
        mgr.command(ZORVAT_CARD_OP_SAVE, 0, 0, 0, {}, true, cm::kCurrentRevision);
    } catch (const cm::Failure& e) {
        EXPECT_STREQ(e.what(), "No card service");
    }
    EXPECT_TRUE(fake.log.calls().empty()) << "nothing reaches the service without a handle";

    open_ready();
    // The call takes the index before the target slot, while the log prints the target first: slot
    // 1, index 5, target 0 becomes "1|0|0|5", with the confirmation between target and index. The
    // two non-ASCII bytes in the path must arrive unchanged.
    mgr.command(ZORVAT_CARD_OP_COPY, 1, 5, 0, "/x/\xC3\xA9.mcs", false, cm::kCurrentRevision);
    mgr.command(ZORVAT_CARD_OP_DELETE, 0, 2, 1, {}, true, 42);
    EXPECT_EQ(runs(fake), (std::vector<std::string>{"2|1|0|0|5|9|/x/\xC3\xA9.mcs", "3|0|1|1|2|42|"}))
        << "all ones is the slot's own revision; any other is passed as it stands";
    // Each run is followed by a read of slot 0 and then slot 1, whichever slot the command named,
    // because a command such as copy touches both cards.
    EXPECT_EQ(fake.log.slots(), (std::vector<std::string>{"run", "card", "card", "run", "card", "card"}));
    const std::vector<test::FakeCall> calls = fake.log.calls();
    EXPECT_EQ(calls[1].arguments, "0");
    EXPECT_EQ(calls[2].arguments, "1");
    EXPECT_EQ(fake.error_sizes, (std::vector<size_t>(4, 1024))) << "two opens, then the two above";
    EXPECT_EQ(fake.unclean_errors, 0);

    fake.answer = {0, "The card file is locked."};
    // With the fake's saves gone, a read-back after the refusal would leave 0 saves in the
    // manager's view; the 3 still there prove that none took place.
    fake.slots[0].saves.clear();
    try {
        mgr.command(ZORVAT_CARD_OP_SAVE, 0, 0, 0, {}, true, cm::kCurrentRevision);
        ADD_FAILURE() << "a refused run throws";
    } catch (const cm::Failure& e) {
        EXPECT_STREQ(e.what(), "The card file is locked.");
    }
    EXPECT_EQ(mgr.cards[0].card.saves.size(), 3u) << "a refused run reads nothing back";
}

// Each operation through the entry the pages use, with what it passes and the notice it leaves.
TEST_F(Manager, TheTenOperationsPassTheirFieldsAndNotices) {
    // act goes through the call a page would make, and request is the first line this must put in
    // the log.
    struct Row {
        const char* name;
        std::function<void()> act;
        const char* request; // op|slot|target_slot|confirmed|index|revision|path
        const char* notice;  // nullptr: left as it was
    };
    const Row rows[] = {
        {.name = "open a chosen card file",
         .act = [this] { mgr.start_guard(cm::kGuardOpen, 1, "/other/c.mcd", nullptr); },
         .request = "0|1|0|0|0|9|/other/c.mcd",
         .notice = nullptr},
        {.name = "discard changes",
         .act =
             [this] {
                 // discard_changes takes its slot from the guard. The ready cards are clean, so no
                 // prompt would come up by itself and the guard is filled in by hand.
                 mgr.guard.action = cm::kGuardClose;
                 mgr.guard.slot = 1;
                 mgr.discard_changes();
             },
         .request = "1|1|0|1|0|9|",
         .notice = nullptr},
        {.name = "copy the selected save",
         .act =
             [this] {
                 // The selection belongs to the source card. The target is not passed: it is the
                 // other slot, here 1, and the revision sent is the source's 7.
                 mgr.cards[0].selection = 1;
                 mgr.copy_selected(0);
             },
         .request = "2|0|1|0|1|7|",
         .notice = "Save copied to the other card draft. Use Save Card to write it."},
        {.name = "delete a save",
         .act =
             [this] {
                 // The entry holds slot, index and revision. The 7 has to match the card's present
                 // revision, or the answer is refused before it reaches the service.
                 mgr.delete_prompt = {
                     .requested = true, .shown = true, .entry = {0, 2, 7}, .file = "f", .title = "t"};
                 mgr.answer_delete();
             },
         .request = "3|0|0|1|2|7|",
         .notice = "Save removed from the draft. Use Save Card to write changes."},
        {.name = "import a save",
         .act =
             [this] {
                 // The request only records that a file is wanted. Calling on_pick plays the part
                 // of the user's choice, and that is what sends the import.
                 mgr.request_import(1);
                 mgr.picker.on_pick("/saves/in.mcs");
             },
         .request = "4|1|0|0|0|9|/saves/in.mcs",
         .notice = "Save imported into the draft. Use Save Card to write changes."},
        {.name = "export a save",
         .act =
             [this] {
                 // The request made after the pick must name the save selected here, index 2 at
                 // revision 7.
                 mgr.cards[0].selection = 2;
                 mgr.request_export(0);
                 mgr.picker.on_pick("/saves/out.mcs");
             },
         .request = "5|0|0|0|2|7|/saves/out.mcs",
         .notice = "MCS exported. No card changed and no backup created."},
        {.name = "save the card",
         .act = [this] { mgr.save_now(1, {}); },
         .request = "6|1|0|1|0|9|",
         .notice = "Memory Card 2 saved. Backups verified."},
        {.name = "save the card as",
         .act = [this] { mgr.save_now(0, "/new/a2.mcd"); },
         .request = "7|0|0|1|0|7|/new/a2.mcd",
         .notice = "Memory Card 1 saved. Backups verified."},
        {.name = "set the primary backup folder",
         .act = [this] { mgr.set_backup_folder(0, "/backup/one"); },
         .request = "8|0|0|0|0|7|/backup/one",
         .notice = nullptr},
        {.name = "set the secondary backup folder",
         .act = [this] { mgr.set_backup_folder(1, "/backup/two"); },
         .request = "9|0|0|0|0|7|/backup/two",
         .notice = nullptr},
    };
    // In the two save rows the path decides the operation: an empty one sends 6, a save in place,
    // and a given one sends 7, a save under that name. Notices count cards from one, so slot 1 is
    // "Memory Card 2".
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Some rows close the manager or leave a selection behind, so each starts from a shutdown
        // and a new opening. The "before" notice then shows whether the operation wrote one.
        mgr.shutdown();
        open_ready();
        mgr.notice = "before";
        row.act();
        // Only the first request is compared. The ASSERT keeps asked[0] from reading an empty
        // vector.
        const std::vector<std::string> asked = runs(fake);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0], row.request);
        EXPECT_EQ(mgr.notice, row.notice ? row.notice : "before");
    }
}

TEST_F(Manager, AFailedOperationLeavesTheServicesTextAndNothingElse) {
    open_ready();
    // A result of 0 means refused, and this answer stays in force for each run that follows. The
    // notice must repeat its text unchanged.
    fake.answer = {0, "The service refuses."};
    const std::function<void()> operations[] = {
        [this] { mgr.save_now(0, {}); },
        [this] {
            mgr.copy_entry({0, 1, 7}, 1);
        },
        [this] { mgr.set_backup_folder(1, "/backup"); },
        [this] {
            // Revision 7 is current, so the delete gets past the stale check and it is the service
            // that refuses it.
            mgr.delete_prompt = {
                .requested = true, .shown = false, .entry = {0, 0, 7}, .file = "", .title = ""};
            mgr.answer_delete();
        },
        [this] {
            // The discard comes last because the guard it leaves armed is checked after the loop.
            mgr.guard.action = cm::kGuardClose;
            mgr.guard.slot = 0;
            mgr.discard_changes();
        },
    };
    for (const std::function<void()>& operation : operations) {
        // Resetting the notice makes each operation write the refusal itself, not inherit it from
        // the one before.
        mgr.notice = "before";
        operation();
        EXPECT_EQ(mgr.notice, "The service refuses.");
    }
    EXPECT_TRUE(mgr.open);
    EXPECT_EQ(mgr.guard.action, cm::kGuardClose) << "a refused discard keeps the prompt";
    // save_now also reports a refusal through its return value, so a caller can stop before it
    // closes the manager.
    EXPECT_FALSE(mgr.save_now(1, "/x.mcd"));
}

TEST_F(Manager, OpeningReadsBothStoredCardsAndAMissingOneMakesItsSlotUnavailable) {
    ready_cards();
    fake.slots[1] = {};
    // These answers are used up in order: the open of slot 0 succeeds and the open of slot 1 is
    // refused.
    fake.answers = {{1, ""}, {0, "Memory card file not found."}};
    mgr.notice = "old";
    // Both flags are set beforehand to prove that opening clears what an earlier session left.
    mgr.exit_ready = mgr.details = true;
    mgr.open_manager(model.get());
    EXPECT_TRUE(mgr.open);
    EXPECT_FALSE(mgr.exit_ready);
    EXPECT_FALSE(mgr.details);
    // Both requests carry revision 0 although the fake's slot 0 stands at 7, because the manager
    // has not read a card yet.
    EXPECT_EQ(runs(fake), (std::vector<std::string>{"0|0|0|0|0|0|/cards/a.mcd", "0|1|0|0|0|0|/cards/b.mcd"}));
    // The slots fail separately: the first card is usable with nothing selected (-1), while the
    // second keeps the path that was tried and the reason, so that the page can show both.
    EXPECT_TRUE(mgr.cards[0].loaded);
    EXPECT_EQ(mgr.cards[0].card.saves.size(), 3u);
    EXPECT_EQ(mgr.cards[0].selection, -1);
    EXPECT_FALSE(mgr.cards[1].loaded);
    EXPECT_EQ(mgr.cards[1].reason, "Memory card file not found.");
    EXPECT_EQ(mgr.cards[1].path, "/cards/b.mcd");
    EXPECT_EQ(mgr.notice, "Memory card file not found.");

    // Open, a second press does nothing; the next opening after a close makes a new handle.
    mgr.open_manager(model.get());
    EXPECT_EQ(fake.live_handles, 1);
    // Clearing the flag alone leaves the old service handle in place, so the next opening has to
    // destroy it before it makes another.
    mgr.open = false;
    mgr.open_manager(model.get());
    // The log has not been cleared in this test, so its first entry belongs to the first opening.
    EXPECT_EQ(fake.log.slots()[0], "create");
    EXPECT_EQ(fake.live_handles, 1) << "the old handle is destroyed first";
    EXPECT_EQ(fake.dead_handle_calls, 0);
}

TEST_F(Manager, ACreateThatFailsLeavesTheManagerClosed) {
    fake.create_fails = true;
    mgr.open_manager(model.get());
    EXPECT_FALSE(mgr.open);
    EXPECT_EQ(mgr.notice, "Cannot create card service");
    EXPECT_TRUE(runs(fake).empty());

    fake.create_fails = false;
    // The version is checked as well as the pointer: a table of another version is refused even
    // though creating a handle would now succeed.
    fake.table.version = 2;
    mgr.open_manager(model.get());
    EXPECT_FALSE(mgr.open) << "only version 1 is a card service";
    fake.table.version = 1;
    model->card_service = nullptr;
    mgr.open_manager(model.get());
    EXPECT_FALSE(mgr.open);
    // None of the three failed openings may leave a handle behind.
    EXPECT_EQ(fake.live_handles, 0);
}

TEST_F(Manager, ClosingWithBothDraftsDirtyAsksAboutCard1ThenCard2) {
    open_acting();
    // A copy dirties only its target, so it takes one copy each way to make both drafts dirty.
    mgr.cards[0].selection = 0;
    mgr.copy_selected(0); // card 2 gets ALPHA
    mgr.cards[1].selection = 0;
    mgr.copy_selected(1); // card 1 gets it back
    ASSERT_TRUE(mgr.cards[0].dirty && mgr.cards[1].dirty);

    // The close button has already cleared the flag when the guard starts. The guard must set it
    // again, or the prompt would have no open manager to appear in.
    mgr.open = false; // the modal's close button
    mgr.start_guard(cm::kGuardClose, 0, {}, nullptr);
    EXPECT_TRUE(mgr.open);
    EXPECT_EQ(mgr.guard.action, cm::kGuardClose);
    EXPECT_EQ(mgr.guard.slot, 0);
    // The first discard cleans card 1, and the guard then looks for the next dirty draft instead
    // of closing. Only the second discard finds none left and closes.
    mgr.discard_changes();
    EXPECT_TRUE(mgr.open);
    EXPECT_EQ(mgr.guard.slot, 1) << "then the second card";
    mgr.discard_changes();
    EXPECT_FALSE(mgr.open);
    EXPECT_FALSE(mgr.exit_ready) << "a close is not a quit";
    EXPECT_EQ(mgr.guard.action, cm::kGuardNone);
    // A closed manager keeps no service: the port may free it while the launcher runs on.
    EXPECT_EQ(fake.live_handles, 0);
    EXPECT_EQ(mgr.api, nullptr);
    EXPECT_EQ(mgr.service, nullptr);

    // With nothing dirty the close goes through at once.
    open_acting();
    mgr.open = false;
    fake.log.clear();
    mgr.start_guard(cm::kGuardClose, 0, {}, nullptr);
    EXPECT_FALSE(mgr.open);
    EXPECT_TRUE(runs(fake).empty());
    // The handle is destroyed and no command goes to a card.
    EXPECT_EQ(fake.log.slots(), (std::vector<std::string>{"destroy"}));
}

TEST_F(Manager, AQuitWithCard2DirtyAsksAboutItAndEndsReadyToQuit) {
    open_acting();
    // Copying from card 1 leaves it clean and dirties card 2 only, so the guard has to skip slot
    // 0.
    mgr.cards[0].selection = 2;
    mgr.copy_selected(0);
    ASSERT_TRUE(mgr.cards[1].dirty);

    // The slot passed here is 0, yet the prompt is about slot 1: for a quit the guard finds the
    // dirty draft itself.
    mgr.start_guard(cm::kGuardQuit, 0, {}, nullptr);
    EXPECT_EQ(mgr.guard.slot, 1);
    mgr.keep_editing();
    EXPECT_TRUE(mgr.open);
    EXPECT_FALSE(mgr.exit_ready);
    EXPECT_EQ(mgr.guard.action, cm::kGuardNone);
    EXPECT_TRUE(mgr.cards[1].dirty) << "keep editing keeps the draft";

    mgr.start_guard(cm::kGuardQuit, 0, {}, nullptr);
    // The answer saves card 2 as a confirmed save in place, at revision 2, the one its draft
    // reached with the copy. With nothing dirty left the quit goes ahead, and exit_ready sets it
    // apart from a close.
    mgr.save_and_continue();
    EXPECT_EQ(runs(fake).back(), "6|1|0|1|0|2|");
    EXPECT_FALSE(mgr.open);
    EXPECT_TRUE(mgr.exit_ready);
}

TEST_F(Manager, SaveAsAndContinueAsksForAFileThenSavesAndCloses) {
    open_acting();
    mgr.cards[0].selection = 0;
    mgr.copy_selected(0);
    mgr.start_guard(cm::kGuardClose, 0, {}, nullptr);
    ASSERT_EQ(mgr.guard.slot, 1);
    // A new name needs a file first, so this only records a picker request. The guard stays armed
    // for slot 1 until the pick.
    mgr.save_as_and_continue();
    ASSERT_TRUE(mgr.picker.pending);
    EXPECT_EQ(mgr.picker.kind, cardpicker::SaveCardAs);
    EXPECT_EQ(mgr.picker.start, "b.mcd");
    EXPECT_TRUE(mgr.open) << "nothing happens before a file is chosen";
    // The pick continues the interrupted close: it saves to the chosen path, finds no other dirty
    // draft and shuts the manager. The notice survives the shutdown that goes with it.
    mgr.picker.on_pick("/cards/b-copy.mcd");
    EXPECT_EQ(runs(fake).back(), "7|1|0|1|0|2|/cards/b-copy.mcd");
    EXPECT_FALSE(mgr.open);
    EXPECT_EQ(mgr.notice, "Memory Card 2 saved. Backups verified.");
}

TEST_F(Manager, ARefreshOrOpenOfADirtySlotWaitsForTheAnswerAndThenRuns) {
    open_acting();
    mgr.cards[0].selection = 0;
    mgr.copy_selected(0);
    bool then_ran = false;
    // The path and the callback are kept in the guard while the prompt is up. The single request
    // logged so far is the copy that made the draft dirty.
    mgr.start_guard(cm::kGuardOpen, 1, "/cards/c.mcd", [&] { then_ran = true; });
    EXPECT_EQ(runs(fake).size(), 1u) << "the dirty draft holds the open back";
    // A selection is made so that its reset to -1 by the open can be seen; an index into the old
    // card would mean nothing in the new one.
    mgr.cards[1].selection = 0;
    // The order is discard, open, callback. The open carries revision 3 because the discard raised
    // the draft's revision from 2.
    mgr.discard_changes();
    EXPECT_EQ(runs(fake).back(), "0|1|0|0|0|3|/cards/c.mcd");
    EXPECT_TRUE(then_ran);
    EXPECT_EQ(mgr.guard.action, cm::kGuardNone);
    EXPECT_EQ(mgr.cards[1].selection, -1);
}

// A failed open of a clean slot must not leave the guard armed: the prompt would then ask about unsaved
// changes that do not exist.
TEST_F(Manager, AFailedOpenClearsTheGuardWhenTheSlotHasNoChanges) {
    open_ready();
    // The service's slot and the manager's view are both emptied, so the slot counts as having no
    // card before the failing open and after it.
    fake.slots[1] = {}; // nothing loaded in slot 1 any more
    mgr.cards[1].loaded = false;
    fake.answer = {0, "Not a memory card image."};
    bool then_ran = false;
    mgr.start_guard(cm::kGuardRefresh, 1, "/cards/bad.mcd", [&] { then_ran = true; });
    EXPECT_EQ(mgr.notice, "Not a memory card image.");
    EXPECT_EQ(mgr.cards[1].reason, "Not a memory card image.");
    EXPECT_EQ(mgr.cards[1].path, "/cards/bad.mcd");
    // The callback stands for work that needs the card, so it must not run when the open fails.
    EXPECT_FALSE(then_ran);
    EXPECT_EQ(mgr.guard.action, cm::kGuardNone);
    // The stored callback has to be dropped as well. It refers to a local variable of its caller,
    // so keeping it would leave a reference to something that may be gone.
    EXPECT_FALSE(mgr.guard.then);

    // A loaded slot keeps its card on screen and the notice says why the open failed.
    mgr.start_guard(cm::kGuardOpen, 0, "/cards/bad.mcd", nullptr);
    // For a loaded slot the failed path must not replace the path of the card still in use, and no
    // reason is set. Compare slot 1 above, which takes both.
    EXPECT_EQ(mgr.cards[0].path, "/cards/a.mcd");
    EXPECT_TRUE(mgr.cards[0].reason.empty());
    EXPECT_EQ(mgr.guard.action, cm::kGuardNone);
}

TEST_F(Manager, ConfirmationsRefuseADraftThatChangedSinceTheyOpened) {
    open_acting();
    // Both prompts record the revision of their draft as it is now. The two copies that follow
    // change both drafts, which makes both prompts stale.
    mgr.delete_prompt = {
        .requested = true, .shown = true, .entry = {0, 1, mgr.cards[0].revision}, .file = "", .title = ""};
    mgr.save_prompt = {
        .requested = true, .shown = true, .slot = 1, .revision = mgr.cards[1].revision, .target = {}};
    mgr.cards[0].selection = 0;
    mgr.copy_selected(0); // card 2 changes
    mgr.cards[1].selection = 0;
    mgr.copy_selected(1); // card 1 changes
    // The count is taken after the copies, so any later growth could only come from the two
    // answers.
    const size_t before = runs(fake).size();

    // A stale answer is refused by the manager itself. The prompt is cleared all the same, so the
    // user has to select again and cannot repeat the old confirmation.
    mgr.answer_delete();
    EXPECT_EQ(mgr.notice, "Save selection changed; select it again");
    EXPECT_FALSE(mgr.delete_prompt.requested);
    EXPECT_FALSE(mgr.delete_prompt.shown);
    mgr.answer_save();
    EXPECT_EQ(mgr.notice, "Draft changed after confirmation was opened; review and save again.");
    EXPECT_FALSE(mgr.save_prompt.requested);
    EXPECT_EQ(runs(fake).size(), before) << "neither reached the service";
    // Card 1 holds the save copied into it, four in all; a delete that got through would have left
    // three.
    EXPECT_EQ(mgr.cards[0].card.saves.size(), 4u);

    // The same prompt with the present revision goes through, so it was the revision alone that
    // stopped the first one.
    mgr.save_prompt = {
        .requested = true, .shown = true, .slot = 1, .revision = mgr.cards[1].revision, .target = {}};
    mgr.answer_save();
    EXPECT_EQ(mgr.notice, "Memory Card 2 saved. Backups verified.");
}

TEST_F(Manager, CopyingToASlotWithoutACardAsksForOneFirst) {
    open_acting();
    fake.slots[1] = {};
    // Emptying the fake's slot is not enough, because the manager works from what it last read.
    // Any successful command reads both slots back, and this one makes it see slot 1 as empty.
    mgr.command(ZORVAT_CARD_OP_OPEN, 1, 0, 0, {}, false, cm::kCurrentRevision); // slot 1 reads empty
    ASSERT_FALSE(mgr.cards[1].loaded);
    fake.log.clear();
    mgr.copy_selected(0);
    EXPECT_FALSE(mgr.picker.pending) << "no save selected: nothing";

    // With a save selected but no card to receive it, the copy is put off and a card file is asked
    // for. Nothing is sent until the user picks one.
    mgr.cards[0].selection = 1;
    mgr.copy_selected(0);
    ASSERT_TRUE(mgr.picker.pending);
    EXPECT_EQ(mgr.picker.kind, cardpicker::OpenCard);
    EXPECT_TRUE(runs(fake).empty());
    // This is the card the service will show in slot 1 after the open. It has no saves, so the one
    // found at the end must be the copied one.
    fake.slots[1] = fake.files_[0];
    fake.slots[1].saves.clear();
    fake.slots[1].path = "/cards/new.mcd";
    mgr.picker.on_pick("/cards/new.mcd");
    // The pick opens the card and then finishes the copy that was put off, with the index 1 and
    // revision 1 of the original selection. The user does not have to press copy again.
    EXPECT_EQ(runs(fake), (std::vector<std::string>{"0|1|0|0|0|0|/cards/new.mcd", "2|0|1|0|1|1|"}));
    EXPECT_EQ(mgr.cards[1].card.saves.size(), 1u);
    EXPECT_EQ(mgr.cards[1].card.saves[0].title, "BETA");
    EXPECT_EQ(mgr.notice, "Save copied to the other card draft. Use Save Card to write it.");
}

TEST_F(Manager, OneFileRequestAtATime) {
    open_ready();
    mgr.request_import(0);
    EXPECT_EQ(mgr.picker.kind, cardpicker::ImportSave);
    // An import starts in the folder of the slot's card, taken from "/cards/a.mcd".
    EXPECT_EQ(mgr.picker.start, "/cards");
    try {
        // The request function throws when another request is waiting. A second request that
        // replaced the first would lose its callback.
        mgr.request_open(1, nullptr);
        ADD_FAILURE() << "a second request is refused";
    } catch (const cm::Failure& e) {
        EXPECT_STREQ(e.what(), "A file selection is already pending");
    }
    // With slot 1 marked as not loaded, the copy needs a file request of its own and meets the
    // same refusal. copy_selected turns the exception into a notice, where request_open lets it
    // through.
    mgr.cards[0].selection = 0;
    mgr.cards[1].loaded = false;
    mgr.copy_selected(0);
    EXPECT_EQ(mgr.notice, "A file selection is already pending");
    EXPECT_EQ(mgr.picker.kind, cardpicker::ImportSave) << "the first request stays";
}

TEST_F(Manager, TheExportProposalIsOneSafeNameInTheCardsFolder) {
    struct Row {
        const char* file;
        const char* proposed;
    };
    // Separators, colons and control characters each become "_", so "../../x" turns into ".._.._x"
    // and stays in the card's folder. Names that are empty, "." or ".." become "save". The third
    // literal is split because "\x01d" would be read as one hex escape.
    const Row rows[] = {
        {.file = "BASLUS-01234", .proposed = "/cards/BASLUS-01234.mcs"},
        {.file = "../../x", .proposed = "/cards/.._.._x.mcs"},
        {.file = "a:b\\c\x01"
                 "d",
         .proposed = "/cards/a_b_c_d.mcs"},
        {.file = "..", .proposed = "/cards/save.mcs"},
        {.file = ".", .proposed = "/cards/save.mcs"},
        {.file = "", .proposed = "/cards/save.mcs"},
        {.file = "/etc/passwd", .proposed = "/cards/_etc_passwd.mcs"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // The manager reads file names when it opens, so each name needs a new opening, and the
        // name is changed before that.
        mgr.shutdown();
        ready_cards();
        fake.slots[0].saves[1].file = row.file;
        mgr.open_manager(model.get());
        mgr.cards[0].selection = 1;
        mgr.request_export(0);
        ASSERT_TRUE(mgr.picker.pending);
        EXPECT_EQ(mgr.picker.kind, cardpicker::ExportSave);
        EXPECT_EQ(mgr.picker.start.string(), row.proposed);
    }
    mgr.shutdown();
    open_ready();
    mgr.request_export(0);
    EXPECT_FALSE(mgr.picker.pending) << "no save selected: no export";
}

TEST_F(Manager, ServingARequestTakesItOutFirstAndReportsWhatWentWrong) {
    open_ready();
    std::vector<std::string> seen;
    auto answering = [&](cardpicker::Result result) {
        return [this, &seen, result](const cardpicker::Request& request) {
            seen.push_back(std::to_string(request.kind) + " " + request.start +
                           (mgr.picker.pending ? " pending" : " taken"));
            return result;
        };
    };
    mgr.request_import(1);
    mgr.serve_picker(answering({"/saves/in.mcs", ""}));
    // "taken" shows that the request was removed before the dialog opened, so it cannot be served
    // twice.
    EXPECT_EQ(seen.back(), "3 /cards taken");
    EXPECT_EQ(runs(fake).back(), "4|1|0|0|0|9|/saves/in.mcs");
    EXPECT_EQ(mgr.notice, "Save imported into the draft. Use Save Card to write changes.");
    EXPECT_FALSE(mgr.picker.pending);

    mgr.request_import(1);
    // An error without a path comes from the dialog itself. Its text goes to the notice as it
    // stands.
    mgr.serve_picker(answering({"", "The Windows file dialog failed (code 1234). No card was changed."}));
    EXPECT_EQ(mgr.notice, "The Windows file dialog failed (code 1234). No card was changed.");

    // Here the dialog succeeds and the service refuses the file. serve_picker has to catch that
    // failure and show it, because its caller is the frame loop and not a page action.
    fake.answer = {0, "Not a single-save file."};
    mgr.request_import(1);
    mgr.serve_picker(answering({"/saves/bad.mcs", ""}));
    EXPECT_EQ(mgr.notice, "Not a single-save file.");

    const size_t asked = runs(fake).size();
    mgr.notice = "kept";
    mgr.request_import(1);
    // An empty path with an empty error means the user cancelled: no request is sent and the
    // notice is not touched.
    mgr.serve_picker(answering({"", ""}));
    EXPECT_EQ(mgr.notice, "kept") << "a cancel says nothing";
    EXPECT_EQ(runs(fake).size(), asked);
    mgr.serve_picker(answering({"/never.mcs", ""}));
    // Four imports were served above. A fifth entry would mean that a dialog opened without a
    // request.
    EXPECT_EQ(seen.size(), 4u) << "nothing pending: no dialog";
}

TEST_F(Manager, CancellingSaveCardAsLeavesThePromptAlone) {
    open_ready();
    // Saving under a new name asks for the file before the confirmation, and starts from the
    // card's present path.
    mgr.request_save(0);
    EXPECT_EQ(mgr.picker.kind, cardpicker::SaveCardAs);
    EXPECT_EQ(mgr.picker.start, "/cards/a.mcd");
    // A default Result has neither path nor error, which is a cancel, so no confirmation may
    // follow.
    mgr.serve_picker([](const cardpicker::Request&) { return cardpicker::Result{}; });
    EXPECT_FALSE(mgr.save_prompt.requested);
    mgr.request_save(0);
    mgr.serve_picker([](const cardpicker::Request&) { return cardpicker::Result{"/cards/a2.mcd", ""}; });
    // The pick prepares the confirmation but does not save. It stores revision 7, so that
    // answer_save can refuse if the draft changes while the prompt is open.
    EXPECT_TRUE(mgr.save_prompt.requested);
    EXPECT_FALSE(mgr.save_prompt.shown);
    EXPECT_EQ(mgr.save_prompt.slot, 0);
    EXPECT_EQ(mgr.save_prompt.revision, 7u);
    EXPECT_EQ(mgr.save_prompt.target, "/cards/a2.mcd");
    EXPECT_TRUE(runs(fake).empty()) << "the confirmation comes first";
}

TEST_F(Manager, ShutdownDestroysTheHandleOnceAndForgetsEverything) {
    open_ready();
    mgr.notice = "x";
    mgr.details = true;
    // Every part of the state is given a value other than its default, so that a field the
    // shutdown forgets to reset shows up below.
    mgr.guard = {.action = cm::kGuardClose, .slot = 1, .path = "p", .then = [] {}, .shown = true};
    mgr.save_prompt.requested = true;
    mgr.delete_prompt = {.requested = true, .shown = true, .entry = {1, 2, 3}, .file = "f", .title = "t"};
    mgr.request_import(0);
    // The second call finds no handle and must do nothing; destroying the same handle twice would
    // put a second "destroy" in the log.
    mgr.shutdown();
    mgr.shutdown();
    EXPECT_EQ(fake.log.slots(), (std::vector<std::string>{"destroy"}));
    EXPECT_EQ(mgr.api, nullptr);
    EXPECT_EQ(mgr.service, nullptr);
    EXPECT_EQ(mgr.cards[0], cardview::View{});
    EXPECT_EQ(mgr.cards[1], cardview::View{});
    EXPECT_TRUE(mgr.notice.empty());
    EXPECT_FALSE(mgr.open || mgr.exit_ready || mgr.details);
    EXPECT_EQ(mgr.guard.action, cm::kGuardNone);
    EXPECT_FALSE(mgr.guard.then);
    EXPECT_FALSE(mgr.save_prompt.requested || mgr.delete_prompt.requested || mgr.picker.pending);
    // -1 marks an entry that names no slot. A plain 0 would point at the first card.
    EXPECT_EQ(mgr.delete_prompt.entry.slot, -1);
}

// The model's manager is made once and kept: what one caller opens, the next sees; release frees it.
TEST_F(Manager, TheModelKeepsOneManagerUntilItIsReleased) {
    ready_cards();
    EXPECT_EQ(model->card_manager, nullptr);
    // The first call for a model creates its manager and stores it in card_manager, which starts
    // out null. The fixture's own mgr plays no part in this test.
    cm::manager(model.get()).open_manager(model.get());
    EXPECT_TRUE(cm::manager(model.get()).open);
    EXPECT_EQ(&cm::manager(model.get()), model->card_manager);
    // The service handle is given back first, and the release then frees the manager and sets the
    // pointer to null again.
    cm::manager(model.get()).shutdown();
    launcher_model_release(model.get());
    EXPECT_EQ(model->card_manager, nullptr);
    EXPECT_FALSE(cm::manager(model.get()).open) << "a model released and used again starts a closed manager";
    // Asking for the manager after the release made a second one, so the model has to be released
    // again or that one would leak.
    launcher_model_release(model.get());
}

} // namespace
