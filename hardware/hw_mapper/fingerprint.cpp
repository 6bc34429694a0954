// The board's state as a hash and as text. Recordings compare both, so order and formats are fixed.
//
// One table per group of fields gives both. Its rows are in hash order and check their offsets; a row the
// dump shows says how, and a `line` number lets the dump show a group in another order than the hash folds
// it.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstring>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <utility>

#include "hardware/hw_disk.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/boards.h"
#include "native/cyc_trace_probe.h"

namespace {

enum CartFieldFlags : uint8_t {
    kBytes = 1,        // the hash folds the field's bytes, not its elements' values
    kSignExtended = 2, // the hash folds the value sign-extended to 64 bits
    kSigned = 4,       // the dump shows it signed
    kEachLine = 8,     // the dump shows one line per element
    kJoined = 16,      // the dump continues the line of the row before
};

enum CartIndex : uint8_t { kIndexBrackets, kIndexHex, kIndexHex2 }; // "name[1]", "nameA", "name0A"

// The default of a row, which keeps it in the hash but out of the dump. Being negative, it cannot
// be mistaken for a digit count.
constexpr int8_t kHidden = -1;
constexpr int8_t kDecimal = 0;

// One row of a table. The modifiers return changed copies instead of altering the row, so they can
// be chained in a constant expression.
struct CartField {
    const char* name = nullptr; // after "cart."; for a joined row, the text before its values
    uint32_t offset = 0;        // within hw_cart
    uint32_t count = 0;         // elements
    uint8_t width = 0;          // bytes per element
    uint8_t flags = 0;
    int8_t digits = kHidden; // the dump shows each element in hex with at least this many digits, or kDecimal
    uint8_t index = kIndexBrackets;
    uint8_t line = 0;

