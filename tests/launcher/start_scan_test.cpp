// The start-from scan over save folders written by tests/launcher/start_scan_files.py.
#include "launcher/model/start_from/psx_start_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/test_data.h"

namespace {

namespace fs = std::filesystem;

// Operation strings are handed to a script that writes save states, thumbnails, replays and text
// files into a temporary folder, and the results are read back through psx_start_scan or the
// parsing helpers in psx_start. Some tests check one rule on single names or files; others scan
// whole folders, where order, limits and match marks come together. The files must be written
// before the scan runs. Modification times are given explicitly because they decide which game is
// shown, how entries are sorted and which ones are cut.
void make(const std::vector<std::string>& operations) {
    test::run_script("tests/launcher/start_scan_files.py", operations);
}

// The hash is hexadecimal text without a prefix, and a larger mtime means a newer file.
std::string state(const fs::path& file, const std::string& hash, int mtime) {
    return "state|" + file.string() + "|" + hash + "|" + std::to_string(mtime);
}

// chunks is a comma-separated list written in the order given. The options field and its separator
// are left off when there are no options, so the operation then ends after the chunks.
std::string replay(const fs::path& file, int mtime, const std::string& chunks,
                   const std::string& options = "") {
    return "replay|" + file.string() + "|" + std::to_string(mtime) + "|" + chunks +
           (options.empty() ? "" : "|") + options;
}

struct Scan {
    std::vector<LauncherStartEntry> entries;
    PsxStartScanInfo info{};
};

// The buffer has room for 48 entries whatever capacity says, so a test must not pass more than 48.
// Afterwards the vector is cut to the number the scan returned, which lets the tests use its size
// as the result.
Scan scan(const fs::path& saves, const fs::path& root, int capacity = 48) {
    Scan s;
    s.entries.resize(48);
    const int n = psx_start_scan(saves.c_str(), root.c_str(), s.entries.data(), capacity, &s.info);
    s.entries.resize(static_cast<size_t>(n));
    return s;
}

std::vector<std::string> labels(const Scan& s) {
    std::vector<std::string> out;
    for (const LauncherStartEntry& e : s.entries)
        out.emplace_back(e.label);
    return out;
}

TEST(StartScanNames, SaveStates) {
    // A row that leaves out disc or slot expects 0. Disc 0 therefore means that the name has no
    // disc part, which fits with "disc0" being refused when it is written out.
    struct Row {
        const char* name;
        bool accepted;
        uint32_t id = 0;
        int32_t disc = 0, slot = 0;
    };
    // Slots run from 0 to 11 in one or two digits, and the identifier has one to eight hexadecimal
    // digits in either case. The rows with a blank, a sign or 0x matter because the usual C number
    // parsers accept those forms, so the name parser has to check the characters itself.
    const Row rows[] = {
        {.name = "state_1A2B3C4D_slot05.pst", .accepted = true, .id = 0x1A2B3C4D, .slot = 5},
        {.name = "state_1A2B3C4D_disc2_slot11.pst",
         .accepted = true,
         .id = 0x1A2B3C4D,
         .disc = 2,
         .slot = 11},
        {.name = "state_ab_slot0.pst", .accepted = true, .id = 0xAB},
        {.name = "state_1A2B3C4D_slot12.pst", .accepted = false},
        {.name = "state_1A2B3C4D_disc0_slot01.pst", .accepted = false},
        {.name = "state_1A2B3C4D_slot05.pst.bak", .accepted = false},
        {.name = "state_1A2B3C4D_slot 5.pst", .accepted = false},
        {.name = "state_1A2B3C4D_slot+5.pst", .accepted = false},
        {.name = "state_1A2B3C4D_slot-1.pst", .accepted = false},
        {.name = "state_1A2B3C4D_slot005.pst", .accepted = false},
        {.name = "state_1A2B3C4D_disc 2_slot05.pst", .accepted = false},
        {.name = "state_1A2B3C4D_disc-2_slot05.pst", .accepted = false},
        {.name = "state_ 1A2B_slot05.pst", .accepted = false},
        {.name = "state_0x1A2B_slot05.pst", .accepted = false},
        {.name = "state_123456789_slot05.pst", .accepted = false},
        {.name = "state__slot05.pst", .accepted = false},
        {.name = "state_1A2B3C4D_slot05.PST", .accepted = false},
    };
    for (const Row& row : rows) {
        // The outputs start at 7 because several rows expect 0: a value that the parser forgot to
        // write would otherwise pass.
        uint32_t id = 7;
        int32_t disc = 7, slot = 7;
        EXPECT_EQ(psx_start::parse_state_name(row.name, &id, &disc, &slot), row.accepted) << row.name;
        // For a refused name only the answer is checked, so nothing is settled here about what the
        // outputs then hold.
        if (!row.accepted) continue;
        EXPECT_EQ(id, row.id) << row.name;
        EXPECT_EQ(disc, row.disc) << row.name;
        EXPECT_EQ(slot, row.slot) << row.name;
    }
}

TEST(StartScanNames, Replays) {
    struct Row {
        const char* name;
        bool accepted;
    };
    // The part before "-boot-" may not be empty or contain a hyphen or a blank. The date and time
    // need 8 and 6 digits followed by Z, and the optional counter runs from 1 to 99 without a
    // leading zero.
    const Row rows[] = {
        {.name = "Game_01-boot-20240131-235959Z.psxrpl", .accepted = true},
        {.name = "Game_01-boot-20240131-235959Z-12.psxrpl", .accepted = true},
        {.name = "g-boot-20240131-235959Z-1.psxrpl", .accepted = true},
        {.name = "g-boot-20240131-235959Z-99.psxrpl", .accepted = true},
        {.name = "-boot-20240131-235959Z.psxrpl", .accepted = false},
        {.name = "Game-01-boot-20240131-235959Z.psxrpl", .accepted = false},
        {.name = "Game 01-boot-20240131-235959Z.psxrpl", .accepted = false},
        {.name = "Game_01-boot-20240131-235959Z-0.psxrpl", .accepted = false},
        {.name = "Game_01-boot-20240131-235959Z-01.psxrpl", .accepted = false},
        {.name = "Game_01-boot-20240131-235959Z-100.psxrpl", .accepted = false},
        {.name = "Game_01-boot-20240131-235959Z-.psxrpl", .accepted = false},
        {.name = "Game_01-boot-20240131-235959.psxrpl", .accepted = false},
        {.name = "Game_01-boot-20240131-235959Zx.psxrpl", .accepted = false},
        {.name = "Game_01-boot-2024013-1235959Z.psxrpl", .accepted = false},
        {.name = "Game_01-boot-20240131-235959Z.psxrpl.bak", .accepted = false},
        {.name = ".psxrpl", .accepted = false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(psx_start::parse_replay_name(row.name), row.accepted) << row.name;
}

TEST(StartScanFiles, ListsOnlyRegularFilesWithUtf8Names) {
    test::TempDir folder;
    make({"text|" + (folder / "b.pst").string() + "|x", "text|" + (folder / "\xc3\xa9.pst").string() + "|x",
          "text|" + (folder / "\xff.pst").string() + "|x",
          "text|" + (folder / "sub" / "c.pst").string() + "|x"});
    // The bytes c3 a9 form one valid UTF-8 character, while ff never occurs in UTF-8, so that name
    // is left out. c.pst is missing because subfolders are not entered. The comparison also fixes
    // the order of the names, which a directory listing does not promise by itself.
    EXPECT_EQ(psx_start::files_of(folder.path()), (std::vector<std::string>{"b.pst", "\xc3\xa9.pst"}));
    // A folder that does not exist gives an empty list and no exception.
    EXPECT_TRUE(psx_start::files_of(folder / "missing").empty());
}

// The newest usable state picks the game and BIOS folder whose states are shown; usable states
// elsewhere are only counted.
TEST(StartScan, KeepsTheStatesOfTheNewestGameAndBios) {
    test::TempDir root;
    const fs::path saves = root / "saves", bios = saves / "scph1001", other = saves / "openbios";
    // The files that must be refused carry time 300, later than the good ones, so a single one let
    // through would head the list or change the chosen game. Slots 06 and 07 have proper names and
    // fail on their contents: one is empty, the other has a different magic number.
    make({state(bios / "state_1A2B3C4D_slot05.pst", "11", 100),
          state(bios / "state_1A2B3C4D_disc2_slot11.pst", "11", 200),
          "thumb|" + (bios / "state_1A2B3C4D_disc2_slot11.thumb").string() + "|8|6",
          "thumb|" + (bios / "state_1A2B3C4D_slot05.thumb").string() + "|8|6|short=1",
          state(bios / "state_1A2B3C4D_slot12.pst", "11", 300),
          state(bios / "state_1A2B3C4D_disc0_slot01.pst", "11", 300),
          state(bios / "state_1A2B3C4D_slot05.pst.bak", "11", 300),
          state(bios / "state_1A2B3C4D_slot 5.pst", "11", 300),
          "text|" + (bios / "state_1A2B3C4D_slot06.pst").string() + "||300",
          state(bios / "state_1A2B3C4D_slot07.pst", "11", 300) + "|magic=0x50535843",
          state(other / "state_1A2B3C4D_slot01.pst", "11", 150), // the same game under another BIOS
          state(bios / "state_99_slot02.pst", "11", 50)});       // an older game
    const Scan s = scan(saves, root.path());
    ASSERT_EQ(labels(s), (std::vector<std::string>{"Slot 12", "Slot 6"}));
    // The two are the state under openbios, which belongs to the same game, and the older state of
    // game 99 in the same folder. Refused files are not counted.
    EXPECT_EQ(s.info.other_states, 2);
    EXPECT_EQ(s.info.states_dropped, 0);
    // The root holds no header with a hash, so no state can be compared and match stays 0 below.
    EXPECT_EQ(s.info.hash_known, 0);
    const LauncherStartEntry& first = s.entries[0];
    EXPECT_EQ(first.kind, 1);
    EXPECT_EQ(first.slot, 11);
    EXPECT_EQ(first.disc, 2);
    EXPECT_EQ(first.modified, 200);
    EXPECT_EQ(first.match, 0);
    EXPECT_EQ(std::string(first.path), (bios / "state_1A2B3C4D_disc2_slot11.pst").string());
    EXPECT_EQ(std::string(first.thumb_path), (bios / "state_1A2B3C4D_disc2_slot11.thumb").string());
    // A thumbnail file of its own has its pixels at byte 12. The offset counts from the start of
    // the file named by thumb_path, which for a replay is the replay itself.
    EXPECT_EQ(first.thumb_offset, 12u);
    EXPECT_EQ(first.thumb_width, 8u);
    EXPECT_EQ(first.thumb_height, 6u);
    EXPECT_EQ(s.entries[1].disc, 0);
    EXPECT_EQ(s.entries[1].thumb_path[0], 0) << "a thumbnail one byte short is left out";
    EXPECT_EQ(s.entries[1].thumb_offset, 0u);
}

// One state is enough to decide: the state at time 120 shows its game alone, and the two at 100
// and 110 become other states although they outnumber it.
TEST(StartScan, ANewerStateOfAnotherGameHidesTheOlderGame) {
    test::TempDir root;
    const fs::path bios = root / "saves" / "openbios";
    make({state(bios / "state_1A2B3C4D_slot00.pst", "11", 100),
          state(bios / "state_1A2B3C4D_slot01.pst", "11", 110),
          state(bios / "state_00C0FFEE_slot03.pst", "11", 120)});
    const Scan s = scan(root / "saves", root.path());
    ASSERT_EQ(labels(s), std::vector<std::string>{"Slot 4"});
    EXPECT_EQ(s.info.other_states, 2);
}

TEST(StartScan, KeepsTheNewest24StatesAndCountsTheRest) {
    test::TempDir root;
    const fs::path bios = root / "saves" / "scph1001";
    std::vector<std::string> operations;
    for (int i = 0; i < 30; ++i) {
        // A disc has just 12 slots, so 30 states of one game need several discs. With i = 23 the
        // name is state_AB_disc3_slot03, and the time is 1023.
        const std::string name =
            "state_AB_disc" + std::to_string(1 + i / 10) + "_slot0" + std::to_string(i % 10);
        operations.push_back(state(bios / (name + ".pst"), "11", 1000 + i));
    }
    make(operations);
    const Scan s = scan(root / "saves", root.path());
    ASSERT_EQ(s.entries.size(), 24u);
    // Times run from 1000 to 1029. The newest 24 are 1029 down to 1006, and the 6 older ones are
    // counted as dropped.
    EXPECT_EQ(s.info.states_dropped, 6);
    EXPECT_EQ(s.entries.front().modified, 1029);
    EXPECT_EQ(s.entries.back().modified, 1006);
    // A capacity below the limit of 24 cuts the list further.
    EXPECT_EQ(scan(root / "saves", root.path(), 5).entries.size(), 5u);
}

// With equal times the path decides, so the result does not hang on the order in which the folder
// is read. The files are written out of order on purpose to show it.
TEST(StartScan, EqualTimesAreOrderedByPath) {
    test::TempDir root;
    const fs::path saves = root / "saves", bios = saves / "scph1001", replays = saves / "replays";
    make({state(bios / "state_AB_slot09.pst", "11", 100), state(bios / "state_AB_slot02.pst", "11", 100),
          state(bios / "state_AB_slot04.pst", "11", 100),
          replay(replays / "b-boot-20240101-000000Z.psxrpl", 100, "769"),
          replay(replays / "a-boot-20240101-000000Z.psxrpl", 100, "769")});
    const Scan s = scan(saves, root.path());
    // States come before replays even at the same time. The two replays share a label, so their
    // order has to be checked by path.
    ASSERT_EQ(labels(s), (std::vector<std::string>{"Slot 3", "Slot 5", "Slot 10", "Replay", "Replay"}));
    EXPECT_TRUE(std::string(s.entries[3].path).ends_with("/a-boot-20240101-000000Z.psxrpl"));
    EXPECT_TRUE(std::string(s.entries[4].path).ends_with("/b-boot-20240101-000000Z.psxrpl"));
}

TEST(StartScanReplays, ChunkAndHeaderRules) {
    struct Row {
        const char* what;
        std::string chunks, options;
        bool valid;
    };
    // A valid replay has exactly one start chunk, 769 or 774, and its chunks must fill the area to
    // the last byte. Some types with the high bit set are ignored, but not all: 0x80000106 is
    // refused. The length 0xFFFFFFFD guards the bounds check, since adding the 8 header bytes in
    // 32 bits would wrap round to 5 and look small. Frames may run from 1 to 1000000.
    const Row rows[] = {
        {.what = "one start chunk", .chunks = "769", .valid = true},
        {.what = "from power-on", .chunks = "774,770,771,775", .valid = true},
        {.what = "allowed and ignored",
         .chunks = "0x80000101,769,0x80000105,0x80000110,0x80000111,0x80000400",
         .valid = true},
        {.what = "many frames", .chunks = "769", .options = "frames=1000000", .valid = true},
        {.what = "two start chunks", .chunks = "769,774", .valid = false},
        {.what = "no start chunk", .chunks = "770", .valid = false},
        {.what = "type 772", .chunks = "769,772", .valid = false},
        {.what = "type 0", .chunks = "769,0", .valid = false},
        {.what = "type 0x80000106", .chunks = "769,0x80000106", .valid = false},
        {.what = "type 0x800001FF", .chunks = "769,0x800001FF", .valid = false},
        {.what = "a byte more", .chunks = "769", .options = "delta=1", .valid = false},
        {.what = "a byte less", .chunks = "769", .options = "delta=-1", .valid = false},
        {.what = "length 0xFFFFFFFD", .chunks = "769,raw:0x80000400:0xFFFFFFFD", .valid = false},
        {.what = "length past the area", .chunks = "769,raw:0x80000400:4", .valid = false},
        {.what = "an empty chunk", .chunks = "769,raw:0x80000400:0", .valid = true},
        {.what = "a tail too short for a chunk header", .chunks = "769", .options = "tail=4", .valid = false},
        {.what = "version 2", .chunks = "769", .options = "version=2", .valid = false},
        {.what = "record 16", .chunks = "769", .options = "record=16", .valid = false},
        {.what = "no frames", .chunks = "769", .options = "frames=0", .valid = false},
        {.what = "too many frames", .chunks = "769", .options = "frames=1000001", .valid = false},
        {.what = "reserved", .chunks = "769", .options = "reserved=1", .valid = false},
        {.what = "magic", .chunks = "769", .options = "magic=0x0034495452585350", .valid = false},
        {.what = "empty chunk area", .chunks = "", .valid = false},
    };
    test::TempDir folder;
    std::vector<std::string> operations;
    // The files are simply named 0, 1, 2 and so on. read_replay judges contents alone; the name
    // rule is applied elsewhere.
    for (size_t i = 0; i < std::size(rows); ++i)
        operations.push_back(replay(folder / std::to_string(i), 1, rows[i].chunks, rows[i].options));
    make(operations);
    for (size_t i = 0; i < std::size(rows); ++i) {
        // A fresh record for each file keeps values read from one replay from reaching the next.
        psx_start::ReplayInfo info;
        EXPECT_EQ(psx_start::read_replay(folder / std::to_string(i), &info), rows[i].valid) << rows[i].what;
    }
    psx_start::ReplayInfo info;
    EXPECT_FALSE(psx_start::read_replay(folder / "missing", &info));
}

TEST(StartScanReplays, WhatAReplayTellsAboutItself) {
    test::TempDir folder;
    // File a has everything in order. File b is still a valid replay, but its 257-wide thumbnail,
    // its title with a tab and its "xcodegen" line are each ignored, so a bad extra costs the
    // extra and not the replay. In file c the empty thumbnail chunk gives no picture.
    make({replay(folder / "a", 1, "769,thumb:4x3,title:Boss fight,text:mode=1\\ncodegen=1A2B", "frames=7"),
          replay(folder / "b", 1, "774,thumb:257x1,title:bad\ttitle,text:xcodegen=12"),
          replay(folder / "c", 1, "769,raw:0x80000304:0,text:codegen=123456789\\ncodegen=9")});
    psx_start::ReplayInfo a, b, c;
    ASSERT_TRUE(psx_start::read_replay(folder / "a", &a));
    EXPECT_EQ(a.frames, 7u);
    EXPECT_EQ(a.from_power_on, 0);
    EXPECT_EQ(a.label, "Boss fight");
    EXPECT_EQ(a.thumb_offset, 28 + 8 + 12) << "the pixels start 12 bytes into the thumbnail chunk";
    EXPECT_EQ(a.thumb_width, 4u);
    EXPECT_EQ(a.thumb_height, 3u);
    EXPECT_EQ(a.has_codegen, 1);
    // The digits are read as hexadecimal without a prefix, and the line does not have to be the
    // first one in the text chunk.
    EXPECT_EQ(a.codegen, 0x1A2Bu);
    ASSERT_TRUE(psx_start::read_replay(folder / "b", &b));
    EXPECT_EQ(b.from_power_on, 1);
    EXPECT_EQ(b.thumb_offset, 0);
    EXPECT_EQ(b.label, "");
    EXPECT_EQ(b.has_codegen, 0);
    ASSERT_TRUE(psx_start::read_replay(folder / "c", &c));
    EXPECT_EQ(c.thumb_offset, 0);
    EXPECT_EQ(c.codegen, 9u) << "a number of nine digits is passed over for the next line";
}

TEST(StartScanHash, HeaderSearch) {
    struct Row {
        const char* text;
        bool found;
        uint32_t hash = 0;
    };
    // The number is hexadecimal with or without 0x, so "12" gives 0x12, and it needs two to eight
    // digits. The name must end where the search text ends, which rules out the HASHES line. A
    // match without a usable number does not stop the search; the next line may still supply one.
    const Row rows[] = {
        {.text = "#define PSX_OVERLAY_CODEGEN_HASH 0x1A2B3C4D\\n", .found = true, .hash = 0x1A2B3C4D},
        {.text = "#define PSX_OVERLAY_CODEGEN_HASH\t  beef", .found = true, .hash = 0xBEEF},
        {.text = "#define PSX_OVERLAY_CODEGEN_HASH 12", .found = true, .hash = 0x12},
        {.text = "#define PSX_OVERLAY_CODEGEN_HASH 1", .found = false},
        {.text = "#define PSX_OVERLAY_CODEGEN_HASH 0x", .found = false},
        {.text = "#define PSX_OVERLAY_CODEGEN_HASH -123", .found = false},
        {.text = "#define PSX_OVERLAY_CODEGEN_HASH 123456789", .found = false},
        {.text = "#define PSX_OVERLAY_CODEGEN_HASHES 0x55\\n#define PSX_OVERLAY_CODEGEN_HASH 0x66",
         .found = true,
         .hash = 0x66},
        {.text = "#define PSX_OVERLAY_CODEGEN_HASH x\\n#define PSX_OVERLAY_CODEGEN_HASH 0x77",
         .found = true,
         .hash = 0x77},
        {.text = "", .found = false},
    };
    test::TempDir folder;
    std::vector<std::string> operations;
    for (size_t i = 0; i < std::size(rows); ++i)
        operations.push_back("text|" + (folder / std::to_string(i)).string() + "|" + rows[i].text);
    // The name has 24 characters, and with the blank and "0x1234" the text is 2030 + 31 = 2061
    // bytes long. A read of 2047 bytes stops inside the name. Without 20 of the blanks the text is
    // 2041 bytes and fits completely. Neither text has "#define", so the search does not depend on
    // it.
    const std::string late = std::string(2030, ' ') + "PSX_OVERLAY_CODEGEN_HASH 0x1234";
    operations.push_back("text|" + (folder / "late").string() + "|" + late);
    operations.push_back("text|" + (folder / "early").string() + "|" + late.substr(20));
    make(operations);
    for (size_t i = 0; i < std::size(rows); ++i) {
        uint32_t hash = 0;
        EXPECT_EQ(psx_start::codegen_hash_in(folder / std::to_string(i), &hash), rows[i].found)
            << rows[i].text;
        // The value is compared only when one was found.
        if (!rows[i].found) continue;
        EXPECT_EQ(hash, rows[i].hash) << rows[i].text;
    }
    uint32_t hash = 0;
    EXPECT_FALSE(psx_start::codegen_hash_in(folder / "late", &hash)) << "past the 2,047 bytes read";
    EXPECT_TRUE(psx_start::codegen_hash_in(folder / "early", &hash));
    EXPECT_EQ(hash, 0x1234u);
}

// match is 1 when the recorded hash equals that of the build, 2 when it differs, and 0 when either
// of the two is unknown.
TEST(StartScan, MarksWhatTheRunningBuildMade) {
    test::TempDir root;
    const fs::path saves = root / "saves", bios = saves / "scph1001", replays = saves / "replays";
    // The times fall from 100 to 60, so the lists of numbers below can be read against these five
    // files from top to bottom.
    make({state(bios / "state_AB_slot00.pst", "C0DE", 100), state(bios / "state_AB_slot01.pst", "BAD", 90),
          replay(replays / "g-boot-20240101-000000Z.psxrpl", 80, "769,text:codegen=C0DE"),
          replay(replays / "g-boot-20240101-000000Z-2.psxrpl", 70, "774,text:codegen=BAD"),
          replay(replays / "g-boot-20240101-000000Z-3.psxrpl", 60, "769,title:Mine"),
          "text|" + (root / "overlay_codegen_hash.h").string() + "|#define PSX_OVERLAY_CODEGEN_HASH 0xBAD"});
    auto matches = [](const Scan& s) {
        std::vector<int> out;
        for (const LauncherStartEntry& e : s.entries)
            out.push_back(e.match);
        return out;
    };
    Scan s = scan(saves, root.path());
    EXPECT_EQ(s.info.hash_known, 1);
    // The root's header says BAD: the state and the replay made with C0DE get 2, those made with
    // BAD get 1, and the replay that records no hash gets 0.
    EXPECT_EQ(matches(s), (std::vector<int>{2, 1, 2, 1, 0})) << "the root's header";
    // A title wins over the standard label. Without one, the start chunk decides: 769 gives
    // "Replay" and 774 gives "Replay from power-on".
    EXPECT_EQ(labels(s),
              (std::vector<std::string>{"Slot 1", "Slot 2", "Replay", "Replay from power-on", "Mine"}));
    // The second header is added to the same root while the first stays in place, so the marks
    // swap only if this one is looked up with priority.
    make({"text|" + (root / "overlay_toolchain" / "include" / "overlay_codegen_hash.h").string() +
          "|#define PSX_OVERLAY_CODEGEN_HASH 0xC0DE"});
    s = scan(saves, root.path());
    EXPECT_EQ(matches(s), (std::vector<int>{1, 2, 1, 2, 0})) << "the toolchain's header wins over the root's";
    // This root has no header in either place. The files still record their hashes, but with
    // nothing to compare them to, the marks all become 0.
    s = scan(saves, saves / "elsewhere");
    EXPECT_EQ(s.info.hash_known, 0);
    EXPECT_EQ(matches(s), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(fs::path(s.entries[2].path).is_absolute());
}

TEST(StartScan, ReplaysAreCheckedAndCut) {
    test::TempDir root;
    const fs::path saves = root / "saves", replays = saves / "replays";
    // The faulty files are newer than the good ones, with times from 501 on, so one that slipped
    // through would push "Thumb" from the first place. Numbers 51 to 55 are allowed in a name,
    // which leaves the contents as the reason for refusal; the .bak file fails by name.
    std::vector<std::string> operations = {
        replay(replays / "g-boot-20240101-000000Z-50.psxrpl", 500, "769,thumb:2x2,title:Thumb"),
        replay(replays / "g-boot-20240101-000000Z-51.psxrpl", 501, "769,774"),
        replay(replays / "g-boot-20240101-000000Z-52.psxrpl", 502, "769,772"),
        replay(replays / "g-boot-20240101-000000Z-53.psxrpl", 503, "769", "delta=1"),
        replay(replays / "g-boot-20240101-000000Z-54.psxrpl", 504, "769,raw:0x80000400:0xFFFFFFFD"),
        replay(replays / "g-boot-20240101-000000Z.psxrpl.bak", 505, "769"),
        "text|" + (replays / "g-boot-20240101-000000Z-55.psxrpl").string() + "||506",
    };
    for (int i = 1; i <= 25; ++i)
        operations.push_back(
            replay(replays / ("g-boot-20240101-000000Z-" + std::to_string(i) + ".psxrpl"), i, "769"));
    make(operations);
    const Scan s = scan(saves, root.path());
    ASSERT_EQ(s.entries.size(), 24u);
    // There are 26 valid replays, "Thumb" and the 25 plain ones, and 24 are kept. The two left out
    // are the oldest, and refused files are not counted as dropped.
    EXPECT_EQ(s.info.replays_dropped, 2);
    const LauncherStartEntry& first = s.entries[0];
    EXPECT_STREQ(first.label, "Thumb");
    EXPECT_EQ(first.kind, 2);
    EXPECT_EQ(first.slot, -1);
    EXPECT_EQ(first.frames, 1);
    // The picture lies inside the replay file, so both paths are the same and the offset is 28 + 8
    // + 12 = 48.
    EXPECT_STREQ(first.thumb_path, first.path);
    EXPECT_EQ(first.thumb_offset, 28u + 8 + 12);
    EXPECT_EQ(first.thumb_width, 2u);
    EXPECT_EQ(s.entries[1].modified, 25);
    // After "Thumb" there is room for 23 more, which are the times 25 down to 3.
    EXPECT_EQ(s.entries.back().modified, 3);
}

TEST(StartScan, UnusableArgumentsStillFillTheInformation) {
    test::TempDir root;
    make({"text|" + (root / "overlay_codegen_hash.h").string() + "|PSX_OVERLAY_CODEGEN_HASH 0x99",
          state(root / "saves" / "scph1001" / "state_AB_slot00.pst", "99", 1)});
    LauncherStartEntry entries[2]{};
    // Starting at 5 shows that the record is reset even when the scan finds nothing it can use.
    PsxStartScanInfo info{.other_states = 5};
    EXPECT_EQ(psx_start_scan(nullptr, root.path().c_str(), entries, 2, &info), 0);
    // The hash depends on the root and not on the save folder, so it is found although the save
    // folder is null.
    EXPECT_EQ(info.hash_known, 1);
    EXPECT_EQ(info.other_states, 0);
    EXPECT_EQ(psx_start_scan("", root.path().c_str(), entries, 2, &info), 0);
    // No array or no room for entries yields 0, although the folder holds a usable state.
    EXPECT_EQ(psx_start_scan((root / "saves").c_str(), root.path().c_str(), nullptr, 2, &info), 0);
    EXPECT_EQ(psx_start_scan((root / "saves").c_str(), root.path().c_str(), entries, 0, &info), 0);
    // The root and the information are both optional. The state is still listed, and without a
    // root its hash cannot be compared, so match is 0.
    EXPECT_EQ(psx_start_scan((root / "saves").c_str(), nullptr, entries, 2, nullptr), 1);
    EXPECT_EQ(entries[0].match, 0);
    uint32_t hash = 0;
    EXPECT_EQ(psx_start_codegen_hash(nullptr, &hash), 0);
    EXPECT_EQ(psx_start_codegen_hash(root.path().c_str(), nullptr), 0);
}

} // namespace
