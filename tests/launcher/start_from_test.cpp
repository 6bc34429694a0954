// The start-from list kept by the model and its hand-over through the environment.
#include "launcher/model/start_from/psx_start_from.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/model/launcher_model/media.h"
#include "tests/support/fake_port.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

// These tests work the start-from list directly on a model built over a fake port, and also
// through the launcher_probe program run as a child process. Entries come in from
// launcher_model_set_start_entries or from a scan by psx_start_from_load, one of them is selected,
// and the hand-over turns the selection into PSX_LOAD_SLOT or PSX_REPLAY_FILE. The environment,
// and the memory of which variables the hand-over set itself, outlive a single test, so the
// fixture clears both before a test begins. Within a test the steps build on each other and cannot
// be reordered freely.
LauncherStartEntry state_entry(int slot, int disc = 0) {
    LauncherStartEntry e{};
    e.kind = 1;
    e.slot = slot;
    e.disc = disc;
    snprintf(e.label, sizeof e.label, "Slot %d", slot + 1);
    return e;
}

// A slot of -1 says that the entry has no save slot, as the scan does for its own replay entries.
// snprintf cuts a path that does not fit, so a test that compares paths must stay within the
// field's size.
LauncherStartEntry replay_entry(const std::string& path) {
    LauncherStartEntry e{};
    e.kind = 2;
    e.slot = -1;
    snprintf(e.path, sizeof e.path, "%s", path.c_str());
    return e;
}

// Returns a marker for a missing variable, because building a std::string from null is undefined
// and because an unset variable must not look like one that is set but empty.
std::string env(const char* name) {
    const char* value = getenv(name);
    return value ? value : "(unset)";
}

// The model is built from the port, so port has to be declared first: members are constructed in
// this order and destroyed in reverse. m is a plain pointer into model and is not freed here.
struct StartFrom : ::testing::Test {
    test::FakePort port{"system = nes"};
    test::PortModel model{port};
    LauncherModel* m = model.get();
    void SetUp() override {
        // A description of "system = nes" alone leaves the list switched off, so the fixture
        // switches it on by hand.
        m->start_from_offered = 1;
        unsetenv("PSX_LOAD_SLOT");
        unsetenv("PSX_REPLAY_FILE");
        psx_start_from_apply(nullptr, 1); // forgets what an earlier test set
    }
};

TEST(StartFromRecords, Layout) {
    // thumb_offset at 1152 in a record of 1168 bytes leaves 16 bytes from that field to the end. A
    // field added or resized before it moves the offset and fails here.
    EXPECT_EQ(sizeof(LauncherStartEntry), 1168u);
    EXPECT_EQ(offsetof(LauncherStartEntry, thumb_offset), 1152u);
    EXPECT_EQ(sizeof(PsxStartScanInfo), 16u);
}

// Start-up offers the list when the game description offers it, or when the console's profile does and the
// port keeps its bindings in the settings record.
TEST(StartFromOffer, TheDescriptionOrTheProfileWithSettingsBindingsOffersTheList) {
    struct Row {
        const char* description;
        bool offered;
    };
    // The third and fifth rows hold one half of the second condition each: the psx profile without
    // bindings, and bindings without the psx profile. Neither is enough alone.
    for (const Row& row : std::vector<Row>{{"system = nes", false},
                                           {"system = nes\nstart_from_offered = 1", true},
                                           {"system = psx", false},
                                           {"system = psx\nbindings_in_settings = 1", true},
                                           {"system = nes\nbindings_in_settings = 1", false}}) {
        SCOPED_TRACE(row.description);
        test::FakePort port(row.description);
        test::PortModel model(port);
        EXPECT_EQ(model.get()->start_from_offered != 0, row.offered);
    }
}

