// The POSIX calls behind util/file.h.
#include "util/file.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr size_t kReadBlockSize = 16 * 1024;
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr mode_t kFolderPermissions = 0777; // less the umask

// Keeps the reason for a failure while the clean-up after it runs.
class ErrnoKeeper {
public:
    ~ErrnoKeeper() { errno = saved_; }

private:
    int saved_ = errno;
};

// Only a hint: pipes and /proc files say 0, and any file may still be growing.
size_t announced_size(int descriptor) {
    struct stat status;
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
}

std::nullopt_t too_large() {
    errno = EFBIG;
    return std::nullopt;
}

// Keeps `file` only when it is a regular file, and `expected` when that is given, then empties it if `flags`
// ask it and makes it blocking.
FileDescriptor keep_regular(FileDescriptor file, int flags, const struct stat* expected) {
    struct stat status;
    if (!file || fstat(file.get(), &status) != 0) return {};
    if (const int kind = file_kind_error(status.st_mode)) {
        errno = kind;
        return {};
    }
    if (expected && (status.st_dev != expected->st_dev || status.st_ino != expected->st_ino)) {
        errno = ESTALE; // another file took the name in between
        return {};
    }
    if ((flags & O_TRUNC) && ftruncate(file.get(), 0) != 0) return {};
    const int status_flags = fcntl(file.get(), F_GETFL);
    if (status_flags < 0 || fcntl(file.get(), F_SETFL, status_flags & ~O_NONBLOCK) != 0) return {};
    return file;
}

// Creates `path` (beside `at`) where a moment ago there was nothing. O_EXCL refuses whatever was made there
// in between. A dangling link, which O_EXCL refuses too, is followed as open(2) follows it, and what the
// program finds where it leads is refused unless regular; O_NONBLOCK keeps a FIFO from holding that open.
FileDescriptor create_regular_at(int at, const char* path, int flags, mode_t permissions) {
    const int creating = (flags & ~O_TRUNC) | O_CREAT | O_NOCTTY | O_CLOEXEC;
    FileDescriptor file(openat(at, path, creating | O_EXCL, permissions));
    if (file || errno != EEXIST || (flags & O_EXCL)) return file;
    return keep_regular(FileDescriptor(openat(at, path, creating | O_NONBLOCK, permissions)), flags, nullptr);
}

// Opens `path` (beside `at`) only when it is a regular file. The kind is learnt from an O_PATH descriptor,
// which no driver sees and no FIFO waits on; only a regular file is then opened, through that descriptor, and
// the inode of what opened must be the one whose kind was learnt. O_NOFOLLOW holds for the name itself: a
// link there is refused with ELOOP.
FileDescriptor open_regular_at(int at, const char* path, int flags, mode_t permissions) {
    if ((flags & O_CREAT) && (flags & O_EXCL)) return create_regular_at(at, path, flags, permissions);
    const FileDescriptor found(openat(at, path, O_PATH | O_CLOEXEC | (flags & O_NOFOLLOW)));
    if (!found && errno == ENOENT && (flags & O_CREAT))
        return create_regular_at(at, path, flags, permissions);
    struct stat status;
    if (!found || fstat(found.get(), &status) != 0) return {};
    if (const int kind = S_ISLNK(status.st_mode) ? ELOOP : file_kind_error(status.st_mode)) {
        errno = kind;
        return {};
    }
    const int reopening = (flags & ~(O_CREAT | O_EXCL | O_TRUNC | O_NOFOLLOW)) | O_NOCTTY | O_CLOEXEC;
    const std::string descriptor_path = "/proc/self/fd/" + std::to_string(found.get());
    FileDescriptor file(open(descriptor_path.c_str(), reopening));
    // Without /proc the name is opened again; the inode check then refuses a file swapped in meanwhile.
    if (!file && errno == ENOENT)
        file = FileDescriptor(openat(at, path, reopening | O_NONBLOCK | (flags & O_NOFOLLOW)));
    return keep_regular(std::move(file), flags, &status);
}

