// The replay writer's producing side: checks each request and copies it into the ring.
#include "state/replay_writer.h"

#include <span>
#include <system_error>
#include <thread>

#include "state/replay_writer/channel.h"
#include "state/replay_writer/command.h"

namespace zorvat::diagnostics {
namespace {

using Format = ReplayWriter::Format;
using Part = ReplayWriter::Part;
using Status = ReplayWriter::Status;

// A command without payload, plus the byte that the ring keeps empty.
constexpr uint64_t kMinCapacity = kCommandHeaderSize + 1;
constexpr uint64_t kMaxCapacity = 32 * 1024 * 1024;
constexpr std::chrono::milliseconds kDrainPoll{1};

uint64_t default_capacity(Format format) {
    return format == Format::kState ? kMaxCapacity : kMaxCapacity / 2;
}

const char* status_text(Status status) {
    switch (status) {
    case Status::kReady: break;
    case Status::kQueueFull: return "replay disk writer fell behind; bounded queue full";
    case Status::kInvalid: return "invalid or oversized replay write";
    case Status::kWriteFailed: return "replay file write failed";
    }
    return nullptr;
}

// The bytes that the changed parts add up to; nothing when that is above `limit` or a part has no data.
std::optional<uint64_t> payload_size(std::span<const Part> parts, uint64_t limit) {
    uint64_t total = 0;
    for (const Part& part : parts) {
        if (part.unchanged) continue;
        // `total` never exceeds `limit`, so the subtraction cannot wrap as a sum could: with a
        // limit of 100 and 90 counted, a part of 20 is refused because 20 > 10. An empty part may
        // have null data.
        if (part.size > limit - total || (part.size != 0 && !part.data)) return std::nullopt;
        total += part.size;
    }
    return total;
}

} // namespace

struct ReplayWriter::Impl {
    Impl(Format file_format, uint64_t capacity) : format(file_format), channel(capacity) {}

    // The environment is read by the creating thread: the worker would race with a setenv.
    void start() { worker = std::thread(&Impl::run, this, WorkerDelays::from_environment()); }
    void run(WorkerDelays delays) { run_worker(channel, format, delays); }

    // The largest payload that fits an empty ring, 863 bytes for a capacity of 1000. A larger one
    // would never fit, however long the caller waits, which is why `queue` latches it as invalid
    // instead of reporting a full queue.
    uint64_t max_payload() const { return channel.ring.capacity() - kMinCapacity; }
    bool accepting() const { return !channel.stop_requested && channel.status == Status::kReady; }

    bool refuse_as_invalid() {
        channel.latch(Status::kInvalid);
        return false;
    }

    // Calling a segment's method outside a segment latches, so every later command is refused too.
    bool require_segment() { return segment_open || refuse_as_invalid(); }

    bool require_room(uint64_t payload) {
        const uint64_t size = kCommandHeaderSize + payload;
        const bool fits = size <= channel.ring.free_bytes();
        // Remembers the shortage for `status`, and clears it once a command fits. A payload of 200
        // that finds no room leaves 336 here. Relaxed order is enough because no other data
        // depends on this number.
        needed_bytes.store(fits ? 0 : size, std::memory_order_relaxed);
        return fits;
    }

    // Every check comes before the first `put`, since bytes put into the ring cannot be taken
    // back. The single `publish` at the end keeps the worker from seeing half a command.
    bool queue(CommandHeader header, std::span<const Part> parts) {
        if (!accepting()) return false;
        const std::optional<uint64_t> payload = payload_size(parts, max_payload());
        if (!payload) return refuse_as_invalid();
        if (!require_room(*payload)) return false;

        header.payload_size = *payload;
        channel.ring.put(&header, sizeof header);
        for (const Part& part : parts)
            if (!part.unchanged) channel.ring.put(part.data, part.size);
        channel.ring.publish();
        return true;
    }

    bool queue(const CommandHeader& header, const void* data, uint64_t size) {
        const Part whole{data, size};
        return queue(header, std::span(&whole, 1));
    }

