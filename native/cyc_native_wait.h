// Idle-loop waits, called by translated code at loop sites of three fixed shapes:
//   jump       JMP pc                                   3 cycles an iteration
//   poll       LDA zp / BPL pc, or LDA zp / BEQ pc      6
//   copy       TAY / LDA zp / BNE +3 / JMP pc           10
// 0: declined (or, for the jump wait, cannot skip), and the caller runs the loop itself. Nonzero: the wait
// ran the loop up to where it had to stop (frame end, interrupt, loop left), with the PC stored there.
#pragma once

#include <cstdint>

#include "hardware/cyc_machine.h"

extern uint8_t native_wait_active;

uint8_t cpu_native_wait_jump(uint16_t pc, uint8_t high);
uint8_t cpu_native_wait_poll(uint16_t pc, uint8_t zp, uint8_t next);
uint8_t cpu_native_wait_zero_poll(uint16_t pc, uint8_t zp, uint8_t next);
uint8_t cpu_native_wait_copy_poll(uint16_t pc, uint8_t zp);

uint8_t cyc_native_wait_available();
uint8_t cyc_native_wait_select(uint8_t on);
// The profiler's lines, through its printf.
void hr_wait_print(void (*print)(const char* format, ...));
// Declines counted for a kind (0 jump, 1 poll, 2 copy) and a reason in report order.
uint64_t cyc_native_wait_declines(int kind, int decline);
