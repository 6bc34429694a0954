// The replay capture driven as the window drives it, on the real console with a made-up host: segments and
// why they begin, the per-frame lines, the environment, the archive at quit, and a re-run that repeats every
// recorded frame.
#include "state/cyc_replay.h"

#include <cstring>
#include <optional>
#include <regex>
#include <string>

#include <gmock/gmock.h>

#include "hardware/cyc_machine.h"
#include "mods/cyc_cheat.h"
#include "native/cyc_run.h"
#include "state/cyc_state.h"
#include "tests/state/machine_state.h"
#include "tests/support/captured.h"
#include "tests/support/files.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"
#include "util/zip.h"

namespace fs = std::filesystem;

namespace {

using test::captured;
using test::ScopedVariable;
using test::TempDir;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The host as the capture sees it: everything it reads can be changed by a test.
struct FakeHost {
    std::vector<std::string> notes, errors;
    // The width is read while frames run: raising it from 256 to 320 between two frames makes the
    // capture open a new segment.
    int32_t width = 256;
    std::string settings;
    std::string log; // the session log's path; empty: none
};
// The host callbacks are plain function pointers and cannot capture a fixture, so they reach the
// running test's host through this global. They dereference it unchecked, so it must be set for as
// long as kHost is installed.
FakeHost* g_host = nullptr;

// The null members are ones the capture must do without. With no mods callbacks, for instance, a
// segment packs three files and no mods selection.
const CycReplayHost kHost = {
    .note = [](const char* text) { g_host->notes.push_back(text); },
    .error = [](const char* text) { g_host->errors.push_back(text); },
    .log_path = [] { return g_host->log.c_str(); },
    .settings_path = [] { return g_host->settings.c_str(); },
    .mods_state_path = nullptr,
    .mods_enabled = nullptr,
    .mods_revision = nullptr,
    .settings_revision = nullptr,
    .taken_options = nullptr,
    .view_mode = nullptr,
    .hle_plan = nullptr,
    .game_input = nullptr,
    .video_mode = nullptr,
    .video_width = [] { return g_host->width; },
    .drawable_size =
        [](int32_t* width, int32_t* height) {
            *width = 768;
            *height = 720;
        },
    .set_disk_hook = nullptr,
    .user_folder = nullptr,
};

// The buttons of frame `f`: they change several times in every segment.
uint8_t pad_of(uint32_t f) {
    // The pad depends on the frame number alone, so a frame played again after a state load gets
    // the same buttons. Frame 0 gives 0x01, frame 60 gives 0x80 (60/37 is 1, 60/53 is 1, 60/71 is
    // 0) and frame 120 gives 0x09 (3, 2 and 1).
    return static_cast<uint8_t>(((f / 37) % 3 == 0 ? 0x01 : 0) | ((f / 53) % 2 ? 0x80 : 0) |
                                ((f / 71) % 2 ? 0x08 : 0));
}

// Holds one fake host, one folder for the archives and a freshly booted machine per test. A test
// calls cyc_replay_init itself, after setting its variables, then frames(), then
// cyc_replay_shutdown, and reads the result back through unpack.
class ReplayCapture : public testing::Test {
protected:
    void SetUp() override {
        // The global comes first, as the callbacks installed below read it. The settings file is
        // written before any recording starts, because its text is expected as a member of each
        // segment.
        g_host = &host_;
        host_.settings = (settings_folder_ / "config.ini").string();
        test::write_text(host_.settings, "[Video]\nscale=3\n");
        cyc_replay_set_host(&kHost);
        cyc_replay_set_config_path(nullptr);
        // Booting puts the frame counter back to 0; the expected FIRST_FRAME values and line
        // numbers count from there.
        test::boot(test::read_bytes(test::program_path("lantern")));
    }
    void TearDown() override {
        // The host is uninstalled before the global is cleared; in the other order a callback
        // could run on a null g_host.
        cyc_replay_set_host(nullptr);
        g_host = nullptr;
    }

