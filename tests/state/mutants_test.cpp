// Damaged blocks by the thousand: cut at every section boundary, with every length changed, and with bits
// flipped where the records hold their indices and counts. Each is refused with the machine unchanged, or it
// loads and runs.
#include <gmock/gmock.h>

#include "host/run/cyc_host/host_state.h"
#include "state/cyc_state.h"
#include "state/cyc_state_format.h"
#include "tests/state/machine_state.h"
#include "tests/support/random_data.h"
#include "tests/support/test_data.h"
#include "util/byte_order.h"

namespace {

using test::Bytes;

constexpr int kFramesBefore = 10;
constexpr int kFramesAfterLoad = 60;
constexpr int kFlips = 130;
// Bytes at the start of a section in which its registers, flags and counters lie; the rest of the large
// sections is memory and pictures, where any value loads.
constexpr size_t kRegisterBytes = 2048;

struct Machine {
    const char* name;
    const char* program;
    CycRegion region = kRegionNtsc;
    uint32_t zapper_port = 0;
};

struct Boundary {
    size_t head; // of the section's tag and length
    uint32_t length;
};

// Walks the heads as StateBlock::parse does but keeps offsets, so that mutants can damage a copy
// in place. The block must be intact for the walk to end at its last byte.
std::vector<Boundary> boundaries(const Bytes& block) {
    std::vector<Boundary> found;
    for (size_t offset = kStateHeaderSize; offset < block.size();) {
        const uint32_t length = load_le<uint32_t>(&block[offset + 4]);
        found.push_back({offset, length});
        offset += kSectionHeadSize + length;
    }
    return found;
}

// Makes three cuts and five changed lengths for each section, then the bit flips: a block of 10
// sections gives 10 * 8 + 130 = 210 mutants.
std::vector<Bytes> mutants(const Bytes& block) {
    std::vector<Bytes> made;
    const std::vector<Boundary> sections = boundaries(block);
    for (const Boundary& section : sections) {
        // The cuts fall before the tag, between tag and length, and after the head with the data
        // gone.
        for (const size_t cut : {section.head, section.head + 4, section.head + kSectionHeadSize})
            made.emplace_back(block.begin(), block.begin() + cut);
        // For an empty section, length - 1 wraps to UINT32_MAX, and both the doubled length and 0
        // leave the copy equal to the original.
        for (const uint32_t length :
             {section.length - 1, section.length + 1, section.length * 2, 0u, UINT32_MAX}) {
            Bytes changed = block;
            store_le(&changed[section.head + 4], length);
            made.push_back(changed);
        }
    }
    // The seed is the block's size, so a block of the same size gets the same choices and a
    // failure can be repeated.
    test::Random random(uint32_t(block.size()));
    for (int flip = 0; flip < kFlips; ++flip) {
        // Sections are drawn evenly whatever their size, so small ones are hit as often as large
        // ones.
        const Boundary& section = sections[random.below(sections.size())];
        const size_t span =
            std::min<size_t>(kSectionHeadSize + section.length, kSectionHeadSize + kRegisterBytes);
        Bytes changed = block;
        changed[section.head + random.below(span)] ^= uint8_t(1 << random.below(8));
        made.push_back(changed);
    }
    return made;
}

class Mutants : public testing::TestWithParam<Machine> {};

TEST_P(Mutants, AreRefusedWithTheMachineUnchangedOrRun) {
    const Machine& machine = GetParam();
    test::boot(test::read_bytes(test::program_path(machine.program)), {.region = machine.region});
    if (machine.zapper_port) cyc_zapper_attach(machine.zapper_port);
    cyc_state_set_host(&HOST_STATE);
    // The hooks are global, and ones left by an earlier test would take part in the save.
    test::fake_mod_hooks.clear();
    test::run_frames(kFramesBefore);
    const Bytes block = test::save_block();
    const test::MachineFingerprint saved = test::fingerprint();

    int refused = 0, loaded = 0;
    for (const Bytes& mutant : mutants(block)) {
        if (!test::load_block(mutant).empty()) {
            ++refused;
            // Checked after each refusal, so the first mutant that changed anything is the one
            // named, by its place in the list counted from 1.
            ASSERT_EQ(test::fingerprint(), saved) << machine.name << " mutant " << refused + loaded;
            continue;
        }
        ++loaded;
        test::run_frames(kFramesAfterLoad);
        // The mutant's frames have moved the machine on. Loading the intact block brings back the
        // saved state, against which the next refusal is compared.
        ASSERT_EQ(test::load_block(block), "");
    }
    EXPECT_GT(refused, 0);
    std::printf("%s: %d refused, %d loaded and ran\n", machine.name, refused, loaded);
    cyc_state_set_host(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Boards, Mutants,
                         testing::Values(Machine{.name = "nrom", .program = "lantern"},
                                         Machine{.name = "mmc1_battery", .program = "battery_counter"},
                                         Machine{.name = "mmc3", .program = "board_mmc3"},
                                         Machine{.name = "chr_ram", .program = "ppu_stress"},
                                         Machine{.name = "pal", .program = "lantern", .region = kRegionPal},
                                         Machine{.name = "gun", .program = "lantern", .zapper_port = 1}),
                         [](const testing::TestParamInfo<Machine>& param) { return param.param.name; });

} // namespace
