// One line that fingerprints the whole machine; two runs agree for as long as their lines do.
#pragma once

#include <cstdint>
#include <cstdio>

// After `frame` has run. A failed write shows in the stream's error indicator.
void write_hash_line(FILE* file, int32_t frame);
