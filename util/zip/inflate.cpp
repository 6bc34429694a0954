// Deflate's three kinds of block.
#include "util/zip/inflate.h"

#include <algorithm>

#include "util/zip/huffman.h"

namespace ZorvatMod {
namespace {

enum BlockType { kStoredBlock, kFixedBlock, kDynamicBlock };

// The literal/length alphabet: bytes, then these.
constexpr unsigned kEndOfBlock = 256;
constexpr unsigned kFirstLengthSymbol = 257;
constexpr size_t kMaxDistanceSymbols = 32;

// The alphabet in which a dynamic block spells its code lengths: 0 to 15, then these.
constexpr unsigned kRepeatPrevious = 16;
constexpr unsigned kFewZeros = 17;
constexpr unsigned kManyZeros = 18;

// The tables of RFC 1951, sections 3.2.5 and 3.2.7.
constexpr uint8_t order[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
constexpr uint16_t length_base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t length_extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t distance_base[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                      33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t distance_extra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

struct BlockCodes {
    DeflateHuffman literals; // and lengths
    DeflateHuffman distances;
};

// The output so far, which is also the window that matches copy from.
class Output {
public:
    explicit Output(std::span<uint8_t> buffer) : buffer_(buffer) {}

    size_t room() const { return buffer_.size() - size_; }

    bool append(ByteSpan bytes) {
        if (bytes.size() > room()) return false;
        for (const uint8_t byte : bytes)
            buffer_[size_++] = byte;
        return true;
    }

    // Byte by byte, because a match may overlap its own output and then repeats it.
    bool repeat(size_t distance, size_t length) {
        if (distance > size_ || length > room()) return false;
        uint8_t* const to = buffer_.data() + size_;
        const uint8_t* const from = to - distance;
        for (size_t i = 0; i < length; ++i)
            to[i] = from[i];
        size_ += length;
        return true;
    }

private:
    std::span<uint8_t> buffer_;
    size_t size_ = 0;
};

BlockCodes make_fixed_codes() {
    uint8_t literal_lengths[kMaxSymbols];
    std::ranges::fill(literal_lengths, 8);
    std::fill(literal_lengths + 144, literal_lengths + 256, 9);
    std::fill(literal_lengths + 256, literal_lengths + 280, 7);
    uint8_t distance_lengths[kMaxDistanceSymbols];
    std::ranges::fill(distance_lengths, 5);

    BlockCodes codes;
    build_huffman(literal_lengths, codes.literals);
    build_huffman(distance_lengths, codes.distances);
    return codes;
}

bool read_code_lengths(DeflateBits& bits, const DeflateHuffman& code, std::span<uint8_t> lengths) {
    for (size_t filled = 0; filled < lengths.size();) {
        const unsigned symbol = decode_symbol(bits, code);
        uint8_t length = 0;
        size_t count = 1;
        if (symbol <= kMaxCodeLength) {
            length = symbol;
        } else if (symbol == kRepeatPrevious && filled > 0) {
            length = lengths[filled - 1];
            count = 3 + bits.read(2);
        } else if (symbol == kFewZeros) {
            count = 3 + bits.read(3);
        } else if (symbol == kManyZeros) {
            count = 11 + bits.read(7);
        } else {
            return false;
        }
        if (count > lengths.size() - filled) return false;
        std::ranges::fill(lengths.subspan(filled, count), length);
        filled += count;
    }
    return true;
}

// The counts may include symbols that deflate does not define; those are refused only when they turn up.
bool read_dynamic_codes(DeflateBits& bits, BlockCodes& codes) {
    const size_t literal_count = kFirstLengthSymbol + bits.read(5);
    const size_t distance_count = 1 + bits.read(5);
    const size_t header_count = 4 + bits.read(4);

    uint8_t header_lengths[std::size(order)] = {};
    for (const uint8_t symbol : std::span(order, header_count))
        header_lengths[symbol] = bits.read(3);
    DeflateHuffman header_code;
    if (!build_huffman(header_lengths, header_code)) return false;

    uint8_t storage[kMaxSymbols + kMaxDistanceSymbols];
    const std::span lengths(storage, literal_count + distance_count);
    if (!read_code_lengths(bits, header_code, lengths)) return false;
    if (!build_huffman(lengths.first(literal_count), codes.literals)) return false;

    // A block of nothing but literals need not have a distance code (RFC 1951, section 3.2.7).
    const ByteSpan distance_lengths = lengths.last(distance_count);
    return std::ranges::max(distance_lengths) == 0 || build_huffman(distance_lengths, codes.distances);
}

bool copy_match(DeflateBits& bits, unsigned length_index, const DeflateHuffman& distances, Output& output) {
    if (length_index >= std::size(length_base)) return false;
    const size_t length = length_base[length_index] + bits.read(length_extra[length_index]);
    const unsigned distance_index = decode_symbol(bits, distances);
    if (distance_index >= std::size(distance_base)) return false;
    const size_t distance = distance_base[distance_index] + bits.read(distance_extra[distance_index]);
    return output.repeat(distance, length);
}

bool inflate_symbols(DeflateBits& bits, const BlockCodes& codes, Output& output) {
    for (;;) {
        const unsigned symbol = decode_symbol(bits, codes.literals);
        if (symbol < kEndOfBlock) {
            const uint8_t literal[] = {static_cast<uint8_t>(symbol)};
            if (!output.append(literal)) return false;
        } else if (symbol == kEndOfBlock) {
            return true;
        } else if (!copy_match(bits, symbol - kFirstLengthSymbol, codes.distances, output)) {
            return false;
        }
    }
}

bool inflate_stored_block(DeflateBits& bits, Output& output) {
    bits.skip_to_byte();
    const uint32_t length = bits.read(16);
    const uint32_t complement = bits.read(16);
    if ((length ^ complement) != 0xFFFF) return false;
    const auto bytes = bits.read_bytes(length);
    return bytes && output.append(*bytes);
}

bool inflate_fixed_block(DeflateBits& bits, Output& output) {
    static const BlockCodes codes = make_fixed_codes();
    return inflate_symbols(bits, codes, output);
}

bool inflate_dynamic_block(DeflateBits& bits, Output& output) {
    BlockCodes codes;
    return read_dynamic_codes(bits, codes) && inflate_symbols(bits, codes, output);
}

// Every kind of block ends in a read that notices when the input has run out.
bool inflate_block(DeflateBits& bits, Output& output) {
    switch (bits.read(2)) {
    case kStoredBlock: return inflate_stored_block(bits, output);
    case kFixedBlock: return inflate_fixed_block(bits, output);
    case kDynamicBlock: return inflate_dynamic_block(bits, output);
    default: return false;
    }
}

} // namespace

bool inflate_deflate(std::span<const uint8_t> input, std::span<uint8_t> output) {
    DeflateBits bits(input);
    Output written(output);
    for (bool final_block = false; !final_block;) {
        final_block = bits.read(1);
        if (!inflate_block(bits, written)) return false;
    }
    return written.room() == 0;
}

} // namespace ZorvatMod
