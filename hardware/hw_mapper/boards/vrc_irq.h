// The IRQ counter of VRC4, VRC6 and VRC7: eight bits that count up, in CPU cycles or in scanlines' worth of
// them. The VRC3's wider counter has the same control registers.
#pragma once

#include <cstdint>

// `irq_mode`
constexpr uint8_t kVrcEnableAfterAcknowledge = 0x01;
constexpr uint8_t kVrcEnable = 0x02;
constexpr uint8_t kVrcCycleMode = 0x04; // on the VRC3: count in eight bits

// What a control write does on every chip; returns whether it starts the counter from its latch.
bool vrc_irq_set_mode(uint8_t value);

void vrc_irq_power_on();
void vrc_irq_control(uint8_t value);
void vrc_irq_acknowledge();
void vrc_irq_clock();
uint32_t vrc_irq_deadline();
