// The OPLL's voices: per channel a modulator whose output moves the phase of a carrier. Levels are worked in
// logarithms, as the chip does: a log-sine table gives each phase's attenuation, attenuations add, and one
// exponential table turns the sum back into a level.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "hardware/opll.h"
#include "hardware/stored_fields.h"
#include "hardware/stored_record.h"

static_assert(std::has_unique_object_representations_v<OPLL>, "every gap needs a named reserved field");
ASSERT_STORED_SIZE(OpllOperator, 12);
ASSERT_STORED_SIZE(OPLL, 440);

namespace {

// The VRC7's instrument ROM, instruments 1-15, read from the chip; each row is laid out as $00-$07.
constexpr uint8_t kVrc7Instruments[15][8] = {
    {0x03, 0x21, 0x05, 0x06, 0xE8, 0x81, 0x42, 0x27}, // bell
    {0x13, 0x41, 0x14, 0x0D, 0xD8, 0xF6, 0x23, 0x12}, // guitar
    {0x11, 0x11, 0x08, 0x08, 0xFA, 0xB2, 0x20, 0x12}, // piano
    {0x31, 0x61, 0x0C, 0x07, 0xA8, 0x64, 0x61, 0x27}, // flute
    {0x32, 0x21, 0x1E, 0x06, 0xE1, 0x76, 0x01, 0x28}, // clarinet
    {0x02, 0x01, 0x06, 0x00, 0xA3, 0xE2, 0xF4, 0xF4}, // rattle
    {0x21, 0x61, 0x1D, 0x07, 0x82, 0x81, 0x11, 0x07}, // trumpet
    {0x23, 0x21, 0x22, 0x17, 0xA2, 0x72, 0x01, 0x17}, // organ
    {0x35, 0x11, 0x25, 0x00, 0x40, 0x73, 0x72, 0x01}, // horn
    {0xB5, 0x01, 0x0F, 0x0F, 0xA8, 0xA5, 0x51, 0x02}, // synthesizer
    {0x17, 0xC1, 0x24, 0x07, 0xF8, 0xF8, 0x22, 0x12}, // harpsichord
    {0x71, 0x23, 0x11, 0x06, 0x65, 0x74, 0x18, 0x16}, // vibraphone
    {0x01, 0x02, 0xD3, 0x05, 0xC9, 0x95, 0x03, 0x02}, // synthesizer bass
    {0x61, 0x63, 0x0C, 0x00, 0x94, 0xC0, 0x33, 0xF6}, // wood bass
    {0x21, 0x72, 0x0D, 0x00, 0xC1, 0xD5, 0x56, 0x06}, // electric guitar
};

enum Stage : uint8_t { kRelease, kAttack, kDecay, kSustain };

constexpr unsigned kModulator = 0, kCarrier = 1;
constexpr uint16_t kSilent = 127;
constexpr uint32_t kPhaseMask = 0x7FFFF;

// The core runs from any bytes: every table index is masked and every level clamped. The rows give the
// values it can reach, so that a save state from elsewhere is refused; what the core was made with is its
// own and never taken from a save state.
#define FIELD(Record, name, offset) STORED_FIELD(Record, name, offset)
constexpr StoredField kOperatorFields[] = {
    FIELD(OpllOperator, phase, 0).upto(kPhaseMask), FIELD(OpllOperator, envelope, 4).upto(kSilent),
    FIELD(OpllOperator, stage, 6).upto(kSustain),   FIELD(OpllOperator, reserved_7, 7).any(),
    FIELD(OpllOperator, output, 8).any(),
};
static_assert(stored_fields_cover(kOperatorFields, sizeof(OpllOperator)), "every byte needs a row");

constexpr StoredField kOpllFields[] = {
    FIELD(OPLL, clock, 0).any(),
    FIELD(OPLL, rate, 4).any(),
    FIELD(OPLL, chip_type, 8).any(),
    FIELD(OPLL, mask, 12).any(),
    FIELD(OPLL, reg, 16).any(),
    FIELD(OPLL, patch, 80).any(),
    FIELD(OPLL, slot, 208).of(kOperatorFields, sizeof(OpllOperator)),
    FIELD(OPLL, envelope_clock, 424).any(),
    FIELD(OPLL, pm_counter, 428).any(),
    FIELD(OPLL, am_counter, 432).any(),
    FIELD(OPLL, am_level, 436).any(),
    FIELD(OPLL, reserved_437, 437).any(),
};
static_assert(stored_fields_cover(kOpllFields, sizeof(OPLL)), "every byte of OPLL needs a row");
#undef FIELD
constexpr unsigned kMelodicChannelsVrc7 = 6;

// Twice the frequency multiple of MULT: 1/2, 1, 2 ... 10, 10, 12, 12, 15, 15.
constexpr uint8_t kMultipleTimesTwo[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};

// Key scaling of level at block 7, by the top four bits of the F-number, in 0.375 dB steps; each block
// below takes 6 dB off.
constexpr uint8_t kKeyScaleLevel[16] = {0, 48, 64, 74, 80, 86, 90, 94, 96, 100, 102, 104, 106, 108, 110, 112};

// How often an envelope at rate 4n + k steps: in eight samples of its period, these ones.
constexpr uint8_t kEnvelopeSteps[4][8] = {
    {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1},
};

// Vibrato moves the F-number by up to 2/256 (about 14 cents) in eight steps; tremolo reaches 4.8 dB.
constexpr int8_t kVibratoSteps[8] = {0, 1, 2, 1, 0, -1, -2, -1};
constexpr unsigned kTremoloDepth = 13;
// 6.4 Hz and 3.7 Hz at 49,716 samples per second, as turns of a 32-bit counter per sample.
constexpr uint32_t kVibratoStep = 552894;
constexpr uint32_t kTremoloStep = 319641;

constexpr unsigned kLogFraction = 8; // bits after the point of a base-2 logarithm
constexpr unsigned kFullScale = 12;  // bits of an operator's largest level

struct Tables {
    std::array<uint16_t, 256> log_sine; // -log2 of a quarter sine wave
    std::array<uint16_t, 256> exponent; // 2^(-i / 256), of full scale
};

const Tables& tables() {
    static const Tables made = [] {
        Tables t;
        for (unsigned i = 0; i < 256; ++i) {
            const double angle = (i + 0.5) * M_PI / 512;
            t.log_sine[i] = uint16_t(std::lround(-std::log2(std::sin(angle)) * (1 << kLogFraction)));
            t.exponent[i] = uint16_t(std::lround(std::exp2(-double(i) / 256) * (1 << kFullScale)));
        }
        return t;
    }();
    return made;
}

// `phase` in 1,024ths of a turn, `attenuation` in 1/256 of a factor of two.
int operator_level(unsigned phase, unsigned attenuation, bool half_wave) {
    const Tables& t = tables();
    const unsigned quarter = phase >> 8 & 3;
    unsigned index = phase & 255;
    if (quarter & 1) index = 255 - index;
    const bool negative = quarter & 2;
    if (negative && half_wave) return 0;
    const unsigned total = t.log_sine[index] + attenuation;
    const unsigned shift = total >> kLogFraction;
    const int level = shift > kFullScale ? 0 : t.exponent[total & 255] >> shift;
    return negative ? -level : level;
}

struct Voice {
    unsigned fnumber, block, instrument, volume;
    bool key, sustain;
};

Voice voice_of(const OPLL& opll, unsigned channel) {
    const uint8_t low = opll.reg[0x10 + channel], high = opll.reg[0x20 + channel];
    const uint8_t choice = opll.reg[0x30 + channel];
    return {.fnumber = low | (high & 1u) << 8,
            .block = high >> 1 & 7u,
            .instrument = unsigned(choice >> 4),
            .volume = choice & 15u,
            .key = (high & 0x10) != 0,
            .sustain = (high & 0x20) != 0};
}

// Rate 0 never moves; the others grow by four per unit and by the key's scale.
unsigned effective_rate(unsigned rate, unsigned key_scale) {
    return rate ? std::min(63u, rate * 4 + key_scale) : 0;
}

unsigned envelope_step(uint32_t clock, unsigned rate) {
    if (rate < 4) return 0;
    const unsigned octave = rate / 4;
    constexpr unsigned kSlowest = 13;
    if (octave < kSlowest) {
        const unsigned period_bits = kSlowest - octave;
        if (clock & ((1u << period_bits) - 1)) return 0;
        return kEnvelopeSteps[rate & 3][clock >> period_bits & 7];
    }
    return unsigned(kEnvelopeSteps[rate & 3][clock & 7]) << (octave - kSlowest + 1);
}

void run_envelope(OpllOperator& op, const uint8_t* patch, unsigned which, const Voice& voice,
                  uint32_t clock) {
    const uint8_t flags = patch[which];
    const bool sustained_tone = flags & 0x20;
    const unsigned key_scale = (voice.block << 1 | voice.fnumber >> 8) >> (flags & 0x10 ? 0 : 2);
    const uint8_t rates = patch[4 + which], levels = patch[6 + which];
    const unsigned attack = rates >> 4, decay = rates & 15, release = levels & 15;
    const unsigned sustain_level = (levels >> 4) * 8; // 3 dB steps

    switch (op.stage) {
    case kAttack: {
        if (attack == 15) {
            op.envelope = 0;
        } else {
            const unsigned step = envelope_step(clock, effective_rate(attack, key_scale));
            if (step) {
                unsigned fall = (op.envelope + 1u) * step >> 2;
                fall = std::max(fall, 1u);
                op.envelope = op.envelope > fall ? uint16_t(op.envelope - fall) : 0;
            }
        }
        if (op.envelope == 0) op.stage = kDecay;
        return;
    }
    case kDecay:
        op.envelope += envelope_step(clock, effective_rate(decay, key_scale));
        if (op.envelope >= sustain_level) {
            op.envelope = uint16_t(std::max<unsigned>(sustain_level, op.envelope));
            op.stage = kSustain;
        }
        break;
    case kSustain:
        // A percussive tone goes on fading while the key is held.
        if (!sustained_tone) op.envelope += envelope_step(clock, effective_rate(release, key_scale));
        break;
    case kRelease: {
        const unsigned rate = voice.sustain ? 5 : sustained_tone ? release : 7;
        op.envelope += envelope_step(clock, effective_rate(rate, key_scale));
        break;
    }
    }
    op.envelope = std::min(op.envelope, kSilent);
}

void advance_phase(OpllOperator& op, uint8_t flags, const Voice& voice, uint32_t pm_counter) {
    uint32_t fnumber = voice.fnumber << 8; // with eight bits below the point, for the vibrato
    if (flags & 0x40) fnumber += int(voice.fnumber) * kVibratoSteps[pm_counter >> 29];
    const uint32_t step = (fnumber << voice.block) * kMultipleTimesTwo[flags & 15] >> 9;
    op.phase = (op.phase + step) & 0x7FFFF;
}

// In 0.375 dB steps.
unsigned key_scale_attenuation(unsigned ksl, const Voice& voice) {
    if (!ksl) return 0;
    const int base = kKeyScaleLevel[voice.fnumber >> 5] - 16 * (7 - int(voice.block));
    return base > 0 ? unsigned(base) >> (3 - ksl) : 0;
}

unsigned attenuation(const OpllOperator& op, uint8_t flags, unsigned level, unsigned ksl, const Voice& voice,
                     uint8_t am_level) {
    constexpr unsigned kOff = 1u << 12; // past every level of the exponential table
    if (op.envelope >= kSilent) return kOff;
    const unsigned total =
        op.envelope + level + key_scale_attenuation(ksl, voice) + (flags & 0x80 ? am_level : 0);
    return total << 4; // 0.375 dB is 1/16 of a factor of two
}

int channel_sample(OPLL& opll, unsigned channel) {
    const Voice voice = voice_of(opll, channel);
    const uint8_t* patch = opll.patch[voice.instrument];
    OpllOperator& mod = opll.slot[channel][kModulator];
    OpllOperator& car = opll.slot[channel][kCarrier];
    for (unsigned which : {kModulator, kCarrier}) {
        OpllOperator& op = opll.slot[channel][which];
        run_envelope(op, patch, which, voice, opll.envelope_clock);
        advance_phase(op, patch[which], voice, opll.pm_counter);
    }

    // The modulator hears its own last two outputs; feedback 7 swings its phase by up to two turns.
    const unsigned feedback = patch[3] & 7;
    const int fed_back = feedback ? (mod.output[0] + mod.output[1]) >> (9 - feedback) : 0;
    const unsigned mod_level = (patch[2] & 63u) * 2; // 0.75 dB steps
    const int mod_out = operator_level(
        (mod.phase >> 9) + unsigned(fed_back),
        attenuation(mod, patch[0], mod_level, patch[2] >> 6, voice, opll.am_level), patch[3] & 0x08);
    mod.output[1] = mod.output[0];
    mod.output[0] = int16_t(mod_out);

    const unsigned car_level = voice.volume * 8; // 3 dB steps
    const int car_out = operator_level(
        (car.phase >> 9) + unsigned(mod_out >> 1),
        attenuation(car, patch[1], car_level, patch[3] >> 6, voice, opll.am_level), patch[3] & 0x10);
    car.output[1] = car.output[0];
    car.output[0] = int16_t(car_out);
    return car_out;
}

void key_change(OPLL& opll, unsigned channel, bool on) {
    for (OpllOperator& op : opll.slot[channel]) {
        if (on) {
            op.stage = kAttack;
            op.phase = 0;
        } else {
            op.stage = kRelease;
        }
    }
}

unsigned melodic_channels(const OPLL& opll) {
    return opll.chip_type == kOpllVrc7 ? kMelodicChannelsVrc7 : kOpllChannels;
}

} // namespace

