// The start-from list kept by the model and its hand-over through the environment.
#include "launcher/model/start_from/psx_start_from.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/model/launcher_model/media.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/test_data.h"

namespace {

LauncherStartEntry state_entry(int slot, int disc = 0) {
    LauncherStartEntry e{};
    e.kind = 1;
    e.slot = slot;
    e.disc = disc;
    snprintf(e.label, sizeof e.label, "Slot %d", slot + 1);
    return e;
}

LauncherStartEntry replay_entry(const std::string& path) {
    LauncherStartEntry e{};
    e.kind = 2;
    e.slot = -1;
    snprintf(e.path, sizeof e.path, "%s", path.c_str());
    return e;
}

std::string env(const char* name) {
    const char* value = getenv(name);
    return value ? value : "(unset)";
}

struct StartFrom : ::testing::Test {
    test::FakePort port{"system = nes"};
    test::PortModel model{port};
    LauncherModel* m = model.get();
    void SetUp() override {
        m->start_from_offered = 1;
        unsetenv("PSX_LOAD_SLOT");
        unsetenv("PSX_REPLAY_FILE");
        psx_start_from_apply(nullptr, 1); // forgets what an earlier test set
    }
};

TEST(StartFromRecords, Layout) {
    EXPECT_EQ(sizeof(LauncherStartEntry), 1168u);
    EXPECT_EQ(offsetof(LauncherStartEntry, thumb_offset), 1152u);
    EXPECT_EQ(sizeof(PsxStartScanInfo), 16u);
}

TEST_F(StartFrom, StoresAtMost48AndResetsTheSelection) {
    std::vector<LauncherStartEntry> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back(state_entry(i % 12));
    const PsxStartScanInfo info{
        .hash_known = 1, .other_states = 2, .states_dropped = 3, .replays_dropped = 4};
    launcher_model_set_start_entries(m, rows.data(), 60, &info);
    EXPECT_EQ(launcher_model_start_count(m), 48);
    EXPECT_EQ(launcher_model_start_entry(m, 47)->slot, 47 % 12);
    EXPECT_EQ(launcher_model_start_entry(m, 48), nullptr);
    EXPECT_EQ(launcher_model_start_entry(m, -1), nullptr);
    EXPECT_EQ(launcher_model_start_scan_info(m)->replays_dropped, 4);
    launcher_model_select_start(m, 5);
    EXPECT_EQ(launcher_model_start_selected(m), 5);
    launcher_model_set_start_entries(m, rows.data(), -1, &info);
    EXPECT_EQ(launcher_model_start_count(m), 0);
    EXPECT_EQ(launcher_model_start_selected(m), -1);
    launcher_model_set_start_entries(m, rows.data(), 3, nullptr);
    EXPECT_EQ(launcher_model_start_scan_info(m)->hash_known, 0);
    launcher_model_select_start(m, 2);
    launcher_model_set_start_entries(m, nullptr, 3, nullptr);
    EXPECT_EQ(launcher_model_start_count(m), 0);
    EXPECT_EQ(launcher_model_start_selected(m), -1);

    launcher_model_set_start_entries(m, rows.data(), 3, nullptr);
    launcher_model_select_start(m, 1);
    m->start_from_offered = 0;
    EXPECT_EQ(launcher_model_start_from_available(m), 0);
    EXPECT_EQ(launcher_model_start_count(m), 0) << "a list that is switched off is empty";
    EXPECT_EQ(launcher_model_start_selected(m), -1);
    EXPECT_EQ(launcher_model_start_entry(m, 0), nullptr);
    EXPECT_EQ(launcher_model_start_count(nullptr), 0);
    EXPECT_EQ(launcher_model_start_handover(nullptr, nullptr, nullptr), 0);
}

TEST_F(StartFrom, RecordingAndStartingFromAnEntryExcludeEachOther) {
    const LauncherStartEntry rows[] = {state_entry(3), replay_entry("/r.psxrpl")};
    launcher_model_set_start_entries(m, rows, 2, nullptr);
    m->settings.record_replay = 1;
    launcher_model_select_start(m, 0);
    EXPECT_EQ(m->settings.record_replay, 0);
    launcher_model_start_sync(m);
    EXPECT_EQ(launcher_model_start_selected(m), 0);
    m->settings.record_replay = 1;
    launcher_model_start_sync(m);
    EXPECT_EQ(launcher_model_start_selected(m), -1);
}

TEST_F(StartFrom, HandsOverTheSlotOrTheReplayAndTakesBackOnlyItsOwn) {
    const std::string long_path = "/" + std::string(510, 'r'); // the longest an entry holds
    const LauncherStartEntry rows[] = {state_entry(3), replay_entry("/saves/replays/r.psxrpl"),
                                       replay_entry(long_path)};
    launcher_model_set_start_entries(m, rows, 3, nullptr);
    int slot = 9;
    const char* path = "x";
    EXPECT_EQ(launcher_model_start_handover(m, &slot, &path), 0);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(path, nullptr);

    setenv("PSX_REPLAY_FILE", "theirs", 1);
    launcher_model_select_start(m, 0);
    EXPECT_EQ(launcher_model_start_handover(m, &slot, nullptr), 1);
    EXPECT_EQ(slot, 3);
    psx_start_from_apply(m, 0);
    EXPECT_EQ(env("PSX_LOAD_SLOT"), "3");
    EXPECT_EQ(env("PSX_REPLAY_FILE"), "theirs") << "someone else's variable stays";

    launcher_model_select_start(m, 1);
    EXPECT_EQ(launcher_model_start_handover(m, nullptr, &path), 2);
    EXPECT_STREQ(path, "/saves/replays/r.psxrpl");
    psx_start_from_apply(m, 0);
    EXPECT_EQ(env("PSX_LOAD_SLOT"), "(unset)") << "ours is taken back";
    EXPECT_EQ(env("PSX_REPLAY_FILE"), "/saves/replays/r.psxrpl");
    launcher_model_select_start(m, 0);
    psx_start_from_apply(m, 0);
    EXPECT_EQ(env("PSX_LOAD_SLOT"), "3");
    EXPECT_EQ(env("PSX_REPLAY_FILE"), "(unset)");

    PsxStartFromVars vars;
    launcher_model_select_start(m, 2);
    psx_start_from_vars(m, 0, &vars);
    EXPECT_STREQ(vars.vars[0].name, "PSX_LOAD_SLOT");
    EXPECT_STREQ(vars.vars[1].name, "PSX_REPLAY_FILE");
    EXPECT_EQ(vars.vars[1].value, long_path);

    launcher_model_select_start(m, 0);
    psx_start_from_vars(m, 1, &vars);
    EXPECT_STREQ(vars.vars[0].value, "");
    psx_start_from_apply(m, 1);
    EXPECT_EQ(env("PSX_LOAD_SLOT"), "(unset)");
    setenv("PSX_LOAD_SLOT", "theirs", 1);
    psx_start_from_apply(m, 1);
    EXPECT_EQ(env("PSX_LOAD_SLOT"), "theirs") << "a plain start clears only ours";
    unsetenv("PSX_LOAD_SLOT");
}

TEST_F(StartFrom, LoadScansTheSaveFolderUnderTheRoot) {
    test::TempDir root;
    test::run_script("tests/launcher/start_scan_files.py",
                     {"state|" + (root / "saves" / "scph1001" / "state_AB_slot02.pst").string() + "|1|100",
                      "state|" + (root / "other" / "scph1001" / "state_AB_slot04.pst").string() + "|1|100"});
    psx_start_from_load(m, root.path().c_str(), nullptr);
    ASSERT_EQ(launcher_model_start_count(m), 1);
    EXPECT_STREQ(launcher_model_start_entry(m, 0)->label, "Slot 3");
    psx_start_from_load(m, root.path().c_str(), (root / "other").c_str());
    ASSERT_EQ(launcher_model_start_count(m), 1);
    EXPECT_STREQ(launcher_model_start_entry(m, 0)->label, "Slot 5");
    m->start_from_offered = 0;
    launcher_model_set_start_entries(m, nullptr, 0, nullptr);
    psx_start_from_load(m, root.path().c_str(), nullptr);
    m->start_from_offered = 1;
    EXPECT_EQ(launcher_model_start_count(m), 0) << "nothing is scanned while the list is off";
}

} // namespace
