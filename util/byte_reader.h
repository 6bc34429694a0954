// Walks through untrusted bytes from the front without ever passing their end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

using ByteSpan = std::span<const uint8_t>;

inline std::string_view as_text(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class ByteReader {
public:
    explicit ByteReader(ByteSpan bytes) : rest_(bytes) {}

    ByteSpan rest() const { return rest_; }

    // The next `count` bytes; nothing, and no step forward, when fewer are left.
    std::optional<ByteSpan> take(size_t count) {
        if (count > rest_.size()) return std::nullopt;
        const ByteSpan taken = rest_.first(count);
        rest_ = rest_.subspan(count);
        return taken;
    }

    bool skip(size_t count) { return take(count).has_value(); }

private:
    ByteSpan rest_;
};
