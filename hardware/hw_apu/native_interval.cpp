// The APU's say in native intervals, in which the CPU runs ahead of the machine without sampling the IRQ line
// or yielding to DMA.
#include <algorithm>

#include "hardware/hw_apu/audio.h"
#include "hardware/hw_apu/units.h"
#include "hardware/hw_mapper.h"

namespace {

// Below these lengths, finding a span costs more than stepping through it.
constexpr uint32_t kShortestSpannedInterval = 8;
constexpr uint32_t kShortestSpan = 4;

bool dmc_needs_cpu() {
    return apu.dmc_dma || apu.dmc_irq || dmc_switching();
}

bool frame_irq_stays_low() {
    return !apu.frame_irq_out && (apu.irq_inhibit || (apu.five_step && !apu.frame_irq));
}

bool frame_irq_stays_high() {
    return apu.frame_irq && apu.frame_irq_out && !apu.frame_irq_clear && !apu.irq_inhibit && !apu.five_step &&
           apu.reset_delay < 0;
}

void run_unbatched(uint32_t cycles) {
    const bool try_spans = cycles >= kShortestSpannedInterval && audio.on && !apu.strobe &&
                           !hw_cart.cpu_clocked && !tones_changing_fast();
    while (cycles != 0) {
        const uint32_t span = try_spans ? constant_output_cycles(cycles) : 0;
        if (span >= kShortestSpan) {
            constant_output_run(span);
            cycles -= span;
        } else {
            apu_cycle();
            --cycles;
        }
    }
}

} // namespace

bool apu_native_interval_ready() {
    return apu_native_transfer_ready() && !apu.oam_dma;
}

// The IRQ output stays high whatever the interval does: the frame counter holds it, or the DMC's finished
// sample does while the frame counter's output holds still. Only the CPU's accesses clear either flag.
bool apu_native_masked_irq_ready() {
    apu_operation_sync_if_due();
    const bool held =
        frame_irq_stays_high() || (apu.dmc_irq && (frame_irq_stays_low() || frame_irq_stays_high()));
    const bool dmc_quiet = apu.dmc_bytes == 0 && !apu.dmc_dma && !dmc_switching();
    return held && dmc_quiet && !apu.oam_dma;
}

bool apu_native_transfer_ready() {
    apu_operation_sync_if_due();
    return frame_irq_stays_low() && !dmc_needs_cpu();
}

uint32_t apu_native_interval_limit(uint32_t cycles) {
    apu_operation_sync_if_due();
    const uint32_t to_request = dmc_cycles_to_request();
    if (to_request == kQuietForever) return cycles;
    const uint32_t before_request = to_request - 1;
    if (apu_operation_pending >= before_request) return 0;
    return std::min(cycles, before_request - apu_operation_pending);
}

void apu_native_interval_run(uint32_t cycles) {
    hr_apu_iv_cycles += cycles;
    if (apu_operation_active) {
        apu_operation_pending += cycles;
        apu_operation_sync_if_due();
    } else {
        run_unbatched(cycles);
    }
}

ApuBlockReason hr_apu_block_reason() {
    if (apu.oam_dma) return kApuBlockOamDma;
    if (dmc_needs_cpu()) return kApuBlockDmc;
    return frame_irq_stays_low() ? kApuBlockOther : kApuBlockFrameIrq;
}
