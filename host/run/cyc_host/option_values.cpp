// Reads option values from left to right.
#include "host/run/cyc_host/option_values.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "hardware/hw_timing.h"
#include "host/base/script_text.h"
#include "host/game/cyc_host_disk.h"

namespace {

// Reads a value of numbers and separators. Once a step has failed, every later one fails too.
class ValueReader {
public:
    explicit ValueReader(const char* text) : rest_(text) {}

    // Failure is remembered in `good_`, not in the result: unreadable text gives 0, and a number
    // out of range is returned as it is. Callers must therefore hand their values through so_far()
    // or whole() before using them.
    int32_t number(int32_t least = INT32_MIN, int32_t most = INT32_MAX) {
        const std::optional<int32_t> value = script_take_number(&rest_);
        good_ = good_ && value && *value >= least && *value <= most;
        return value.value_or(0);
    }

    // Consumes the separator only while all is well, and returns the reader so that the next
    // number can be chained on.
    ValueReader& after(char separator) {
        good_ = good_ && rest_.starts_with(separator);
        if (good_) rest_.remove_prefix(1);
        return *this;
    }

    // Points into the original argument, so the text must outlive whoever keeps the pointer.
    const char* rest() const { return rest_.data(); }

    // `value`, if every step succeeded.
    template <typename Value>
    std::optional<Value> so_far(Value value) const {
        return good_ ? std::optional(value) : std::nullopt;
    }

    // ... and nothing is left.
    template <typename Value>
    std::optional<Value> whole(Value value) const {
        return rest_.empty() ? so_far(value) : std::nullopt;
    }

private:
    std::string_view rest_; // always runs to the terminator
    bool good_ = true;
};

} // namespace

namespace {

std::optional<uint64_t> parse_digits(const char* text, uint64_t most) {
    const std::string_view digits = text;
    // 4294967295, the largest limit used, has ten digits, so the length test cuts off no value in
    // plain form and keeps strtoull far from overflow. Leading zeros count towards the ten.
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const uint64_t value = std::strtoull(text, nullptr, 10);
    return value <= most ? std::optional(value) : std::nullopt;
}

} // namespace

std::optional<int32_t> parse_frame_count(const char* text) {
    const std::optional<uint64_t> value = parse_digits(text, INT32_MAX);
    return value ? std::optional(int32_t(*value)) : std::nullopt;
}

std::optional<uint32_t> parse_whole_unsigned(const char* text) {
    const std::optional<uint64_t> value = parse_digits(text, UINT32_MAX);
    return value ? std::optional(uint32_t(*value)) : std::nullopt;
}

std::optional<uint32_t> parse_extra_scanlines(const char* text) {
    ValueReader reader(text);
    const uint32_t count = reader.number(0, kMaxExtraScanlines);
    return reader.whole(count);
}

std::optional<FrameRange> parse_frame_range(const char* text) {
    ValueReader reader(text);
    const int32_t first = reader.number(0);
    // The first frame is the least value allowed for the last: "10:10" is a range of one frame,
    // and "10:5" is refused.
    const int32_t last = reader.after(':').number(first);
    return reader.whole(FrameRange{first, last});
}

std::optional<FileAtFrame> parse_file_at_frame(const char* text) {
    ValueReader reader(text);
    const int32_t frame = reader.number(0);
    // All that follows the first colon is the path, further colons included: "120:a:b" gives frame
    // 120 and path "a:b". That is why so_far() is used and not whole(), which would demand that
    // nothing is left.
    const char* path = reader.after(':').rest();
    return *path != '\0' ? reader.so_far(FileAtFrame{path, frame}) : std::nullopt;
}

std::optional<PixelSize> parse_pixel_size(const char* text) {
    ValueReader reader(text);
    const int32_t width = reader.number(1);
    const int32_t height = reader.after('x').number(1);
    return reader.so_far(PixelSize{width, height});
}

std::optional<ReplayVideo> parse_replay_video(const char* text) {
    ValueReader reader(text);
    ReplayVideo video;
    // The reader moves through the text, so these statements must keep the order of the fields in
    // it. Only the mode has a lower limit.
    video.mode = reader.number(0);
    video.width = reader.after(',').number();
    video.drawable.width = reader.after(',').number();
    video.drawable.height = reader.after(',').number();
    return reader.whole(video);
}

std::optional<int32_t> parse_view_mode(const char* text) {
    ValueReader reader(text);
    const int32_t mode = reader.number(0);
    return reader.whole(mode);
}

std::optional<int32_t> parse_boot_side(const char* text) {
    // "none" must be caught before parse_side, whose kNoDiskSide result means a refusal below.
    // Here the same constant is a valid answer.
    if (std::string_view(text) == "none") return kNoDiskSide;
    const int32_t side = parse_side(text);
    return side != kNoDiskSide ? std::optional(side) : std::nullopt;
}
