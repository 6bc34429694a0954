// The inflater against zlib, and on streams that zlib would never write.
#include <gtest/gtest.h>

#include "tests/support/random_data.h"
#include "tests/support/zlib_reference.h"
#include "util/zip/inflate.h"

namespace {

using test::Bytes;

std::optional<Bytes> inflated(const Bytes& stream, size_t size) {
    Bytes output(size);
    if (!ZorvatMod::inflate_deflate(stream, output)) return std::nullopt;
    return output;
}

Bytes made_up_text(test::Random& random, size_t size) {
    const std::string_view words[] = {"the ", "lantern ", "of ",    "moss",
                                      ".\n",  "glows ",   "under ", "stone, "};
    std::string text;
    while (text.size() < size)
        text += words[random.below(std::size(words))];
    return test::bytes_of(text);
}

// Some bytes far more often than others, for the longest codes, and repeats of every length and distance.
Bytes skewed_with_repeats(test::Random& random, size_t size) {
    Bytes data = {0};
    while (data.size() < size) {
        data.push_back(random.below(1 + random.below(1 + random.below(1 + random.below(256)))));
        if (random.below(100) > 0) continue;
        const size_t distance = 1 + random.below(data.size());
        for (size_t length = random.below(300); length > 0; --length)
            data.push_back(data[data.size() - distance]);
    }
    return data;
}

Bytes sample_data(test::Random& random, size_t size) {
    switch (random.below(3)) {
    case 0: return random.bytes(size);
    case 1: return made_up_text(random, size);
    default: return skewed_with_repeats(random, size);
    }
}

Bytes deflated_any_way(test::Random& random, const Bytes& data) {
    const int level = random.below(10);
    const int strategy = random.below(Z_FIXED + 1);
    return test::zlib_deflate(data, level, strategy, 1 + random.below(2 * data.size() + 1));
}

TEST(Inflate, AgreesWithZlibAndInsistsOnTheSize) {
    test::Random random;
    for (int trial = 0; trial < 4000; ++trial) {
        const Bytes data = sample_data(random, random.below(trial % 40 == 0 ? 200'000 : trial));
        const Bytes stream = deflated_any_way(random, data);
        ASSERT_TRUE(test::zlib_inflate(stream, data.size()) == data) << trial;
        ASSERT_TRUE(inflated(stream, data.size()) == data) << trial;
        ASSERT_FALSE(inflated(stream, data.size() + 1)) << trial;
        ASSERT_FALSE(!data.empty() && inflated(stream, data.size() - 1)) << trial;
        ASSERT_FALSE(inflated({stream.begin(), stream.end() - 1}, data.size())) << trial;
    }
}

// A stream written field by field.
class Stream {
public:
    // Lowest bit first, as every field but a code is.
    Stream& field(unsigned value, unsigned width) {
        for (unsigned bit = 0; bit < width; ++bit, ++bit_count_) {
            if (bit_count_ % 8 == 0) bytes_.push_back(0);
            bytes_.back() |= (value >> bit & 1) << bit_count_ % 8;
        }
        return *this;
    }

    // Huffman codes as they are written down; blanks set them apart.
    Stream& codes(std::string_view digits) {
        for (const char digit : digits)
            if (digit != ' ') field(digit == '1', 1);
        return *this;
    }

    // In a dynamic block's list of lengths.
    Stream& lengths(std::initializer_list<unsigned> values) {
        constexpr const char* kCodes[] = {"000", "001", "010"};
        for (const unsigned value : values)
            codes(kCodes[value]);
        return *this;
    }
    Stream& repeat_length(unsigned count) { return codes("011").field(count - 3, 2); }
    Stream& zeros(unsigned count) { return codes("100").field(count - 11, 7); }

    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    size_t bit_count_ = 0;
};

Stream final_block(unsigned type) {
    return Stream().field(1, 1).field(type, 2);
}

Stream stored(unsigned length, unsigned complement) {
    return final_block(0).field(0, 5).field(length, 16).field(complement, 16);
}

// Holds an "a", and then `codes`.
Stream fixed(std::string_view codes) {
    return final_block(1).codes("10010001").codes(codes);
}

// Its lengths are spelled in an incomplete code: three bits each for 0, 1, 2, 16 and 18.
Stream dynamic(unsigned literal_count, unsigned distance_count) {
    Stream stream =
        final_block(2).field(literal_count - 257, 5).field(distance_count - 1, 5).field(18 - 4, 4);
    for (const unsigned length : {3, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3})
        stream.field(length, 3);
    return stream;
}

// The same with the lengths up to symbol 255: "a" has the code 0 and no other byte has one.
Stream dynamic_a(unsigned literal_count, unsigned distance_count) {
    return dynamic(literal_count, distance_count).zeros('a').lengths({1}).zeros(138).zeros(20);
}

TEST(Inflate, AcceptsUnusualStreams) {
    const std::tuple<const char*, Stream, std::string> cases[] = {
        {"stored, with bytes after the stream", stored(1, 0xFFFE).field('a', 8).field('b', 8), "a"},
        {"a match that overlaps itself", fixed("0000001 00000 0000000"), "aaaa"},
        {"no distance code", dynamic_a(257, 1).lengths({1, 0}).codes("0 0 1"), "aa"},
        {"incomplete codes", dynamic_a(257, 1).lengths({2, 2}).codes("0 10"), "a"},
        {"a repeat from the literals into the distances",
         dynamic_a(258, 2).lengths({2}).repeat_length(3).codes("0 11 00 10"), "aaaa"},
        {"undefined symbols that are never used",
         dynamic_a(288, 32).lengths({2}).zeros(30).lengths({2}).zeros(31).lengths({1}).codes("0 10"), "a"},
    };
    for (const auto& [what, stream, text] : cases)
        EXPECT_EQ(inflated(stream.bytes(), text.size()), test::bytes_of(text)) << what;
}

TEST(Inflate, RefusesMalformedStreamsWhateverTheSize) {
    const std::pair<const char*, Stream> cases[] = {
        {"no input", Stream()},
        {"block type 3", final_block(3).field(0, 32)},
        {"no final block", Stream().field(0, 8).field(0, 16).field(0xFFFF, 16)},
        {"wrong complement", stored(1, 0xFFFF).field('a', 8)},
        {"stored bytes missing", stored(2, 0xFFFD).field('a', 8)},
        {"no end of block", fixed("")},
        {"a distance before the start", fixed("0000001 00001 0000000")},
        {"length symbol 286", fixed("11000110 00000 0000000")},
        {"distance symbol 30", fixed("0000001 11110 0000000")},
        {"no code for the lengths", final_block(2).field(0, 14).field(0, 12).field(0, 32)},
        {"no literal code", dynamic(257, 1).zeros(138).zeros(119).lengths({1}).field(0, 32)},
        {"a repeat of no length",
         dynamic(257, 1).repeat_length(3).zeros(138).zeros(115).lengths({1, 1}).codes("0")},
        {"a repeat past the last length", dynamic_a(257, 1).lengths({1}).repeat_length(3).codes("0 1")},
        {"too many literal codes", dynamic_a(258, 1).lengths({1, 1, 1}).codes("1")},
        {"too many distance codes", dynamic_a(257, 3).lengths({1, 1, 1, 1}).codes("0 1")},
        {"an unassigned code", dynamic_a(257, 1).lengths({2, 2}).codes("0 11").field(0, 16).codes("10")},
        {"a match without a distance code", dynamic_a(258, 1).lengths({2, 2, 0}).codes("0 11 0 10")},
    };
    for (const auto& [what, stream] : cases)
        for (size_t size = 0; size < 300; ++size)
            EXPECT_FALSE(inflated(stream.bytes(), size)) << what << ", size " << size;
}

} // namespace
