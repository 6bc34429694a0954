// RAM views from a table of this test's own, whose views interpret the code of their range.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "hardware/cpu6502.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_machine.h"
#include "hardware/hw_native.h"
#include "native/cyc_ramview.h"
#include "native/cyc_run.h"
#include "native/game_cyc.h"
#include "tests/console/console.h"
#include "tests/support/files.h"
#include "tests/support/ines_image.h"
#include "tests/support/scoped.h"
#include "util/text.h"

namespace {

// Runs the instructions of $0300-$030F (or $0400-$040F), as the translation of that code would.
template <uint16_t start>
void interpret_range() {
    do
        cpu_interp_step();
    while (cpu.pc >= start && cpu.pc < start + 0x10 && !hw_frame_done && !cpu.jammed);
}

// The routine the program copies to $0300 and calls: LDA #$02, STA $10, RTS.
constexpr uint8_t kRoutine[] = {0xA9, 0x02, 0x85, 0x10, 0x60};
constexpr uint8_t kOtherRoutine[] = {0xA9, 0x01, 0x85, 0x10, 0x60};
constexpr uint8_t kNops[] = {0xEA, 0xEA};

constexpr uint16_t kAt0150[] = {0x0150};
constexpr uint16_t kAt0300[] = {0x0300};
constexpr uint16_t kAt0340[] = {0x0340};
constexpr uint16_t kAt0400[] = {0x0400};
constexpr CycRamRange kNopRange[] = {{0x0330, 2}};
constexpr CycRamRange kOverZeroPageEnd[] = {{0x00F0, 0x20}};
constexpr CycRamRange kInStack[] = {{0x0330, 2}, {0x01FF, 1}};
constexpr CycRamRange kAcross0800[] = {{0x07F0, 0x20}};
constexpr CycRamRange kRoutineRange[] = {{0x0300, 5}};
constexpr uint8_t kMany[0x20] = {};

constexpr CycRamView kViews[] = {
    {interpret_range<0x0150>, kAt0150, kNopRange, kNops, 1, 1, 0x11111111, 0xA0},
    {interpret_range<0x0340>, kAt0340, kOverZeroPageEnd, kMany, 1, 1, 0x22222222, 0xA1},
    {interpret_range<0x0340>, kAt0340, kInStack, kMany, 1, 2, 0x33333333, 0xA2},
    {interpret_range<0x0340>, kAt0340, kAcross0800, kMany, 1, 1, 0x44444444, 0xA3},
    {interpret_range<0x0300>, kAt0300, kRoutineRange, kOtherRoutine, 1, 1, 0x55555555, 0xA4},
    {interpret_range<0x0300>, kAt0300, kRoutineRange, kRoutine, 1, 1, 0x66666666, 0xA5},
    {interpret_range<0x0400>, kAt0400, nullptr, nullptr, 1, 0, 0x77777777, 0xA6},
};
constexpr const CycRamView* kViewTable[] = {&kViews[0], &kViews[1], &kViews[2], &kViews[3],
                                            &kViews[4], &kViews[5], &kViews[6]};

} // namespace

extern const uint32_t cyc_native_ram_view_count = std::size(kViewTable);
extern const CycRamView* const* const cyc_native_ram_views = kViewTable;

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Copies the routine to $0300, then calls it and counts in $11 for ever.
test::Bytes copying_program() {
    test::Bytes code = {
        0xA2, 0x00,       // ldx #0
        0xBD, 0x20, 0xF0, // copy: lda routine,x
        0x9D, 0x00, 0x03, // sta $0300,x
        0xE8,             // inx
        0xE0, 0x05,       // cpx #5
        0xD0, 0xF5,       // bne copy
        0x20, 0x00, 0x03, // loop: jsr $0300
        0xE6, 0x11,       // inc $11
        0x4C, 0x0D, 0xF0, // jmp loop
    };
    code.resize(0x20, 0xEA);
    code.insert(code.end(), std::begin(kRoutine), std::end(kRoutine));
    return test::InesImage().with_code(code);
}

std::vector<std::string> view_list() {
    char* text = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    cyc_ramview_list(file);
    std::fclose(file);
    std::vector<std::string> lines = test::split_lines(text);
    std::free(text);
    return lines;
}

void store_routine(const uint8_t (&bytes)[5]) {
    for (int at = 0; at < 5; ++at)
        hw.ram[0x300 + at] = bytes[at];
}

class RamViews : public testing::Test {
protected:
    void SetUp() override {
        test::boot(copying_program());
        cyc_run_native = true;
    }
    void TearDown() override {
        cyc_run_native = true;
        hw_prg_modified = false;
    }
};

TEST_F(RamViews, RangesNearTheStackOrAcrossTheEndOfRamAreUnusable) {
    EXPECT_EQ(cyc_ramview_count(), 4u);
    EXPECT_THAT(
        view_list(),
        ElementsAre("# RAM views: index hash first-last entries folded-bytes runs state",
                    "view 0 11111111 0150-0150 1 2 1 unknown", "view 1 22222222 0340-0340 1 32 1 unusable",
                    "view 2 33333333 0340-0340 1 3 2 unusable", "view 3 44444444 0340-0340 1 32 1 unusable",
                    "view 4 55555555 0300-0300 1 5 1 unknown", "view 5 66666666 0300-0300 1 5 1 unknown",
                    "view 6 77777777 0400-0400 1 0 0 unknown"));
    // Unusable views are never indexed: their bytes are not watched.
    EXPECT_EQ(hw_code_watch[0x00F0], 0);
    EXPECT_EQ(hw_code_watch[0x07F5], 0);
    EXPECT_EQ(hw_code_watch[0x0330], 1);
    EXPECT_EQ(cyc_ramview_validity_size(), std::size(kViewTable));
}

