// RAM views: whether a translated view of code in RAM may run, and the capture of the RAM code that ran on
// the interpreter instead.
#include "native/cyc_ramview.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/mapper_numbers.h"
#include "hardware/hw_native.h"
#include "mods/cyc_hooks.h"
#include "native/game_cyc.h"
#include "util/atomic_file.h"

CycRamViewStats cyc_ramview_stats;
bool cyc_ram_code_dirty;

namespace {

constexpr uint32_t kIndexCount = kRamViewIndexCount;
constexpr uint32_t kOffsetCount = kIndexCount + 1;
constexpr uint32_t kChunkSize = 1024;
constexpr uint32_t kChunkCount = kIndexCount / kChunkSize;
constexpr uint32_t kSnapshotBytes = kChunkSize + 2;
constexpr uint32_t kPcMapBytes = kChunkSize / 8;
constexpr uint32_t kMaxVariants = 32768;
constexpr uint32_t kMaxSnapshots = 256;
constexpr uint32_t kFirstVolatileSlots = 1024;
constexpr uint16_t kCartStart = 0x6000;
constexpr uint16_t kCartRamEnd = 0x8000; // exclusive, work RAM of a board that runs code there
constexpr uint32_t kDiskRamEnd = 0xE000; // exclusive, the disk system's RAM
constexpr uint16_t kIndexShift = 0x5800; // cartridge address - index
constexpr uint16_t kStackStart = 0x0100, kStackEnd = 0x0200;
constexpr uint16_t kZeroPageEnd = 0x0100;
constexpr uint32_t kNoIndex = UINT32_MAX;
constexpr size_t kDataDigits = kSnapshotBytes * 2;

enum ViewState : uint8_t { kUnknown = 0, kValid = 1, kInvalid = 2, kUnusable = 3 };
const char* const kStateNames[] = {"unknown", "valid", "invalid", "unusable"};

uint32_t view_count, usable_count;
bool cart_ram, prg_ram;
std::unique_ptr<uint8_t[]> state;
std::unique_ptr<uint32_t[]> cand_off, cand, watch_off, watch;
std::unique_ptr<uint8_t[]> watch_byte;
bool index_failure_reported;

const CycRamView& view_at(uint32_t view) {
    return *cyc_native_ram_views[view];
}

uint16_t address_of(uint32_t index) {
    return uint16_t(index < kCpuRamSize ? index : index + kIndexShift);
}

uint16_t chunk_start(uint32_t chunk) {
    return address_of(chunk * kChunkSize);
}

// The index of an address in the index space as this cartridge has it, or kNoIndex.
uint32_t index_of(uint32_t address) {
    if (address < kCpuRamSize) return address;
    if (address >= kCartStart && ((cart_ram && address < kCartRamEnd) || (prg_ram && address < kDiskRamEnd)))
        return address - kIndexShift;
    return kNoIndex;
}

bool in_cart_region(uint16_t pc) {
    return pc >= kCartStart && ((cart_ram && pc < kCartRamEnd) || (prg_ram && pc < kDiskRamEnd));
}

// --- The index ---

void free_index() {
    state.reset();
    cand_off.reset();
    cand.reset();
    watch_off.reset();
    watch.reset();
    watch_byte.reset();
}

template <typename T>
std::unique_ptr<T[]> allocate(size_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[std::max<size_t>(count, 1)]());
}

bool range_usable(const CycRamRange& range) {
    if (range.length == 0) return index_of(range.start) != kNoIndex;
    const uint32_t last = uint32_t(range.start) + range.length - 1;
    if (range.start < kStackEnd && last >= kZeroPageEnd) return false; // the stack page is never view code
    const uint32_t first_index = index_of(range.start), last_index = index_of(last);
    if (first_index == kNoIndex || last_index == kNoIndex) return false;
    return (first_index < kCpuRamSize) == (last_index < kCpuRamSize) &&
           last_index - first_index == last - range.start;
}

