// Formatted output for the crash path, where printf and the allocator are out of bounds.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string_view>

#include "util/file.h"

namespace session_log {

struct Decimal {
    uint64_t value;
};
struct Hex {
    uint64_t value;
    int min_digits = 1;
};

class SignalSafeWriter {
public:
    explicit SignalSafeWriter(int descriptor) : descriptor_(descriptor) {}

    SignalSafeWriter& operator<<(char character) {
        if (used_ == sizeof buffer_) flush();
        buffer_[used_++] = character;
        return *this;
    }

    SignalSafeWriter& operator<<(std::string_view text) {
        for (const char character : text)
            *this << character;
        return *this;
    }

    SignalSafeWriter& operator<<(Decimal number) { return digits(number.value, 10, 1); }
    SignalSafeWriter& operator<<(Hex number) { return digits(number.value, 16, number.min_digits); }

    // Returns 0, or the error of the first write that ever failed.
    int flush() {
        if (error_ == 0 && !file_write_all(descriptor_, buffer_, used_)) error_ = errno;
        used_ = 0;
        return error_;
    }

private:
    SignalSafeWriter& digits(uint64_t value, unsigned base, int min_digits) {
        if (value >= base || min_digits > 1) digits(value / base, base, min_digits - 1);
        return *this << "0123456789ABCDEF"[value % base];
    }

    int descriptor_;
    int error_ = 0;
    size_t used_ = 0;
    char buffer_[1024];
};

} // namespace session_log