    // One window pass: the frame begin with the pad, the frame, the frame end.
    void frames(int count) {
        for (; count > 0; --count) {
            // Running the frame advances cyc_ring_frame, so the pad must be worked out before it.
            // The recorded lines carry the same number from before the run.
            const uint8_t pad = pad_of(cyc_ring_frame);
            const uint8_t first[2] = {pad, 0}, second[4] = {pad, 0, 0, 0}, third[2] = {pad, 0};
            // The machine runs inside the callback, so the capture can work on both sides of the
            // frame. The callback has to run with recording off too, since tests count frames in
            // that state.
            cyc_replay_frame(0, first, second, third, [&] {
                cyc_set_controller(0, pad);
                cyc_run_frame();
            });
        }
    }

    fs::path only_archive() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            if (entry.path().extension() == ".zip") found.push_back(entry.path());
        // A wrong count fails the test without ending it, so the empty path below keeps found[0]
        // from being read when there is no archive. A leftover .partial folder has another
        // extension and is not counted.
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? fs::path() : found[0];
    }

    // The archive's members by name, in order.
    std::vector<std::pair<std::string, std::string>> unpack(const fs::path& archive) {
        const test::Bytes bytes = test::read_bytes(archive);
        std::vector<zorvat::mods::ZipEntry> entries;
        std::string error;
        EXPECT_TRUE(zorvat::mods::parse_zip(bytes, entries, &error)) << error;
        // Members are unpacked to a scratch folder and read back as text before it goes away, so
        // callers keep no paths into it.
        TempDir staging;
        EXPECT_TRUE(zorvat::mods::extract_zip(bytes, entries, staging.path(), &error)) << error;
        std::vector<std::pair<std::string, std::string>> members;
        // Walks the archive's own entry list, not a directory listing. Tests rely on this order to
        // index members as three per segment.
        for (const auto& entry : entries)
            members.emplace_back(entry.name, test::read_text(staging / entry.name));
        return members;
    }

    // Kept apart so that the settings file does not show up when a test lists the archive folder.
    // folder_ must also stay above replay_dir_, whose initializer uses its path.
    TempDir folder_, settings_folder_;
    FakeHost host_;
    // Default target for the archives. A test that wants another place declares a second
    // ScopedVariable of the same name in its body.
    ScopedVariable replay_dir_{"NESZORVAT_REPLAY_DIR", folder_.path().c_str()};
};

// Returns the rest of the line that starts with the key, spaces included, or "" when there is
// none. The leading newline in the search keeps a key from matching inside a line, and also means
// the very first line cannot be found.
std::string header_value(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + " ");
    if (at == std::string::npos) return "";
    // Skips the newline, the key and one space: for "\nWHY start\n" that is 3 + 2 = 5 characters,
    // which lands on the "s".
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

