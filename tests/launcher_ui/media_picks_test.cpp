// The media pick requests over fake desktop dialogs: what each asks for and where its answer goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_media_picks.h"
#include "launcher/pages/launcher_pages.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"

namespace {

using Strings = std::vector<std::string>;

// Drives the pick requests with queued dialog answers, then checks what was asked for (title,
// patterns, start path) and where the answer lands in the model or port. The fixture builds a
// zeroed, initialised model from game and settings, and a test that changes game afterwards calls
// init() again. The picker state g_picker and the variable ZORVAT_DISC_HINT belong to the whole
// process, so they are reset before and after a test. The save and peripheral tests work on a
// PortModel over a FakePort instead of the fixture's model.
struct MediaPicks : testing::Test {
    ZorvatLauncherCSettings settings{};
    ZorvatLauncherCGameInfo game{};
    std::unique_ptr<LauncherModel> model;
    test::FakeFileDialogs dialogs;
    test::TempDir dir;

    void SetUp() override {
        game.title = "Pick Game";
        game.system_id = "nes";
        game.players = 2;
        // The game must be filled in first, because init() hands its address to
        // launcher_model_init.
        init();
        g_picker = BuiltinPickerState();
        unsetenv("ZORVAT_DISC_HINT");
    }
    // Can run again within a test: the old model is released through its own function before the
    // unique_ptr drops its storage. Settings and game are passed by address and are fixture
    // members, so they outlive the model.
    void init() {
        if (model) launcher_model_release(model.get());
        model = std::make_unique<LauncherModel>();
        // The bytes are cleared before launcher_model_init runs, as clearing afterwards would wipe
        // what it set up. The cast to void* tells the compiler that the bytewise overwrite of a
        // class object is intended.
        memset(static_cast<void*>(model.get()), 0, sizeof(LauncherModel));
        launcher_model_init(model.get(), &settings, &game, "");
    }
    void TearDown() override {
        launcher_model_release(model.get());
        g_picker = BuiltinPickerState();
        unsetenv("ZORVAT_DISC_HINT");
    }
};

TEST_F(MediaPicks, AGameImageStartsAtTheImageOrAtTheHintWhenThatIsAFile) {
    test::write_text(dir / "hint.cue", "x");
    // A null pattern array with a count of 3 must give an empty list, so the count alone must not
    // lead to a read.
    PickRequest r = rom_pick_request(model.get(), nullptr, nullptr, 3, nullptr, true);
    EXPECT_EQ(r.title, "Select game file");
    EXPECT_TRUE(r.patterns.empty());
    EXPECT_EQ(r.start_path, "");
    EXPECT_TRUE(r.inline_view);
    setenv("ZORVAT_DISC_HINT", dir.path().c_str(), 1); // a folder is no hint
    EXPECT_EQ(rom_pick_request(model.get(), "", nullptr, 0, nullptr, false).start_path, "");
    setenv("ZORVAT_DISC_HINT", (dir / "hint.cue").c_str(), 1);
    // No gone.nes was written to the folder, so the model's own image path is passed over and the
    // hint, by now a real file, supplies the start path.
    snprintf(model->rom_path, sizeof model->rom_path, "%s", (dir / "gone.nes").c_str()); // stale
    // The null in the middle is a hole and not an end mark: a count of 3 gives two patterns, and
    // "*.bin" behind the hole is kept.
    const char* patterns[] = {"*.cue", nullptr, "*.bin"};
    r = rom_pick_request(model.get(), "Pick", patterns, 3, "Disc", false);
    EXPECT_EQ(r.start_path, (dir / "hint.cue").string());
    EXPECT_EQ(r.patterns, (Strings{"*.cue", "*.bin"}));
    EXPECT_EQ(r.filter_label, "Disc");
    EXPECT_EQ(r.title, "Pick");

    // The browser opened from it starts in the hint's folder with the file selected.
    open_builtin_picker(model.get(), std::move(r));
    EXPECT_EQ(std::string(g_picker.folder), dir.path().string());
    EXPECT_EQ(std::string(g_picker.selected), (dir / "hint.cue").string());
}

TEST_F(MediaPicks, TheChosenImageGoesToTheModelAndACancelKeepsIt) {
    test::write_text(dir / "moss.nes", "NES\x1a");
    // Both outcomes are queued up front and used in order: the first request takes the path, the
    // second the cancel.
    dialogs.answer((dir / "moss.nes").string());
    dialogs.cancel();
    request_rom_picker(model.get(), "Browse For ROM", nullptr, 0, nullptr, false);
    EXPECT_EQ(std::string(model->rom_path), (dir / "moss.nes").string());
    request_rom_picker(model.get(), "Browse For ROM", nullptr, 0, nullptr, false);
    EXPECT_EQ(std::string(model->rom_path), (dir / "moss.nes").string());
    // Two recorded dialogs show that the second request really asked, so the unchanged path comes
    // from the cancel and not from a skipped request.
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].title, "Browse For ROM");
}

TEST_F(MediaPicks, TheBiosRequestTakesTheGamesPatternsOrItsOwn) {
    request_bios_picker(model.get(), nullptr, false);
    const char* bios[] = {"*.BIN", nullptr, "*.img"};
    // The game stores the pointer to this array, and init() runs after the assignment so that the
    // model is set up with the patterns.
    game.bios_patterns = bios;
    game.bios_pattern_count = 3;
    init();
    snprintf(model->settings.bios_path, sizeof model->settings.bios_path, "/bios/old.bin");
    request_bios_picker(model.get(), "Where is it", true);
    // Both requests went to the desktop dialogs, so the built-in browser stays closed even though
    // the second call passes true.
    EXPECT_EQ(g_picker.open, false);
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].title, "Select BIOS file");
    EXPECT_EQ(dialogs.calls()[0].patterns, (Strings{"*.bin", "*.rom"}));
    EXPECT_EQ(dialogs.calls()[0].label, "BIOS image (.bin .rom)");
    EXPECT_EQ(dialogs.calls()[1].title, "Where is it");
    // The game's list replaces the default pair instead of adding to it, keeps its upper case and
    // loses the null. The label then drops the list of extensions.
    EXPECT_EQ(dialogs.calls()[1].patterns, (Strings{"*.BIN", "*.img"}));
    EXPECT_EQ(dialogs.calls()[1].label, "BIOS image");
}

