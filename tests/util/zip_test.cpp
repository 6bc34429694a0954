// The ZIP reader on archives from real packers and on hostile ones.
#include <gmock/gmock.h>

#include "tests/support/scoped.h"
#include "tests/support/test_data.h"
#include "tests/support/zlib_reference.h"
#include "tests/util/system_faults.h"
#include "util/byte_order.h"
#include "util/crc32.h"
#include "util/zip.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace zorvat::mods;
using test::Bytes;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// A stored member, with whichever lies a test tells about it.
struct Member {
    std::string name = "file";
    std::string data = "moss";
    uint16_t flags = 0;
    uint16_t method = kZipStored;
    // These defaults read `data`, which is declared earlier and so is already set. A test that
    // gives a name or data alone gets matching figures; it names a field to make that field lie.
    uint32_t crc = crc32_compute(data.data(), data.size());
    uint32_t compressed_size = data.size();
    uint32_t size = data.size();
    // archive_of writes this length but no comment bytes, so a value above zero claims bytes that
    // are not there.
    uint16_t comment_length = 0;
    // The upper 16 bits hold a Unix file mode, which is why the tests shift modes left by 16.
    uint32_t attributes = 0;
    // Left empty, archive_of fills in where the member's local header really starts.
    std::optional<uint32_t> offset;
};

// Packs `contents` as a deflated member. `claimed_size` goes into the record as it is, so a test
// can state a size the stream does not expand to.
Member deflated(const std::string& contents, uint32_t claimed_size) {
    const Bytes stream = test::zlib_deflate(test::bytes_of(contents));
    // The checksum has to be given here, since the default would be taken over the packed stream
    // instead of the contents. The default compressed size, the stream's length, is right.
    return {.data = {stream.begin(), stream.end()},
            .method = kZipDeflated,
            .crc = crc32_compute(contents.data(), contents.size()),
            .size = claimed_size};
}

// The bytes of `value`, lowest first: a uint16_t 0x1234 becomes 34 12. The argument's type sets
// the width of the field, so a caller has to pass exactly the type the record needs.
template <class Word>
std::string le(Word value) {
    uint8_t bytes[sizeof value];
    store_le(bytes, value);
    return {bytes, bytes + sizeof value};
}

// Zero bytes for fields the tests leave blank. The string is built by length, so the zeros do not
// end it.
std::string unused(size_t size) {
    return std::string(size, 0);
}

// Makes 22 bytes: signature 4, blank 6, count 2, directory size 4, directory offset 4, and a
// comment length of 0 in the last 2.
std::string end_record(uint16_t count, uint32_t directory_size, uint32_t directory_offset) {
    return "PK\5\6" + unused(6) + le(count) + le(directory_size) + le(directory_offset) + unused(2);
}

// Lays out local headers with their data, then the central directory, then the end record. The
// lies of a Member go into the directory alone.
std::string archive_of(const std::vector<Member>& members) {
    std::string body, directory;
    for (const Member& member : members) {
        // The cast matters: a size_t here would write eight bytes and shift the fields behind it.
        const std::string name_length = le<uint16_t>(member.name.size());
        // 46 bytes and the name. This has to come before `body` grows, because body.size() is at
        // this moment the offset of the member's local header.
        directory += "PK\1\2" + unused(4) + le(member.flags) + le(member.method) + unused(4) +
                     le(member.crc) + le(member.compressed_size) + le(member.size) + name_length + unused(2) +
                     le(member.comment_length) + unused(4) + le(member.attributes) +
                     le(member.offset.value_or(body.size())) + member.name;
        // A local header of 30 bytes whose flags, method, checksum and sizes stay zero. Extraction
        // of such archives is expected to succeed, so the reader has to take these figures from
        // the directory.
        body += "PK\3\4" + unused(22) + name_length + unused(2) + member.name + member.data;
    }
    // The directory starts where `body` ends, so body.size() is its offset.
    return body + directory + end_record(members.size(), directory.size(), body.size());
}

// Each member gets the default data "moss", even one whose name ends in a slash.
std::string archive_of_names(const std::vector<std::string>& names) {
    std::vector<Member> members;
    for (const std::string& name : names)
        members.push_back({name});
    return archive_of(members);
}

