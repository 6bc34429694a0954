// Durable file replacement. The new contents go to a temporary file beside the target, are forced to the
// disk and then take the target's place in one rename, so a crash or a full disk leaves the old file or the
// new one, never a mixture. Paths are any bytes. Built on util/file.h.
//
// A temporary name is the target's name, then ".tmp-" and eight hex digits; a name too long for that is cut
// to fit the folder's name limit and ends in a digest of the whole name, so that it stays the target's own.
// Before it writes a target, the store removes the temporary files of that same target which a killed run
// left beside it: regular files of its user that are older than this process and that no live writer holds
// locked. It removes no other file, whatever its name looks like. It needs no /proc: without one (a chroot,
// a small container) the temporary file is created under its name at once. A target that is a link is
// replaced through it, so the link stays; a link to a file not there yet makes that file.
//
// Only a regular file is ever replaced: a target that is, after its links, a folder, a FIFO, a device or a
// socket is refused and left as it is, with errno as util/file.h gives for such a kind (EISDIR, ESPIPE,
// ENODEV, ENXIO). Every other failure keeps the system's errno: ENOENT or ENOTDIR when the folder is
// missing or is no folder, EACCES, ENOSPC and so on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// --- A whole block at once

// Replaces the file, or creates it.
bool zorvat_atomic_file_store(const char* path, const void* data, size_t size);

// Fails when the file exists.
bool zorvat_atomic_file_create(const char* path, const void* data, size_t size);

// Fails when the file exists. Writes in place, so a failed write leaves what it had written.
bool zorvat_file_create_exclusive(const char* path, const void* data, size_t size);

// --- In several writes

// One write in progress, owned by one thread and ended by exactly one commit or abort.
struct ZorvatAtomicFile;

// `budget` limits the bytes written in all. A relative path is resolved now. Null on failure, with errno
// EEXIST when the target exists (`_begin_create`) or a reason as above. The commit after `_begin_create`
// fails when the target exists by then, the commit after `_begin` when it is no regular file by then.
ZorvatAtomicFile* zorvat_atomic_file_begin(const char* path, uint64_t budget);
ZorvatAtomicFile* zorvat_atomic_file_begin_create(const char* path, uint64_t budget);

// After one failure every later write, flush and commit fails too.
bool zorvat_atomic_file_write(ZorvatAtomicFile* file, const void* data, size_t size);
bool zorvat_atomic_file_flush(ZorvatAtomicFile* file);
// The stream behind the writes, for a writer that formats as it goes; its writes do not count against the
// budget, and a failed one shows at the flush or the commit. Null after a failure.
FILE* zorvat_atomic_file_stream(ZorvatAtomicFile* file);

// Both free the handle and leave no temporary file. Only a commit that answers true changes the target.
bool zorvat_atomic_file_commit(ZorvatAtomicFile* file);
void zorvat_atomic_file_abort(ZorvatAtomicFile* file);
