// Builds a block of a binary file field by field.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "util/byte_order.h"

class ByteWriter {
public:
    ByteWriter& byte(uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }

    template <std::unsigned_integral Word>
    ByteWriter& le(Word value) {
        store_le(grow(sizeof value), value);
        return *this;
    }

    template <std::unsigned_integral Word>
    ByteWriter& be(Word value) {
        store_be(grow(sizeof value), value);
        return *this;
    }

    ByteWriter& bytes(std::span<const uint8_t> values);
    ByteWriter& text(std::string_view characters);

    std::span<const uint8_t> view() const { return bytes_; }
    // Returns whether the stream took every byte.
    bool write_to(FILE* file) const;

private:
    // Returns where the new bytes begin.
    uint8_t* grow(size_t count);

    std::vector<uint8_t> bytes_;
};