bool view_usable(const CycRamView& view) {
    for (uint16_t entry = 0; entry < view.entry_count; ++entry)
        if (index_of(view.entries[entry]) == kNoIndex) return false;
    for (uint16_t range = 0; range < view.range_count; ++range)
        if (!range_usable(view.ranges[range])) return false;
    return true;
}

// Counts per index turned into running offsets over the 34,817 slots.
void to_offsets(uint32_t* offsets) {
    uint32_t sum = 0;
    for (uint32_t slot = 0; slot < kOffsetCount; ++slot) {
        const uint32_t count = offsets[slot];
        offsets[slot] = sum;
        sum += count;
    }
}

bool build_index() {
    state = allocate<uint8_t>(view_count);
    cand_off = allocate<uint32_t>(kOffsetCount);
    watch_off = allocate<uint32_t>(kOffsetCount);
    if (!state || !cand_off || !watch_off) return false;
    if (view_count == 0) return true;

    uint32_t entries = 0, bytes = 0;
    for (uint32_t number = 0; number < view_count; ++number) {
        const CycRamView& view = view_at(number);
        state[number] = view_usable(view) ? kUnknown : kUnusable;
        if (state[number] == kUnusable) continue;
        ++usable_count;
        for (uint16_t entry = 0; entry < view.entry_count; ++entry, ++entries)
            ++cand_off[index_of(view.entries[entry])];
        for (uint16_t range = 0; range < view.range_count; ++range) {
            const CycRamRange& run = view.ranges[range];
            for (uint32_t byte = 0; byte < run.length; ++byte, ++bytes)
                ++watch_off[index_of(run.start + byte)];
        }
    }
    to_offsets(cand_off.get());
    to_offsets(watch_off.get());
    cand = allocate<uint32_t>(entries);
    watch = allocate<uint32_t>(bytes);
    watch_byte = allocate<uint8_t>(bytes);
    const auto cand_fill = allocate<uint32_t>(kIndexCount), watch_fill = allocate<uint32_t>(kIndexCount);
    if (!cand || !watch || !watch_byte || !cand_fill || !watch_fill) return false;

    for (uint32_t number = 0; number < view_count; ++number) {
        if (state[number] == kUnusable) continue;
        const CycRamView& view = view_at(number);
        for (uint16_t entry = 0; entry < view.entry_count; ++entry) {
            const uint32_t index = index_of(view.entries[entry]);
            cand[cand_off[index] + cand_fill[index]++] = number;
        }
        const uint8_t* expected = view.bytes;
        for (uint16_t range = 0; range < view.range_count; ++range) {
            const CycRamRange& run = view.ranges[range];
            for (uint32_t byte = 0; byte < run.length; ++byte) {
                const uint32_t index = index_of(run.start + byte);
                const uint32_t slot = watch_off[index] + watch_fill[index]++;
                watch[slot] = number;
                watch_byte[slot] = *expected++;
                hw_code_watch[index] = 1;
            }
        }
        if (cart_ram && view.entry_count != 0 && view.entries[0] >= kCartStart) hw_code_cart_watch = true;
    }
    return true;
}

// --- Validation ---

bool memory_matches(const CycRamRange& range, const uint8_t* expected) {
    for (uint32_t byte = 0; byte < range.length; ++byte) {
        const uint32_t address = range.start + byte;
        uint8_t value;
        if (address < kCpuRamSize) {
            value = hw.ram[address];
        } else {
            const uint32_t offset = address - kCartStart;
            if (offset >= hw_cart.wram_size) return false;
            value = hw_cart.wram[offset];
        }
        if (value != expected[byte]) return false;
    }
    return true;
}

bool view_matches(const CycRamView& view) {
    const uint8_t* expected = view.bytes;
    for (uint16_t range = 0; range < view.range_count; ++range) {
        if (!memory_matches(view.ranges[range], expected)) return false;
        expected += view.ranges[range].length;
    }
    return true;
}