const std::span<const StoredField> opll_fields = kOpllFields;

OPLL* OPLL_new(uint32_t clock, uint32_t rate) {
    const uint32_t native = (clock + kOpllClockDivider / 2) / kOpllClockDivider;
    if (!clock || rate != native) return nullptr;
    OPLL* opll = new (std::nothrow) OPLL{};
    if (!opll) return nullptr;
    opll->clock = clock;
    opll->rate = rate;
    opll->chip_type = kOpllVrc7;
    OPLL_reset(opll);
    OPLL_resetPatch(opll, kOpllVrc7);
    return opll;
}

void OPLL_delete(OPLL* opll) {
    delete opll;
}

void OPLL_setChipType(OPLL* opll, uint32_t type) {
    if (type == kOpllVrc7) opll->chip_type = type;
}

void OPLL_reset(OPLL* opll) {
    OPLL cleared = {
        .clock = opll->clock, .rate = opll->rate, .chip_type = opll->chip_type, .mask = opll->mask};
    std::memcpy(cleared.patch[1], opll->patch[1], sizeof opll->patch - sizeof opll->patch[0]);
    for (auto& channel : cleared.slot)
        for (OpllOperator& op : channel)
            op.envelope = kSilent;
    cleared.pm_counter = opll->pm_counter;
    *opll = cleared;
}

