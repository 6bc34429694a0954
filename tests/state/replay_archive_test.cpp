// The recovery folder of a replay session and the archive packed from it at quit, read back with the
// program's own ZIP reader.
#include "state/cyc_replay_archive.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include <gmock/gmock.h>

#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/random_data.h"
#include "util/byte_order.h"
#include "util/zip.h"

namespace fs = std::filesystem;

namespace {

using test::Bytes;
using test::captured;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;
using test::write_text;
using testing::ElementsAre;
using testing::HasSubstr;

struct Begun {
    bool ok = false;
    std::string name, partial;
};

Begun begin(const fs::path& folder, const std::string& wanted, size_t name_capacity = 200,
            size_t partial_capacity = 1320) {
    // The name goes in and comes back through the same buffer. It is allocated for the whole
    // wanted name even when the capacity passed on is smaller: "abcd" with capacity 4 gets 5 bytes
    // here, while the callee is told 4.
    std::vector<char> name(std::max<size_t>(name_capacity, wanted.size() + 1), '\0');
    std::memcpy(name.data(), wanted.c_str(), wanted.size() + 1);
    std::vector<char> partial(partial_capacity, '\0');
    Begun result;
    result.ok =
        cyc_archive_begin(folder.c_str(), name.data(), name_capacity, partial.data(), partial_capacity);
    result.name = name.data();
    result.partial = partial.data();
    return result;
}

// Pads the number to six digits, so stem("s", 7) is "s-000007.cycreplay" and sorting by name keeps
// the order of the numbers up to 999999.
std::string stem(const std::string& name, uint32_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06u", number);
    return name + "-" + digits + ".cycreplay";
}

// Segment files as the session leaves them: text, checkpoint and the settings copy.
void write_segment(const fs::path& recovery, const std::string& name, uint32_t number, bool config = true) {
    const std::string base = stem(name, number);
    write_text(recovery / base, "CYCREPLAY 2\nSEGMENT " + std::to_string(number) + "\nBEGIN\n");
    // The segment number is the seed, so a test can make the same 300 bytes again and compare them
    // with what was unpacked.
    write_bytes(recovery / (base + ".state"), test::Random(number).bytes(300));
    if (config) write_text(recovery / (base + ".config.ini"), "[Video]\nscale=3\n");
}

struct ReadBack {
    std::vector<zorvat::mods::ZipEntry> entries;
    std::map<std::string, std::string> files;
};

// Checks with EXPECT because ASSERT macros can only be used in functions that return void. The
// files are read into the map before the staging folder goes out of scope.
ReadBack read_back(const fs::path& archive) {
    const Bytes bytes = read_bytes(archive);
    ReadBack result;
    std::string error;
    EXPECT_TRUE(zorvat::mods::parse_zip(bytes, result.entries, &error)) << error;
    TempDir staging;
    EXPECT_TRUE(zorvat::mods::extract_zip(bytes, result.entries, staging.path(), &error)) << error;
    result.files = test::read_tree(staging.path());
    return result;
}

// Gives the names in the order of the parsed entries, whereas the files map is sorted by name and
// can't show the packing order.
std::vector<std::string> names_of(const ReadBack& back) {
    std::vector<std::string> names;
    for (const auto& entry : back.entries)
        names.push_back(entry.name);
    return names;
}

TEST(ReplayArchiveBegin, TakenNamesGetAZeroAndACounter) {
    TempDir folder;
    const Begun first = begin(folder.path(), "game-replay-1");
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.name, "game-replay-1");
    EXPECT_EQ(first.partial, (folder / "game-replay-1.partial").generic_string());
    EXPECT_TRUE(fs::is_directory(first.partial));

    // Its recovery folder is there: 01. An archive of that name, if only a dangling link: 02.
    EXPECT_EQ(begin(folder.path(), "game-replay-1").name, "game-replay-101");
    // The link's target does not exist, so a check that follows links would call this name free.
    fs::create_symlink(folder / "nowhere", folder / "game-replay-102.zip");
    const Begun third = begin(folder.path(), "game-replay-1");
    EXPECT_TRUE(third.ok);
    EXPECT_EQ(third.name, "game-replay-103");
}

