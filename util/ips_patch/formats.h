// The decoders behind util/ips_patch.h. Each walks its patch twice, first only to check it, so that a damaged
// patch is refused before any memory is asked for.
#pragma once

#include <algorithm>
#include <string_view>

#include "util/byte_reader.h"
#include "util/ips_patch.h"
#include "util/malloc_ptr.h"

constexpr std::string_view kIpsSignature = "PATCH";
constexpr std::string_view kIps32Signature = "IPS32";
constexpr std::string_view kBpsSignature = "BPS1";

struct PatchedImage {
    MallocPtr<uint8_t> bytes; // null: refused
    size_t size = 0;

    // An empty image gets a block too.
    static PatchedImage zeroed(size_t size) {
        return {MallocPtr<uint8_t>(static_cast<uint8_t*>(std::calloc(std::max<size_t>(size, 1), 1))), size};
    }
};

// ips.cpp
PatchedImage ips_decode(ByteSpan source, ByteSpan patch);

// bps.cpp
PatchedImage bps_decode(ByteSpan source, ByteSpan patch);
