// The length counters, which end the notes of the four tone channels.
#include "hardware/hw_apu/units.h"

namespace {

// In half frames, by bits 7-3 of a channel's last register.
constexpr uint8_t length_table[32] = {
    10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
    12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30,
};

void apply_reload(ApuLength& length) {
    if (length.reload_pending) length.count = length.reload_value;
    length.reload_pending = 0;
}

// With a count of 3, a pending reload is dropped and the count goes to 2. With a count of 0 and a
// reload of 10, the count becomes 10 and this clock does not decrement it, because the reload is
// still pending; the next step without a half frame stores the same 10 again and clears the flag.
void clock_length(ApuLength& length) {
    // A reload that coincides with the clock wins only against a counter that has run out.
    if (length.count != 0)
        length.reload_pending = 0;
    else if (length.reload_pending)
        length.count = length.reload_value;

    if (!length.enabled)
        length.count = 0;
    else if (length.count != 0 && !length.reload_pending && !length.halt)
        --length.count;
}

} // namespace

void length_counter_load(unsigned channel, uint8_t value) {
    ApuLength& length = apu.len[channel];
    // A load for a disabled channel is lost, not kept until the channel is enabled.
    if (!length.enabled) return;
    length.reload_pending = 1;
    // The shift leaves 0 to 31, so the index stays within the table: 0x08 selects entry 1, a count
    // of 254.
    length.reload_value = length_table[value >> 3];
}

void length_counters_enable(uint8_t value) {
    for (unsigned channel = 0; channel < kApuToneChannels; ++channel) {
        ApuLength& length = apu.len[channel];
        length.enabled = value >> channel & 1;
        // Disabling silences at once, while enabling leaves the count at 0 until a register write
        // loads it.
        if (!length.enabled) length.count = 0;
    }
}

uint8_t length_counters_status() {
    uint8_t status = 0;
    for (unsigned channel = 0; channel < kApuToneChannels; ++channel)
        if (apu.len[channel].count != 0) status |= 1 << channel;
    return status;
}

void length_counters_step(bool half_frame) {
    for (ApuLength& length : apu.len) {
        if (half_frame)
            clock_length(length);
        else
            apply_reload(length);
    }
}

// Makes the frame counter run its pending clocks on a step with no quarter or half frame, without
// which a reload would wait for the next one.
bool length_counters_reloading() {
    uint8_t pending = 0;
    for (const ApuLength& length : apu.len)
        pending |= length.reload_pending;
    return pending != 0;
}

void length_counters_latch_halt() {
    for (unsigned channel = 0; channel < kApuToneChannels; ++channel) {
        const uint8_t halt_bit = channel == kApuTriangle ? kControlLinearHold : kControlLoop;
        // `clock_length` tests this copy and not the register, so a control write takes effect
        // only from the next latch.
        apu.len[channel].halt = (apu.reg[channel][kToneControl] & halt_bit) != 0;
    }
}
