// The hash and the dump of a table of stored fields.
#include "hardware/stored_fields.h"

#include "native/cyc_trace_probe.h"

namespace {

std::span<const uint8_t> bytes_of(const void* record, const StoredField& field) {
    return {static_cast<const uint8_t*>(record) + field.offset, field.size};
}

} // namespace

uint64_t stored_fields_fold(const void* record, std::span<const StoredField> fields) {
    uint64_t polynomial = 0;
    for (const StoredField& field : fields)
        polynomial = cyc_hash_fold_all(polynomial, bytes_of(record, field));
    return polynomial;
}

void stored_fields_dump(FILE* file, const char* prefix, const void* record,
                        std::span<const StoredField> fields) {
    constexpr size_t kBytesPerGroup = 32;
    for (const StoredField& field : fields) {
        std::fprintf(file, "%s%s", prefix, field.name);
        const std::span<const uint8_t> bytes = bytes_of(record, field);
        for (size_t i = 0; i < bytes.size(); ++i)
            std::fprintf(file, "%s%02X", i % kBytesPerGroup == 0 ? " " : "", bytes[i]);
        std::fputc('\n', file);
    }
}