void OPLL_resetPatch(OPLL* opll, uint32_t type) {
    if (type != kOpllVrc7) return;
    std::memcpy(opll->patch[0], opll->reg, sizeof opll->patch[0]);
    std::memcpy(opll->patch[1], kVrc7Instruments, sizeof kVrc7Instruments);
}

void OPLL_setMask(OPLL* opll, uint32_t mask) {
    opll->mask = mask;
}

void OPLL_writeReg(OPLL* opll, uint32_t reg, uint8_t value) {
    reg &= 0x3F;
    const uint8_t before = opll->reg[reg];
    opll->reg[reg] = value;
    if (reg < 8) opll->patch[0][reg] = value;
    const unsigned channel = reg & 15;
    if ((reg & 0xF0) == 0x20 && channel < kOpllChannels && (before ^ value) & 0x10)
        key_change(*opll, channel, value & 0x10);
}

int16_t OPLL_calc(OPLL* opll) {
    opll->pm_counter += kVibratoStep;
    opll->am_counter += kTremoloStep;
    const unsigned turn = opll->am_counter >> 24; // a triangle over the counter's turn
    opll->am_level = uint8_t((turn < 128 ? turn : 255 - turn) * kTremoloDepth / 127);

    int sum = 0;
    for (unsigned channel = 0; channel < melodic_channels(*opll); ++channel)
        if (!(opll->mask >> channel & 1)) sum += channel_sample(*opll, channel);
    ++opll->envelope_clock;
    return int16_t(std::clamp(sum, -32768, 32767));
}
