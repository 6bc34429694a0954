// The save-state writer and reader. The reader copies every machine section into scratch records, checks all
// of them, and only then changes anything: a block from a damaged or edited file is refused whole.
#include "state/cyc_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "hardware/cpu6502.h"
#include "hardware/cyc_cartridge.h"
#include "hardware/cyc_machine.h"
#include "hardware/hr_profiler.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_disk.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_native.h"
#include "hardware/hw_ppu.h"
#include "hardware/opll.h"
#include "mods/cyc_hooks.h"
#include "mods/mod_savestates.h"
#include "native/cyc_ramview.h"
#include "native/cyc_run.h"
#include "native/cyc_trace.h"
#include "native/game_cyc.h"
#include "state/cyc_state_format.h"
#include "util/atomic_file.h"
#include "util/byte_order.h"
#include "util/crc32.h"
#include "util/file.h"
#include "util/fnv1a.h"
#include "util/malloc_ptr.h"
#include "util/text.h"

static_assert(std::endian::native == std::endian::little, "the records are stored as the machine holds them");

uint32_t cyc_state_load_count;

namespace {

constexpr uint32_t kSignatureStart = 0x45D1100B;
constexpr size_t kFirstBlockSize = 1 << 20;
constexpr uint32_t kZapperLightLimit = 6820; // dots ahead of the clock that the sensor can stay lit
constexpr int16_t kAimOffScreen = -1;

CycStateHost s_state_host;

// --- Messages ---

constexpr const char* kOutOfMemory = "out of memory";
constexpr const char* kNotAState = "not a save state";
constexpr const char* kOtherVersion = "save state of another version";
constexpr const char* kOtherProgram = "save state of another program";
constexpr const char* kOtherBuild = "save state of another build";
constexpr const char* kTruncated = "truncated save state";
constexpr const char* kTrailing = "trailing bytes after the save state";
constexpr const char* kSectionsDiffer = "save state sections do not match this machine";
constexpr const char* kBadExtraTiming = "invalid CPU budget enhancement state";
constexpr const char* kBadZapper = "invalid Zapper state";
constexpr const char* kBadRegion = "save state has incompatible region or invalid clock phase";
constexpr const char* kDiskProgram = "save state of a disk program";
constexpr const char* kOtherHost = "save state's host section does not match this host";
constexpr size_t kFieldMessageSize = 256;

bool fail(char* error, size_t error_size, const char* message) {
    if (error && error_size) std::snprintf(error, error_size, "%s", message);
    return false;
}

// The mod's id, quoted in one of the two messages about mods.
bool fail_for_mod(char* error, size_t error_size, bool saving, const char* id) {
    if (!error || !error_size) return false;
    if (saving)
        std::snprintf(error, error_size, "mod state '%s' does not fit; nothing saved", id);
    else
        std::snprintf(error, error_size, "mod state '%s' is incompatible; nothing loaded", id);
    return false;
}

uint32_t program_name_crc() {
    const char* name = cyc_native_program_name;
    return name && *name ? crc32_compute(name, std::strlen(name)) : 0;
}

size_t audio_output_size() {
    return apu_output_save(nullptr, 0);
}

size_t disk_loader_size() {
    size_t size = 0;
    fds_hle_state_ptr(&size);
    return size;
}

uint32_t version_to_write() {
    if (hw_region_timing.pal) return 4;
    return hw_zapper.port ? 3 : 2;
}

// --- Writing ---

class Block {
public:
    Block()
        : data_(static_cast<uint8_t*>(std::malloc(kFirstBlockSize))), capacity_(data_ ? kFirstBlockSize : 0) {
        failed_ = !data_;
    }

    bool failed() const { return failed_; }

    void append(const void* bytes, size_t size) {
        if (failed_ || !reserve(size)) return;
        if (size) std::memcpy(data_.get() + used_, bytes, size);
        used_ += size;
    }

    void append_word(uint32_t word) {
        uint8_t bytes[sizeof word];
        store_le(bytes, word);
        append(bytes, sizeof bytes);
    }