TEST(ReplayArchiveBegin, TriesAThousandNames) {
    TempDir folder;
    fs::create_directory(folder / "s.partial");
    // The bare name is taken by the folder above, and this loop takes s01 to s0998. That leaves
    // s0999 as the last of 1 + 999 names; the zero is a fixed part of the name, not padding.
    for (int attempt = 1; attempt < 999; ++attempt)
        write_text(folder / ("s0" + std::to_string(attempt) + ".zip"), "");
    const Begun last = begin(folder.path(), "s");
    EXPECT_TRUE(last.ok);
    EXPECT_EQ(last.name, "s0999");
    // The call before created s0999.partial, so now the whole row of names is used up.
    EXPECT_FALSE(begin(folder.path(), "s").ok);
}

TEST(ReplayArchiveBegin, RefusesWhatDoesNotFitOrCannotBeCreated) {
    TempDir folder;
    EXPECT_FALSE(begin(folder.path(), "abcd", 4).ok); // the name needs its terminator
    const size_t path_size = (folder / "abcd.partial").generic_string().size();
    // The capacity equals the path's length and leaves no room for the terminator. One more byte
    // is enough, as the last begin of this group shows.
    EXPECT_FALSE(begin(folder.path(), "abcd", 200, path_size).ok);
    // Both refusals must come before the folder is created, or a failed start would leave an empty
    // recovery folder.
    EXPECT_TRUE(test::file_names(folder.path()).empty());
    EXPECT_TRUE(begin(folder.path(), "abcd", 5, path_size + 1).ok);

    EXPECT_FALSE(begin(folder / "missing", "x").ok); // one level only
    EXPECT_FALSE(fs::exists(folder / "missing"));
    // A folder of this name would send begin on to y01, but a plain file in its place makes the
    // call fail.
    write_text(folder / "y.partial", "a file in the way");
    EXPECT_FALSE(begin(folder.path(), "y").ok);
}

TEST(ReplayArchiveFinish, NoSegmentRemovesTheEmptyFolder) {
    TempDir folder;
    const Begun begun = begin(folder.path(), "s");
    // The range 0 to 0 stands for a session that recorded no segment: there is nothing to pack,
    // and success means that the folder is gone.
    EXPECT_TRUE(cyc_archive_finish(begun.partial.c_str(), "s", 0, 0, nullptr));
    EXPECT_FALSE(fs::exists(begun.partial));
    EXPECT_TRUE(cyc_archive_finish(begun.partial.c_str(), "s", 0, 0, nullptr)); // already gone

    fs::create_directory(begun.partial);
    // With no segments given, just an empty folder may be removed. A file that finish does not
    // know makes it fail with a message, and the file stays.
    write_text(fs::path(begun.partial) / "left", "x");
    bool ok = true;
    const auto printed =
        captured([&] { ok = cyc_archive_finish(begun.partial.c_str(), "s", 0, 0, nullptr); });
    EXPECT_FALSE(ok);
    EXPECT_THAT(printed.err, HasSubstr("[replay] archive failed: "));
    EXPECT_TRUE(fs::exists(fs::path(begun.partial) / "left"));
}

TEST(ReplayArchiveFinish, RangesNoSessionGivesTouchNothingQuietly) {
    TempDir folder;
    const Begun begun = begin(folder.path(), "s");
    write_segment(begun.partial, "s", 3);
    const auto before = test::read_tree(folder.path());
    struct Range {
        uint32_t first, last;
    };
    // In turn: a first segment of 0 with a last that is not 0, a reversed range, 363 - 3 + 1 = 361
    // segments, which is one more than the packing test below gets through, and a range near the
    // top of 32 bits.
    for (const Range range : {Range{0, 3}, Range{4, 3}, Range{3, 363}, Range{3, 0xFFFFFFFF}}) {
        bool ok = true;
        const auto printed = captured(
            [&] { ok = cyc_archive_finish(begun.partial.c_str(), "s", range.first, range.last, nullptr); });
        EXPECT_FALSE(ok) << range.first << ".." << range.last;
        // Segment 4 does not exist, so a search for the files of the longer ranges would report a
        // missing one. Silence shows that the range itself was refused first.
        EXPECT_EQ(printed.err, "");
    }
    EXPECT_EQ(test::read_tree(folder.path()), before);
}

