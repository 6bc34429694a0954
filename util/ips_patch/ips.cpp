// IPS and IPS32: records that overwrite a copy of the source. The two differ in the width of an offset.
#include "util/byte_order.h"
#include "util/ips_patch/formats.h"

namespace {

struct Dialect {
    std::string_view signature;
    std::string_view end_marker; // stands where an offset would, so that offset cannot be patched

    size_t offset_width() const { return end_marker.size(); }
};

constexpr Dialect kIps = {kIpsSignature, "EOF"};
constexpr Dialect kIps32 = {kIps32Signature, "EEOF"};

struct Record {
    size_t offset = 0;
    size_t length = 0;
    ByteSpan data; // empty in a run
    uint8_t fill = 0;
};

std::optional<Record> read_record(ByteReader& reader, size_t offset_width) {
    const auto head = reader.take(offset_width + sizeof(uint16_t));
    if (!head) return std::nullopt;
    const size_t offset = load_be<uint32_t>(head->data(), offset_width);
    const size_t size = load_be<uint16_t>(head->data() + offset_width);

    const bool is_run = size == 0;
    const auto body = reader.take(is_run ? sizeof(uint16_t) + sizeof(Record::fill) : size);
    if (!body) return std::nullopt;
    if (is_run)
        return Record{.offset = offset, .length = load_be<uint16_t>(body->data()), .fill = body->back()};
    return Record{.offset = offset, .length = size, .data = *body};
}

// False when the patch is damaged. The end marker may be missing, and what follows it is ignored.
bool for_each_record(ByteSpan patch, auto&& visit) {
    const Dialect& dialect = as_text(patch).starts_with(kIps32.signature) ? kIps32 : kIps;
    if (!as_text(patch).starts_with(dialect.signature)) return false;
    ByteReader reader(patch.subspan(dialect.signature.size()));
    if (reader.rest().size() < dialect.end_marker.size()) return false;

    while (reader.rest().size() >= dialect.offset_width()) {
        if (as_text(reader.rest()).starts_with(dialect.end_marker)) break;
        const auto record = read_record(reader, dialect.offset_width());
        if (!record) return false;
        visit(*record);
    }
    return true;
}

void write_record(const Record& record, uint8_t* image) {
    if (record.data.empty())
        std::fill_n(image + record.offset, record.length, record.fill);
    else
        std::ranges::copy(record.data, image + record.offset);
}

} // namespace

PatchedImage ips_decode(ByteSpan source, ByteSpan patch) {
    size_t size = source.size();
    const auto grow = [&](const Record& record) { size = std::max(size, record.offset + record.length); };
    if (!for_each_record(patch, grow) || size > kPatchedImageLimit) return {};

    PatchedImage image = PatchedImage::zeroed(size);
    if (!image.bytes) return {};
    std::ranges::copy(source, image.bytes.get());
    for_each_record(patch, [&](const Record& record) { write_record(record, image.bytes.get()); });
    return image;
}