    void section(uint32_t tag, const void* bytes, size_t size) {
        append_word(tag);
        append_word(uint32_t(size));
        append(bytes, size);
    }

    uint8_t* release(size_t* length) {
        *length = used_;
        return data_.release();
    }

private:
    bool reserve(size_t size) {
        if (size <= capacity_ - used_) return true;
        size_t capacity = capacity_ ? capacity_ : kFirstBlockSize;
        while (capacity - used_ < size)
            capacity *= 2;
        auto* grown = static_cast<uint8_t*>(std::realloc(data_.get(), capacity));
        if (!grown) return !(failed_ = true);
        (void)data_.release();
        data_.reset(grown);
        capacity_ = capacity;
        return true;
    }

    MallocPtr<uint8_t> data_;
    size_t capacity_ = 0, used_ = 0;
    bool failed_ = false;
};

void append_header(Block& block) {
    uint8_t header[kStateHeaderSize] = {};
    std::memcpy(header, kStateMagic, kStateMagicSize);
    store_le(&header[kStateVersionAt], version_to_write());
    store_le(&header[kStatePrgHashAt], cyc_prg_hash());
    store_le(&header[kStateCartHashAt], cyc_native_cart_hash);
    store_le(&header[kStateSignatureAt], cyc_state_layout_signature());
    store_le(&header[kStateNameCrcAt], program_name_crc());
    store_le(&header[kStateFrameAt], cyc_ring_frame);
    block.append(header, sizeof header);
}

// The synthesizer's registers alone do not give back its envelopes, phases and counters, so the whole core
// goes with them. Returns false when out of memory.
bool append_sound_core(Block& block) {
    const uint32_t size = hw_cart_sound_snapshot_size();
    if (!size) return true;
    const MallocPtr<uint8_t> core(static_cast<uint8_t*>(std::malloc(size)));
    if (!core) return false;
    hw_cart_sound_snapshot(core.get());
    block.section(kTagSoundCore, core.get(), size);
    return true;
}

bool append_host(Block& block, char* error, size_t error_size) {
    constexpr const char* kHostFailed = "host section failed";
    if (!s_state_host.save) return true;
    const uint32_t size = s_state_host.save(nullptr, 0);
    const MallocPtr<uint8_t> bytes(static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(size, 1))));
    if (!bytes || s_state_host.save(bytes.get(), size) != size) return fail(error, error_size, kHostFailed);
    block.section(kTagHost, bytes.get(), size);
    return true;
}

bool append_mods(Block& block, char* error, size_t error_size) {
    const MallocPtr<uint8_t> area(static_cast<uint8_t*>(std::malloc(kModIdFieldSize + kModStateLimit)));
    if (!area) return fail(error, error_size, kOutOfMemory);
    for (uint32_t index = 0; index < nes_mod_savestate_hook_count(); ++index) {
        const char* id = nes_mod_savestate_hook_id_at(index);
        const NesModSavestateSave save = nes_mod_savestate_hook_get_at(index);
        if (!id || !save) continue;
        std::memset(area.get(), 0, kModIdFieldSize);
        std::memcpy(area.get(), id, std::min(std::strlen(id), kModIdFieldSize - 1));
        const uint32_t size = save(area.get() + kModIdFieldSize, kModStateLimit);
        if (size > kModStateLimit) return fail_for_mod(error, error_size, true, id);
        const uint32_t tag = nes_mod_savestate_hook_presentation_at(index) ? kTagModPresentation : kTagMod;
        block.section(tag, area.get(), kModIdFieldSize + size);
    }
    return true;
}

// --- Reading ---

struct Section {
    uint32_t tag = 0, length = 0;
    const uint8_t* data = nullptr;
};

// The sections before "END ", in block order.
class Sections {
public:
    explicit Sections(std::span<const Section> list) : list_(list) {}

    bool empty() const { return list_.empty(); }

    // The first with the tag, or null.
    const Section* find(uint32_t tag) const {
        const auto found = std::ranges::find(list_, tag, &Section::tag);
        return found == list_.end() ? nullptr : &*found;
    }

