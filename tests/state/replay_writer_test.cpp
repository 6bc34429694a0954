// The replay writer: its hash, its three formats, its bounded queue and its failures.
#include "state/replay_writer.h"

#include <algorithm>
#include <cinttypes>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>

#include <gmock/gmock.h>

#include "tests/state/writer_fixtures.h"
#include "tests/support/planted.h"
#include "tests/support/process.h"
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
using testing::IsEmpty;
using Format = ReplayWriter::Format;
using Part = ReplayWriter::Part;
using Status = ReplayWriter::Status;

// A command takes 136 bytes beside its payload, and the ring keeps one byte unused, so a ring of N
// bytes has N - 1 to give. That leaves N - 137 for the largest payload.
constexpr uint64_t kMaxPayload = kSmallQueue - 137;
constexpr size_t kBeginFields = 16; // two lengths and two counts

// Four whole words and a tail with the top bits set. The hash comes from a separate model in Python.
constexpr std::string_view kLongText = "Lantern of Moss, frame by frame\xFF\x80\xFE";
constexpr uint64_t kLongTextHash = 0xB1DDD3569C59AB2D;

uint64_t hash_of(std::string_view text) {
    return replay_hash(text.data(), text.size());
}

// The lengths pick different paths: nothing at all with a null pointer, a tail without a whole
// word, one whole word without a tail, and both. The high bytes would expose a tail read as signed
// characters.
TEST(ReplayHash, KnownValues) {
    EXPECT_EQ(replay_hash(nullptr, 0), 0xB8CB396DE59EAB6Au);
    EXPECT_EQ(hash_of("abc"), 0x4D406D7A5EB2181Bu);
    EXPECT_EQ(hash_of("12345678"), 0xD229D6F096AE5A4Eu);
    EXPECT_EQ(hash_of(kLongText), kLongTextHash);
}

// Tries every pair of cut points, empty pieces included. Cuts at 3 and 10, for example, leave
// three bytes pending and then cross the word boundary at 8. finish() is called halfway and
// updating goes on, so it must not change the running state.
TEST(ReplayHash, SplitUpdatesEqualOneCall) {
    for (size_t first = 0; first <= kLongText.size(); ++first) {
        for (size_t second = first; second <= kLongText.size(); ++second) {
            ReplayHash hash;
            hash.update(kLongText.data(), first);
            hash.update(kLongText.data() + first, second - first);
            ASSERT_EQ(hash.finish(), hash_of(kLongText.substr(0, second)));
            hash.update(kLongText.data() + second, kLongText.size() - second);
            ASSERT_EQ(hash.finish(), kLongTextHash) << "split at " << first << " and " << second;
        }
    }
}

// Each test works on one small-ring writer and one segment path. Commands return at once with
// whether they were queued; their effects are checked after drain() or shutdown(), or by polling.
class ReplayWriterTest : public testing::Test {
protected:
    void create(Format format = Format::kState) {
        writer = ReplayWriter::create_with_capacity(format, kSmallQueue);
    }

    // A fresh writer with an open segment and an empty queue.
    void start(Format format = Format::kState, std::string_view header = "") {
        // Draining waits for the begin to be carried out, so tests that count bytes start from a
        // ring with its full capacity free.
        create(format);
        ASSERT_TRUE(writer->begin(path, header, {}, {}));
        writer->drain();
    }

    void start_stalled(const test::StalledDisk& disk) {
        // The begin carries a sidecar that holds the worker until the disk is released, so later
        // commands stay queued. There is no drain here, because it would wait for that release.
        create();
        ASSERT_TRUE(writer->begin(path, "", disk.sidecars(path + ".stall"), {}));
    }

    // For commands that may outrun the worker.
    void insist(const std::function<bool()>& command) {
        // A full ring refuses without harm, so one retry after draining is enough, provided the
        // command fits an empty ring. An invalid command would be refused again and fail here.
        if (command()) return;
        writer->drain();
        ASSERT_TRUE(command());
    }

