// The flat interface of the diagnostic session: creation and destruction, the environment and folder
// services, and every operation's answers, for callers that see only C.
#include "state/session_c.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include <gmock/gmock.h>

#include "state/session_c/handle.h"
#include "tests/state/session_c_use.h"
#include "tests/state/writer_fixtures.h"
#include "tests/support/scoped.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace zorvat::diagnostics {
namespace {

using test::read_text;
using test::write_text;
using testing::ElementsAre;

// Drops the text that destroy answers. A test that wants this text passes release() to destroy
// itself, so that the handle does not destroy the session a second time.
struct Destroy {
    void operator()(ZorvatDiagSession* session) const { zorvat_diag_session_destroy(session); }
};
using Handle = std::unique_ptr<ZorvatDiagSession, Destroy>;

// Failures print a line each; these tests look at the answers instead.
class FlatSessionTest : public testing::Test {
protected:
    // GoogleTest allows one capture of stderr at a time, so TearDown has to end this one before
    // the next test begins its own. Handles are locals of the test bodies and are gone by then, so
    // what their destruction prints is captured too.
    void SetUp() override {
        testing::internal::CaptureStderr();
        zorvat_diag_session_streaming_profile(&options, folder_text.c_str(), "s");
    }
    void TearDown() override { testing::internal::GetCapturedStderr(); }

    Handle create() { return Handle(zorvat_diag_session_create(&options)); }
    // For tests that need a working session: create() alone also hands out sessions that have
    // already stopped.
    Handle create_recording() {
        Handle session = create();
        EXPECT_TRUE(zorvat_diag_session_recording(session.get()));
        return session;
    }
    static bool begin(ZorvatDiagSession* session) {
        return zorvat_diag_session_begin(session, "HEADER\n", nullptr, 0, nullptr, 0);
    }