TEST(ReplayArchiveFinish, PacksThreeHundredSixtySegmentsInOrderWithTheLogLast) {
    TempDir folder;
    const Begun begun = begin(folder.path(), "game");
    const fs::path recovery = begun.partial;
    // Numbers 3 to 362 are 360 segments, and they start above 1 to show that the first number is
    // free. Segment 4 gets no settings copy, which is optional, unlike the checkpoint.
    for (uint32_t number = 3; number <= 362; ++number)
        write_segment(recovery, "game", number, number != 4);
    write_text(recovery / (stem("game", 3) + ".mods.toml"), "[mods]\n");
    // Not named after a segment, so it must be neither packed nor deleted.
    write_text(recovery / "unrelated", "stays");
    const fs::path log = folder / "session.log";
    write_text(log, "log line\n");

    ASSERT_TRUE(cyc_archive_finish(begun.partial.c_str(), "game", 3, 362, log.c_str()));
    // The archive lands beside the recovery folder, under the session's name: game.partial becomes
    // game.zip.
    const ReadBack back = read_back(folder / "game.zip");
    const std::vector<std::string> names = names_of(back);
    // Text, checkpoint and settings for 360 segments, less the one missing settings copy, plus one
    // mods file and the log: 1080 - 1 + 1 + 1 = 1081.
    ASSERT_EQ(names.size(), 360 * 3 - 1 + 1 + 1);
    // Seven names cover the four files of segment 3, the two of segment 4 and the start of segment
    // 5, so both an extra file and a left-out one are seen in their places.
    EXPECT_THAT(std::vector(names.begin(), names.begin() + 7),
                ElementsAre(stem("game", 3), stem("game", 3) + ".state", stem("game", 3) + ".config.ini",
                            stem("game", 3) + ".mods.toml", stem("game", 4), stem("game", 4) + ".state",
                            stem("game", 5)));
    EXPECT_EQ(names[names.size() - 2], stem("game", 362) + ".config.ini");
    EXPECT_EQ(names.back(), "session.log");
    EXPECT_EQ(back.files.at("session.log"), "log line\n");
    EXPECT_EQ(back.files.at(stem("game", 7) + ".state"),
              std::string(reinterpret_cast<const char*>(test::Random(7).bytes(300).data()), 300));

    // What was packed is gone with its folder, except the log; other files keep the folder.
    EXPECT_TRUE(fs::exists(log));
    EXPECT_THAT(test::file_names(recovery), ElementsAre("unrelated"));
}

// A log that another run's housekeeping removed leaves out that member, not the recording.
TEST(ReplayArchiveFinish, AMissingLogLeavesOutOnlyTheLog) {
    TempDir folder;
    const Begun begun = begin(folder.path(), "s");
    write_segment(begun.partial, "s", 1);
    ASSERT_TRUE(cyc_archive_finish(begun.partial.c_str(), "s", 1, 1, (folder / "gone.log").c_str()));
    EXPECT_THAT(names_of(read_back(folder / "s.zip")),
                ElementsAre(stem("s", 1), stem("s", 1) + ".state", stem("s", 1) + ".config.ini"));
    EXPECT_FALSE(fs::exists(begun.partial));
}

// A settings file that could not be read at a segment's start left a note in place of its copy: the note is
// packed after the checkpoint, where the copy would have been, and leaves the folder with the rest.
TEST(ReplayArchiveFinish, TheNoteOfAnUnreadSettingsFileIsPacked) {
    TempDir folder;
    const Begun begun = begin(folder.path(), "s");
    write_segment(begun.partial, "s", 1, false);
    // A segment with an ordinary copy follows, to show that the note stands in for its own
    // segment's settings and no other's.
    write_segment(begun.partial, "s", 2);
    const std::string note = "/home/player/config.ini could not be read: Permission denied\n";
    write_text(fs::path(begun.partial) / (stem("s", 1) + ".config.ini.unread"), note);
    ASSERT_TRUE(cyc_archive_finish(begun.partial.c_str(), "s", 1, 2, nullptr));
    const ReadBack back = read_back(folder / "s.zip");
    EXPECT_THAT(names_of(back),
                ElementsAre(stem("s", 1), stem("s", 1) + ".state", stem("s", 1) + ".config.ini.unread",
                            stem("s", 2), stem("s", 2) + ".state", stem("s", 2) + ".config.ini"));
    EXPECT_EQ(back.files.at(stem("s", 1) + ".config.ini.unread"), note);
    EXPECT_FALSE(fs::exists(begun.partial));
}

