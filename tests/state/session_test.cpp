// The diagnostic session: segments, the bounded history, gaps and stops, and the legacy layout.
#include "state/session.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <optional>
#include <tuple>

#include <gmock/gmock.h>

#include "state/session/impl.h"
#include "tests/state/session_fixture.h"
#include "tests/state/writer_fixtures.h"
#include "tests/support/scoped.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace zorvat::diagnostics {
namespace {

using test::kCommandCost;
using test::kMiB;
using test::kSmallQueue;
using test::read_text;
using test::write_text;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Sidecars = DiagnosticSession::Sidecars;
using Status = DiagnosticSession::Status;

// Tells which files of a folder were deleted, in the order it happened.
class DeletionWatch {
public:
    // The folder must exist by now, since inotify cannot watch a missing path. Deletions from
    // before this call are not reported.
    explicit DeletionWatch(const fs::path& folder) {
        EXPECT_GE(inotify_add_watch(events_.get(), folder.c_str(), IN_DELETE), 0);
    }

    // Returns the names since the last call. With nothing queued, the non-blocking read gives -1,
    // the loop does not run and the list is empty. A session deletes on its writer thread, so a
    // test drains it before asking.
    std::vector<std::string> take() {
        // The casts below need the buffer aligned for inotify_event, which a plain char array does
        // not promise.
        alignas(inotify_event) char buffer[4096];
        const ssize_t size = ::read(events_.get(), buffer, sizeof buffer);
        std::vector<std::string> names;
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            names.emplace_back(event->name);
            // The name field has a variable length, and len includes its zero padding. An event
            // for "s-000001.replay" is 16 bytes of header plus 16 of name, so the next one starts
            // 32 bytes on.
            at += sizeof *event + event->len;
        }
        return names;
    }

private:
    // Without IN_NONBLOCK, a take() that expects no deletions would wait forever.
    FileDescriptor events_{inotify_init1(IN_NONBLOCK)};
};

// Standard error must hold one line for each `expect_stopped` of a test, and nothing else.
class DiagnosticSessionTest : public test::SessionFixture {
protected:
    DiagnosticSessionTest() : SessionFixture("made/on demand", DiagnosticSession::streaming_profile) {}

    // The options must be set before start(), which builds the session from them.
    void start_with_small_queue(bool streaming) {
        options.queue_bytes = kSmallQueue;
        options.streaming = streaming;
        start();
    }

    // Each copy pairs a source path with a suffix, and each write pairs the text itself with a
    // suffix. Both end up beside the segment, under its file name plus that suffix.
    bool begin(const Sidecars& copies = {}, const Sidecars& writes = {}) {
        return session->begin_segment(test::segment_header, copies, writes);
    }
    // True means only that the bytes were accepted for the writer. The write may still fail later,
    // as in AFullDisk.
    bool checkpoint(size_t size) { return session->snapshot_raw(std::string(size, 'c').data(), size); }

    // With the disk stalled: queues a line that leaves exactly `free_bytes`, and returns it.
    std::string fill_queue(uint64_t free_bytes = 0) {
        // A queued line costs its length plus kCommandCost, so both are taken off the free space.
        // The caller must ask for at least kCommandCost less than is free, or the unsigned
        // subtraction wraps. There is no newline, so a later gap line follows directly on the
        // filling.
        const std::string filling(session->free_bytes() - free_bytes - kCommandCost, 'x');
        EXPECT_TRUE(session->line(filling));
        return filling;
    }

    // A stop is final: each later call is refused and leaves the reason as it was. It also differs
    // from a gap, so has_gap() must be false. Call this once per stop, because it adds one
    // expected line to standard error.
    void expect_stopped(const std::string& reason) {
        expected_stderr += "Diagnostics stopped: " + reason + "\n";
        // The chain goes on only while the calls return false, so a pass proves that all four were
        // made and refused.
        EXPECT_FALSE(session->line("more\n") || checkpoint(1) || begin() || session->ready());
        EXPECT_FALSE(session->recording() || session->segment_open() || session->has_gap());
        EXPECT_EQ(session->status(), Status::kWriteFailed);
        EXPECT_STREQ(session->error(), reason.c_str());
        EXPECT_EQ(session->message(), "Diagnostics stopped: " + reason);
    }

