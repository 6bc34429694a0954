// How a request to the replay writer lies in its queue: a fixed header, then a payload.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "state/replay_writer.h"
#include "state/replay_writer/byte_ring.h"

namespace zorvat::diagnostics {

// With the payload of each.
enum class CommandKind : uint32_t {
    kBegin = 1,       // see encode_begin
    kSnapshot = 2,    // the checkpoint
    kLine = 3,        // the text
    kFrame = 4,       // the parts that changed, one after another
    kRemove = 5,      // the path
    kEnd = 6,         // none
    kSnapshotRaw = 7, // the checkpoint
    kPost = 8,        // an owning pointer to a PostedJob, then the reserve, which is never written
};

using PostedJob = std::function<void()>;

struct CommandHeader {
    CommandKind kind{};
    uint32_t part_count = 0; // kFrame
    uint64_t payload_size = 0;
    uint64_t frame_number = 0; // kFrame
    uint32_t tag = 0;          // kSnapshot
    uint32_t reserved_28 = 0;
    std::array<uint64_t, ReplayWriter::kMaxParts> part_sizes{}; // kFrame; 0 for an unchanged part
    uint32_t unchanged_mask = 0;                                // kFrame; bit i for part i
    uint32_t reserved_132 = 0;
};

constexpr uint64_t kCommandHeaderSize = 136;
static_assert(sizeof(CommandHeader) == kCommandHeaderSize && offsetof(CommandHeader, part_sizes) == 32,
              "callers size their queues and checkpoints by the cost of a command");

struct Command {
    CommandHeader header;
    RingView payload;

    uint64_t size() const { return kCommandHeaderSize + header.payload_size; }
};

// The oldest command of the ring, which stays there until its `size` is consumed.
std::optional<Command> peek_command(const ByteRing& ring);

struct BeginRequest {
    std::string path, header;
    ReplayWriter::Sidecars copies, writes;
};

// The path, the header, the two counts and every pair of both lists; a string is its 32-bit length and its
// bytes. Nothing when that would come to more than `limit` bytes.
std::optional<std::string> encode_begin(std::string_view path, std::string_view header,
                                        const ReplayWriter::Sidecars& copies,
                                        const ReplayWriter::Sidecars& writes, uint64_t limit);
// Nothing when a length runs past the end of the payload.
std::optional<BeginRequest> decode_begin(RingView payload);

} // namespace zorvat::diagnostics
