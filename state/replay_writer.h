// The background file writer of a recording. Every request is copied into a bounded queue and carried out in
// order by a worker thread, so the thread that records never waits for the disk.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorvat::diagnostics {

// --- replay_writer/replay_hash.cpp ---

// The 64-bit hash of checkpoint and frame lines. How the input is split between updates does not matter.
class ReplayHash {
public:
    void update(const void* data, uint64_t size);
    uint64_t finish() const;

private:
    void fold(const uint8_t* word);

    uint64_t lane_ = 0x9E3779B185EBCA87;
    uint64_t total_ = 0;
    std::array<uint8_t, 8> pending_{}; // bytes that do not make a whole word yet
    uint32_t pending_count_ = 0;
};

uint64_t replay_hash(const void* data, uint64_t size);

// --- replay_writer/replay_writer.cpp ---

// A segment is a text file with a blob file of checkpoints beside it. One thread makes every call, except
// that `status`, `error` and `free_bytes` may be asked from any.
class ReplayWriter {
public:
    enum class Format : uint32_t {
        kState = 0,       // ".state" blobs; ReplayHash throughout; tagged checkpoint lines
        kRotatingSav = 1, // ".sav" blobs; FNV-1a for checkpoints; keeps two older generations of a segment
        kSav = 2,         // ".sav" blobs; FNV-1a throughout
    };

    enum class Status : uint32_t {
        kReady = 0,
        kQueueFull = 1,   // the last refused command would still not fit; passes by itself
        kInvalid = 2,     // latched: a request that can never be met; what was queued is still written
        kWriteFailed = 3, // latched: the worker has dropped the rest of the queue and ended
    };
    static constexpr bool is_latched(Status status) { return status >= Status::kInvalid; }

    // One hashed item of a frame line. An unchanged one repeats the last hash written in its position.
    struct Part {
        const void* data = nullptr;
        uint64_t size = 0;
        bool unchanged = false;
    };
    static constexpr uint32_t kMaxParts = 12;

    // A file beside a segment: (source path, destination) to copy, or (contents, destination) to write. A
    // copy reads a regular file only: whatever else stands at its source is noted beside the segment, unread.
    using Sidecar = std::pair<std::string, std::string>;
    using Sidecars = std::vector<Sidecar>;

    // For tests, which hold the worker up on a pipe named as a copy's source: while set, a copy's source may
    // be of any kind, and a pipe is copied until its writer closes it.
    static inline std::atomic<bool> copies_wait_on_pipes = false;

    // `capacity` is the size of the queue, from 137 bytes to 32 MiB, or 0 for the format's default. Null when
    // an argument is out of range or no thread can be started.
    static std::unique_ptr<ReplayWriter> create_with_capacity(Format format, uint64_t capacity);
    static std::unique_ptr<ReplayWriter> create(Format format) { return create_with_capacity(format, 0); }
    ~ReplayWriter();

    // Each of these answers at once whether the command was queued; `status` says why it was not.
    bool begin(std::string_view path, std::string_view header, const Sidecars& copies,
               const Sidecars& writes);
    bool remove(std::string_view path);
    // Runs `job` on the worker, with the files flushed; an exception from it counts as a failed write.
    // `reserve` bytes of the queue are held until then, so that the memory the job owns is bounded too.
    bool post(std::function<void()> job, uint64_t reserve);

    // The same, and valid only between `begin` and `end`.
    bool snapshot(const void* data, uint64_t size, char tag); // a checkpoint and its hash line
    bool snapshot_raw(const void* data, uint64_t size);       // a checkpoint alone
    bool line(std::string_view text);                         // written as it is; bring your own newline
    bool frame(uint64_t number, const Part* parts, uint32_t count);
    bool end();

    Status status() const;
    const char* error() const; // null for kReady
    uint64_t free_bytes() const;

    // Waits until the queue is empty or a status is latched. The files may still be buffered.
    void drain();
    // Waits for everything queued and closes the files. Returns the text of a latched status, or null.
    const char* shutdown();

private:
    struct Impl;
    explicit ReplayWriter(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

} // namespace zorvat::diagnostics