// Sixty rows are offered to a list that keeps 48, and the selection must fall back to -1 whenever
// the list is replaced, since an old index would point at a different entry.
TEST_F(StartFrom, StoresAtMost48AndResetsTheSelection) {
    std::vector<LauncherStartEntry> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back(state_entry(i % 12));
    const PsxStartScanInfo info{
        .hash_known = 1, .other_states = 2, .states_dropped = 3, .replays_dropped = 4};
    launcher_model_set_start_entries(m, rows.data(), 60, &info);
    EXPECT_EQ(launcher_model_start_count(m), 48);
    // The last index kept is 47, and 47 % 12 is 11, so the first 48 rows were stored in the order
    // given.
    EXPECT_EQ(launcher_model_start_entry(m, 47)->slot, 47 % 12);
    EXPECT_EQ(launcher_model_start_entry(m, 48), nullptr);
    EXPECT_EQ(launcher_model_start_entry(m, -1), nullptr);
    EXPECT_EQ(launcher_model_start_scan_info(m)->replays_dropped, 4);
    launcher_model_select_start(m, 5);
    EXPECT_EQ(launcher_model_start_selected(m), 5);
    // A negative count is taken as an empty list, even though the array itself is valid.
    launcher_model_set_start_entries(m, rows.data(), -1, &info);
    EXPECT_EQ(launcher_model_start_count(m), 0);
    EXPECT_EQ(launcher_model_start_selected(m), -1);
    // Without scan information the stored record goes back to zero; hash_known was 1 from the call
    // before and must not linger.
    launcher_model_set_start_entries(m, rows.data(), 3, nullptr);
    EXPECT_EQ(launcher_model_start_scan_info(m)->hash_known, 0);
    launcher_model_select_start(m, 2);
    // A null array empties the list even when the count says 3.
    launcher_model_set_start_entries(m, nullptr, 3, nullptr);
    EXPECT_EQ(launcher_model_start_count(m), 0);
    EXPECT_EQ(launcher_model_start_selected(m), -1);

    launcher_model_set_start_entries(m, rows.data(), 3, nullptr);
    launcher_model_select_start(m, 1);
    // The three rows are still stored at this point. Clearing the flag alone makes the calls below
    // answer as if the list were empty.
    m->start_from_offered = 0;
    EXPECT_EQ(launcher_model_start_from_available(m), 0);
    EXPECT_EQ(launcher_model_start_count(m), 0) << "a list that is switched off is empty";
    EXPECT_EQ(launcher_model_start_selected(m), -1);
    EXPECT_EQ(launcher_model_start_entry(m, 0), nullptr);
    EXPECT_EQ(launcher_model_start_count(nullptr), 0);
    EXPECT_EQ(launcher_model_start_handover(nullptr, nullptr, nullptr), 0);
}

// Selecting an entry clears record_replay at once. The other direction needs
// launcher_model_start_sync, because the setting is written straight into the record and the
// selection learns of it only when the two are synchronised.
TEST_F(StartFrom, RecordingAndStartingFromAnEntryExcludeEachOther) {
    const LauncherStartEntry rows[] = {state_entry(3), replay_entry("/r.psxrpl")};
    launcher_model_set_start_entries(m, rows, 2, nullptr);
    m->settings.record_replay = 1;
    launcher_model_select_start(m, 0);
    EXPECT_EQ(m->settings.record_replay, 0);
    // With recording off, the synchronisation must leave the selection alone.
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
    // Both outputs begin with values that no result here uses, which proves that a hand-over with
    // nothing selected writes -1 and null instead of leaving them as they were.
    int slot = 9;
    const char* path = "x";
    EXPECT_EQ(launcher_model_start_handover(m, &slot, &path), 0);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(path, nullptr);

    setenv("PSX_REPLAY_FILE", "theirs", 1);
    launcher_model_select_start(m, 0);
    // The result tells the kind: 0 for nothing, 1 for a slot, 2 for a replay. Either output
    // pointer may be null when the caller does not want that value.
    EXPECT_EQ(launcher_model_start_handover(m, &slot, nullptr), 1);
    EXPECT_EQ(slot, 3);
    psx_start_from_apply(m, 0);
    EXPECT_EQ(env("PSX_LOAD_SLOT"), "3");
    EXPECT_EQ(env("PSX_REPLAY_FILE"), "theirs") << "someone else's variable stays";

    launcher_model_select_start(m, 1);
    EXPECT_EQ(launcher_model_start_handover(m, nullptr, &path), 2);
    EXPECT_STREQ(path, "/saves/replays/r.psxrpl");
    // The replay overwrites the foreign PSX_REPLAY_FILE, and from then on the variable counts as
    // set by the hand-over. That is why the next switch back to a slot removes it and does not
    // bring "theirs" back.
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
    // The path has 511 characters, a slash and 510 letters, and must arrive uncut.
    EXPECT_EQ(vars.vars[1].value, long_path);

    launcher_model_select_start(m, 0);
    // With 1 as the second argument the start is a plain one: slot 3 is still selected, yet its
    // variable gets an empty value.
    psx_start_from_vars(m, 1, &vars);
    EXPECT_STREQ(vars.vars[0].value, "");
    psx_start_from_apply(m, 1);
    EXPECT_EQ(env("PSX_LOAD_SLOT"), "(unset)");
    // The call before has already given the variable up, so a value set now belongs to someone
    // else and a second plain start must not touch it.
    setenv("PSX_LOAD_SLOT", "theirs", 1);
    psx_start_from_apply(m, 1);
    EXPECT_EQ(env("PSX_LOAD_SLOT"), "theirs") << "a plain start clears only ours";
    unsetenv("PSX_LOAD_SLOT");
}

