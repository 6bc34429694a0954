// Save states: the whole machine in one file. Taken and loaded between frames.
#pragma once

#include <cstddef>

// A failure leaves its reason in `error`, and the previous file or the running machine as it was.
bool cyc_state_save_file(const char* path, char* error, size_t error_size);
bool cyc_state_load_file(const char* path, char* error, size_t error_size);
