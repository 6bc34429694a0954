// The program's POSIX file layer. Nothing here prints; after a failure errno says why. Files are opened
// close-on-exec. To replace a file the player cares about, use util/atomic_file.h.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// --- Descriptors

// Owns a descriptor, or nothing when given a negative number. Going out of scope leaves errno alone.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ~FileDescriptor();

    explicit operator bool() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }

    // For writers: some file systems report a lost write only here.
    bool close();

private:
    int descriptor_ = -1;
};

constexpr mode_t kFileOwnerOnly = 0600;
constexpr mode_t kFileDefaultPermissions = 0666; // less the umask

// Creates a file for writing. Fails with EEXIST when the name is taken, if only by a dangling link.
FileDescriptor file_create_new(const std::filesystem::path& path,
                               mode_t permissions = kFileDefaultPermissions);

// Carries on after short and interrupted writes. May be called from a signal handler.
bool file_write_all(int descriptor, const void* data, size_t size);

// --- Streams

struct FileCloser {
    void operator()(FILE* stream) const;
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// `mode` as for fopen. Null on failure, which includes an empty `descriptor`.
FileHandle file_open(const std::filesystem::path& path, const char* mode);
FileHandle file_open(FileDescriptor descriptor, const char* mode);
// Opens a regular file for reading; null, with EINVAL, for a pipe, a device or a folder, which a reader
// would wait on forever or read without end.
FileHandle file_open_regular(const std::filesystem::path& path);

// Closes the stream; true when everything ever written to it reached the system.
bool file_close(FileHandle stream);

// --- Whole files and their names

// Everything the file holds; pipes work too. More than `limit` bytes fail with EFBIG.
std::optional<std::vector<uint8_t>> file_read_all(const std::filesystem::path& path, size_t limit = SIZE_MAX);

// Creates or truncates the file and writes it in place.
bool file_write_whole(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Deletes a file or a link, never a folder.
bool file_remove(const std::filesystem::path& path);

// Renames in one step. `file_move_new` fails with EEXIST where `file_move_over` replaces.
bool file_move_over(const std::filesystem::path& from, const std::filesystem::path& to);
bool file_move_new(const std::filesystem::path& from, const std::filesystem::path& to);

// --- Folders

// Forces a folder's list of names to the disk, so that a file created or moved there survives a power cut.
bool file_sync_folder(const std::filesystem::path& folder);

// Opens the folder `root`/`relative`, creating what is missing of `relative`. It follows no link below
// `root`, so without a ".." in `relative` it cannot end up outside.
FileDescriptor file_make_folders_below(const std::filesystem::path& root,
                                       const std::filesystem::path& relative);

// Creates or empties a file of `folder` for writing. Fails when `name` is a link.
FileDescriptor file_overwrite_in(const FileDescriptor& folder, const std::filesystem::path& name);

// --- Names

// Whether the two name one file: the same path once links are followed, or the same device and inode (hard
// links, and file systems that ignore letter case). Letter case tells paths apart here.
bool file_same(const std::filesystem::path& a, const std::filesystem::path& b);

// What a path names, links followed: a pipe, a device or a folder is kSpecial. kUnknown leaves the reason in
// errno.
enum class FileKind { kAbsent, kRegular, kSpecial, kUnknown };
FileKind file_kind(const std::filesystem::path& path);

// Whether a file of this name could be created: its folder exists and may be written, and the name fits.
bool file_can_create(const std::filesystem::path& path);

// The folder that holds the running program; "." when the system does not say.
std::filesystem::path executable_folder();

// The kinds of file the program keeps between runs: settings, saves and mods, logs and replays.
enum class UserFolder { kConfig, kData, kState };

// The user's folder of that kind by the XDG base directory rules ($XDG_CONFIG_HOME, else ~/.config; the same
// for DATA and ~/.local/share, STATE and ~/.local/state), with "NESZorvat" in it; empty when the environment
// names none.
std::filesystem::path user_folder(UserFolder kind);

// Where the program keeps files of that kind: beside itself while it may write there (a copy of its own),
// else the user's folder, made when missing (an installed copy).
std::filesystem::path program_folder(UserFolder kind);
