// The APU's record as a whole: power-on, access for save states and debuggers, the hash and the dump.
#include <span>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"
#include "hardware/stored_fields.h"
#include "native/cyc_trace_probe.h"

Apu apu;

namespace {

#define FIELD(name, offset) STORED_FIELD(Apu, name, offset)

// Recorded hashes depend on this order, which is not quite the record's.
constexpr StoredField kFields[] = {
    FIELD(put, 0),
    FIELD(five_step, 1),
    FIELD(irq_inhibit, 2),
    FIELD(reset_delay, 3),
    FIELD(counter, 4),
    FIELD(quarter, 6),
    FIELD(half, 7),
    FIELD(frame_irq, 8),
    FIELD(frame_irq_clear, 9),
    FIELD(frame_irq_out, 10),

    FIELD(len, 11),
    FIELD(reg, 31),

    FIELD(dmc_irq_enable, 47),
    FIELD(dmc_loop, 48),
    FIELD(dmc_irq, 49),
    FIELD(dmc_rate, 50),
    FIELD(dmc_timer, 52),
    FIELD(dmc_level, 54),
    FIELD(dmc_sample_addr, 56),
    FIELD(dmc_sample_len, 58),
    FIELD(dmc_bytes, 60),
    FIELD(dmc_addr, 62),
    FIELD(dmc_buffer, 64),
    FIELD(dmc_shifter, 68),
    FIELD(dmc_have_buffer, 67),
    FIELD(dmc_out_silent, 69),
    FIELD(dmc_bits, 65),
    FIELD(dmc_silent, 66),
    FIELD(dmc_playing, 70),
    FIELD(dmc_enable, 71),
    FIELD(dmc_enable_delay, 72),
    FIELD(dmc_start_delay, 73),
    FIELD(dmc_dma_cooldown, 74),
    FIELD(implicit_abort, 75),
    FIELD(implicit_abort_armed, 76),
    FIELD(dmc_dma, 77),
    FIELD(dmc_dma_halt, 78),

    FIELD(oam_dma, 79),
    FIELD(oam_dma_first, 80),
    FIELD(oam_dma_halt, 81),
    FIELD(oam_dma_aligned, 82),
    FIELD(oam_dma_page, 83),
    FIELD(oam_dma_index, 84),
    FIELD(oam_dma_value, 85),

    FIELD(strobe, 86),
    FIELD(strobed, 87),
    FIELD(shift, 88),
    FIELD(shift_delay, 90),
    FIELD(buttons, 92),
};

#undef FIELD

} // namespace

void apu_units_power_on() {
    apu = {};
    apu.put = 1;
    apu.reset_delay = kFrameResetIdle;
    tones_power_on();
    dmc_power_on();
    audio_power_on();
}

void apu_power_on() {
    apu_units_power_on();
    apu_operation_power_on();
}

bool apu_state_check(const Apu& record) {
    const auto flag = [](uint8_t value) { return value <= 1; };
    const auto envelope = [&](const ApuEnvelope& unit) {
        return flag(unit.start) && unit.decay <= kToneMaxLevel;
    };
    for (const ApuPulse& pulse : record.pulse) {
        if (pulse.step >= kPulseSteps || pulse.period > kMaxTonePeriod || !envelope(pulse.envelope))
            return false;
    }
    const ApuTriangle& triangle = record.triangle;
    if (triangle.step >= kTriangleSteps || triangle.period > kMaxTonePeriod || triangle.level > kToneMaxLevel)
        return false;
    if (!envelope(record.noise.envelope) || !noise_period_exists(record.noise.period)) return false;
    // The DMC's output counts down its bits and indexes the mixer with its level.
    if (record.dmc_bits < 1 || record.dmc_bits > kDmcBitsPerByte || record.dmc_level > kDmcMaxLevel ||
        !dmc_rate_exists(record.dmc_rate))
        return false;
    for (const ApuLength& length : record.len) {
        if (!flag(length.halt) || !flag(length.reload_pending) || !flag(length.enabled)) return false;
    }
    return flag(record.put) && flag(record.five_step) && flag(record.irq_inhibit) && flag(record.frame_irq) &&
           flag(record.frame_irq_out) && flag(record.dmc_irq) && flag(record.strobe) &&
           record.reset_delay >= kFrameResetIdle;
}

void* apu_state_ptr(size_t* size) {
    apu_operation_sync();
    // The caller may overwrite the record.
    audio.levels_changed = true;
    apu_operation_expire_deadline();
    if (size) *size = sizeof apu;
    return &apu;
}

uint64_t apu_state_hash(uint64_t seed) {
    apu_operation_sync();
    return cyc_trace_mix(seed, stored_fields_fold(&apu, kFields));
}

void apu_state_dump(FILE* file) {
    apu_operation_sync();
    stored_fields_dump(file, "apu.", &apu, kFields);
}

void apu_debug_dmc(ApuDmcDebug* out) {
    apu_operation_sync();
    *out = {
        .addr = apu.dmc_addr,
        .bytes = apu.dmc_bytes,
        .timer = apu.dmc_timer,
        .buffer = apu.dmc_buffer,
        .have_buffer = apu.dmc_have_buffer,
        .shifter = apu.dmc_shifter,
        .bits = apu.dmc_bits,
        .out_silent = apu.dmc_out_silent,
        .playing = apu.dmc_playing,
        .enable = apu.dmc_enable,
        .dma = apu.dmc_dma,
    };
}

void apu_debug_set_dmc_timer(uint16_t timer) {
    apu_operation_sync();
    apu.dmc_timer = timer;
    apu_operation_expire_deadline();
}

uint16_t apu_noise_lfsr() {
    apu_operation_sync();
    return apu.noise.lfsr;
}

void apu_debug_set_noise(uint16_t lfsr, uint16_t timer) {
    apu_operation_sync();
    apu.noise.lfsr = lfsr;
    apu.noise.timer = timer;
    audio.levels_changed = true;
}
