// Reads and vets the central directory, which bounds the work an archive can ask for before any is done.
#include <algorithm>
#include <unordered_set>

#include "util/text.h"
#include "util/zip/reader.h"

using namespace zorvat::mods;

namespace ZorvatMod {
namespace {

namespace end_record {
constexpr uint32_t kSignature = 0x06054B50;
constexpr size_t kEntryCount = 10;
constexpr size_t kDirectorySize = 12;
constexpr size_t kDirectoryOffset = 16;
constexpr size_t kSize = 22;
} // namespace end_record

namespace entry_record {
constexpr uint32_t kSignature = 0x02014B50;
constexpr size_t kFlags = 8;
constexpr size_t kMethod = 10;
constexpr size_t kCrc32 = 16;
constexpr size_t kCompressedSize = 20;
constexpr size_t kUncompressedSize = 24;
constexpr size_t kNameLength = 28;
constexpr size_t kExtraLength = 30;
constexpr size_t kCommentLength = 32;
constexpr size_t kExternalAttributes = 38;
constexpr size_t kLocalHeaderOffset = 42;
constexpr size_t kSize = 46;
} // namespace entry_record

constexpr size_t kLongestArchiveComment = 0xFFFF;
constexpr uint16_t kEncryptedFlag = 0x0001;

// External attributes: a Unix mode in the upper half, Windows attributes in the lower.
constexpr uint32_t kUnixFileTypeMask = 0xF0000000;
constexpr uint32_t kUnixSymbolicLink = 0xA0000000;
constexpr uint32_t kWindowsReparsePoint = 0x00000400;

// Only the archive's comment follows the end record, so it is searched for from the back.
std::optional<RecordHead> find_end_record(ByteSpan archive) {
    const size_t window = std::min(archive.size(), end_record::kSize + kLongestArchiveComment);
    for (size_t from_end = end_record::kSize; from_end <= window; ++from_end) {
        ByteReader reader(archive.last(from_end));
        if (const auto head = RecordHead::take(reader, end_record::kSignature, end_record::kSize))
            return head;
    }
    return std::nullopt;
}

bool is_link(uint32_t attributes) {
    return (attributes & kUnixFileTypeMask) == kUnixSymbolicLink || (attributes & kWindowsReparsePoint);
}

// The name that is checked and compared: a directory's goes without its "/".
std::string bare_name(const ZipEntry& entry) {
    return entry.directory ? entry.name.substr(0, entry.name.size() - 1) : entry.name;
}

Failure read_entry(ByteReader& reader, ZipEntry& entry) {
    using namespace entry_record;
    const auto head = RecordHead::take(reader, kSignature, kSize);
    if (!head) return "ZIP entry record is invalid";
    if (head->u16(kFlags) & kEncryptedFlag) return "encrypted ZIP entries are not supported";
    entry.method = head->u16(kMethod);
    if (entry.method != kZipStored && entry.method != kZipDeflated)
        return "ZIP compression method is not supported";
    const auto name = reader.take(head->u16(kNameLength));
    if (!name || !reader.skip(head->u16(kExtraLength) + head->u16(kCommentLength)))
        return "ZIP entry name is truncated";

    entry.name = as_text(*name);
    std::ranges::replace(entry.name, '\\', '/');
    entry.directory = entry.name.ends_with('/');
    if (!safe_archive_name(bare_name(entry)) || is_link(head->u32(kExternalAttributes)))
        return "unsafe ZIP path: " + entry.name;

    entry.crc32 = head->u32(kCrc32);
    entry.compressed_size = head->u32(kCompressedSize);
    entry.uncompressed_size = head->u32(kUncompressedSize);
    entry.local_header_offset = head->u32(kLocalHeaderOffset);
    return std::nullopt;
}

Failure read_entries(ByteReader reader, size_t count, std::vector<ZipEntry>& entries) {
    std::unordered_set<std::string> seen;
    uint64_t expanded_size = 0;
    for (size_t i = 0; i < count; ++i) {
        ZipEntry entry;
        if (Failure failure = read_entry(reader, entry)) return failure;
        const std::string name = bare_name(entry);
        if (!seen.insert(text_lower(name)).second) return "duplicate ZIP path: " + name;
        expanded_size += entry.uncompressed_size;
        if (expanded_size > kZipMaxExpandedSize) return "expanded archive exceeds the size limit";
        entries.push_back(std::move(entry));
    }
    return std::nullopt;
}

} // namespace

Failure parse_zip_impl(ByteSpan archive, std::vector<ZipEntry>& entries) {
    using namespace end_record;
    if (archive.size() < kSize) return "not a ZIP archive";
    const auto end = find_end_record(archive);
    if (!end) return "ZIP end record is missing";

    const size_t count = end->u16(kEntryCount);
    ByteReader directory(archive);
    const bool inside =
        directory.skip(end->u32(kDirectoryOffset)) && end->u32(kDirectorySize) <= directory.rest().size();
    if (count > kZipMaxEntries) return "ZIP archive has more than 4096 members, the most accepted";
    if (!inside) return "ZIP central directory is invalid";
    return read_entries(directory, count, entries);
}

} // namespace ZorvatMod

bool zorvat::mods::parse_zip(ByteSpan archive, std::vector<ZipEntry>& entries, std::string* error) {
    return ZorvatMod::succeeded(ZorvatMod::parse_zip_impl(archive, entries), error);
}
