// What a diagnostic session writes besides its segments: bug reports, the legacy layout's log, and the files
// of blob capture. The ZIP is checked with Python's reader, unzip and our own.
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <ctime>

#include <gmock/gmock.h>

#include "state/session.h"
#include "state/session/impl.h"
#include "state/session/report.h"
#include "state/session_c.h"
#include "state/session_c/handle.h"
#include "tests/state/session_fixture.h"
#include "tests/state/writer_fixtures.h"
#include "tests/support/process.h"
#include "tests/support/scoped.h"
#include "tests/support/test_data.h"
#include "util/byte_order.h"
#include "util/text.h"
#include "util/zip.h"

namespace fs = std::filesystem;

namespace zorvat::diagnostics {
namespace {

using test::read_text;
using test::write_text;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using Bytes = DiagnosticSession::Bytes;

// Matches a callable that throws std::runtime_error with exactly this text; a longer message that
// merely contains it does not match.
auto Throws(const char* text) {
    return testing::ThrowsMessage<std::runtime_error>(testing::StrEq(text));
}

// The members of a ZIP of stored members, by name, in their order.
std::vector<std::pair<std::string, std::string>> members(const fs::path& file) {
    const std::string archive = read_text(file);
    const test::Bytes bytes = test::bytes_of(archive);
    std::vector<mods::ZipEntry> entries;
    std::string error;
    EXPECT_TRUE(mods::parse_zip(bytes, entries, &error)) << error;
    std::vector<std::pair<std::string, std::string>> found;
    for (const mods::ZipEntry& entry : entries) {
        EXPECT_EQ(entry.method, mods::kZipStored) << entry.name;
        const uint8_t* local = bytes.data() + entry.local_header_offset;
        // A local header has 30 fixed bytes, then the name and the extra field, whose lengths
        // stand at offsets 26 and 28. With the header at 0, a 10-byte name and no extra field, the
        // data starts at 40.
        const size_t data =
            entry.local_header_offset + 30 + load_le<uint16_t>(local + 26) + load_le<uint16_t>(local + 28);
        // A stored member is not compressed, so its uncompressed size is also its length in the
        // archive.
        found.emplace_back(entry.name, archive.substr(data, entry.uncompressed_size));
    }
    return found;
}

// Keeps the archive's order, so the tests that compare the result check the order of the members
// too.
std::vector<std::string> names(const std::vector<std::pair<std::string, std::string>>& found) {
    std::vector<std::string> list;
    for (const auto& [name, data] : found)
        list.push_back(name);
    return list;
}

// Gives the tests a session of the gba profile that does not exist until start(), so a test can
// still change the options before it.
class SessionFilesTest : public test::SessionFixture {
protected:
    SessionFilesTest() : SessionFixture("diagnostics", DiagnosticSession::gba_profile) {}

