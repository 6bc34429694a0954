// Raw deflate streams as zlib writes and reads them.
#pragma once

#include <zlib.h>

#include <optional>

#include "tests/support/files.h"

namespace test {

// With a `flush_every` the stream is broken into blocks after that many bytes of `data`.
Bytes zlib_deflate(std::span<const uint8_t> data, int level = Z_DEFAULT_COMPRESSION,
                   int strategy = Z_DEFAULT_STRATEGY, uInt flush_every = UINT_MAX);

// Nothing when the stream is damaged, unfinished or holds more than `limit` bytes.
std::optional<Bytes> zlib_inflate(std::span<const uint8_t> stream, size_t limit);

} // namespace test