constexpr const char* kAccepted = "accepted";

class Zip : public testing::Test {
protected:
    // Both answer kAccepted or the error text.
    std::string parse(const std::string& archive) {
        // parse_zip appends, so without this a second call in one test would still hold the
        // entries of the first.
        entries.clear();
        std::string error;
        return parse_zip(test::bytes_of(archive), entries, &error) ? kAccepted : error;
    }

    // Parses first because extract_zip works from `entries`, which have to belong to the same
    // archive. A parse error is returned as it is and nothing is extracted.
    std::string extract(const std::string& archive) {
        std::string error = parse(archive);
        if (error != kAccepted) return error;
        return extract_zip(test::bytes_of(archive), entries, out, &error) ? kAccepted : error;
    }

    const test::TempDir folder;
    // Neither "staging" nor "out" exists when a test starts, so extraction has to make both.
    // `folder` must stay declared before this, as the path is built from it.
    const fs::path out = folder / "staging/out";
    std::vector<ZipEntry> entries;
};

TEST_F(Zip, ExtractsWhatZipfileAndZipPacked) {
    test::run_script("tests/util/make_archives.py", {folder.path()});
    const auto tree = test::read_tree(folder / "tree");
    const auto archives = test::read_tree(folder / "archives");
    // Without the count, a script that made fewer archives would leave the loop below with less to
    // check and still pass.
    ASSERT_EQ(archives.size(), 22u);
    for (const auto& [name, archive] : archives) {
        // Files left by the previous archive could otherwise hide one that this archive failed to
        // write.
        fs::remove_all(out);
        EXPECT_EQ(extract(archive), kAccepted) << name;
        EXPECT_TRUE(test::read_tree(out) == tree) << name;
    }
    // With one byte added, the end record's comment no longer reaches the end of the archive, and
    // the record is not accepted.
    EXPECT_EQ(parse(archives.at("longest-comment.zip") + "#"), "ZIP end record is missing");
}

TEST_F(Zip, AppendsTheEntriesBeforeTheFirstBadOne) {
    entries = {{.name = "from before"}};
    // Backslashes count as separators, so the first two become "a/b" and "c/". The third is
    // refused, which keeps "e" out although it is good.
    const std::string archive = archive_of({{"a\\b"}, {"c\\", ""}, {"../d"}, {"e"}});
    // Also shows that a null pointer is accepted in place of the error text.
    EXPECT_FALSE(parse_zip(test::bytes_of(archive), entries, nullptr));
    using testing::FieldsAre;
    // "c/" starts at 37: the first member takes 30 bytes of header, 3 of name and 4 of data. Its
    // checksum is 0, the CRC-32 of no bytes.
    EXPECT_THAT(entries, ElementsAre(testing::Field(&ZipEntry::name, "from before"),
                                     FieldsAre("a/b", kZipStored, crc32_compute("moss", 4), 4, 4, 0, false),
                                     FieldsAre("c/", kZipStored, 0, 0, 0, 37, true)));
}

TEST_F(Zip, RefusesUnsafeNames) {
    // One group per rule: empty, absolute, drive or overlong names; "." and ".." as a component;
    // characters Windows forbids, control characters and a null; components ending in a dot or
    // space; Windows device names in either case and with extensions. The s suffix keeps the null
    // inside "a\0b".
    const std::vector<std::string> groups[] = {
        {"", "/", "/x", "C:x", "C:/x", "data///", std::string(513, 'n')},
        {"..", "../", "../x", "a/..", "a/../../x", ".", "a/./b"},
        {"a:stream", "a\"", "a*", "a<", "a>", "a?", "a|", "a\x1F", "a\0b"s},
        {"dir/name.", "dir./name", "dir/name ", "dir /name"},
        {"aux.txt", "CON", "a/Prn/b", "nul.tar.gz", "COM1", "lpt9.dat"},
    };
    for (const auto& names : groups)
        for (const std::string& name : names)
            EXPECT_EQ(parse(archive_of_names({name})), "unsafe ZIP path: " + name);
    // The message shows the name after its backslashes were turned into slashes.
    EXPECT_EQ(parse(archive_of_names({"..\\x"})), "unsafe ZIP path: ../x");
    EXPECT_EQ(parse(archive_of_names({"\\\\host\\x"})), "unsafe ZIP path: //host/x");
}

