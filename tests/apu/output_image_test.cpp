// Save-state section "AOUT".
#include "hardware/hw_apu/output_image.h"

#include <cmath>
#include <cstring>

#include "tests/apu/apu_fixture.h"

namespace test {
namespace {

using Image = apu_output_image;

// Saves the audio output's state as a fixed-size image, loads it back and checks which images are
// accepted and what a load leaves behind. play() brings the output into a busy state, and save(),
// load() and a byte comparison do the rest. A load without `apply` tests the image and leaves the
// output alone. The image does not hold the APU's own record, so a test that continues the sound
// restores that separately.
class OutputImage : public ApuTest {
protected:
    // Leaves samples in the ring and a sample half made.
    static void play(CycAudioSynthesis synthesis) {
        power_on();
        enable_audio(synthesis);
        write_registers({{0x4015, 0x01}, {0x4000, 0xBF}, {0x4002, 50}, {0x4003, 0x08}});
        step(10000);
    }
};

Image save() {
    Image image;
    apu_output_save(&image, sizeof image);
    return image;
}

bool load(const Image& image, bool apply = true) {
    return apu_output_load(&image, sizeof image, apply);
}

bool operator==(const Image& left, const Image& right) {
    // Compares every byte, so floating-point fields match by their bits and the smallest change in
    // the state is seen.
    return std::memcmp(&left, &right, sizeof left) == 0;
}

TEST_F(OutputImage, RoundTripsAndGoesOnWithTheSameSamples) {
    for (const CycAudioSynthesis synthesis : kSyntheses) {
        play(synthesis);
        // The next samples depend on the channels as well as on the output, so both are kept from
        // the same moment.
        const Apu record = apu;
        const Image image = save();
        step(10000);
        // Holds the samples that were waiting in the ring at the save and those made since. The
        // second run must deliver both.
        const Samples expected = drain_samples();

        ASSERT_TRUE(load(image, false));
        // The successful check above changed nothing: the output is still 10000 cycles past the
        // image.
        EXPECT_FALSE(save() == image);
        apu = record;
        ASSERT_TRUE(load(image));
        EXPECT_TRUE(save() == image);
        step(10000);
        EXPECT_EQ(drain_samples(), expected);
    }
}

// A save reports the size it needs and leaves a missing or short buffer untouched. It accepts a
// longer buffer, but a load insists on exactly 67728 bytes.
TEST_F(OutputImage, TakesOnlyBuffersOfItsSize) {
    Bytes buffer(67729, 0xAA);
    EXPECT_EQ(apu_output_save(nullptr, 67728), 67728u);
    EXPECT_EQ(apu_output_save(buffer.data(), 67727), 67728u);
    EXPECT_EQ(buffer[0], 0xAA);

    apu_output_save(buffer.data(), buffer.size());
    EXPECT_TRUE(apu_output_load(buffer.data(), 67728, false));
    EXPECT_FALSE(apu_output_load(buffer.data(), 67727, false));
    EXPECT_FALSE(apu_output_load(buffer.data(), 67729, false));
    EXPECT_FALSE(apu_output_load(nullptr, 67728, false));
}

// Damages one image in many ways and expects each to be refused. Some cases change several fields
// so that a single check must catch them. With a rate of 0.5, for instance, the box phase and
// count are zeroed, so that they cannot be the reason. Those that clear `on` show that the fields
// are checked even for an image without sound.
TEST_F(OutputImage, RefusesEveryKindOfDamage) {
// clang-format off
#define DAMAGE(...) {#__VA_ARGS__, [](Image& image) { __VA_ARGS__; }}
    // clang-format on
    const struct {
        // The damaging statement itself, printed when its case fails.
        const char* text;
        void (*apply)(Image&);
    } cases[] = {
        DAMAGE(image.version = 1),
        DAMAGE(image.on = 2),
        DAMAGE(image.synthesis = 2),
        DAMAGE(image.console = 0),
        DAMAGE(image.console = 3),
        DAMAGE(image.on = 0, image.console = -1),
        DAMAGE(image.cycles_per_sample = INFINITY),
        DAMAGE(image.cycles_per_sample = 0.5, image.box_phase = image.box_count = 0),
        DAMAGE(image.on = 0, image.cycles_per_sample = -0.5, image.box_phase = image.box_count = 0),
        DAMAGE(image.on = 0, image.cycles_per_sample = image.box_count = 0),
        DAMAGE(image.box_phase = -1),
        DAMAGE(image.box_phase = NAN),
        DAMAGE(image.box_phase = image.cycles_per_sample),
        DAMAGE(image.box_sum = NAN),
        DAMAGE(image.box_count = 2, image.box_sum = -3'000'001),
        DAMAGE(image.box_count = 39),
        DAMAGE(image.ring_write = 32768),
        DAMAGE(image.ring_read = 32768),
        DAMAGE(image.filters.nes_hp90.in = 1'000'001),
        DAMAGE(image.filters.nes_hp440.out = -1'000'001),
        DAMAGE(image.filters.nes_lp_out = NAN),
        DAMAGE(image.filters.fc_hp.out = INFINITY),
        DAMAGE(image.band.level = NAN),
        DAMAGE(image.band.total = 1'000'001),
        DAMAGE(image.band.acc[255] = -INFINITY),
        // These would have the next cycle emit samples for years, or overflow the sample index.
        DAMAGE(image.synthesis = kSynthesisBandLimited, image.band.cycles = 1ull << 52),
        DAMAGE(image.synthesis = kSynthesisBandLimited, image.band.next = INT64_MAX),
    };
#undef DAMAGE

    play(kSynthesisLegacy);
    apu_audio_enable(true, kSampleRate);
    step(10);
    const Image sound = save();
    apu_audio_enable(false, 0); // so that no case is refused merely for its rate
    const Image before = save();
    // The undamaged image passes, so each refusal below is due to its damage.
    ASSERT_TRUE(load(sound, false));
    for (const auto& damage : cases) {
        Image image = sound;
        damage.apply(image);
        EXPECT_FALSE(load(image)) << damage.text;
        // A refused image must leave no trace, even though this load was asked to apply it.
        EXPECT_TRUE(save() == before) << damage.text;
    }
}

// The image was made at the default rate, and the output now runs at 44100.
TEST_F(OutputImage, RefusesAnotherRateWhileAudioIsOn) {
    play(kSynthesisLegacy);
    const Image image = save();
    enable_audio(kSynthesisLegacy, 44100);
    EXPECT_FALSE(load(image));
}

// Such images are valid, so the load succeeds, but their samples do not suit the current output.
// It must end up exactly as after power-on and enabling.
TEST_F(OutputImage, MadeUnderOtherSettingsResetsTheOutput) {
    // Has to come before play(), while the audio is still off.
    const Image audio_off = save();
    play(kSynthesisLegacy);
    const Image other_synthesis = save();
    power_on();
    enable_audio(kSynthesisBandLimited);
    const Image fresh = save();

    for (const Image* image : {&audio_off, &other_synthesis}) {
        // Fills the output again for each image, so the match with a fresh one proves that the
        // load cleared it.
        play(kSynthesisBandLimited);
        EXPECT_TRUE(load(*image));
        EXPECT_TRUE(save() == fresh);
    }
}

} // namespace
} // namespace test
