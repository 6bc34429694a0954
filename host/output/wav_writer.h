// Sound as a 16-bit mono WAV file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

// Writes the header at the start of the file and returns to its end: once with no samples, and again with
// the total. Fails for a file that cannot seek and for more samples than the format can count.
bool wav_header(FILE* file, uint32_t rate, uint64_t samples);

// A failed write shows in the stream's error indicator.
void wav_append(FILE* file, std::span<const int16_t> samples);
