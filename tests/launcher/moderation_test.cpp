// The moderation list and its file.
#include <gtest/gtest.h>

#include <string>

#include "launcher/services/zorvat_moderation.h"
#include "tests/support/files.h"

namespace {

// These tests drive the moderation list through its C calls and compare the results with
// moderation.ini in a scratch folder. The list is one state shared by the calls, so a test loads
// first, which replaces whatever an earlier test left in it. Changes made through set are then
// checked in memory through the getters or on disk through the file's contents. The header below
// has to match the written file byte for byte.
const char* const kHeader = "# Players you have chosen not to hear from, or not to meet.\n"
                            "#\n"
                            "# The key on the left is an opaque account id from the lobby server.\n"
                            "# The name on the right is only a LABEL, so this file is readable --\n"
                            "# it is never matched on, and it is whatever the player was last\n"
                            "# called. Renaming does not escape this list, and nobody inherits an\n"
                            "# entry by taking a name.\n"
                            "#\n"
                            "#   [ignored]  their chat is hidden\n"
                            "#   [blocked]  hidden everywhere, and the matchmaker is asked not to\n"
                            "#              pair you\n"
                            "#\n"
                            "# Written by the launcher; safe to edit by hand while it is closed.\n";

struct Moderation : testing::Test {
    test::TempDir folder;
    std::filesystem::path file() const { return folder / "moderation.ini"; }
    // A failed assertion here leaves only this helper, and the test body still goes on.
    void load() { ASSERT_EQ(zorvat_moderation_load(folder.path().c_str()), 0); }
    // Flattens one entry to account|name|level, with (none) for an index past the end. The 64-byte
    // name buffer holds 63 characters and the terminator.
    std::string entry(int index) {
        char account[40], name[64];
        int level = -1;
        if (!zorvat_moderation_get(index, account, sizeof account, name, sizeof name, &level))
            return "(none)";
        return std::string(account) + "|" + name + "|" + std::to_string(level);
    }
};

TEST_F(Moderation, WritesTheFileByteForByte) {
    load();
    zorvat_moderation_set("acct-1", "Ann", 1);
    zorvat_moderation_set("acct-2", "Bob", 2);
    zorvat_moderation_set("acct-3", nullptr, 1);
    // Entries are grouped by level, so acct-3 is written before acct-2 although it was set later.
    // A null name leaves an empty label.
    EXPECT_EQ(test::read_text(file()),
              std::string(kHeader) + "\n[ignored]\nacct-1 = Ann\nacct-3 = \n\n[blocked]\nacct-2 = Bob\n");
    EXPECT_EQ(test::file_names(folder.path()), std::vector<std::string>{"moderation.ini"});
    EXPECT_EQ(zorvat_moderation_is_blocked("acct-2"), 1);
    EXPECT_EQ(zorvat_moderation_is_ignored("acct-2"), 1);
    EXPECT_EQ(zorvat_moderation_is_blocked("acct-1"), 0);

    zorvat_moderation_set("acct-1", nullptr, 0); // the last entry moves into the gap
    // An index does not survive a removal: acct-3 was entry 2 and is now entry 0.
    EXPECT_EQ(entry(0), "acct-3||1");
    EXPECT_EQ(entry(1), "acct-2|Bob|2");
    EXPECT_EQ(zorvat_moderation_count(), 2);
}

TEST_F(Moderation, ReadsWhatTheRulesAccept) {
    // Section names must match exactly, so "[Ignored]" and "[ignored] extra" open nothing and the
    // keys under them are dropped. The 40-character id is dropped whole, since a shortened id
    // could name another account, while an over-long name is merely cut.
    std::string lines =
        "; a comment\nbefore = section\n[Ignored]\nwrong = capitals\n[ignored] extra\nalso = dropped\n"
        "[ignored]\n  spaced  =  Name With Spaces \t\r\nno-equals-line\nx = a=b\n"
        "=no id\n" +
        std::string(40, 'i') +
        " = too long\n[friends]\nf = ignored\n[blocked]\n"
        "long-name = " +
        std::string(80, 'n') + "\n";
    test::write_text(file(), lines);
    load();
    ASSERT_EQ(zorvat_moderation_count(), 4);
    EXPECT_EQ(entry(0), "spaced|Name With Spaces|1");
    EXPECT_EQ(entry(1), "no-equals-line||1");
    EXPECT_EQ(entry(2), "x|a=b|1");
    EXPECT_EQ(entry(3), "long-name|" + std::string(63, 'n') + "|2");
    EXPECT_EQ(entry(4), "(none)");
}

TEST_F(Moderation, StopsAtThe513thEntry) {
    std::string lines = "[blocked]\n";
    for (int i = 0; i < 600; ++i)
        lines += "id" + std::to_string(i) + " = n\n";
    test::write_text(file(), lines);
    load();
    EXPECT_EQ(zorvat_moderation_count(), 512);
    EXPECT_EQ(zorvat_moderation_level("id511"), 2);
    // Ids count from 0, so id511 is the 512th entry and id512 the first one left out.
    EXPECT_EQ(zorvat_moderation_level("id512"), 0);
    zorvat_moderation_set("newcomer", "N", 1); // full
    EXPECT_EQ(zorvat_moderation_level("newcomer"), 0);
}

TEST_F(Moderation, ChangesThatWriteNothing) {
    load();
    zorvat_moderation_set("acct-1", "Ann", 2);
    test::Bytes before = test::read_bytes(file());
    zorvat_moderation_set("unknown", "X", 0);
    zorvat_moderation_set("", "X", 1);
    EXPECT_EQ(test::read_bytes(file()), before);

    zorvat_moderation_set("odd", "Odd", 3); // kept in memory only
    EXPECT_EQ(zorvat_moderation_level("odd"), 3);
    EXPECT_EQ(test::read_bytes(file()), before);
    load();
    // The file still holds only acct-1, so reading it again discards the level 3 entry.
    EXPECT_EQ(zorvat_moderation_level("odd"), 0);
    EXPECT_EQ(zorvat_moderation_level("acct-1"), 2);
}

TEST_F(Moderation, BlockedListJoinsWholeIds) {
    load();
    EXPECT_EQ(zorvat_moderation_blocked_list(nullptr, 0), 0u);
    zorvat_moderation_set("aaa", "A", 2);
    zorvat_moderation_set("bb", "B", 1);
    zorvat_moderation_set("cccc", "C", 2);
    char buffer[16] = "x";
    // The return value is the full length without the terminator, 3 + 1 + 4 = 8, whatever the
    // buffer can hold; bb is at level 1 and does not count. Size 1 has room for the terminator
    // alone.
    EXPECT_EQ(zorvat_moderation_blocked_list(buffer, 1), 8u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(zorvat_moderation_blocked_list(buffer, 6), 8u);
    EXPECT_STREQ(buffer, "aaa"); // "aaa;cccc" does not fit, so no part of the second id is written
    EXPECT_EQ(zorvat_moderation_blocked_list(buffer, sizeof buffer), 8u);
    EXPECT_STREQ(buffer, "aaa;cccc");
    EXPECT_EQ(zorvat_moderation_blocked_list(nullptr, 0), 8u);
}

TEST(ModerationSave, FailsWhereTheFileCannotBeWritten) {
    // A missing folder is no error for load, which starts with an empty list; it shows up only
    // when saving.
    ASSERT_EQ(zorvat_moderation_load("/nonexistent-folder-for-moderation"), 0);
    EXPECT_EQ(zorvat_moderation_save(), -1);
}

} // namespace