    // Fits sessions named "s" with six digits and the ".replay" extension. Drain or shut down
    // first, or queued text may not be in the file yet.
    std::string text_of(uint32_t segment) {
        return read_text(folder / text_format("s-%06u.replay", segment));
    }
};

// --- Construction

TEST_F(DiagnosticSessionTest, Profiles) {
    // Checks the settings that the three profiles share and returns those that set them apart,
    // with the byte sizes in MiB.
    const auto own_settings = [](const Options& profile) {
        EXPECT_EQ(std::tuple(profile.folder, profile.name, profile.frames_per_segment, profile.max_segments,
                             profile.report_segments, profile.checkpoint_bytes, profile.enabled,
                             profile.blob_overhead, profile.log_header, profile.extension),
                  std::tuple("f", "n", 600u, 360u, 6u, 16 * kMiB, true, 0u, "", ".replay"));
        return std::tuple(profile.number_width, profile.first_segment, profile.queue_bytes / kMiB,
                          profile.history_bytes / kMiB, profile.streaming, profile.legacy_layout);
    };
    using Session = DiagnosticSession;
    EXPECT_EQ(own_settings(Session::gba_profile("f", "n")), std::tuple(6u, 1u, 32u, 256u, false, false));
    EXPECT_EQ(own_settings(Session::gb_profile("f", "n")), std::tuple(12u, 0u, 16u, 64u, true, true));
    EXPECT_EQ(own_settings(Session::streaming_profile("f", "n")), std::tuple(6u, 1u, 16u, 256u, true, false));
}

// A constructor that fails does not throw. It leaves a stopped session whose methods can all still
// be called.
TEST_F(DiagnosticSessionTest, ConstructionRecordsItsFailures) {
    // A folder takes the name of the log that the legacy layout opens, so the last case cannot
    // create its file.
    fs::create_directories(temp / "session-s.log");
    // The names are refused when empty or holding a path separator. /dev/null is no directory, so
    // nothing can be created below it. A queue of 33 MiB is one more than the largest profile asks
    // for.
    const std::pair<Options, std::string> cases[] = {
        {{.folder = folder, .name = ""}, "invalid diagnostic session name"},
        {{.folder = folder, .name = "../s"}, "invalid diagnostic session name"},
        {{.folder = folder, .name = "s/"}, "invalid diagnostic session name"},
        {{.folder = "/dev/null/folder", .name = "s"}, "Not a directory"},
        {{.folder = folder, .name = "s", .queue_bytes = 33 * kMiB}, "diagnostic storage worker unavailable"},
        {DiagnosticSession::gb_profile(temp.path(), "s"), "diagnostics storage write failed"},
    };
    for (const auto& [bad_options, reason] : cases) {
        session.emplace(bad_options);
        ASSERT_THAT(session->error(), HasSubstr(reason));
        expect_stopped(session->error());
        // With no working writer, drain() must still return and no room may be reported.
        session->drain();
        EXPECT_EQ(session->free_bytes(), 0u);
        EXPECT_STREQ(session->shutdown(), session->error());
    }
}

TEST_F(DiagnosticSessionTest, ADisabledSessionIsHealthyAndRecordsNothing) {
    options.enabled = false;
    options.queue_bytes = 1;
    // The tiny queue size is raised to the minimum, so being disabled does not turn it into an
    // error.
    start();
    EXPECT_FALSE(session->recording() || begin());
    EXPECT_EQ(session->status(), Status::kReady);
    EXPECT_EQ(session->free_bytes(), 1023u); // the smallest queue there is
    EXPECT_EQ(session->shutdown("END\n"), nullptr);
    EXPECT_THAT(files(), IsEmpty());
}

// --- Segments