    // The session calls segment_header with the number it gives the segment, so the first file
    // starts with "SEGMENT 1".
    bool begin() { return session->begin_segment(test::segment_header, {}, {}); }
    // A failed write happens on the writer's thread and shows in the session once the queue has
    // drained. It prints nothing, so the tests that use this leave expected_stderr empty.
    void expect_writer_failed() {
        session->drain();
        EXPECT_FALSE(session->recording());
        EXPECT_STREQ(session->error(), "replay file write failed");
    }
};

// --- Bug reports

using BugReportTest = SessionFilesTest;

TEST_F(BugReportTest, AStreamingSessionReportsItsNewestSixSegments) {
    ZorvatDiagSessionOptions flat;
    // A named string keeps the characters behind c_str() alive past the create call, which reads
    // the options.
    const std::string folder_text = folder;
    zorvat_diag_session_streaming_profile(&flat, folder_text.c_str(), "play");
    // Ninety frames at ten to a segment make nine segments, of which the report takes 4 to 9.
    flat.frames_per_segment = 10;
    ZorvatDiagSession* recorder = zorvat_diag_session_create(&flat);
    std::string last_line;
    for (uint32_t frame = 0; frame < 90; ++frame) {
        if (zorvat_diag_session_needs_segment(recorder, 0, 0)) {
            // A caller of the flat interface passes the header as finished text, so it has to ask
            // for the number before it begins the segment.
            const uint32_t next = zorvat_diag_session_next_segment(recorder);
            ASSERT_TRUE(zorvat_diag_session_end(recorder));
            ASSERT_TRUE(zorvat_diag_session_begin(recorder, test::segment_header(next).c_str(), nullptr, 0,
                                                  nullptr, 0));
            // The blob carries its segment's number, so a state filed under the wrong segment
            // would show.
            const std::string blob = text_format("checkpoint %u", next);
            ASSERT_TRUE(zorvat_diag_session_snapshot_raw(recorder, blob.data(), blob.size()));
        }
        last_line = text_format("frame %u\n", frame);
        ASSERT_TRUE(zorvat_diag_session_line(recorder, last_line.c_str()));
        zorvat_diag_session_completed_frame(recorder);
    }
    ASSERT_EQ(zorvat_diag_session_segment(recorder), 9u);

    const uint32_t pixel = 0xAB'FF'80'40; // the top byte is not a colour
    char path[1024];
    // The size is given as 11 because the state has a zero byte inside: five bytes, the zero, then
    // five more. Segment 9 is still open at this point, and the report must hold what was written
    // to it so far.
    ASSERT_TRUE(zorvat_diag_session_report(recorder, "STATE\0bytes", 11, &pixel, 1, 1, "the note", path,
                                           sizeof path));
    const fs::path report = folder / "bug-report-play-000000000001.zip";
    EXPECT_EQ(path, report.string());
    // The path comes back when the report is queued, not when it is written. Destroying the
    // recorder first lets the writer finish before the checks below read the file.
    EXPECT_EQ(zorvat_diag_session_destroy(recorder), nullptr);

    EXPECT_EQ(test::run_process({"unzip", "-tq", report.string()}).exit_code, 0);
    // The fixed members come first, then each segment's text followed by its state, oldest segment
    // first. That makes 3 + 6 * 2 = 15 members, so 13 and 14 belong to segment 9.
    std::vector<std::string> expected = {"report.txt", "current.state", "screenshot.ppm"};
    for (uint32_t segment = 4; segment <= 9; ++segment) {
        expected.push_back(text_format("replays/play-%06u.replay", segment));
        expected.push_back(text_format("replays/play-%06u.replay.state", segment));
    }
    EXPECT_EQ(test::split_lines(test::run_script("tests/state/check_zip.py", {report.string()})), expected);

    const auto found = members(report);
    ASSERT_THAT(names(found), ElementsAreArray(expected));
    EXPECT_EQ(found[0].second, "the note");
    EXPECT_EQ(found[1].second, std::string("STATE\0bytes", 11));
    // The pixel 0xABFF8040 becomes the three bytes FF 80 40 after the text header, red first.
    EXPECT_EQ(found[2].second, "P6\n1 1\n255\n\xFF\x80\x40");
    // The segments must be byte for byte the files in the folder; filename() drops the "replays/"
    // that the archive puts before each name.
    for (size_t member = 3; member < found.size(); ++member)
        EXPECT_EQ(found[member].second, read_text(folder / fs::path(found[member].first).filename()));
    EXPECT_TRUE(found[13].second.ends_with(last_line)) << found[13].second;
    EXPECT_EQ(found[14].second, "checkpoint 9");
    // The archive is built under the .partial name, which must be gone once the report is
    // complete.
    EXPECT_FALSE(fs::exists(folder / "bug-report-play-000000000001.zip.partial"));
}

TEST_F(BugReportTest, OnlyAWellFormedPictureBecomesAScreenshot) {
    // The colour bytes run from 1 to 12 in reading order, so a swapped channel or row would show
    // in the expected text.
    const uint32_t pixels[4] = {0x010203, 0x040506, 0x070809, 0x0A0B0C};
    // One pixel more than the longest side that is accepted, used below as a width and as a
    // height.
    const std::vector<uint32_t> wide(4097);
    const struct {
        const uint32_t* pixels;
        uint64_t count;
        uint32_t width, height;
        const char* screenshot; // null: none
    } cases[] = {
        {.pixels = pixels,
         .count = 4,
         .width = 2,
         .height = 2,
         .screenshot = "P6\n2 2\n255\n\1\2\3\4\5\6\7\10\11\12\13\14"},
        {.pixels = pixels,
         .count = 4,
         .width = 4,
         .height = 1,
         .screenshot = "P6\n4 1\n255\n\1\2\3\4\5\6\7\10\11\12\13\14"},
        {.pixels = pixels, .count = 0, .width = 0, .height = 0, .screenshot = nullptr},
        {.pixels = nullptr, .count = 4, .width = 2, .height = 2, .screenshot = nullptr},
        {.pixels = pixels, .count = 3, .width = 2, .height = 2, .screenshot = nullptr},
        {.pixels = wide.data(), .count = 4097, .width = 4097, .height = 1, .screenshot = nullptr},
        {.pixels = wide.data(), .count = 4097, .width = 1, .height = 4097, .screenshot = nullptr},
    };
    start();
    for (const auto& each : cases) {
        const fs::path report = session->report({}, each.pixels, each.count, each.width, each.height, "");
        // A picture that is refused costs the report its screenshot and nothing else; the report
        // itself is still queued.
        ASSERT_FALSE(report.empty());
        session->drain();
        const auto found = members(report);
        if (each.screenshot) {
            ASSERT_THAT(names(found), ElementsAre("report.txt", "screenshot.ppm"));
            // The header "P6, 2 2, 255" with its line ends is 11 bytes, and four pixels of three
            // bytes are 12.
            EXPECT_EQ(found[1].second, std::string(each.screenshot, 11 + 12));
        } else {
            EXPECT_THAT(names(found), ElementsAre("report.txt")); // an empty note, but a member
        }
    }
    // The limit itself is accepted: a row of 4096 pixels gives 14 bytes of header and 12288 of
    // colour.
    EXPECT_EQ(portable_pixmap(wide.data(), 4096, 4096, 1).size(),
              std::string("P6\n4096 1\n255\n").size() + 3 * 4096);
}

TEST_F(BugReportTest, TheTwoNewestReportsOfTheFolderStay) {
    start();
    // This report is written before the session's three and still outlives the first two, so the
    // name decides which is newest, not the time of writing.
    write_text(folder / "bug-report-t-000000000009.zip", "another session's");
    // The name does not end in .zip, so the file neither counts as a report nor is removed.
    write_text(folder / "bug-report-a.zip.kept", "not a report");
    ASSERT_TRUE(begin() && session->line("line\n"));
    for (int report = 1; report <= 3; ++report)
        EXPECT_EQ(session->report({}, nullptr, 0, 0, 0, "note"),
                  folder / text_format("bug-report-s-%012d.zip", report));
    session->drain();
    // Reports 1 and 2 of this session made room for the third. The segment's files are not part of
    // that count.
    EXPECT_THAT(files(),
                ElementsAre("bug-report-a.zip.kept", "bug-report-s-000000000003.zip",
                            "bug-report-t-000000000009.zip", "s-000001.replay", "s-000001.replay.state"));
    EXPECT_EQ(session->message(), "Saved bug report: bug-report-s-000000000003.zip");
}

// Stopping ends the recording but not the reports: what was queued before the stop still reaches
// the segment's file, and the report copies it from there.
TEST_F(BugReportTest, AStoppedSessionStillReportsWhatItHolds) {
    start();
    ASSERT_TRUE(begin() && session->line("before the stop\n"));
    session->stop("enough");
    // The fixture compares standard error with this text in TearDown, so a test that stops a
    // session has to set it.
    expected_stderr = "Diagnostics stopped: enough\n";
    const fs::path report = session->report({}, nullptr, 0, 0, 0, "why");
    ASSERT_FALSE(report.empty());
    session->drain();
    const auto found = members(report);
    ASSERT_THAT(names(found),
                ElementsAre("report.txt", "replays/s-000001.replay", "replays/s-000001.replay.state"));
    EXPECT_EQ(found[1].second, test::segment_header(1) + "before the stop\n");
}

TEST_F(BugReportTest, ARefusedReportUsesItsNumber) {
    constexpr uint64_t kQueue = 2 * test::kSmallQueue;
    const Bytes too_big(kQueue - 4096 + 1); // with the 4096 bytes that every report adds, one over the queue
    options.queue_bytes = kQueue;
    start();
    // An empty path means the report was refused. In this profile that counts as one gap and the
    // recording goes on, but number 1 is spent, so the next report is number 2.
    EXPECT_EQ(session->report(too_big, nullptr, 0, 0, 0, ""), fs::path());
    EXPECT_EQ(session->gaps(), 1u);
    EXPECT_TRUE(session->recording());
    EXPECT_EQ(session->report({}, nullptr, 0, 0, 0, ""), folder / "bug-report-s-000000000002.zip");
    session->drain();
    EXPECT_THAT(files(), ElementsAre("bug-report-s-000000000002.zip"));

    // Through the flat interface a refusal answers false, and a null buffer only asks whether it was queued.
    ZorvatDiagSessionOptions flat;
    const std::string folder_text = folder;
    zorvat_diag_session_streaming_profile(&flat, folder_text.c_str(), "f");
    flat.queue_bytes = kQueue;
    ZorvatDiagSession* recorder = zorvat_diag_session_create(&flat);
    // Too short for any report's path here, and filled beforehand to show that a call that answers
    // false leaves the buffer alone.
    char path[8] = "kept";
    // A null state with a size of 1 is refused before it takes a number: the two reports queued
    // after it are 1 and 2, as the file list at the end shows.
    EXPECT_FALSE(zorvat_diag_session_report(recorder, nullptr, 1, nullptr, 0, 0, nullptr, path, sizeof path));
    EXPECT_TRUE(zorvat_diag_session_report(recorder, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, 0));
    recorder->session->drain(); // one report at a time fits this queue
    EXPECT_FALSE(zorvat_diag_session_report(recorder, nullptr, 0, nullptr, 0, 0, nullptr, path, sizeof path));
    EXPECT_STREQ(path, "kept"); // queued, but the path does not fit
    // Empties the queue, so that the refusal below comes from the size of the state alone.
    recorder->session->drain();
    EXPECT_TRUE(zorvat_diag_session_recording(recorder));
    EXPECT_FALSE(zorvat_diag_session_report(recorder, too_big.data(), too_big.size(), nullptr, 0, 0, nullptr,
                                            path, sizeof path));
    // Unlike the session above, one of the streaming profile stops when a report does not fit its
    // queue, and destroy hands back the reason.
    EXPECT_STREQ(zorvat_diag_session_destroy(recorder), "background writer queue is full.");
    expected_stderr = "Diagnostics stopped: background writer queue is full.\n";
    // Report 1 of "f" was written too, but went when report 2 came, since two reports stay in the
    // folder whichever session made them.
    EXPECT_THAT(files(), ElementsAre("bug-report-f-000000000002.zip", "bug-report-s-000000000002.zip"));
}

TEST_F(BugReportTest, ALinkAmongTheSegmentsFailsTheReportAndStopsTheRecording) {
    start();
    ASSERT_TRUE(begin() && session->snapshot_raw("blob", 4));
    // The writer must be done with the state file before the test swaps it for a link.
    session->drain();
    write_text(temp / "secret", "not for the report");
    fs::remove(folder / "s-000001.replay.state");
    fs::create_symlink(temp / "secret", folder / "s-000001.replay.state");
    // The path is not empty because queueing succeeds; the link is found later, when the writer
    // runs the job.
    EXPECT_FALSE(session->report({}, nullptr, 0, 0, 0, "").empty());
    expect_writer_failed();
    // Neither the ZIP nor its .partial file stays behind after the failure.
    EXPECT_THAT(files(), ElementsAre("s-000001.replay", "s-000001.replay.state"));
    EXPECT_EQ(read_text(temp / "secret"), "not for the report");
}

// The job alone, for the reason it raises. None leaves a temporary file, and none writes through a link.
TEST_F(BugReportTest, TheJobRaisesEachFailureAndCleansUp) {
    fs::create_directories(folder);
    write_text(folder / "segment", "text");
    write_text(temp / "target", "untouched");
    // With a bare Impl and a direct call the job runs on the test's own thread, where its
    // exception can be caught. In a session the writer replaces the reason with its general
    // message.
    DiagnosticSession::Impl impl(DiagnosticSession::gb_profile(folder, "s"));
    const fs::path report = folder / "bug-report-s-000000000001.zip";
    const fs::path partial = folder / "bug-report-s-000000000001.zip.partial";
    const struct {
        std::function<void()> arrange;
        std::vector<fs::path> files;
        Bytes state;
        // Zero sets no limit. With 1 MiB the 2 MiB state fails while it is being written; with 100
        // bytes the small archive fails only when it is finished.
        rlim_t file_limit;
        const char* reason;
    } cases[] = {
        {.arrange = [] {}, .files = {folder / "missing"}, .reason = "diagnostics report input unavailable"},
        {.arrange = [&] { fs::create_symlink(temp / "target", folder / "linked"); },
         .files = {folder / "linked"},
         .reason = "diagnostic history is a symlink"},
        {.arrange = [&] { fs::create_symlink(temp / "target", partial); },
         .reason = "cannot create diagnostic report"},
        {.arrange = [&] { fs::create_directory(partial); }, .reason = "cannot create diagnostic report"},
        {.arrange =
             [&] {
                 fs::remove(impl.log_path);
                 fs::create_symlink(temp / "target", impl.log_path);
             },
         .reason = "diagnostic log is a symlink"},
        {.arrange = [] {},
         .state = Bytes(2 * test::kMiB),
         .file_limit = test::kMiB,
         .reason = "diagnostic ZIP write failed"},
        {.arrange = [] {}, .file_limit = 100, .reason = "diagnostic ZIP finalization failed"},
    };
    for (const auto& each : cases) {
        each.arrange();
        const ReportJob job{.session = &impl, .path = report, .state = each.state, .files = each.files};
        {
            // The limit lasts for this block, so it is lifted before the test writes files of its
            // own below.
            std::optional<test::FileSizeLimit> limit;
            if (each.file_limit) limit.emplace(each.file_limit);
            EXPECT_THAT([&] { job(); }, Throws(each.reason));
        }
        // symlink_status looks at the link itself, not at its target. The name must also be free
        // again because the next case may create something under it.
        EXPECT_FALSE(fs::exists(fs::symlink_status(partial)) || fs::exists(report)) << each.reason;
        EXPECT_EQ(read_text(temp / "target"), "untouched");
        // One case turns the log into a link. Removing it before writing gives the next case a
        // plain file and keeps the write from going through to the target.
        fs::remove(impl.log_path);
        write_text(impl.log_path, "");
    }
    // The same job with nothing in its way succeeds, so the failures above came from what each
    // case arranged. The log is a member here because this profile keeps one.
    const ReportJob job{.session = &impl, .path = report, .files = {folder / "segment"}};
    job();
    EXPECT_THAT(names(members(report)), ElementsAre("report.txt", "session.log", "replays/segment"));
}

TEST(DiagnosticZipTest, RefusesWhatItCannotHold) {
    const test::TempDir folder;
    Zip zip(folder / "a.zip");
    // A ZIP stores the length of a name in 16 bits, so 65535 is the longest that fits and 65536 is
    // refused.
    EXPECT_THAT([&] { zip.put(std::string(65536, 'n'), {}); }, Throws("diagnostic entry too large"));
    const Bytes too_big(kMaxZipMemberBytes + 1);
    EXPECT_THAT([&] { zip.put("big", too_big); }, Throws("diagnostic entry too large"));
    zip.put(std::string(65535, 'n'), {});
    // Starts at 1 because the member with the long name is already in; the refused ones did not
    // count. Equal names are accepted.
    for (uint32_t member = 1; member < kMaxZipMembers; ++member)
        zip.put("m", {});
    EXPECT_THAT([&] { zip.put("m", {}); }, Throws("diagnostic entry too large"));
    zip.finish();
    const std::string archive = read_text(folder / "a.zip");
    // The end record is 22 bytes when it has no comment, and the total number of members stands 10
    // bytes into it, which is 12 from the end.
    EXPECT_EQ(load_le<uint16_t>(reinterpret_cast<const uint8_t*>(archive.data()) + archive.size() - 12),
              65535);
}

// --- The legacy log

class SessionLogTest : public SessionFilesTest {
protected:
    // Replaces the options after the base class has set up, because the log exists only in the
    // layout of the gb profile.
    void SetUp() override {
        SessionFilesTest::SetUp();
        options = DiagnosticSession::gb_profile(folder, "s");
        options.log_header = "HEADER\n";
    }
    std::string log_text() {
        // Lines go through the writer's queue, so the file is complete only after a drain.
        session->drain();
        return read_text(folder / "session-s.log");
    }
};

TEST_F(SessionLogTest, ALineIsStampedWithTheDateAndTheMicroseconds) {
    start();
    // The clock the stamps read: time() reads a coarser one, which can still be in the second before.
    const auto now_seconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // The stamps must fall between two readings of the clock, since the exact second cannot be
    // known beforehand.
    const int64_t before = now_seconds();
    session->log("first");
    // Text over 4096 bytes is cut to that length, and the empty line below still gets its stamp
    // and the space.
    session->log(std::string(5000, 'x'));
    session->log("");
    const int64_t after = now_seconds();

    const std::string text = log_text();
    ASSERT_TRUE(text.starts_with("HEADER\n"));
    const std::vector<std::string> lines = test::split_lines(text.substr(7));
    ASSERT_EQ(lines.size(), 3u);
    const std::string texts[] = {"first", std::string(4096, 'x'), ""};
    for (size_t i = 0; i < lines.size(); ++i) {
        // DDDDDDDD-DDDDDD-D{15,17} TEXT
        const std::string& line = lines[i];
        const size_t space = line.find(' ');
        const auto digits = [&](size_t from, size_t to) {
            return std::all_of(line.begin() + from, line.begin() + to,
                               [](char c) { return std::isdigit(c); });
        };
        // The date, the time and two dashes take 16 characters, so 15 to 17 digits put the space
        // at 31 to 33. That range is checked first, which keeps digits() inside the line.
        ASSERT_TRUE(space >= 31 && space <= 33 && digits(0, 8) && line[8] == '-' && digits(9, 15) &&
                    line[15] == '-' && digits(16, space))
            << line.substr(0, 40);
        EXPECT_EQ(line.substr(space + 1), texts[i]);
        // Zeroed because strptime sets only the fields in its format; timegm then reads them as
        // UTC.
        std::tm utc{};
        ASSERT_TRUE(strptime(line.substr(0, 15).c_str(), "%Y%m%d-%H%M%S", &utc));
        const int64_t seconds = timegm(&utc);
        // The last part of the stamp counts microseconds since the epoch and must name the same
        // second as the date: 1700000000123456 belongs to second 1700000000.
        EXPECT_EQ(std::stoll(line.substr(16, space - 16)) / 1'000'000, seconds);
        EXPECT_TRUE(before <= seconds && seconds <= after);
    }
}

// Unlike segments, the log stays open to new lines after a stop.
TEST_F(SessionLogTest, AStoppedSessionStillLogs) {
    start();
    session->stop("enough");
    expected_stderr = "Diagnostics stopped: enough\n";
    session->log("after the stop");
    EXPECT_THAT(log_text(), testing::EndsWith(" after the stop\n"));
}

TEST_F(SessionLogTest, TheLogStopsGrowingPastOneMebibyte) {
    start();
    const std::string text(4096, 'x');
    for (int line = 0; line < 300; ++line)
        session->log(text);
    const uint64_t size = log_text().size();
    const uint64_t line_size = log_text().find('\n', 7) + 1 - 7;
    EXPECT_GT(size - 7, test::kMiB);
    // The line that crosses the limit is written whole, so the excess is at most one line. The 7
    // bytes of the header do not count.
    EXPECT_LE(size - 7, test::kMiB + line_size);
    session->log("dropped");
    EXPECT_EQ(log_text().size(), size);
}

TEST_F(SessionLogTest, OnlyTheLegacyLayoutKeepsALogAndTheNewestEightStay) {
    // Each start() destroys the session before it and opens a log of its own; the ninth log pushes
    // out the first.
    for (int name = 1; name <= 9; ++name) {
        options.name = text_format("%d", name);
        start();
    }
    session.reset();
    EXPECT_THAT(files(), ElementsAre("session-2.log", "session-3.log", "session-4.log", "session-5.log",
                                     "session-6.log", "session-7.log", "session-8.log", "session-9.log"));

    options = DiagnosticSession::streaming_profile(temp / "streaming", "s");
    start();
    session->log("nowhere");
    session->drain();
    EXPECT_THAT(test::file_names(temp / "streaming"), IsEmpty());
}

TEST_F(SessionLogTest, AnUnwritableLogStopsTheSession) {
    start();
    fs::remove(folder / "session-s.log");
    // A directory in the log's place makes the write fail whatever the user's permissions are.
    fs::create_directory(folder / "session-s.log");
    session->log("lost");
    expect_writer_failed(); // the job's own reason stays on the writer's thread
    session.reset();

    fs::remove(folder / "session-s.log");
    // Calling append_log on a bare Impl brings the job's own reason to the test's thread.
    DiagnosticSession::Impl impl(options);
    fs::remove(impl.log_path);
    fs::create_directory(impl.log_path);
    EXPECT_THAT([&] { impl.append_log("lost\n"); }, Throws("session log write failed"));
}

// --- Blob capture

class BlobCaptureTest : public SessionFilesTest {
protected:
    void SetUp() override {
        SessionFilesTest::SetUp();
        options.frames_per_segment = 600;
    }

