// The files of one segment, as the replay writer's thread writes them in each of the three formats.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/replay_writer.h"
#include "state/replay_writer/command.h"
#include "util/file.h"

namespace zorvat::diagnostics {

// Added to a copied sidecar's name for the note that stands in for a source that could not be read.
inline constexpr const char* kUnreadSuffix = ".unread";

// --- segment_files.cpp ---

// Every operation answers false when a file fails, or when one that it needs is not open.
class SegmentFiles {
public:
    explicit SegmentFiles(ReplayWriter::Format format) : format_(format) {}

    bool is_open() const { return text_ != nullptr; }

    bool begin(const BeginRequest& request);
    bool write_text(RingView text);
    bool write_blob(RingView bytes);
    bool write_checkpoint(RingView bytes, char tag);
    bool write_frame(const CommandHeader& header, RingView changed_parts);

    // The blob goes first, so that no line on the disk describes a checkpoint that is not.
    bool flush();
    bool close();

private:
    using StreamBuffer = std::array<char, 65536>;

    bool open(const std::string& path);

    const ReplayWriter::Format format_;
    StreamBuffer text_buffer_, blob_buffer_; // must outlive the streams
    FileHandle text_, blob_;
    uint64_t blob_offset_ = 0;
    std::array<uint64_t, ReplayWriter::kMaxParts> part_hashes_{}; // the last ones written in this segment
};

// --- generations.cpp ---

// Makes way for a new segment at `path`: the one there becomes "PATH.previous-1", that one "PATH.previous-2",
// and that one is deleted. Fails at the first generation that is not a replay, leaving it alone.
bool rotate_generations(const std::string& path);

} // namespace zorvat::diagnostics