    // A latched failure is final: each kind of command is refused, these refusals do not replace
    // the first message, and shutdown gives the same text however often it is called. The writer
    // is finished after this call.
    void expect_latched(Status status, const char* text) {
        EXPECT_EQ(writer->status(), status);
        EXPECT_FALSE(writer->begin(path, "", {}, {}));
        EXPECT_FALSE(writer->line("more\n"));
        EXPECT_FALSE(writer->remove(path));
        EXPECT_FALSE(writer->post([] {}, 0));
        EXPECT_STREQ(writer->error(), text);
        EXPECT_STREQ(writer->shutdown(), text);
        EXPECT_STREQ(writer->shutdown(), text);
    }
    void expect_invalid() { expect_latched(Status::kInvalid, "invalid or oversized replay write"); }
    void expect_write_failed() { expect_latched(Status::kWriteFailed, "replay file write failed"); }

    using Case = std::pair<const char*, std::function<bool()>>;

    test::TempDir folder;
    // Declared between the folder and the writer on purpose: members are destroyed in reverse, so
    // the writer finishes its queue while the folder still exists.
    const std::string path = folder / "s";
    std::unique_ptr<ReplayWriter> writer;
};

// --- What reaches the files

TEST_F(ReplayWriterTest, WritesEachFormat) {
    // An unchanged part repeats the hash last written in its place. Frame 7 has none for its first
    // part and prints zeros. In frame 8 the first part is empty and gets the hash of nothing,
    // while the second repeats the hash of "abc".
    const char* wide_frames =
        "H 7 0000000000000000 4d406d7a5eb2181b\nH 8 b8cb396de59eab6a 4d406d7a5eb2181b\n";
    const char* narrow_frames = "H 7 00000000 1a47e90b\nH 8 811c9dc5 1a47e90b\n";
    const struct {
        Format format;
        const char *blob_suffix, *checkpoints, *frames;
    } cases[] = {
        {Format::kState, ".state", "S 0 3 4d406d7a5eb2181b K\nS 6 0 b8cb396de59eab6a E\n", wide_frames},
        {Format::kRotatingSav, ".sav", "S 0 3 1a47e90b\nS 6 0 811c9dc5\n", wide_frames},
        {Format::kSav, ".sav", "S 0 3 1a47e90b\nS 6 0 811c9dc5\n", narrow_frames},
    };
    // With the flag set, pointer and length must not be looked at. A null pointer with the largest
    // possible length would fail at once if they were.
    const Part unchanged{nullptr, UINT64_MAX, true};
    const Part first[] = {unchanged, {"abc", 3}}, second[] = {{nullptr, 0}, unchanged};

    for (const auto& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.format));
        const test::TempDir here;
        // The second segment shows that a begin closes the files and forgets offsets and hashes.
        const std::string segments[] = {here / "a", here / "b"};
        create(each.format);
        for (const std::string& segment : segments) {
            EXPECT_TRUE(writer->begin(segment, "header\n", {}, {}));
            EXPECT_TRUE(writer->snapshot("abc", 3, 'K') && writer->snapshot_raw("raw", 3));
            EXPECT_TRUE(writer->snapshot(nullptr, 0, 'E') && writer->line("a line\n"));
            EXPECT_TRUE(writer->frame(7, first, 2) && writer->frame(8, second, 2));
            // A frame without parts writes just its number, here the largest one, which must print
            // unsigned and in full.
            EXPECT_TRUE(writer->frame(UINT64_MAX, nullptr, 0));
        }
        writer.reset(); // destruction finishes the queue

        for (const std::string& segment : segments) {
            // Both segments expect the same text. An offset or a hash carried over from the first
            // would show in the second as a wrong S line or a nonzero first hash in frame 7.
            EXPECT_EQ(read_text(segment), text_format("header\n%sa line\n%sH 18446744073709551615\n",
                                                      each.checkpoints, each.frames));
            EXPECT_EQ(read_text(segment + each.blob_suffix), "abcraw");
        }
    }
}

