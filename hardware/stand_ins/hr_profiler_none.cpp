// Stands where the per-PC profiler would: it never samples, so what it is told goes nowhere.
#include "hardware/hr_profiler.h"

void hr_fetch_pc(uint16_t) {}

void hr_int_leave() {}

void hr_ppu_reason(int) {}
