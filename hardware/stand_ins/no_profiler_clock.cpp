// This build keeps no run-time accounting that a loaded machine could break.
#include "hardware/hr_profiler.h"

void hr_clock_cut() {}

void hr_clock_resume() {}
