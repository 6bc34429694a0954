// The replay recording of real window runs (each test process with an X server of its own, from
// tools/with_xvfb.sh): the archive that Python, unzip and the program's own reader accept, headless re-runs
// that repeat every recorded frame, why segments begin, the environment, and nothing lost when the writer,
// the disk or the archive's place fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>
#include <regex>
#include <sstream>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "util/crc32.h"
#include "util/sha256.h"
#include "util/text.h"
#include "util/zip.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

namespace fs = std::filesystem;

namespace {

// Splits on runs of white space and knows no quoting: "--exit-after 600" gives two words, an empty
// text gives none. An argument that itself holds a space therefore cannot be passed through run().
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> list;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        list.push_back(word);
    return list;
}

// The search resumes one character after the start of the last hit, so overlapping hits count too:
// "aa" is in "aaa" twice.
size_t count_of(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// Gives the rest of the first line that starts with `key` and a space. The leading newline in the
// pattern means that the very first line of the text is not matched. A missing key and a key with
// an empty value both give "".
std::string header_value(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + " ");
    if (at == std::string::npos) return "";
    // The 2 stands for the newline before the key and the space after it. When no newline follows,
    // the count wraps to a huge number and substr() stops at the end of the text.
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

// The program in a folder of its own with "lantern.nes" beside it; the diagnostics folder D is another.
class ReplayRun : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        fs::create_directory(folder / "bin");
        // The build paths differ in depth, but filename() puts both programs directly into bin,
        // where run() looks for them by bare name.
        for (const char* name : {"neszorvat", "tests/host/window_game"})
            fs::copy_file(test::build_path(name), folder / "bin" / fs::path(name).filename());
        fs::copy_file(test::program_path("lantern"), folder / "lantern.nes");
    }

    // `arguments` are separated by spaces; `wrapper` comes before the program.
    test::ProcessResult run(const std::string& program, const std::string& arguments,
                            std::vector<std::string> environment = {},
                            std::vector<std::string> wrapper = {}) const {
        // The wrapper has to come first because it starts the rest of the line as its own command:
        // {"timeout", ..., "3"} becomes "timeout ... 3 <folder>/bin/neszorvat lantern.nes ...".
        std::vector<std::string> command = wrapper;
        command.push_back((folder / "bin" / program).string());
        for (const std::string& word : words(arguments))
            command.push_back(word);
        environment.push_back("NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string());
        environment.push_back("SDL_AUDIODRIVER=dummy");
        environment.push_back("NESZORVAT_NO_LAUNCHER=1");
        // The run starts in `folder`, which is why the tests can name "lantern.nes", "pad.txt" and
        // "bad.state" without a path.
        return test::run_process(command, {folder.path(), environment});
    }

    test::ProcessResult record(const std::string& arguments,
                               std::vector<std::string> environment = {}) const {
        test::ProcessResult result =
            run("neszorvat", "lantern.nes --uncapped --hidden " + arguments, environment);
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void. After a failed run the caller goes on and gets the result all the same.
        EXPECT_EQ(result.exit_code, 0) << arguments << "\n" << result.err;
        return result;
    }

    // The files in D with this extension.
    std::vector<fs::path> in_logs(const std::string& extension) const {
        // directory_iterator gives no particular order, so callers take element 0 only where they
        // expect exactly one match. Folders are found as well as files, which the ".partial"
        // checks rely on.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(logs.path()))
            if (entry.path().extension() == extension) found.push_back(entry.path());
        return found;
    }

    // A wrong count marks the test as failed but does not stop it; the empty path avoids reading
    // element 0 of an empty list.
    fs::path only_archive() const {
        const std::vector<fs::path> archives = in_logs(".zip");
        EXPECT_EQ(archives.size(), 1u);
        return archives.empty() ? fs::path() : archives[0];
    }

    // The archive's members as the program's own reader writes them out.
    std::map<std::string, std::string> unpack(const fs::path& archive,
                                              std::vector<std::string>* names = nullptr) const {
        // The returned map is sorted by member name, which loses the order inside the archive. A
        // test that cares about that order passes `names`, to which the entries are appended as
        // the central directory lists them.
        const test::Bytes bytes = test::read_bytes(archive);
        std::vector<zorvat::mods::ZipEntry> entries;
        std::string error;
        EXPECT_TRUE(zorvat::mods::parse_zip(bytes, entries, &error)) << error;
        const test::TempDir staging;
        EXPECT_TRUE(zorvat::mods::extract_zip(bytes, entries, staging.path(), &error)) << error;
        if (names)
            for (const auto& entry : entries)
                names->push_back(entry.name);
        return test::read_tree(staging.path());
    }

    // Works in a fresh folder that holds just a copy of the image, so the re-run cannot lean on
    // the settings or saves that the recorded run left in `folder`. The result has one line for a
    // segment: its number, its first frame, why it began and the verdict, as in "2 200 segment
    // length: 200 frames match".
    std::vector<std::string> rerun(const fs::path& archive, const std::string& options = "") const {
        const test::TempDir work;
        fs::copy_file(folder / "lantern.nes", work / "lantern.nes");
        std::vector<std::string> arguments = {"rerun", archive.string(), work.path().string(),
                                              (folder / "bin/neszorvat").string(), "lantern.nes"};
        for (const std::string& word : words(options))
            arguments.push_back(word);
        return test::split_lines(test::run_script("tests/host/replay_archive.py", arguments));
    }

    // GoogleTest builds a new fixture object for each test, so both folders start empty and no
    // archive or setting passes from one test to another.
    const test::TempDir folder;
    const test::TempDir logs;
};

