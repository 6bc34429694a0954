// Deflate's bit stream and its canonical Huffman codes.
#pragma once

#include <array>
#include <optional>

#include "util/byte_order.h"
#include "util/byte_reader.h"

namespace ZorvatMod {

// Hands out the bits of each byte lowest first. Past the end come zeros and `overran` turns true, which
// spares the decoder a check after every field.
class DeflateBits {
public:
    explicit DeflateBits(ByteSpan input) : input_(input) {}

    bool overran() const { return position_ > 8 * input_.size(); }

    // At least the next 25 bits.
    uint32_t peek() const {
        const size_t at = position_ / 8;
        uint32_t word = 0;
        if (at + sizeof word <= input_.size()) {
            word = load_le<uint32_t>(&input_[at]);
        } else {
            for (size_t i = input_.size(); i > at; --i)
                word = word << 8 | input_[i - 1];
        }
        return word >> (position_ % 8);
    }

    void skip(size_t count) { position_ += count; }
    void skip_to_byte() { position_ = (position_ + 7) / 8 * 8; }

    uint32_t read(unsigned count) {
        const uint32_t value = peek() & ((1u << count) - 1);
        skip(count);
        return value;
    }

    // Only on a byte boundary.
    std::optional<ByteSpan> read_bytes(size_t count) {
        const size_t at = position_ / 8;
        skip(8 * count);
        if (overran()) return std::nullopt;
        return input_.subspan(at, count);
    }

private:
    ByteSpan input_;
    size_t position_ = 0; // in bits
};

constexpr size_t kMaxSymbols = 288;
constexpr unsigned kMaxCodeLength = 15;
constexpr unsigned kNoSymbol = 0xFFFF;

// As constructed it has no codes, and nothing decodes with it.
struct DeflateHuffman {
    struct Match {
        uint16_t symbol = kNoSymbol;
        uint8_t length = 0;
    };
    static constexpr unsigned kShortCodeLength = 9;

    std::array<uint16_t, kMaxCodeLength + 1> count_of_length{};
    std::array<uint16_t, kMaxSymbols> symbols{};            // in the order of their codes
    std::array<Match, 1 << kShortCodeLength> short_codes{}; // by the next bits of the stream
};

// `lengths` gives the code length of at most kMaxSymbols symbols, 0 for an unused one. Fails when there is no
// code or there are more than the lengths have room for; codes left unassigned are fine.
bool build_huffman(ByteSpan lengths, DeflateHuffman& huffman);

// Tries the codes one bit of `stream` at a time.
DeflateHuffman::Match match_code(uint32_t stream, const DeflateHuffman& huffman);

// kNoSymbol when no code matches or the input has run out.
inline unsigned decode_symbol(DeflateBits& bits, const DeflateHuffman& huffman) {
    const uint32_t stream = bits.peek();
    DeflateHuffman::Match match = huffman.short_codes[stream % huffman.short_codes.size()];
    if (match.length == 0) match = match_code(stream, huffman);
    bits.skip(match.length);
    return bits.overran() ? kNoSymbol : match.symbol;
}

} // namespace ZorvatMod