// With 200 frames to a segment, 600 frames give segments starting at 0, 200 and 400. The archive
// alone must then be enough to reproduce them: a checkpoint, the recorded pads and the hashes to
// compare with.
TEST_F(ReplayCapture, RecordsSegmentsPacksThemAndTheRunRepeatsFrameForFrame) {
    ScopedVariable length("NESZORVAT_REPLAY_SEGMENT_FRAMES", "200");
    const auto started = captured([] { cyc_replay_init("lantern"); });
    EXPECT_THAT(started.out,
                testing::MatchesRegex("\\[replay\\] recording to .*/lantern-replay-[0-9]{8}-[0-9]{6}-[0-9]+"
                                      "\\.zip \\(up to one hour or 256 MiB of checkpoints, finalized on "
                                      "quit\\)\n"));
    frames(600);
    const auto ended = captured([] { cyc_replay_shutdown(); });
    EXPECT_THAT(ended.out,
                HasSubstr("[replay] 600 frames in 3 segments (last 3); recording cost per frame: "));
    EXPECT_EQ(ended.err, "");

    const fs::path archive = only_archive();
    EXPECT_THAT(test::file_names(folder_.path()), ElementsAre(archive.filename().string())); // no .partial
    const auto members = unpack(archive);
    std::vector<std::string> names;
    for (const auto& [name, _] : members)
        names.push_back(name);
    // Member names are built from the archive's own stem, which holds a date and time, so the
    // expected list is derived from the file found.
    const std::string stem = archive.stem().string();
    ASSERT_THAT(names, ElementsAre(stem + "-000001.cycreplay", stem + "-000001.cycreplay.state",
                                   stem + "-000001.cycreplay.config.ini", stem + "-000002.cycreplay",
                                   stem + "-000002.cycreplay.state", stem + "-000002.cycreplay.config.ini",
                                   stem + "-000003.cycreplay", stem + "-000003.cycreplay.state",
                                   stem + "-000003.cycreplay.config.ini"));

    const char* const whys[] = {"start", "segment length", "segment length"};
    int checked = 0;
    for (int segment = 0; segment < 3; ++segment) {
        // Members come in threes: the text log, the checkpoint and the settings copy. Segment 1,
        // counted from 0, is therefore members 3, 4 and 5.
        const std::string& text = members[segment * 3].second;
        const std::string& state = members[segment * 3 + 1].second;
        EXPECT_EQ(members[segment * 3 + 2].second, "[Video]\nscale=3\n");
        // Searching backwards from position 0 can match only there, so this is a prefix test. The
        // segment number counts from 1 while the loop counts from 0.
        EXPECT_EQ(text.rfind("CYCREPLAY 2\nSEGMENT " + std::to_string(segment + 1) + "\nSESSION ", 0), 0u);
        EXPECT_EQ(header_value(text, "FIRST_FRAME"), std::to_string(segment * 200));
        EXPECT_EQ(header_value(text, "WHY"), whys[segment]);
        // The last three numbers are what the fake host answers: its width of 256 and the 768 by
        // 720 drawable.
        EXPECT_EQ(header_value(text, "VIDEO"), "0 256 768 720");
        EXPECT_EQ(header_value(text, "REGION"), "ntsc");
        ASSERT_NE(text.find("\nBEGIN\n"), std::string::npos);

        // Load the checkpoint, feed the I lines' pads and compare every frame with its H line.
        ASSERT_EQ(test::load_block(test::Bytes(state.begin(), state.end())), "");
        std::map<uint32_t, uint8_t> pads;
        std::vector<std::string> hashes;
        for (const std::string& line : test::split_lines(text)) {
            unsigned frame, bytes[8];
            // Nine conversions are the frame number and eight bytes. Other kinds of line stop
            // earlier and are passed over.
            if (std::sscanf(line.c_str(), "I %u %X %X %X %X %X %X %X %X", &frame, &bytes[0], &bytes[1],
                            &bytes[2], &bytes[3], &bytes[4], &bytes[5], &bytes[6], &bytes[7]) == 9)
                pads[frame] = static_cast<uint8_t>(bytes[6]);
            if (line.rfind("H ", 0) == 0) hashes.push_back(line);
        }
        // Checked before the loop, since a log short of H lines would otherwise pass with fewer
        // comparisons.
        ASSERT_EQ(hashes.size(), 200u);
        for (const std::string& expected : hashes) {
            const uint32_t frame = cyc_ring_frame;
            cyc_set_controller(0, pads.at(frame));
            cyc_run_frame();
            CycCpuState cpu{};
            cyc_cpu_state(&cpu);
            char line[160];
            // Rebuilds the H line character for character: the frame number from before the run,
            // then both state hashes, the CPU registers and the cycle count from after it.
            std::snprintf(line, sizeof line, "H %u %016llX %016llX %04X %02X %02X %02X %02X %02X %llu", frame,
                          static_cast<unsigned long long>(cyc_mem_state_hash()),
                          static_cast<unsigned long long>(cyc_hw_state_hash()), cpu.pc, cpu.a, cpu.x, cpu.y,
                          cpu.s, cpu.p, static_cast<unsigned long long>(cyc_cycle_count()));
            // Stops at the first difference. Once one frame has diverged, those after it start
            // from the wrong state and say nothing new.
            ASSERT_EQ(line, expected);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 600);
}

TEST_F(ReplayCapture, LoadsResizesAndCheatsOpenSegmentsOrAddLines) {
    // Characters unfit for a file name become dashes one for one: "My Game (EU)" turns into
    // "My-Game--EU-", and "-replay-" follows.
    const auto started = captured([] { cyc_replay_init("My Game (EU)"); });
    EXPECT_THAT(started.out, HasSubstr("/My-Game--EU--replay-"));
    frames(10);
    // Taken after frames 0 to 9, so the state stands at frame 10. Five more frames run before it
    // is loaded, which makes the load a real step back from 15 to 10.
    const test::Bytes block = test::save_block();
    frames(5);
    ASSERT_EQ(test::load_block(block), ""); // a quick-slot load
    frames(5);
    host_.width = 320; // a wider picture
    frames(5);
    // A cheat write before the frame begin comes ahead of that frame's lines.
    cyc_cheat_change_hook(0x0300, 0x12);
    // After the load, frames 10 to 14 and then the wide frames 15 to 19 have run, so the write
    // belongs to frame 20. It adds a line but opens no segment, hence the path still ends in
    // 000003.
    frames(3);
    EXPECT_THAT(cyc_replay_path(), testing::EndsWith("-000003.cycreplay"));
    EXPECT_TRUE(cyc_replay_active());
    captured([] { cyc_replay_shutdown(); });

    const auto members = unpack(only_archive());
    ASSERT_EQ(members.size(), 9u);
    EXPECT_EQ(header_value(members[0].second, "WHY"), "start");
    EXPECT_EQ(header_value(members[3].second, "WHY"), "save state loaded");
    EXPECT_EQ(header_value(members[3].second, "FIRST_FRAME"), "10");
    EXPECT_EQ(header_value(members[6].second, "WHY"), "settings changed");
    EXPECT_EQ(header_value(members[6].second, "VIDEO"), "0 320 768 720");
    const std::string& last = members[6].second;
    const size_t poke = last.find("P 20 0300 12\n");
    ASSERT_NE(poke, std::string::npos);
    // The search result must be exactly where the P line ends, so nothing may stand between the
    // write and the frame's E line.
    EXPECT_EQ(last.find("E 20 "), poke + std::strlen("P 20 0300 12\n"));
}

// Init alone opens no segment, and shutdown clears away whatever it prepared. The averages must
// come out as zeros even though there are no frames or checkpoints to divide by.
TEST_F(ReplayCapture, NoFrameRunNoArchiveAndNoFolder) {
    captured([] { cyc_replay_init("game"); });
    const auto ended = captured([] { cyc_replay_shutdown(); });
    EXPECT_THAT(ended.out,
                HasSubstr("[replay] 0 frames in 0 segments (last 0); recording cost per frame: 0.0 us "
                          "total (begin 0.0, hashes 0.0; checkpoints are 0.0 of begin); 0 checkpoints, "
                          "mean 0.00 ms, worst 0.00 ms"));
    EXPECT_TRUE(test::file_names(folder_.path()).empty());
}

TEST_F(ReplayCapture, EnvironmentSettings) {
    struct Case {
        const char* variable;
        const char* value;
        const char* printed; // in the start line, or "" when nothing starts
        int segments;        // after 620 frames
    };
    // Two segments from 620 frames mean a length between 310 and 619, which is what the default
    // gives. 300 is taken and splits them as 300, 300 and 20. Values too large, too small or with
    // trailing characters do not take effect as written, and the history size falls back to 256
    // MiB in the same way.
    const Case cases[] = {
        {"NESZORVAT_REPLAY_SEGMENT_FRAMES", "1000", "256 MiB", 2},
        {"NESZORVAT_REPLAY_SEGMENT_FRAMES", "300", "256 MiB", 3},
        {"NESZORVAT_REPLAY_SEGMENT_FRAMES", "300x", "256 MiB", 2},
        {"NESZORVAT_REPLAY_SEGMENT_FRAMES", "1", "256 MiB", 2},
        {"NESZORVAT_REPLAY_HISTORY_MIB", "64", "64 MiB", 2},
        {"NESZORVAT_REPLAY_HISTORY_MIB", "1", "256 MiB", 2},
        {"NESZORVAT_REPLAY_HISTORY_MIB", "300", "256 MiB", 2},
        {"NESZORVAT_REPLAY_RECORD", "0", "", 0},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(std::string(test_case.variable) + "=" + test_case.value);
        // Each case gets its own folder, so the check for one file is not upset by archives of
        // earlier cases. The machine is not booted again, so frame numbers run on from case to
        // case.
        TempDir folder;
        ScopedVariable dir("NESZORVAT_REPLAY_DIR", folder.path().c_str());
        ScopedVariable variable(test_case.variable, test_case.value);
        const auto started = captured([] { cyc_replay_init("game"); });
        if (*test_case.printed)
            EXPECT_THAT(started.out, HasSubstr(std::string("up to one hour or ") + test_case.printed));
        else
            EXPECT_EQ(started.out, "");
        // Run for the disabled case too: the game must go on, with nothing printed and nothing
        // written.
        frames(620);
        const auto ended = captured([] { cyc_replay_shutdown(); });
        if (test_case.segments) {
            EXPECT_THAT(ended.out, HasSubstr("in " + std::to_string(test_case.segments) + " segments"));
            EXPECT_EQ(test::file_names(folder.path()).size(), 1u);
        } else {
            EXPECT_EQ(ended.out, "");
            EXPECT_TRUE(test::file_names(folder.path()).empty());
        }
    }
}

// Without a folder named for the replays, the archive goes beside the session log, wherever it went (a
// read-only install keeps the log under the state folder).
TEST_F(ReplayCapture, TheArchiveGoesBesideTheSessionLog) {
    TempDir logs, elsewhere;
    host_.log = (logs / "neszorvat-1.log").string();
    test::write_text(host_.log, "log\n");
    // An empty value has to count as no folder named. The diagnostics folder is set as well, to
    // show that the log's folder is preferred to it.
    ScopedVariable no_replay_dir("NESZORVAT_REPLAY_DIR", "");
    ScopedVariable diagnostics("NESZORVAT_DIAGNOSTICS_DIR", elsewhere.path().c_str());
    captured([] { cyc_replay_init("game"); });
    frames(5);
    captured([] { cyc_replay_shutdown(); });
    // The log folder is local to this test and ends before TearDown, so the host stops naming a
    // file in it.
    host_.log.clear();
    std::vector<std::string> zips;
    for (const std::string& name : test::file_names(logs.path()))
        if (name.ends_with(".zip")) zips.push_back(name);
    EXPECT_EQ(zips.size(), 1u) << testing::PrintToString(test::file_names(logs.path()));
    EXPECT_TRUE(test::file_names(elsewhere.path()).empty());
}

TEST_F(ReplayCapture, AFileForAFolderLeavesTheGameRunning) {
    // A path that exists but is a regular file: no folder can be created there or below it.
    test::write_text(folder_ / "not-a-folder", "x");
    ScopedVariable dir("NESZORVAT_REPLAY_DIR", (folder_ / "not-a-folder").c_str());
    const auto started = captured([] { cyc_replay_init("game"); });
    EXPECT_EQ(started.err, "[replay] no writable diagnostics folder; replay recording is off\n");
    frames(3);
    // Three frames after a boot at 0, so the frame callback still ran although recording was
    // refused.
    EXPECT_EQ(cyc_ring_frame, 3u);
    EXPECT_FALSE(cyc_replay_active());
}

TEST_F(ReplayCapture, ASlowWriterLosesNoFrame) {
    // The worker is held back while frames keep coming, so they pile up in the queue. Nothing may
    // be reported as lost, and shutdown must wait for the backlog.
    ScopedVariable delay("ZORVAT_DIAGNOSTICS_TEST_WRITER_DELAY_US", "2000");
    ScopedVariable length("NESZORVAT_REPLAY_SEGMENT_FRAMES", "100");
    captured([] { cyc_replay_init("game"); });
    const auto during = captured([this] { frames(300); });
    EXPECT_EQ(during.err, "");
    const auto ended = captured([] { cyc_replay_shutdown(); });
    EXPECT_EQ(ended.err, "");
    EXPECT_TRUE(host_.errors.empty());
    // Adds one for each line starting with "H ", over the three segments of 100 frames. A dropped
    // frame would make the sum smaller than 300.
    int hash_lines = 0;
    for (const auto& [name, text] : unpack(only_archive()))
        if (name.ends_with(".cycreplay"))
            for (const std::string& line : test::split_lines(text))
                hash_lines += line.rfind("H ", 0) == 0;
    EXPECT_EQ(hash_lines, 300);
}

TEST_F(ReplayCapture, AStoppedSessionPrintsOnceAndKeepsTheRecoveryFiles) {
    captured([] { cyc_replay_init("game"); });
    frames(5);
    // Writes are cut short, as on a full disk.
    std::optional<test::FileSizeLimit> full_disk;
    // The limit starts only after five good frames, so a recording is already under way when
    // writing fails.
    full_disk.emplace(4096);
    // 700 frames go past the default segment length, so at least one segment change falls into
    // this stretch. A stopped recording must not report itself again there.
    const auto during = captured([this] { frames(700); });
    // Lifted before shutdown, so the missing archive is due to the recording having stopped and
    // not to a limit still in force.
    full_disk.reset();
    const std::regex stop_line("\\[replay\\] recording stopped: ");
    const auto stops = std::distance(std::sregex_iterator(during.err.begin(), during.err.end(), stop_line),
                                     std::sregex_iterator());
    EXPECT_EQ(stops, 1) << during.err;
    // Starts as true so that the check below can pass only on a false returned by shutdown.
    bool archived = true;
    captured([&] { archived = cyc_replay_shutdown(); });
    EXPECT_FALSE(archived);
    ASSERT_FALSE(host_.errors.empty());
    EXPECT_THAT(host_.errors.back(), HasSubstr("[replay] could not finalize ZIP. Recovery files in "));
    const std::vector<std::string> names = test::file_names(folder_.path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_THAT(names[0], testing::EndsWith(".partial"));
    EXPECT_FALSE(test::file_names(folder_ / names[0]).empty());

    // The next recording packs what this one kept beside its own folder.
    captured([] { cyc_replay_init("game"); });
    // Drops the ".partial" ending: a folder "x.partial" must have become "x.zip". This is checked
    // before the second shutdown, so it is init that does the packing.
    const std::string kept = names[0].substr(0, names[0].size() - std::strlen(".partial"));
    EXPECT_TRUE(fs::is_regular_file(folder_ / (kept + ".zip")));
    EXPECT_FALSE(fs::exists(folder_ / names[0]));
    captured([] { cyc_replay_shutdown(); });
}

TEST_F(ReplayCapture, TheModsSelectionComesFromTheCatalogInUse) {
    // Static because the host takes plain function pointers: a lambda without captures can still
    // use a static variable.
    static std::string selection;
    selection = (settings_folder_ / "my-mods" / "state.toml").string();
    fs::create_directories(settings_folder_ / "my-mods");
    test::write_text(selection, "[selection]\n");
    CycReplayHost with_mods = kHost;
    with_mods.mods_enabled = [] { return true; };
    with_mods.mods_state_path = [] { return selection.c_str(); };
    cyc_replay_set_host(&with_mods);
    captured([] { cyc_replay_init("game"); });
    frames(2);
    captured([] { cyc_replay_shutdown(); });
    const auto members = unpack(only_archive());
    // The usual three files plus the selection. It is packed as .mods.toml although the source is
    // called state.toml, so the member name does not follow the source's.
    ASSERT_EQ(members.size(), 4u);
    EXPECT_THAT(members[3].first, testing::EndsWith(".cycreplay.mods.toml"));
    EXPECT_EQ(members[3].second, "[selection]\n");
    EXPECT_EQ(header_value(members[0].second, "MODS"), "1");
}

} // namespace
