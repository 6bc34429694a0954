// The hash, the dump and the range check of a table of stored fields.
#include "hardware/stored_fields.h"

#include <algorithm>
#include <cstring>

#include "native/cyc_trace_probe.h"

namespace {

std::span<const uint8_t> bytes_of(const void* record, const StoredField& field) {
    return {static_cast<const uint8_t*>(record) + field.offset, field.size};
}

bool element_holds(const uint8_t* bytes, const StoredField& field) {
    uint64_t value = 0;
    std::memcpy(&value, bytes, field.width);
    if (!field.is_signed) return value >= field.low && value <= field.high;
    const int unused_bits = 64 - 8 * field.width;
    const int64_t number = unused_bits > 0 ? int64_t(value << unused_bits) >> unused_bits : int64_t(value);
    return number >= int64_t(field.low) && number <= int64_t(field.high);
}

bool field_holds(const void* record, const StoredField& field) {
    const uint8_t* const bytes = static_cast<const uint8_t*>(record) + field.offset;
    switch (field.values) {
    case StoredValues::kAny: return true;
    case StoredValues::kParts:
        for (uint32_t at = 0; at < field.size; at += field.part_size)
            if (!stored_fields_hold(bytes + at, field.parts)) return false;
        return true;
    case StoredValues::kRange:
        for (uint32_t at = 0; at < field.size; at += field.width)
            if (!element_holds(bytes + at, field)) return false;
        return true;
    case StoredValues::kUnstated: break;
    }
    return false;
}

} // namespace

uint64_t stored_fields_fold(const void* record, std::span<const StoredField> fields) {
    uint64_t polynomial = 0;
    for (const StoredField& field : fields)
        if (field.hashed) polynomial = cyc_hash_fold_all(polynomial, bytes_of(record, field));
    return polynomial;
}

void stored_fields_dump(FILE* file, const char* prefix, const void* record,
                        std::span<const StoredField> fields) {
    constexpr size_t kBytesPerGroup = 32;
    for (const StoredField& field : fields) {
        if (!field.hashed) continue;
        std::fprintf(file, "%s%s", prefix, field.name);
        const std::span<const uint8_t> bytes = bytes_of(record, field);
        for (size_t i = 0; i < bytes.size(); ++i)
            std::fprintf(file, "%s%02X", i % kBytesPerGroup == 0 ? " " : "", bytes[i]);
        std::fputc('\n', file);
    }
}

bool stored_fields_hold(const void* record, std::span<const StoredField> fields) {
    return std::ranges::all_of(fields, [&](const StoredField& field) { return field_holds(record, field); });
}
