// Whole-file reads and writes and the pruning of a diagnostic session's folder.
#include "state/session/housekeeping.h"

#include <stdexcept>

#include <gmock/gmock.h>

#include "tests/support/files.h"
#include "tests/support/planted.h"

namespace fs = std::filesystem;

namespace zorvat::diagnostics {
namespace {

using testing::ElementsAre;

// The text must equal what() as a whole, so a longer message or another exception type fails the
// match.
auto Throws(const char* text) {
    return testing::ThrowsMessage<std::runtime_error>(testing::StrEq(text));
}

TEST(Housekeeping, WriteReplacesTheWholeFileAndReadReturnsIt) {
    const test::TempDir folder;
    // The sizes fall from five bytes to one to none on the same path, so a write that did not
    // truncate would leave old bytes behind. The 0, CR LF and 255 would show a reader or writer
    // that treats the data as text.
    for (const test::Bytes& bytes : {test::Bytes{1, 0, '\r', '\n', 255}, test::Bytes{7}, test::Bytes{}}) {
        write(folder / "file", bytes);
        EXPECT_EQ(read(folder / "file"), bytes);
    }
}

TEST(Housekeeping, ReadAndWriteThrowTheirFailures) {
    const test::TempDir folder;
    const test::Bytes bytes{1};
    EXPECT_THAT([&] { write(folder / "missing/file", bytes); }, Throws("diagnostics storage write failed"));
    if (test::device_nodes_allowed()) {
        test::plant_device(folder / "full", test::Device::kFull);
        EXPECT_THAT([&] { write(folder / "full", bytes); }, Throws("diagnostics storage write failed"));
    }
    EXPECT_THAT([&] { read(folder / "missing"); }, Throws("diagnostics report input unavailable"));
    EXPECT_THAT([&] { read(folder.path()); }, Throws("diagnostics report input unavailable"));
}

TEST(Housekeeping, ReadStopsAt128MiB) {
    constexpr uint64_t kLimit = 134'217'728;
    const test::TempDir folder;
    const fs::path file = folder / "sparse";
    write(file, {});
    // Growing the file by resize_file makes it read as zeros without writing them. The limit is
    // inclusive: 128 * 1024 * 1024 bytes are returned, and one more throws.
    fs::resize_file(file, kLimit);
    EXPECT_EQ(read(file).size(), kLimit);
    fs::resize_file(file, kLimit + 1);
    EXPECT_THAT([&] { read(file); }, Throws("diagnostics report input too large"));
}

TEST(Housekeeping, OwnsOnlyRegularFilesOfTheFamily) {
    const test::TempDir folder;
    // "aba" begins with "ab" and ends with "ba", but the two overlap; "abba" is the shortest name
    // that holds both.
    for (const char* name : {"ab-1-ba", "abba", "aba", "AB-1-ba", "ab-1-ba.partial", "x-ab-1-ba"})
        write(folder / name, {});
    fs::create_directory(folder / "ab-folder-ba");
    fs::create_symlink(folder / "abba", folder / "ab-link-ba");
    fs::create_symlink(folder / "missing", folder / "ab-dangling-ba");

    EXPECT_THAT(list_owned(folder.path(), "ab", "ba"), ElementsAre(folder / "ab-1-ba", folder / "abba"));
    // An entry that no listing has told its type.
    EXPECT_FALSE(owned(fs::directory_entry(folder / "ab-link-ba"), "ab", "ba"));
}

TEST(Housekeeping, PruneFlatKeepsTheGreatestNamesOfOneFamily) {
    const test::TempDir folder;
    // A folder with a family name and the lowest number is neither removed nor counted towards
    // keep.
    fs::create_directory(folder / "report-0.zip");
    for (const char* name : {"report-3.zip", "report-1.zip", "report-4.zip", "report-2.zip", "other-0.zip",
                             "report-0.zip/report-0.zip"})
        write(folder / name, {});

    // Keeping 2 of four files removes 1 and 2. Keeping 5 of the remaining two removes nothing,
    // where an unsigned count minus keep would wrap.
    for (const size_t keep : {2, 5}) {
        prune_flat(folder.path(), "report-", ".zip", keep);
        EXPECT_THAT(test::file_names(folder.path()),
                    ElementsAre("other-0.zip", "report-0.zip", "report-3.zip", "report-4.zip"));
    }
    EXPECT_TRUE(fs::exists(folder / "report-0.zip/report-0.zip"));
    EXPECT_THROW(prune_flat(folder / "missing", "report-", ".zip", 2), fs::filesystem_error);
}

} // namespace
} // namespace zorvat::diagnostics
