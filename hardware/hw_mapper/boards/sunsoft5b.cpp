// The Sunsoft 5B's sound: three square tones, one noise source and one envelope, behind the FME-7's last two
// ports.
#include <array>
#include <cmath>
#include <iterator>

#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/boards.h"

namespace {

HwSunsoft5b& s5b = hw_cart.s5b;

enum Register : uint8_t {
    kNoisePeriod = 6,
    kMixer = 7, // bits 0-2 turn the tones off, bits 3-5 the noise
    kFirstVolume = 8,
    kEnvelopeLow = 11,
    kEnvelopeHigh = 12,
    kEnvelopeShape = 13,
};

// `kEnvelopeShape`
constexpr uint8_t kHold = 0x01, kAlternate = 0x02, kAttack = 0x04, kContinue = 0x08;
// A volume register
constexpr uint8_t kFollowEnvelope = 0x10;

// Also used as a mask that keeps the level inside the amplitude table.
constexpr uint8_t kEnvelopeTop = 31;
constexpr unsigned kPrescale = 16; // CPU cycles per step of the counters
constexpr unsigned kChannels = 3;

// A period register of 0 counts as 1.
unsigned period(unsigned value) {
    return value ? value : 1;
}

void step_envelope() {
    if (s5b.envelope_holding) return;
    const bool rising = s5b.envelope_rising;
    const bool at_end = rising ? s5b.envelope_level == kEnvelopeTop : s5b.envelope_level == 0;
    if (!at_end) {
        s5b.envelope_level += rising ? 1 : -1;
        return;
    }
    const uint8_t shape = s5b.reg[kEnvelopeShape];
    // Without `kContinue` the envelope runs once and rests at 0, whichever way it was moving.
    if (!(shape & kContinue)) {
        s5b.envelope_level = 0;
        s5b.envelope_holding = 1;
    } else if (shape & kHold) {
        // Holds the level just reached, or the opposite one if `kAlternate` is set: a rise rests
        // at 31 without it and at 0 with it.
        s5b.envelope_level = rising != bool(shape & kAlternate) ? kEnvelopeTop : 0;
        s5b.envelope_holding = 1;
    } else if (shape & kAlternate) {
        // Only the direction turns, so the end level lasts two steps: 30, 31, 31, 30.
        s5b.envelope_rising = !rising;
    } else {
        s5b.envelope_level = rising ? 0 : kEnvelopeTop;
    }
}

void step_noise() {
    // The counter moves on every second call, which makes a noise step 32 CPU cycles long.
    s5b.noise_toggle ^= 1;
    if (s5b.noise_toggle) return;
    if (++s5b.noise_counter < period(s5b.reg[kNoisePeriod] & 0x1F)) return;
    s5b.noise_counter = 0;
    // A 17-bit shift register: bits 0 and 3 are combined into the new bit 16. A value of 0 would
    // reproduce itself for ever.
    s5b.lfsr = ((s5b.lfsr >> 3 ^ s5b.lfsr) & 1) << 16 | s5b.lfsr >> 1;
}

} // namespace

const std::array<double, 32>& s5b_amplitude() {
    // 1.5 dB steps up to full scale; the two lowest are silent.
    static const std::array<double, 32> table = [] {
        std::array<double, 32> made{};
        // Entry 31 is 1.0 and entry 29, 3 dB lower, about 0.71.
        for (unsigned i = 2; i < made.size(); ++i)
            made[i] = std::pow(10.0, (double(i) - 31) * 1.5 / 20);
        return made;
    }();
    return table;
}

void s5b_write_data(uint8_t value) {
    // The selected address can lie beyond the register array, and such writes are dropped.
    if (s5b.address >= std::size(s5b.reg)) return;
    s5b.reg[s5b.address] = value;
    // Writing the shape restarts the envelope even if the value is unchanged. The other registers
    // take effect without a restart.
    if (s5b.address != kEnvelopeShape) return;

    s5b.envelope_rising = (value & kAttack) != 0;
    s5b.envelope_level = s5b.envelope_rising ? 0 : kEnvelopeTop;
    s5b.envelope_holding = 0;
    s5b.envelope_counter = 0;
}

void s5b_clock() {
    if (++s5b.prescaler < kPrescale) return;
    s5b.prescaler = 0;
    for (unsigned channel = 0; channel < kChannels; ++channel) {
        // Twelve bits from two registers: 0x23 and 0x01 give 0x123, or 291 steps of 16 cycles
        // between flips of the square.
        const unsigned tone = (s5b.reg[2 * channel + 1] & 0x0F) << 8 | s5b.reg[2 * channel];
        // The test is for reaching or passing the period, so shortening it below the current count
        // flips the square at the next step rather than after a wrap.
        if (++s5b.tone_counter[channel] < period(tone)) continue;
        s5b.tone_counter[channel] = 0;
        s5b.squares ^= 1 << channel;
    }
    if (++s5b.envelope_counter >= period(s5b.reg[kEnvelopeHigh] << 8 | s5b.reg[kEnvelopeLow])) {
        s5b.envelope_counter = 0;
        step_envelope();
    }
    step_noise();
}

double s5b_level() {
    const std::array<double, 32>& amplitude = s5b_amplitude();
    const uint8_t mixer = s5b.reg[kMixer];
    double sum = 0;
    for (unsigned channel = 0; channel < kChannels; ++channel) {
        // A set mixer bit forces its source high. With both sources off, the channel puts out its
        // volume as a constant level.
        const bool tone = mixer >> channel & 1 || s5b.squares >> channel & 1;
        const bool noise = mixer >> (channel + 3) & 1 || s5b.lfsr & 1;
        if (!tone || !noise) continue;
        const uint8_t volume = s5b.reg[kFirstVolume + channel];
        // The 4-bit volume uses the odd entries of the table, 3 dB apart: 15 reads entry 31 and 1
        // reads entry 3. Volume 0 adds nothing.
        if (volume & kFollowEnvelope)
            sum += amplitude[s5b.envelope_level & kEnvelopeTop];
        else if (volume & 0x0F)
            sum += amplitude[2 * (volume & 0x0F) + 1];
    }
    return 0.1488 * sum;
}