// The index a PC may be looked up at, or kNoIndex.
uint32_t find_index(uint16_t pc) {
    if (hw_prg_modified) {
        if (!(cart_ram && pc >= kCartStart && pc < kCartRamEnd)) return kNoIndex;
    } else if (pc >= kCpuRamSize && !in_cart_region(pc)) {
        return kNoIndex;
    }
    if (pc >= kCartStart && !hw_cart_code_ram_ready()) return kNoIndex;
    return index_of(pc);
}

// --- A store into view code ---

struct Volatile {
    uint32_t image, count;
    uint16_t address;
    uint8_t value, used;
};
void add_volatile(uint16_t address, uint8_t value, uint32_t image, uint32_t count);
bool capturing;

void on_code_write(uint16_t index, uint8_t value) {
    if (!watch_off || index >= kIndexCount) return;
    bool expected = false;
    const uint32_t first = watch_off[index], end = watch_off[index + 1];
    for (uint32_t slot = first; slot < end; ++slot) {
        uint8_t& view_state = state[watch[slot]];
        if (view_state == kValid) {
            view_state = kUnknown;
            ++cyc_ramview_stats.invalidated;
            cyc_ram_code_dirty = true;
        } else if (view_state == kInvalid) {
            view_state = kUnknown;
        }
        expected |= watch_byte[slot] == value;
    }
    if (!expected && capturing && first != end)
        add_volatile(address_of(index), value, view_at(watch[first]).image, 1);
}

// --- The capture ---

uint32_t saturating_add(uint32_t count, uint32_t more) {
    return count > UINT32_MAX - more ? UINT32_MAX : count + more;
}

struct Variant {
    uint8_t length;
    uint8_t bytes[3];
    uint32_t count;
};
struct VariantList {
    Variant* items;
    uint16_t count, capacity;
};
struct Snapshot {
    uint8_t bytes[kSnapshotBytes];
    uint8_t pcs[kPcMapBytes];
    uint32_t count;
};
struct SnapshotList {
    Snapshot* items;
    uint32_t count, capacity;
};

VariantList* cap_insn;
SnapshotList cap_chunk[kChunkCount];
Volatile* cap_vol;
uint32_t cap_vol_cap, cap_vol_n;
uint32_t cap_dropped;

// Doubles a list's room, 2 at first; false when there is no memory.
template <typename T, typename Count>
bool grow(T*& items, Count& capacity, uint32_t limit) {
    const uint32_t wanted = capacity == 0 ? 2 : std::min<uint32_t>(uint32_t(capacity) * 2, limit);
    T* const grown = static_cast<T*>(std::realloc(items, wanted * sizeof(T)));
    if (!grown) return false;
    items = grown;
    capacity = Count(wanted);
    return true;
}

void add_insn(uint32_t index, const uint8_t* bytes, uint8_t length, uint32_t count) {
    VariantList& list = cap_insn[index];
    for (uint16_t at = 0; at < list.count; ++at) {
        Variant& variant = list.items[at];
        if (variant.length == length && std::memcmp(variant.bytes, bytes, length) == 0) {
            variant.count = saturating_add(variant.count, count);
            return;
        }
    }
    if (list.count >= kMaxVariants ||
        (list.count == list.capacity && !grow(list.items, list.capacity, kMaxVariants))) {
        ++cap_dropped;
        return;
    }
    Variant& added = list.items[list.count++];
    added = {length, {}, count};
    std::memcpy(added.bytes, bytes, length);
}

// How many bytes of an instruction a snapshot must agree on: the opcode alone when the address has seen
// that opcode with differing operands.
uint8_t compare_length(uint32_t index, const uint8_t* bytes, uint8_t length) {
    const VariantList& list = cap_insn[index];
    int same_opcode = 0;
    for (uint16_t at = 0; at < list.count; ++at)
        same_opcode += list.items[at].bytes[0] == bytes[0];
    return same_opcode >= 2 ? 1 : length;
}