// Buttons change in every 200-frame segment.
constexpr const char* kPadScript = "10 start\n20 -\n250 dpright a\n300 -\n450 dpleft\n500 -\n";

TEST_F(ReplayRun, RecordsThreeSegmentsThatRepeatFrameForFrame) {
    test::write_text(folder / "pad.txt", kPadScript);
    const test::ProcessResult result =
        record("--exit-after 600 --virtual-pad pad.txt", {"NESZORVAT_REPLAY_SEGMENT_FRAMES=200"});
    // The run's name is the translated program's display name.
    const std::regex start(
        "\\[replay\\] recording to " + logs.path().string() +
        "/Lantern-of-Moss-replay-[0-9]{8}-[0-9]{6}-[0-9]+\\.zip \\(up to one hour or 256 MiB of "
        "checkpoints, finalized on quit\\)\n");
    EXPECT_TRUE(std::regex_search(result.out, start)) << result.out;
    EXPECT_THAT(result.out,
                HasSubstr("\n[replay] 600 frames in 3 segments (last 3); recording cost per frame: "));
    EXPECT_THAT(result.err, Not(HasSubstr("[replay]")));

    // One archive and the session log, no recovery folder.
    const fs::path archive = only_archive();
    // The assertion protects the in_logs(".log")[0] further down, which would read past an empty
    // list.
    ASSERT_EQ(in_logs(".log").size(), 1u);
    EXPECT_EQ(test::file_names(logs.path()).size(), 2u);

    const std::string stem = archive.stem().string();
    // The expected order is four members for a segment, then the log: 3 * 4 + 1 = 13 names. So
    // order[segment * 4] is a segment's recording, and order[2] is the first segment's settings
    // copy.
    std::vector<std::string> order;
    for (int segment = 1; segment <= 3; ++segment)
        for (const char* side : {"", ".state", ".config.ini", ".mods.toml"})
            order.push_back(stem + "-00000" + std::to_string(segment) + ".cycreplay" + side);
    order.push_back("session.log");
    EXPECT_THAT(
        test::split_lines(test::run_script("tests/host/replay_archive.py", {"check", archive.string()})),
        ElementsAreArray(order));
    const test::ProcessResult tested = test::run_process({"unzip", "-t", archive.string()});
    EXPECT_EQ(tested.exit_code, 0) << tested.out;
    EXPECT_THAT(tested.out, HasSubstr("No errors detected in compressed data of "));
    const test::ProcessResult listed = test::run_process({"zipinfo", "-T", archive.string()});
    // All members carry the same fixed time, 1 January 1980, the earliest a ZIP entry can express,
    // so the count of that time must equal the count of members.
    EXPECT_EQ(count_of(listed.out, " 19800101.000000 "), order.size()) << listed.out;

    std::vector<std::string> names;
    std::map<std::string, std::string> members = unpack(archive, &names);
    // Python's list was compared with `order` above; this holds the program's own reader to the
    // same order.
    EXPECT_EQ(names, order);
    // The log stays in D; the archive holds what it said by the time of the packing.
    EXPECT_TRUE(test::read_text(in_logs(".log")[0]).starts_with(members["session.log"]));
    // Nothing changes a setting during this run, so the copy taken with the first segment must
    // still equal the settings file after the end.
    EXPECT_EQ(members[order[2]], test::read_text(folder / "bin/config.ini"));
    for (int segment = 0; segment < 3; ++segment) {
        const std::string& text = members[order[segment * 4]];
        // The host's picture geometry reaches the header: a 256-wide picture in a window of scale 3.
        EXPECT_EQ(header_value(text, "VIDEO"), "0 256 768 720");
        EXPECT_EQ(header_value(text, "MODS"), "1");
        // Collects the distinct last five characters of the input lines. At least two must occur
        // in a segment; with constant input the re-run below could match even if the recorded
        // input were ignored.
        std::set<std::string> pads;
        for (const std::string& line : test::split_lines(text))
            if (line.starts_with("I ")) pads.insert(line.substr(line.size() - 5));
        EXPECT_GE(pads.size(), 2u) << "segment " << segment + 1;
    }

    // The first frames are 0, 200 and 400. Each segment is checked by itself, so the later two
    // also show that a checkpoint is enough to start from.
    EXPECT_THAT(rerun(archive),
                ElementsAre("1 0 start: 200 frames match", "2 200 segment length: 200 frames match",
                            "3 400 segment length: 200 frames match"));
}

