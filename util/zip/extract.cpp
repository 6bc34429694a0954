// Writes the members to the disk, each only once its size and checksum have proved right.
#include <cerrno>

#include "util/crc32.h"
#include "util/file.h"
#include "util/text.h"
#include "util/zip/inflate.h"
#include "util/zip/reader.h"

namespace fs = std::filesystem;

namespace ZorvatMod {
namespace {

// The sizes and checksum a local header repeats are not read: streaming writers leave them zero.
namespace local_header {
constexpr uint32_t kSignature = 0x04034B50;
constexpr size_t kNameLength = 26;
constexpr size_t kExtraLength = 28;
constexpr size_t kSize = 30;
} // namespace local_header

std::string with_system_reason(const char* what) {
    const int reason = errno;
    return what + std::generic_category().message(reason);
}

std::string cannot_extract(const ZipEntry& entry) {
    return "cannot extract archive entry: " + entry.name;
}

Failure find_payload(ByteSpan archive, const ZipEntry& entry, ByteSpan& payload) {
    using namespace local_header;
    ByteReader reader(archive);
    const auto head =
        reader.skip(entry.local_header_offset) ? RecordHead::take(reader, kSignature, kSize) : std::nullopt;
    if (!head) return "ZIP local entry is invalid";
    if (!reader.skip(head->u16(kNameLength) + head->u16(kExtraLength)) ||
        reader.rest().size() < entry.compressed_size)
        return "ZIP entry payload is invalid";
    payload = reader.rest().first(entry.compressed_size);
    return std::nullopt;
}

Failure write_member(const ZipEntry& entry, ByteSpan contents, const fs::path& destination) {
    if (zmod_crc32_compute(contents.data(), contents.size()) != entry.crc32)
        return "ZIP entry checksum failed: " + entry.name;

    const fs::path name = entry.name;
    const FileDescriptor folder = file_make_folders_below(destination, name.parent_path());
    if (!folder) return with_system_reason("cannot create archive parent directory: ");
    FileDescriptor file = file_overwrite_in(folder, name.filename());
    if (!file || !file_write_all(file.get(), contents.data(), contents.size()) || !file.close())
        return cannot_extract(entry);
    return std::nullopt;
}

Failure extract_file(ByteSpan archive, const ZipEntry& entry, const fs::path& destination) {
    ByteSpan payload;
    if (Failure failure = find_payload(archive, entry, payload)) return failure;
    if (entry.method == zorvat::mods::kZipStored) {
        if (entry.compressed_size != entry.uncompressed_size) return "stored ZIP entry has inconsistent size";
        return write_member(entry, payload, destination);
    }

    // Not zeroed, so that a size which is merely claimed costs no memory.
    const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(entry.uncompressed_size);
    const std::span inflated(buffer.get(), entry.uncompressed_size);
    if (!inflate_deflate(payload, inflated)) return "cannot inflate ZIP entry: " + entry.name;
    return write_member(entry, inflated, destination);
}

Failure extract_entry(ByteSpan archive, const ZipEntry& entry, const fs::path& destination) {
    if (!text_is_utf8(entry.name)) return cannot_extract(entry);
    if (!entry.directory) return extract_file(archive, entry, destination);
    if (!file_make_folders_below(destination, entry.name))
        return with_system_reason("cannot create archive directory: ");
    return std::nullopt;
}

} // namespace

Failure extract_zip_impl(ByteSpan archive, const std::vector<ZipEntry>& entries,
                         const fs::path& destination) {
    std::error_code error;
    fs::create_directories(destination, error);
    if (error) return "cannot create staging directory: " + error.message();
    for (const ZipEntry& entry : entries)
        if (Failure failure = extract_entry(archive, entry, destination)) return failure;
    return std::nullopt;
}

} // namespace ZorvatMod

bool zorvat::mods::extract_zip(ByteSpan archive, const std::vector<ZipEntry>& entries,
                               const fs::path& destination, std::string* error) {
    return ZorvatMod::succeeded(ZorvatMod::extract_zip_impl(archive, entries, destination), error);
}
