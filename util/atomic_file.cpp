// Temporary file, flush to disk, rename.
#include "util/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "util/file.h"
#include "util/fnv1a.h"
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
    // Holds the temporary file's lock from its creation until it has its name or is gone: a writer that
    // cleans up finds a live writer's file locked.
    FileDescriptor lock;
    uint64_t budget_left = 0;
    bool failed = false;
};

namespace {

using Mode = ZorvatAtomicFile::Mode;

constexpr unsigned kTemporaryNameAttempts = 16;

// Every temporary name of a target is the same start, then eight hex digits. Whatever has that name, is
// older than this process and belongs to its user was left by a writer of that target that died.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryDigits = 8;
constexpr size_t kTemporarySuffixSize = kTemporaryMark.size() + kTemporaryDigits;
constexpr size_t kNameDigestSize = 9; // "~" and eight hex digits
constexpr long kFallbackNameMax = 255;

const timespec kProcessStart = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

// The start of every temporary name for `target`: its name and ".tmp-". A name of the folder has at most
// NAME_MAX bytes, so a long one is cut, and then ends in a digest of the whole name: two targets that begin
// alike must not take each other's temporaries for their own.
std::string temporary_prefix(const fs::path& target) {
    const long limit = pathconf(target.parent_path().c_str(), _PC_NAME_MAX);
    const size_t name_max = limit > 0 ? size_t(limit) : kFallbackNameMax;
    std::string prefix = target.filename();
    if (prefix.size() + kTemporarySuffixSize > name_max) {
        const uint32_t digest = fnv1a32({reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size()});
        const size_t room = kTemporarySuffixSize + kNameDigestSize;
        prefix.resize(name_max > room ? name_max - room : 0);
        prefix += text_format("~%08x", unsigned(digest));
    }
    return prefix.append(kTemporaryMark);
}

// Whether `name` is one of the temporary names that begin with `prefix`.
bool is_temporary_of(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kTemporaryDigits || !name.starts_with(prefix)) return false;
    return name.substr(prefix.size()).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool older_than_this_process(const struct stat& status) {
    const timespec& modified = status.st_mtim;
    return modified.tv_sec < kProcessStart.tv_sec ||
           (modified.tv_sec == kProcessStart.tv_sec && modified.tv_nsec < kProcessStart.tv_nsec);
}

// Whether no live writer holds the file's lock; opening never waits, nor follows a link.
bool abandoned(int folder, const char* name) {
    const FileDescriptor file(openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return file && flock(file.get(), LOCK_EX | LOCK_NB) == 0;
}

// Removes the temporary files that killed writers of this one target left behind, and no file of another
// name: a name shaped like a temporary one shows nothing of who made the file. A file older than this
// process may still belong to a writer that began first; its lock tells.
void remove_stale_temporaries(const fs::path& folder, std::string_view prefix) {
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing) return;
    while (const dirent* entry = readdir(listing.get())) {
        if (!is_temporary_of(entry->d_name, prefix)) continue;
        struct stat status;
        if (fstatat(dirfd(listing.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(status.st_mode) && status.st_uid == geteuid() && older_than_this_process(status) &&
            abandoned(dirfd(listing.get()), entry->d_name))
            unlinkat(dirfd(listing.get()), entry->d_name, 0);
    }
}

// Eight hex digits that differ between the processes and the writers of one process.
std::string temporary_digits(const ZorvatAtomicFile& file, unsigned attempt) {
    static std::atomic<uint64_t> counter;
    uint64_t mix = uint64_t(getpid()) << 32 ^ reinterpret_cast<uintptr_t>(&file) ^ counter++ << 20 ^ attempt;
    mix ^= uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    mix *= 0x9E3779B97F4A7C15;
    return text_format("%08x", unsigned(mix >> 32));
}

// Locks the file through a descriptor of its own, which the writer keeps as long as it writes. False when
// another holds the lock already.
bool take_lock(const FileDescriptor& file, FileDescriptor& lock) {
    lock = FileDescriptor(fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
    return !lock || flock(lock.get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// Names the file with its lock held at once after. A writer that cleans up and came in that moment found the
// file unlocked and took it for a killed writer's: it holds the lock or has removed the name, and the next
// name is tried (errno EEXIST).
FileDescriptor create_named(const fs::path& path, FileDescriptor& lock) {
    FileDescriptor created = file_create_new(path);
    if (!created) return created;
    const bool taken = !take_lock(created, lock);
    struct stat status;
    if (taken || (fstat(created.get(), &status) == 0 && status.st_nlink == 0)) {
        lock = {};
        errno = EEXIST;
        return {};
    }
    return created;
}

// A temporary file is made without a name, locked, and only then named, so that no writer that cleans up can
// find it unlocked, and a writer killed before the name leaves nothing. Naming it takes /proc, which a chroot
// or a small container may lack; there, and on file systems without unnamed files, the name comes first.
FileDescriptor create_locked(const fs::path& path, FileDescriptor& lock) {
    if (access("/proc/self/fd", X_OK) != 0) return create_named(path, lock);
    FileDescriptor created(
        open(path.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kFileDefaultPermissions));
    if (!created && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        return create_named(path, lock);
    if (!created) return created;
    take_lock(created, lock); // nobody else can reach a file without a name
    const std::string self = text_format("/proc/self/fd/%d", created.get());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return created;
    lock = {};
    return {}; // errno EEXIST when the name is taken
}

bool atomic_open_exclusive(ZorvatAtomicFile& file, const fs::path& path) {
    FileDescriptor created =
        file.mode == Mode::kInPlace ? file_create_new(path) : create_locked(path, file.lock);
    if (created && file.mode != Mode::kInPlace) file.temporary = path;
    file.stream = file_open(std::move(created), "wb");
    return file.stream != nullptr;
}

// A name taken by a live writer is stepped over.
bool open_temporary(ZorvatAtomicFile& file) {
    const std::string prefix = temporary_prefix(file.target);
    remove_stale_temporaries(file.target.parent_path(), prefix);
    for (unsigned attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const fs::path name = file.target.parent_path() / (prefix + temporary_digits(file, attempt));
        if (atomic_open_exclusive(file, name)) return true;
        if (errno != EEXIST) break;
    }
    return false;
}

// A link is written through: its target gets the new bytes and the link stays, also when the target is not
// there yet. Empty, with errno ELOOP, for links that lead in a circle.
fs::path through_links(const fs::path& path) {
    constexpr int kMaxLinks = 40; // as the system follows
    fs::path at = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(at, error))) {
            if (links == 0) return at;
            const fs::path resolved = fs::weakly_canonical(at, error);
            return error ? at.lexically_normal() : resolved;
        }
        const fs::path next = fs::read_symlink(at, error);
        if (error) return at;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    errno = ELOOP;
    return {};
}

// Whether the target may be replaced: it is a regular file or nothing. Else errno says what it is.
bool replaceable(const fs::path& target) {
    struct stat status;
    if (stat(target.c_str(), &status) != 0) return errno == ENOENT;
    errno = file_kind_error(status.st_mode);
    return errno == 0;
}

ZorvatAtomicFile* atomic_begin(const char* path, uint64_t budget, Mode mode) try {
    if (!path || !*path) return nullptr;
    auto file = std::make_unique<ZorvatAtomicFile>();
    file->mode = mode;
    file->budget_left = budget;
    std::error_code error;
    file->target = fs::absolute(path, error);
    if (error) return nullptr;
    if (mode == Mode::kReplace) file->target = through_links(file->target);
    if (file->target.empty()) return nullptr;
    if (mode == Mode::kReplace && !replaceable(file->target)) return nullptr;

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
    // file_move_over refuses what was put at the target since the beginning, unless it is a regular file.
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

FILE* zorvat_atomic_file_stream(ZorvatAtomicFile* file) {
    return file && !file->failed ? file->stream.get() : nullptr;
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
