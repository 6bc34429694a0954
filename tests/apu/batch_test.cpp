// The APU's fast paths, batched mode and native intervals, against stepping every cycle.
#include <algorithm>
#include <cfenv>
#include <cstdarg>
#include <functional>
#include <optional>
#include <random>

#include "native/cyc_trace.h"
#include "tests/apu/apu_fixture.h"
#include "tests/support/test_data.h"
#include "util/text.h"

namespace test {
namespace {

using testing::HasSubstr;

// No value: audio is off.
using AudioMode = std::optional<CycAudioSynthesis>;
constexpr AudioMode kAudioModes[] = {std::nullopt, kSynthesisLegacy, kSynthesisBandLimited};

std::string describe(AudioMode mode) {
    if (!mode) return "silent";
    return *mode == kSynthesisLegacy ? "box" : "band";
}

// What a run leaves to compare at each of its checkpoints.
class History {
public:
    // `seen` is whatever else the run observed since the last checkpoint.
    void checkpoint(uint64_t seen) {
        // A hash covers what the run saw, the machine, the raw bytes of the APU and the samples
        // made since the checkpoint before, as draining empties the ring each time.
        uint64_t hash = cyc_trace_mix(seen, cyc_hw_state_hash());
        hash = cyc_hash_fold_all(hash, std::span(reinterpret_cast<const uint8_t*>(&apu), sizeof apu));
        hashes_.push_back(cyc_hash_fold_all(hash, drain_samples()));
    }

    void expect_same_as(const History& stepped) const {
        ASSERT_EQ(hashes_.size(), stepped.hashes_.size());
        // The index of the first differing hash is also the number that agreed, so a failure
        // showing 12 against 750 says that the 13th checkpoint went wrong.
        const size_t agreed = std::ranges::mismatch(hashes_, stepped.hashes_).in1 - hashes_.begin();
        EXPECT_EQ(agreed, hashes_.size()) << "checkpoints before the first difference";
    }

private:
    std::vector<uint64_t> hashes_;
};

void start(const Bytes& image, bool batched, AudioMode mode) {
    boot(image);
    // The mode is chosen at power-on and the boot switches the audio off, so both are set after
    // it. A failed ASSERT leaves just this function: the run goes on, but the test has failed.
    ASSERT_TRUE(cyc_apu_operation_select(batched));
    if (mode) enable_audio(*mode);
}

// --- Real programs ---

History run_program(const Bytes& image, bool batched, AudioMode mode) {
    start(image, batched, mode);
    History history;
    for (int frame = 0; frame < 600; ++frame) {
        hw_set_controller(frame % 2, frame * 37);
        run_frames(1);
        history.checkpoint(cyc_hash_fold_all(hw.cycles, hw.ram));
    }
    return history;
}

void expect_batched_like_stepped(const Bytes& image, AudioMode mode) {
    const History stepped = run_program(image, false, mode);
    run_program(image, true, mode).expect_same_as(stepped);
    // Reads what the batched run left, so that run has to come second. The counter must have moved
    // with audio on and be zero when silent, which shows that the comparison did exercise the
    // event spans.
    EXPECT_EQ(apu_native_event_spans != 0, mode.has_value());
}

class BatchedRom : public ApuTest, public testing::WithParamInterface<std::tuple<const char*, AudioMode>> {};

TEST_P(BatchedRom, RunsLikeStepped) {
    REQUIRE_TEST_ROMS();
    const auto [name, mode] = GetParam();
    const Bytes image = read_bytes(test_rom_path(text_format("apu_test/rom_singles/%s.nes", name)));
    expect_batched_like_stepped(with_work_ram(image), mode);
}

// GoogleTest names take no hyphen, so the + 2 skips the number in front: "1-len_ctr" becomes
// "len_ctr_silent".
INSTANTIATE_TEST_SUITE_P(
    ApuTestRoms, BatchedRom,
    testing::Combine(testing::Values("1-len_ctr", "2-len_table", "3-irq_flag", "4-jitter", "5-len_timing",
                                     "6-irq_flag_timing", "7-dmc_basics", "8-dmc_rates"),
                     testing::Values(AudioMode{}, AudioMode{kSynthesisBandLimited})),
    [](const auto& test) { return std::get<0>(test.param) + 2 + ("_" + describe(std::get<1>(test.param))); });

class FastPath : public ApuTest, public testing::WithParamInterface<AudioMode> {};

INSTANTIATE_TEST_SUITE_P(Audio, FastPath, testing::ValuesIn(kAudioModes),
                         [](const auto& test) { return describe(test.param); });

TEST_P(FastPath, BatchedRunsTheWorkoutLikeStepped) {
    expect_batched_like_stepped(read_bytes(program_path("apu_workout")), GetParam());
    // The program leaves its counts as 16-bit numbers, low byte first: 0x2C and 0x01 are 300. The
    // minimums show that both kinds of interrupt did arrive during the comparison.
    const int frame_irqs = hw.ram[0] | hw.ram[1] << 8;
    const int dmc_irqs = hw.ram[2] | hw.ram[3] << 8;
    EXPECT_GT(frame_irqs, 50);
    EXPECT_GT(dmc_irqs, 500);
}

// --- Random bus traffic ---

// Makes bus cycles that no 6502 could, aimed at the narrow windows in which the two modes could part.
class Traffic {
public:
    // `idle` passes cycles in which the CPU leaves the devices alone.
    History run(const std::function<void(uint32_t)>& idle) {
        // The seed is fixed and the random draws do not depend on the mode, so two runs make the
        // same traffic. Idle times stay below 300 cycles, except that each 64th round may take up
        // to 39999, which is longer than a video frame.
        History history;
        for (int round = 0; round < 6000; ++round) {
            disturb();
            for (uint32_t reads = below(12); reads > 0; --reads)
                read_register();
            idle(below(round % 64 == 0 ? 40000 : 300));
            if (round % 8 == 0) history.checkpoint(cyc_trace_mix(seen_, cyc_trace_hash));
        }
        return history;
    }

private:
    uint32_t below(uint32_t limit) { return random_() % limit; }

