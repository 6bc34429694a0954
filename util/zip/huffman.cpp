// Canonical Huffman codes: those of one length are consecutive numbers in the order of their symbols, and
// each length carries on where the one before stopped, one bit wider.
#include "util/zip/huffman.h"

namespace ZorvatMod {
namespace {

bool count_lengths(ByteSpan lengths, DeflateHuffman& huffman) {
    for (const uint8_t length : lengths) {
        if (length > kMaxCodeLength) return false;
        ++huffman.count_of_length[length];
    }
    int unassigned = 1;
    for (unsigned length = 1; length <= kMaxCodeLength; ++length)
        unassigned = 2 * unassigned - huffman.count_of_length[length];
    return unassigned >= 0 && huffman.count_of_length[0] < lengths.size();
}

// Codes are packed highest bit first, against the order of the stream.
unsigned reversed(unsigned code, unsigned length) {
    unsigned result = 0;
    for (unsigned bit = 0; bit < length; ++bit)
        result = result << 1 | (code >> bit & 1);
    return result;
}

void add_short_code(DeflateHuffman& huffman, unsigned code, DeflateHuffman::Match match) {
    for (size_t i = reversed(code, match.length); i < huffman.short_codes.size(); i += 1u << match.length)
        huffman.short_codes[i] = match;
}

} // namespace

bool build_huffman(ByteSpan lengths, DeflateHuffman& huffman) {
    huffman = {};
    if (!count_lengths(lengths, huffman)) return false;

    std::array<unsigned, kMaxCodeLength + 1> next_index{};
    std::array<unsigned, kMaxCodeLength + 1> next_code{};
    for (unsigned length = 1; length < kMaxCodeLength; ++length) {
        next_index[length + 1] = next_index[length] + huffman.count_of_length[length];
        next_code[length + 1] = (next_code[length] + huffman.count_of_length[length]) << 1;
    }
    for (uint16_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const uint8_t length = lengths[symbol];
        if (length == 0) continue;
        huffman.symbols[next_index[length]++] = symbol;
        if (length <= DeflateHuffman::kShortCodeLength)
            add_short_code(huffman, next_code[length]++, {symbol, length});
    }
    return true;
}

DeflateHuffman::Match match_code(uint32_t stream, const DeflateHuffman& huffman) {
    unsigned rank = 0; // of the bits so far, counted from the first code of their length
    unsigned shorter_codes = 0;
    for (uint8_t length = 1; length <= kMaxCodeLength; ++length, stream >>= 1) {
        rank = rank << 1 | (stream & 1);
        const unsigned count = huffman.count_of_length[length];
        if (rank < count) return {huffman.symbols[shorter_codes + rank], length};
        rank -= count;
        shorter_codes += count;
    }
    return {};
}

} // namespace ZorvatMod