    // A state that tells each call from the last.
    DiagnosticSession::StateFunction state = [this] {
        // The number goes up with each call, so the names in a file also show when, and how often,
        // the session asked for a state.
        return test::bytes_of(text_format("state%d", ++states));
    };
    // Writes down what it was given, so the file shows it.
    static Bytes encode(const Bytes& initial, const Bytes& inputs, uint64_t epoch, uint32_t frames,
                        const Bytes& final) {
        const auto text = [](const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
        std::string records;
        // A zero byte is written as '0', because it would end the text at the %s below.
        for (const uint8_t byte : inputs)
            records += static_cast<char>(byte ? byte : '0');
        return test::bytes_of(text_format("%s|%s|%llu|%u|%s", text(initial).c_str(), records.c_str(),
                                          static_cast<unsigned long long>(epoch), frames,
                                          text(final).c_str()));
    }
    // One whole frame; capture_end gets the state function too, as it may be the call that closes
    // the run.
    void frame(uint64_t epoch, const char* input) {
        session->capture_begin(epoch, test::bytes_of(input), state, encode);
        session->capture_end(state);
    }
    std::string segment_file(uint32_t number) {
        session->drain();
        return read_text(folder / text_format("s-%06u.replay", number));
    }

    int states = 0;
};

TEST_F(BlobCaptureTest, ARunBecomesOneFileOfTheEncodersBytes) {
    start();
    session->finish_blob(state); // no run: nothing
    session->capture_begin(0, test::bytes_of("ab"), state, encode);
    session->finish_blob(state); // a run of no frames uses no number
    EXPECT_EQ(session->segment(), 0u);
    // The empty run asked for a state at its start and another at its end, so the next run begins
    // with state3.
    EXPECT_EQ(states, 2);

    frame(0, "ab");
    frame(0, "cd");
    // The frame is recorded as zeros of the run's input size, here two bytes, which the encoder
    // shows as "00".
    session->capture_end(state); // a frame with no input of its own
    EXPECT_TRUE(session->segment_open());
    session->finish_blob(state);
    EXPECT_EQ(session->segment(), 1u);
    EXPECT_FALSE(session->segment_open());
    EXPECT_EQ(segment_file(1), "state3|abcd00|0|3|state4");
    EXPECT_EQ(session->oldest_segment(), 1u);
}

TEST_F(BlobCaptureTest, TheRunClosesAtItsLastFrameOrANewEpoch) {
    start();
    for (int frame_number = 1; frame_number <= 600; ++frame_number) {
        // The number stays 0 while the run is open and becomes 1 when the 600th frame ends.
        EXPECT_EQ(session->segment(), 0u);
        frame(0, "x");
    }
    EXPECT_EQ(session->segment(), 1u);
    EXPECT_EQ(segment_file(1), "state1|" + std::string(600, 'x') + "|0|600|state2");

    frame(0, "a");
    session->capture_begin(0, test::bytes_of("b"), state, encode); // inside this frame the epoch changes:
    session->capture_begin(5, test::bytes_of("c"), state, encode); // the open frame goes, and the final state
    // The new epoch closes the run with its one finished frame: "b" is dropped and the final state
    // is empty, as no state was asked for.
    EXPECT_EQ(segment_file(2), "state3|a|0|1|");
    session->capture_end(state);
    EXPECT_EQ(session->epoch(), 5u);
    session->finish_blob(state);
    // The run that the new epoch opened starts with state4 and its own input, "c".
    EXPECT_EQ(segment_file(3), "state4|c|5|1|state5");
}

TEST_F(BlobCaptureTest, AnInputOfAnotherSizeOrASecondBeginStopsTheSession) {
    for (const bool second_begin : {false, true}) {
        start();
        frame(0, "ab");
        // The first frame fixed the run's input size at two bytes, so "abc" does not fit. "cd"
        // does, and there the second begin in the same epoch is the error.
        session->capture_begin(0, test::bytes_of(second_begin ? "cd" : "abc"), state, encode);
        if (second_begin) session->capture_begin(0, test::bytes_of("ef"), state, encode);
        EXPECT_FALSE(session->recording());
        EXPECT_STREQ(session->error(), "invalid diagnostic input boundary");
        expected_stderr += "Diagnostics stopped: invalid diagnostic input boundary\n";
    }
    start();
    // The state function is empty, so calling it throws; the session catches that and stops with
    // the exception's text.
    session->capture_begin(0, {}, {}, encode);
    EXPECT_STREQ(session->error(), "bad_function_call");
    expected_stderr += "Diagnostics stopped: bad_function_call\n";
}

TEST_F(BlobCaptureTest, ARunOverTheBudgetIsRemovedAfterItIsWritten) {
    options.history_bytes = 10;
    options.blob_overhead = 4;
    start();
    frame(0, "ab"); // "state1" and "ab", with the overhead: 12 bytes
    session->finish_blob(state);
    session->drain();
    EXPECT_THAT(files(), IsEmpty());
    // The run still used number 1, although its file was removed for being over the budget.
    EXPECT_EQ(session->oldest_segment(), 1u);

    // A run of exactly the budget stays: 6 + 2 + 4 = 12. The final state is not counted, or this
    // run would be too large as well.
    options.history_bytes = 12;
    start();
    frame(0, "ab");
    session->finish_blob(state);
    EXPECT_EQ(segment_file(1), "state3|ab|0|1|state4");
}

} // namespace
} // namespace zorvat::diagnostics
