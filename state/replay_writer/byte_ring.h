// A bounded lock-free queue of bytes between one producer thread and one consumer thread.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zorvat::diagnostics {

// A run of bytes inside the ring: two stretches of memory when it wraps around the end, else one.
class RingView {
public:
    using Stretch = std::span<const uint8_t>;

    RingView(Stretch first, Stretch second) : stretches_{first, second} {}

    const std::array<Stretch, 2>& stretches() const { return stretches_; }
    uint64_t size() const { return stretches_[0].size() + stretches_[1].size(); }

    // Splits off the first `count` bytes, which must be there.
    RingView take(uint64_t count) {
        auto& [first, second] = stretches_;
        const uint64_t from_first = std::min<uint64_t>(count, first.size());
        const RingView taken(first.first(from_first), second.first(count - from_first));
        first = first.subspan(from_first);
        second = second.subspan(count - from_first);
        return taken;
    }

    template <typename Value>
    Value take_value() {
        Value value;
        take(sizeof value).copy_to(&value);
        return value;
    }

    std::string to_string() const {
        std::string text(size(), '\0');
        copy_to(text.data());
        return text;
    }

private:
    void copy_to(void* destination) const {
        auto* next = static_cast<uint8_t*>(destination);
        for (const Stretch stretch : stretches_)
            next = std::copy(stretch.begin(), stretch.end(), next);
    }

    std::array<Stretch, 2> stretches_;
};

// One byte always stays empty, so that equal indices can only mean an empty ring.
class ByteRing {
public:
    // Filling the memory now spares the producer its page faults later.
    explicit ByteRing(uint64_t capacity) : bytes_(capacity) {}

    uint64_t capacity() const { return bytes_.size(); }
    uint64_t free_bytes() const { return capacity() - 1 - used_bytes(); }
    bool empty() const { return used_bytes() == 0; }

    // Producer. What is put or skipped must fit, and reaches the consumer only once it is published.
    void put(const void* data, uint64_t size) {
        const auto* source = static_cast<const uint8_t*>(data);
        const uint64_t before_end = std::min(size, capacity() - write_index_);
        std::copy_n(source, before_end, bytes_.data() + write_index_);
        std::copy_n(source + before_end, size - before_end, bytes_.data());
        skip(size);
    }
    void skip(uint64_t size) { write_index_ = (write_index_ + size) % capacity(); }
    void publish() { published_index_.store(write_index_, std::memory_order_release); }

    // Consumer. The view stays valid until its bytes are consumed.
    RingView unread() const {
        const RingView::Stretch all(bytes_);
        return RingView(all.subspan(read_index_.load(std::memory_order_relaxed)), all).take(used_bytes());
    }
    void consume(uint64_t size) {
        const uint64_t next = (read_index_.load(std::memory_order_relaxed) + size) % capacity();
        read_index_.store(next, std::memory_order_release);
    }

private:
    uint64_t used_bytes() const {
        const uint64_t read = read_index_.load(std::memory_order_acquire);
        const uint64_t published = published_index_.load(std::memory_order_acquire);
        return (capacity() + published - read) % capacity();
    }

    std::vector<uint8_t> bytes_;
    std::atomic<uint64_t> read_index_ = 0;      // written by the consumer
    std::atomic<uint64_t> published_index_ = 0; // written by the producer
    uint64_t write_index_ = 0;                  // the producer's own
};

} // namespace zorvat::diagnostics