    // The first whose tag `wanted` takes, or null.
    template <class Wanted>
    const Section* find_if(Wanted wanted) const {
        const auto found = std::ranges::find_if(list_, wanted, &Section::tag);
        return found == list_.end() ? nullptr : &*found;
    }

    // Present with exactly `length` bytes.
    bool sized(uint32_t tag, size_t length) const {
        const Section* section = find(tag);
        return section && section->length == length;
    }

    // The last section of a mod hook, by the id in its first 64 bytes.
    const Section* find_mod(const char* id, bool presentation) const {
        const uint32_t tag = presentation ? kTagModPresentation : kTagMod;
        for (auto section = list_.rbegin(); section != list_.rend(); ++section) {
            if (section->tag == tag && section->length >= kModIdFieldSize &&
                std::strncmp(reinterpret_cast<const char*>(section->data), id, kModIdFieldSize) == 0)
                return &*section;
        }
        return nullptr;
    }

private:
    std::span<const Section> list_;
};

// What the block will put in place, copied out of it so that every check sees an aligned record.
struct Scratch {
    Cpu6502 cpu;
    HwMachine hw;
    HwExtraTiming extra_timing;
    HwZapper zapper;
    HwRegionTiming region;
    HwCart cart;
    Ppu ppu;
    HwPpuRaster raster;
    Apu apu;
    uint64_t trace_hash;
    uint32_t trace_cycle;
    uint32_t frame;
};

// Static: the cartridge record alone is 130 KB, and a load must not need memory for it.
Scratch scratch;

// --- The machine's sections ---

template <auto& record>
std::span<uint8_t> bytes_of() {
    return {reinterpret_cast<uint8_t*>(&record), sizeof record};
}

std::span<uint8_t> apu_bytes() {
    size_t size = 0;
    return {static_cast<uint8_t*>(apu_state_ptr(&size)), size};
}

// The memories lie beside the cartridge record, whose two slots for them stay 0.
std::span<uint8_t> chr_ram_bytes() {
    return {hw_cart_chr_data + hw_cart.chr_ram_offset, hw_cart.chr_ram_size};
}

// One fixed section, in block order. It is written when `written` says so (null: always). A load wants it
// with the record's size here, present exactly when this machine would write it, unless its presence depends
// on the block's version (`by_version`: the checks of check_block look at those). The load copies the record
// into `scratch` for `check`, which names a field outside its row in `why`, commits it from there
// (null: straight from the block), and once every record is in place runs `reload`.
struct MachineSection {
    uint32_t tag;
    std::span<uint8_t> (*record)();
    size_t size = 0; // 0: the record's; asking the APU for its record brings it up to date, so not that one
    void* scratch = nullptr;
    bool (*written)() = nullptr;
    bool by_version = false;
    bool (*check)(const Sections&, char* why, size_t why_size) = nullptr;
    void (*reload)() = nullptr;
};

