/*
 * Defines the global state that the machine's other code shares through its header. The write hook
 * starts at an empty function, so calling it needs no null check.
 */
#include "hardware/hw_machine.h"

HwMachine hw;
HwExtraTiming hw_extra_timing;
HwRegionTiming hw_region_timing;
HwZapper hw_zapper;

bool hw_frame_done;
bool hw_frame_end_hit;
bool hw_observe_hit;
int32_t hw_observe_line = -1;
uint32_t hw_dma_stalls;
bool cpu_opcode_fetch;
HwClockFault hw_clock_planted_fault;

bool hw_isolated;
uint64_t hw_isolated_budget;
uint64_t hw_isolated_cycles;
uint64_t hw_isolated_io_writes;

uint8_t hw_code_watch[kCpuRamSize + kWatchedWorkRamSize];
bool hw_code_cart_watch;
void (*hw_code_write)(uint16_t, uint8_t) = no_code_write;

void no_code_write(uint16_t, uint8_t) {}
