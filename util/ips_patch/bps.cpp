// BPS: actions that build the target front to back from the source, the patch and the target so far.
#include "util/byte_order.h"
#include "util/crc32.h"
#include "util/ips_patch/formats.h"

namespace {

// The footer: three little-endian CRC-32 values.
constexpr size_t kSourceCrcAt = 0;
constexpr size_t kTargetCrcAt = 4;
constexpr size_t kPatchCrcAt = 8;
constexpr size_t kFooterSize = 12;

constexpr uint8_t kLastByteOfNumber = 0x80;
constexpr uint64_t kNumberBase = 128;

enum Kind { kSourceRead, kTargetRead, kSourceCopy, kTargetCopy };

// One checked action: `length` bytes go to the target's offset `to`.
struct Action {
    size_t to = 0;
    size_t length = 0;
    const uint8_t* bytes = nullptr; // in the source or the patch; null: from the target's offset `from`
    size_t from = 0;
};

// Every byte after the first also adds its weight, so that no value has two spellings. Nothing beyond 64
// bits is accepted, which also rules out an eleventh byte.
std::optional<uint64_t> read_number(ByteReader& reader) {
    uint64_t value = 0;
    uint64_t weight = 1;
    while (const auto next = reader.take(1)) {
        const uint8_t byte = next->front();
        uint64_t term;
        if (__builtin_mul_overflow(byte % kNumberBase, weight, &term)) break;
        if (__builtin_add_overflow(value, term, &value)) break;
        if (byte & kLastByteOfNumber) return value;
        if (__builtin_mul_overflow(weight, kNumberBase, &weight)) break;
        if (__builtin_add_overflow(value, weight, &value)) break;
    }
    return std::nullopt;
}

// Decodes the actions and checks each against the bounds of what it reads and writes.
class ActionReader {
public:
    ActionReader(ByteSpan source, ByteSpan actions, size_t target_size)
        : source_(source), reader_(actions), target_size_(target_size) {}

    // True when the actions fill the target exactly and no byte of them is left over.
    bool for_each(auto&& visit) {
        while (written_ < target_size_) {
            const auto action = next();
            if (!action) return false;
            visit(*action);
            written_ += action->length;
        }
        return reader_.rest().empty();
    }

private:
    std::optional<Action> next() {
        const auto word = read_number(reader_);
        if (!word) return std::nullopt;
        const size_t length = (*word >> 2) + 1;
        if (length > target_size_ - written_) return std::nullopt;

        switch (static_cast<Kind>(*word & 3)) {
        case kSourceRead: return from_source(written_, length);
        case kTargetRead: return from_reader(reader_, length);
        case kSourceCopy: return from_source(move_cursor(source_cursor_, length), length);
        case kTargetCopy: return from_target(move_cursor(target_cursor_, length), length);
        }
        return std::nullopt;
    }

    // Applies a copy's signed step to its cursor, moves it on past the copy and returns where the copy
    // starts.
    std::optional<size_t> move_cursor(size_t& cursor, size_t length) {
        const auto step = read_number(reader_);
        if (!step) return std::nullopt;
        const bool backwards = *step & 1;
        const size_t distance = *step >> 1;
        if (distance > (backwards ? cursor : SIZE_MAX - cursor)) return std::nullopt;
        const size_t start = backwards ? cursor - distance : cursor + distance;
        cursor = start + length;
        return start;
    }

    std::optional<Action> from_reader(ByteReader& reader, size_t length) const {
        const auto bytes = reader.take(length);
        if (!bytes) return std::nullopt;
        return Action{.to = written_, .length = length, .bytes = bytes->data()};
    }

    std::optional<Action> from_source(std::optional<size_t> start, size_t length) const {
        ByteReader reader(source_);
        if (!start || !reader.skip(*start)) return std::nullopt;
        return from_reader(reader, length);
    }

    std::optional<Action> from_target(std::optional<size_t> start, size_t length) const {
        if (!start || *start >= written_) return std::nullopt;
        return Action{.to = written_, .length = length, .from = *start};
    }

    ByteSpan source_;
    ByteReader reader_;
    size_t target_size_;
    size_t written_ = 0;
    size_t source_cursor_ = 0;
    size_t target_cursor_ = 0;
};

// Byte by byte, because a copy that runs into its own output is how BPS spells a repeat.
void perform(const Action& action, uint8_t* target) {
    const uint8_t* from = action.bytes ? action.bytes : target + action.from;
    for (size_t i = 0; i < action.length; ++i)
        target[action.to + i] = from[i];
}

bool has_crc(ByteSpan bytes, ByteSpan footer, size_t crc_at) {
    return zorvatui_crc32_compute(bytes.data(), bytes.size()) == load_le<uint32_t>(&footer[crc_at]);
}

} // namespace

PatchedImage bps_decode(ByteSpan source, ByteSpan patch) {
    if (!as_text(patch).starts_with(kBpsSignature) || patch.size() < kBpsSignature.size() + kFooterSize)
        return {};
    const ByteSpan footer = patch.last(kFooterSize);
    if (!has_crc(patch.first(patch.size() - sizeof(uint32_t)), footer, kPatchCrcAt)) return {};
    if (!has_crc(source, footer, kSourceCrcAt)) return {};

    ByteReader body(patch.first(patch.size() - kFooterSize).subspan(kBpsSignature.size()));
    const auto source_size = read_number(body);
    const auto target_size = read_number(body);
    const auto metadata_size = read_number(body);
    if (source_size != source.size() || !target_size || *target_size > kPatchedImageLimit || !metadata_size ||
        !body.skip(*metadata_size))
        return {};
    if (!ActionReader(source, body.rest(), *target_size).for_each([](const Action&) {})) return {};

    PatchedImage image = PatchedImage::zeroed(*target_size);
    if (!image.bytes) return {};
    const auto write = [&](const Action& action) { perform(action, image.bytes.get()); };
    ActionReader(source, body.rest(), *target_size).for_each(write);
    if (!has_crc({image.bytes.get(), image.size}, footer, kTargetCrcAt)) return {};
    return image;
}
