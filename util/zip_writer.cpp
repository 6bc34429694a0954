// ZIP records, field by field, little-endian.
#include "util/zip_writer.h"

#include <algorithm>

#include "util/byte_order.h"

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralRecordSignature = 0x02014B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;

// Appends the fields as one block, so that a record is never left half written in `out`.
class RecordBuilder {
public:
    RecordBuilder(std::vector<uint8_t>& out, size_t size) : out_(out), at_(out.size()) {
        out.resize(at_ + size);
    }

    RecordBuilder& u16(uint16_t value) {
        store_le<uint16_t>(out_.data() + at_, value);
        at_ += 2;
        return *this;
    }
    RecordBuilder& u32(uint32_t value) {
        store_le<uint32_t>(out_.data() + at_, value);
        at_ += 4;
        return *this;
    }
    RecordBuilder& zeros(size_t count) {
        at_ += count; // resize made them zero
        return *this;
    }
    void text(std::string_view bytes) {
        std::copy(bytes.begin(), bytes.end(), out_.begin() + static_cast<ptrdiff_t>(at_));
        at_ += bytes.size();
    }

private:
    std::vector<uint8_t>& out_;
    size_t at_;
};

// From "version needed" on, the local header and the central record share their first fields.
void common_fields(RecordBuilder& record, const ZipMemberRecord& member) {
    record.u16(member.flags)
        .u16(member.method)
        .u16(member.time)
        .u16(member.date)
        .u32(member.crc32)
        .u32(member.compressed_size)
        .u32(member.uncompressed_size)
        .u16(static_cast<uint16_t>(member.name.size()));
}

} // namespace

void zip_append_local_header(std::vector<uint8_t>& out, const ZipMemberRecord& member) {
    RecordBuilder record(out, kZipLocalHeaderSize + member.name.size());
    record.u32(kLocalHeaderSignature).u16(kZipVersion);
    common_fields(record, member);
    record.u16(0); // extra field length
    record.text(member.name);
}

void zip_append_central_record(std::vector<uint8_t>& out, const ZipMemberRecord& member) {
    RecordBuilder record(out, kZipCentralRecordSize + member.name.size());
    record.u32(kCentralRecordSignature).u16(kZipVersion).u16(kZipVersion);
    common_fields(record, member);
    // Extra and comment lengths, disk number, internal and external attributes.
    record.zeros(2 + 2 + 2 + 2 + 4).u32(member.local_header_offset);
    record.text(member.name);
}

void zip_append_end_record(std::vector<uint8_t>& out, uint32_t count, uint32_t central_size,
                           uint32_t central_offset) {
    RecordBuilder record(out, kZipEndRecordSize);
    record.u32(kEndRecordSignature)
        .zeros(2 + 2) // this disk, the disk where the central directory starts
        .u16(static_cast<uint16_t>(count))
        .u16(static_cast<uint16_t>(count))
        .u32(central_size)
        .u32(central_offset)
        .u16(0); // comment length
}