TEST_F(Zip, AcceptsNamesThatOnlyLookUnsafe) {
    // Near misses of the rules above: "com0" and "com10" are no device names, "aux" as an
    // extension is harmless, and a leading dot or space differs from a trailing one. Two slashes
    // in a row pass, where "data///" is refused.
    const std::vector<std::string> names = {"com0.txt", "com10", "console.txt", "a.aux",
                                            "..a",      " a b",  "data//",      "x//y"};
    EXPECT_EQ(extract(archive_of_names(names)), kAccepted);
    for (const std::string& name : names)
        EXPECT_TRUE(fs::exists(out / name)) << name;
    // The closing slash does not count towards the limit: 512 characters and a slash pass, while
    // 513 characters are refused above.
    EXPECT_EQ(parse(archive_of_names({std::string(512, 'n') + "/"})), kAccepted);
}

TEST_F(Zip, RefusesBadDirectories) {
    // Two of these reach the limit of 256 MiB exactly and are accepted; one byte more is refused.
    // The sizes are claims in the directory, so no such data is made.
    constexpr uint32_t kHalfTheLimit = 128 << 20;
    // The second of two end records decides, or the first one's count of 1 would fail. UINT32_MAX
    // with 2, and with 1 in the last case, would wrap to small numbers in 32 bits, so the sums
    // need a wider type. Encryption is reported before an unsupported method. Mode 0120777 is a
    // symbolic link's, 0100644 a regular file's. Duplicates are found across case and separators,
    // and between a file and a folder.
    const std::pair<std::string, const char*> cases[] = {
        {"", "not a ZIP archive"},
        {end_record(0, 0, 0).substr(0, 21), "not a ZIP archive"},
        {unused(22), "ZIP end record is missing"},
        {end_record(0, 0, 0), kAccepted},
        {end_record(1, 0, 0) + end_record(0, 0, 0), kAccepted},
        {end_record(0, 1, 22), "ZIP central directory is invalid"},
        {end_record(0, 2, UINT32_MAX), "ZIP central directory is invalid"},
        {unused(46) + end_record(1, 46, 0), "ZIP entry record is invalid"},
        {"PK\1\2" + end_record(1, 4, 0), "ZIP entry record is invalid"},
        {archive_of({{.flags = 1, .method = 99}}), "encrypted ZIP entries are not supported"},
        {archive_of({{.method = 12}}), "ZIP compression method is not supported"},
        {archive_of({{.comment_length = 23}}), "ZIP entry name is truncated"},
        {archive_of({{.attributes = 0120777u << 16}}), "unsafe ZIP path: file"},
        {archive_of({{.attributes = 0x400}}), "unsafe ZIP path: file"},
        {archive_of({{.attributes = 0100644u << 16 | 0x20}}), kAccepted},
        {archive_of_names({"a\\b.txt", "A/B.TXT"}), "duplicate ZIP path: A/B.TXT"},
        {archive_of_names({"data", "Data/"}), "duplicate ZIP path: Data"},
        {archive_of({{.name = "a", .size = kHalfTheLimit}, {.size = kHalfTheLimit}}), kAccepted},
        {archive_of({{.name = "a", .size = kHalfTheLimit}, {.size = kHalfTheLimit + 1}}),
         "expanded archive exceeds the size limit"},
        {archive_of({{.name = "a", .size = 1}, {.size = UINT32_MAX}}),
         "expanded archive exceeds the size limit"},
    };
    for (const auto& [archive, expected] : cases)
        EXPECT_EQ(parse(archive), expected) << testing::PrintToString(archive);
}

TEST_F(Zip, LimitsTheNumberOfEntries) {
    std::vector<std::string> names;
    // Numbers as names keep the members distinct, so the duplicate check cannot refuse the archive
    // first.
    while (names.size() < 4096)
        names.push_back(std::to_string(names.size()));
    EXPECT_EQ(parse(archive_of_names(names)), kAccepted);
    names.push_back("one more");
    EXPECT_EQ(parse(archive_of_names(names)), "ZIP archive has more than 4096 members, the most accepted");
}