// A null third argument means the saves folder under the root; a given folder takes its place.
// Labels count from one, so slot02 reads "Slot 3" and slot04 reads "Slot 5".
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
    // Empties the list left by the earlier load. Otherwise that entry would show up again once the
    // flag is back on, and the check could not tell it from a new scan.
    launcher_model_set_start_entries(m, nullptr, 0, nullptr);
    psx_start_from_load(m, root.path().c_str(), nullptr);
    // The count is 0 while the flag is off whatever is stored, so the flag must be on again before
    // the check means anything.
    m->start_from_offered = 1;
    EXPECT_EQ(launcher_model_start_count(m), 0) << "nothing is scanned while the list is off";
}

// launcher_probe start-from: the list as a disc game's launcher fills it, and the environment the hand-over
// leaves in a process that had a variable of its own.
TEST(StartFromProbe, PrintsTheListAndTheEnvironmentTheHandOverLeaves) {
    test::TempDir root;
    const std::string saves = (root / "saves").string(),
                      state = saves + "/scph1001/state_1A2B3C4D_slot03.pst",
                      replay = saves + "/replays/moss-boot-20261229-101500Z.psxrpl";
    test::run_script("tests/launcher/start_scan_files.py",
                     {"state|" + state + "|CAFE|200",
                      "thumb|" + saves + "/scph1001/state_1A2B3C4D_slot03.thumb|4|2",
                      "state|" + saves + "/scph1001/state_0000BEEF_slot01.pst|CAFE|100",
                      "replay|" + replay + "|100|774,title:Boss run,thumb:2x2|frames=9",
                      "text|" + (root / "overlay_codegen_hash.h").string() +
                          "|#define PSX_OVERLAY_CODEGEN_HASH 0xCAFE\\n"});
    auto probe = [&](std::vector<std::string> extra, std::vector<std::string> environment) {
        std::vector<std::string> command = {test::build_path("tests/launcher/launcher_probe").string(),
                                            "start-from", saves, root.path().string()};
        command.insert(command.end(), extra.begin(), extra.end());
        test::ProcessOptions options;
        options.environment = std::move(environment);
        options.environment.push_back("PSX_LOAD_SLOT");
        return test::run_process(command, options);
    };
    test::ProcessResult r = probe({}, {"PSX_REPLAY_FILE"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The replay's pixels begin at byte 64: 28 bytes before the first chunk, 8 for the start
    // chunk, 16 for the title chunk (8 of header and the 8 letters of "Boss run") and 12 into the
    // thumbnail chunk. The BEEF state is older and of another game, so it is only counted.
    EXPECT_EQ(r.out, "info hash_known=1 other_states=1 states_dropped=0 replays_dropped=0\n"
                     "entry\t1\t3\t0\t1\t0\t0\tSlot 4\t" +
                         state + "\t" + saves +
                         "/scph1001/state_1A2B3C4D_slot03.thumb\t12\t4\t2\n"
                         "entry\t2\t-1\t0\t0\t9\t1\tBoss run\t" +
                         replay + "\t" + replay + "\t64\t2\t2\n");

    struct Case {
        std::vector<std::string> arguments, environment;
        // When this text has no first character, the wanted line is built from the replay path,
        // which lies in the temporary folder and is known only at run time. Index 7 is past the
        // two entries and so selects nothing.
        const char* env;
    };
    const Case cases[] = {
        {{"--select", "0"}, {"PSX_REPLAY_FILE=theirs"}, "env PSX_LOAD_SLOT=3 PSX_REPLAY_FILE=theirs"},
        {{"--select", "1"}, {"PSX_REPLAY_FILE"}, ""},
        {{"--select", "7"}, {"PSX_REPLAY_FILE"}, "env PSX_LOAD_SLOT=(unset) PSX_REPLAY_FILE=(unset)"},
        {{"--plain"}, {"PSX_REPLAY_FILE=theirs"}, "env PSX_LOAD_SLOT=(unset) PSX_REPLAY_FILE=theirs"},
    };
    for (const Case& c : cases) {
        r = probe(c.arguments, c.environment);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // The probe prints the list before the environment, so the comparison takes the text from
        // the last "env " onwards.
        const std::string last = r.out.substr(r.out.rfind("env "));
        const std::string want =
            c.env[0] ? std::string(c.env) : "env PSX_LOAD_SLOT=(unset) PSX_REPLAY_FILE=" + replay;
        EXPECT_EQ(last, want + "\n") << c.arguments[0];
    }
    // A missing number, a leading blank, a surplus argument and an unknown option all end with
    // exit code 2.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--select"},
                                                {"--select", "x"},
                                                {"--select", " 1"},
                                                {"--plain", "1"},
                                                {"--all"}})
        EXPECT_EQ(probe(bad, {}).exit_code, 2) << bad[0];
}

} // namespace
