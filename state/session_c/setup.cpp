// Making and ending flat sessions, and the environment and folder services that come before a session.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "state/session_c/handle.h"
#include "util/file.h"

namespace fs = std::filesystem;
using zorvat::diagnostics::DiagnosticSession;

namespace {

// The process id is appended, so 4321 gives ".zorvat-diag-probe-4321" and processes with different
// ids do not meet on one name.
constexpr const char* kProbePrefix = ".zorvat-diag-probe-";

// The folder accepts a new file. The probe's name is predictable, so it is never opened through a link or
// over an existing file: a leftover entry of that name is unlinked, not followed, and the creation tried once
// more.
bool probe(const fs::path& folder) {
    const fs::path file = folder / (kProbePrefix + std::to_string(getpid()));
    const auto create = [&] {
        return FileDescriptor(
            open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileOwnerOnly));
    };
    FileDescriptor created = create();
    // errno still has to be that of the failed open, so nothing that could change it may come
    // between these two lines. A second failure counts as a folder that takes no files.
    if (!created && errno == EEXIST && unlink(file.c_str()) == 0) created = create();
    if (!created) return false;
    created.close();
    // The creation has already given the answer, so a failed removal does not change it.
    unlink(file.c_str());
    return true;
}

// Copies `text` with its terminator when it fits.
bool deliver(std::string_view text, char* buffer, uint64_t size) {
    if (!buffer || size <= text.size()) return false;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

} // namespace

extern "C" {

void zorvat_diag_session_streaming_profile(ZorvatDiagSessionOptions* options, const char* folder,
                                           const char* name) {
    if (!options) return;
    // The numbers and the streaming flag are all that is taken from the profile, so it is made
    // with an empty folder and name. The record keeps the caller's own pointers, which have to
    // stay valid until create has read them. Its null extension leaves create's default in place.
    const DiagnosticSession::Options profile = DiagnosticSession::streaming_profile({}, {});
    *options = {.folder = folder,
                .name = name,
                .extension = nullptr,
                .number_width = profile.number_width,
                .first_segment = profile.first_segment,
                .frames_per_segment = profile.frames_per_segment,
                .max_segments = profile.max_segments,
                .queue_bytes = profile.queue_bytes,
                .history_bytes = profile.history_bytes,
                .checkpoint_bytes = profile.checkpoint_bytes,
                .streaming = profile.streaming ? 1u : 0u};
}

ZorvatDiagSession* zorvat_diag_session_create(const ZorvatDiagSessionOptions* flat) {
    std::unique_ptr<ZorvatDiagSession> handle(new (std::nothrow) ZorvatDiagSession);
    if (!handle) return nullptr;
    try {
        DiagnosticSession::Options options; // its defaults are those of a session made from no record
        if (flat) {
            options.folder = zorvat::diagnostics::from_utf8(flat->folder ? flat->folder : "");
            options.name = flat->name ? flat->name : "";
            if (flat->extension) options.extension = flat->extension;
            // Unlike the extension, the numbers are taken as they are: a 0 in the record replaces
            // the default. For streaming, 1 means on and any other value off.
            options.number_width = flat->number_width;
            options.first_segment = flat->first_segment;
            options.frames_per_segment = flat->frames_per_segment;
            options.max_segments = flat->max_segments;
            options.queue_bytes = flat->queue_bytes;
            options.history_bytes = flat->history_bytes;
            options.checkpoint_bytes = flat->checkpoint_bytes;
            options.streaming = flat->streaming == 1;
        }
        // A handle that is given out therefore has a session, which the flat operations rely on:
        // they test the handle alone.
        handle->session = std::make_unique<DiagnosticSession>(std::move(options));
    } catch (const std::exception&) {
        return nullptr;
    }
    return handle.release();
}

const char* zorvat_diag_session_destroy(ZorvatDiagSession* handle) {
    // The handle is deleted on return and its failure text with it, so the answer lives in a copy
    // of this thread's own, valid until the thread destroys another handle.
    thread_local std::string last;
    if (!handle) return nullptr;
    const std::unique_ptr<ZorvatDiagSession> owned(handle);
    DiagnosticSession& session = *handle->session;

    const char* text = nullptr;
    try {
        text = session.shutdown();
    } catch (...) {
        text = "diagnostics session shutdown failed";
    }
    // The first text found wins: shutdown's, then the recorded failure, then the session's error.
    // A status of kReady or kQueueFull adds no text of its own, so the answer is then null.
    if (!text && !handle->failure.empty()) {
        text = handle->failure.c_str();
    } else if (!text && session.status() != DiagnosticSession::Status::kReady &&
               session.status() != DiagnosticSession::Status::kQueueFull) {
        text = session.error();
    }
    try {
        last = text ? text : "";
    } catch (const std::bad_alloc&) {
        last.clear(); // keeps its storage, so this cannot fail
        return text ? "diagnostics session shutdown failed" : nullptr;
    }
    return text ? last.c_str() : nullptr;
}

bool zorvat_diag_getenv(const char* name, char* buffer, uint64_t size) {
    if (!buffer || size == 0 || !name || !*name) return false;
    const char* value = std::getenv(name);
    // An empty variable counts as unset. A value too long for the buffer answers false as well.
    if (!value || !*value) return false;
    return deliver(value, buffer, size);
}

bool zorvat_diag_prepare_folder(const char* folder_text, char* buffer, uint64_t size) {
    if (!folder_text || !*folder_text) return false;
    try {
        const fs::path folder = zorvat::diagnostics::from_utf8(folder_text);
        std::error_code noted; // a folder made by someone else in the meantime does as well
        fs::create_directories(folder, noted);
        // This test decides, so an error from the creation matters only when no folder is there.
        if (!fs::is_directory(folder)) return false;
        std::error_code error;
        // With /srv as the current folder, "logs/../diag" becomes "/srv/diag" by its text alone,
        // without following links. The error is tested before the probe, so no file is tried under
        // a path that could not be formed.
        const fs::path absolute = fs::absolute(folder, error).lexically_normal();
        if (error || !probe(absolute)) return false;

        std::string text = zorvat::diagnostics::flat_path_text(absolute);
        // "/srv/diag/" becomes "/srv/diag", while "/" alone and a root such as "C:/" keep their
        // slash.
        while (text.size() > 1 && text.back() == '/' && text[text.size() - 2] != ':')
            text.pop_back();
        return deliver(text, buffer, size);
    } catch (...) {
        return false;
    }
}

} // extern "C"