    void read_register() {
        constexpr uint16_t kAddresses[] = {0x0000, 0x0000, 0x2002, 0x2007, 0x4000, 0x4015, 0x4016, 0x4017};
        read_cycle(kAddresses[below(std::size(kAddresses))]);
        seen_ = cyc_hash_fold(seen_, hw.irq_line);
    }

    void start_sample_near_a_reload() {
        // A 0 here makes the sample one byte long. With one bit left to play and 2 to 14 on the
        // timer, the next byte is needed almost at once, and the write to 0x4015 switches the
        // channel on or off right around that moment.
        write_cycle(0x4013, 0);
        apu_debug_set_dmc_timer(2 + 2 * below(7));
        apu.dmc_bits = 1;
        write_cycle(0x4015, below(32));
    }

    void disturb() {
        // Of the 20 choices, 8 write to 0x4000 to 0x4012, 4 aim at the DMC's reload, and the other
        // 8 have one case each, with 19 as the default.
        const uint32_t choice = below(20);
        if (choice < 8) return write_cycle(0x4000 + below(0x13), below(256));
        if (choice < 12) return start_sample_near_a_reload();
        switch (choice) {
        case 12: return write_cycle(0x4013, below(3));
        // The pages go up to 0x47, so some transfers read from the registers at 0x4000.
        case 13: return write_cycle(0x4014, below(0x48));
        case 14: return write_cycle(0x4015, below(256));
        case 15: return write_cycle(0x4016, below(4) == 0);
        case 16: return write_cycle(0x4017, below(256));
        case 17: return hw_set_controller(0, below(256));
        case 18: return apu_set_audio_mute(below(2) ? below(32) : 0);
        default: cyc_audio_output_unobserved(1, below(4) == 0);
        }
    }

