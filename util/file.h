// The program's POSIX file layer. Nothing here prints; after a failure errno says why. Files are opened
// close-on-exec. To replace a file the player cares about, use util/atomic_file.h.
//
// What the program finds by itself (settings, saves, profiles, mods, anything in its folders) is read only
// from a regular file and written only over a regular file or where nothing is: that is what the plain calls
// here do, links followed. Anything else is refused at once, without its driver or its other end ever seeing
// an open, and left as it was, with errno saying what stands there:
//   EISDIR  a folder
//   ESPIPE  a FIFO
//   ENODEV  a character or block device
//   ENXIO   a socket
// file_failure_reason turns these, and any other errno, into words for a message. A file the user named
// himself, on the command line, may be a pipe or a device: only such a caller takes the `_any_kind` calls.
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

// `mode` as for fopen ("r", "w", "a", each with "+", "b" or "x"), for a regular file only; "w" empties the
// file only once it is known to be one. Null on failure, which includes an empty `descriptor`.
FileHandle file_open(const std::filesystem::path& path, const char* mode);
FileHandle file_open(FileDescriptor descriptor, const char* mode);
// fopen as it is: a pipe or a device opens too, and may wait for its other end. Only for a file named on
// the command line.
FileHandle file_open_any_kind(const std::filesystem::path& path, const char* mode);

// open(2) for a regular file: `flags` as for open, O_TRUNC applied only once the file is known to be
// regular. The descriptor is close-on-exec and blocking.
FileDescriptor file_open_regular_descriptor(const std::filesystem::path& path, int flags,
                                            mode_t permissions = kFileDefaultPermissions);

// Closes the stream; true when everything ever written to it reached the system.
bool file_close(FileHandle stream);

// --- Whole files and their names

// Everything a regular file holds. More than `limit` bytes fail with EFBIG.
std::optional<std::vector<uint8_t>> file_read_all(const std::filesystem::path& path, size_t limit = SIZE_MAX);
// The same from whatever the path names, pipes and devices too. Only for a file named on the command line.
std::optional<std::vector<uint8_t>> file_read_all_any_kind(const std::filesystem::path& path,
                                                           size_t limit = SIZE_MAX);

// Creates or empties a regular file and writes it in place.
bool file_write_whole(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// The same into whatever the path names. Only for a file named on the command line.
bool file_write_whole_any_kind(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Deletes a file or a link, never a folder.
bool file_remove(const std::filesystem::path& path);

// Renames in one step. `file_move_new` fails with EEXIST where `file_move_over` replaces, and replaces only a
// regular file or a link: a folder, a FIFO, a device or a socket at `to` is refused (errno as above).
bool file_move_over(const std::filesystem::path& from, const std::filesystem::path& to);
bool file_move_new(const std::filesystem::path& from, const std::filesystem::path& to);

// --- Folders

// Forces a folder's list of names to the disk, so that a file created or moved there survives a power cut.
bool file_sync_folder(const std::filesystem::path& folder);

// Opens the folder `root`/`relative`, creating what is missing of `relative`. It follows no link below
// `root`, so without a ".." in `relative` it cannot end up outside.
FileDescriptor file_make_folders_below(const std::filesystem::path& root,
                                       const std::filesystem::path& relative);

// Creates or empties a regular file of `folder` for writing. Fails when `name` is a link.
FileDescriptor file_overwrite_in(const FileDescriptor& folder, const std::filesystem::path& name);

// --- Names

// Whether the two name one file: the same path once links are followed, or the same device and inode (hard
// links, and file systems that ignore letter case). Letter case tells paths apart here.
bool file_same(const std::filesystem::path& a, const std::filesystem::path& b);

// What a path names, links followed: a pipe, a device or a folder is kSpecial. kUnknown leaves the reason in
// errno.
enum class FileKind { kAbsent, kRegular, kSpecial, kUnknown };
FileKind file_kind(const std::filesystem::path& path);

// The errno above for a file of this st_mode that is not a regular file; 0 for a regular file.
int file_kind_error(mode_t mode);

// Whether `error` is one of the kinds above, that a plain call refused.
bool file_refused_kind(int error);

// Why a call on a file failed, for a message line that names the file ("save.slot01: is a FIFO, not a
// regular file"): the kinds above in words, else the system's text for `error`.
const char* file_failure_reason(int error);
// The same for a reader, which finds no fault in a file that is not there: null for ENOENT.
const char* file_read_failure_reason(int error);
// The same for a call that reaches the file through its folder, where the system's words for ENOENT and
// ENOTDIR speak of a "directory": "its folder does not exist", "its folder's name is taken by something other
// than a folder".
const char* file_folder_failure_reason(int error);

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

// Whether the program in `folder` is an installed copy: its data folder (../share/neszorvat from the
// programs' folder, as the build's install rules lay it out) holds an "assets" folder, and no CMakeCache.txt
// stands in `folder` as it does in a build folder.
bool program_folder_is_installed(const std::filesystem::path& folder);

// The folder whose "assets" the running program reads: its data folder when it is installed, else its own.
std::filesystem::path program_data_folder();

// Where the program keeps files of that kind. An installed copy keeps them in the user's folder, made when
// missing, whoever runs it; another copy beside itself while it may write there, else in the user's folder
// too. Beside itself also when the environment names no user's folder.
std::filesystem::path program_folder(UserFolder kind);