const MachineSection MACHINE_SECTIONS[] = {
    {.tag = kTagCpu,
     .record = bytes_of<cpu>,
     .scratch = &scratch.cpu,
     .check = [](const Sections&, char* why, size_t n) { return cpu_state_check(scratch.cpu, why, n); }},
    {.tag = kTagMachine,
     .record = bytes_of<hw>,
     .scratch = &scratch.hw,
     .check = [](const Sections&, char* why, size_t n) { return hw_state_check(scratch.hw, why, n); }},
    {.tag = kTagExtraTiming,
     .record = bytes_of<hw_extra_timing>,
     .scratch = &scratch.extra_timing,
     .by_version = true},
    {.tag = kTagRegion,
     .record = bytes_of<hw_region_timing>,
     .scratch = &scratch.region,
     .written = [] { return hw_region_timing.pal != 0; },
     .by_version = true},
    {.tag = kTagZapper,
     .record = bytes_of<hw_zapper>,
     .scratch = &scratch.zapper,
     .written = [] { return hw_zapper.port != 0; },
     .by_version = true},
    {.tag = kTagCart,
     .record = bytes_of<hw_cart>,
     .scratch = &scratch.cart,
     .check = [](const Sections&, char* why, size_t n) { return hw_cart_state_check(scratch.cart, why, n); },
     .reload =
         [] {
             // The slots where older builds kept the memories' pointers hold nothing.
             std::ranges::fill(hw_cart.reserved_000, 0);
             std::ranges::fill(hw_cart.reserved_010, 0);
             hw_cart_state_reloaded();
         }},
    {.tag = kTagChrRam, .record = chr_ram_bytes, .written = [] { return hw_cart.chr_ram_size != 0; }},
    {.tag = kTagPpu,
     .record = bytes_of<ppu>,
     .scratch = &scratch.ppu,
     .check = [](const Sections&, char* why, size_t n) { return ppu_state_check(scratch.ppu, why, n); },
     .reload = ppu_state_reloaded},
    {.tag = kTagPicture, .record = bytes_of<hw_frame_index>},
    {.tag = kTagPictureLines,
     .record = bytes_of<hw_frame_lines>,
     .check =
         [](const Sections& sections, char* why, size_t n) {
             return ppu_frame_outputs_check({sections.find(kTagPicture)->data, sizeof hw_frame_index},
                                            {sections.find(kTagPictureLines)->data, sizeof hw_frame_lines},
                                            why, n);
         }},
    {.tag = kTagPictureBackground, .record = bytes_of<hw_frame_bg>},
    {.tag = kTagRaster,
     .record = bytes_of<hw_ppu_raster>,
     .scratch = &scratch.raster,
     .check = [](const Sections&, char* why, size_t n) { return ppu_raster_check(scratch.raster, why, n); }},
    {.tag = kTagApu,
     .record = apu_bytes,
     .size = sizeof(Apu),
     .scratch = &scratch.apu,
     .check = [](const Sections&, char* why, size_t n) { return apu_state_check(scratch.apu, why, n); }},
};

bool written(const MachineSection& section) {
    return !section.written || section.written();
}

size_t size_of(const MachineSection& section) {
    return section.size ? section.size : section.record().size();
}

// Returns false when out of memory.
bool append_machine(Block& block) {
    for (const MachineSection& section : MACHINE_SECTIONS) {
        if (!written(section)) continue;
        const std::span<const uint8_t> bytes = section.record();
        block.section(section.tag, bytes.data(), bytes.size());
    }
    if (!append_sound_core(block)) return false;

    const size_t output_size = audio_output_size();
    const MallocPtr<uint8_t> output(static_cast<uint8_t*>(std::malloc(output_size)));
    if (!output) return false;
    apu_output_save(output.get(), output_size);
    block.section(kTagAudioOutput, output.get(), output_size);

    uint8_t trace[kTraceSectionSize];
    store_le(trace, cyc_trace_hash);
    store_le(trace + sizeof cyc_trace_hash, cyc_trace_cycle);
    block.section(kTagTrace, trace, sizeof trace);
    return true;
}

template <class Record>
void copy_out(const Sections& sections, uint32_t tag, Record* record) {
    std::memcpy(record, sections.find(tag)->data, sizeof(Record));
}

// The header: what it is, its version, the program and the build it belongs to.
bool check_header(std::span<const uint8_t> block, uint32_t* version, char* error, size_t error_size) {
    if (block.size() < kStateHeaderSize || std::memcmp(block.data(), kStateMagic, kStateMagicSize) != 0)
        return fail(error, error_size, kNotAState);
    *version = load_le<uint32_t>(&block[kStateVersionAt]);
    if (*version < kStateOldestVersion || *version > kStateNewestVersion)
        return fail(error, error_size, kOtherVersion);
    if (load_le<uint32_t>(&block[kStatePrgHashAt]) != cyc_prg_hash() ||
        load_le<uint32_t>(&block[kStateCartHashAt]) != cyc_native_cart_hash ||
        load_le<uint32_t>(&block[kStateNameCrcAt]) != program_name_crc())
        return fail(error, error_size, kOtherProgram);
    if (load_le<uint32_t>(&block[kStateSignatureAt]) != cyc_state_layout_signature())
        return fail(error, error_size, kOtherBuild);
    scratch.frame = load_le<uint32_t>(&block[kStateFrameAt]);
    // The window counts frames in 32 signed bits from here.
    if (scratch.frame > uint32_t{INT32_MAX}) return fail(error, error_size, kNotAState);
    return true;
}

