// Hashes and text dumps of the whole machine. Replays store the hashes, so their field order is a format.
#include "hardware/cyc_machine.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_disk.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu.h"
#include "hardware/stored_fields.h"
#include "native/cyc_trace_probe.h"

#include <array>
#include <cinttypes>
#include <cstring>
#include <span>

namespace {

constexpr size_t kExramBytesPerRow = 32;
constexpr int kDecimal = 0;

// A field of the machine's records: where it is stored, and how the dump shows it (hex with `digits` digits,
// or kDecimal).
struct MachineField {
    StoredField stored;
    int digits;
};

struct MachineFieldRow {
    StoredField stored;
    int digits;
    constexpr MachineField any() const { return {stored.any(), digits}; }
    constexpr MachineField flag() const { return {stored.flag(), digits}; }
    constexpr MachineField zero() const { return {stored.zero(), digits}; }
    constexpr MachineField upto(uint64_t last) const { return {stored.upto(last), digits}; }
    constexpr MachineField below(uint64_t end) const { return {stored.below(end), digits}; }
    constexpr MachineField within(int64_t first, uint64_t last) const {
        return {stored.within(first, last), digits};
    }
};

#define FIELD(Record, name, offset, digits)                                                                  \
    MachineFieldRow {                                                                                        \
        STORED_FIELD(Record, name, offset), digits                                                           \
    }

constexpr uint8_t kLastAlignment = 3;
constexpr uint8_t kLastPalPhase = 4;
constexpr int16_t kOffScreen = -1;
constexpr uint8_t kLastPort = 2;
// Master time is the cycle count times a cycle's ticks, and nothing may ever see it wrap: 2^56 cycles are
// well over a thousand years of play.
constexpr uint64_t kLastCycle = (uint64_t{1} << 56) - 1;

// Every field of each record, with the values it may hold; the rows that the hash folds and the dump shows
// come first, and the spans below name them.
constexpr MachineField kMachineFields[] = {
    // The clock, then the bus latches that the hash folds.
    FIELD(HwMachine, tick, 0, 2).below(kPal.ticks_per_cycle),
    FIELD(HwMachine, align, 1, 2).upto(kLastAlignment),
    FIELD(HwMachine, cycles, 8, kDecimal).upto(kLastCycle),
    FIELD(HwMachine, cpu_addr, 16, 4).any(),
    FIELD(HwMachine, cpu_reading, 18, 2).flag(),
    FIELD(HwMachine, data_bus, 19, 2).any(),
    FIELD(HwMachine, internal_bus, 20, 2).any(),
    FIELD(HwMachine, data_driven, 21, 2).flag(),
    FIELD(HwMachine, irq_line, 22, 2).flag(),
    // The RAM goes with the memory hash.
    FIELD(HwMachine, reserved_2, 2, kDecimal).any(),
    FIELD(HwMachine, ram, 23, kDecimal).any(),
    FIELD(HwMachine, reserved_2071, 2071, kDecimal).any(),
};
constexpr std::span<const MachineField> kClockFields(kMachineFields, 3);
constexpr std::span<const MachineField> kBusFields(kMachineFields + 3, 6);

constexpr MachineField kRegionFields[] = {
    FIELD(HwRegionTiming, pal, 0, kDecimal).flag(),
    FIELD(HwRegionTiming, phase, 1, kDecimal).upto(kLastPalPhase),
    FIELD(HwRegionTiming, reserved, 2, kDecimal).zero(),
};
constexpr std::span<const MachineField> kRegionHashed(kRegionFields, 2);

constexpr MachineField kExtraFields[] = {
    FIELD(HwExtraTiming, scanlines, 0, kDecimal).upto(kMaxExtraScanlines),
    FIELD(HwExtraTiming, line, 2, kDecimal).upto(kMaxExtraScanlines),
    FIELD(HwExtraTiming, active, 4, kDecimal).flag(),
    FIELD(HwExtraTiming, reserved, 5, kDecimal).zero(),
};
constexpr std::span<const MachineField> kExtraHashed(kExtraFields, 3);

// The two clocks are mixed one by one, the aim with the port and the trigger as one word.
constexpr MachineField kZapperFields[] = {
    FIELD(HwZapper, dot_clock, 0, kDecimal).any(),
    FIELD(HwZapper, light_until, 8, kDecimal).any(),
    FIELD(HwZapper, aim_x, 16, kDecimal).within(kOffScreen, kScreenWidth - 1),
    FIELD(HwZapper, aim_y, 18, kDecimal).within(kOffScreen, kScreenHeight - 1),
    FIELD(HwZapper, port, 20, kDecimal).upto(kLastPort),
    FIELD(HwZapper, trigger, 21, kDecimal).flag(),
    FIELD(HwZapper, reserved, 22, kDecimal).zero(),
};
constexpr std::span<const MachineField> kZapperClocks(kZapperFields, 2);
constexpr std::span<const MachineField> kZapperAim(kZapperFields + 2, 4);

static_assert(stored_fields_cover(kMachineFields, sizeof(HwMachine)), "every byte of HwMachine needs a row");
static_assert(stored_fields_cover(kRegionFields, sizeof(HwRegionTiming)), "every byte needs a row");
static_assert(stored_fields_cover(kExtraFields, sizeof(HwExtraTiming)), "every byte needs a row");
static_assert(stored_fields_cover(kZapperFields, sizeof(HwZapper)), "every byte of HwZapper needs a row");

// The rows as the range check takes them.
template <size_t count>
constexpr std::array<StoredField, count> stored_rows(const MachineField (&fields)[count]) {
    std::array<StoredField, count> rows{};
    for (size_t index = 0; index < count; ++index)
        rows[index] = fields[index].stored;
    return rows;
}
constexpr auto kMachineStored = stored_rows(kMachineFields);
constexpr auto kRegionStored = stored_rows(kRegionFields);
constexpr auto kExtraStored = stored_rows(kExtraFields);
constexpr auto kZapperStored = stored_rows(kZapperFields);

#undef FIELD

// The field's bytes as an unsigned number; a signed one keeps its bits (-1 in 16 bits is FFFF).
uint64_t value_of(const void* record, const MachineField& field) {
    uint64_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + field.stored.offset, field.stored.size);
    return value;
}

