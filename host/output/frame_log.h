// The "CYCFRAME" log: the machine's memories and picture, frame by frame, for comparing two runs or two
// emulators. A failed write shows in the stream's error indicator.
#pragma once

#include <cstdint>
#include <cstdio>

void write_frame_log_header(FILE* file);
// Appends a record of the machine as it stands.
void write_frame_log(FILE* file, int32_t frame);