TEST_F(ReplayRun, TheZapperLinesReplayToo) {
    test::write_text(folder / "pad.txt", kPadScript);
    record("--exit-after 400 --virtual-pad pad.txt --zapper-port 2", {"NESZORVAT_REPLAY_SEGMENT_FRAMES=200"});
    const fs::path archive = only_archive();
    for (const auto& [name, text] : unpack(archive)) {
        if (name.ends_with(".cycreplay")) {
            // The first Zapper line must carry the segment's own first frame, so the second
            // recording needs "\nZ 200 " and not a count that starts again at 0.
            EXPECT_THAT(text, HasSubstr("\nZ " + header_value(text, "FIRST_FRAME") + " ")) << name;
        }
    }
    // The re-run gets the same port option as the recorded run, so that both machines have the
    // Zapper in the same place.
    EXPECT_THAT(rerun(archive, "--zapper-port 2"),
                ElementsAre("1 0 start: 200 frames match", "2 200 segment length: 200 frames match"));
}

// window_game works the quick slot and the window's size through the menus' record.
TEST_F(ReplayRun, AQuickSlotLoadAndAResizeOpenSegments) {
    // The actions are a list of frame and action: save at 60, load at 100, and a drag to 700x500
    // at 150. The save opens no segment, so three segments are expected and not four.
    const test::ProcessResult result =
        run("window_game", "lantern.nes --uncapped --hidden --exit-after 200",
            {"NESZORVAT_TEST_WINDOW_ACTIONS=60:save,100:load,150:drag=700x500"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("[cyc state] f=60 STATE LOADED"));
    std::vector<std::string> names;
    std::map<std::string, std::string> members = unpack(only_archive(), &names);
    // One row for a segment, in archive order. The second begins at 61, right after the saved
    // frame 60, although the load came at 100: a segment's first frame can be lower than frames
    // already recorded. The drag at 150 gives 151 and the new window size.
    struct Expected {
        const char* first_frame;
        const char* why;
        const char* video;
    };
    // The load in frame 100 takes the machine back to frame 60, which then runs as frame 100.
    const Expected segments[] = {
        {.first_frame = "0", .why = "start", .video = "0 256 768 720"},
        {.first_frame = "61", .why = "save state loaded", .video = "0 256 768 720"},
        {.first_frame = "151", .why = "settings changed", .video = "0 256 700 500"},
    };
    int found = 0;
    for (const std::string& name : names) {
        if (!name.ends_with(".cycreplay")) continue;
        // Stops the test before segments[3] would be read if the run opened a fourth segment. Too
        // few segments are caught by the count after the loop.
        ASSERT_LT(found, 3) << name;
        const std::string& text = members[name];
        EXPECT_EQ(header_value(text, "FIRST_FRAME"), segments[found].first_frame) << name;
        EXPECT_EQ(header_value(text, "WHY"), segments[found].why) << name;
        EXPECT_EQ(header_value(text, "VIDEO"), segments[found].video) << name;
        ++found;
    }
    EXPECT_EQ(found, 3);
}

// A paused run never runs a frame: its recovery folder goes again and no archive is written. The termination
// signal ends the run the orderly way, with its exit code.
TEST_F(ReplayRun, APausedRunLeavesNoArchiveAndNoFolder) {
    // There is no --exit-after here, so the run lasts until timeout sends SIGTERM after 3 seconds.
    // --preserve-status hands on the program's own code, 128 + 15 = 143, where timeout would
    // otherwise report 124.
    const test::ProcessResult result = run("neszorvat", "lantern.nes --paused --hidden", {},
                                           {"timeout", "--preserve-status", "-s", "TERM", "3"});
    EXPECT_EQ(result.exit_code, 143) << result.err;
    EXPECT_THAT(result.out, HasSubstr("[replay] 0 frames in 0 segments (last 0); "));
    EXPECT_TRUE(in_logs(".zip").empty());
    EXPECT_TRUE(in_logs(".partial").empty());
    EXPECT_EQ(test::file_names(logs.path()).size(), 1u); // the session log
}

TEST_F(ReplayRun, TheEnvironmentChoosesLengthsBudgetAndFolder) {
    // A plain file where a folder is wanted: nothing can be created below it, whatever rights the
    // test runs with.
    test::write_text(folder / "a-file", "not a folder");
    // The space and the brackets show how a file name is cleaned: each becomes a dash, so "My Game
    // (EU)" gives "My-Game--EU-", and "-replay-" follows it.
    fs::copy_file(folder / "lantern.nes", folder / "My Game (EU).nes");
    struct Case {
        const char* variable;
        const char* program = "neszorvat";
        const char* image = "lantern.nes";
        // With 620 frames a refused segment length shows in the count. Taken literally, 1000 would
        // give 1 segment, 300 would give 3 and 1 would give 620. All three cases expect 2, so the
        // length in force lies between 310 and 619 frames.
        int frames = 620;
        const char* out;      // printed on standard output
        const char* err = ""; // printed on standard error
        bool archive = true;
    };
    // Must outlive `cases`, which keeps only the pointer from c_str().
    const std::string file_dir = "NESZORVAT_REPLAY_DIR=" + (folder / "a-file").string();
    const Case cases[] = {
        {.variable = "NESZORVAT_REPLAY_SEGMENT_FRAMES=1000", .out = "[replay] 620 frames in 2 segments"},
        {.variable = "NESZORVAT_REPLAY_SEGMENT_FRAMES=300x", .out = "[replay] 620 frames in 2 segments"},
        {.variable = "NESZORVAT_REPLAY_SEGMENT_FRAMES=1", .out = "[replay] 620 frames in 2 segments"},
        {.variable = "NESZORVAT_REPLAY_HISTORY_MIB=64",
         .frames = 10,
         .out = "up to one hour or 64 MiB of checkpoints"},
        {.variable = "NESZORVAT_REPLAY_RECORD=0", .frames = 10, .out = " frames=10 ", .archive = false},
        {.variable = file_dir.c_str(),
         .frames = 10,
         .out = " frames=10 ",
         .err = "[replay] no writable diagnostics folder; replay recording is off\n",
         .archive = false},
        // Without a translated program's name the run is named after the image.
        {.variable = "NESZORVAT_REPLAY_RECORD=1",
         .program = "window_game",
         .image = "./My Game (EU).nes",
         .frames = 10,
         .out = "/My-Game--EU--replay-"},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.variable);
        // The archives of the previous case have to go, or the count at the end of the loop would
        // include them.
        for (const fs::path& old : in_logs(".zip"))
            fs::remove(old);
        // Built here and not through run(), which would split "./My Game (EU).nes" at its spaces
        // into three arguments.
        std::vector<std::string> command = {(folder / "bin" / test_case.program).string(),
                                            test_case.image,
                                            "--uncapped",
                                            "--hidden",
                                            "--exit-after",
                                            std::to_string(test_case.frames)};
        const test::ProcessResult result = test::run_process(
            command, {folder.path(),
                      {test_case.variable, "NESZORVAT_DIAGNOSTICS_DIR=" + logs.path().string(),
                       "SDL_AUDIODRIVER=dummy", "NESZORVAT_NO_LAUNCHER=1"}});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_THAT(result.out, HasSubstr(test_case.out));
        // An empty `err` means that standard error is not checked for this case, not that it must
        // be empty.
        if (*test_case.err) {
            EXPECT_THAT(result.err, HasSubstr(test_case.err));
        }
        EXPECT_EQ(in_logs(".zip").size(), test_case.archive ? 1u : 0u);
        EXPECT_TRUE(in_logs(".partial").empty());
        // With recording off, standard output must not mention it at all; the unusable folder is
        // reported on standard error alone.
        if (!test_case.archive) {
            EXPECT_THAT(result.out, Not(HasSubstr("[replay]")));
        }
    }
}

