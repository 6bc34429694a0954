// The loader against the tables of stored fields: on real saved states of the boards that have chips of their
// own, every field whose values are narrower than its type is refused just outside them with a message that
// names it, its value and its values, and at their ends loads and runs a frame.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "hardware/cpu6502.h"
#include "hardware/cyc_cartridge.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu.h"
#include "hardware/opll.h"
#include "state/cyc_state.h"
#include "state/cyc_state_format.h"
#include "tests/state/machine_state.h"
#include "tests/support/ines_image.h"
#include "tests/support/test_data.h"

namespace {

using test::Bytes;
using test::StateBlock;

// A record that a section holds, `count` times over, and the name the loader's messages give it.
struct SectionTable {
    uint32_t tag;
    const char* record;
    std::span<const StoredField> fields;
    size_t record_size;
    size_t count = 1;
};

const std::vector<SectionTable>& section_tables() {
    static const std::vector<SectionTable> tables = {
        {kTagCpu, "cpu", kCpuFields, sizeof(Cpu6502)},
        {kTagMachine, "hw", hw_machine_fields, sizeof(HwMachine)},
        {kTagExtraTiming, "hw_extra_timing", hw_extra_timing_fields, sizeof(HwExtraTiming)},
        {kTagRegion, "hw_region_timing", hw_region_fields, sizeof(HwRegionTiming)},
        {kTagZapper, "hw_zapper", hw_zapper_fields, sizeof(HwZapper)},
        {kTagCart, "hw_cart", hw_cart_fields, sizeof(HwCart)},
        {kTagPpu, "ppu", ppu_fields, sizeof(Ppu)},
        {kTagPictureLines, "hw_frame_lines", ppu_frame_line_fields, sizeof(HwFrameLine), kScreenHeight},
        {kTagRaster, "hw_ppu_raster", ppu_raster_fields, sizeof(HwPpuRaster)},
        {kTagApu, "apu", apu_fields, sizeof(Apu)},
        {kTagSoundCore, "opll", opll_fields, sizeof(OPLL)},
    };
    return tables;
}

// One element of a field whose values are narrower than its type, at its offset within the section; its name
// as the loader gives it, from the record down: an index follows a field of more than one element or part.
struct Narrow {
    std::string name;
    uint32_t offset;
    uint8_t width;
    bool is_signed;
    int64_t low, high; // kRange: as unsigned numbers below 2^63
    int64_t type_min, type_max;
};

void find_narrow(std::span<const StoredField> fields, uint32_t base, const std::string& prefix,
                 std::vector<Narrow>& found) {
    for (const StoredField& field : fields) {
        const std::string name = prefix + field.name;
        if (field.values == StoredValues::kParts) {
            for (uint32_t at = 0, index = 0; at < field.size; at += field.part_size, ++index)
                find_narrow(field.parts, base + field.offset + at,
                            name + (field.size > field.part_size ? "[" + std::to_string(index) + "]" : "") +
                                ".",
                            found);
            continue;
        }
        if (field.values != StoredValues::kRange) continue;
        const int bits = 8 * field.width;
        const int64_t type_min = field.is_signed ? -(int64_t{1} << (bits - 1)) : 0;
        // An unsigned field of 64 bits is walked within what int64_t holds.
        const int64_t type_max = field.is_signed ? (int64_t{1} << (bits - 1)) - 1
                                 : bits == 64    ? INT64_MAX
                                                 : int64_t((uint64_t{1} << bits) - 1);
        const auto low = int64_t(field.low), high = int64_t(field.high);
        if (low == type_min && high == type_max) continue;
        // The first and the last element of an array.
        const std::set<uint32_t> elements = {0, field.size - field.width};
        for (const uint32_t element : elements)
            found.push_back(
                {name + (field.size > field.width ? "[" + std::to_string(element / field.width) + "]" : ""),
                 base + field.offset + element, field.width, field.is_signed, low, high, type_min, type_max});
    }
}

std::vector<Narrow> narrow_fields(const SectionTable& table) {
    std::vector<Narrow> found;
    const std::set<size_t> records = {0, table.count - 1};
    for (const size_t record : records)
        find_narrow(table.fields, uint32_t(record * table.record_size),
                    table.record + (table.count > 1 ? "[" + std::to_string(record) + "]" : "") + ".", found);
    return found;
}

// Fields whose values the loader also weighs against the region or other fields: at the ends of their rows
// they may be refused, so only the row itself is asked about them.
bool checked_with_others(const std::string& name) {
    static const std::set<std::string> kNames = {
        "tick",      // against the region's ticks per cycle
        "scanline",  // against the region's pre-render line
        "dmc_rate",  // one of the region's rates
        "aim_x",     // off screen together with `aim_y`
        "aim_y",     // ... and the other way round
        "line",      // with `active`
        "active",    // with `line`
        "scanlines", // only where extra lines are supported
        "port",      // 0 only without a gun
        "pal",       // 1 wherever the section is
    };
    return kNames.contains(name);
}

void put(Bytes& data, const Narrow& field, int64_t value) {
    std::memcpy(&data.at(field.offset), &value, field.width);
}

// A board, booted and run a little; `image` makes its file. Each comes with the sections that only it has.
struct Machine {
    const char* name;
    Bytes (*image)();
    CycRegion region = kRegionNtsc;
    uint32_t zapper_port = 0;
    std::vector<uint32_t> own_sections = {};
};

Bytes program(const char* name, int mapper = -1) {
    Bytes image = test::read_bytes(test::program_path(name));
    if (mapper >= 0) {
        image[6] = uint8_t((image[6] & 0x0F) | (mapper & 0x0F) << 4);
        image[7] = uint8_t((image[7] & 0x0F) | (mapper & 0xF0));
    }
    return image;
}

// Runs for ever, so that a board without a program of its own runs too.
Bytes idle_board(unsigned mapper, bool battery = false) {
    const test::InesImage image = {.mapper = mapper, .prg_kb = 256, .chr_kb = 256, .battery = battery};
    return image.with_code({0x4C, 0x00, 0xF0});
}

const Machine kMachines[] = {
    {"lantern", [] { return program("lantern"); }},
    {"lantern_pal_gun", [] { return program("lantern"); }, kRegionPal, 2, {kTagRegion, kTagZapper}},
    {"mmc5", [] { return program("tones_mmc5", 5); }},
    {"namco163", [] { return program("tones_n163", 19); }},
    {"vrc6", [] { return program("tones_vrc6", 24); }},
    {"sunsoft5b", [] { return program("tones_5b", 69); }},
    {"vrc7", [] { return program("tones_vrc7", 85); }, kRegionNtsc, 0, {kTagSoundCore}},
    {"bandai_24c02", [] { return idle_board(16, true); }},
    {"jaleco", [] { return idle_board(18); }},
    {"rambo1", [] { return idle_board(64); }},
};

// Every section that has a table is one that every machine has, or one that a machine names.
TEST(FieldRangeTables, EveryTableHasAMachine) {
    const std::set<uint32_t> optional = {kTagRegion, kTagZapper, kTagSoundCore};
    for (const SectionTable& table : section_tables()) {
        if (!optional.contains(table.tag)) continue;
        EXPECT_TRUE(std::ranges::any_of(kMachines, [&](const Machine& machine) {
            return std::ranges::find(machine.own_sections, table.tag) != machine.own_sections.end();
        })) << table.tag;
    }
}

class FieldRanges : public testing::TestWithParam<Machine> {};

TEST_P(FieldRanges, LoaderRefusesJustOutsideAndTakesTheEnds) {
    constexpr int kFramesBefore = 20;
    const Machine& machine = GetParam();
    test::fake_mod_hooks.clear();
    test::boot(machine.image(), {.region = machine.region});
    if (machine.zapper_port) {
        cyc_zapper_attach(machine.zapper_port);
        cyc_set_zapper(100, 100, false);
    }
    test::run_frames(kFramesBefore);
    const Bytes block = test::save_block();
    const StateBlock saved = StateBlock::parse(block);
    const test::MachineFingerprint before = test::fingerprint();
    for (const uint32_t tag : machine.own_sections)
        EXPECT_TRUE(saved.has(tag)) << tag;

    size_t fields_tried = 0;
    for (const SectionTable& table : section_tables()) {
        if (!saved.has(table.tag)) continue;
        for (const Narrow& field : narrow_fields(table)) {
            SCOPED_TRACE(field.name);
            ++fields_tried;
            std::vector<int64_t> outside, inside = {field.low, field.high};
            if (field.high < field.type_max) outside.push_back(field.high + 1);
            if (field.low > field.type_min) outside.push_back(field.low - 1);
            for (const int64_t value : outside) {
                StateBlock changed = saved;
                put(changed.section(table.tag).data, field, value);
                EXPECT_EQ(test::load_block(changed.join()),
                          "save state field " + field.name + " holds " + std::to_string(value) +
                              ", outside " + std::to_string(field.low) + ".." + std::to_string(field.high));
                EXPECT_EQ(test::fingerprint(), before) << "value " << value;
            }
            const std::string base = field.name.substr(field.name.rfind('.') + 1);
            const std::string bare = base.substr(0, base.find('['));
            for (const int64_t value : inside) {
                StateBlock changed = saved;
                Bytes& data = changed.section(table.tag).data;
                put(data, field, value);
                if (checked_with_others(bare)) {
                    const size_t record = field.offset / table.record_size * table.record_size;
                    EXPECT_TRUE(stored_fields_hold(&data.at(record), table.fields)) << "value " << value;
                    continue;
                }
                EXPECT_EQ(test::load_block(changed.join()), "") << "value " << value;
                // Whatever loads must run.
                test::run_frames(1);
                ASSERT_EQ(test::load_block(block), "");
            }
        }
    }
    // The walk found fields to try: the machine's own records have a few hundred.
    EXPECT_GT(fields_tried, 200u);
}

INSTANTIATE_TEST_SUITE_P(Boards, FieldRanges, testing::ValuesIn(kMachines),
                         [](const testing::TestParamInfo<Machine>& param) { return param.param.name; });

} // namespace