TEST_F(Zip, RefusesEveryTruncation) {
    const std::string archive = archive_of({{"a"}, deflated("lantern", 7)});
    // The end record comes last and has no comment, so even the longest prefix lacks its final
    // byte.
    for (size_t size = 0; size < archive.size(); ++size)
        EXPECT_NE(parse(archive.substr(0, size)), kAccepted) << size;
}

TEST_F(Zip, WritesNothingOfABadMemberOrAfterIt) {
    // Each of these parses and fails in extraction. Offset 1 lies inside the archive but on no
    // local header. The 1000 bytes agree with each other, yet run past the end. "lantern" has 7
    // bytes, so 6 and 8 miss it on either side. The name with a lone E9 is not valid UTF-8, and
    // "first" is already a file when it is needed as a folder.
    const std::pair<Member, const char*> cases[] = {
        {{.offset = 1}, "ZIP local entry is invalid"},
        {{.offset = UINT32_MAX}, "ZIP local entry is invalid"},
        {{.compressed_size = 1000, .size = 1000}, "ZIP entry payload is invalid"},
        {{.compressed_size = UINT32_MAX}, "ZIP entry payload is invalid"},
        {{.size = 3}, "stored ZIP entry has inconsistent size"},
        {deflated("lantern", 6), "cannot inflate ZIP entry: file"},
        {deflated("lantern", 8), "cannot inflate ZIP entry: file"},
        {deflated(std::string(16 << 20, 0), 100),
         "cannot inflate ZIP entry: file"}, // a bomb that hides its size
        {{.name = "sub/file", .crc = 0}, "ZIP entry checksum failed: sub/file"},
        {{"sub/\xE9"}, "cannot extract archive entry: sub/\xE9"},
        {{"first/sub/"}, "cannot create archive directory: Not a directory"},
        {{"first/file"}, "cannot create archive parent directory: Not a directory"},
    };
    for (const auto& [member, expected] : cases) {
        fs::remove_all(out);
        // The good members on both sides show where extraction stops: "first" stays, the bad
        // member leaves no file, and "last" is not reached.
        EXPECT_EQ(extract(archive_of({{"first"}, member, {"last"}})), expected);
        EXPECT_THAT(test::read_tree(out), ElementsAre(Pair("first", "moss"))) << expected;
    }
}

TEST_F(Zip, ReportsWhatTheDiskRefuses) {
    const std::string archive = archive_of({{"file"}});
    // A file now stands where the folder "staging" has to be made.
    test::write_text(out.parent_path(), "in the way");
    EXPECT_EQ(extract(archive), "cannot create staging directory: Not a directory");
    fs::remove(out.parent_path());
    // The comma operator runs left to right and its temporary lives to the end of the full
    // expression, so the limit holds during extract and is lifted afterwards. "moss" needs 4 bytes
    // and gets 3.
    EXPECT_EQ((test::FileSizeLimit(3), extract(archive)), "cannot extract archive entry: file");
    // The descriptor is really closed and the call then reports ENOSPC, so a failure first seen at
    // close has to count as a failed write.
    EXPECT_EQ((test::FailingCall("close", ENOSPC), extract(archive)), "cannot extract archive entry: file");
}

TEST_F(Zip, OverwritesFilesButFollowsNoLink) {
    const test::TempDir outside;
    fs::create_directories(out);
    // Longer than "moss": a write that did not truncate would leave the old tail in place.
    test::write_text(out / "file", "something longer");
    fs::create_directory_symlink(outside.path(), out / "door");
    // This link's target does not exist, so following it would create "victim" in the outside
    // folder.
    fs::create_symlink(outside / "victim", out / "trap");

    EXPECT_EQ(extract(archive_of_names({"file"})), kAccepted);
    EXPECT_EQ(test::read_text(out / "file"), "moss");
    EXPECT_EQ(extract(archive_of_names({"trap"})), "cannot extract archive entry: trap");
    EXPECT_EQ(extract(archive_of_names({"door/file"})),
              "cannot create archive parent directory: Not a directory");
    EXPECT_EQ(extract(archive_of_names({"door/sub/"})), "cannot create archive directory: Not a directory");
    // The error texts alone would not show it if something had been written through a link before
    // the refusal.
    EXPECT_THAT(test::read_tree(outside.path()), IsEmpty());
}

} // namespace