void read_live(uint16_t start, uint8_t* bytes) {
    for (uint32_t at = 0; at < kSnapshotBytes; ++at) {
        uint8_t value = 0;
        cyc_debug_peek(uint16_t(start + at), &value);
        bytes[at] = value;
    }
}

void add_group_pc(uint32_t chunk, uint32_t index, const uint8_t* source, const uint8_t* bytes, uint8_t length,
                  uint32_t count) {
    const uint8_t compared = compare_length(index, bytes, length);
    const uint32_t offset = index - chunk * kChunkSize;
    SnapshotList& list = cap_chunk[chunk];
    for (uint32_t at = list.count; at-- > 0;) {
        Snapshot& snapshot = list.items[at];
        if (std::memcmp(snapshot.bytes + offset, bytes, compared) == 0) {
            snapshot.pcs[offset / 8] |= 1 << offset % 8;
            snapshot.count = saturating_add(snapshot.count, count);
            return;
        }
    }
    if (list.count >= kMaxSnapshots ||
        (list.count == list.capacity && !grow(list.items, list.capacity, kMaxSnapshots))) {
        ++cap_dropped;
        return;
    }
    Snapshot& added = list.items[list.count++];
    if (source)
        std::memcpy(added.bytes, source, kSnapshotBytes);
    else
        read_live(chunk_start(chunk), added.bytes);
    std::memset(added.pcs, 0, kPcMapBytes);
    added.pcs[offset / 8] |= 1 << offset % 8;
    added.count = count;
}

uint32_t volatile_slot(uint16_t address, uint8_t value, uint32_t image, uint32_t capacity) {
    return ((uint32_t(value) * 0x9E37u) ^ image ^ (uint32_t(address) * 0x9E3779B1u)) & (capacity - 1);
}

void place_volatile(Volatile* table, uint32_t capacity, const Volatile& record) {
    uint32_t slot = volatile_slot(record.address, record.value, record.image, capacity);
    while (table[slot].used)
        slot = (slot + 1) & (capacity - 1);
    table[slot] = record;
}

void add_volatile(uint16_t address, uint8_t value, uint32_t image, uint32_t count) {
    if (cap_vol_cap < 2 * (cap_vol_n + 1)) {
        const uint32_t capacity = cap_vol_cap == 0 ? kFirstVolatileSlots : cap_vol_cap * 2;
        auto* const table = static_cast<Volatile*>(std::calloc(capacity, sizeof(Volatile)));
        if (!table) {
            ++cap_dropped;
            return;
        }
        for (uint32_t slot = 0; slot < cap_vol_cap; ++slot)
            if (cap_vol[slot].used) place_volatile(table, capacity, cap_vol[slot]);
        std::free(cap_vol);
        cap_vol = table;
        cap_vol_cap = capacity;
    }
    uint32_t slot = volatile_slot(address, value, image, cap_vol_cap);
    for (; cap_vol[slot].used; slot = (slot + 1) & (cap_vol_cap - 1)) {
        Volatile& record = cap_vol[slot];
        if (record.image == image && record.address == address && record.value == value) {
            record.count = saturating_add(record.count, count);
            return;
        }
    }
    cap_vol[slot] = {image, count, address, value, 1};
    ++cap_vol_n;
}

// The capture's index of an interpreted PC, or kNoIndex.
uint32_t capture_index(uint16_t pc) {
    if (pc < kCpuRamSize) return pc >= kStackStart && pc < kStackEnd ? kNoIndex : pc;
    if (cart_ram) {
        const bool inside = pc >= kCartStart && (pc < kCartRamEnd || (prg_ram && pc < kDiskRamEnd));
        return inside && hw_cart_code_ram_ready() ? pc - kIndexShift : kNoIndex;
    }
    return prg_ram && pc >= kCartStart && pc < kDiskRamEnd ? pc - kIndexShift : kNoIndex;
}

// --- The capture file ---

uint32_t fnv1a(const uint8_t* bytes, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t at = 0; at < size; ++at)
        hash = (hash ^ bytes[at]) * 16777619u;
    return hash;
}

