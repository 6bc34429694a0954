// Reads ZIP archives that players downloaded, and so trusts nothing in them. On failure both functions set
// `*error`, unless it is null, to an English reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorvat::mods {

constexpr uint16_t kZipStored = 0;
constexpr uint16_t kZipDeflated = 8;

constexpr size_t kZipMaxEntries = 4096;
constexpr uint64_t kZipMaxExpandedSize = 256 << 20; // of all members together

struct ZipEntry {
    std::string name; // "/" is the only separator; a directory keeps its trailing one
    uint16_t method = kZipStored;
    uint32_t crc32 = 0;
    uint32_t compressed_size = 0;
    uint32_t uncompressed_size = 0;
    uint32_t local_header_offset = 0;
    bool directory = false;
};

// zip/directory.cpp
// Appends the members to `entries`, up to the first that is refused: a link, a name that could leave the
// destination or that Windows cannot hold, a name met before in any letter case, or one beyond the limits.
bool parse_zip(std::span<const uint8_t> archive, std::vector<ZipEntry>& entries, std::string* error);

// zip/extract.cpp
// Writes `entries`, which must come from `parse_zip` of the same bytes, below `destination` without following
// a link there. What was written before a failure stays: extract into a folder that can be thrown away.
bool extract_zip(std::span<const uint8_t> archive, const std::vector<ZipEntry>& entries,
                 const std::filesystem::path& destination, std::string* error);

} // namespace zorvat::mods

namespace ZorvatMod {

// zip/archive_name.cpp
// Whether `name` is a relative member name that stays below the folder it is joined to and means the same
// file on Windows: 1 to 512 bytes, no drive, control byte or reserved character, no "." or ".." component, no
// component that ends in "." or " " or names a device. One trailing "/" is allowed.
bool safe_archive_name(std::string_view name);

} // namespace ZorvatMod
