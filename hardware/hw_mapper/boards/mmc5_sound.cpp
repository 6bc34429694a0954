// The MMC5's sound: two pulse channels like the APU's, without sweep, and an 8-bit PCM level.
#include <iterator>

#include "hardware/hw_mapper.h"
#include "hardware/hw_mapper/boards/mmc5.h"

namespace {

// Produces the sound level from state that register writes set and mmc5_sound_clock advances, one
// CPU cycle per call. Each call steps the pulse timers, and every 7457th also clocks envelopes and
// lengths. PCM samples arrive by register or from snooped reads, depending on the read mode, and
// both ways end in take_pcm_sample.
HwMmc5& mmc5 = hw_cart.mmc5;

// The APU's length table and duty sequences; bit s of a sequence is step s.
constexpr uint8_t kLengths[32] = {10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
                                  12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};
constexpr uint8_t kDuty[4] = {0x02, 0x06, 0x1E, 0xF9};

// `reg[0]`
constexpr uint8_t kHaltAndLoop = 0x20, kConstantVolume = 0x10;
// `pcm_control`
constexpr uint8_t kReadMode = 0x01, kPcmIrqEnable = 0x80;

constexpr uint16_t kFramePeriod = 7457; // CPU cycles between envelope and length clocks

void take_pcm_sample(uint8_t value) {
    // A zero is no sample: the old level stays and only the IRQ flag is set. The next nonzero
    // value clears the flag.
    if (value) mmc5.pcm_level = value;
    mmc5.pcm_zero = value == 0;
}

void frame_clock(HwMmc5Pulse& pulse) {
    const uint8_t control = pulse.reg[0];
    if (pulse.length && !(control & kHaltAndLoop)) --pulse.length;
    if (pulse.envelope_start) {
        pulse.envelope_start = 0;
        pulse.envelope_decay = 15;
        // The low four bits set the pace: with 3, the decay drops on every fourth clock.
        pulse.envelope_divider = control & 15;
    } else if (pulse.envelope_divider == 0) {
        pulse.envelope_divider = control & 15;
        if (pulse.envelope_decay)
            --pulse.envelope_decay;
        else if (control & kHaltAndLoop)
            pulse.envelope_decay = 15;
    } else {
        --pulse.envelope_divider;
    }
}

unsigned pulse_level(const HwMmc5Pulse& pulse) {
    const uint8_t control = pulse.reg[0];
    // Duty 1 (0x06) is high in steps 1 and 2 only.
    if (!pulse.length || !(kDuty[control >> 6] >> (pulse.step & 7) & 1)) return 0;
    return control & kConstantVolume ? control & 15 : pulse.envelope_decay;
}

} // namespace

void mmc5_sound_power_on() {
    mmc5.pcm_level = 255;
}

void mmc5_sound_write(uint16_t address, uint8_t value) {
    if (address <= 0x5007) {
        const unsigned channel = address >> 2 & 1, index = address & 3;
        HwMmc5Pulse& pulse = mmc5.pulse[channel];
        if (index == 1) return; // there is no sweep unit
        pulse.reg[index] = value;
        if (index != 3) return;
        // A disabled channel keeps its length of 0, so enabling it later stays silent until this
        // register is written again.
        if (mmc5.enables >> channel & 1) pulse.length = kLengths[value >> 3];
        pulse.step = 0;
        pulse.envelope_start = 1;
    } else if (address == 0x5010) {
        mmc5.pcm_control = value;
    } else if (address == 0x5011) {
        if (!(mmc5.pcm_control & kReadMode)) take_pcm_sample(value);
    } else if (address == 0x5015) {
        mmc5.enables = value & 3;
        for (unsigned channel = 0; channel < std::size(mmc5.pulse); ++channel)
            if (!(mmc5.enables >> channel & 1)) mmc5.pulse[channel].length = 0;
    }
}

bool mmc5_sound_read(uint16_t address, uint8_t* value) {
    if (address == 0x5015) {
        *value = (mmc5.pulse[0].length ? 1 : 0) | (mmc5.pulse[1].length ? 2 : 0);
        return true;
    }
    if (address != 0x5010) return false;
    *value = 1 | (mmc5_pcm_irq() ? 0x80 : 0);
    // Reading acknowledges the IRQ, so the flag is cleared only after bit 7 has been formed from
    // it.
    mmc5.pcm_zero = 0;
    return true;
}

void mmc5_sound_snoop(uint16_t address, uint8_t value) {
    if (mmc5.pcm_control & kReadMode && address < 0xC000) take_pcm_sample(value);
}

void mmc5_sound_clock() {
    const bool frame = mmc5.frame_counter == kFramePeriod - 1;
    mmc5.frame_counter = frame ? 0 : mmc5.frame_counter + 1;
    for (HwMmc5Pulse& pulse : mmc5.pulse) {
        if (pulse.timer == 0) {
            const unsigned period = pulse.reg[2] | (pulse.reg[3] & 7u) << 8;
            // One step lasts 2 * (period + 1) cycles, counting the one at 0. A period of 253
            // reloads 507, so a wave of eight steps takes 8 * 508 = 4064 cycles. The maximum,
            // 4095, fits 16 bits.
            pulse.timer = uint16_t(2 * (period + 1) - 1);
            pulse.step = (pulse.step + 1) & 7;
        } else {
            --pulse.timer;
        }
        if (frame) frame_clock(pulse);
    }
}

bool mmc5_pcm_irq() {
    return mmc5.pcm_zero && mmc5.pcm_control & kPcmIrqEnable;
}

double mmc5_sound_level() {
    const unsigned pulses = pulse_level(mmc5.pulse[0]) + pulse_level(mmc5.pulse[1]);
    // The mix is a plain sum: pulses at 15 each and PCM at 255 give about -(0.298 + 1.127).
    return -(pulses * 0.00992 + mmc5.pcm_level * 0.004420049150665695);
}
