// Tables of stored fields. A row names one field of a stored record and checks that it sits where the stored
// format puts it; the table's order is the order in which the state hash folds the fields and the dump shows
// them. A new register is one row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

struct StoredField {
    const char* name;
    uint32_t offset, size; // in bytes, within the record
};

template <size_t offset, size_t stored_offset>
constexpr StoredField stored_field(const char* name, size_t size) {
    static_assert(offset == stored_offset, "a stored format: its fields must not move");
    return {name, uint32_t{offset}, uint32_t(size)};
}

#define STORED_FIELD(Record, field, offset)                                                                  \
    stored_field<offsetof(Record, field), offset>(#field, sizeof(Record::field))

// --- stored_fields.cpp ---

// Folds every byte of the fields, in table order, into a polynomial that starts at 0.
uint64_t stored_fields_fold(const void* record, std::span<const StoredField> fields);
// One line per field: `prefix` and its name, then its bytes in memory order in hex, a space before each 32.
void stored_fields_dump(FILE* file, const char* prefix, const void* record,
                        std::span<const StoredField> fields);
