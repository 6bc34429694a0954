// Beginning, filling and ending a diagnostic session's segments, and carrying on after a gap.
#include <algorithm>

#include "state/session/impl.h"

namespace fs = std::filesystem;

namespace zorvat::diagnostics {
namespace {

using Sidecars = DiagnosticSession::Sidecars;

// Turns each sidecar's suffix into its whole path, which joins the files of `entry`.
Sidecars place_sidecars(Sidecars sidecars, DiagnosticSession::Impl::Entry& entry) {
    // The list is a copy, so the caller's suffixes stay bare and can serve the next segment.
    // Joining `entry.files` ties the sidecars to the segment: they are removed along with it.
    for (auto& [source, destination] : sidecars) {
        destination.insert(0, utf8(entry.path));
        entry.files.emplace_back(destination);
    }
    return sidecars;
}

} // namespace

// Segment 42 of session `demo` with a width of 6 and the extension `.replay` is
// `demo-000042.replay`; the legacy layout puts `segment-` in front. A number with more digits than
// the width is not cut.
fs::path DiagnosticSession::Impl::path(uint32_t segment_number) const {
    const std::string stem = options.name + "-" + number(segment_number, options.number_width);
    if (options.legacy_layout)
        return options.folder / (kLegacySegmentPrefix + stem + kLegacySegmentExtension);
    return options.folder / (stem + options.extension);
}

// The flag is cleared only once the writer has taken the line, so a refused line stays due for the
// next try.
bool DiagnosticSession::Impl::write_pending_gap_line() {
    if (gap_line_pending && !accepted(writer->line(kGapLine))) return false;
    gap_line_pending = false;
    return true;
}

bool DiagnosticSession::Impl::checkpoint(uint64_t size, const std::function<bool()>& write) {
    if (!writable() || history.empty()) return false;
    // After a gap, `ready` waits for no more than half the queue to be free, so a checkpoint must
    // stay below that half. With a 16 MiB queue, one of exactly 8 MiB already stops the session.
    if (size >= options.queue_bytes / 2) {
        fail("machine checkpoint exceeds the replay queue");
        return false;
    }
    // The size is charged before the eviction, so that the budget check sees it and older segments
    // make way first. The open segment is spared, so `back()` is still the same entry if the
    // charge has to be undone. Segments evicted by then stay evicted.
    history.back().bytes += size;
    history_total += size;
    if (!evict(true) || !accepted(write())) {
        history.back().bytes -= size;
        history_total -= size;
        return false;
    }
    segment_checkpoint_bytes += size;
    return true;
}

// `ready` comes before `end`, since a gap must be over before a new segment may start. The number
// advances only when the writer accepts, so a refused begin leaves it for the next try, though the
// previous segment is closed by then. A false answer can also come from the final eviction, when
// the new segment has already begun.
bool DiagnosticSession::begin_segment(const HeaderFunction& header, const Sidecars& copies,
                                      const Sidecars& writes) {
    if (!ready() || !end()) return false;

    const uint32_t next = impl_->segment + 1;
    const std::string path = utf8(impl_->path(next));
    Impl::Entry entry{.path = path, .files = {path, path + ".state"}, .number = next};
    const Sidecars placed_copies = place_sidecars(copies, entry);
    const Sidecars placed_writes = place_sidecars(writes, entry);
    if (!impl_->accepted(impl_->writer->begin(path, header(next), placed_copies, placed_writes)))
        return false;

    impl_->segment = next;
    impl_->segment_frames = 0;
    impl_->segment_checkpoint_bytes = 0;
    impl_->segment_open = impl_->writer_segment_open = true;
    impl_->remember(std::move(entry));
    return impl_->evict(true);
}

// Goes by the writer's flag, not the caller's, so a segment that a gap or a stop has closed for
// the caller still gets its end.
bool DiagnosticSession::end() {
    if (!impl_->writer_segment_open) return true;
    // The gap line cannot wait for `ready`: outside a segment the writer would refuse it for good.
    if (!impl_->write_pending_gap_line() || !impl_->accepted(impl_->writer->end())) return false;
    impl_->segment_open = impl_->writer_segment_open = false;
    return true;
}

// Clearing the gap does not reopen the segment: lines and frames are still turned away until
// `begin_segment` succeeds.
bool DiagnosticSession::ready() {
    if (!recording()) return false;
    if (!impl_->gap_pending) return true;
    // Any sooner, the new segment's checkpoint could cause the next gap straight away.
    if (free_bytes() < impl_->options.queue_bytes / 2 || !impl_->write_pending_gap_line()) return false;
    impl_->gap_pending = false;
    return true;
}

// When nothing is writable the call stops before `accepted`, so the text dropped after a gap does
// not count as further gaps.
bool DiagnosticSession::line(std::string_view text) {
    return impl_->writable() && impl_->accepted(impl_->writer->line(text));
}

bool DiagnosticSession::frame(uint64_t number, const ReplayWriter::Part* parts, uint32_t count) {
    return impl_->writable() && impl_->accepted(impl_->writer->frame(number, parts, count));
}

// The lambda may borrow the arguments by reference because `checkpoint` runs it before returning
// and does not keep it.
bool DiagnosticSession::snapshot(const void* data, uint64_t size, char kind) {
    return impl_->checkpoint(size, [&] { return impl_->writer->snapshot(data, size, kind); });
}

bool DiagnosticSession::snapshot_raw(const void* data, uint64_t size) {
    return impl_->checkpoint(size, [&] { return impl_->writer->snapshot_raw(data, size); });
}

// `frame` does not count, so without this call `needs_segment` would not see the frame limit
// reached.
void DiagnosticSession::completed_frame() {
    ++impl_->segment_frames;
}

bool DiagnosticSession::needs_segment(uint64_t epoch, uint64_t size) const {
    const Options& options = impl_->options;
    if (!impl_->segment_open || impl_->segment_frames >= options.frames_per_segment) return true;
    if (epoch == impl_->epoch) return false;
    const uint64_t budget = std::min(options.checkpoint_bytes, options.history_bytes);
    // The first test keeps the subtraction from wrapping. With a budget of 32 MiB and 30 MiB
    // already used, a checkpoint of 2 MiB still fits, while one of 3 MiB asks for a new segment.
    return size > budget || budget - size < impl_->segment_checkpoint_bytes;
}

bool DiagnosticSession::discontinuity(uint64_t epoch) const {
    return impl_->segment_open && epoch != impl_->epoch;
}

// Beginning a segment or writing a snapshot leaves the epoch alone, so `discontinuity` keeps
// answering true for a new epoch until this call.
void DiagnosticSession::accept_epoch(uint64_t epoch) {
    impl_->epoch = epoch;
}

uint64_t DiagnosticSession::epoch() const {
    return impl_->epoch;
}

bool DiagnosticSession::segment_open() const {
    return impl_->segment_open;
}

// Before the first `begin_segment` this is one less than `first_segment`.
uint32_t DiagnosticSession::segment() const {
    return impl_->segment;
}

uint32_t DiagnosticSession::oldest_segment() const {
    return impl_->history.empty() ? impl_->segment : impl_->history.front().number;
}

std::string DiagnosticSession::segment_path() const {
    return utf8(impl_->path(impl_->segment));
}

uint64_t DiagnosticSession::gaps() const {
    return impl_->gaps;
}

bool DiagnosticSession::has_gap() const {
    return impl_->gap_pending;
}

} // namespace zorvat::diagnostics