TEST_F(DiagnosticSessionTest, RecordsNumberedSegmentsWithTheirSidecars) {
    write_text(temp / "config.ini", "settings");
    start();
    // Ending with no open segment succeeds and does nothing, while a line or checkpoint at that
    // point is refused without stopping the session.
    EXPECT_TRUE(session->end());
    EXPECT_FALSE(session->line("too early\n") || checkpoint(1));

    const ReplayWriter::Part part{"abc", 3};
    ASSERT_TRUE(begin({{temp / "config.ini", ".config.ini"}}, {{"mods", ".mods.txt"}}));
    EXPECT_TRUE(session->snapshot("abc", 3, 'K') && session->snapshot_raw("raw", 3));
    EXPECT_TRUE(session->line("I 0\n") && session->frame(0, &part, 1));
    // A second begin closes the first segment by itself, with no call to end().
    ASSERT_TRUE(begin());
    EXPECT_TRUE(session->recording());
    EXPECT_EQ(session->error(), nullptr);
    EXPECT_EQ(session->message(), "Local diagnostics ready.");

    EXPECT_EQ(session->shutdown("END\n"), nullptr);
    EXPECT_FALSE(session->recording() || session->segment_open() || begin());
    // The raw snapshot leaves no line here, though its bytes follow "abc" in the state file. The S
    // and H lines carry the same digits because the snapshot and the frame's part hold the same
    // three bytes. END goes only to the segment open at shutdown.
    EXPECT_EQ(text_of(1), "SEGMENT 1\nS 0 3 4d406d7a5eb2181b K\nI 0\nH 0 4d406d7a5eb2181b\n");
    EXPECT_EQ(read_text(folder / "s-000001.replay.state"), "abcraw");
    EXPECT_EQ(read_text(folder / "s-000001.replay.config.ini"), "settings");
    EXPECT_EQ(read_text(folder / "s-000001.replay.mods.txt"), "mods");
    EXPECT_EQ(text_of(2), "SEGMENT 2\nEND\n");
}