// A small ring of odd size, so that headers, lengths and payloads all get split at its end.
TEST_F(ReplayWriterTest, CommandsSurviveWrappingAroundTheRing) {
    writer = ReplayWriter::create_with_capacity(Format::kState, 2053);
    // The fixed seed gives the same lengths and bytes on each run, so a failure can be repeated.
    std::mt19937 random(1);
    const auto random_text = [&] {
        // Between 0 and 199 bytes of any value, so empty payloads, zero bytes and newlines go
        // through the ring as well.
        std::string text(random() % 200, '\0');
        std::ranges::generate(text, [&] { return static_cast<char>(random()); });
        return text;
    };

    std::map<std::string, std::string> expected;
    int jobs_run = 0;
    constexpr int kSegments = 150;
    for (int i = 0; i < kSegments; ++i) {
        const std::string name = path + std::to_string(i), a = random_text(), b = random_text();
        const Part parts[] = {{a.data(), a.size()}, {b.data(), b.size()}};
        // The ring holds only a few of these commands, so a refusal for lack of room is expected
        // and insist() waits it out.
        insist([&] { return writer->begin(name, a, {}, {{b, name + ".side"}}); });
        insist([&] { return writer->snapshot(b.data(), b.size(), 'K'); });
        insist([&] { return writer->frame(i, parts, 2); });
        // The job changes the counter on the worker thread. Reading it is sound only after
        // shutdown() below has finished the queue. The reserve varies with the text to shift where
        // later commands start.
        insist([&] { return writer->post([&] { ++jobs_run; }, a.size()); });
        insist([&] { return writer->line(b); });
        insist([&] { return writer->end(); });

        // Follows the order of the commands: header, checkpoint line, frame line, then b as plain
        // text. The offset stays 0 because each begin starts a new blob file.
        expected[name] = a + text_format("S 0 %zu %016" PRIx64 " K\n", b.size(), hash_of(b)) +
                         text_format("H %d %016" PRIx64 " %016" PRIx64 "\n", i, hash_of(a), hash_of(b)) + b;
        expected[name + ".state"] = expected[name + ".side"] = b;
    }
    EXPECT_EQ(writer->shutdown(), nullptr);
    EXPECT_EQ(jobs_run, kSegments);
    for (const auto& [name, contents] : expected)
        ASSERT_EQ(read_text(name), contents) << name;
}

TEST_F(ReplayWriterTest, CopiesWritesAndRemovesFilesBesideTheSegment) {
    const std::string settings(20000, 'x'); // several chunks of the copy
    const test::TempDir sources;
    write_text(sources / "settings", settings);
    write_text(path + ".old", "");

    writer = ReplayWriter::create(Format::kState);
    // Removing needs no open segment, and a file that is not there is no failure.
    EXPECT_TRUE(writer->remove(path + ".old") && writer->remove(path + ".never"));
    // An empty source and a missing one are both skipped without creating a target; only the third
    // copy leaves a file. Text sidecars differ: an empty text still creates its file, as .e shows.
    const ReplayWriter::Sidecars copies = {
        {"", path + ".a"}, {sources / "missing", path + ".b"}, {sources / "settings", path + ".c"}};
    EXPECT_TRUE(writer->begin(path, "", copies, {{"text", path + ".d"}, {"", path + ".e"}}));
    EXPECT_EQ(writer->shutdown(), nullptr);

    EXPECT_THAT(test::file_names(folder.path()), ElementsAre("s", "s.c", "s.d", "s.e", "s.state"));
    EXPECT_EQ(read_text(path + ".c"), settings);
    EXPECT_EQ(read_text(path + ".d"), "text");
    EXPECT_EQ(read_text(path + ".e"), "");
}