    constexpr CartField show(const char* label, int8_t hex_digits) const {
        CartField field = *this;
        field.name = label;
        field.digits = hex_digits;
        return field;
    }
    constexpr CartField each(const char* label, int8_t hex_digits, CartIndex style = kIndexBrackets) const {
        CartField field = show(label, hex_digits).with(kEachLine);
        field.index = style;
        return field;
    }
    // The text is printed as it stands, without "cart.", so it brings its own separators, as "
    // timer=" does. The row needs the same `line` as the one it continues, or sorting would part
    // them.
    constexpr CartField then(const char* text, int8_t hex_digits) const {
        return show(text, hex_digits).with(kJoined);
    }
    // Adds to the flags already set: each(...).with(kBytes) keeps kEachLine.
    constexpr CartField with(uint8_t more) const {
        CartField field = *this;
        field.flags |= more;
        return field;
    }
    // The number is a sort key, not a position in the output. Rows without one have 0 and come
    // first; in kVrc6 that puts the control before the accumulator (1) and the channels (2 to 4).
    constexpr CartField on_line(uint8_t number) const {
        CartField field = *this;
        field.line = number;
        return field;
    }
};

// The offsets are template arguments so that a moved member stops the build instead of changing
// recorded hashes. A uint8_t[3] such as vrc6.reg[0] becomes three elements of one byte, and
// vrc6.timer[0] one element of two.
template <size_t offset, size_t stored_offset, typename Field>
constexpr CartField cart_field() {
    static_assert(offset == stored_offset, "HwCart is a stored format: its fields must not move");
    using Element = std::remove_all_extents_t<Field>;
    // A record within the record counts as bytes.
    constexpr size_t width = std::is_arithmetic_v<Element> ? sizeof(Element) : 1;
    return {.offset = offset, .count = sizeof(Field) / width, .width = width};
}

// A field of hw_cart at its stored offset.
#define AT(field, stored_at)                                                                                 \
    cart_field<offsetof(HwCart, field), stored_at,                                                           \
               std::remove_reference_t<decltype(std::declval<HwCart&>().field)>>()

// The bytes of hw_cart from one field up to another.
#define BYTES(first, first_at, end, end_at)                                                                  \
    CartField {                                                                                              \
        .offset = AT(first, first_at).offset, .count = AT(end, end_at).offset - AT(first, first_at).offset,  \
        .width = 1, .flags = kBytes                                                                          \
    }

// Whether the rows cover `size` bytes from `start` without a gap.
constexpr bool covers(std::span<const CartField> fields, size_t start, size_t size) {
    // Each row must begin where the one before ended, so a wrong order or an overlap fails as well
    // as a gap. An empty table passes whatever the size.
    for (const CartField& field : fields) {
        if (field.offset != start) return false;
        start += field.count * field.width;
    }
    return fields.empty() || size == start - fields.front().offset;
}

// clang-format off
constexpr CartField kCommon[] = {
    AT(prg_off, 0x038).each("prg_off", 6),
    AT(chr_off, 0x058).each("chr_off", 6),
    AT(mirroring, 0x7C2).show("mirroring", 2),
    AT(wram_readable, 0x207C7).show("wram_readable", 2),
    AT(wram_writable, 0x207C8).show("wram_writable", 2),
    AT(shift, 0x207D0).show("shift", 2),
    AT(shift_count, 0x207D1).show("shift_count", 2),
    AT(ctrl, 0x207D2).show("ctrl", 2),
    AT(chr0, 0x207D3).show("chr0", 2),
    AT(chr1, 0x207D4).show("chr1", 2),
    AT(prg, 0x207D5).show("prg", 2),
    AT(bank_select, 0x207E0).show("bank_select", 2),
    AT(reg, 0x207E1).each("reg", 2),
    AT(mirror_reg, 0x207E9).show("mirror_reg", 2),
    AT(ram_protect, 0x207EA).show("ram_protect", 2),
    AT(irq_latch, 0x207EB).show("irq_latch", 2),
    AT(irq_counter, 0x207EC).show("irq_counter", 2),
    AT(irq_reload, 0x207ED).show("irq_reload", 2),
    AT(irq_enable, 0x207EE).show("irq_enable", 2),
    AT(irq_out, 0x207EF).show("irq_out", 2),
    AT(a12, 0x207F0).show("a12", 2),
    AT(latch, 0x20800).show("latch", 2),
};

// The 16-bit registers, for banks or a timer.
constexpr CartField kWide[] = {
    AT(vrc_chr, 0x20806).each("vrc_chr", 3),
    AT(irq_latch16, 0x20816).show("irq_latch16", 4),
    AT(irq_counter16, 0x20818).show("irq_counter16", 4),
    AT(irq_prescaler, 0x2081A).show("irq_prescaler", kDecimal).with(kSigned | kSignExtended),
    AT(irq_mode, 0x2081C).show("irq_mode", kDecimal),
    AT(cycle_stamp, 0x207D8),
};

constexpr CartField kPattern[] = {
    AT(pattern_pending, 0x20802).show("pattern_pending", kDecimal),
    AT(pattern_addr, 0x20804).show("pattern_addr", 4),
};

// 112 bytes as a single hidden row: the whole record counts in the hash, its reserved bytes
// included, and none of it in the dump.
constexpr CartField kMmc5[] = {BYTES(mmc5, 0x20820, reserved_20890, 0x20890)};

// The hash follows the order of the rows, not of the offsets: ciram_chr_mask lies far in front of
// the registers but is folded after them.
constexpr CartField kNamco[] = {
    BYTES(namco_reg, 0x20980, jaleco_reg, 0x2099A),
    AT(ciram_chr_mask, 0x034),
};

// Each channel's registers, timer and step share a line, after the control and the accumulator.
constexpr CartField kVrc6[] = {
    AT(vrc6.reg[0], 0x2096C).show("vrc6.ch0", 2).on_line(2),
    AT(vrc6.timer[0], 0x2097A).then(" timer=", kDecimal).on_line(2),
    AT(vrc6.step[0], 0x20976).then(" step=", kDecimal).on_line(2),
    AT(vrc6.reg[1], 0x2096F).show("vrc6.ch1", 2).on_line(3),
    AT(vrc6.timer[1], 0x2097C).then(" timer=", kDecimal).on_line(3),
    AT(vrc6.step[1], 0x20977).then(" step=", kDecimal).on_line(3),
    AT(vrc6.reg[2], 0x20972).show("vrc6.ch2", 2).on_line(4),
    AT(vrc6.timer[2], 0x2097E).then(" timer=", kDecimal).on_line(4),
    AT(vrc6.step[2], 0x20978).then(" step=", kDecimal).on_line(4),
    AT(vrc6.control, 0x20975).show("vrc6.control", kDecimal),
    AT(vrc6.accumulator, 0x20979).show("vrc6.accumulator", kDecimal).on_line(1),
};

// The registers lie first in the record but come last here, for both hash and dump.
constexpr CartField kVrc7[] = {
    AT(vrc7.address, 0x20A40).show("vrc7.address", 2),
    AT(vrc7.phase, 0x20A48).show("vrc7.phase", kDecimal),
    AT(vrc7.output, 0x20A50).show("vrc7.output", kDecimal).with(kSigned),
    AT(vrc7.reg, 0x20A00).each("vrc7.reg", 2, kIndexHex2).with(kBytes),
};

constexpr CartField kRambo[] = {BYTES(rambo_reg, 0x209AE, reserved_209c9, 0x209C9)};

constexpr CartField kJaleco[] = {BYTES(jaleco_reg, 0x2099A, rambo_reg, 0x209AE)};

// Both chips' records, byte by byte; the dump shows their registers in the order of the chip's commands.
constexpr CartField kFme7[] = {
    AT(fme7.command, 0x209CA).show("fme7.command", 1).with(kBytes),
    AT(fme7.chr, 0x209CB).each("fme7.chr", 2).with(kBytes).on_line(5),
    AT(fme7.prg, 0x209D3).show("fme7.prg", 2).with(kBytes).on_line(1),
    AT(fme7.mirror, 0x209D7).show("fme7.mirror", kDecimal).with(kBytes).on_line(2),
    AT(fme7.irq_ctrl, 0x209D8).show("fme7.irq_ctrl", 2).with(kBytes).on_line(3),
    AT(fme7.reserved, 0x209D9).with(kBytes),
    AT(fme7.counter, 0x209DA).show("fme7.counter", 4).with(kBytes).on_line(4),

    AT(s5b.reg, 0x209DC).each("5b.reg", 2, kIndexHex).with(kBytes).on_line(9),
    AT(s5b.address, 0x209EC).show("5b.address", 2).with(kBytes).on_line(6),
    BYTES(s5b.prescaler, 0x209ED, s5b.envelope_level, 0x209F1),
    AT(s5b.envelope_level, 0x209F1).show("5b.env", kDecimal).with(kBytes).on_line(7),
    AT(s5b.envelope_rising, 0x209F2).then(" up=", kDecimal).with(kBytes).on_line(7),
    AT(s5b.envelope_holding, 0x209F3).then(" hold=", kDecimal).with(kBytes).on_line(7),
    AT(s5b.tone_counter, 0x209F4).with(kBytes),
    AT(s5b.envelope_counter, 0x209FA).then(" count=", kDecimal).with(kBytes).on_line(7),
    AT(s5b.lfsr, 0x209FC).show("5b.lfsr", 5).with(kBytes).on_line(8),
};
// A byte missed while splitting the records into rows would silently drop out of the hash. The
// rows have to fill 18 + 36 = 54 bytes, from $209CA up to $20A00.
static_assert(covers(kFme7, offsetof(HwCart, fme7), sizeof(HwFme7) + sizeof(HwSunsoft5b)));

// 576 bytes, room for two HwEeprom records of 288 bytes each.
constexpr CartField kEeproms[] = {BYTES(eeprom, 0x0A8, barcode, 0x2E8)};
constexpr CartField kBarcode[] = {BYTES(barcode, 0x2E8, exram, 0x3B8)};
// clang-format on

#undef AT
#undef BYTES

// A const view, so that code reading through it cannot change the state it reports.
const HwCart& cart = hw_cart;

bool is_mapper(std::initializer_list<unsigned> mappers) {
    return std::ranges::find(mappers, cart.mapper) != mappers.end();
}

// Decides both whether the wide registers apply and whether the EEPROM records are hashed.
bool is_bandai_fcg() {
    return is_mapper({kMapperBandaiFcg, kMapperBandaiJump2, kMapperDatach, kMapperBandai24c01});
}

bool is_taito_x1() {
    return is_mapper(
        {kMapperTaitoX1005, kMapperTaitoX1005ChrMirroring, kMapperTaitoX1017, kMapperTaitoX1017Nes2});
}

// The boards that use the 16-bit registers for banks or a timer.
bool has_wide_registers() {
    return is_bandai_fcg() || is_mapper({kMapperVrc4ac, kMapperVrc2a, kMapperVrc2bVrc4ef, kMapperVrc6a,
                                         kMapperVrc2cVrc4bd, kMapperVrc6b, kMapperNtdec2722, kMapperIremH3001,
                                         kMapperSunsoft3, kMapperVrc3, kMapperVrc7});
}

// Fills the `hashed` slot of the common group, which is called without a test for null.
bool is_any_board() {
    return true;
}
// Wider than shows_latches() by Oeka Kids, whose pattern fields count in the hash but do not
// appear in the dump.
bool has_latches() {
    return is_mapper({kMapperMmc2, kMapperMmc4, kMapperOekaKids});
}
bool shows_latches() {
    return is_mapper({kMapperMmc2, kMapperMmc4});
}
// The Taito X1 boards hash the wide registers without showing them; the dump asks
// has_wide_registers() alone.
bool has_wide_or_x1_registers() {
    return has_wide_registers() || is_taito_x1();
}
bool is_disk_system() {
    return cart.mapper == kMapperDiskSystem;
}
bool is_mmc5() {
    return cart.mapper == kMapperMmc5;
}
bool is_namco() {
    return is_mapper({kMapperNamco163, kMapperNamco175And340});
}
bool is_vrc6() {
    return is_mapper({kMapperVrc6a, kMapperVrc6b});
}
bool is_vrc7() {
    return cart.mapper == kMapperVrc7;
}
bool is_rambo() {
    return is_mapper({kMapperRambo1, kMapperTengen800037});
}
bool is_jaleco() {
    return cart.mapper == kMapperJalecoSs88006;
}
bool is_fme7() {
    return cart.mapper == kMapperFme7;
}
// Datach passes is_bandai_fcg() too, so its hash takes in the EEPROM records and then the barcode.
bool is_datach() {
    return cart.mapper == kMapperDatach;
}

uint64_t fold_disk_system(uint64_t hash) {
    return fds_state_hash(hash);
}
void show_disk_system(FILE* file) {
    fds_state_dump(file);
    fds_audio_state_dump(file);
}

// The FM core's state lies beside the record.
uint64_t fold_fm_core(uint64_t hash) {
    // Without an FM core the hash passes through unchanged.
    if (!vrc7_opll) return hash;
    // Folds the object's raw bytes, so the core's size and layout are part of the hash.
    return cyc_hash_fold_all(hash, std::span(reinterpret_cast<const uint8_t*>(vrc7_opll), sizeof *vrc7_opll));
}

// Ties a table to the boards it applies to. `hashed` must be set; the other pointers may be null,
// and `fields` may be empty where the hooks do all the work, as for the disk system.
struct CartFieldGroup {
    std::span<const CartField> fields;
    bool (*hashed)();
    bool (*shown)() = nullptr;                 // null: whenever it is hashed
    uint64_t (*fold_more)(uint64_t) = nullptr; // state beside the record, after the fields
    void (*show_more)(FILE*) = nullptr;        // ... before them
};

const CartFieldGroup kCommonGroup = {kCommon, is_any_board};
const CartFieldGroup kWideGroup = {kWide, has_wide_or_x1_registers, has_wide_registers};

// At most one chip of these and the Bandai memories apply to a board, in this order in the hash.
const CartFieldGroup kChipGroups[] = {
    {kPattern, has_latches, shows_latches},
    {{}, is_disk_system, nullptr, fold_disk_system, show_disk_system},
    {kMmc5, is_mmc5},
    {kNamco, is_namco},
    {kVrc6, is_vrc6},
    {kVrc7, is_vrc7, nullptr, fold_fm_core},
    {kRambo, is_rambo},
    {kJaleco, is_jaleco},
    {kFme7, is_fme7},
    {kEeproms, is_bandai_fcg},
    {kBarcode, is_datach},
};

const uint8_t* bytes_of(const CartField& field) {
    return reinterpret_cast<const uint8_t*>(&cart) + field.offset;
}

// Reads one element of 1 to 8 bytes as a 64-bit value. The copy fills the front of a zeroed
// integer, which on a little-endian host are its low bytes, and needs no alignment.
uint64_t element(const CartField& field, uint32_t index, bool sign_extended) {
    uint64_t value = 0;
    std::memcpy(&value, bytes_of(field) + index * field.width, field.width);
    const int unused_bits = 64 - 8 * field.width;
    // Shifts the sign bit up to bit 63 and back down: a 16-bit $FFFE moves by 48 bits and returns
    // as -2. Eight-byte elements have nothing to extend.
    if (sign_extended && unused_bits > 0) value = uint64_t(int64_t(value << unused_bits) >> unused_bits);
    return value;
}

// The two paths give different hashes for wide elements: a uint16_t goes in as one 64-bit value,
// or with kBytes as two separate bytes. kSignExtended has no effect on a kBytes row.
uint64_t fold(uint64_t hash, const CartField& field) {
    if (field.flags & kBytes)
        return cyc_hash_fold_all(hash, std::span(bytes_of(field), field.count * field.width));
    for (uint32_t index = 0; index < field.count; ++index)
        hash = cyc_hash_fold(hash, element(field, index, field.flags & kSignExtended));
    return hash;
}

uint64_t fold(uint64_t hash, const CartFieldGroup& group) {
    // A group that does not apply leaves no mark in the hash, so a new chip group does not disturb
    // the hashes of boards outside it.
    if (!group.hashed()) return hash;
    for (const CartField& field : group.fields)
        hash = fold(hash, field);
    return group.fold_more ? group.fold_more(hash) : hash;
}

int print_element(FILE* file, const CartField& field, uint32_t index) {
    const uint64_t value = element(field, index, field.flags & kSigned);
    // `digits` is a minimum: with 6, $4000 prints as 004000, and a longer value is not cut. Hex is
    // chosen before kSigned is looked at, and a negative value would show all 16 digits, so the
    // signed rows use kDecimal.
    if (field.digits != kDecimal) return std::fprintf(file, "%0*" PRIX64, field.digits, value);
    if (field.flags & kSigned) return std::fprintf(file, "%" PRId64, int64_t(value));
    return std::fprintf(file, "%" PRIu64, value);
}

// For element 10 the styles give "cart.5b.regA ", "cart.vrc7.reg0A " and, in brackets,
// "cart.reg[10] ".
int print_index(FILE* file, const CartField& field, uint32_t index) {
    switch (field.index) {
    case kIndexHex: return std::fprintf(file, "cart.%s%X ", field.name, index);
    case kIndexHex2: return std::fprintf(file, "cart.%s%02X ", field.name, index);
    default: return std::fprintf(file, "cart.%s[%u] ", field.name, index);
    }
}

// Leaves the newline of a plain row to whoever comes next, since a joined row may still continue
// the line; `line_open` says that one is owed. Returns the result of the last output call, which
// is negative if that call failed.
int print(FILE* file, const CartField& field, bool line_open) {
    int result = 0;
    if (field.flags & kEachLine) {
        if (line_open) std::fputc('\n', file);
        for (uint32_t index = 0; index < field.count; ++index) {
            print_index(file, field, index);
            print_element(file, field, index);
            result = std::fputc('\n', file);
        }
        return result;
    }
    // A joined row ignores `line_open` and relies on the row before it having left its line open:
    // "cart.vrc6.ch0 30 00 00", then " timer=5", then " step=15".
    if (field.flags & kJoined)
        std::fputs(field.name, file);
    else
        std::fprintf(file, "%scart.%s ", line_open ? "\n" : "", field.name);
    for (uint32_t index = 0; index < field.count; ++index) {
        if (index != 0) std::fputc(' ', file);
        result = print_element(file, field, index);
    }
    return result;
}

int print(FILE* file, const CartFieldGroup& group) {
    // A null `shown` falls back on `hashed`.
    if (!(group.shown ? group.shown : group.hashed)()) return 0;
    if (group.show_more) group.show_more(file);
    // Room for 32 shown rows in a group; at() throws on one more instead of writing past the end.
    // The longest table, kCommon, has 22.
    std::array<const CartField*, 32> shown{};
    size_t count = 0;
    for (const CartField& field : group.fields)
        if (field.digits != kHidden) shown.at(count++) = &field;
    // The sort has to be stable: a joined row shares its number with the row it continues and must
    // stay behind it.
    std::stable_sort(shown.begin(), shown.begin() + count,
                     [](const CartField* a, const CartField* b) { return a->line < b->line; });

    int result = 0;
    bool line_open = false;
    for (const CartField* field : std::span(shown).first(count)) {
        result = print(file, *field, line_open);
        // Rows with one line per element have already ended their last line.
        line_open = !(field->flags & kEachLine);
    }
    // Ends the line the last row left open. With no shown rows there is none, and the result stays
    // 0 even if show_more has printed.
    if (line_open) result = std::fputc('\n', file);
    return result;
}

} // namespace

// The fields are folded from 0 and the seed is mixed in only at the end, so the part that depends
// on the cartridge is the same for every seed.
uint64_t hw_cart_state_hash(uint64_t seed) {
    uint64_t hash = fold(fold(0, kCommonGroup), kWideGroup);
    for (const CartFieldGroup& group : kChipGroups)
        hash = fold(hash, group);
    return cyc_trace_mix(seed, hash);
}

// Returns only the result for the common group, which applies to every board; those of the groups
// before it are dropped.
int hw_cart_state_dump(FILE* file) {
    for (const CartFieldGroup& group : kChipGroups)
        print(file, group);
    print(file, kWideGroup);
    return print(file, kCommonGroup);
}
