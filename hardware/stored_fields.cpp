// The hash, the dump and the range check of a table of stored fields.
#include "hardware/stored_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "native/cyc_trace_probe.h"

namespace {

// The fold and the dump walk only the top rows and take each hashed field as raw bytes. The check
// goes deeper: fields_hold and field_holds call each other down through tables of parts and stop
// at the first element out of range. When a caller wants the reason, the path to that element is
// gathered in an Outside while the calls return, and describe turns it into text. The record
// itself is only read.
std::span<const uint8_t> bytes_of(const void* record, const StoredField& field) {
    return {static_cast<const uint8_t*>(record) + field.offset, field.size};
}

// The rows from a record down to the element outside its row, innermost first: the field and which of its
// elements or parts.
constexpr size_t kDepthLimit = 8;
struct Outside {
    struct Step {
        const StoredField* field;
        uint32_t index;
    };
    Step steps[kDepthLimit] = {};
    size_t depth = 0;
    uint64_t value = 0;

    void add(const StoredField& field, uint32_t index) {
        // The innermost row is added first, so nesting beyond the limit drops outer names and
        // keeps the row that holds the range.
        if (depth < kDepthLimit) steps[depth++] = {&field, index};
    }
};

// The element's value in 64 bits, sign-extended where the field is signed.
uint64_t element_value(const uint8_t* bytes, const StoredField& field) {
    // Must start at 0, since the copy fills only the element's own width.
    uint64_t value = 0;
    std::memcpy(&value, bytes, field.width);
    const int unused_bits = 64 - 8 * field.width;
    // Moves the element's sign bit up to bit 63 and back down: a one-byte 0xFF becomes 255 and
    // then -1 in all 64 bits. An eight-byte element has no unused bits and stays as copied.
    if (field.is_signed && unused_bits > 0) value = uint64_t(int64_t(value << unused_bits) >> unused_bits);
    return value;
}

bool element_holds(uint64_t value, const StoredField& field) {
    if (!field.is_signed) return value >= field.low && value <= field.high;
    // The limits are stored as unsigned bits, so a low of -5 would be a huge number if compared
    // unsigned and would shut out every valid value.
    return int64_t(value) >= int64_t(field.low) && int64_t(value) <= int64_t(field.high);
}

bool fields_hold(const uint8_t* record, std::span<const StoredField> fields, Outside* outside);

bool field_holds(const uint8_t* record, const StoredField& field, Outside* outside) {
    const uint8_t* const bytes = record + field.offset;
    switch (field.values) {
    case StoredValues::kAny: return true;
    case StoredValues::kParts:
        for (uint32_t at = 0; at < field.size; at += field.part_size) {
            if (fields_hold(bytes + at, field.parts, outside)) continue;
            // The nested call has already added its own step. The index is flat over all
            // dimensions: in OPLL's slot[9][2], with parts of 12 bytes, slot[4][1] starts at byte
            // 108 and is number 9.
            if (outside) outside->add(field, at / field.part_size);
            return false;
        }
        return true;
    case StoredValues::kRange:
        for (uint32_t at = 0; at < field.size; at += field.width) {
            const uint64_t value = element_value(bytes + at, field);
            if (element_holds(value, field)) continue;
            if (outside) {
                outside->value = value;
                outside->add(field, at / field.width);
            }
            return false;
        }
        return true;
    case StoredValues::kUnstated: break;
    }
    // A row without stated values never holds.
    return false;
}

bool fields_hold(const uint8_t* record, std::span<const StoredField> fields, Outside* outside) {
    // Stops at the first failing row, so the report names a single element, the earliest in table
    // order.
    return std::ranges::all_of(fields,
                               [&](const StoredField& field) { return field_holds(record, field, outside); });
}

// A number as its field reads it.
void put_number(char* text, size_t size, uint64_t value, bool is_signed) {
    if (is_signed)
        std::snprintf(text, size, "%lld", static_cast<long long>(int64_t(value)));
    else
        std::snprintf(text, size, "%llu", static_cast<unsigned long long>(value));
}

// "save state field ppu.scanline holds 400, outside 0..311"; an index follows the name of a field of more
// than one element or part.
void describe(const Outside& outside, const char* record_name, char* error, size_t error_size) {
    if (outside.depth == 0) return;
    char path[256];
    int used = std::snprintf(path, sizeof path, "%s", record_name);
    // Runs from the last step to the first, which puts the outermost field first in the path.
    // snprintf returns the length it wanted to write, so a used count at or past the buffer's size
    // means the path was cut and the loop must end.
    for (size_t step = outside.depth; step-- > 0 && used >= 0 && size_t(used) < sizeof path;) {
        const StoredField& field = *outside.steps[step].field;
        // An index appears only where the field is larger than one unit: a lone two-byte number
        // has size 2 and width 2 and gets none.
        const uint32_t unit = field.values == StoredValues::kParts ? field.part_size : field.width;
        const size_t left = sizeof path - size_t(used);
        used += field.size > unit
                    ? std::snprintf(path + used, left, ".%s[%u]", field.name, outside.steps[step].index)
                    : std::snprintf(path + used, left, ".%s", field.name);
    }
    // Only a range row can start the path, so its limits are meaningful here.
    const StoredField& leaf = *outside.steps[0].field;
    // The longest 64-bit number takes 20 characters, sign included, plus the terminator.
    char value[24], low[24], high[24];
    put_number(value, sizeof value, outside.value, leaf.is_signed);
    put_number(low, sizeof low, leaf.low, leaf.is_signed);
    put_number(high, sizeof high, leaf.high, leaf.is_signed);
    std::snprintf(error, error_size, "save state field %s holds %s, outside %s..%s", path, value, low, high);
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
        // Skips the same rows as the fold, so the dump shows just the bytes that enter the hash.
        if (!field.hashed) continue;
        std::fprintf(file, "%s%s", prefix, field.name);
        const std::span<const uint8_t> bytes = bytes_of(record, field);
        for (size_t i = 0; i < bytes.size(); ++i)
            std::fprintf(file, "%s%02X", i % kBytesPerGroup == 0 ? " " : "", bytes[i]);
        std::fputc('\n', file);
    }
}

bool stored_fields_hold(const void* record, std::span<const StoredField> fields) {
    return fields_hold(static_cast<const uint8_t*>(record), fields, nullptr);
}

bool stored_fields_check(const void* record, std::span<const StoredField> fields, const char* record_name,
                         char* error, size_t error_size) {
    Outside outside;
    if (fields_hold(static_cast<const uint8_t*>(record), fields, &outside)) return true;
    // The buffer is written only on a failure, and only if it has room for at least the
    // terminator.
    if (error && error_size) describe(outside, record_name, error, error_size);
    return false;
}