// A file to copy that is there but cannot be read fails no recording: a note beside the segment says which
// file it was and why. The writer runs as a user whom mode 000 refuses.
TEST_F(ReplayWriterTest, ACopyThatCannotBeReadLeavesANoteInItsPlace) {
    struct Source {
        const char* what;
        // Puts the unreadable thing at the source path. It returns nothing, as the ASSERT in the
        // FIFO case requires.
        std::function<void(const fs::path&)> plant;
        const char* why; // in the note; null for none
    };
    const Source cases[] = {
        {"no permission",
         [](const fs::path& at) {
             write_text(at, "[Audio]\nVolume = 12\n");
             fs::permissions(at, fs::perms::none);
         },
         "Permission denied"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "is a folder, not a regular file"},
        // Nothing ever writes into it: a copy that opened it for reading would wait for good.
        {"a FIFO",
         [](const fs::path& at) {
             ASSERT_EQ(mkfifo(at.c_str(), kFileOwnerOnly), 0);
             // Opened to all users, because mkfifo applies the umask. The copy must then be
             // refused for the file's type and not for its permissions.
             fs::permissions(at, fs::perms::all);
         },
         "is a FIFO, not a regular file"},
        {"nothing", [](const fs::path&) {}, nullptr},
    };
    for (const Source& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir here;
        // The recording runs as another user, who must be able to create the segment's files in
        // here.
        fs::permissions(here.path(), fs::perms::all);
        const fs::path source = here / "config.ini";
        const std::string segment = here / "s";
        c.plant(source);
        // The result comes back as text: empty when both commands were queued and shutdown
        // reported nothing. No value at all means the child could not be run.
        const std::optional<std::string> error = test::run_unprivileged([&] {
            std::unique_ptr<ReplayWriter> recorder = ReplayWriter::create(Format::kState);
            const bool queued =
                recorder->begin(segment, "header\n", {{source, segment + ".config.ini"}}, {}) &&
                recorder->line("H 1\n");
            const char* failed = recorder->shutdown();
            return std::string(queued ? "" : "not queued ") + (failed ? failed : "");
        });
        ASSERT_TRUE(error) << "no child as a user whom the file refuses";
        EXPECT_EQ(*error, "");
        EXPECT_EQ(read_text(segment), "header\nH 1\n");
        // The note takes the target's name with .unread added, and the target itself is not
        // created. A source that does not exist is the ordinary case and leaves neither.
        if (c.why) {
            EXPECT_THAT(test::file_names(here.path()),
                        ElementsAre("config.ini", "s", "s.config.ini.unread", "s.state"));
            EXPECT_EQ(read_text(segment + ".config.ini.unread"),
                      source.string() + " could not be read: " + c.why + "\n");
        } else {
            EXPECT_THAT(test::file_names(here.path()), ElementsAre("s", "s.state"));
        }
    }
}

TEST_F(ReplayWriterTest, FlushesBeforeAJobAndByItselfWhenIdle) {
    start();
    std::string seen_by_job;
    EXPECT_TRUE(writer->line("one\n") && writer->snapshot_raw("blob", 4));
    // The job reads the files from the worker itself, so it sees the line and the blob only if
    // they were flushed before it ran.
    EXPECT_TRUE(writer->post([&] { seen_by_job = read_text(path) + read_text(path + ".state"); }, 0));
    writer->drain();
    EXPECT_EQ(seen_by_job, "one\nblob");

    EXPECT_TRUE(writer->line("two\n"));
    // Neither drained nor shut down: the text can reach the disk only because the idle worker
    // flushes on its own, hence the polling.
    EXPECT_TRUE(test::eventually([&] { return read_text(path) == "one\ntwo\n"; }));
}

TEST_F(ReplayWriterTest, RotatingFormatKeepsTwoOlderGenerations) {
    create(Format::kRotatingSav);
    // The suffixes tell which run a sidecar came from. Runs 0 and 3 share one, so a .config.ini
    // beside an older generation would mean run 0 had survived.
    const char* sidecar_suffixes[] = {".config.ini", ".mods.toml", ".mods.txt", ".config.ini"};
    for (int run = 0; run < 4; ++run) {
        const std::string header = text_format("GENESISREPLAY 1\nrun %d", run);
        // Each begin on the same path moves the generations one step back together with their
        // sidecars. After four, run 3 is current, runs 2 and 1 are previous-1 and previous-2, and
        // run 0 is gone.
        EXPECT_TRUE(writer->begin(path, header, {}, {{"", path + sidecar_suffixes[run]}}));
    }
    EXPECT_EQ(writer->shutdown(), nullptr);

    EXPECT_THAT(test::file_names(folder.path()),
                ElementsAre("s", "s.config.ini", "s.previous-1", "s.previous-1.mods.txt", "s.previous-1.sav",
                            "s.previous-2", "s.previous-2.mods.toml", "s.previous-2.sav", "s.sav"));
    EXPECT_EQ(read_text(path), "GENESISREPLAY 1\nrun 3");
    EXPECT_EQ(read_text(path + ".previous-1"), "GENESISREPLAY 1\nrun 2");
    EXPECT_EQ(read_text(path + ".previous-2"), "GENESISREPLAY 1\nrun 1");
}