// Records every section up to and including "END ", which must end the block.
bool walk_sections(std::span<const uint8_t> block, Section* table, size_t* count, char* error,
                   size_t error_size) {
    size_t offset = kStateHeaderSize;
    *count = 0;
    for (;;) {
        if (block.size() - offset < kSectionHeadSize || *count == kStateSectionLimit)
            return fail(error, error_size, kTruncated);
        Section& section = table[(*count)++];
        section.tag = load_le<uint32_t>(&block[offset]);
        section.length = load_le<uint32_t>(&block[offset + 4]);
        offset += kSectionHeadSize;
        if (section.length > block.size() - offset) return fail(error, error_size, kTruncated);
        section.data = &block[offset];
        offset += section.length;
        if (section.tag == kTagEnd) break;
    }
    return offset == block.size() || fail(error, error_size, kTrailing);
}

// The tag's four characters as they stand, any that is not printable as \xNN.
std::string tag_text(uint32_t tag) {
    std::string text;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto character = uint8_t(tag >> shift);
        if (character >= 0x20 && character < 0x7F && character != '\\' && character != '\'')
            text += char(character);
        else
            text += text_format("\\x%02X", unsigned(character));
    }
    return text;
}

// A section this build does not know cannot be put back, so the machine would go on without it: a damaged
// tag would leave a part of it as it is now, from another machine. Such a block is refused whole.
bool check_tags(const Sections& sections, char* error, size_t error_size) {
    const Section* unknown = sections.find_if(
        [](uint32_t tag) { return std::ranges::find(kStateTags, tag) == std::end(kStateTags); });
    if (!unknown) return true;
    const std::string message =
        "save state holds a section unknown to this build: '" + tag_text(unknown->tag) + "'";
    return fail(error, error_size, message.c_str());
}

// A block from before the core was saved has none: the core is then made again from the registers. The one
// core there is, the FM synthesizer's, lists its fields (sound_core_holds).
bool sound_core_fits(const Sections& sections) {
    const Section* core = sections.find(kTagSoundCore);
    const uint32_t size = hw_cart_sound_snapshot_size();
    return !core || (size && core->length == size && size == sizeof(OPLL));
}

bool sound_core_holds(const Sections& sections, char* why, size_t why_size) {
    const Section* core = sections.find(kTagSoundCore);
    return !core || stored_fields_check(core->data, opll_fields, "opll", why, why_size);
}

// Every machine section there, with its size; and the records copied out of the block.
bool check_machine_sections(const Sections& sections) {
    if (sections.empty()) return false;
    for (const MachineSection& section : MACHINE_SECTIONS) {
        if (section.by_version) continue;
        const bool matches =
            written(section) ? sections.sized(section.tag, size_of(section)) : !sections.find(section.tag);
        if (!matches) return false;
    }
    const Section* output = sections.find(kTagAudioOutput);
    return sections.sized(kTagTrace, kTraceSectionSize) && output &&
           apu_output_load(output->data, output->length, false) && sound_core_fits(sections);
}

void copy_machine_sections(const Sections& sections) {
    for (const MachineSection& section : MACHINE_SECTIONS)
        if (section.scratch && !section.by_version)
            std::memcpy(section.scratch, sections.find(section.tag)->data, size_of(section));
    const uint8_t* trace = sections.find(kTagTrace)->data;
    scratch.trace_hash = load_le<uint64_t>(trace);
    scratch.trace_cycle = load_le<uint32_t>(trace + sizeof scratch.trace_hash);
}

