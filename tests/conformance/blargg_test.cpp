// blargg's CPU, PPU, APU and MMC3 suites, which were validated on real consoles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/console/console.h"
#include "tests/support/test_data.h"

namespace {

constexpr int kMaxFrames = 3600;

test::RomVerdict run_rom(const std::string& path, test::PowerOn power_on = {},
                         const test::PadScript& pads = {}) {
    test::boot(test::with_work_ram(test::read_bytes(test::test_rom_path(path))), power_on);
    return test::run_to_verdict(kMaxFrames, pads);
}

struct Rom {
    std::string suite, name;
    uint32_t alignment;

    friend void PrintTo(const Rom& rom, std::ostream* out) { *out << rom.name; }
};

constexpr uint32_t kAlignments = 4;

// Each ROM on the first `alignments` CPU/PPU alignments.
auto roms(const std::string& suite, std::initializer_list<const char*> names, uint32_t alignments = 1) {
    std::vector<Rom> list;
    for (const char* name : names)
        for (uint32_t alignment = 0; alignment < alignments; ++alignment)
            list.push_back({suite, name, alignment});
    return testing::ValuesIn(list);
}

std::string case_name(const testing::TestParamInfo<Rom>& info) {
    std::string name = info.param.name;
    std::ranges::replace(name, '-', '_');
    return info.param.alignment == 0 ? name : name + "_align" + std::to_string(info.param.alignment);
}

class Blargg : public testing::TestWithParam<Rom> {};

TEST_P(Blargg, Passes) {
    REQUIRE_TEST_ROMS();
    const Rom& rom = GetParam();
    const test::RomVerdict verdict =
        run_rom(rom.suite + "/rom_singles/" + rom.name + ".nes", {rom.alignment});
    EXPECT_TRUE(verdict.passed) << verdict.text;
}

INSTANTIATE_TEST_SUITE_P(InstrTest, Blargg,
                         roms("instr_test-v5",
                              {"01-basics", "02-implied", "03-immediate", "04-zero_page", "05-zp_xy",
                               "06-absolute", "07-abs_xy", "08-ind_x", "09-ind_y", "10-branches", "11-stack",
                               "12-jmp_jsr", "13-rts", "14-rti", "15-brk", "16-special"}),
                         case_name);

INSTANTIATE_TEST_SUITE_P(InstrTiming, Blargg, roms("instr_timing", {"1-instr_timing", "2-branch_timing"}),
                         case_name);

INSTANTIATE_TEST_SUITE_P(PpuVblNmi, Blargg,
                         roms("ppu_vbl_nmi",
                              {"01-vbl_basics", "02-vbl_set_time", "03-vbl_clear_time", "04-nmi_control",
                               "05-nmi_timing", "06-suppression", "07-nmi_on_timing", "08-nmi_off_timing",
                               "09-even_odd_frames", "10-even_odd_timing"},
                              kAlignments),
                         case_name);

INSTANTIATE_TEST_SUITE_P(ApuTest, Blargg,
                         roms("apu_test",
                              {"1-len_ctr", "2-len_table", "3-irq_flag", "4-jitter", "5-len_timing",
                               "6-irq_flag_timing", "7-dmc_basics", "8-dmc_rates"}),
                         case_name);

INSTANTIATE_TEST_SUITE_P(Mmc3Test, Blargg,
                         roms("mmc3_test_2", {"1-clocking", "2-details", "3-A12_clocking", "5-MMC3"}),
                         case_name);

INSTANTIATE_TEST_SUITE_P(Mmc3Timing, Blargg, roms("mmc3_test_2", {"4-scanline_timing"}, kAlignments),
                         case_name);

// This ROM wants the other chip revision and contradicts 5-MMC3. It also proves that a failure is noticed.
TEST(Mmc3Revision, IsNotTheAlternateOne) {
    REQUIRE_TEST_ROMS();
    const test::RomVerdict verdict = run_rom("mmc3_test_2/rom_singles/6-MMC3_alt.nes");
    EXPECT_TRUE(verdict.finished);
    EXPECT_FALSE(verdict.passed);
    EXPECT_THAT(verdict.text, testing::HasSubstr("Failed #2"));
}

TEST(CpuTimingTest6, PassesWithEveryUnofficialOpcode) {
    REQUIRE_TEST_ROMS();
    const test::RomVerdict verdict = run_rom("cpu_timing_test6/cpu_timing_test.nes", {}, {{0, kButtonB}});
    EXPECT_TRUE(verdict.passed) << verdict.text;
    EXPECT_THAT(verdict.text, testing::HasSubstr("UNDOCUMENTED"));
}

} // namespace