    const Format format;
    WriterChannel channel;
    std::atomic<uint64_t> needed_bytes = 0; // by the last command, if it was refused for want of room
    // Follows the commands accepted, not what the worker has done, and belongs to the recording
    // thread alone; hence no atomic.
    bool segment_open = false;
    std::thread worker; // joinable until the shutdown
    const char* final_error = nullptr;
};

std::unique_ptr<ReplayWriter> ReplayWriter::create_with_capacity(Format format, uint64_t capacity) {
    if (capacity == 0) capacity = default_capacity(format);
    // An enum can hold a number outside its names when cast from an integer, so the format is
    // tested as well.
    if (format > Format::kSav || capacity < kMinCapacity || capacity > kMaxCapacity) return nullptr;

    std::unique_ptr<ReplayWriter> writer(new ReplayWriter(std::make_unique<Impl>(format, capacity)));
    try {
        writer->impl_->start();
    } catch (const std::system_error&) {
        // The writer is destroyed here without a thread; `shutdown` copes because the worker is
        // not joinable.
        return nullptr;
    }
    return writer;
}

ReplayWriter::ReplayWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ReplayWriter::~ReplayWriter() {
    shutdown();
}

bool ReplayWriter::begin(std::string_view path, std::string_view header, const Sidecars& copies,
                         const Sidecars& writes) {
    // `queue` asks this again; asking first spares encoding a request that would be refused
    // anyway.
    if (!impl_->accepting()) return false;
    const std::optional<std::string> payload =
        encode_begin(path, header, copies, writes, impl_->max_payload());
    if (!payload) return impl_->refuse_as_invalid();
    if (!impl_->queue({.kind = CommandKind::kBegin}, payload->data(), payload->size())) return false;
    // Set only after the command is accepted, so a `begin` refused by a full queue leaves the
    // state as it was and can be repeated.
    impl_->segment_open = true;
    return true;
}

bool ReplayWriter::remove(std::string_view path) {
    return impl_->queue({.kind = CommandKind::kRemove}, path.data(), path.size());
}

bool ReplayWriter::post(std::function<void()> job, uint64_t reserve) {
    ByteRing& ring = impl_->channel.ring;
    const uint64_t limit = impl_->max_payload();
    // `reserve` is compared with the limit first, so that `limit - reserve` cannot wrap.
    if (!job || reserve > limit || limit - reserve < sizeof(PostedJob*)) {
        // More than can ever be free: the queue counts as full until another command is accepted.
        impl_->needed_bytes.store(ring.capacity(), std::memory_order_relaxed);
        return false;
    }
    const CommandHeader header{.kind = CommandKind::kPost, .payload_size = sizeof(PostedJob*) + reserve};
    // Both tests precede the allocation, so a refused job is never handed to the ring. With 8-byte
    // pointers, a reserve of 1000 needs 136 + 8 + 1000 = 1144 bytes.
    if (!impl_->accepting() || !impl_->require_room(header.payload_size)) return false;

    // From here the ring's consumer must free the job: the worker, or `shutdown` for what the
    // worker left behind.
    PostedJob* const owned_by_ring = new PostedJob(std::move(job));
    ring.put(&header, sizeof header);
    ring.put(&owned_by_ring, sizeof owned_by_ring);
    ring.skip(reserve);
    ring.publish();
    return true;
}

bool ReplayWriter::snapshot(const void* data, uint64_t size, char tag) {
    // The cast to an unsigned byte keeps a negative `char` from being sign-extended: 0xE9 stays
    // 0xE9 and does not become 0xFFFFFFE9.
    return impl_->require_segment() &&
           impl_->queue({.kind = CommandKind::kSnapshot, .tag = static_cast<uint8_t>(tag)}, data, size);
}

bool ReplayWriter::snapshot_raw(const void* data, uint64_t size) {
    return impl_->require_segment() && impl_->queue({.kind = CommandKind::kSnapshotRaw}, data, size);
}

bool ReplayWriter::line(std::string_view text) {
    return impl_->require_segment() && impl_->queue({.kind = CommandKind::kLine}, text.data(), text.size());
}

bool ReplayWriter::frame(uint64_t number, const Part* parts, uint32_t count) {
    if (!impl_->require_segment()) return false;
    // Must come before the loop, which indexes the fixed `part_sizes` array by `i`.
    if (count > kMaxParts || (count != 0 && !parts)) return impl_->refuse_as_invalid();

    CommandHeader header{.kind = CommandKind::kFrame, .part_count = count, .frame_number = number};
    for (uint32_t i = 0; i < count; ++i) {
        // The mask tells an unchanged part from a changed but empty one, since both have size 0.
        // With parts 1 and 3 unchanged it is 2 + 8 = 10.
        if (parts[i].unchanged)
            header.unchanged_mask |= 1u << i;
        else
            header.part_sizes[i] = parts[i].size;
    }
    return impl_->queue(header, std::span(parts, count));
}

bool ReplayWriter::end() {
    if (!impl_->require_segment() || !impl_->queue({.kind = CommandKind::kEnd}, {})) return false;
    // A refused `end` leaves the segment open, so it can be tried again when the queue has room.
    impl_->segment_open = false;
    return true;
}

Status ReplayWriter::status() const {
    const Status latched = impl_->channel.status;
    if (latched != Status::kReady) return latched;
    // Compared with the space free now, so the state clears as the worker consumes: 336 needed
    // with 300 free is full, with 336 free it is ready. An oversized `post` stores the whole
    // capacity, which free space never reaches.
    const bool behind = impl_->needed_bytes.load(std::memory_order_relaxed) > free_bytes();
    return behind ? Status::kQueueFull : Status::kReady;
}

const char* ReplayWriter::error() const {
    return status_text(status());
}

uint64_t ReplayWriter::free_bytes() const {
    return impl_->channel.ring.free_bytes();
}

void ReplayWriter::drain() {
    // The status is tested too because a failed worker no longer empties the ring, and waiting for
    // that would never end.
    while (!impl_->channel.ring.empty() && impl_->channel.status == Status::kReady)
        std::this_thread::sleep_for(kDrainPoll);
}

const char* ReplayWriter::shutdown() {
    // False after the first call, so a repeated shutdown, such as the destructor's, just returns
    // the stored text.
    if (impl_->worker.joinable()) {
        impl_->channel.stop_requested = true;
        // Once joined, the worker no longer reads the ring, which makes this thread its consumer
        // and lets it discard the rest.
        impl_->worker.join();
        // A command can slip in just as the worker fails; a job among those still has to be freed.
        discard_commands(impl_->channel.ring);
        impl_->final_error = status_text(impl_->channel.status);
    }
    return impl_->final_error;
}

} // namespace zorvat::diagnostics
