// What the files of the ZIP reader share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/byte_order.h"
#include "util/byte_reader.h"
#include "util/zip.h"

namespace ZorvatMod {

using zorvat::mods::ZipEntry;

// Why a step failed; nothing when it succeeded.
using Failure = std::optional<std::string>;

inline bool succeeded(const Failure& failure, std::string* error) {
    if (failure && error) *error = *failure;
    return !failure;
}

// The fixed-size head of one of the format's records, which all begin with a signature.
class RecordHead {
public:
    // Nothing when the head is cut off or is not of this kind.
    static std::optional<RecordHead> take(ByteReader& reader, uint32_t signature, size_t size) {
        const auto bytes = reader.take(size);
        if (!bytes || load_le<uint32_t>(bytes->data()) != signature) return std::nullopt;
        return RecordHead(*bytes);
    }

    uint16_t u16(size_t offset) const { return load_le<uint16_t>(&bytes_[offset]); }
    uint32_t u32(size_t offset) const { return load_le<uint32_t>(&bytes_[offset]); }

private:
    explicit RecordHead(ByteSpan bytes) : bytes_(bytes) {}

    ByteSpan bytes_;
};

// directory.cpp
Failure parse_zip_impl(ByteSpan archive, std::vector<ZipEntry>& entries);

// extract.cpp
Failure extract_zip_impl(ByteSpan archive, const std::vector<ZipEntry>& entries,
                         const std::filesystem::path& destination);

} // namespace ZorvatMod