// The CPU budget enhancement: absent from the oldest version, in every later one, within its limits.
bool check_extra_timing(const Sections& sections, uint32_t version, char* why, size_t why_size) {
    const Section* section = sections.find(kTagExtraTiming);
    scratch.extra_timing = {};
    if (version == kStateOldestVersion) return !section;
    if (!section || section->length != sizeof(HwExtraTiming)) return false;
    std::memcpy(&scratch.extra_timing, section->data, sizeof(HwExtraTiming));
    const HwExtraTiming& timing = scratch.extra_timing;
    return stored_fields_check(&timing, hw_extra_timing_fields, "hw_extra_timing", why, why_size) &&
           (timing.scanlines == 0 || cyc_extra_scanlines_supported()) &&
           (timing.active == 1) == (timing.line != 0);
}

// The light gun: absent up to version 2, there in version 3 (written for a gun), either in version 4, and
// within its limits. A block without a gun detaches the one that this run may have.
bool check_zapper(const Sections& sections, uint32_t version, char* why, size_t why_size) {
    const Section* section = sections.find(kTagZapper);
    scratch.zapper = {.aim_x = kAimOffScreen, .aim_y = kAimOffScreen};
    if (version <= 2) return !section;
    if (!section) return version == 4;
    if (section->length != sizeof(HwZapper)) return false;
    std::memcpy(&scratch.zapper, section->data, sizeof(HwZapper));
    const HwZapper& gun = scratch.zapper;
    // Off screen on both axes or on neither.
    const bool aim_fits = (gun.aim_x == kAimOffScreen) == (gun.aim_y == kAimOffScreen);
    const bool lit_briefly =
        gun.dot_clock >= gun.light_until || gun.light_until - gun.dot_clock <= kZapperLightLimit;
    return stored_fields_check(&gun, hw_zapper_fields, "hw_zapper", why, why_size) && gun.port != 0 &&
           aim_fits && lit_briefly;
}

// The region: absent before version 4, PAL from there on, and this machine's region. The clock's and the
// PPU's position are checked with their records, against the region in force.
bool check_region(const Sections& sections, uint32_t version, char* why, size_t why_size) {
    const Section* section = sections.find(kTagRegion);
    scratch.region = {};
    if (version >= 4) {
        if (!section || section->length != sizeof(HwRegionTiming)) return false;
        std::memcpy(&scratch.region, section->data, sizeof(HwRegionTiming));
    }
    const HwRegionTiming& region = scratch.region;
    if (!stored_fields_check(&region, hw_region_fields, "hw_region_timing", why, why_size)) return false;
    if (version < 4 ? section != nullptr : region.pal != 1) return false;
    return region.pal == hw_region_timing.pal && (region.pal || region.phase == 0);
}

// Every record, beside which its own check stands.
bool check_records(const Sections& sections, char* why, size_t why_size) {
    return std::ranges::all_of(MACHINE_SECTIONS,
                               [&](const MachineSection& section) {
                                   return !section.check || section.check(sections, why, why_size);
                               }) &&
           sound_core_holds(sections, why, why_size);
}

// Every mod's state, as its own validator judges it.
bool check_mods(const Sections& sections, char* error, size_t error_size) {
    for (uint32_t index = 0; index < nes_mod_savestate_hook_count(); ++index) {
        const NesModSavestateValidate validate = nes_mod_savestate_hook_validate_at(index);
        const char* id = nes_mod_savestate_hook_id_at(index);
        if (!validate || !id) continue;
        const Section* section = sections.find_mod(id, nes_mod_savestate_hook_presentation_at(index));
        const int accepted =
            section ? validate(section->data + kModIdFieldSize, section->length - kModIdFieldSize)
                    : validate(nullptr, 0);
        if (!accepted) return fail_for_mod(error, error_size, false, id);
    }
    return true;
}