    std::mt19937 random_{2};
    uint64_t seen_ = 0; // the IRQ line, which the trace leaves out
};

History run_traffic(bool batched, AudioMode mode, const std::function<void(uint32_t)>& idle) {
    // The traffic changes these two settings and they outlive a power-on, so without the reset a
    // second run would start differently from the first.
    apu_set_audio_mute(0);
    cyc_audio_output_unobserved(1, false);
    start(InesImage{}.bytes(), batched, mode);
    cyc_trace_enabled = true;
    const History history = Traffic().run(idle);
    cyc_trace_enabled = false;
    return history;
}

TEST_P(FastPath, BatchedAnswersRandomTrafficLikeStepped) {
    const auto run = [](bool batched, std::vector<uint64_t>& irq_edges) {
        return run_traffic(batched, GetParam(), [&](uint32_t cycles) {
            // The cycles are passed one by one, so that a change of the IRQ line is noted with its
            // exact cycle.
            for (; cycles > 0; --cycles) {
                const bool line = hw_irq_line();
                read_cycle();
                if (hw_irq_line() != line) irq_edges.push_back(hw.cycles);
            }
        });
    };
    std::vector<uint64_t> stepped_edges, batched_edges;
    const History stepped = run(false, stepped_edges);
    run(true, batched_edges).expect_same_as(stepped);
    EXPECT_EQ(batched_edges, stepped_edges);
}

// --- Native intervals ---

// A cycle of the APU's alone; returns whether the CPU would have had to attend to it.
bool run_apu_cycle() {
    const bool line = apu_irq_output();
    step();
    apu_sample_irq();
    return apu_irq_output() != line || apu.dmc_dma;
}

TEST_P(FastPath, NativeIntervalsRunLikeSteppingAndHideNothing) {
    // Whether an interval opens may depend on the mode, so the stepped run repeats the intervals of the
    // other.
    for (const bool batched : {false, true}) {
        // Holds one length for each idle call, 0 where no interval opened. The stepped run below
        // takes them in the same order, which works because the traffic repeats call for call.
        std::vector<uint32_t> lengths;
        const History in_intervals = run_traffic(batched, GetParam(), [&](uint32_t cycles) {
            read_cycle();
            apu_sample_irq();
            const bool ready = apu_native_interval_ready() || apu_native_masked_irq_ready();
            lengths.push_back(ready ? apu_native_interval_limit(cycles) : 0);
            apu_native_interval_run(lengths.back());
            apu_sample_irq();
        });
        // Keeps the comparison from passing with hardly an interval in it: more than 500 of the
        // 6000 must have a length.
        EXPECT_GT(std::ranges::count_if(lengths, std::identity()), 500);

        size_t next = 0;
        int events_missed = 0;
        in_intervals.expect_same_as(run_traffic(false, GetParam(), [&](uint32_t) {
            read_cycle();
            apu_sample_irq();
            for (uint32_t cycle = lengths[next++]; cycle > 0; --cycle)
                events_missed += run_apu_cycle();
            apu_sample_irq();
        }));
        // Stepped through, the intervals must show no change of the IRQ output and no DMC request,
        // because the CPU would have had to attend to either.
        EXPECT_EQ(events_missed, 0);
    }
}

using Batched = ApuTest;

TEST_F(Batched, IntervalEndsOneCycleBeforeTheDmcAsksForAByte) {
    for (const bool batched : {false, true}) {
        power_on();
        cyc_apu_operation_select(batched);
        // The frame IRQ is inhibited, so that the DMC is what limits the interval. Its 17-byte
        // sample wants a first byte straight away, and no interval opens until the cycles below
        // have passed.
        write_registers({{0x4017, 0x40}, {0x4013, 1}, {0x4015, 0x10}});
        EXPECT_FALSE(apu_native_interval_ready());
        for (int cycle = 0; cycle < 100; ++cycle)
            read_cycle();
        ASSERT_TRUE(apu_native_interval_ready());

        // 60000 is more than the DMC allows, so the limit is what ends this run. Nothing is left
        // after it, and the request is still one cycle away.
        apu_native_interval_run(apu_native_interval_limit(60000));
        EXPECT_EQ(apu_native_interval_limit(60000), 0u);
        EXPECT_FALSE(apu.dmc_dma);
        apu_native_interval_run(1);
        EXPECT_TRUE(apu.dmc_dma);
    }
}

TEST_F(Batched, SaysWhyNoIntervalOpens) {
    EXPECT_EQ(hr_apu_block_reason(), kApuBlockFrameIrq);
    // 0x80 picks the sequence that raises no frame IRQ, which takes away the first reason.
    apu_write(0x4017, 0x80);
    EXPECT_EQ(hr_apu_block_reason(), kApuBlockOther);
    apu_write(0x4014, 2);
    EXPECT_TRUE(apu_native_transfer_ready());
    EXPECT_FALSE(apu_native_interval_ready());
    EXPECT_EQ(hr_apu_block_reason(), kApuBlockOamDma);
    // The power-on brings the frame IRQ back, so the last check shows that the DMC is named ahead
    // of it.
    power_on();
    apu_write(0x4015, 0x10);
    EXPECT_EQ(hr_apu_block_reason(), kApuBlockDmc);
}

// --- Eligibility ---

std::string report;

// Receives just a pattern and its arguments, so the text collects in a variable outside, which
// profiler_report has to clear first.
[[gnu::format(printf, 1, 2)]] void print_to_report(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    report += text_vformat(pattern, arguments);
    va_end(arguments);
}

std::string profiler_report() {
    report.clear();
    hr_apu_print(print_to_report);
    return report;
}

TEST_F(Batched, IsChosenAtPowerOnOrDeclinedWithAReason) {
    // The third row differs in both region and rounding and is declined for the rounding, so that
    // reason goes ahead of the region.
    const struct {
        unsigned mapper;
        CycRegion region;
        int rounding;
        const char* report;
    } cases[] = {
        {0, kRegionNtsc, FE_TONEAREST, "eligible=1 active=1 decline=none board=0\n"},
        {0, kRegionPal, FE_TONEAREST, "eligible=0 active=0 decline=region board=0\n"},
        {0, kRegionPal, FE_UPWARD, "eligible=0 active=0 decline=rounding_mode board=0\n"},
        {69, kRegionNtsc, FE_TONEAREST, "eligible=0 active=0 decline=board board=69\n"},
    };
    for (const auto& expected : cases) {
        // The rounding mode is changed for the boot alone and restored before the checks run.
        std::fesetround(expected.rounding);
        boot(InesImage{.mapper = expected.mapper}.bytes(), {.region = expected.region});
        std::fesetround(FE_TONEAREST);
        EXPECT_THAT(profiler_report(), HasSubstr(expected.report));
        EXPECT_EQ(cyc_apu_operation_select(true), cyc_apu_operation_available());
        EXPECT_TRUE(cyc_apu_operation_select(false));
    }
    // The fixture's power_on selects stepping after the boot, so the APU is eligible here but not
    // active.
    power_on();
    EXPECT_THAT(profiler_report(), HasSubstr("eligible=1 active=0 decline=session_policy"));
}

} // namespace
} // namespace test
