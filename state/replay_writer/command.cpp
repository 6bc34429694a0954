// Encoding and decoding of the replay writer's commands.
#include "state/replay_writer/command.h"

namespace zorvat::diagnostics {
namespace {

using Sidecars = ReplayWriter::Sidecars;

// Tests every field against the limit before it allocates for it. The limit is far below 4 GiB, so whatever
// passes also fits its 32-bit length or count.
class PayloadEncoder {
public:
    explicit PayloadEncoder(uint64_t limit) : limit_(limit) {}

    // The count goes in as raw bytes in host order, which is enough for a queue that stays within
    // one process. The cast could cut a huge size short, but the text or pairs that follow would
    // then break the limit, so such a payload is never released.
    bool append_count(size_t count) {
        const auto value = static_cast<uint32_t>(count);
        return append({reinterpret_cast<const char*>(&value), sizeof value});
    }

    bool append_string(std::string_view text) { return append_count(text.size()) && append(text); }

    bool append_pairs(const Sidecars& pairs) {
        for (const auto& [first, second] : pairs)
            if (!append_string(first) || !append_string(second)) return false;
        return true;
    }

    std::string release() { return std::move(payload_); }

private:
    bool append(std::string_view bytes) {
        // The payload never exceeds the limit, so this subtraction cannot wrap, while adding the
        // sizes could. With a limit of 100 and 90 bytes stored, 10 more pass and 11 are refused.
        if (bytes.size() > limit_ - payload_.size()) return false;
        payload_ += bytes;
        return true;
    }

    uint64_t limit_;
    std::string payload_;
};

// `RingView::take` requires its bytes to be there, hence the size test first. The view is
// shortened in place, so the next take starts where this one ended.
bool take_count(RingView& payload, uint32_t& count) {
    if (payload.size() < sizeof count) return false;
    count = payload.take_value<uint32_t>();
    return true;
}

bool take_string(RingView& payload, std::string& text) {
    uint32_t length = 0;
    // The length has already been split off here, so the remaining size is compared with the text
    // alone: a length of 10 with 6 bytes left fails.
    if (!take_count(payload, length) || payload.size() < length) return false;
    text = payload.take(length).to_string();
    return true;
}

bool take_pairs(RingView& payload, uint32_t count, Sidecars& pairs) {
    // The list grows one pair at a time instead of reserving `count` entries, so a count larger
    // than the payload can hold fails at the first missing string.
    for (uint32_t i = 0; i < count; ++i) {
        auto& [first, second] = pairs.emplace_back();
        if (!take_string(payload, first) || !take_string(payload, second)) return false;
    }
    return true;
}

} // namespace

// Only a local view is shortened, so peeking twice gives the same command. The producer publishes
// a command as a whole; a ring that is not empty therefore holds the complete header and payload.
std::optional<Command> peek_command(const ByteRing& ring) {
    RingView unread = ring.unread();
    if (unread.size() == 0) return std::nullopt;
    const auto header = unread.take_value<CommandHeader>();
    return Command{header, unread.take(header.payload_size)};
}

std::optional<std::string> encode_begin(std::string_view path, std::string_view header,
                                        const Sidecars& copies, const Sidecars& writes, uint64_t limit) {
    PayloadEncoder encoder(limit);
    // `decode_begin` must read in exactly this order. A path "a" with an empty header and no pairs
    // takes 5 + 4 + 4 + 4 = 17 bytes.
    if (!encoder.append_string(path) || !encoder.append_string(header)) return std::nullopt;
    if (!encoder.append_count(copies.size()) || !encoder.append_count(writes.size())) return std::nullopt;
    if (!encoder.append_pairs(copies) || !encoder.append_pairs(writes)) return std::nullopt;
    return encoder.release();
}

std::optional<BeginRequest> decode_begin(RingView payload) {
    BeginRequest request;
    uint32_t copy_count = 0, write_count = 0;
    if (!take_string(payload, request.path) || !take_string(payload, request.header)) return std::nullopt;
    if (!take_count(payload, copy_count) || !take_count(payload, write_count)) return std::nullopt;
    if (!take_pairs(payload, copy_count, request.copies)) return std::nullopt;
    if (!take_pairs(payload, write_count, request.writes)) return std::nullopt;
    return request;
}

} // namespace zorvat::diagnostics
