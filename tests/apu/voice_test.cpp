// APU voices: sound apart from the game, through the machine's own APU code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "hardware/cyc_apu_voice.h"
#include "hardware/cyc_machine.h"
#include "hardware/hw_apu.h"
#include "hardware/hw_machine.h"
#include "tests/console/console.h"
#include "tests/support/test_data.h"

namespace {

// Drives standalone APU voices: each test makes a voice, feeds it timed register writes in runs
// counted in cycles, then looks at the samples it yields or at a byte image of its state.
// Comparisons between voices rest on those images, so a deferred write, a refusal or a restore is
// judged by the whole state. The global hw_isolated governs voices too, so a test that sets it has
// to clear it again. The last test runs a voice beside the booted machine and compares the
// machine's hashes before and after.
constexpr uint32_t kRate = 48000;
// The longest run a voice takes; the refusal test shows 65,537 turned down.
constexpr uint32_t kRunCycles = 65536;

struct VoiceDeleter {
    void operator()(CycApuVoice* voice) const { cyc_apu_voice_free(voice); }
};
using Voice = std::unique_ptr<CycApuVoice, VoiceDeleter>;

Voice new_voice(uint32_t rate = kRate) {
    return Voice(cyc_apu_voice_new(rate, nullptr, nullptr));
}

std::vector<int16_t> drain(CycApuVoice* voice) {
    std::vector<int16_t> samples;
    int16_t block[4096];
    // The read returns a count of samples, not bytes, and 0 once nothing is left, which ends the
    // loop.
    while (const size_t count = cyc_apu_voice_read(voice, block, std::size(block)))
        samples.insert(samples.end(), block, block + count);
    return samples;
}

// A square wave on pulse 1 of `period`, then `runs` full runs.
std::vector<int16_t> pulse(CycApuVoice* voice, int period, int runs, uint8_t channel_mask = 0x1F) {
    // $4015 comes first because the length counter loads on the $4003 write only while the channel
    // is enabled. $BF halts that counter and sets constant full volume, so the tone lasts without
    // more writes. The period splits into low byte and high bits: 600 is 0x258, so 0x58 and 0x02.
    // It must stay below 2048, or it spills into the length field.
    const CycApuVoiceWrite writes[] = {{0, 0x4015, 0x01, 0},
                                       {0, 0x4000, 0xBF, 0},
                                       {0, 0x4002, uint8_t(period), 0},
                                       {0, 0x4003, uint8_t(period >> 8), 0}};
    EXPECT_TRUE(cyc_apu_voice_run(voice, writes, std::size(writes), kRunCycles, channel_mask));
    // Starts at 1 because the run with the writes is the first of `runs`.
    for (int run = 1; run < runs; ++run)
        EXPECT_TRUE(cyc_apu_voice_run(voice, nullptr, 0, kRunCycles, channel_mask));
    std::vector<int16_t> samples = drain(voice);
    samples.erase(samples.begin(), samples.begin() + samples.size() / 2); // the filters settle
    return samples;
}

// Counts rising edges and divides by the time from the first to the last. Edges at 100, 205 and
// 310 enclose two periods in 210 samples: 2 * 48000 / 210 is about 457 Hz. The samples must not be
// empty and must be at kRate; fewer than two edges give 0.
double measure_hz(const std::vector<int16_t>& samples) {
    const int threshold = *std::ranges::max_element(samples) / 2;
    std::vector<size_t> edges;
    // A wave that is already up at the start is no edge; it has to go low first.
    bool high = true;
    for (size_t index = 0; index < samples.size(); ++index) {
        if (!high && samples[index] > threshold) edges.push_back(index);
        // Between the two thresholds the last level stands, so ripple around zero adds no edges.
        if (std::abs(samples[index]) > threshold) high = samples[index] > 0;
    }
    return edges.size() < 2 ? 0 : (edges.size() - 1.0) * kRate / double(edges.back() - edges.front());
}

std::vector<uint8_t> image_of(CycApuVoice* voice) {
    std::vector<uint8_t> image(cyc_apu_voice_state_size());
    EXPECT_TRUE(cyc_apu_voice_state_get(voice, image.data(), image.size()));
    return image;
}

TEST(ApuVoice, PulseHasItsPitchInTheVoicesSamples) {
    for (const int period : {100, 253, 600}) {
        const Voice voice = new_voice();
        // The timer takes period + 1 steps of two CPU cycles, and the duty pattern has eight
        // steps, hence 16. At the NTSC clock, period 253 gives about 440 Hz.
        const double hz = cyc_cpu_hz() / (16 * (period + 1));
        EXPECT_NEAR(measure_hz(pulse(voice.get(), period, 40)), hz, hz * 0.01) << period;
    }
    // Only the channels of the mask are heard.
    const Voice muted = new_voice();
    const std::vector<int16_t> silence = pulse(muted.get(), 253, 8, 0);
    EXPECT_LT(*std::ranges::max_element(silence), 200);
}

TEST(ApuVoice, RefusesRunsThatItCannotMakeBeforeRunningAny) {
    const Voice voice = new_voice();
    const std::vector<uint8_t> before = image_of(voice.get());
    std::vector<CycApuVoiceWrite> many(513, {0, 0x4000, 0, 0});
    struct Case {
        const char* what;
        std::vector<CycApuVoiceWrite> writes;
        uint32_t cycles;
    };
    const Case cases[] = {
        {"OAM DMA", {{0, 0x4014, 2, 0}}, 10},
        {"the controller strobe", {{0, 0x4016, 1, 0}}, 10},
        {"below the registers", {{0, 0x3FFF, 1, 0}}, 10},
        {"above them", {{0, 0x4018, 1, 0}}, 10},
        {"decreasing cycles", {{5, 0x4000, 1, 0}, {4, 0x4001, 1, 0}}, 10},
        {"a write after the run", {{11, 0x4000, 1, 0}}, 10},
        {"513 writes", many, 10},
        {"65,537 cycles", {}, 65537},
        {"no cycles", {}, 0},
    };
    for (const Case& row : cases)
        EXPECT_FALSE(
            cyc_apu_voice_run(voice.get(), row.writes.data(), uint32_t(row.writes.size()), row.cycles, 0x1F))
            << row.what;
    // A null array is fine only with a count of 0, as pulse() uses it for its later runs.
    EXPECT_FALSE(cyc_apu_voice_run(voice.get(), nullptr, 1, 10, 0x1F));
    EXPECT_FALSE(cyc_apu_voice_run(nullptr, nullptr, 0, 10, 0x1F));
    // One comparison covers the whole list: a refused call that had applied even its first write
    // would show here.
    EXPECT_EQ(image_of(voice.get()), before);

    // 512 is the largest count taken. All of them sit at cycle 0, so equal cycles count as in
    // order.
    many.resize(512);
    EXPECT_TRUE(cyc_apu_voice_run(voice.get(), many.data(), 512, 1, 0x1F));

    hw_isolated = true; // as inside an isolated mod call
    EXPECT_EQ(cyc_apu_voice_new(kRate, nullptr, nullptr), nullptr);
    EXPECT_FALSE(cyc_apu_voice_run(voice.get(), nullptr, 0, 10, 0x1F));
    // Cleared first, so that the next two refusals rest on the rate alone.
    hw_isolated = false;
    EXPECT_EQ(cyc_apu_voice_new(0, nullptr, nullptr), nullptr);
    EXPECT_EQ(cyc_apu_voice_new(384001, nullptr, nullptr), nullptr);
}

TEST(ApuVoice, WriteAtTheLastCycleActsInTheNextRun) {
    const CycApuVoiceWrite enable[] = {{0, 0x4015, 0x01, 0}, {0, 0x4003, 0x08, 0}};
    const CycApuVoiceWrite late[] = {{100, 0x4015, 0x01, 0}, {100, 0x4003, 0x08, 0}};
    const Voice early = new_voice(), deferred = new_voice(), without = new_voice();
    // Cycle 100 of a 100-cycle run is its end, so these writes take effect at cycle 0 of the
    // 50-cycle run that follows, where the other voice makes them directly.
    ASSERT_TRUE(cyc_apu_voice_run(deferred.get(), late, 2, 100, 0x1F));
    ASSERT_TRUE(cyc_apu_voice_run(deferred.get(), nullptr, 0, 50, 0x1F));
    ASSERT_TRUE(cyc_apu_voice_run(early.get(), nullptr, 0, 100, 0x1F));
    ASSERT_TRUE(cyc_apu_voice_run(early.get(), enable, 2, 50, 0x1F));
    ASSERT_TRUE(cyc_apu_voice_run(without.get(), nullptr, 0, 150, 0x1F));
    EXPECT_EQ(image_of(deferred.get()), image_of(early.get()));
    // Without this, writes that changed nothing would pass the comparison above as well.
    EXPECT_NE(image_of(deferred.get()), image_of(without.get()));
}

uint8_t sample_byte(void* calls, uint16_t address) {
    ++*static_cast<int*>(calls);
    return uint8_t(address);
}

TEST(ApuVoice, DmcReadsThroughItsCallback) {
    int calls = 0;
    const Voice voice(cyc_apu_voice_new(kRate, sample_byte, &calls));
    // $4013 of 1 means 1 * 16 + 1 = 17 bytes, and $4010 picks the fastest rate without looping.
    // $4015 goes last because it starts the sample with the address and length set by then.
    const CycApuVoiceWrite writes[] = {
        {0, 0x4010, 0x0F, 0}, {0, 0x4012, 0x00, 0}, {0, 0x4013, 0x01, 0}, {0, 0x4015, 0x10, 0}};
    // At the NTSC rate of 54 cycles a bit, 17 bytes last 17 * 8 * 54 = 7344 cycles, so 10000 are
    // enough to fetch them all.
    ASSERT_TRUE(cyc_apu_voice_run(voice.get(), writes, std::size(writes), 10000, 0x1F));
    EXPECT_EQ(calls, 17); // a sample of 17 bytes
}

TEST(ApuVoice, ImagesRoundTripAtTheirOwnRateOnly) {
    const Voice voice = new_voice();
    pulse(voice.get(), 253, 2);
    const std::vector<uint8_t> image = image_of(voice.get());
    ASSERT_EQ(image.size(), 67872u);

    const Voice copy = new_voice();
    EXPECT_TRUE(cyc_apu_voice_state_valid(copy.get(), image.data(), image.size()));
    ASSERT_TRUE(cyc_apu_voice_state_set(copy.get(), image.data(), image.size()));
    EXPECT_EQ(image_of(copy.get()), image);
    // Running both on shows that the image also carries what only matters later, such as timers in
    // mid-count.
    EXPECT_TRUE(cyc_apu_voice_run(copy.get(), nullptr, 0, 1000, 0x1F));
    EXPECT_TRUE(cyc_apu_voice_run(voice.get(), nullptr, 0, 1000, 0x1F));
    EXPECT_EQ(image_of(copy.get()), image_of(voice.get()));

    const Voice other_rate = new_voice(44100);
    EXPECT_FALSE(cyc_apu_voice_state_valid(other_rate.get(), image.data(), image.size()));
    EXPECT_FALSE(cyc_apu_voice_state_set(other_rate.get(), image.data(), image.size()));

    const auto refused = [&](size_t offset, uint8_t value) {
        // Each change starts from the valid image, so that one byte is the sole reason for the
        // refusal.
        std::vector<uint8_t> changed = image;
        changed[offset] = value;
        return !cyc_apu_voice_state_valid(copy.get(), changed.data(), changed.size());
    };
    EXPECT_TRUE(refused(0, 2));  // version
    EXPECT_TRUE(refused(8, 32)); // mute mask
    EXPECT_TRUE(refused(12 + offsetof(Apu, put), 2));
    EXPECT_TRUE(refused(12 + offsetof(Apu, dmc_bits), 9));
    // Runs refuse $4014, so a voice has no OAM DMA under way.
    EXPECT_TRUE(refused(12 + offsetof(Apu, oam_dma), 1));
    EXPECT_TRUE(refused(12 + offsetof(Apu, triangle) + offsetof(ApuTriangle, step), 32));
    EXPECT_TRUE(refused(144 + 4, 0)); // the audio image's on field
    EXPECT_FALSE(cyc_apu_voice_state_valid(copy.get(), image.data(), image.size() - 1));
}

TEST(ApuVoice, LeavesTheLiveMachineAsItWas) {
    test::boot(test::read_bytes(test::program_path("lantern")));
    cyc_audio_enable(44100);
    test::run_frames(3);
    const uint64_t machine = cyc_hw_state_hash(), sound = apu_state_hash(0);
    int16_t live[8];
    {
        // The block frees the voice before the hashes are taken, so they cover its end as well as
        // its runs.
        const Voice voice = new_voice();
        pulse(voice.get(), 253, 3);
        image_of(voice.get());
    }
    EXPECT_EQ(cyc_hw_state_hash(), machine);
    EXPECT_EQ(apu_state_hash(0), sound);
    test::run_frames(1);
    EXPECT_GT(cyc_audio_read(live, std::size(live)), 0u); // the live ring goes on
}

} // namespace
