// The records of a ZIP file as writers lay them out (no ZIP64, no extra fields, no comments). Each writer
// chooses its own flags, method and time stamp and does its own file work; this only builds the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

constexpr size_t kZipLocalHeaderSize = 30;   // before the name
constexpr size_t kZipCentralRecordSize = 46; // before the name
constexpr size_t kZipEndRecordSize = 22;

constexpr uint16_t kZipVersion = 20;          // 2.0: stored and deflated members, folders
constexpr uint16_t kZipFlagUtf8Name = 0x0800; // bit 11
constexpr uint16_t kZipDate1980 = 0x0021;     // 1 January 1980, the earliest date the format holds

// One member as both its local header and its central record describe it.
struct ZipMemberRecord {
    std::string_view name; // at most 65,535 bytes
    uint16_t flags = 0;
    uint16_t method = 0; // 0 stored, 8 deflated
    uint16_t time = 0;   // MS-DOS form
    uint16_t date = 0;
    uint32_t crc32 = 0; // of the uncompressed bytes
    uint32_t compressed_size = 0;
    uint32_t uncompressed_size = 0;
    uint32_t local_header_offset = 0; // from the start of the archive; the central record's only
};

// Each appends one record to `out`. The local header and the central record end with the name.
void zip_append_local_header(std::vector<uint8_t>& out, const ZipMemberRecord& member);
void zip_append_central_record(std::vector<uint8_t>& out, const ZipMemberRecord& member);
// `count` goes in twice, cut to 16 bits: this disk's members and all of them.
void zip_append_end_record(std::vector<uint8_t>& out, uint32_t count, uint32_t central_size,
                           uint32_t central_offset);
