// Shares, as reports print them.
#pragma once

#include <cstdint>

// 0 when there is no whole.
constexpr double percent_of(uint64_t share, uint64_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(share) * 100.0 / static_cast<double>(whole);
}
