// The ZIP records that writers lay out, read back by Python's zipfile, which checks each field it sees.
#include "util/zip_writer.h"

#include <gmock/gmock.h>

#include "tests/support/files.h"
#include "tests/support/test_data.h"
#include "tests/support/zlib_reference.h"
#include "util/crc32.h"

namespace {

// Writes each member as a writer would: local header, name and data, then the central directory.
std::vector<uint8_t> archive(const std::vector<std::pair<ZipMemberRecord, test::Bytes>>& members) {
    // The central records are gathered apart, since they have to follow the last member's data.
    std::vector<uint8_t> out, central;
    // `member` is a copy, which lets the offset be set without changing the caller's record.
    for (auto [member, data] : members) {
        // Has to be read before the local header is appended; afterwards out.size() would point
        // behind it.
        member.local_header_offset = static_cast<uint32_t>(out.size());
        zip_append_local_header(out, member);
        out.insert(out.end(), data.begin(), data.end());
        // Comes after the offset was set, as the central record carries it.
        zip_append_central_record(central, member);
    }
    // Taken before the insertion, while the end of `out` is still the start of the directory.
    const uint32_t central_offset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    zip_append_end_record(out, static_cast<uint32_t>(members.size()), static_cast<uint32_t>(central.size()),
                          central_offset);
    return out;
}

TEST(ZipWriter, LaysOutTheRecordsOfEachKindOfWriter) {
    const std::string text = "moss moss moss moss moss moss";
    const test::Bytes plain = test::bytes_of(text);
    const test::Bytes packed = test::zlib_deflate(plain);
    const uint32_t crc = crc32_compute(text.data(), text.size());
    // The sizes before and after compression are equal for the stored members; the deflated one
    // takes its compressed size from `packed`.
    const uint32_t size = static_cast<uint32_t>(plain.size());
    // A bug report's member (flags, date and time 0) and a replay archive's, stored and deflated.
    const std::vector<std::pair<ZipMemberRecord, test::Bytes>> members = {
        {{.name = "report.txt", .crc32 = crc, .compressed_size = size, .uncompressed_size = size}, plain},
        {{.name = "replays/s-000001.cycreplay",
          .flags = kZipFlagUtf8Name,
          .date = kZipDate1980,
          .crc32 = crc,
          .compressed_size = size,
          .uncompressed_size = size},
         plain},
        {{.name = "session.log",
          .flags = kZipFlagUtf8Name,
          .method = 8,
          .date = kZipDate1980,
          .crc32 = crc,
          .compressed_size = static_cast<uint32_t>(packed.size()),
          .uncompressed_size = size},
         packed},
    };
    const test::TempDir folder;
    test::write_bytes(folder / "a.zip", archive(members));

    const std::string listing = test::run_script("tests/util/list_zip.py", {(folder / "a.zip").string()});
    // Each line gives name, flags, method, date and contents. 2048 is the value of
    // kZipFlagUtf8Name and 8 is deflate. A date field of 0 has month 0 and day 0 and counts its
    // year from 1980, hence 1980-00-00, while kZipDate1980 is a real first of January.
    EXPECT_EQ(listing, "report.txt 0 0 1980-00-00 " + text +
                           "\n"
                           "replays/s-000001.cycreplay 2048 0 1980-01-01 " +
                           text +
                           "\n"
                           "session.log 2048 8 1980-01-01 " +
                           text + "\n");
}

TEST(ZipWriter, TheEndRecordHoldsTheLow16BitsOfTheCount) {
    // The two bytes already there have to survive, which shows that the record is appended.
    std::vector<uint8_t> out = {1, 2};
    zip_append_end_record(out, 0x12345, 0xAABBCCDD, 0x01020304);
    // 0x12345 does not fit 16 bits and leaves 0x2345, written as 45 23 in both count fields. The
    // directory's size and offset follow, lowest byte first, then a comment length of 0.
    EXPECT_EQ(out, (std::vector<uint8_t>{1,    2,    0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0x45, 0x23,
                                         0x45, 0x23, 0xDD, 0xCC, 0xBB, 0xAA, 4, 3, 2, 1, 0,    0}));
}

} // namespace
