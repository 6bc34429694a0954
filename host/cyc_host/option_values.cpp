// Reads option values from left to right.
#include "host/cyc_host/option_values.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "hardware/hw_timing.h"
#include "host/cyc_host_disk.h"

namespace {

// Reads a value of numbers and separators. Once a step has failed, every later one fails too.
class ValueReader {
public:
    explicit ValueReader(const char* text) : rest_(text) {}

    // The range is checked on the long, before the narrowing, so an oversized value fails instead
    // of wrapping. The result means nothing until so_far() or whole() has confirmed the steps.
    // Where no digits stand, `rest_` stays put.
    int32_t number(int32_t least = INT32_MIN, int32_t most = INT32_MAX) {
        char* end = nullptr;
        const long value = std::strtol(rest_, &end, 10);
        good_ = good_ && end != rest_ && value >= least && value <= most;
        rest_ = end;
        return static_cast<int32_t>(value);
    }

    ValueReader& after(char separator) {
        good_ = good_ && *rest_ == separator;
        // Stepping only over a match keeps `rest_` from passing the terminating null.
        if (good_) ++rest_;
        return *this;
    }

    const char* rest() const { return rest_; }

    // `value`, if every step succeeded.
    template <typename Value>
    std::optional<Value> so_far(Value value) const {
        return good_ ? std::optional(value) : std::nullopt;
    }

    // ... and nothing is left.
    template <typename Value>
    std::optional<Value> whole(Value value) const {
        return *rest_ == '\0' ? so_far(value) : std::nullopt;
    }

private:
    const char* rest_;
    bool good_ = true;
};

} // namespace

// Never fails: text after the digits is ignored, no digits give 0, and larger values stop at the
// 32-bit limits. "12abc" gives 12.
int32_t leading_number(const char* text) {
    return std::clamp<long>(std::strtol(text, nullptr, 10), INT32_MIN, INT32_MAX);
}

uint32_t leading_unsigned(const char* text) {
    return std::min<unsigned long>(std::strtoul(text, nullptr, 10), UINT32_MAX);
}

std::optional<uint32_t> parse_extra_scanlines(const char* text) {
    ValueReader reader(text);
    // A negative number has already failed in the reader, so its unsigned conversion is never
    // returned.
    const uint32_t count = reader.number(0, kMaxExtraScanlines);
    return reader.whole(count);
}

std::optional<FrameRange> parse_frame_range(const char* text) {
    ValueReader reader(text);
    const int32_t first = reader.number(0);
    // The first frame is the least value for the last: "10:10" passes, "10:5" does not.
    const int32_t last = reader.after(':').number(first);
    return reader.whole(FrameRange{first, last});
}

std::optional<FileAtFrame> parse_file_at_frame(const char* text) {
    ValueReader reader(text);
    const int32_t frame = reader.number(0);
    const char* path = reader.after(':').rest();
    // Everything after the first colon is the path, further colons included: "120:a:b" gives frame
    // 120 and "a:b". If the colon is missing, `path` points at unread text, but so_far() refuses
    // it.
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
    // Only the mode has a lower bound here; the three sizes may be any 32-bit numbers, as in
    // "1,256,800,600".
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
    // kNoDiskSide is a valid answer here but means failure when it comes from parse_side, so
    // "none" must be recognised first.
    if (std::string_view(text) == "none") return kNoDiskSide;
    const int32_t side = parse_side(text);
    return side != kNoDiskSide ? std::optional(side) : std::nullopt;
}