// A catalog whose replay package offers the capture as a feature records only while the feature is on.
TEST_F(ReplayRun, TheModsSelectionTurnsTheRecordingOffAndOn) {
    // The package names its target by this checksum, so it is worked out from the very image that
    // the run loads. at(0) throws if the script printed nothing, which fails the test.
    const std::string crc = test::split_lines(test::run_script("tests/mods/image_crc.py",
                                                               {"crc", (folder / "lantern.nes").string()}))
                                .at(0);
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "on" : "off");
        // Both passes use the same fixture. The old log would break the check for exactly one log,
        // and the old package would carry over the other pass's default.
        fs::remove_all(logs.path());
        fs::create_directory(logs.path());
        fs::remove_all(folder / "bin/mods");
        const fs::path package = folder / "bin/mods/packages/neszorvat.developer.replay/1.0";
        fs::create_directories(package);
        // The two manifests differ in default_enabled alone. The plugin entry names the feature it
        // belongs to, which ties the recording to that switch.
        test::write_text(
            package / "manifest.toml",
            "format_version = 1\nid = \"neszorvat.developer.replay\"\nversion = \"1.0\"\n"
            "name = \"Replay\"\n\n[[target]]\ngame_id = \"lantern-of-moss-usa\"\nrom_crc32 = \"" +
                crc +
                "\"\n\n[[feature]]\nid = \"replay-capture\"\nname = \"Replay capture\"\n"
                "default_enabled = " +
                (enabled ? "true" : "false") +
                "\n\n[[plugin]]\nfeature = \"replay-capture\"\nid = \"neszorvat.replay-capture\"\n");
        const test::ProcessResult result = record("--exit-after 10");
        EXPECT_EQ(in_logs(".zip").size(), enabled ? 1u : 0u);
        ASSERT_EQ(in_logs(".log").size(), 1u);
        const std::string log = test::read_text(in_logs(".log")[0]);
        if (enabled) {
            EXPECT_THAT(result.out, HasSubstr("[replay] 10 frames in 1 segments"));
        } else {
            EXPECT_THAT(result.out, Not(HasSubstr("[replay]")));
            // The reason for not recording goes to the session log, while standard output stays
            // silent.
            EXPECT_THAT(
                log, HasSubstr("[replay] recording off (Mods: Replay capture is disabled; enable it in Mods "
                               "to record)"));
        }
    }
}