TEST(ReplayArchiveFinish, RecordsAreUtf8FlaggedDatedAndDeflatedOnlyWhenSmaller) {
    TempDir folder;
    const Begun begun = begin(folder.path(), "s");
    const fs::path recovery = begun.partial;
    std::string text;
    for (int line = 0; line < 200; ++line)
        text += "I " + std::to_string(line) + " 00 00 00 00 00 00 00 00\n";
    // Repeated lines shrink well, so this member is expected deflated. The random checkpoint below
    // would not get smaller and is expected stored at its full 4096 bytes.
    write_text(recovery / stem("s", 1), text);
    write_bytes(recovery / (stem("s", 1) + ".state"), test::Random(9).bytes(4096));
    write_text(recovery / stem("s", 2), "");
    write_text(recovery / (stem("s", 2) + ".state"), "");
    ASSERT_TRUE(cyc_archive_finish(begun.partial.c_str(), "s", 1, 2, ""));

    const Bytes bytes = read_bytes(folder / "s.zip");
    const ReadBack back = read_back(folder / "s.zip");
    ASSERT_EQ(back.entries.size(), 4u);
    // In ZIP, method 8 is deflate and 0 is stored.
    EXPECT_EQ(back.entries[0].method, 8);
    EXPECT_LT(back.entries[0].compressed_size, text.size());
    EXPECT_EQ(back.entries[1].method, 0);
    EXPECT_EQ(back.entries[1].compressed_size, 4096u);
    EXPECT_EQ(back.entries[2].method, 0);
    // The CRC-32 of no bytes is 0, so an empty member has zero for both checksum and size.
    EXPECT_EQ(back.entries[2].crc32, 0u);
    EXPECT_EQ(back.entries[2].uncompressed_size, 0u);
    EXPECT_EQ(back.files.at(stem("s", 1)), text);
    for (const auto& entry : back.entries) {
        // Reads the local header itself, at the offsets the ZIP format fixes: version needed at 4,
        // flags at 6, time at 10, date at 12 and extra length at 28.
        const uint8_t* local = bytes.data() + entry.local_header_offset;
        EXPECT_EQ(load_le<uint16_t>(local + 4), 20);
        // Bit 11 marks the name as UTF-8.
        EXPECT_EQ(load_le<uint16_t>(local + 6), 0x0800);
        EXPECT_EQ(load_le<uint16_t>(local + 10), 0);
        // The date packs the year from bit 9, the month from bit 5 and the day from bit 0: 0x0021
        // is 1 << 5 | 1, month 1 and day 1 of the format's first year. With the fixed time of 0,
        // the record does not depend on when it was packed.
        EXPECT_EQ(load_le<uint16_t>(local + 12), 0x0021);
        EXPECT_EQ(load_le<uint16_t>(local + 28), 0); // no extra field
    }
}