    test::TempDir temp;
    // The options keep a bare pointer into this string, so it has to live as long as they do. It
    // is declared after `temp` because its initializer uses it.
    const std::string folder_text = temp / "replays";
    ZorvatDiagSessionOptions options{};
};

TEST_F(FlatSessionTest, ACallerInCRecordsSegments) {
    EXPECT_EQ(zorvat_c_record_two_segments(folder_text.c_str()), 0);
    // The cast matches %llx on platforms where a 64-bit integer is an unsigned long. The padding
    // to 16 digits is part of the file's format.
    const std::string hash = text_format("%016llx", static_cast<unsigned long long>(replay_hash("pad", 3)));
    EXPECT_EQ(read_text(temp / "replays/c-000001.cycreplay"),
              "HEADER\nI\nH 0 " + hash + "\nI\nH 1 " + hash + "\n");
    EXPECT_EQ(read_text(temp / "replays/c-000002.cycreplay.state"), "state");
    EXPECT_EQ(read_text(temp / "replays/c-000002.cycreplay.mods.toml"), "mods\n");
}

TEST_F(FlatSessionTest, TheStreamingProfileKeepsItsTexts) {
    zorvat_diag_session_streaming_profile(nullptr, "f", "n"); // does nothing
    ZorvatDiagSessionOptions filled;
    // Filling the record with a pattern first shows that the profile sets every field checked
    // below; a field it skipped would still hold $A5 bytes. That matters most for `extension`,
    // which must become null.
    std::memset(&filled, 0xA5, sizeof filled);
    const char* folder = "folder";
    const char* name = "name";
    zorvat_diag_session_streaming_profile(&filled, folder, name);
    // Compares pointers, not characters: the profile stores the caller's own pointers and copies
    // no text.
    EXPECT_EQ(filled.folder, folder);
    EXPECT_EQ(filled.name, name);
    EXPECT_EQ(filled.extension, nullptr);
    EXPECT_EQ(std::tuple(filled.number_width, filled.first_segment, filled.frames_per_segment,
                         filled.max_segments, filled.queue_bytes, filled.history_bytes,
                         filled.checkpoint_bytes, filled.streaming),
              std::tuple(6u, 1u, 600u, 360u, 16 * test::kMiB, 256 * test::kMiB, 16 * test::kMiB, 1u));
}

TEST_F(FlatSessionTest, CreationFillsWhatTheRecordLeavesOut) {
    // A null record has no name, so the session has stopped.
    Handle unnamed(zorvat_diag_session_create(nullptr));
    // Even a failed creation returns a handle, so that the caller can ask it for the reason.
    ASSERT_TRUE(unnamed);
    EXPECT_FALSE(zorvat_diag_session_recording(unnamed.get()) || begin(unnamed.get()));
    EXPECT_STREQ(zorvat_diag_session_error(unnamed.get()), "invalid diagnostic session name");
    EXPECT_STREQ(zorvat_diag_session_destroy(unnamed.release()), "invalid diagnostic session name");

    // A null extension keeps ".replay"; the numbers are taken as they are.
    options.first_segment = 7;
    // Width 3 pads segment 7 to "007" in the path below.
    options.number_width = 3;
    Handle session = create_recording();
    ASSERT_TRUE(begin(session.get()));
    char path[1024];
    ASSERT_TRUE(zorvat_diag_session_segment_path(session.get(), path, sizeof path));
    EXPECT_EQ(path, folder_text + "/s-007.replay");
}

TEST_F(FlatSessionTest, OnlyStreamingOneStopsAtAFullQueue) {
    // The value 2 shows that only exactly 1 means streaming: it behaves like 0 and does not count
    // as just any true value.
    for (const uint32_t streaming : {0u, 1u, 2u}) {
        options.streaming = streaming;
        options.queue_bytes = test::kSmallQueue;
        Handle session = create_recording();
        const test::StalledDisk disk;
        // A named copy, because `stall` points into its strings. The disk is declared after the
        // session, so it is destroyed first on each pass, and the session is torn down once the
        // stall object is gone.
        const ReplayWriter::Sidecars pipe = disk.sidecars();
        const ZorvatReplaySidecar stall[] = {{pipe[0].first.c_str(), ".stall"}};
        ASSERT_TRUE(zorvat_diag_session_begin(session.get(), "HEADER\n", stall, 1, nullptr, 0));
        // A queued line costs its text plus kCommandCost, so this one uses the free bytes exactly
        // and even a short line after it finds no room. The stalled sidecar copy keeps the writer
        // from emptying the queue in between.
        const std::string filling(session->session->free_bytes() - test::kCommandCost, 'x');
        ASSERT_TRUE(zorvat_diag_session_line(session.get(), filling.c_str()));
        EXPECT_FALSE(zorvat_diag_session_line(session.get(), "lost\n"));
        // With streaming 1 the lost line ends the recording and counts no gap. Otherwise the
        // session goes on recording and counts one.
        EXPECT_EQ(zorvat_diag_session_recording(session.get()), streaming != 1) << streaming;
        EXPECT_EQ(zorvat_diag_session_gaps(session.get()), streaming == 1 ? 0u : 1u);
    }
}

TEST_F(FlatSessionTest, EveryOperationRefusesANullHandle) {
    // Offered to the calls that fill a buffer; the last check shows that none of them wrote to it.
    char buffer[8] = "kept";
    const ZorvatReplayPart part{"x", 1, false};
    EXPECT_EQ(zorvat_diag_session_next_segment(nullptr), 0u);
    EXPECT_FALSE(zorvat_diag_session_begin(nullptr, "H\n", nullptr, 0, nullptr, 0));
    EXPECT_FALSE(zorvat_diag_session_snapshot(nullptr, "x", 1, 'K'));
    EXPECT_FALSE(zorvat_diag_session_snapshot_raw(nullptr, "x", 1));
    EXPECT_FALSE(zorvat_diag_session_line(nullptr, "x\n"));
    EXPECT_FALSE(zorvat_diag_session_frame(nullptr, 0, &part, 1));
    EXPECT_FALSE(zorvat_diag_session_end(nullptr));
    zorvat_diag_session_completed_frame(nullptr);
    EXPECT_FALSE(zorvat_diag_session_needs_segment(nullptr, 0, 0));
    zorvat_diag_session_accept_epoch(nullptr, 1);
    EXPECT_FALSE(zorvat_diag_session_ready(nullptr));
    EXPECT_FALSE(zorvat_diag_session_recording(nullptr));
    EXPECT_FALSE(zorvat_diag_session_segment_open(nullptr));
    EXPECT_EQ(zorvat_diag_session_segment(nullptr), 0u);
    EXPECT_EQ(zorvat_diag_session_oldest_segment(nullptr), 0u);
    EXPECT_EQ(zorvat_diag_session_gaps(nullptr), 0u);
    EXPECT_FALSE(zorvat_diag_session_segment_path(nullptr, buffer, sizeof buffer));
    EXPECT_STREQ(zorvat_diag_session_error(nullptr), "no diagnostics session");
    zorvat_diag_session_stop(nullptr, "why");
    EXPECT_FALSE(zorvat_diag_session_report(nullptr, "s", 1, nullptr, 0, 0, "note", buffer, sizeof buffer));
    // Null is also the answer for a session that ended without an error, so destroying a null
    // handle looks like success.
    EXPECT_EQ(zorvat_diag_session_destroy(nullptr), nullptr);
    EXPECT_STREQ(buffer, "kept");
}

TEST_F(FlatSessionTest, ForwardsToTheSession) {
    Handle session = create_recording();
    ZorvatDiagSession* flat = session.get();
    EXPECT_EQ(zorvat_diag_session_next_segment(flat), 1u);
    // Without an open segment a line is refused, but this does not stop the session: the begin on
    // the next statement still succeeds.
    EXPECT_FALSE(zorvat_diag_session_segment_open(flat) || zorvat_diag_session_line(flat, "early\n"));
    EXPECT_TRUE(zorvat_diag_session_ready(flat) && begin(flat) && zorvat_diag_session_segment_open(flat));
    EXPECT_EQ(zorvat_diag_session_next_segment(flat), 2u);
    EXPECT_TRUE(zorvat_diag_session_snapshot(flat, "abc", 3, 'K') &&
                zorvat_diag_session_snapshot_raw(flat, "raw", 3));

    // Up to 12 parts; 13 are refused before anything is stored or stopped.
    std::vector<ZorvatReplayPart> parts(13, ZorvatReplayPart{"abc", 3, false});
    // With no earlier hash to repeat, the second part is written as sixteen zeros, as the H 9 line
    // below shows.
    parts[1].unchanged = true; // repeats the hash of that place, of which there is none yet
    EXPECT_FALSE(zorvat_diag_session_frame(flat, 7, parts.data(), 13));
    // A null list is refused only together with a count above 0. Frame 8 passes null with 0 parts
    // and becomes a bare "H 8", while frame 7 never reaches the file.
    EXPECT_FALSE(zorvat_diag_session_frame(flat, 7, nullptr, 1));
    EXPECT_TRUE(zorvat_diag_session_frame(flat, 8, nullptr, 0));
    EXPECT_TRUE(zorvat_diag_session_frame(flat, 9, parts.data(), 2));
    EXPECT_FALSE(zorvat_diag_session_line(flat, nullptr));
    EXPECT_TRUE(zorvat_diag_session_recording(flat));

    // Epoch 0 is the one a new session already has. Epoch 1 asks for a new segment until it is
    // accepted; the third argument is the same in the calls before and after, so the epoch alone
    // changes the answer.
    EXPECT_FALSE(zorvat_diag_session_needs_segment(flat, 0, 0));
    EXPECT_TRUE(zorvat_diag_session_needs_segment(flat, 1, UINT64_MAX));
    zorvat_diag_session_accept_epoch(flat, 1);
    EXPECT_FALSE(zorvat_diag_session_needs_segment(flat, 1, UINT64_MAX));
    // Ending twice succeeds: with no segment open there is nothing left to do.
    EXPECT_TRUE(zorvat_diag_session_end(flat) && zorvat_diag_session_end(flat));
    EXPECT_EQ(zorvat_diag_session_destroy(session.release()), nullptr);
    // The raw snapshot leaves no S line, and the refused lines and frames leave no trace. The S
    // line and the first part of frame 9 share a hash because both cover the bytes "abc".
    EXPECT_EQ(read_text(folder_text + "/s-000001.replay"),
              "HEADER\nS 0 3 4d406d7a5eb2181b K\nH 8\nH 9 4d406d7a5eb2181b 0000000000000000\n");
}

TEST_F(FlatSessionTest, BeginSkipsEmptySidecarsAndKeepsTheOrder) {
    write_text(temp / "b.ini", "B");
    write_text(temp / "a.ini", "A");
    const std::string b = temp / "b.ini", a = temp / "a.ini";
    // Two copies to one name: the one that comes later in the list wins.
    const ZorvatReplaySidecar copies[] = {{b.c_str(), ".b"},    {"", ".empty"},     {nullptr, ".null"},
                                          {a.c_str(), nullptr}, {b.c_str(), ".ab"}, {a.c_str(), ".ab"}};
    // An empty text writes no file, so ".w-empty" is missing from the names below. Of the two
    // texts for ".w" the later one, "V", stays.
    const ZorvatReplaySidecar writes[] = {{"W", ".w"}, {"", ".w-empty"}, {"V", ".w"}};
    Handle session = create_recording();
    // A null header is refused, and so is a null list whose count is not 0. These refusals use up
    // no segment number: the segment stays 0, and the first accepted begin still gets number 1.
    EXPECT_FALSE(zorvat_diag_session_begin(session.get(), nullptr, nullptr, 0, nullptr, 0));
    EXPECT_FALSE(zorvat_diag_session_begin(session.get(), "H\n", nullptr, 2, nullptr, 0));
    EXPECT_FALSE(zorvat_diag_session_begin(session.get(), "H\n", nullptr, 0, nullptr, 1));
    EXPECT_EQ(zorvat_diag_session_segment(session.get()), 0u);
    ASSERT_TRUE(zorvat_diag_session_begin(session.get(), "H\n", copies, 6, writes, 3));
    // A count of 0 leaves the list unread, even with a valid pointer, so the second segment gets
    // no sidecars from either list. It also begins while the first is still open, with no call to
    // end between them.
    ASSERT_TRUE(zorvat_diag_session_begin(session.get(), "H2\n", copies, 0, writes, 0));
    EXPECT_EQ(zorvat_diag_session_destroy(session.release()), nullptr);
    // Each segment has its ".state" file although no snapshot was taken.
    EXPECT_THAT(test::file_names(folder_text),
                ElementsAre("s-000001.replay", "s-000001.replay.ab", "s-000001.replay.b",
                            "s-000001.replay.state", "s-000001.replay.w", "s-000002.replay",
                            "s-000002.replay.state"));
    EXPECT_EQ(read_text(folder_text + "/s-000001.replay.ab"), "A");
    EXPECT_EQ(read_text(folder_text + "/s-000001.replay.w"), "V");
    EXPECT_EQ(read_text(folder_text + "/s-000002.replay"), "H2\n");
}

TEST_F(FlatSessionTest, TheSegmentPathMustFitWithItsTerminator) {
    Handle session = create_recording();
    ASSERT_TRUE(begin(session.get()));
    const std::string path = folder_text + "/s-000001.replay";
    // Two bytes longer than the path: one for the terminator, and one beyond it that must still be
    // '#' after the successful call.
    std::string buffer(path.size() + 2, '#');
    // One byte short, the call refuses and leaves the buffer untouched instead of cutting the
    // path.
    EXPECT_FALSE(zorvat_diag_session_segment_path(session.get(), buffer.data(), path.size()));
    EXPECT_EQ(buffer, std::string(path.size() + 2, '#'));
    EXPECT_FALSE(zorvat_diag_session_segment_path(session.get(), nullptr, 100));
    EXPECT_FALSE(zorvat_diag_session_segment_path(session.get(), buffer.data(), 0));
    ASSERT_TRUE(zorvat_diag_session_segment_path(session.get(), buffer.data(), path.size() + 1));
    EXPECT_EQ(buffer, path + '\0' + '#');
}

TEST_F(FlatSessionTest, TheErrorTextInItsOrder) {
    Handle session = create_recording();
    ZorvatDiagSession* flat = session.get();
    EXPECT_EQ(zorvat_diag_session_error(flat), nullptr);

    // The session's own error, then "recording stopped" once shut down cleanly.
    zorvat_diag_session_stop(flat, nullptr);
    EXPECT_FALSE(zorvat_diag_session_recording(flat));
    EXPECT_STREQ(zorvat_diag_session_error(flat), "stopped");
    zorvat_diag_session_stop(flat, "by hand");
    EXPECT_STREQ(zorvat_diag_session_error(flat), "by hand");
    EXPECT_TRUE(flat->failure.empty()); // a stop is not a failure of an operation

    // A clean shutdown leaves no error of its own, yet the session no longer records, so the text
    // says just that.
    Handle clean = create_recording();
    clean->session->shutdown();
    EXPECT_STREQ(zorvat_diag_session_error(clean.get()), "recording stopped");

    // A raised failure outranks everything.
    EXPECT_FALSE(
        guarded(flat, false, [](DiagnosticSession&) -> bool { throw std::length_error("too long"); }));
    EXPECT_STREQ(zorvat_diag_session_error(flat), "too long");
    EXPECT_STREQ(zorvat_diag_session_destroy(session.release()), "too long");
}

TEST_F(FlatSessionTest, ARaisedFailureStopsTheSessionWithItsText) {
    // The text comes from what() for anything derived from std::exception. The thrown 42 has none,
    // so it gets the general text.
    const struct {
        std::function<bool(DiagnosticSession&)> operation;
        const char* failure;
    } cases[] = {
        {[](DiagnosticSession&) -> bool { throw std::bad_alloc(); }, "std::bad_alloc"},
        {[](DiagnosticSession&) -> bool { throw std::runtime_error("disk"); }, "disk"},
        {[](DiagnosticSession&) -> bool { throw 42; }, "diagnostics session failure"},
    };
    for (const auto& each : cases) {
        Handle session = create_recording();
        ASSERT_TRUE(begin(session.get()));
        // guarded() catches the exception and answers the fallback it was given, here false, so
        // nothing is thrown into a C caller.
        EXPECT_FALSE(guarded(session.get(), false, each.operation));
        EXPECT_FALSE(zorvat_diag_session_recording(session.get()) ||
                     zorvat_diag_session_line(session.get(), "x\n"));
        EXPECT_STREQ(zorvat_diag_session_error(session.get()), each.failure);
        // The session's own message carries a prefix, while the flat interface answers the bare
        // text.
        EXPECT_EQ(session->session->message(), std::string("Diagnostics stopped: ") + each.failure);
        EXPECT_STREQ(zorvat_diag_session_destroy(session.release()), each.failure);
    }
}

TEST_F(FlatSessionTest, DestroyAnswersWhyTheSessionStopped) {
    Handle clean = create_recording();
    ASSERT_TRUE(begin(clean.get()));
    EXPECT_EQ(zorvat_diag_session_destroy(clean.release()), nullptr);

    Handle stopped = create_recording();
    zorvat_diag_session_stop(stopped.get(), "enough");
    EXPECT_STREQ(zorvat_diag_session_destroy(stopped.release()), "enough");

    // Each thread keeps its own last answer.
    Handle here = create_recording(), there = create_recording();
    zorvat_diag_session_stop(here.get(), "here");
    zorvat_diag_session_stop(there.get(), "there");
    // The text stays readable after its session is gone. join() makes the other thread's destroy
    // finish before the comparison, so an answer shared between threads would show "there" here.
    const char* here_text = zorvat_diag_session_destroy(here.release());
    std::thread([&] { EXPECT_STREQ(zorvat_diag_session_destroy(there.release()), "there"); }).join();
    EXPECT_STREQ(here_text, "here");
}

// --- The environment and folders

TEST_F(FlatSessionTest, GetenvDeliversOnlyAWholeValue) {
    const test::ScopedVariable empty("ZORVAT_TEST_EMPTY", "");
    const test::ScopedVariable value("ZORVAT_TEST_VALUE", "abcd");
    unsetenv("ZORVAT_TEST_UNSET");
    // The size includes the terminator: "abcd" needs 5 bytes, and 4 are refused. A variable set to
    // nothing is answered like one that is not set.
    const struct {
        const char* name;
        bool with_buffer;
        uint64_t size;
        bool delivered;
    } cases[] = {
        {.name = "ZORVAT_TEST_VALUE", .with_buffer = true, .size = 5, .delivered = true},
        {.name = "ZORVAT_TEST_VALUE", .with_buffer = true, .size = 4, .delivered = false},
        {.name = "ZORVAT_TEST_VALUE", .with_buffer = true, .size = 0, .delivered = false},
        {.name = "ZORVAT_TEST_VALUE", .with_buffer = false, .size = 8, .delivered = false},
        {.name = "ZORVAT_TEST_EMPTY", .with_buffer = true, .size = 8, .delivered = false},
        {.name = "ZORVAT_TEST_UNSET", .with_buffer = true, .size = 8, .delivered = false},
        {.name = "", .with_buffer = true, .size = 8, .delivered = false},
        {.name = nullptr, .with_buffer = true, .size = 8, .delivered = false},
    };
    for (const auto& each : cases) {
        char buffer[8] = "#######";
        EXPECT_EQ(zorvat_diag_getenv(each.name, each.with_buffer ? buffer : nullptr, each.size),
                  each.delivered);
        // A refusal must leave the buffer as it was, not shortened or emptied.
        EXPECT_STREQ(buffer, each.delivered ? "abcd" : "#######") << (each.name ? each.name : "null");
    }
}

TEST_F(FlatSessionTest, PrepareFolderAnswersTheAbsoluteNormalPath) {
    // Relative names resolve against the working folder, so this keeps whatever the cases create
    // inside the temporary folder.
    const test::ScopedWorkingFolder here(temp.path());
    // A plain file can be neither the folder itself nor a parent of one, which the cases "file"
    // and "file/below" try.
    write_text(temp / "file", "");
    const struct {
        std::string given;
        std::string answer; // empty: refused
    } cases[] = {
        {"made/deep/", temp.path().string() + "/made/deep"},
        {"./made/../other//x", temp.path().string() + "/other/x"},
        {temp.path().string() + "/abs/", temp.path().string() + "/abs"},
        {"back\\slash", temp.path().string() + "/back\\slash"}, // a byte of a name here
        {"caf\xE9", temp.path().string() + "/caf\xE9"},         // names are bytes, UTF-8 or not
        {"file", ""},
        {"file/below", ""},
        {"", ""},
    };
    for (const auto& each : cases) {
        char buffer[1024] = "#";
        // The answer drops "." and "..", doubled slashes and a trailing slash:
        // "./made/../other//x" ends in "/other/x". A refused name leaves the '#' in the buffer.
        EXPECT_EQ(zorvat_diag_prepare_folder(each.given.c_str(), buffer, sizeof buffer), !each.answer.empty())
            << each.given;
        EXPECT_EQ(buffer, each.answer.empty() ? "#" : each.answer);
        EXPECT_TRUE(each.answer.empty() || fs::is_directory(each.answer));
    }
    EXPECT_FALSE(zorvat_diag_prepare_folder(nullptr, nullptr, 0));
    EXPECT_THAT(test::file_names(temp.path()),
                ElementsAre("abs", "back\\slash", "caf\xE9", "file", "made", "other"));
    EXPECT_THAT(test::file_names(temp / "made/deep"), testing::IsEmpty()); // the probe went again

    // No room for the terminator: refused, though the folder is made.
    const std::string answer = temp.path().string() + "/tight";
    std::string buffer(answer.size(), '#');
    EXPECT_FALSE(zorvat_diag_prepare_folder("tight", buffer.data(), answer.size()));
    EXPECT_EQ(buffer, std::string(answer.size(), '#'));
    EXPECT_TRUE(fs::is_directory(temp / "tight"));
    // One more byte makes room for the terminator. The folder exists by now, and preparing it
    // again succeeds.
    buffer.resize(answer.size() + 1);
    EXPECT_TRUE(zorvat_diag_prepare_folder("tight", buffer.data(), buffer.size()));
    EXPECT_EQ(buffer, answer + '\0');
}

TEST_F(FlatSessionTest, TheProbeNeverWritesThroughALink) {
    const fs::path folder = temp / "folder";
    fs::create_directories(folder);
    // Must be the very name that zorvat_diag_prepare_folder uses for its probe in this process.
    // With another name the links below would not be in its way, and the test would pass without
    // proving anything.
    const fs::path probe = folder / text_format(".zorvat-diag-probe-%d", getpid());
    write_text(temp / "precious", "keep me");
    // Following the first link would overwrite "precious"; following the dangling one would create
    // "nothing". Both passes use the same probe name, so the second link can be made only because
    // the first call removed its link.
    for (const bool dangling : {false, true}) {
        fs::create_symlink(dangling ? temp / "nothing" : temp / "precious", probe);
        char buffer[1024];
        EXPECT_TRUE(zorvat_diag_prepare_folder(folder.c_str(), buffer, sizeof buffer));
        EXPECT_EQ(read_text(temp / "precious"), "keep me");
        EXPECT_FALSE(fs::exists(temp / "nothing"));
        // symlink_status looks at the link itself. A plain exists(probe) follows links and would
        // answer false for a dangling one that was still there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(probe)));
    }
    // A folder in the way cannot be unlinked, so the folder is not proven.
    fs::create_directory(probe);
    char buffer[1024];
    EXPECT_FALSE(zorvat_diag_prepare_folder(folder.c_str(), buffer, sizeof buffer));
}

} // namespace
} // namespace zorvat::diagnostics