// A writer that takes its time loses no frame: the capture writes lines, and only frame commands wait.
TEST_F(ReplayRun, ASlowWriterKeepsEveryFrame) {
    const test::ProcessResult result =
        record("--exit-after 600",
               {"ZORVAT_DIAGNOSTICS_TEST_WRITER_DELAY_US=20000", "NESZORVAT_REPLAY_SEGMENT_FRAMES=200"});
    EXPECT_THAT(result.err, Not(HasSubstr("[replay]")));
    // A recording has one "H" line for a frame, so the sum over the three 200-frame segments must
    // be 600. A single frame lost behind the slow writer would lower it.
    size_t hashes = 0;
    for (const auto& [name, text] : unpack(only_archive()))
        if (name.ends_with(".cycreplay")) hashes += count_of(text, "\nH ");
    EXPECT_EQ(hashes, 600u);
}

// When the recording cannot be packed, the recovery folder keeps what was written.
TEST_F(ReplayRun, AFullDiskOrAnArchiveInTheWayKeepsTheRecoveryFiles) {
    struct Case {
        const char* what;
        std::vector<std::string> wrapper;
        const char* program;
        std::vector<std::string> environment;
        const char* message; // on standard error, once
    };
    // Files stop growing at 100 KiB and a longer write fails instead of ending the program, as on a full
    // disk.
    const std::vector<std::string> full_disk = {"bash", "-c",
                                                "trap '' XFSZ; ulimit -f 100; exec \"$0\" \"$@\""};
    const Case cases[] = {
        {.what = "a full disk",
         .wrapper = full_disk,
         .program = "neszorvat",
         .message = "[replay] recording stopped: replay file write failed\n"},
        {.what = "an archive in the way",
         .program = "window_game",
         .environment = {"NESZORVAT_TEST_WINDOW_ACTIONS=50:archive"},
         .message = "[replay] archive failed: archive already exists\n"},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.what);
        const test::ProcessResult result =
            run(test_case.program, "lantern.nes --uncapped --hidden --exit-after 300", test_case.environment,
                test_case.wrapper);
        // The run reports the lost recording in its exit code, here 2, and not just in a message.
        EXPECT_EQ(result.exit_code, 2) << result.err;
        // Exactly one message: frames go on after the first failed write, and they must not repeat
        // it.
        EXPECT_EQ(count_of(result.err, test_case.message), 1u) << result.err;
        const std::vector<fs::path> kept = in_logs(".partial");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_THAT(result.err,
                    HasSubstr("[replay] could not finalize ZIP. Recovery files in " + kept[0].string()));
        // The folder "X.partial" holds "X-000001.cycreplay" and its companions, and the finished
        // archive would be "X.zip"; the names below are all derived from X.
        const std::string stem = kept[0].stem().string() + "-000001.cycreplay";
        for (const std::string& name : {stem, stem + ".state", stem + ".config.ini"})
            EXPECT_TRUE(fs::is_regular_file(kept[0] / name)) << name;
        // The BEGIN line shows that the recording got past its header before the failure.
        EXPECT_THAT(test::read_text(kept[0] / stem), HasSubstr("\nBEGIN\n"));
        const fs::path archive = logs / (kept[0].stem().string() + ".zip");
        // Comparing with a std::string compares the characters; two plain const char* would
        // compare addresses.
        const bool in_the_way = test_case.program == std::string("window_game");
        if (in_the_way) {
            // The file that already had the name must keep its contents, and the new archive stays
            // in the recovery folder under its temporary name.
            EXPECT_EQ(test::read_text(archive), "an older archive");
            EXPECT_TRUE(fs::is_regular_file(kept[0] / "session.zip.tmp"));
        } else {
            EXPECT_FALSE(fs::exists(archive));
        }

        // The next run packs what this one kept, beside an archive in the way, and removes the folder.
        record("--exit-after 10");
        EXPECT_TRUE(in_logs(".partial").empty());
        // This run also writes an archive of its own, so the recovered one is looked up by name
        // and not through only_archive(). With "X.zip" taken it becomes "X-recovered-1.zip";
        // otherwise it gets the plain name.
        const fs::path packed = in_the_way ? logs / (kept[0].stem().string() + "-recovered-1.zip") : archive;
        const std::map<std::string, std::string> members = unpack(packed);
        EXPECT_TRUE(members.contains(stem + ".state"));
        // The leftover temporary archive lies in the same folder as the recovery files and must
        // not be packed along with them.
        EXPECT_FALSE(members.contains("session.zip.tmp"));
        if (in_the_way) {
            EXPECT_EQ(test::read_text(archive), "an older archive");
        }
        for (const fs::path& zip : in_logs(".zip"))
            fs::remove(zip);
    }
}

