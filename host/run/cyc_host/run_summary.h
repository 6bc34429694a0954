// What a headless run says of itself at the end, on standard output.
#pragma once

#include <cstdint>

// How far the run got, and which executor did how much of the work.
void print_run_summary(int32_t frames, bool timed_out);

void print_presentation_summary();