// The open(2) flags for an fopen mode; -1, with EINVAL, for one fopen would not take.
int flags_of_mode(const char* mode) {
    const int access = std::strchr(mode, '+') ? O_RDWR : 0;
    int flags = 0;
    switch (mode[0]) {
    case 'r': flags = access ? access : O_RDONLY; break;
    case 'w': flags = (access ? access : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (access ? access : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return -1;
    }
    return std::strchr(mode, 'x') ? flags | O_EXCL : flags;
}

std::optional<std::vector<uint8_t>> read_all(const FileDescriptor& file, size_t limit) {
    if (!file) return std::nullopt;
    const size_t expected = announced_size(file.get());
    if (expected > limit) return too_large();

    std::vector<uint8_t> bytes;
    bytes.reserve(expected);
    uint8_t block[kReadBlockSize];
    while (const ssize_t count = TEMP_FAILURE_RETRY(read(file.get(), block, sizeof block))) {
        if (count < 0) return std::nullopt;
        if (bytes.size() + count > limit) return too_large();
        bytes.insert(bytes.end(), block, block + count);
    }
    return bytes;
}

bool write_whole(FileDescriptor file, std::span<const uint8_t> bytes) {
    return file && file_write_all(file.get(), bytes.data(), bytes.size()) && file.close();
}

} // namespace

FileDescriptor::~FileDescriptor() {
    const ErrnoKeeper keeper;
    if (*this) close();
}

bool FileDescriptor::close() {
    return ::close(release()) == 0;
}

FileDescriptor file_create_new(const fs::path& path, mode_t permissions) {
    return FileDescriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions));
}

bool file_write_all(int descriptor, const void* data, size_t size) {
    const auto* next = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = TEMP_FAILURE_RETRY(write(descriptor, next, size));
        if (written <= 0) return false;
        next += written;
        size -= written;
    }
    return true;
}

void FileCloser::operator()(FILE* stream) const {
    const ErrnoKeeper keeper;
    std::fclose(stream);
}

FileHandle file_open(const fs::path& path, const char* mode) {
    const int flags = flags_of_mode(mode);
    if (flags < 0) return nullptr;
    return file_open(file_open_regular_descriptor(path, flags), mode);
}

FileHandle file_open_any_kind(const fs::path& path, const char* mode) {
    const std::string close_on_exec_mode = std::string(mode) + 'e';
    return FileHandle(std::fopen(path.c_str(), close_on_exec_mode.c_str()));
}

FileDescriptor file_open_regular_descriptor(const fs::path& path, int flags, mode_t permissions) {
    return open_regular_at(AT_FDCWD, path.c_str(), flags, permissions);
}

FileHandle file_open(FileDescriptor descriptor, const char* mode) {
    if (!descriptor) return nullptr;
    FileHandle stream(fdopen(descriptor.get(), mode));
    if (stream) descriptor.release();
    return stream;
}

bool file_close(FileHandle stream) {
    if (!stream) return false;
    const bool intact = !std::ferror(stream.get());
    return std::fclose(stream.release()) == 0 && intact;
}

std::optional<std::vector<uint8_t>> file_read_all(const fs::path& path, size_t limit) {
    return read_all(file_open_regular_descriptor(path, O_RDONLY), limit);
}

std::optional<std::vector<uint8_t>> file_read_all_any_kind(const fs::path& path, size_t limit) {
    return read_all(FileDescriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)), limit);
}

bool file_write_whole(const fs::path& path, std::span<const uint8_t> bytes) {
    return write_whole(file_open_regular_descriptor(path, O_WRONLY | O_CREAT | O_TRUNC), bytes);
}

bool file_write_whole_any_kind(const fs::path& path, std::span<const uint8_t> bytes) {
    return write_whole(
        FileDescriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileDefaultPermissions)),
        bytes);
}

bool file_remove(const fs::path& path) {
    return unlink(path.c_str()) == 0;
}

bool file_move_over(const fs::path& from, const fs::path& to) {
    struct stat status;
    if (lstat(to.c_str(), &status) == 0 && !S_ISLNK(status.st_mode) && file_kind_error(status.st_mode)) {
        errno = file_kind_error(status.st_mode);
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool file_move_new(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;

    // NFS and some FUSE file systems lack the flag. A hard link refuses a taken name just as atomically.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

bool file_sync_folder(const fs::path& folder) {
    const FileDescriptor opened(open(folder.c_str(), kOpenFolder));
    return opened && fsync(opened.get()) == 0;
}

FileDescriptor file_make_folders_below(const fs::path& root, const fs::path& relative) {
    FileDescriptor folder(open(root.c_str(), kOpenFolder));
    for (const fs::path& name : relative) {
        if (!folder || name.empty()) break; // a trailing "/" reads as an empty last name
        if (mkdirat(folder.get(), name.c_str(), kFolderPermissions) != 0 && errno != EEXIST) return {};
        folder = FileDescriptor(openat(folder.get(), name.c_str(), kOpenFolder | O_NOFOLLOW));
    }
    return folder;
}

FileDescriptor file_overwrite_in(const FileDescriptor& folder, const fs::path& name) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    return open_regular_at(folder.get(), name.c_str(), kFlags, kFileDefaultPermissions);
}

fs::path executable_folder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) return executable.parent_path();
    // Without /proc (a chroot, a small container) the kernel still hands the program the path it was started
    // by, relative to the folder it was started in; the working folder would put an installed copy's files
    // wherever its user stands.
    const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (started && *started) {
        const fs::path found = fs::weakly_canonical(fs::absolute(started, error), error);
        if (!error) return found.parent_path();
    }
    return ".";
}

