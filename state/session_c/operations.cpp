// The flat operations on a session. Those that can raise run guarded: whatever they raise becomes the
// handle's failure text and stops the session, and nothing passes into the C caller.
#include <cstring>
#include <exception>

#include "state/session_c/handle.h"

using zorvat::diagnostics::DiagnosticSession;
using zorvat::diagnostics::guarded;
using zorvat::diagnostics::ReplayWriter;

namespace {

// The entries worth a file, in their order.
DiagnosticSession::Sidecars sidecars(const ZorvatReplaySidecar* list, uint64_t count) {
    DiagnosticSession::Sidecars pairs;
    // An entry with a null or empty first text, or a null suffix, is passed over, while an empty
    // suffix is kept. A null list is fine with a count of 0, since the loop then reads nothing.
    for (uint64_t i = 0; i < count; ++i)
        if (list[i].first && *list[i].first && list[i].suffix)
            pairs.emplace_back(list[i].first, list[i].suffix);
    return pairs;
}

// Needs room for the terminator too: "abc" fits a size of 4, while 3 answers false and leaves the
// buffer untouched.
bool deliver(const std::string& text, char* buffer, uint64_t size) {
    if (!buffer || size <= text.size()) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

extern "C" {

uint32_t zorvat_diag_session_next_segment(ZorvatDiagSession* handle) {
    return handle ? handle->session->segment() + 1 : 0;
}

bool zorvat_diag_session_begin(ZorvatDiagSession* handle, const char* header,
                               const ZorvatReplaySidecar* copies, uint64_t copy_count,
                               const ZorvatReplaySidecar* writes, uint64_t write_count) {
    // A null array is accepted with a count of 0. These refusals come before the guarded part, so
    // a bad argument neither records a failure nor stops the session.
    if (!handle || !header || (copy_count && !copies) || (write_count && !writes)) return false;
    return guarded(handle, false, [&](DiagnosticSession& session) {
        // The copies are made inside the guarded part, so that running out of memory becomes the
        // handle's failure. The callback ignores the segment number it is given, since the header
        // arrives as finished text.
        const std::string text = header;
        const DiagnosticSession::Sidecars write_pairs = sidecars(writes, write_count);
        const DiagnosticSession::Sidecars copy_pairs = sidecars(copies, copy_count);
        return session.begin_segment([&](uint32_t) { return text; }, copy_pairs, write_pairs);
    });
}

bool zorvat_diag_session_snapshot(ZorvatDiagSession* handle, const void* data, uint64_t size, char tag) {
    return handle && guarded(handle, false,
                             [&](DiagnosticSession& session) { return session.snapshot(data, size, tag); });
}

bool zorvat_diag_session_snapshot_raw(ZorvatDiagSession* handle, const void* data, uint64_t size) {
    return handle && guarded(handle, false,
                             [&](DiagnosticSession& session) { return session.snapshot_raw(data, size); });
}

bool zorvat_diag_session_line(ZorvatDiagSession* handle, const char* text) {
    // Null text answers false and leaves the recording running. The string is built inside the
    // guarded call, where a failed allocation is caught.
    return handle && text && guarded(handle, false, [&](DiagnosticSession& session) {
               return session.line(std::string(text));
           });
}

bool zorvat_diag_session_frame(ZorvatDiagSession* handle, uint64_t number, const ZorvatReplayPart* parts,
                               uint32_t count) {
    // The bound keeps the loop below inside the fixed array, so a frame with more parts is refused
    // whole, not cut short.
    if (!handle || count > ReplayWriter::kMaxParts || (!parts && count)) return false;
    ReplayWriter::Part copied[ReplayWriter::kMaxParts] = {};
    for (uint32_t i = 0; i < count; ++i)
        copied[i] = {.data = parts[i].data, .size = parts[i].size, .unchanged = parts[i].unchanged};
    return guarded(handle, false,
                   [&](DiagnosticSession& session) { return session.frame(number, copied, count); });
}

bool zorvat_diag_session_end(ZorvatDiagSession* handle) {
    return handle && guarded(handle, false, [](DiagnosticSession& session) { return session.end(); });
}

void zorvat_diag_session_completed_frame(ZorvatDiagSession* handle) {
    if (handle) handle->session->completed_frame();
}

bool zorvat_diag_session_needs_segment(ZorvatDiagSession* handle, uint64_t epoch, uint64_t size) {
    return handle && handle->session->needs_segment(epoch, size);
}

void zorvat_diag_session_accept_epoch(ZorvatDiagSession* handle, uint64_t epoch) {
    if (handle) handle->session->accept_epoch(epoch);
}

bool zorvat_diag_session_ready(ZorvatDiagSession* handle) {
    return handle && guarded(handle, false, [](DiagnosticSession& session) { return session.ready(); });
}

bool zorvat_diag_session_recording(ZorvatDiagSession* handle) {
    // A recorded failure answers false by itself. If there was no memory to keep its text, the
    // failure stays empty and the stopped session has to tell.
    return handle && handle->failure.empty() && handle->session->recording();
}

bool zorvat_diag_session_segment_open(ZorvatDiagSession* handle) {
    return handle && handle->session->segment_open();
}

uint32_t zorvat_diag_session_segment(ZorvatDiagSession* handle) {
    return handle ? handle->session->segment() : 0;
}

uint32_t zorvat_diag_session_oldest_segment(ZorvatDiagSession* handle) {
    return handle ? handle->session->oldest_segment() : 0;
}

uint64_t zorvat_diag_session_gaps(ZorvatDiagSession* handle) {
    return handle ? handle->session->gaps() : 0;
}

bool zorvat_diag_session_segment_path(ZorvatDiagSession* handle, char* buffer, uint64_t size) {
    if (!handle) return false;
    try {
        // Caught here and not by guarded, so failing to build the text costs the caller this
        // answer but does not stop the recording.
        return deliver(zorvat::diagnostics::flat_path_text(handle->session->segment_path()), buffer, size);
    } catch (...) {
        return false;
    }
}

const char* zorvat_diag_session_error(ZorvatDiagSession* handle) {
    if (!handle) return "no diagnostics session";
    // The order matters: a recorded failure is answered before anything else, then null while the
    // session records, then the session's own text or a stock one.
    if (!handle->failure.empty()) return handle->failure.c_str();
    const DiagnosticSession& session = *handle->session;
    if (session.recording()) return nullptr;
    const char* error = session.error();
    try {
        // The copy stays in the handle, so the pointer holds until a later call here replaces it
        // or the handle is destroyed.
        handle->error_view = error ? error : "recording stopped";
    } catch (const std::exception&) {
        return error ? error : "recording stopped"; // both stay valid as long as the copy would have
    }
    return handle->error_view.c_str();
}

void zorvat_diag_session_stop(ZorvatDiagSession* handle, const char* reason) {
    if (handle) handle->session->stop(reason ? reason : "stopped");
}

bool zorvat_diag_session_report(ZorvatDiagSession* handle, const void* state, uint64_t state_size,
                                const uint32_t* pixels, uint32_t width, uint32_t height, const char* note,
                                char* buffer, uint64_t size) {
    if (!handle || (state_size && !state)) return false;
    return guarded(handle, false, [&](DiagnosticSession& session) {
        const auto* bytes = static_cast<const uint8_t*>(state);
        // The pixel count is widened before the multiplication: 65536 by 65536 would wrap to 0 in
        // 32 bits. A null state with a size of 0 gives an empty range.
        const std::string path = zorvat::diagnostics::flat_path_text(
            session.report(DiagnosticSession::Bytes(bytes, bytes + state_size), pixels,
                           uint64_t(width) * height, width, height, note ? note : ""));
        if (path.empty()) return false;
        // Without a buffer the caller just learns that a report was made. With one too small the
        // answer is false, although report() has already run.
        return !buffer || deliver(path, buffer, size);
    });
}

} // extern "C"