// Until the first begin, the number is one below the first segment, in 32-bit arithmetic: a first
// segment of 0 gives 4294967295, and begin wraps it back to 0. Six digits are a minimum width, so
// 1234567 keeps all seven. The legacy layout ignores the extension.
TEST_F(DiagnosticSessionTest, SegmentNumbersAndFileNames) {
    const struct {
        uint32_t first, before_first;
        const char* extension;
        bool legacy;
        const char* name;
    } cases[] = {
        {1, 0, ".cycreplay", false, "s-000001.cycreplay"},
        {0, 4'294'967'295, "", false, "s-000000"},
        {1234567, 1234566, ".replay", false, "s-1234567.replay"},
        {1, 0, ".cycreplay", true, "segment-s-000001.replay"},
    };
    for (const auto& each : cases) {
        options.first_segment = each.first;
        options.extension = each.extension;
        options.legacy_layout = each.legacy;
        start();
        EXPECT_EQ(session->segment(), each.before_first);
        EXPECT_EQ(session->oldest_segment(), each.before_first);
        ASSERT_TRUE(begin());
        EXPECT_EQ(session->segment_path(), folder / each.name);
        // Destroying the session must bring the queued header to disk, even with no shutdown()
        // before it.
        session.reset();
        EXPECT_EQ(read_text(folder / each.name), test::segment_header(each.first));
    }
}

// The setting is clamped to 1 to 600, so 0 gives 1 and 1000 gives 600. The second round shows that
// the count starts again with each segment.
TEST_F(DiagnosticSessionTest, ASegmentIsFullAfterItsClampedNumberOfFrames) {
    for (const auto& [asked, frames] : {std::pair{0, 1}, {25, 25}, {1000, 600}}) {
        options.frames_per_segment = asked;
        start();
        for (int segment = 0; segment < 2; ++segment) {
            EXPECT_TRUE(session->needs_segment(0, 0));
            ASSERT_TRUE(begin());
            for (int frame = 0; frame < frames; ++frame) {
                ASSERT_FALSE(session->needs_segment(0, 0)) << frame << " of " << frames;
                session->completed_frame();
            }
        }
    }
}

// The smaller of the two budgets counts, 100 bytes in both rounds. After a checkpoint of 60,
// another 40 just fits and 41 does not. UINT64_MAX must not fit either, although adding it to 60
// would wrap round to 59.
TEST_F(DiagnosticSessionTest, ANewEpochStaysInTheSegmentWhileItsCheckpointFits) {
    for (const auto& [per_segment, in_all] : {std::pair{100, 1000}, {1000, 100}}) {
        options.checkpoint_bytes = per_segment;
        options.history_bytes = in_all;
        start();
        // Without an open segment there is nothing to interrupt, so a new epoch is no
        // discontinuity yet.
        EXPECT_FALSE(session->discontinuity(5));
        ASSERT_TRUE(begin() && checkpoint(60));
        EXPECT_TRUE(session->discontinuity(5));
        EXPECT_FALSE(session->needs_segment(5, 40));
        EXPECT_TRUE(session->needs_segment(5, 41));
        EXPECT_TRUE(session->needs_segment(5, UINT64_MAX));

        session->accept_epoch(5);
        EXPECT_EQ(session->epoch(), 5u);
        // Once the epoch is accepted, the size asked about no longer matters.
        EXPECT_FALSE(session->discontinuity(5) || session->needs_segment(5, UINT64_MAX));
        ASSERT_TRUE(begin());
        // The new segment starts with its checkpoint budget unused, so all 100 bytes fit again.
        EXPECT_FALSE(session->needs_segment(6, 100));
    }
}

// --- The history

TEST_F(DiagnosticSessionTest, The361stSegmentRemovesTheFilesOfTheFirstInOrder) {
    const std::string source = temp / "source";
    write_text(source, "");
    start();
    // The watch goes in after start() has made the folder and before anything can be deleted.
    DeletionWatch deletions(folder);
    ASSERT_TRUE(begin({{source, ".z-copy"}, {source, ".b-copy"}}, {{"", ".y-write"}, {"", ".a-write"}}));
    while (session->segment() < 360)
        ASSERT_TRUE(begin());
    session->drain();
    EXPECT_THAT(deletions.take(), IsEmpty());
    EXPECT_EQ(session->oldest_segment(), 1u);

    ASSERT_TRUE(begin());
    session->drain();
    // The segment goes first, then its state file, the copies and the writes, each group in the
    // order given to begin. The suffixes run against the alphabet, so a sorted removal would fail.
    // The state file exists although no checkpoint was taken.
    EXPECT_THAT(deletions.take(),
                ElementsAre("s-000001.replay", "s-000001.replay.state", "s-000001.replay.z-copy",
                            "s-000001.replay.b-copy", "s-000001.replay.y-write", "s-000001.replay.a-write"));
    EXPECT_EQ(session->oldest_segment(), 2u);
}

// Only checkpoint bytes count, not the 500-byte lines. Totals of 60 and 100 fit; 101 drops segment
// 1 and leaves 41. Adding 101 gives 142, which drops segments 2 and 3, yet the open segment 4
// stays although it alone is over budget. The next begin closes it, and it goes.
TEST_F(DiagnosticSessionTest, TheByteBudgetCountsCheckpointsAndSparesTheOpenSegment) {
    options.history_bytes = 100;
    start();
    const struct {
        size_t checkpoint;
        uint32_t oldest_after_begin, oldest_after_checkpoint;
    } segments[] = {{60, 1, 1}, {40, 1, 1}, {1, 1, 2}, {101, 2, 4}, {1, 5, 5}};
    for (const auto& each : segments) {
        ASSERT_TRUE(begin() && session->line(std::string(500, 'x')));
        EXPECT_EQ(session->oldest_segment(), each.oldest_after_begin);
        ASSERT_TRUE(checkpoint(each.checkpoint));
        EXPECT_EQ(session->oldest_segment(), each.oldest_after_checkpoint);
    }
    session->drain();
    EXPECT_THAT(files(), ElementsAre("s-000005.replay", "s-000005.replay.state"));
}

// The limit is strict: one byte below half the queue passes, exactly half stops the session, even
// one that is not streaming.
TEST_F(DiagnosticSessionTest, ACheckpointOfHalfTheQueueStopsTheSession) {
    start_with_small_queue(false);
    ASSERT_TRUE(begin());
    EXPECT_TRUE(checkpoint(kSmallQueue / 2 - 1));
    EXPECT_FALSE(checkpoint(kSmallQueue / 2));
    expect_stopped("machine checkpoint exceeds the replay queue");
    // The writer itself has not failed, so shutdown() reports no error and the earlier checkpoint
    // is on disk.
    EXPECT_EQ(session->shutdown(), nullptr);
    EXPECT_EQ(fs::file_size(folder / "s-000001.replay.state"), kSmallQueue / 2 - 1);
}

TEST_F(DiagnosticSessionTest, TheLegacyLayoutAdoptsEarlierSegmentsAndKeepsEightLogs) {
    options = DiagnosticSession::gb_profile(folder, "s");
    options.max_segments = 3;
    options.history_bytes = 100;
    options.log_header = "log header\n";
    fs::create_directories(folder);
    // Age goes by name, not by the order of writing: a, b, c, d. The four hold 102 bytes. Dropping
    // a for the limit of three leaves 101, and dropping b for the limit of 100 leaves 90. The
    // symbolic link is neither counted nor removed.
    for (const auto& [name, size] : {std::pair{"d", 30}, {"a", 1}, {"c", 60}, {"b", 11}})
        write_text(folder / text_format("segment-%s.replay", name), std::string(size, 'x'));
    fs::create_symlink("segment-d.replay", folder / "segment-0.replay");
    for (int i = 1; i <= 8; ++i)
        write_text(folder / text_format("session-%d.log", i), "");

    // Here the watch comes before start(), since the constructor does the clean-up itself. The new
    // log is the ninth, so session-1.log goes.
    DeletionWatch deletions(folder);
    start(); // one segment too many, and then one byte
    EXPECT_THAT(deletions.take(), ElementsAre("segment-a.replay", "segment-b.replay", "session-1.log"));
    EXPECT_EQ(read_text(folder / "session-s.log"), "log header\n");

    // Adopted segments count towards the budget: 90 + 11 is 101, so c is removed.
    ASSERT_TRUE(begin() && checkpoint(11));
    session->drain();
    EXPECT_THAT(deletions.take(), ElementsAre("segment-c.replay"));
}

// --- Back-pressure

// The parameter names the delay variable to set.
class SlowWriterTest : public DiagnosticSessionTest, public testing::WithParamInterface<const char*> {
protected:
    // Writes frames until one is refused, however long that takes. Returns the lines of those accepted.
    std::string outrun_the_writer() {
        std::string lines;
        // A frame without parts is written as its number alone. The refused frame ends the loop
        // before its line is added.
        for (uint32_t frame = 0; session->frame(frame, nullptr, 0); ++frame)
            lines += text_format("H %u\n", frame);
        return lines;
    }

private:
    // Set while the fixture is built, so it is in place before a test calls start().
    const test::ScopedVariable delay_{GetParam(), "3000"};
};

INSTANTIATE_TEST_SUITE_P(DelayVariables, SlowWriterTest,
                         testing::Values(test::kFrameDelayVariable, test::kStartDelayVariable));

// A streaming session may not skip anything, so a full queue stops it. What was accepted before is
// still written, and so is the closing line.
TEST_P(SlowWriterTest, StopsAStreamingSession) {
    start_with_small_queue(true);
    ASSERT_TRUE(begin());
    const std::string frames = outrun_the_writer();
    expect_stopped("background writer queue is full.");
    EXPECT_EQ(session->gaps(), 0u);
    EXPECT_EQ(session->shutdown("END\n"), nullptr);
    EXPECT_EQ(text_of(1), test::segment_header(1) + frames + "END\n");
}

// A gap closes the segment to further data, but the session goes on recording and asks for a new
// one. The lines and checkpoints refused after it belong to the same gap, so the count rises by
// one per segment.
TEST_P(SlowWriterTest, LeavesGapsInAnyOtherSession) {
    start_with_small_queue(false);
    std::vector<std::string> frames;
    for (uint32_t segment = 1; segment <= 3; ++segment) {
        ASSERT_TRUE(begin());
        EXPECT_FALSE(session->has_gap());
        frames.push_back(outrun_the_writer());
        EXPECT_FALSE(session->line("lost\n") || checkpoint(1) || session->segment_open());
        EXPECT_TRUE(session->recording() && session->has_gap() && session->needs_segment(0, 0));
        EXPECT_EQ(session->gaps(), segment);
        // Empties the queue, because a begin after a gap is refused until half of it is free.
        session->drain();
        // The gap line must land whether the next begin, an explicit end or the shutdown closes the segment.
        EXPECT_TRUE(segment != 2 || session->end());
    }
    EXPECT_EQ(session->shutdown(), nullptr);
    for (uint32_t segment = 1; segment <= 3; ++segment)
        EXPECT_EQ(text_of(segment), test::segment_header(segment) + frames[segment - 1] + "G\n");
}

TEST_F(DiagnosticSessionTest, AfterAGapTheNextSegmentWaitsForHalfTheQueue) {
    for (const uint64_t free_bytes : {kSmallQueue / 2 - 1, kSmallQueue / 2}) {
        start_with_small_queue(false);
        test::StalledDisk disk;
        ASSERT_TRUE(begin(disk.sidecars()));
        fill_queue(free_bytes);
        // The line is as long as the free space, so its kCommandCost makes it too large.
        EXPECT_FALSE(session->line(std::string(free_bytes, 'x')));
        EXPECT_EQ(session->status(), Status::kQueueFull);

        const bool half_is_free = free_bytes == kSmallQueue / 2;
        // A begin refused by this wait keeps the segment number and is not counted as another gap.
        EXPECT_EQ(begin(), half_is_free);
        EXPECT_EQ(session->segment(), half_is_free ? 2u : 1u);
        EXPECT_EQ(session->gaps(), 1u);
    }
}

TEST_F(DiagnosticSessionTest, ARefusedCheckpointOrBeginCostsNoBudgetAndNoNumber) {
    options.history_bytes = 1000;
    start_with_small_queue(false);
    test::StalledDisk disk;
    ASSERT_TRUE(begin(disk.sidecars()));
    const std::string filling = fill_queue(kSmallQueue / 2);
    // Below the limit of half the queue, so this is a gap and not a stop: with the command cost it
    // exceeds the half that is free.
    EXPECT_FALSE(checkpoint(kSmallQueue / 2 - 1));
    // Half the queue is free, so the wait is over, but the sidecar text does not fit with its
    // costs. This refusal does count as a second gap.
    EXPECT_FALSE(begin({}, {{std::string(kSmallQueue / 2, 'x'), ".big"}}));
    EXPECT_EQ(session->gaps(), 2u);
    disk.release();
    session->drain();

    // The checkpoint uses the whole budget of 1000. Had the refused one been charged, segment 1
    // would be removed here. The number is 2, not 3, and segment 1 gets one gap line for both
    // gaps.
    ASSERT_TRUE(begin() && checkpoint(1000));
    EXPECT_EQ(session->oldest_segment(), 1u);
    EXPECT_EQ(session->shutdown(), nullptr);
    EXPECT_EQ(text_of(1), test::segment_header(1) + filling + "G\n");
    EXPECT_EQ(text_of(2), test::segment_header(2));
}

TEST_F(DiagnosticSessionTest, ARefusedRemovalIsAGapAndIsMadeUpForLater) {
    options.history_bytes = 10;
    start_with_small_queue(false);
    test::StalledDisk disk;
    // Segment 1 holds the whole budget of 10, so one more byte in segment 2 requires its removal.
    ASSERT_TRUE(begin(disk.sidecars()) && checkpoint(10) && begin());
    // A removal costs kCommandCost plus the length of the path, and both segment paths are equally
    // long.
    fill_queue(kCommandCost + session->segment_path().size()); // room to remove one file of three
    EXPECT_FALSE(checkpoint(1));
    EXPECT_EQ(session->gaps(), 1u);
    EXPECT_EQ(session->oldest_segment(), 1u);
    disk.release();
    session->drain();

    // The total reaches 20, so the removal of segment 1 is tried again and now leaves 10. Segment
    // 2 has no checkpoint bytes and stays.
    ASSERT_TRUE(begin() && checkpoint(10));
    EXPECT_EQ(session->shutdown(), nullptr);
    EXPECT_THAT(files(), ElementsAre("s-000002.replay", "s-000002.replay.state", "s-000003.replay",
                                     "s-000003.replay.state"));
}

TEST_F(DiagnosticSessionTest, ShutdownWaitsForRoomForItsLastLines) {
    start_with_small_queue(false);
    test::StalledDisk disk;
    ASSERT_TRUE(begin(disk.sidecars()));
    const std::string filling = fill_queue();
    // The queue has no room at all, so this is a gap whose line cannot be queued yet either.
    EXPECT_FALSE(session->line("lost\n"));

    // Declared after the disk, so it is joined before the disk it refers to is destroyed.
    const std::jthread slow_disk([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        disk.release();
    });
    EXPECT_EQ(session->shutdown("END\n"), nullptr);
    EXPECT_EQ(session->gaps(), 1u);
    EXPECT_EQ(text_of(1), test::segment_header(1) + filling + "G\nEND\n");
}

// --- Failures

class FileFailureTest : public DiagnosticSessionTest {
protected:
    // To be called with the cause gone again.
    void expect_stopped_for_good() {
        EXPECT_FALSE(session->recording());
        EXPECT_EQ(session->message(), "Diagnostics stopped: replay file write failed");
        // Many further calls must neither revive the session nor print the reason again.
        for (int frame = 0; frame < 100; ++frame) {
            EXPECT_FALSE(session->line("I\n") || session->end());
            session->completed_frame();
        }
        expect_stopped("replay file write failed");
        EXPECT_STREQ(session->shutdown("END\n"), "replay file write failed");
    }
};

TEST_F(FileFailureTest, AFullDisk) {
    start();
    ASSERT_TRUE(begin());
    {
        const test::FileSizeLimit limit(kMiB, SIG_DFL); // the writer must survive the signal by itself
        // Accepted, because 2 MiB is below half the queue and the file is written later, on the
        // writer thread. The drain belongs inside this block, so that the write meets the limit.
        EXPECT_TRUE(checkpoint(2 * kMiB));
        session->drain();
    }
    expect_stopped_for_good();
    EXPECT_EQ(text_of(1), test::segment_header(1));
}

TEST_F(FileFailureTest, AFolderReplacedByAFile) {
    start();
    // This removes only an empty folder, which holds because no segment has been begun.
    fs::remove(folder);
    write_text(folder, "");
    // The begin succeeds since it only queues the work. The failure shows after the drain.
    EXPECT_TRUE(begin());
    session->drain();
    fs::remove(folder);
    fs::create_directory(folder);
    expect_stopped_for_good();
    EXPECT_THAT(files(), IsEmpty());
}

TEST_F(DiagnosticSessionTest, TheLatestStopWinsWhileAnotherThreadReadsTheMessage) {
    start();
    // Polls message() while the main thread replaces the reason, so both must be able to run at
    // once. The last reason stays, so the wait ends however late this thread starts.
    const std::jthread status_bar([&] {
        EXPECT_TRUE(test::eventually([&] { return session->message() == "Diagnostics stopped: second"; }));
    });
    EXPECT_TRUE(begin() && session->line("kept\n"));
    for (const char* reason : {"first", "second"}) {
        session->stop(reason);
        expect_stopped(reason);
    }
    // A stop asked for by the caller leaves the writer working, so the closing line is still
    // written.
    EXPECT_EQ(session->shutdown("END\n"), nullptr);
    EXPECT_EQ(text_of(1), "SEGMENT 1\nkept\nEND\n");
}

// --- Jobs

TEST_F(DiagnosticSessionTest, AJobNeedsARecordingOrForceAndMustFitTheQueue) {
    // Declared before impl, because its jobs run on the writer thread and refer to this counter.
    int runs = 0;
    const auto job = [&] { ++runs; };
    DiagnosticSession::Impl impl({.folder = folder, .name = "s", .queue_bytes = 100});
    EXPECT_TRUE(impl.post(job, 100, false));
    EXPECT_FALSE(impl.post(job, 101, false)); // although the writer's smallest queue would hold it
    // No segment is open, so the gap is counted but there is no file that needs a gap line.
    EXPECT_TRUE(impl.gaps == 1 && impl.gap_pending && !impl.gap_line_pending);

    impl.recording = false;
    // Refused because nothing is recording, which is not a gap: the count is still 1 at the end.
    // Force overrides this.
    EXPECT_FALSE(impl.post(job, 0, false));
    EXPECT_TRUE(impl.post(job, 0, true));
    // The counter is a plain int, so it may be read only after the writer has finished the jobs.
    impl.writer->drain();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(impl.gaps, 1u);
}

} // namespace
} // namespace zorvat::diagnostics
