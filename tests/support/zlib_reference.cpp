/*
 * Wraps zlib's one-shot use for tests: one function compresses a span into a raw deflate stream,
 * the other expands such a stream within a size limit. Both size the output buffer first, point a
 * z_stream at the two buffers, run zlib and then shrink the buffer to the bytes written. Raw means
 * no zlib header and no checksum, so both must pass the same negative window size.
 */
#include "tests/support/zlib_reference.h"

#include <algorithm>
#include <stdexcept>

namespace test {
namespace {

constexpr int kRawStream = -MAX_WBITS;
constexpr int kMemoryLevel = 8;
constexpr size_t kFlushOverhead = 16;

z_stream stream_between(std::span<const uint8_t> input, Bytes& output) {
    return {
        .next_in = const_cast<uint8_t*>(input.data()),
        .avail_in = static_cast<uInt>(input.size()),
        .next_out = output.data(),
        .avail_out = static_cast<uInt>(output.size()),
    };
}

} // namespace

Bytes zlib_deflate(std::span<const uint8_t> data, int level, int strategy, uInt flush_every) {
    // Room for the worst case, so the loop never has to grow the buffer: 250 bytes flushed every
    // 100 get 500 + 3 * 16 = 548. flush_every divides here, so it must not be zero.
    Bytes output(2 * data.size() + (data.size() / flush_every + 1) * kFlushOverhead);
    z_stream zlib = stream_between(data, output);
    int status = deflateInit2(&zlib, level, Z_DEFLATED, kRawStream, kMemoryLevel, strategy);
    while (status == Z_OK) {
        const size_t left = data.size() - zlib.total_in;
        zlib.avail_in = std::min<size_t>(left, flush_every);
        // With 250 bytes and flush_every 100 the rounds take 100, 100 and 50, and the last one
        // finishes the stream.
        status = deflate(&zlib, zlib.avail_in == left ? Z_FINISH : Z_SYNC_FLUSH);
    }
    output.resize(zlib.total_out);
    deflateEnd(&zlib);
    if (status != Z_STREAM_END) throw std::runtime_error("zlib cannot deflate");
    return output;
}

std::optional<Bytes> zlib_inflate(std::span<const uint8_t> stream, size_t limit) {
    Bytes output(limit + 1); // zlib takes no empty buffer
    z_stream zlib = stream_between(stream, output);
    const bool finished = inflateInit2(&zlib, kRawStream) == Z_OK && inflate(&zlib, Z_FINISH) == Z_STREAM_END;
    output.resize(zlib.total_out);
    inflateEnd(&zlib);
    // The spare byte also exposes a stream that is one byte too long: it finishes, but its size is
    // above the limit.
    if (!finished || output.size() > limit) return std::nullopt;
    return output;
}

} // namespace test
