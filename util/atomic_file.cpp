// Temporary file, flush to disk, rename.
#include "util/atomic_file.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "util/file.h"
#include "util/text.h"

namespace fs = std::filesystem;

struct ZorvatAtomicFile {
    enum class Mode { kReplace, kCreateNew, kInPlace };

    ~ZorvatAtomicFile() {
        if (!temporary.empty()) unlink(temporary.c_str());
    }

    Mode mode = Mode::kReplace;
    fs::path target;    // absolute
    fs::path temporary; // set while a file of ours has this name
    FileHandle stream;
    uint64_t budget_left = 0;
    bool failed = false;
};

namespace {

using Mode = ZorvatAtomicFile::Mode;

constexpr unsigned kTemporaryNameAttempts = 16;

bool atomic_open_exclusive(ZorvatAtomicFile& file, const fs::path& path) {
    FileDescriptor created = file_create_new(path);
    if (created && file.mode != Mode::kInPlace) file.temporary = path;
    file.stream = file_open(std::move(created), "wb");
    if (!file.stream && errno != EEXIST) errno = EIO;
    return file.stream != nullptr;
}

// The process id and the handle's address keep live writers apart; the attempt steps over what a crashed
// run with the same two left behind.
bool open_temporary(ZorvatAtomicFile& file) {
    const unsigned long process = getpid();
    for (unsigned attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const fs::path name =
            text_format("%s.tmp-%lu-%p-%u", file.target.c_str(), process, static_cast<void*>(&file), attempt);
        if (atomic_open_exclusive(file, name)) return true;
        if (errno != EEXIST) break;
    }
    return false;
}

ZorvatAtomicFile* atomic_begin(const char* path, uint64_t budget, Mode mode) try {
    if (!path || !*path) return nullptr;
    auto file = std::make_unique<ZorvatAtomicFile>();
    file->mode = mode;
    file->budget_left = budget;
    std::error_code error;
    file->target = fs::absolute(path, error);
    if (error) return nullptr;

    const bool opened =
        mode == Mode::kInPlace ? atomic_open_exclusive(*file, file->target) : open_temporary(*file);
    return opened ? file.release() : nullptr;
} catch (const std::bad_alloc&) {
    return nullptr;
}

bool close_durably(ZorvatAtomicFile& file) {
    return zorvat_atomic_file_flush(&file) && fsync(fileno(file.stream.get())) == 0 &&
           file_close(std::move(file.stream));
}

bool move_into_place(const ZorvatAtomicFile& file) {
    if (file.mode == Mode::kReplace) return file_move_over(file.temporary, file.target);
    if (file.mode == Mode::kCreateNew) return file_move_new(file.temporary, file.target);
    return true;
}

bool write_whole(const char* path, const void* data, size_t size, Mode mode) {
    if (!data && size > 0) return false;
    ZorvatAtomicFile* file = atomic_begin(path, size, mode);
    zorvat_atomic_file_write(file, data, size); // a failure is remembered for the commit
    return zorvat_atomic_file_commit(file);
}

} // namespace

ZorvatAtomicFile* zorvat_atomic_file_begin(const char* path, uint64_t budget) {
    return atomic_begin(path, budget, Mode::kReplace);
}

ZorvatAtomicFile* zorvat_atomic_file_begin_create(const char* path, uint64_t budget) {
    return atomic_begin(path, budget, Mode::kCreateNew);
}

bool zorvat_atomic_file_write(ZorvatAtomicFile* file, const void* data, size_t size) {
    if (!file || file->failed) return false;
    if (size == 0) return true;
    file->failed =
        !data || size > file->budget_left || std::fwrite(data, 1, size, file->stream.get()) != size;
    if (!file->failed) file->budget_left -= size;
    return !file->failed;
}

bool zorvat_atomic_file_flush(ZorvatAtomicFile* file) {
    if (!file || file->failed) return false;
    file->failed = std::fflush(file->stream.get()) != 0 || std::ferror(file->stream.get());
    return !file->failed;
}

bool zorvat_atomic_file_commit(ZorvatAtomicFile* file) {
    const std::unique_ptr<ZorvatAtomicFile> owner(file);
    if (!file || !close_durably(*file) || !move_into_place(*file)) return false;
    file->temporary.clear();
    // The target holds the new bytes whatever this answers, and not every file system can sync a folder.
    file_sync_folder(file->target.parent_path());
    return true;
}

void zorvat_atomic_file_abort(ZorvatAtomicFile* file) {
    delete file;
}

bool zorvat_atomic_file_store(const char* path, const void* data, size_t size) {
    return write_whole(path, data, size, Mode::kReplace);
}

bool zorvat_atomic_file_create(const char* path, const void* data, size_t size) {
    return write_whole(path, data, size, Mode::kCreateNew);
}

bool zorvat_file_create_exclusive(const char* path, const void* data, size_t size) {
    return write_whole(path, data, size, Mode::kInPlace);
}
