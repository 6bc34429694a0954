// Tables of stored fields. A row names one field of a stored record, checks that it sits where the stored
// format puts it, and gives the values it may hold: a save state with a field outside them is refused. The
// table's order is the order in which the state hash folds the hashed fields and the dump shows them. A new
// register is one row, and a table must cover every byte of its record (stored_fields_cover), so a field
// without a row does not compile.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <type_traits>
#include <utility>

// What a row says about the values of its field, element by element.
enum class StoredValues : uint8_t {
    kUnstated, // no range given yet: a table with such a row does not compile
    kAny,      // every value is valid
    kRange,    // from `low` to `high`, as signed numbers where the field is signed
    kParts,    // a record or an array of records, whose own table `parts` gives the values
};

struct StoredField {
    const char* name;
    uint32_t offset, size; // in bytes, within the record
    uint8_t width = 1;     // bytes per element
    bool is_signed = false;
    bool hashed = true; // the hash folds it and the dump shows it
    StoredValues values = StoredValues::kUnstated;
    uint64_t low = 0, high = 0; // of a signed field: the bits of int64_t values
    std::span<const StoredField> parts{};
    uint32_t part_size = 0; // bytes of one record of `parts`

    // Every value is valid.
    constexpr StoredField any() const { return with(StoredValues::kAny, 0, 0); }
    // 0 or 1.
    constexpr StoredField flag() const { return upto(1); }
    constexpr StoredField upto(uint64_t last) const { return within(0, last); }
    constexpr StoredField within(int64_t first, uint64_t last) const {
        return with(StoredValues::kRange, uint64_t(first), last);
    }
    // Below `end`.
    constexpr StoredField below(uint64_t end) const { return upto(end - 1); }
    // A reserved field: it holds 0.
    constexpr StoredField zero() const { return upto(0); }
    // Neither folded nor shown: a row that only checks.
    constexpr StoredField unhashed() const {
        StoredField field = *this;
        field.hashed = false;
        return field;
    }
    template <size_t count>
    constexpr StoredField of(const StoredField (&table)[count], size_t record_size) const {
        StoredField field = with(StoredValues::kParts, 0, 0);
        field.parts = table;
        field.part_size = uint32_t(record_size);
        return field;
    }

    constexpr StoredField with(StoredValues kind, uint64_t first, uint64_t last) const {
        StoredField field = *this;
        field.values = kind;
        field.low = first;
        field.high = last;
        return field;
    }
};

template <size_t offset, size_t stored_offset, typename Field>
constexpr StoredField stored_field(const char* name) {
    static_assert(offset == stored_offset, "a stored format: its fields must not move");
    using Element = std::remove_all_extents_t<Field>;
    constexpr bool arithmetic = std::is_arithmetic_v<Element> || std::is_enum_v<Element>;
    constexpr size_t width = arithmetic ? sizeof(Element) : 1;
    return {.name = name,
            .offset = uint32_t{offset},
            .size = uint32_t(sizeof(Field)),
            .width = uint8_t(width),
            .is_signed = arithmetic && std::is_signed_v<Element>};
}

// A field of `Record` at its stored offset; `field` may name a member of a member, or an element.
#define STORED_FIELD(Record, field, offset)                                                                  \
    stored_field<offsetof(Record, field), offset,                                                            \
                 std::remove_reference_t<decltype(std::declval<Record&>().field)>>(#field)

// Every row states its values, the rows that check tile `size` bytes from 0 without a gap or an overlap,
// and each table of parts covers its own record. `Row` is StoredField or a row that holds one as `stored`.
template <class Row, size_t count>
constexpr bool stored_fields_cover(const Row (&rows)[count], size_t size) {
    constexpr auto stored = [](const Row& row) -> const StoredField& {
        if constexpr (std::is_same_v<Row, StoredField>)
            return row;
        else
            return row.stored;
    };
    std::array<std::pair<uint32_t, uint32_t>, count> spans{};
    for (size_t index = 0; index < count; ++index) {
        const StoredField& field = stored(rows[index]);
        if (field.values == StoredValues::kUnstated || field.size % field.width != 0) return false;
        if (field.values == StoredValues::kParts &&
            (field.part_size == 0 || field.size % field.part_size != 0))
            return false;
        spans[index] = {field.offset, field.size};
    }
    std::ranges::sort(spans);
    size_t next = 0;
    for (const auto& [offset, bytes] : spans) {
        if (offset != next) return false;
        next += bytes;
    }
    return next == size;
}

// --- stored_fields.cpp ---

// Folds every byte of the hashed fields, in table order, into a polynomial that starts at 0.
uint64_t stored_fields_fold(const void* record, std::span<const StoredField> fields);
// One line per hashed field: `prefix` and its name, then its bytes in memory order in hex, a space before
// each 32.
void stored_fields_dump(FILE* file, const char* prefix, const void* record,
                        std::span<const StoredField> fields);
// Every element of every field holds a value that its row allows.
bool stored_fields_hold(const void* record, std::span<const StoredField> fields);
// The same; where an element does not, `error` names it after `record_name`, with its value and its row's
// values ("save state field ppu.scanline holds 400, outside 0..311"), so that a refused save state says
// what was wrong. `error` may be null.
bool stored_fields_check(const void* record, std::span<const StoredField> fields, const char* record_name,
                         char* error, size_t error_size);