bool check_block(const Sections& sections, uint32_t version, char* error, size_t error_size) {
    if (!check_machine_sections(sections)) return fail(error, error_size, kSectionsDiffer);
    copy_machine_sections(sections);
    // A field outside its row is named; every other refusal gives the message of its check.
    char why[kFieldMessageSize] = "";
    const auto refuse = [&](const char* message) { return fail(error, error_size, why[0] ? why : message); };
    if (!check_extra_timing(sections, version, why, sizeof why)) return refuse(kBadExtraTiming);
    if (!check_zapper(sections, version, why, sizeof why)) return refuse(kBadZapper);
    if (!check_region(sections, version, why, sizeof why)) return refuse(kBadRegion);
    if (!check_records(sections, why, sizeof why)) return refuse(kSectionsDiffer);
    // This build has no disk system.
    if (sections.find(kTagDiskMedia) || sections.find(kTagDiskLoader))
        return fail(error, error_size, kDiskProgram);

    const Section* host = sections.find(kTagHost);
    const bool host_matches =
        s_state_host.load ? host && s_state_host.load(host->data, host->length, false) : !host;
    if (!host_matches) return fail(error, error_size, kOtherHost);
    return check_mods(sections, error, error_size);
}

void load_mods(const Sections& sections) {
    for (uint32_t index = 0; index < nes_mod_savestate_hook_count(); ++index) {
        const char* id = nes_mod_savestate_hook_id_at(index);
        const NesModSavestateLoad load = id ? nes_mod_savestate_hook_find_set(id) : nullptr;
        if (!load) continue;
        const Section* section = sections.find_mod(id, nes_mod_savestate_hook_presentation_at(index));
        const int taken = section ? load(section->data + kModIdFieldSize, section->length - kModIdFieldSize)
                                  : load(nullptr, 0);
        if (!taken) std::fprintf(stderr, "[cyc state] mod '%s' did not take its state\n", id);
    }
}

// Puts the block in place: nothing can fail from here on.
void apply_block(const Sections& sections) {
    hr_clock_cut();
    hw_native_drop();

    for (const MachineSection& section : MACHINE_SECTIONS) {
        const Section* stored = sections.find(section.tag);
        if (section.scratch)
            std::memcpy(section.record().data(), section.scratch, size_of(section));
        else if (stored)
            std::memcpy(section.record().data(), stored->data, stored->length);
    }
    const Section* output = sections.find(kTagAudioOutput);
    apu_output_load(output->data, output->length, true);
    cyc_trace_hash = scratch.trace_hash;
    cyc_trace_cycle = scratch.trace_cycle;

    for (const MachineSection& section : MACHINE_SECTIONS)
        if (section.reload) section.reload();
    hr_clock_resume();
    if (const Section* core = sections.find(kTagSoundCore))
        hw_cart_sound_restore(core->data);
    else
        hw_cart_sound_reloaded();
    cyc_ramview_revalidate();

    hw_frame_end_hit = hw_observe_hit = hw_frame_done = false;
    cyc_hook_passed = kNoHookPassed;
    cyc_hook_hit = false;
    cyc_ring_frame = scratch.frame;

    if (const Section* host = sections.find(kTagHost); host && s_state_host.load)
        s_state_host.load(host->data, host->length, true);
    load_mods(sections);
    ++cyc_state_load_count;
}

// --- Files ---

bool read_exactly(int descriptor, uint8_t* bytes, size_t size) {
    while (size) {
        const ssize_t count = TEMP_FAILURE_RETRY(read(descriptor, bytes, size));
        if (count <= 0) return false;
        bytes += count;
        size -= size_t(count);
    }
    return true;
}

// Why a state file could not be read or written, after the message that names it.
std::string file_reason(int error) {
    const char* reason = file_folder_failure_reason(error);
    return file_refused_kind(error) ? std::string("it ") + reason : reason;
}