TEST_F(ReplayWriterTest, RotatingFormatLeavesAForeignFileAlone) {
    for (const char* name : {"s", "s.previous-1", "s.previous-2"}) {
        // "GENESISREPLAY 10" begins with the same characters as the writer's own "GENESISREPLAY 1"
        // line, so the whole first line has to be compared. The foreign file is put in each of the
        // three places rotation touches.
        write_text(folder / name, "GENESISREPLAY 10\n");
        start(Format::kRotatingSav);
        // The begin itself was accepted, as start() asserts. The refusal comes from the worker and
        // leaves no new file behind.
        expect_write_failed();
        EXPECT_THAT(test::file_names(folder.path()), ElementsAre(name));
        EXPECT_EQ(read_text(folder / name), "GENESISREPLAY 10\n");
        fs::remove(folder / name);
    }
}

// --- The bounded queue

TEST_F(ReplayWriterTest, CapacityLimitsAndDefaults) {
    const struct {
        Format format;
        uint64_t asked;
        uint64_t got; // 0: no writer
    } cases[] = {
        {Format::kState, 136, 0},
        {Format::kState, 137, 137},
        {Format::kSav, 32 * kMiB, 32 * kMiB},
        {Format::kState, 32 * kMiB + 1, 0},
        {Format::kState, 0, 32 * kMiB},
        {Format::kRotatingSav, 0, 16 * kMiB},
        {Format::kSav, 0, 16 * kMiB},
        {Format{3}, kSmallQueue, 0},
    };
    for (const auto& each : cases) {
        writer = ReplayWriter::create_with_capacity(each.format, each.asked);
        // One is added back for the byte the ring keeps unused; a missing writer counts as 0.
        EXPECT_EQ(writer ? writer->free_bytes() + 1 : 0, each.got) << each.asked;
    }
}

TEST_F(ReplayWriterTest, TheLargestRequestsFitAnEmptyRing) {
    const std::string largest(kMaxPayload, 'x');
    const Part twelve[12] = {};
    // Each request uses the last byte or the last part allowed. The begin payload is 16 bytes of
    // fields plus path and header, so the header is shortened by those. A post takes 144 bytes
    // beside its reserve, and 144 + (N - 145) is N - 1.
    const Case cases[] = {
        {"line", [&] { return writer->line(largest); }},
        {"begin", [&] { return writer->begin(path, largest.substr(kBeginFields + path.size()), {}, {}); }},
        {"post", [&] { return writer->post([] {}, kSmallQueue - 145); }},
        {"frame", [&] { return writer->frame(0, twelve, 12); }},
    };
    for (const auto& [name, request] : cases) {
        start();
        EXPECT_TRUE(request()) << name;
        EXPECT_EQ(writer->shutdown(), nullptr) << name;
    }
}

TEST_F(ReplayWriterTest, InvalidRequestsLatchAndKeepWhatWasQueued) {
    const std::string oversized(kMaxPayload + 1, 'x');
    // One byte more than the largest header, since the fields and the path are taken off a text
    // that is one byte too long.
    const std::string oversized_header = oversized.substr(kBeginFields + path.size());
    const Part thirteen[13] = {}, without_data[] = {{nullptr, 1}};
    // Both parts would fit alone; only their sum is one byte over.
    const Part oversized_sum[] = {{oversized.data(), kMaxPayload}, {"a", 1}};
    // 1 + UINT64_MAX wraps to 0 in 64 bits, so a limit checked on the plain sum would let this
    // through.
    const Part overflowing_sum[] = {{"a", 1}, {"a", UINT64_MAX}};
    const Case cases[] = {
        {"oversized line", [&] { return writer->line(oversized); }},
        {"oversized header", [&] { return writer->begin(path, oversized_header, {}, {}); }},
        {"oversized sidecar",
         [&] {
             return writer->begin(path, "", {}, {{oversized, path}});
         }},
        {"oversized frame", [&] { return writer->frame(0, oversized_sum, 2); }},
        {"overflowing frame", [&] { return writer->frame(0, overflowing_sum, 2); }},
        {"13 parts", [&] { return writer->frame(0, thirteen, 13); }},
        {"null parts", [&] { return writer->frame(0, nullptr, 1); }},
        {"null part data", [&] { return writer->frame(0, without_data, 1); }},
        {"null checkpoint", [&] { return writer->snapshot(nullptr, 1, 'K'); }},
        {"line after end", [&] { return writer->end() && writer->line("late\n"); }},
    };
    for (const auto& [name, request] : cases) {
        SCOPED_TRACE(name);
        start();
        EXPECT_TRUE(writer->line("kept\n"));
        EXPECT_FALSE(request());
        // Shuts the writer down, which must still write what was queued before the bad request.
        // The file is therefore read only after this.
        expect_invalid();
        EXPECT_EQ(read_text(path), "kept\n");
    }
}

