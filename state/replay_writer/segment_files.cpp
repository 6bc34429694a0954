// The text file, the blob file and the sidecars of a segment.
#include "state/replay_writer/segment_files.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <span>

#include "util/fnv1a.h"
#include "util/text.h"

namespace zorvat::diagnostics {
namespace {

using Format = ReplayWriter::Format;

constexpr size_t kCopyChunkSize = 8192;

bool put(const FileHandle& file, const void* data, size_t size) {
    return size == 0 || std::fwrite(data, 1, size, file.get()) == size;
}

bool put(const FileHandle& file, RingView bytes) {
    return std::ranges::all_of(bytes.stretches(),
                               [&](RingView::Stretch each) { return put(file, each.data(), each.size()); });
}

uint64_t wide_hash(RingView bytes) {
    ReplayHash hash;
    for (const RingView::Stretch stretch : bytes.stretches())
        hash.update(stretch.data(), stretch.size());
    return hash.finish();
}

uint32_t narrow_hash(RingView bytes) {
    const auto& [first, second] = bytes.stretches();
    return fnv1a32(second, fnv1a32(first));
}

FileHandle open_buffered(const std::string& path, std::span<char> buffer) {
    FileHandle file = file_open_any_kind(path, "wb");
    if (file) std::setvbuf(file.get(), buffer.data(), _IOFBF, buffer.size());
    return file;
}

bool flush_if_open(const FileHandle& file) {
    return !file || std::fflush(file.get()) == 0;
}

bool close_if_open(FileHandle& file) {
    return !file || file_close(std::move(file));
}

// The note "DESTINATION.unread" that takes the place of a copy whose source is there but cannot be read.
bool note_unread(const std::string& source_path, const std::string& destination_path, const char* why) {
    const std::string note = text_format("%s could not be read: %s\n", source_path.c_str(), why);
    return file_write_whole(destination_path + kUnreadSuffix, text_bytes(note));
}

// A source that is not there is no failure: a player need not have saved any settings yet. Nor is one that is
// there but cannot be read (no permission, a pipe, a folder, a device): a note says which file it was and
// why.
bool copy_sidecar(const ReplayWriter::Sidecar& sidecar) {
    const auto& [source_path, destination_path] = sidecar;
    if (source_path.empty()) return true;
    const FileHandle source = ReplayWriter::copies_wait_on_pipes.load(std::memory_order_relaxed)
                                  ? file_open_any_kind(source_path, "rb")
                                  : file_open(source_path, "rb");
    if (!source) {
        const int error = errno;
        return error == ENOENT || note_unread(source_path, destination_path, file_failure_reason(error));
    }
    FileHandle destination = file_open(destination_path, "wb");
    if (!destination) return false;

    char chunk[kCopyChunkSize];
    while (const size_t size = std::fread(chunk, 1, sizeof chunk, source.get()))
        if (!put(destination, chunk, size)) return false;
    return !std::ferror(source.get()) && file_close(std::move(destination));
}

bool write_sidecar(const ReplayWriter::Sidecar& sidecar) {
    const auto& [contents, path] = sidecar;
    return file_write_whole_any_kind(path, text_bytes(contents));
}

} // namespace

bool SegmentFiles::begin(const BeginRequest& request) {
    if (!close()) return false;
    part_hashes_.fill(0);
    blob_offset_ = 0;
    if (format_ == Format::kRotatingSav && !rotate_generations(request.path)) return false;
    if (!open(request.path) || !put(text_, request.header.data(), request.header.size())) return false;
    return std::ranges::all_of(request.copies, copy_sidecar) &&
           std::ranges::all_of(request.writes, write_sidecar);
}

bool SegmentFiles::open(const std::string& path) {
    text_ = open_buffered(path, text_buffer_);
    blob_ = open_buffered(path + (format_ == Format::kState ? ".state" : ".sav"), blob_buffer_);
    return text_ && blob_;
}

bool SegmentFiles::write_text(RingView text) {
    return text_ && put(text_, text);
}

bool SegmentFiles::write_blob(RingView bytes) {
    if (!blob_ || !put(blob_, bytes)) return false;
    blob_offset_ += bytes.size();
    return true;
}

bool SegmentFiles::write_checkpoint(RingView bytes, char tag) {
    const uint64_t offset = blob_offset_;
    if (!text_ || !write_blob(bytes)) return false;
    if (std::fprintf(text_.get(), "S %" PRIu64 " %" PRIu64, offset, bytes.size()) < 0) return false;
    if (format_ == Format::kState)
        return std::fprintf(text_.get(), " %016" PRIx64 " %c\n", wide_hash(bytes), tag) >= 0;
    return std::fprintf(text_.get(), " %08" PRIx32 "\n", narrow_hash(bytes)) >= 0;
}

bool SegmentFiles::write_frame(const CommandHeader& header, RingView changed_parts) {
    if (!text_ || std::fprintf(text_.get(), "H %" PRIu64, header.frame_number) < 0) return false;
    const bool narrow = format_ == Format::kSav;
    for (uint32_t i = 0; i < header.part_count; ++i) {
        const bool unchanged = header.unchanged_mask >> i & 1;
        if (!unchanged) {
            const RingView part = changed_parts.take(header.part_sizes[i]);
            part_hashes_[i] = narrow ? narrow_hash(part) : wide_hash(part);
        }
        if (std::fprintf(text_.get(), narrow ? " %08" PRIx64 : " %016" PRIx64, part_hashes_[i]) < 0)
            return false;
    }
    return std::fputc('\n', text_.get()) != EOF;
}

bool SegmentFiles::flush() {
    return flush_if_open(blob_) && flush_if_open(text_);
}

bool SegmentFiles::close() {
    const bool blob_closed = close_if_open(blob_);
    const bool text_closed = close_if_open(text_);
    return blob_closed && text_closed;
}

} // namespace zorvat::diagnostics