fs::path user_folder(UserFolder kind) {
    static constexpr struct {
        const char* variable;
        const char* under_home;
    } kPlaces[] = {{"XDG_CONFIG_HOME", ".config"},
                   {"XDG_DATA_HOME", ".local/share"},
                   {"XDG_STATE_HOME", ".local/state"}};
    const auto& place = kPlaces[static_cast<int>(kind)];
    const char* chosen = std::getenv(place.variable);
    // The rules ignore a relative path.
    if (chosen && fs::path(chosen).is_absolute()) return fs::path(chosen) / "NESZorvat";
    const char* home = std::getenv("HOME");
    if (home && fs::path(home).is_absolute()) return fs::path(home) / place.under_home / "NESZorvat";
    return {};
}

// Where an installed program's data folder lies from its own folder: set by the build from its install
// folders (../share/neszorvat for the usual ones).
#ifndef NESZORVAT_DATA_FROM_PROGRAMS
#define NESZORVAT_DATA_FROM_PROGRAMS "../share/neszorvat"
#endif

bool program_folder_is_installed(const fs::path& folder) {
    std::error_code error; // an unreadable place counts as missing
    return !fs::exists(folder / "CMakeCache.txt", error) &&
           fs::is_directory(folder / NESZORVAT_DATA_FROM_PROGRAMS / "assets", error);
}

fs::path program_data_folder() {
    const fs::path beside = executable_folder();
    return program_folder_is_installed(beside) ? (beside / NESZORVAT_DATA_FROM_PROGRAMS).lexically_normal()
                                               : beside;
}

fs::path program_folder(UserFolder kind) {
    const fs::path beside = executable_folder();
    // access() asks about permissions, which root always passes: an installed copy is told by its layout.
    if (!program_folder_is_installed(beside) && access(beside.c_str(), W_OK) == 0) return beside;
    const fs::path user = user_folder(kind);
    if (user.empty()) return beside;
    std::error_code ignored; // what is made in it fails with the reason
    fs::create_directories(user, ignored);
    return user;
}

namespace {

// Absolute and normalised, with links followed as far as the path exists.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

} // namespace

bool file_same(const fs::path& a, const fs::path& b) {
    std::error_code missing;
    return resolved(a) == resolved(b) || fs::equivalent(a, b, missing);
}

FileKind file_kind(const fs::path& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return errno == ENOENT ? FileKind::kAbsent : FileKind::kUnknown;
    return S_ISREG(status.st_mode) ? FileKind::kRegular : FileKind::kSpecial;
}

int file_kind_error(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    if (S_ISDIR(mode)) return EISDIR;
    if (S_ISFIFO(mode)) return ESPIPE;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return ENODEV;
    return ENXIO;
}

const char* file_read_failure_reason(int error) {
    return error == ENOENT ? nullptr : file_failure_reason(error);
}

const char* file_folder_failure_reason(int error) {
    switch (error) {
    case ENOENT: return "its folder does not exist";
    case ENOTDIR: return "its folder's name is taken by something other than a folder";
    default: return file_failure_reason(error);
    }
}

bool file_refused_kind(int error) {
    return error == EISDIR || error == ESPIPE || error == ENODEV || error == ENXIO;
}

const char* file_failure_reason(int error) {
    switch (error) {
    case EISDIR: return "is a folder, not a regular file";
    case ESPIPE: return "is a FIFO, not a regular file";
    case ENODEV: return "is a device, not a regular file";
    case ENXIO: return "is a socket, not a regular file";
    default: return std::strerror(error);
    }
}

bool file_can_create(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error || !absolute.has_filename()) return false;
    const fs::path folder = absolute.parent_path();
    const long name_max = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (name_max > 0 && absolute.filename().native().size() > size_t(name_max)) return false;
    struct stat status;
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}
