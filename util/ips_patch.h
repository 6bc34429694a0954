// ROM patches in the IPS, IPS32 and BPS formats, applied in memory. Patches are untrusted input.
#pragma once

#include <cstddef>
#include <cstdint>

// No patch makes an image larger than the largest image file the program reads.
constexpr size_t kPatchedImageLimit = size_t{256} << 20;

enum PatchFormat : int { kPatchUnknown = 0, kPatchIps = 1, kPatchIps32 = 2, kPatchBps = 3 };

// Judges by the signature alone.
PatchFormat ips_detect_format(const uint8_t* patch, size_t patch_size);

// On success `*out` is the patched image, which the caller frees with `free`; a refusal leaves `*out` and
// `*out_size` alone. `source` may be null when it is empty. A result larger than kPatchedImageLimit is
// refused before any memory is asked for.

// IPS and IPS32.
bool ips_apply(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
               uint8_t** out, size_t* out_size);

// BPS, checking the CRC-32 of the patch, the source and the result.
bool bps_apply(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
               uint8_t** out, size_t* out_size);

// Whichever of the three the patch is.
bool rom_patch_apply(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                     uint8_t** out, size_t* out_size);