int hex_digit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// Whole hex digit pairs into bytes; false when a character is no hex digit.
bool hex_bytes(const char* text, size_t pairs, uint8_t* bytes) {
    for (size_t at = 0; at < pairs; ++at) {
        const int high = hex_digit(text[2 * at]), low = hex_digit(text[2 * at + 1]);
        if (high < 0 || low < 0) return false;
        bytes[at] = uint8_t(high << 4 | low);
    }
    return true;
}

// An address that a capture file may name: no readiness is asked.
uint32_t file_index(unsigned address) {
    return address <= 0xFFFF ? index_of(address) : kNoIndex;
}

void merge_insn(const char* line) {
    unsigned address = 0, count = 0;
    char text[16] = {};
    if (std::sscanf(line, "insn %x %15s %u", &address, text, &count) != 3) return;
    const uint32_t index = file_index(address);
    const size_t digits = std::strlen(text);
    uint8_t bytes[3];
    if (index == kNoIndex || digits < 2 || digits > 7) return;
    for (size_t at = 0; at < digits; ++at)
        if (hex_digit(text[at]) < 0) return;
    hex_bytes(text, digits / 2, bytes);
    add_insn(index, bytes, uint8_t(digits / 2), count);
}

bool merge_volatile(const char* line) {
    unsigned address = 0, value = 0, image = 0, count = 0;
    if (std::sscanf(line, "volatile %x %x %x %u", &address, &value, &image, &count) != 4) return false;
    if (address <= 0xFFFF && value <= 0xFF) add_volatile(uint16_t(address), uint8_t(value), image, count);
    return true;
}

void merge_code(unsigned address, unsigned count, const std::string& pcs, const std::string& data_line) {
    const uint32_t index = file_index(address);
    if (index == kNoIndex || index % kChunkSize != 0) return;
    const std::string digits = data_line.substr(5);
    uint8_t data[kSnapshotBytes];
    if (digits.size() != kDataDigits || !hex_bytes(digits.c_str(), kSnapshotBytes, data)) return;
    const uint32_t chunk = index / kChunkSize;
    bool first = true;
    for (size_t at = 0; at < pcs.size();) {
        const size_t comma = std::min(pcs.find(',', at), pcs.size());
        const std::string text = pcs.substr(at, comma - at);
        at = comma + 1;
        char* end = nullptr;
        const unsigned long pc = std::strtoul(text.c_str(), &end, 16);
        if (text.empty() || *end != '\0' || pc < address || pc - address >= kChunkSize) continue;
        const uint32_t offset = uint32_t(pc - address);
        const uint8_t length = cpu6502_op_length[data[offset]];
        add_group_pc(chunk, index + offset, data, data + offset, length, first ? count : 0);
        first = false;
    }
}

void merge_file(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return;
    std::string line, next;
    bool have_next = false;
    const auto read_line = [&](std::string& into) {
        if (!std::getline(file, into)) return false;
        std::erase(into, '\r');
        return true;
    };
    while (have_next ? (line.swap(next), have_next = false, true) : read_line(line)) {
        if (line.starts_with("insn ")) {
            merge_insn(line.c_str());
            continue;
        }
        if (merge_volatile(line.c_str())) continue;
        unsigned address = 0, count = 0;
        char hash[16] = {};
        int rest = -1;
        if (std::sscanf(line.c_str(), "code %x %15s %u %n", &address, hash, &count, &rest) != 3 || rest < 0)
            continue;
        const std::string pcs = line.substr(size_t(rest));
        if (!read_line(next)) break;
        if (!next.starts_with("data ")) {
            have_next = true; // read as a line of its own
            continue;
        }
        merge_code(address, count, pcs, next);
    }
}

