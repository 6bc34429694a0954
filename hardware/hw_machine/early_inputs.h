// The work of the NMI tick, for the clock and for every fast path that runs ticks in its place.
#pragma once

#include "hardware/cpu6502.h"
#include "hardware/hw_mapper.h"
#include "hardware/hw_ppu.h"

// Takes the two interrupt inputs that follow the PPU: its NMI output and the board's IRQ. Must precede every
// apu_sample_irq, which passes the board's sample on to the CPU.
[[gnu::always_inline]] inline void hw_sample_early_inputs() {
    cpu_nmi_input(ppu_nmi_output());
    hw_cart_sample_irq();
}