// Without an open segment these are misuse, not a passing lack of room, so the failure is
// permanent and no file may appear.
TEST_F(ReplayWriterTest, SegmentOperationsBeforeBeginLatch) {
    const Case cases[] = {
        {"line", [&] { return writer->line("x"); }},
        {"snapshot", [&] { return writer->snapshot("x", 1, 'K'); }},
        {"snapshot_raw", [&] { return writer->snapshot_raw("x", 1); }},
        {"frame", [&] { return writer->frame(0, nullptr, 0); }},
        {"end", [&] { return writer->end(); }},
    };
    for (const auto& [name, request] : cases) {
        SCOPED_TRACE(name);
        create();
        EXPECT_FALSE(request());
        expect_invalid();
    }
    EXPECT_THAT(test::file_names(folder.path()), IsEmpty());
}

TEST_F(ReplayWriterTest, AFullRingRefusesWithoutWaitingAndRecovers) {
    test::StalledDisk disk;
    start_stalled(disk);
    // Sized so that text and command cost together take exactly the free bytes. One character more
    // must be refused, and at once: the worker is stalled, so waiting for room would hang.
    const std::string filling(writer->free_bytes() - kCommandCost, 'x');
    EXPECT_FALSE(writer->line(filling + "x"));
    EXPECT_EQ(writer->status(), Status::kQueueFull);
    EXPECT_TRUE(writer->line(filling));
    // A full queue is not latched; the next accepted command sets the status back.
    EXPECT_EQ(writer->status(), Status::kReady);
    EXPECT_EQ(writer->free_bytes(), 0u);

    // Even a command without a payload has its fixed cost, and no byte is left.
    EXPECT_FALSE(writer->end());
    EXPECT_STREQ(writer->error(), "replay disk writer fell behind; bounded queue full");
    disk.release();
    writer->drain();
    EXPECT_EQ(writer->error(), nullptr);
    EXPECT_EQ(writer->free_bytes(), kSmallQueue - 1);

    EXPECT_TRUE(writer->line("after")); // the refused end left the segment open
    EXPECT_EQ(writer->shutdown(), nullptr);
    EXPECT_EQ(read_text(path), filling + "after");
}

TEST_F(ReplayWriterTest, AJobHoldsItsReserveAndAnImpossibleOneLatchesNothing) {
    test::StalledDisk disk;
    start_stalled(disk);
    const uint64_t free_before = writer->free_bytes();
    EXPECT_TRUE(writer->post([] {}, 100));
    // The stalled worker cannot have run the job, so its cost shows in full: 144 + 100 = 244
    // bytes. The reserve counts against the ring even though nothing is stored in it.
    EXPECT_EQ(free_before - writer->free_bytes(), 144u + 100);
    disk.release();

    // No job at all, a reserve one byte too large (144 + N - 144 is N, with N - 1 free) and one
    // that would overflow the sum.
    const std::pair<std::function<void()>, uint64_t> impossible[] = {
        {nullptr, 0}, {[] {}, kSmallQueue - 144}, {[] {}, UINT64_MAX}};
    for (const auto& [job, reserve] : impossible) {
        EXPECT_FALSE(writer->post(job, reserve));
        writer->drain();
        // Still reported after a drain, when the ring is empty, yet as a full queue and not as
        // invalid. The writer stays usable.
        EXPECT_EQ(writer->status(), Status::kQueueFull);
        EXPECT_TRUE(writer->line("x"));
        EXPECT_EQ(writer->status(), Status::kReady);
    }
}

// Only a lower bound, which no load on the machine can break.
TEST_F(ReplayWriterTest, DelayVariablesHoldTheWorkerBack) {
    const auto time_for_three_frames = [&](const char* variable, const char* microseconds) {
        // Set before start() creates the writer, and the clock covers creation through shutdown,
        // which waits for the queue.
        const test::ScopedVariable delay(variable, microseconds);
        const auto started = std::chrono::steady_clock::now();
        start();
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_TRUE(writer->frame(frame, nullptr, 0));
        writer->shutdown();
        return std::chrono::steady_clock::now() - started;
    };
    EXPECT_GE(time_for_three_frames(test::kStartDelayVariable, "60000"), std::chrono::milliseconds(60));
    // The frame delay applies per frame, so three frames of 20 ms give 60 ms; the start delay
    // above is spent once.
    EXPECT_GE(time_for_three_frames(test::kFrameDelayVariable, "20000"), std::chrono::milliseconds(60));
}