bool write_capture(FILE* out, const char* name, int32_t* insn_lines) {
    std::fprintf(
        out,
        "# RAM code that ran on the interpreter with no compiled view (cycle backend).\n"
        "# Written by %s --capture-log (merged across runs); game.toml [game] cycle_capture_file.\n"
        "# insn ADDR BYTES COUNT | code ADDR HASH COUNT PCS + data HEX (1026 bytes) | volatile ADDR VALUE "
        "IMAGE COUNT\n",
        name ? name : "cyc_interp");
    int32_t lines = 0;
    for (uint32_t index = 0; index < kIndexCount; ++index) {
        const VariantList& list = cap_insn[index];
        for (uint16_t at = 0; at < list.count; ++at) {
            const Variant& variant = list.items[at];
            std::fprintf(out, "insn %04X ", unsigned(address_of(index)));
            for (uint8_t byte = 0; byte < variant.length; ++byte)
                std::fprintf(out, "%02X", unsigned(variant.bytes[byte]));
            std::fprintf(out, " %u\n", unsigned(variant.count));
            ++lines;
        }
    }
    for (uint32_t chunk = 0; chunk < kChunkCount; ++chunk) {
        const SnapshotList& list = cap_chunk[chunk];
        for (uint32_t at = 0; at < list.count; ++at) {
            const Snapshot& snapshot = list.items[at];
            std::fprintf(out, "code %04X %08X %u ", unsigned(chunk_start(chunk)),
                         unsigned(fnv1a(snapshot.bytes, kSnapshotBytes)), unsigned(snapshot.count));
            const char* separator = "";
            for (uint32_t offset = 0; offset < kChunkSize; ++offset) {
                if (!(snapshot.pcs[offset / 8] >> offset % 8 & 1)) continue;
                std::fprintf(out, "%s%04X", separator, unsigned(chunk_start(chunk) + offset));
                separator = ",";
            }
            std::fputs("\ndata ", out);
            for (const uint8_t byte : snapshot.bytes)
                std::fprintf(out, "%02X", unsigned(byte));
            std::fputc('\n', out);
        }
    }
    for (uint32_t slot = 0; slot < cap_vol_cap; ++slot) {
        const Volatile& record = cap_vol[slot];
        if (record.used)
            std::fprintf(out, "volatile %04X %02X %08X %u\n", unsigned(record.address),
                         unsigned(record.value), unsigned(record.image), unsigned(record.count));
    }
    if (cap_dropped != 0)
        std::fprintf(out, "# %u captures dropped (too many snapshots of one chunk)\n", cap_dropped);
    *insn_lines = lines;
    return !std::ferror(out);
}

} // namespace

void cyc_ramview_power_on() {
    cyc_ramview_stats = {};
    cyc_ram_code_dirty = false;
    prg_ram = hw_cart.mapper == kMapperDiskSystem;
    cart_ram = hw_cart_code_ram_supported();
    hw_code_cart_watch = false;
    view_count = cyc_native_ram_view_count;
    usable_count = 0;
    free_index();
    std::fill(std::begin(hw_code_watch), std::end(hw_code_watch), 0);
    hw_code_write = on_code_write;
    if (build_index()) return;

    // Without memory for the index the views cannot be told apart: none runs, and the interpreter runs their
    // code.
    if (!index_failure_reported)
        std::fputs("RAM views: no memory for the view index; running without views\n", stderr);
    index_failure_reported = true;
    free_index();
    std::fill(std::begin(hw_code_watch), std::end(hw_code_watch), 0);
    hw_code_cart_watch = false;
    hw_code_write = no_code_write;
    usable_count = 0;
}

int32_t cyc_ramview_find(uint16_t pc) {
    if (usable_count == 0) return -1;
    const uint32_t index = find_index(pc);
    if (index == kNoIndex) return -1;
    const uint32_t first = cand_off[index], end = cand_off[index + 1];
    for (uint32_t slot = first; slot < end; ++slot)
        if (state[cand[slot]] == kValid) return int32_t(cand[slot]);
    for (uint32_t slot = first; slot < end; ++slot) {
        const uint32_t number = cand[slot];
        if (state[number] != kUnknown) continue;
        if (view_matches(view_at(number))) {
            state[number] = kValid;
            ++cyc_ramview_stats.validated;
            return int32_t(number);
        }
        state[number] = kInvalid;
        ++cyc_ramview_stats.rejected;
    }
    return -1;
}