TEST_F(MediaPicks, SystemMediaAsksForAFolderOrABackup) {
    const char* images[] = {"*.wad"};
    game.image_patterns = images;
    game.image_pattern_count = 1;
    init();
    // The five calls match the rows below by position. The first flag asks for a folder, and the
    // second makes no difference once the first is set.
    request_system_media(model.get(), true, false);
    request_system_media(model.get(), true, true);
    request_system_media(model.get(), false, true);
    request_system_media(model.get(), false, false);
    // Set just before the last call, where it changes the title alone: the fourth and fifth rows
    // have the same patterns and label.
    model->media_key_required = 1;
    request_system_media(model.get(), false, false);
    struct Row {
        int kind;
        const char* title;
        Strings patterns;
        const char* label;
    };
    const Row rows[] = {
        {.kind = PickFolder, .title = "Select extracted system folder", .patterns = {}, .label = ""},
        {.kind = PickFolder, .title = "Select extracted system folder", .patterns = {}, .label = ""},
        {.kind = PickOpenFile,
         .title = "Select original system NAND backup",
         .patterns = {"*.bin"},
         .label = "Original BootMii NAND backup (nand.bin)"},
        {.kind = PickOpenFile,
         .title = "Select system NAND backup",
         .patterns = {"*.wad"},
         .label = "System backup"},
        {.kind = PickOpenFile,
         .title = "Select original game WAD",
         .patterns = {"*.wad"},
         .label = "System backup"},
    };
    // The loop indexes the recorded calls by row, so a missing call has to stop the test here.
    ASSERT_EQ(dialogs.calls().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(dialogs.calls()[i].kind, rows[i].kind) << i;
        EXPECT_EQ(dialogs.calls()[i].title, rows[i].title) << i;
        EXPECT_EQ(dialogs.calls()[i].patterns, rows[i].patterns) << i;
        EXPECT_EQ(dialogs.calls()[i].label, rows[i].label) << i;
    }
}

TEST_F(MediaPicks, ASaveImportIsNotAskedForWhileASaveJobRuns) {
    test::FakePort port("system = nes\nrom_source = Game | | 0 | 1 | 0\nrom_source = Extra | | 0 | 0 | 0\n"
                        "save_import = 0 | \nsave_import = 0 | /saves/native.sav");
    port.save_sources[0].entry.valid = 0; // no entry for the first source
    test::PortModel ported(port);
    LauncherModel* m = ported.get();
    request_save_import_picker(m, 0, false);
    EXPECT_TRUE(dialogs.calls().empty());
    LauncherModCommitJob job;
    job.active = 1;
    // The job is a local object, so the global pointer is kept and put back before the job goes
    // out of scope.
    LauncherModCommitJob* saved = s_save_import;
    s_save_import = &job;
    request_save_import_picker(m, 1, false);
    EXPECT_TRUE(dialogs.calls().empty());
    s_save_import = saved;
    // Queued after the two refused requests, so this answer can only go to the one that does ask.
    dialogs.answer("/saves/mine.srm");
    request_save_import_picker(m, 1, false);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Choose a native save");
    EXPECT_STREQ(m->save_import_file, "/saves/mine.srm"); // the answer is checked by the worker
    EXPECT_EQ(m->save_import_request, 1);
    // Clears the mark of the first pick before the same source is asked for again.
    m->save_import_request = 0;
    request_save_import_picker(m, 1, true);
    // The dialog count stays at 1 because this request went to the built-in browser, whose state
    // is checked next.
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_TRUE(g_picker.open);
    EXPECT_FALSE(g_picker.inline_view);
    EXPECT_STREQ(g_picker.title, "Choose a native save");
}

TEST_F(MediaPicks, AStorageImageOf1023BytesIsAttachedAndOneOf1024Refused) {
    test::FakePort port("system = nes\nperipheral = Slot | Empty, Card* | 0 | 0 | 0");
    test::PortModel ported(port);
    ZorvatLauncherCPeripheralConfig card{};
    card.device = 1;
    dialogs.set_available(false); // the built-in browser, whose answers are not cut to a buffer
    // One slash, 1018 letters and four characters of extension make 1023 bytes, which fill a
    // 1024-byte buffer together with the terminator. One more letter makes the 1024 that must be
    // refused.
    const std::string fits = "/" + std::string(1018, 'c') + ".img", longer = fits + "x";
    ASSERT_EQ(fits.size(), 1023u);
    request_peripheral_image(ported.get(), 0, card);
    builtin_picker_finish(longer.c_str());
    EXPECT_STREQ(port.peripherals[0].error, "The image path is too long.");
    // The refusal comes before the port is called, so the log holds no attach for the long path.
    EXPECT_TRUE(port.log.calls().empty());
    // The request is made again because the finish call above has already answered the first one.
    request_peripheral_image(ported.get(), 0, card);
    builtin_picker_finish(fits.c_str());
    EXPECT_EQ(std::string(port.peripherals[0].current.image), fits);
    EXPECT_EQ(port.peripherals[0].ready, 1);
    EXPECT_EQ(port.log.slots(), (Strings{"peripheral_attach"}));
}

} // namespace
