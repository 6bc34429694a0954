// Tells the patch formats apart and hands results across the flat interface.
#include "util/ips_patch.h"
#include "util/ips_patch/formats.h"

namespace {

using Decoder = PatchedImage (*)(ByteSpan source, ByteSpan patch);

// The image stays owned by a MallocPtr until `release` hands the block to the caller, so it is
// either freed here or given away, never both.
bool apply_with(Decoder decode, const uint8_t* source, size_t source_size, const uint8_t* patch,
                size_t patch_size, uint8_t** out, size_t* out_size) {
    // A null source passes only with size 0. An empty patch also passes, and the decoder then
    // refuses it for lack of a signature.
    if (!out || !out_size || !patch || (!source && source_size > 0)) return false;
    PatchedImage image = decode({source, source_size}, {patch, patch_size});
    // The null block is the only sign of refusal, as a successful image may have size 0.
    if (!image.bytes) return false;
    *out = image.bytes.release();
    *out_size = image.size;
    return true;
}

} // namespace

PatchFormat ips_detect_format(const uint8_t* patch, size_t patch_size) {
    if (!patch) return kPatchUnknown;
    const std::string_view text = as_text({patch, patch_size});
    // A patch shorter than a signature does not match it, and no signature begins another, so the
    // order of these tests is free.
    if (text.starts_with(kIpsSignature)) return kPatchIps;
    if (text.starts_with(kIps32Signature)) return kPatchIps32;
    if (text.starts_with(kBpsSignature)) return kPatchBps;
    return kPatchUnknown;
}

bool ips_apply(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
               uint8_t** out, size_t* out_size) {
    return apply_with(ips_decode, source, source_size, patch, patch_size, out, out_size);
}

bool bps_apply(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
               uint8_t** out, size_t* out_size) {
    return apply_with(bps_decode, source, source_size, patch, patch_size, out, out_size);
}

bool rom_patch_apply(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                     uint8_t** out, size_t* out_size) {
    // Unknown and null patches go to ips_apply too, which refuses them; ips_decode itself tells
    // IPS from IPS32.
    const auto apply = ips_detect_format(patch, patch_size) == kPatchBps ? bps_apply : ips_apply;
    return apply(source, source_size, patch, patch_size, out, out_size);
}