TEST_F(RamViews, OfTwoViewsTheOneMatchingRamRuns) {
    store_routine(kRoutine);
    const CycRamViewStats before = cyc_ramview_stats;
    EXPECT_EQ(cyc_ramview_find(0x0300), 5);
    EXPECT_THAT(view_list(), testing::Contains("view 4 55555555 0300-0300 1 5 1 invalid"));
    EXPECT_EQ(cyc_ramview_find(0x0300), 5); // without comparing again
    EXPECT_EQ(cyc_ramview_stats.validated - before.validated, 1u);
    EXPECT_EQ(cyc_ramview_stats.rejected - before.rejected, 1u);
    EXPECT_EQ(cyc_ramview_find(0x0301), -1); // no entry there
    EXPECT_EQ(cyc_ramview_find(0x0400), 6);  // no ranges: valid at once
    EXPECT_EQ(cyc_ramview_find(0x0150), -1); // its two bytes are not NOPs

    // A store of a new value makes both views candidates again; storing what a view expects is no volatile
    // store.
    cyc_ramview_capture_start();
    hw_write(0x0301, 0x01);
    EXPECT_EQ(cyc_ramview_stats.invalidated - before.invalidated, 1u);
    EXPECT_THAT(view_list(), testing::IsSupersetOf({"view 4 55555555 0300-0300 1 5 1 unknown",
                                                    "view 5 66666666 0300-0300 1 5 1 unknown"}));
    EXPECT_EQ(cyc_ramview_find(0x0300), 4);
    hw_write(0x0301, 0x07);

    // The validity goes into snapshots and comes back.
    std::vector<uint8_t> validity(cyc_ramview_validity_size());
    cyc_ramview_validity_get(validity.data());
    EXPECT_THAT(validity, ElementsAre(2, 3, 3, 3, 0, 0, 1));
    cyc_ramview_revalidate();
    EXPECT_EQ(cyc_ramview_find(0x0400), 6);
    cyc_ramview_validity_set(validity.data());
    EXPECT_THAT(view_list(), testing::Contains("view 6 77777777 0400-0400 1 0 0 valid"));

    const test::TempDir folder;
    const std::string path = (folder / "capture.txt").string();
    ASSERT_EQ(cyc_ramview_capture_write(path.c_str(), "test"), 0);
    const std::string text = test::read_text(path);
    EXPECT_THAT(text, HasSubstr("\nvolatile 0301 07 000000A4 1\n"));
    EXPECT_THAT(text, testing::Not(HasSubstr("volatile 0301 01")));
}

TEST_F(RamViews, ModifiedPrgLeavesCpuRamToTheInterpreter) {
    store_routine(kRoutine);
    hw_prg_modified = true;
    EXPECT_EQ(cyc_ramview_find(0x0300), -1);
    EXPECT_EQ(cyc_ramview_find(0x0400), -1);
    hw_prg_modified = false;
    EXPECT_EQ(cyc_ramview_find(0x0300), 5);
}

TEST_F(RamViews, RunsLeaveTheMachineAsTheInterpreterDoes) {
    const auto machine_after = [](bool views) {
        test::boot(copying_program());
        cyc_run_native = views;
        const CycRamViewStats before = cyc_ramview_stats;
        test::run_frames(120);
        const bool ran = cyc_ramview_stats.entries > before.entries && cyc_ramview_stats.cycles > 0;
        return std::tuple(cyc_mem_state_hash(), cyc_hw_state_hash(), cyc_cycle_count(), ran);
    };
    const auto with_views = machine_after(true), without = machine_after(false);
    EXPECT_EQ(std::get<0>(with_views), std::get<0>(without));
    EXPECT_EQ(std::get<1>(with_views), std::get<1>(without));
    EXPECT_EQ(std::get<2>(with_views), std::get<2>(without));
    EXPECT_TRUE(std::get<3>(with_views));
    EXPECT_FALSE(std::get<3>(without));
}

// A capture merged over many runs must survive a disk that cannot take the new one.
TEST_F(RamViews, CaptureThatCannotBeWrittenKeepsTheEarlierFile) {
    cyc_run_native = false; // the routine runs on the interpreter and is captured
    cyc_ramview_capture_start();
    test::run_frames(2);
    const test::TempDir folder;
    const std::string path = (folder / "capture.txt").string();
    ASSERT_GT(cyc_ramview_capture_write(path.c_str(), nullptr), 0);
    const std::string earlier = test::read_text(path);
    ASSERT_GT(earlier.size(), 2100u); // a code group with its data
    {
        const test::FileSizeLimit limit(1000);
        EXPECT_EQ(cyc_ramview_capture_write(path.c_str(), nullptr), -1);
    }
    EXPECT_EQ(test::read_text(path), earlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_EQ(cyc_ramview_capture_write((folder / "no" / "capture.txt").c_str(), nullptr), -1);
}

} // namespace
