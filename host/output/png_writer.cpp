// A PNG writer that needs no compression library: its zlib stream holds only stored blocks.
#include "host/output/png_writer.h"

#include <algorithm>

#include "host/output/byte_writer.h"
#include "util/crc32.h"
#include "util/file.h"

namespace {

// The fixed eight bytes that open a PNG file.
constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Bit depth 8, colour type RGB, deflate, adaptive filtering, no interlace.
constexpr uint8_t kPixelFormat[] = {8, 2, 0, 0, 0};
constexpr uint8_t kFilterNone = 0;
constexpr uint64_t kBytesPerPixel = 3;

constexpr uint8_t kZlibHeader[] = {0x78, 0x01};
constexpr size_t kMaxStoredBlock = 0xFFFF;
constexpr size_t kStoredBlockHeaderSize = 5;
constexpr uint32_t kAdlerModulus = 65521;

// Whether the zlib stream fits a 32-bit chunk length; both sizes must be positive. At 256 x 240 a
// row is 1 + 768 bytes, so there are 184560 raw bytes in 3 blocks, and 2 + 184560 + 15 + 4 =
// 184581 in the stream.
bool fits_one_chunk(int width, int height) {
    const uint64_t raw_size = height * (kBytesPerPixel * width + 1);
    const uint64_t blocks = (raw_size + kMaxStoredBlock - 1) / kMaxStoredBlock;
    return sizeof kZlibHeader + raw_size + blocks * kStoredBlockHeaderSize + sizeof(uint32_t) <= UINT32_MAX;
}

// Each row is a filter byte and then red, green and blue per pixel. Alpha is dropped, and the
// pixels between `width` and `stride` are skipped.
ByteWriter scanlines(const uint32_t* pixels, int width, int height, size_t stride) {
    ByteWriter raw;
    for (int y = 0; y < height; ++y) {
        raw.byte(kFilterNone);
        for (const uint32_t argb : std::span(pixels + y * stride, width))
            raw.byte(argb >> 16).byte(argb >> 8).byte(argb);
    }
    return raw;
}

// Reducing at every step keeps both sums below 65521, so each fits its 16-bit half of the result.
// The single byte 97 makes both sums 98 and gives 0x00620062.
uint32_t adler32(std::span<const uint8_t> bytes) {
    uint32_t sum = 1;
    uint32_t sum_of_sums = 0;
    for (const uint8_t byte : bytes) {
        sum = (sum + byte) % kAdlerModulus;
        sum_of_sums = (sum_of_sums + sum) % kAdlerModulus;
    }
    return sum_of_sums << 16 | sum;
}

// Needs at least one byte, since only the loop writes a block marked as last. 184560 bytes become
// blocks of 65535, 65535 and 53490. The checksum covers the raw bytes without the block headers,
// and is big-endian while the block lengths are little-endian.
ByteWriter stored_zlib_stream(std::span<const uint8_t> raw) {
    ByteWriter stream;
    stream.bytes(kZlibHeader);
    for (std::span rest = raw; !rest.empty();) {
        const size_t length = std::min(rest.size(), kMaxStoredBlock);
        const bool last = length == rest.size();
        stream.byte(last).le<uint16_t>(length).le<uint16_t>(~length).bytes(rest.first(length));
        rest = rest.subspan(length);
    }
    stream.be<uint32_t>(adler32(raw));
    return stream;
}

// The CRC covers the type and the data but not the length, so it is taken from the end of what was
// just appended.
void append_chunk(ByteWriter& png, std::string_view type, std::span<const uint8_t> data) {
    png.be<uint32_t>(data.size()).text(type).bytes(data);
    const std::span checked = png.view().last(type.size() + data.size());
    png.be(crc32_compute(checked.data(), checked.size()));
}

} // namespace

int zp_png_write_argb(const char* path, const uint32_t* pixels, int width, int height, int stride) {
    FileHandle file = file_open_any_kind(path, "wb"); // a path the user named
    if (!file || zp_png_write_argb_file(file.get(), pixels, width, height, stride) != 0) return -1;
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    return file_close(std::move(file)) ? 0 : -1;
}

int zp_png_write_argb_file(FILE* file, const uint32_t* pixels, int width, int height, int stride) {
    // The size check comes last because it relies on positive sizes.
    if (!pixels || width <= 0 || height <= 0 || stride < width || !fits_one_chunk(width, height)) return -1;

    ByteWriter header;
    header.be<uint32_t>(width).be<uint32_t>(height).bytes(kPixelFormat);

    ByteWriter png;
    png.bytes(kSignature);
    append_chunk(png, "IHDR", header.view());
    append_chunk(png, "IDAT", stored_zlib_stream(scanlines(pixels, width, height, stride).view()).view());
    append_chunk(png, "IEND", {});
    return png.write_to(file) ? 0 : -1;
}
