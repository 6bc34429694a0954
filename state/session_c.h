// The diagnostic session for callers in C: a handle over a DiagnosticSession, and the folder and environment
// services that a recorder needs before it starts. Nothing here raises: a failure answers false, 0 or null,
// and a failed session keeps its reason for zorvat_diag_session_error. Every session function accepts a null
// handle and then answers its failure value. Texts are UTF-8; paths are passed through as bytes.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A session, the last failure text of its flat operations, and the copy its error text is kept in.
typedef struct ZorvatDiagSession ZorvatDiagSession;

typedef struct ZorvatDiagSessionOptions {
    const char* folder;    // null: empty
    const char* name;      // a bare file name; null: empty
    const char* extension; // of segment files; null: ".replay"
    uint32_t number_width; // least digits of a segment number in file names
    uint32_t first_segment;
    uint32_t frames_per_segment; // clamped to 1..600
    uint32_t max_segments;
    uint64_t queue_bytes;      // of the background writer's queue
    uint64_t history_bytes;    // checkpoint bytes over all kept segments
    uint64_t checkpoint_bytes; // checkpoint bytes within one segment
    uint32_t streaming;        // 1: a full queue stops the session; anything else: it leaves a gap
} ZorvatDiagSessionOptions;

// A file beside a segment: in a copy list `first` is the path to copy, in a write list the contents. The file
// is the segment's path followed by `suffix`.
typedef struct ZorvatReplaySidecar {
    const char* first;
    const char* suffix;
} ZorvatReplaySidecar;

// One hashed item of a frame record. An unchanged one repeats the hash last written in its position.
typedef struct ZorvatReplayPart {
    const void* data;
    uint64_t size;
    bool unchanged;
} ZorvatReplayPart;

// --- session_c/setup.cpp ---

// Fills `options` as for a streaming recorder. `folder` and `name` are kept as pointers, not copied.
void zorvat_diag_session_streaming_profile(ZorvatDiagSessionOptions* options, const char* folder,
                                           const char* name);
// Null options give a stopped session. Null only when no session can be made at all.
ZorvatDiagSession* zorvat_diag_session_create(const ZorvatDiagSessionOptions* options);
// Finishes the files and frees the handle. Answers why the session stopped, or null after a clean run; the
// text stays valid until the next destroy on the same thread.
const char* zorvat_diag_session_destroy(ZorvatDiagSession* session);

// Copies a set, non-empty variable with its terminator. A false answer leaves the buffer as it was.
bool zorvat_diag_getenv(const char* name, char* buffer, uint64_t size);
// Creates the folder with its parents, proves that a file can be made in it, and delivers its absolute path
// with no trailing slash.
bool zorvat_diag_prepare_folder(const char* folder, char* buffer, uint64_t size);

// --- session_c/operations.cpp ---

// The number that the next begin gives.
uint32_t zorvat_diag_session_next_segment(ZorvatDiagSession* session);
// Ends the open segment and begins the next with `header`. Entries with an empty or null `first`, or a null
// `suffix`, are left out.
bool zorvat_diag_session_begin(ZorvatDiagSession* session, const char* header,
                               const ZorvatReplaySidecar* copies, uint64_t copy_count,
                               const ZorvatReplaySidecar* writes, uint64_t write_count);
bool zorvat_diag_session_snapshot(ZorvatDiagSession* session, const void* data, uint64_t size, char tag);
bool zorvat_diag_session_snapshot_raw(ZorvatDiagSession* session, const void* data, uint64_t size);
// `text` brings its own newline.
bool zorvat_diag_session_line(ZorvatDiagSession* session, const char* text);
// At most 12 parts.
bool zorvat_diag_session_frame(ZorvatDiagSession* session, uint64_t number, const ZorvatReplayPart* parts,
                               uint32_t count);
bool zorvat_diag_session_end(ZorvatDiagSession* session);
void zorvat_diag_session_completed_frame(ZorvatDiagSession* session);
bool zorvat_diag_session_needs_segment(ZorvatDiagSession* session, uint64_t epoch, uint64_t size);
void zorvat_diag_session_accept_epoch(ZorvatDiagSession* session, uint64_t epoch);
bool zorvat_diag_session_ready(ZorvatDiagSession* session);
bool zorvat_diag_session_recording(ZorvatDiagSession* session);
bool zorvat_diag_session_segment_open(ZorvatDiagSession* session);
uint32_t zorvat_diag_session_segment(ZorvatDiagSession* session);
uint32_t zorvat_diag_session_oldest_segment(ZorvatDiagSession* session);
uint64_t zorvat_diag_session_gaps(ZorvatDiagSession* session);
// The current segment's text file, if it fits with its terminator.
bool zorvat_diag_session_segment_path(ZorvatDiagSession* session, char* buffer, uint64_t size);
// Null while the session records; else why it does not. Valid until the next call of this function, the next
// failure on the handle, or its destruction.
const char* zorvat_diag_session_error(ZorvatDiagSession* session);
// Stops the recording; a null reason reads "stopped".
void zorvat_diag_session_stop(ZorvatDiagSession* session, const char* reason);
// Queues a bug report (`pixels` 0x00RRGGBB, row by row; `note` may be null) and delivers its path. A null
// buffer only asks whether the report was queued.
bool zorvat_diag_session_report(ZorvatDiagSession* session, const void* state, uint64_t state_size,
                                const uint32_t* pixels, uint32_t width, uint32_t height, const char* note,
                                char* buffer, uint64_t size);

#ifdef __cplusplus
}
#endif