TEST(ReplayArchiveFinish, FailuresKeepEveryRecoveryFile) {
    struct Case {
        const char* what;
        const char* expected;
        // Runs after both segments are written and brings about the failure, in the session's
        // folder or in its recovery folder.
        std::function<void(const fs::path& folder, const fs::path& recovery)> prepare;
        const char* log;
    };
    const Case cases[] = {
        {"missing checkpoint", "missing replay file",
         [](const fs::path&, const fs::path& recovery) { fs::remove(recovery / (stem("s", 2) + ".state")); },
         nullptr},
        {"checkpoint is a link", "missing replay file",
         [](const fs::path&, const fs::path& recovery) {
             // The link leads to the complete checkpoint, so the refusal comes from the kind of
             // file and not from its content.
             const fs::path state = recovery / (stem("s", 2) + ".state");
             fs::rename(state, recovery / "elsewhere");
             fs::create_symlink(recovery / "elsewhere", state);
         },
         nullptr},
        {"archive already there", "archive already exists",
         [](const fs::path& folder, const fs::path&) { write_text(folder / "s.zip", "an older archive"); },
         nullptr},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.what);
        TempDir folder;
        const Begun begun = begin(folder.path(), "s");
        const fs::path recovery = begun.partial;
        write_segment(recovery, "s", 1);
        write_segment(recovery, "s", 2);
        test_case.prepare(folder.path(), recovery);
        // Taken after prepare, so the damage done on purpose counts as the starting state and only
        // what finish changes shows up.
        const auto before = test::read_tree(recovery);
        const bool had_zip = fs::exists(folder / "s.zip");
        const std::string old_zip = had_zip ? test::read_text(folder / "s.zip") : "";

        bool ok = true;
        const auto printed =
            captured([&] { ok = cyc_archive_finish(begun.partial.c_str(), "s", 1, 2, test_case.log); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(printed.err, std::string("[replay] archive failed: ") + test_case.expected + "\n");
        auto after = test::read_tree(recovery);
        // The half-made archive may stay after a failure. It is no recovery file, so it is left
        // out of the comparison.
        after.erase("session.zip.tmp");
        EXPECT_EQ(after, before);
        if (had_zip) {
            EXPECT_EQ(test::read_text(folder / "s.zip"), old_zip);
            // The new archive had been started in the recovery folder when the taken name stopped
            // it, so both the old archive and the segments are still there.
            EXPECT_TRUE(fs::exists(recovery / "session.zip.tmp"));
        } else {
            EXPECT_FALSE(fs::exists(folder / "s.zip"));
        }
    }
}

TEST(ReplayArchiveFinish, DamagedCopiesAreRefusedByTheReader) {
    TempDir folder;
    const Begun begun = begin(folder.path(), "s");
    std::string text(5000, 'x');
    write_text(fs::path(begun.partial) / stem("s", 1), text);
    write_bytes(fs::path(begun.partial) / (stem("s", 1) + ".state"), test::Random(3).bytes(2000));
    ASSERT_TRUE(cyc_archive_finish(begun.partial.c_str(), "s", 1, 1, nullptr));
    const Bytes good = read_bytes(folder / "s.zip");
    const Bytes original = good;

    const ReadBack back = read_back(folder / "s.zip");
    std::vector<zorvat::mods::ZipEntry> entries;
    ASSERT_TRUE(zorvat::mods::parse_zip(good, entries, nullptr));

    Bytes flipped = good; // inside the random checkpoint's stored bytes
    // The local header has 30 fixed bytes, followed by the name and, with no extra field, by the
    // data. For the 24 letters of "s-000001.cycreplay.state" this is 30 + 24 + 100 = 154 bytes
    // past the header's start. The data is stored, so one changed bit reaches the checksum
    // directly.
    flipped[entries[1].local_header_offset + 30 + entries[1].name.size() + 100] ^= 0x40;
    // The end record is 22 bytes long without a comment, so this also takes 8 bytes of the central
    // directory.
    Bytes cut(good.begin(), good.end() - 30);
    Bytes broken_central = good;
    // The end record holds the directory's offset at byte 16 of its 22, which is 6 bytes before
    // the end of the file. The changed byte is then the first of the directory's signature.
    const size_t central = load_le<uint32_t>(good.data() + good.size() - 6);
    broken_central[central] ^= 0xFF;

    for (const Bytes* damaged : {&flipped, &cut, &broken_central}) {
        TempDir staging;
        std::vector<zorvat::mods::ZipEntry> read;
        std::string error;
        // Damage may be found while parsing or only while extracting; the test asks that one of
        // the two refuses and gives a message.
        const bool ok = zorvat::mods::parse_zip(*damaged, read, &error) &&
                        zorvat::mods::extract_zip(*damaged, read, staging / "out", &error);
        EXPECT_FALSE(ok);
        EXPECT_NE(error, "");
    }
    EXPECT_EQ(read_bytes(folder / "s.zip"), original);
}

// What killed runs and failed archives left is packed or removed at the next start; a live run's folder, and
// finished bug reports, stay.
TEST(ReplayArchiveRecover, PacksOrRemovesWhatDeadRunsLeft) {
    TempDir folder;
    const fs::path left = folder / "left.partial";
    fs::create_directory(left);
    // Written as 2 before 1, so the order in the archive can't come from the order of creation.
    write_segment(left, "left", 2);
    write_segment(left, "left", 1, false);
    write_text(left / "session.zip.tmp", "half an archive");
    write_text(left / "bug-report-left-000000000001.zip.partial", "half a report");

    fs::create_directory(folder / "empty.partial");
    // Once the unfinished archive is removed nothing remains to pack, so this folder goes without
    // leaving a ZIP, yet it counts as settled.
    write_text(folder / "empty.partial/session.zip.tmp", "half an archive");

    fs::create_directory(folder / "taken.partial");
    write_segment(folder / "taken.partial", "taken", 1, false);
    // The usual name is taken, so the archive must get another one and leave this file as it is.
    write_text(folder / "taken.zip", "an archive of that name");

    fs::create_directory(folder / "reports.partial");
    write_text(folder / "reports.partial/bug-report-r-000000000001.zip", "a finished report");

    // This folder comes from begin and has not been finished, while the others are made by hand as
    // if their runs had died.
    const Begun live = begin(folder.path(), "live");
    ASSERT_TRUE(live.ok);
    write_segment(live.partial, "live", 1);
    write_text(folder / "file.partial", "not a folder");

    const auto untouched = [&](const fs::path& path) { return test::read_tree(path); };
    const auto live_files = untouched(live.partial);
    const auto reports = untouched(folder / "reports.partial");

    int settled = -1;
    const auto printed = captured([&] { settled = cyc_archive_recover(folder.path().c_str()); });
    EXPECT_EQ(printed.err, "");
    // The three are left, empty and taken. The reports folder, the live one and the plain file do
    // not count.
    EXPECT_EQ(settled, 3);
    EXPECT_THAT(test::file_names(folder.path()),
                ElementsAre("file.partial", "left.zip", "live.partial", "reports.partial",
                            "taken-recovered-1.zip", "taken.zip"));
    // Recovered files are packed by name, so ".config.ini" comes before ".state"; finish puts the
    // checkpoint first.
    EXPECT_THAT(names_of(read_back(folder / "left.zip")),
                ElementsAre(stem("left", 1), stem("left", 1) + ".state", stem("left", 2),
                            stem("left", 2) + ".config.ini", stem("left", 2) + ".state"));
    EXPECT_THAT(names_of(read_back(folder / "taken-recovered-1.zip")),
                ElementsAre(stem("taken", 1), stem("taken", 1) + ".state"));
    EXPECT_EQ(test::read_text(folder / "taken.zip"), "an archive of that name");
    EXPECT_EQ(untouched(live.partial), live_files);
    EXPECT_EQ(untouched(folder / "reports.partial"), reports);

    // Settled once; the live run's folder is its own to pack.
    EXPECT_EQ(cyc_archive_recover(folder.path().c_str()), 0);
    ASSERT_TRUE(cyc_archive_finish(live.partial.c_str(), "live", 1, 1, nullptr));
    EXPECT_TRUE(fs::exists(folder / "live.zip"));
}

TEST(ReplayArchiveRecover, AFolderThatCannotBePackedStaysWholeAndIsNamed) {
    TempDir folder;
    const fs::path left = folder / "left.partial";
    fs::create_directory(left);
    write_segment(left, "left", 1);
    test::write_text(left / "huge", "");
    // One byte over 512 MiB, grown by resize_file instead of being written out.
    fs::resize_file(left / "huge", (uint64_t{512} << 20) + 1);
    // Only names are kept, since reading the tree would load the huge file.
    const auto before = test::file_names(left);

    int settled = -1;
    const auto printed = captured([&] { settled = cyc_archive_recover(folder.path().c_str()); });
    EXPECT_EQ(settled, 0);
    EXPECT_EQ(printed.err, "[replay] could not pack the recovery files in " + left.generic_string() +
                               ": oversized replay file\n");
    // The same names as before also mean that no session.zip.tmp was left behind.
    EXPECT_EQ(test::file_names(left), before);
    EXPECT_THAT(test::file_names(folder.path()), ElementsAre("left.partial"));
}

} // namespace