// Regular files only, told by their kind before anything opens them: a FIFO or a device could block the
// emulation thread or never end, and a device's driver would see an open. Read whole, and no larger than a
// signed 32-bit length. A failure says why.
bool read_state_file(const char* path, MallocPtr<uint8_t>* bytes, size_t* size, char* error,
                     size_t error_size) {
    const auto unreadable = [&](const std::string& why) {
        return fail(error, error_size, ("cannot read the save state file: " + why).c_str());
    };
    const FileDescriptor file = file_open_regular_descriptor(path, O_RDONLY);
    if (!file && errno == ENOENT) return fail(error, error_size, "no save state there");
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0) return unreadable(file_reason(errno));
    if (status.st_size <= 0) return unreadable("it is empty");
    if (status.st_size > INT32_MAX) return unreadable(text_format("it is larger than %d bytes", INT32_MAX));
    *size = size_t(status.st_size);
    bytes->reset(static_cast<uint8_t*>(std::malloc(*size)));
    if (!*bytes) return unreadable(kOutOfMemory);
    errno = 0;
    if (!read_exactly(file.get(), bytes->get(), *size))
        return unreadable(errno ? file_reason(errno) : "it is shorter than it was");
    return true;
}

} // namespace

uint32_t cyc_state_layout_signature() {
    size_t apu_size = sizeof(Apu);
    const uint64_t words[] = {
        apu_size,
        disk_loader_size(),
        6,
        cyc_native_ram_view_count,
        audio_output_size(),
        0x5050'5548'4C45'0001, // the bytes 01 00 45 4C 48 55 50 50
        0x4E41'5449'5645'0001, // the bytes 01 00 45 56 49 54 41 4E
        sizeof(HwPpuRaster),
    };
    uint32_t hash = kSignatureStart;
    for (const uint64_t word : words)
        hash = fnv1a32_word(word, hash);
    return hash;
}

void cyc_state_set_host(const CycStateHost* host) {
    s_state_host = host ? *host : CycStateHost{};
}

bool cyc_state_save(uint8_t** block_out, size_t* length_out, char* error, size_t error_size) {
    hw_native_flush();
    ppu_native_observe();

    Block block;
    append_header(block);
    if (!append_machine(block)) return fail(error, error_size, kOutOfMemory);
    if (!append_host(block, error, error_size) || !append_mods(block, error, error_size)) return false;
    block.section(kTagEnd, nullptr, 0);
    if (block.failed()) return fail(error, error_size, kOutOfMemory);
    *block_out = block.release(length_out);
    return true;
}

bool cyc_state_load(const uint8_t* data, size_t length, char* error, size_t error_size) {
    const std::unique_ptr<Section[]> table(new (std::nothrow) Section[kStateSectionLimit]);
    if (!table) return fail(error, error_size, kOutOfMemory);
    const std::span<const uint8_t> block(data, data ? length : 0);

    uint32_t version = 0;
    size_t count = 0;
    if (!check_header(block, &version, error, error_size) ||
        !walk_sections(block, table.get(), &count, error, error_size))
        return false;
    const Sections sections({table.get(), count - 1});
    if (!check_tags(sections, error, error_size) || !check_block(sections, version, error, error_size))
        return false;
    apply_block(sections);
    return true;
}

bool cyc_state_store_file(const char* path, const uint8_t* block, size_t length, char* error,
                          size_t error_size) {
    constexpr const char* kCannotWrite = "cannot write the save state file";
    errno = 0;
    if (!zorvat_atomic_file_store(path, block, length)) {
        const std::string message = errno ? kCannotWrite + (": " + file_reason(errno)) : kCannotWrite;
        return fail(error, error_size, message.c_str());
    }
    return true;
}

bool cyc_state_save_file(const char* path, char* error, size_t error_size) {
    uint8_t* block = nullptr;
    size_t length = 0;
    if (!cyc_state_save(&block, &length, error, error_size)) return false;
    const MallocPtr<uint8_t> owned(block);
    return cyc_state_store_file(path, block, length, error, error_size);
}

bool cyc_state_load_file(const char* path, char* error, size_t error_size) {
    MallocPtr<uint8_t> bytes;
    size_t size = 0;
    return read_state_file(path, &bytes, &size, error, error_size) &&
           cyc_state_load(bytes.get(), size, error, error_size);
}
