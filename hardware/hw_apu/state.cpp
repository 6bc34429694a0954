// The APU's record as a whole: power-on, access for save states and debuggers, the hash and the dump.
#include <span>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"
#include "native/cyc_trace_probe.h"

Apu apu;

namespace {

struct ApuField {
    const char* name;
    size_t offset, size;

    std::span<const uint8_t> bytes() const { return {reinterpret_cast<const uint8_t*>(&apu) + offset, size}; }
};

// clang-format off
#define FIELD(name) ApuField{#name, offsetof(Apu, name), sizeof(Apu::name)}

// Recorded hashes depend on this order, which is not quite the record's.
constexpr ApuField apu_fields[] = {
    FIELD(put), FIELD(five_step), FIELD(irq_inhibit), FIELD(reset_delay), FIELD(counter), FIELD(quarter),
    FIELD(half), FIELD(frame_irq), FIELD(frame_irq_clear), FIELD(frame_irq_out),

    FIELD(len), FIELD(reg),

    FIELD(dmc_irq_enable), FIELD(dmc_loop), FIELD(dmc_irq), FIELD(dmc_rate), FIELD(dmc_timer),
    FIELD(dmc_level), FIELD(dmc_sample_addr), FIELD(dmc_sample_len), FIELD(dmc_bytes), FIELD(dmc_addr),
    FIELD(dmc_buffer), FIELD(dmc_shifter), FIELD(dmc_have_buffer), FIELD(dmc_out_silent), FIELD(dmc_bits),
    FIELD(dmc_silent), FIELD(dmc_playing), FIELD(dmc_enable), FIELD(dmc_enable_delay), FIELD(dmc_start_delay),
    FIELD(dmc_dma_cooldown), FIELD(implicit_abort), FIELD(implicit_abort_armed), FIELD(dmc_dma),
    FIELD(dmc_dma_halt),

    FIELD(oam_dma), FIELD(oam_dma_first), FIELD(oam_dma_halt), FIELD(oam_dma_aligned), FIELD(oam_dma_page),
    FIELD(oam_dma_index), FIELD(oam_dma_value),

    FIELD(strobe), FIELD(strobed), FIELD(shift), FIELD(shift_delay), FIELD(buttons),
};
// clang-format on

#undef FIELD

} // namespace

void apu_power_on() {
    apu = {};
    apu.put = 1;
    apu.reset_delay = kFrameResetIdle;
    tones_power_on();
    dmc_power_on();
    audio_power_on();
    apu_operation_power_on();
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
    uint64_t polynomial = 0;
    for (const ApuField& field : apu_fields)
        polynomial = cyc_hash_fold_all(polynomial, field.bytes());
    return cyc_trace_mix(seed, polynomial);
}

void apu_state_dump(FILE* file) {
    apu_operation_sync();
    for (const ApuField& field : apu_fields) {
        std::fprintf(file, "apu.%s ", field.name);
        for (const uint8_t byte : field.bytes())
            std::fprintf(file, "%02X", byte);
        std::fputc('\n', file);
    }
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