// The fields in one word, the first lowest, each as wide as it is stored.
uint64_t packed(const void* record, std::span<const MachineField> fields) {
    uint64_t word = 0;
    unsigned shift = 0;
    for (const MachineField& field : fields) {
        word |= value_of(record, field) << shift;
        shift += 8 * field.stored.size;
    }
    return word;
}

void dump(FILE* file, const char* prefix, const void* record, std::span<const MachineField> fields) {
    for (const MachineField& field : fields) {
        const uint64_t value = value_of(record, field);
        if (field.digits == kDecimal)
            std::fprintf(file, "%s%s %" PRIu64 "\n", prefix, field.stored.name, value);
        else
            std::fprintf(file, "%s%s %0*" PRIX64 "\n", prefix, field.stored.name, field.digits, value);
    }
}

// Up to four fields in one word, the first lowest.
constexpr uint64_t pack(uint16_t first, uint16_t second, uint8_t third, uint8_t fourth = 0) {
    return first | uint64_t{second} << 16 | uint64_t{third} << 32 | uint64_t{fourth} << 40;
}

uint64_t bus_hash() {
    uint64_t latches = 0;
    for (const MachineField& field : kBusFields)
        latches = cyc_hash_fold(latches, value_of(&hw, field));
    return cyc_trace_mix(pack(ppu.scanline, ppu.dot, hw.tick, hw.align), latches);
}

uint64_t zapper_hash(uint64_t hash) {
    for (const MachineField& field : kZapperClocks)
        hash = cyc_trace_mix(hash, value_of(&hw_zapper, field));
    return cyc_trace_mix(hash, packed(&hw_zapper, kZapperAim));
}

std::span<const uint8_t> memory_of(uint8_t* (*accessor)(size_t*)) {
    size_t size = 0;
    const uint8_t* bytes = accessor(&size);
    return {bytes, size};
}

CycMemories memories() {
    return {
        .ram = hw.ram,
        .ciram = memory_of(cyc_ppu_ciram),
        .oam = ppu.oam,
        .palette = ppu.palette,
        .chr_ram = memory_of(cyc_chr_ram),
        .wram = memory_of(cyc_cart_ram),
        .frame = hw_frame_index,
    };
}

// The RAM inside the board's own chip, if it has any.
std::span<const uint8_t> board_ram() {
    switch (hw_cart.mapper) {
    case kMapperMmc5: return hw_cart.exram;
    case kMapperNamco163: return {hw_cart.exram, kNamcoSoundRamSize};
    default: return {};
    }
}

uint64_t mix_bytes(uint64_t hash, std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes)
        hash = cyc_trace_mix(hash, byte);
    return hash;
}

} // namespace

const std::span<const StoredField> hw_machine_fields = kMachineStored;
const std::span<const StoredField> hw_region_fields = kRegionStored;
const std::span<const StoredField> hw_extra_timing_fields = kExtraStored;
const std::span<const StoredField> hw_zapper_fields = kZapperStored;

uint64_t cyc_hw_state_hash() {
    ppu_native_observe();
    uint64_t hash = bus_hash();
    if (hw_extra_timing.scanlines || hw_extra_timing.active)
        hash = cyc_trace_mix(hash, packed(&hw_extra_timing, kExtraHashed));
    if (hw_zapper.port) hash = zapper_hash(hash);
    if (hw_region_timing.pal) hash = cyc_trace_mix(hash, packed(&hw_region_timing, kRegionHashed));
    return apu_state_hash(ppu_state_hash(hw_cart_state_hash(hash)));
}

void cyc_hw_state_dump(FILE* file) {
    ppu_native_observe();
    dump(file, "hw.", &hw, kClockFields);
    dump(file, "hw.", &hw, kBusFields);
    if (hw_region_timing.pal) dump(file, "region.", &hw_region_timing, kRegionHashed);
    hw_cart_state_dump(file);
    dump(file, "extra.", &hw_extra_timing, kExtraHashed);
    ppu_state_dump(file);
    apu_state_dump(file);
}

uint64_t cyc_mem_state_hash() {
    ppu_native_observe();
    uint64_t hash = cyc_mem_hash(hw.cycles, memories());
    for (const HwEeprom& eeprom : hw_cart.eeprom)
        hash = mix_bytes(hash, {eeprom.data, eeprom.size});
    hash = mix_bytes(hash, board_ram());
    return hw_cart.mapper == kMapperDiskSystem ? fds_media_hash(hash) : hash;
}

void cyc_mem_state_dump(FILE* file) {
    ppu_native_observe();
    cyc_mem_dump(file, hw.cycles, memories());
    for (auto rest = board_ram(); !rest.empty(); rest = rest.subspan(kExramBytesPerRow)) {
        std::fputs("exram", file);
        for (const uint8_t byte : rest.first<kExramBytesPerRow>())
            std::fprintf(file, " %02X", byte);
        std::fputc('\n', file);
    }
}
