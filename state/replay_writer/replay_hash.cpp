// The streaming hash of replay files. Its values are stored in recordings, so it must never change.
#include "state/replay_writer.h"

#include <bit>
#include <span>

#include "util/byte_order.h"

namespace zorvat::diagnostics {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4F;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9;
constexpr size_t kWordSize = sizeof(uint64_t);

// Multiplying carries bits only upwards; the shifts bring the high ones back down, so that late
// input reaches the whole result. Each step is reversible, so different inputs stay different.
uint64_t avalanche(uint64_t hash) {
    hash = (hash ^ (hash >> 33)) * kPrime2;
    hash = (hash ^ (hash >> 29)) * kPrime3;
    return hash ^ (hash >> 32);
}

} // namespace

void ReplayHash::fold(const uint8_t* word) {
    lane_ = std::rotl(lane_ + load_le<uint64_t>(word) * kPrime2, 31) * kPrime1;
}

void ReplayHash::update(const void* data, uint64_t size) {
    total_ += size;
    std::span bytes(static_cast<const uint8_t*>(data), size);
    while (!bytes.empty()) {
        // Whole words may skip the buffer only while it is empty, or the word boundaries would
        // depend on the split. After an update of 3 bytes, one of 13 first spends 5 on the pending
        // word, then folds 8 directly, just as 16 bytes at once would fold.
        if (pending_count_ == 0 && bytes.size() >= kWordSize) {
            fold(bytes.data());
            bytes = bytes.subspan(kWordSize);
            continue;
        }
        pending_[pending_count_] = bytes.front();
        pending_count_ = (pending_count_ + 1) % kWordSize;
        if (pending_count_ == 0) fold(pending_.data());
        bytes = bytes.subspan(1);
    }
}

uint64_t ReplayHash::finish() const {
    uint64_t hash = (total_ * kPrime1) ^ lane_;
    // Bytes past `pending_count_` are left over from an earlier word and must stay out. Nothing is
    // modified, so updates may continue after a `finish`.
    for (const uint8_t byte : std::span(pending_).first(pending_count_))
        hash = std::rotl(hash ^ (byte * kPrime3), 11) * kPrime1;
    return avalanche(hash);
}

uint64_t replay_hash(const void* data, uint64_t size) {
    ReplayHash hash;
    hash.update(data, size);
    return hash.finish();
}

} // namespace zorvat::diagnostics