// --- Failures on the worker, and the end

TEST_F(ReplayWriterTest, AFileFailureStopsTheWriterForGood) {
    if (!test::device_nodes_allowed()) GTEST_SKIP() << "a full device needs root";
    const std::string nowhere = folder / "missing/file", full = folder / "full";
    // Opening this device succeeds and writing to it fails, which gives write errors without
    // filling a real disk.
    test::plant_device(full, test::Device::kFull);
    const Case cases[] = {
        {"open", [&] { return writer->begin(nowhere, "", {}, {}); }},
        {"copy to nowhere",
         [&] {
             return writer->begin(path, "", {{path, nowhere}}, {});
         }},
        {"copy onto a folder",
         [&] {
             fs::create_directories(path + ".a");
             return writer->begin(path, "", {{path, path + ".a"}}, {});
         }},
        {"sidecar on a full disk",
         [&] {
             return writer->begin(path, "", {}, {{"text", full}});
         }},
        {"flush on a full disk", [&] { return writer->begin(full, "header", {}, {}); }},
        {"remove a folder", [&] { return writer->remove(folder.path().string()); }},
        {"job that throws", [&] { return writer->post([] { throw std::runtime_error("no"); }, 0); }},
    };
    for (const auto& [name, request] : cases) {
        SCOPED_TRACE(name);
        create();
        // Accepted, because the caller cannot know yet. The failure happens on the worker, so the
        // status is polled; no further command is needed to bring it out.
        EXPECT_TRUE(request());
        EXPECT_TRUE(test::eventually([&] { return writer->status() != Status::kReady; }));
        expect_write_failed();
    }
}

TEST_F(ReplayWriterTest, ShutdownReportsAFailureOfTheLastClose) {
    if (!test::device_nodes_allowed()) GTEST_SKIP() << "a full device needs root";
    // The blob file is the full device while the text file is an ordinary one, so the header must
    // survive although shutdown reports a failure.
    test::plant_device(path + ".state", test::Device::kFull);
    start(Format::kState, "header\n");
    EXPECT_TRUE(writer->snapshot_raw("lost", 4));
    EXPECT_STREQ(writer->shutdown(), "replay file write failed");
    EXPECT_EQ(read_text(path), "header\n");
}

TEST_F(ReplayWriterTest, AFailureDropsTheRestOfTheQueueAndTheFirstFailureWins) {
    // Shared with the job, so its use count tells later whether the dropped job was also
    // destroyed.
    const auto job_ran = std::make_shared<bool>(false);
    test::StalledDisk disk;
    start_stalled(disk);
    EXPECT_TRUE(writer->line("before\n") && writer->remove(folder.path().string()));
    EXPECT_TRUE(writer->line("after\n") && writer->post([job_ran] { *job_ran = true; }, 0));
    // Null parts with a count of 1 latch as invalid while the worker is still stalled. The removal
    // that fails later on the worker must not replace that first failure.
    EXPECT_FALSE(writer->frame(0, nullptr, 1));
    disk.release();

    expect_invalid();
    // The line queued ahead of the failing removal is still written; the line and the job behind
    // it are dropped.
    EXPECT_EQ(read_text(path), "before\n");
    EXPECT_FALSE(*job_ran);
    // Back to one owner: dropping a queued job must also destroy it and what it captured.
    EXPECT_EQ(job_ran.use_count(), 1);
}

TEST_F(ReplayWriterTest, NothingIsAcceptedAfterShutdown) {
    start();
    EXPECT_EQ(writer->shutdown(), nullptr);
    EXPECT_FALSE(writer->line("late\n"));
    // Refused for being late before its size is judged; otherwise the oversized line would turn
    // the status invalid and spoil the clean end.
    EXPECT_FALSE(writer->line(std::string(kSmallQueue, 'x')));
    EXPECT_EQ(writer->status(), Status::kReady);
    EXPECT_EQ(writer->shutdown(), nullptr);
}

} // namespace
} // namespace zorvat::diagnostics