// The result is the raw digest, not hexadecimal text. The length is passed explicitly because a
// digest may contain zero bytes, which would end a C string early.
std::string sha256_of(const test::Bytes& bytes) {
    uint8_t digest[kSha256Size];
    zmod_sha256_compute(bytes.data(), bytes.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

TEST_F(ReplayRun, DamagedArchivesAndCheckpointsAreRefused) {
    record("--exit-after 200", {"NESZORVAT_REPLAY_SEGMENT_FRAMES=100"});
    const fs::path archive = only_archive();
    const test::Bytes good = test::read_bytes(archive);
    const std::string digest = sha256_of(good);

    // The program's reader and Python's agree on every byte.
    const test::TempDir python;
    test::run_script("tests/host/replay_archive.py", {"extract", archive.string(), python.path().string()});
    std::vector<std::string> names;
    const std::map<std::string, std::string> members = unpack(archive, &names);
    EXPECT_EQ(members, test::read_tree(python.path()));
    // 200 frames in segments of 100 make two segments: 2 * 4 members and the log are 9. The fixed
    // index 5 below depends on this.
    ASSERT_EQ(names.size(), 9u);

    std::vector<zorvat::mods::ZipEntry> entries;
    ASSERT_TRUE(zorvat::mods::parse_zip(good, entries, nullptr));
    const zorvat::mods::ZipEntry& checkpoint = entries[5]; // the second segment's, deflated
    ASSERT_THAT(checkpoint.name, EndsWith("-000002.cycreplay.state"));
    ASSERT_EQ(checkpoint.method, zorvat::mods::kZipDeflated);
    test::Bytes flipped = good;
    // A local header has 30 fixed bytes, followed by the name and then the data. Adding half the
    // compressed size puts the flipped bit in the middle of the deflated data, where the headers
    // stay intact and the damage has to be noticed during extraction.
    flipped[checkpoint.local_header_offset + 30 + checkpoint.name.size() + checkpoint.compressed_size / 2] ^=
        0x10;
    // The central directory stands at the end of a ZIP file, so the first half has lost it.
    const test::Bytes cut(good.begin(), good.begin() + good.size() / 2);
    test::Bytes broken_central = good;
    // The end record is 22 bytes long when the archive has no comment, and the offset of the
    // central directory is at its byte 16, so it starts 6 bytes before the end, lowest byte first.
    // The top byte is widened before the shift because a uint8_t is promoted to a signed int,
    // whose sign bit it could reach.
    const uint32_t central = good[good.size() - 6] | good[good.size() - 5] << 8 |
                             good[good.size() - 4] << 16 | static_cast<uint32_t>(good[good.size() - 3]) << 24;
    // Byte 10 of a central record is the low byte of its compression method.
    broken_central[central + 10] = 0x63; // an unknown method

    const struct {
        const char* what;
        const test::Bytes* bytes;
    } damaged[] = {
        {.what = "a flipped byte", .bytes = &flipped},
        {.what = "cut short", .bytes = &cut},
        {.what = "a broken central record", .bytes = &broken_central},
    };
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        // "staging" does not exist yet and lies in a folder of its own, so anything a failed
        // extraction leaves beside it would be seen in the loop below.
        const test::TempDir around;
        std::vector<zorvat::mods::ZipEntry> read;
        std::string error;
        // Extraction is tried only if parsing succeeds, so `error` comes from whichever step
        // refused the archive.
        const bool ok = zorvat::mods::parse_zip(*bytes, read, &error) &&
                        zorvat::mods::extract_zip(*bytes, read, around / "staging", &error);
        EXPECT_FALSE(ok);
        EXPECT_NE(error, "");
        for (const auto& entry : fs::directory_iterator(around.path()))
            EXPECT_EQ(entry.path().filename(), "staging");
    }
    // Reading, unpacking and the refusals must leave the archive on disk as it was.
    EXPECT_EQ(sha256_of(test::read_bytes(archive)), digest);

    // A checkpoint whose first section header is damaged: its length, then its name.
    const std::string& state = members.at(names[5]);
    struct Case {
        size_t at;
        const char* message;
    };
    // The first section header starts at byte 32 with a four-character name, and its length
    // follows at 36. Flipping bit 0x20 turns 'C' into 'c', hence 'cPU ', while at 36 it changes
    // the length by 32.
    const Case cases[] = {
        {.at = 36, .message = "--load-state bad.state: truncated save state\n"},
        {.at = 32,
         .message = "--load-state bad.state: save state holds a section unknown to this build: 'cPU '\n"},
    };
    for (const Case& test_case : cases) {
        test::Bytes bad(state.begin(), state.end());
        // Confirms the layout before the damage, so that a changed format fails here and not with
        // a puzzling message below.
        ASSERT_EQ(std::string(bad.begin() + 32, bad.begin() + 36), "CPU ");
        bad[test_case.at] ^= 0x20;
        test::write_bytes(folder / "bad.state", bad);
        const test::ProcessResult loaded =
            run("neszorvat", "lantern.nes --headless --frames 150 --load-state bad.state");
        EXPECT_EQ(loaded.exit_code, 2);
        // The whole of standard error must equal the message, so a second complaint would fail as
        // well.
        EXPECT_EQ(loaded.err, test_case.message);
    }
}

// A closed terminal or a termination ends a window run the orderly way: the battery save and the archive
// are written, and the exit code names the signal.
TEST_F(ReplayRun, AHangUpOrATerminationKeepsTheSaveAndTheArchive) {
    fs::copy_file(test::program_path("battery_counter"), folder / "game.nes");
    const test::Bytes image = test::read_bytes(folder / "game.nes");
    // The save is named after the image and the CRC-32 of its contents without the 16-byte iNES
    // header, as eight upper-case hexadecimal digits.
    const fs::path save = folder / "bin/saves" /
                          text_format("game-%08X.sav", crc32_compute(image.data() + 16, image.size() - 16));
    // The exit codes are 128 plus the signal number: 128 + 1 = 129 and 128 + 15 = 143.
    const struct {
        int signal;
        int exit_code;
    } cases[] = {{SIGHUP, 129}, {SIGTERM, 143}};
    for (size_t trial = 0; trial < std::size(cases); ++trial) {
        SCOPED_TRACE(strsignal(cases[trial].signal));
        const test::ProcessResult result =
            run("window_game", "game.nes --hidden",
                {"NESZORVAT_TEST_WINDOW_ACTIONS=60:signal=" + std::to_string(cases[trial].signal)});
        EXPECT_EQ(result.exit_code, cases[trial].exit_code) << result.err;
        const test::Bytes saved = test::read_bytes(save);
        ASSERT_EQ(saved.size(), 8192u);
        // The trials share one save file on purpose: the game counts its starts, so the second run
        // finds 1 and leaves 2. That works only if the first run wrote its save when the signal
        // came. The archives add up in the same way, 1 and then 2.
        EXPECT_EQ(saved[0], trial + 1) << "the counter of starts";
        EXPECT_EQ(in_logs(".zip").size(), trial + 1);
        EXPECT_TRUE(in_logs(".partial").empty());
    }
}

// Two programs at once on one settings file and one diagnostics folder: each keeps its change, and each
// packs its archive.
TEST_F(ReplayRun, TwoProgramsAtOnceKeepBothChanges) {
    const auto play = [this](const char* actions, int frames) {
        // launch::async forces a thread for each run; a deferred call would start only at get(),
        // and the programs would run one after the other. The parameters are captured by value
        // because play() has returned by the time they are used.
        return std::async(std::launch::async, [=, this] {
            return run("window_game",
                       "lantern.nes --uncapped --hidden --exit-after " + std::to_string(frames),
                       {std::string("NESZORVAT_TEST_WINDOW_ACTIONS=") + actions});
        });
    };
    // Both change a different setting at frame 5, and the second plays 200 frames more. A program
    // that wrote back its whole old copy of the settings would undo the other's change.
    auto first = play("5:volume=40", 300);
    auto second = play("5:scale=1", 500);
    EXPECT_EQ(first.get().exit_code, 0);
    EXPECT_EQ(second.get().exit_code, 0);
    const std::string settings = test::read_text(folder / "bin/config.ini");
    EXPECT_THAT(settings, HasSubstr("\nVolume = 40\n"));
    EXPECT_THAT(settings, HasSubstr("\nWindowScale = 1\n"));
    EXPECT_EQ(in_logs(".zip").size(), 2u);
    EXPECT_TRUE(in_logs(".partial").empty());
    EXPECT_EQ(in_logs(".log").size(), 2u);
}

} // namespace
