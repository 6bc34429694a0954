// A decoder for the deflate format (RFC 1951), so that reading archives needs no compression library.
#pragma once

#include <cstdint>
#include <span>

namespace ZorvatMod {

// True when `input` begins with a whole raw deflate stream that fills `output` exactly.
bool inflate_deflate(std::span<const uint8_t> input, std::span<uint8_t> output);

} // namespace ZorvatMod
