// Made-up data that is the same on every run.
#pragma once

#include <random>

#include "tests/support/files.h"

namespace test {

class Random {
public:
    explicit Random(uint32_t seed = 1) : engine_(seed) {}

    // 0 to `bound` - 1.
    size_t below(size_t bound) { return engine_() % bound; }

    Bytes bytes(size_t size) {
        Bytes result(size);
        for (uint8_t& byte : result)
            byte = below(256);
        return result;
    }

    // `original` with one bit flipped, one byte replaced or its end cut off. It must not be empty.
    Bytes damaged(Bytes original) {
        const size_t at = below(original.size());
        switch (below(3)) {
        case 0: original[at] ^= 1 << below(8); break;
        case 1: original[at] += 1 + below(255); break;
        default: return {original.begin(), original.begin() + at}; // a new block, so that ASan guards its end
        }
        return original;
    }

private:
    std::mt19937 engine_;
};

} // namespace test