void cyc_ramview_run(int32_t view) {
    while (view >= 0) {
        ++cyc_ramview_stats.entries;
        cyc_ram_code_dirty = false;
        if (in_cart_region(cpu.pc)) {
            hw_native_begin();
            view_at(uint32_t(view)).run();
            hw_native_end();
        } else {
            view_at(uint32_t(view)).run();
        }
        cyc_ramview_stats.dirty_exits += cyc_ram_code_dirty;
        if (hw_frame_done || cyc_hook_hit || cpu.jammed) return;
        view = cyc_ramview_find(cpu.pc);
    }
}

uint32_t cyc_ramview_count() {
    return usable_count;
}

size_t cyc_ramview_validity_size() {
    return state ? view_count : 0;
}

void cyc_ramview_validity_get(void* buffer) {
    if (state) std::memcpy(buffer, state.get(), view_count);
}

void cyc_ramview_validity_set(const void* buffer) {
    if (state) std::memcpy(state.get(), buffer, view_count);
}

void cyc_ramview_revalidate() {
    for (uint32_t number = 0; state && number < view_count; ++number)
        if (state[number] != kUnusable) state[number] = kUnknown;
    cyc_ram_code_dirty = false;
}

void cyc_ramview_frame_end() {}

void cyc_ramview_list(FILE* file) {
    std::fputs("# RAM views: index hash first-last entries folded-bytes runs state\n", file);
    for (uint32_t number = 0; number < cyc_native_ram_view_count; ++number) {
        const CycRamView& view = view_at(number);
        uint32_t folded = 0;
        for (uint16_t range = 0; range < view.range_count; ++range)
            folded += view.ranges[range].length;
        const unsigned first = view.entry_count ? view.entries[0] : 0;
        const unsigned last = view.entry_count ? view.entries[view.entry_count - 1] : 0;
        std::fprintf(file, "view %u %08X %04X-%04X %u %u %u %s\n", unsigned(number), unsigned(view.hash),
                     first, last, unsigned(view.entry_count), unsigned(folded), unsigned(view.range_count),
                     state && number < view_count ? kStateNames[state[number]] : "-");
    }
}

void cyc_ramview_capture_start() {
    if (capturing) return;
    cap_insn = static_cast<VariantList*>(std::calloc(kIndexCount, sizeof(VariantList)));
    capturing = cap_insn != nullptr;
}

bool cyc_ramview_capturing() {
    return capturing;
}

void cyc_ramview_interp(uint16_t pc) {
    ++cyc_ramview_stats.interpreted;
    if (!capturing) return;
    const uint32_t index = capture_index(pc);
    if (index == kNoIndex) return;
    uint8_t bytes[3] = {};
    cyc_debug_peek(pc, &bytes[0]);
    const uint8_t length = cpu6502_op_length[bytes[0]];
    for (uint8_t at = 1; at < length; ++at)
        cyc_debug_peek(uint16_t(pc + at), &bytes[at]);
    add_insn(index, bytes, length, 1);
    add_group_pc(index / kChunkSize, index, nullptr, bytes, length, 1);
}

int32_t cyc_ramview_capture_write(const char* path, const char* program_name) {
    if (!capturing) return -1;
    merge_file(path);
    // Through the durable store: a failed write keeps the file that many runs were merged into.
    ZorvatAtomicFile* const file = zorvat_atomic_file_begin(path, UINT64_MAX);
    FILE* const out = zorvat_atomic_file_stream(file);
    if (!file || !out) {
        zorvat_atomic_file_abort(file);
        return -1;
    }
    int32_t lines = 0;
    if (!write_capture(out, program_name, &lines)) {
        zorvat_atomic_file_abort(file);
        return -1;
    }
    return zorvat_atomic_file_commit(file) ? lines : -1;
}
