// Sending a package version to another player: the host packs it into a stored ZIP archive with its SHA-256
// digest; the guest checks the digest and installs the archive beside its own packages.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"
#include "util/crc32.h"
#include "util/file.h"
#include "util/sha256.h"
#include "util/zip_writer.h"

namespace NESZorvat {

namespace {

// Tested once the walk has collected the files and before one is read: 4096 files pass, 4097 fail.
// It also stays far below the 65535 entries that a ZIP end record without ZIP64 can count.
constexpr size_t kMaxFiles = 4096;
// 256 MiB. Because pack() enforces it before a member goes in, the sizes and offsets it casts to
// uint32_t fit without loss.
constexpr uint64_t kArchiveLimit = 268435456; // what the receiver's read_file accepts

// What the central directory needs to know of a file after its bytes have gone into the archive;
// the bytes themselves are not kept.
struct Member {
    std::string name;
    uint32_t crc = 0;
    uint32_t size = 0;
    // Position of the member's local header, counted from the start of the archive.
    uint32_t offset = 0;
};

// Stored, with time and date 0: the same package gives the same bytes on every machine.
ZipMemberRecord record_of(const Member& member) {
    ZipMemberRecord record;
    record.name = member.name;
    record.crc32 = member.crc;
    record.compressed_size = member.size;
    record.uncompressed_size = member.size;
    // local_header_offset keeps its default here: a ZIP local header has no such field, and pack()
    // sets it on the central records.
    return record;
}

// The files of the package in path order; a link anywhere in it fails the export, so a package can never
// carry a file from outside its folder to a peer.
bool package_files(const Package& package, std::vector<fs::path>& files, std::string& error) {
    std::error_code code;
    // Without the option to follow directory links, the walk does not descend into a linked folder
    // but meets the link itself as an entry, which is_symlink() then refuses.
    fs::recursive_directory_iterator walk(package.root, code);
    if (code) return true; // a folder that cannot be opened holds no file
    for (const fs::recursive_directory_iterator end; walk != end; walk.increment(code)) {
        // A failing increment() also turns walk into the end iterator, so the loop can end without
        // passing here. The test of code after the loop covers both ways out.
        if (code) break;
        const bool link = walk->is_symlink(code);
        if (!code && link) {
            error = "package holds a link: " + walk->path().lexically_relative(package.root).generic_string();
            return false;
        }
        const bool regular = !code && walk->is_regular_file(code);
        if (code) break;
        // Folders and special files are passed over, so an empty folder leaves no trace in the
        // archive.
        if (regular) files.push_back(walk->path());
    }
    if (code) {
        error = "cannot walk the package: " + code.message();
        return false;
    }
    // The order in which a folder lists its entries depends on the file system; sorting makes the
    // archive, and with it the digest, independent of that.
    std::sort(files.begin(), files.end());
    return true;
}

// Writes the local headers and file bytes first, noting a Member for each, then the central
// records and the end record from those notes. A failure can leave archive partly filled, so the
// caller must drop it.
bool pack(const Package& package, std::vector<uint8_t>& archive, std::string& error) {
    std::vector<fs::path> files;
    if (!package_files(package, files, error)) return false;
    if (files.empty()) {
        error = "package directory is empty";
        return false;
    }
    if (files.size() > kMaxFiles) {
        error = "package has too many files";
        return false;
    }
    std::vector<Member> members;
    // Bytes the central directory will take for the members so far, counted now although they are
    // appended after the last file.
    uint64_t directory = 0;
    for (const fs::path& file : files) {
        const std::string name = file.lexically_relative(package.root).generic_string();
        if (name.empty() || !safe_archive_name(name)) {
            error = "unsafe path in package: " + name;
            return false;
        }
        std::vector<uint8_t> bytes;
        if (!read_file(file, bytes, &error)) return false;
        // The whole archive counts: what is packed, this member, every directory header and the end record.
        directory += kZipCentralRecordSize + name.size();
        // The sum is the size of the finished archive if this were the last member. With ZIP's
        // fixed 30, 46 and 22 bytes, a first file "a.txt" of 100 bytes gives 0 + 30 + 5 + 100 + 51
        // + 22 = 208.
        if (archive.size() + kZipLocalHeaderSize + name.size() + bytes.size() + directory +
                kZipEndRecordSize >
            kArchiveLimit) {
            error = "package exceeds the archive size limit";
            return false;
        }
        // Must be built before the header is appended: archive.size() is the header's offset only
        // at this moment.
        Member member{name, crc32_compute(bytes.data(), bytes.size()), static_cast<uint32_t>(bytes.size()),
                      static_cast<uint32_t>(archive.size())};
        zip_append_local_header(archive, record_of(member));
        archive.insert(archive.end(), bytes.begin(), bytes.end());
        members.push_back(std::move(member));
    }
    const uint32_t directory_start = static_cast<uint32_t>(archive.size());
    for (const Member& member : members) {
        ZipMemberRecord record = record_of(member);
        record.local_header_offset = member.offset;
        zip_append_central_record(archive, record);
    }
    // The arguments are worked out before the call appends anything, so the difference is the
    // directory alone: 186 - 135 = 51 bytes for the single "a.txt" above.
    zip_append_end_record(archive, static_cast<uint32_t>(members.size()),
                          static_cast<uint32_t>(archive.size()) - directory_start, directory_start);
    return true;
}

std::string digest_of(const void* data, size_t size) {
    uint8_t digest[32];
    zmod_sha256_compute(data, size, digest);
    return hex32(digest);
}

int export_package(const char* id, const char* version, void** archive_out, unsigned* length, char* digest,
                   unsigned digest_size, std::string& error) {
    // Here and below, the comma expression stores the message and returns 0 in one statement.
    if (!id || !version || !archive_out || !length) return error = "bad arguments", 0;
    Runtime& runtime = state();
    if (!runtime.loaded) return error = "the mod catalog is not loaded", 0;
    const auto versions = runtime.catalog.find(std::string_view(id));
    if (versions == runtime.catalog.end()) return error = std::string("not installed: ") + id, 0;
    // Takes the exact version asked for, whether or not it is the one selected.
    const auto found = versions->second.find(std::string(version));
    if (found == versions->second.end())
        return error = std::string(id) + " is not installed at version " + version, 0;

    std::vector<uint8_t> archive;
    if (!pack(found->second, archive, error)) {
        if (error.empty()) error = "could not pack the package";
        return 0;
    }
    const std::string text = digest_of(archive.data(), archive.size());
    if (digest && digest_size) {
        // A SHA-256 in hex is 64 characters plus the terminator. A shorter buffer is an error,
        // since a cut digest could never match on the other side.
        if (digest_size < 65) return error = "digest buffer too small", 0;
        copy_out(digest, digest_size, text);
    }
    // malloc(0) may return null, which the next test would take for lack of memory. The block
    // belongs to the caller, who releases it with free().
    void* block = malloc(archive.empty() ? 1 : archive.size());
    if (!block) return error = "out of memory packing the package", 0;
    if (!archive.empty()) memcpy(block, archive.data(), archive.size());
    *archive_out = block;
    *length = static_cast<unsigned>(archive.size());
    return 1;
}

// Lets a digest arrive in upper or lower case. The cast matters because tolower() is undefined for
// negative values other than EOF, and a plain char can be negative.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return out;
}

// Creates the file new, never through an existing file or link; a file it made and could not fill is removed.
bool write_incoming(const fs::path& path, const void* data, size_t size) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return false;
    const bool written = file_write_all(file, data, size);
    // close() stands first so that it runs even after a failed write; it can also report a write
    // error that came late.
    if (close(file) == 0 && written) return true;
    unlink(path.c_str());
    return false;
}

// Checks the digest before anything touches the disk, then installs through a temporary file and
// re-reads the catalog. It does not select the new version itself, unlike the launcher's install
// slot.
int install_blob(const void* data, unsigned length, const char* digest, std::string& id, std::string& version,
                 std::string& error) {
    if (!data || length == 0) return error = "nothing was received", 0;
    if (!digest || !*digest) return error = "refusing to install without a digest to check against", 0;
    Runtime& runtime = state();
    if (!runtime.loaded) return error = "the mod catalog is not loaded", 0;
    if (digest_of(data, length) != lowered(digest))
        return error = "the package that arrived is not the one the host sent (digest mismatch); nothing was "
                       "installed",
               0;

    std::error_code ignored;
    // The result can be ignored: if the folder is still absent, write_incoming() fails and reports
    // it.
    fs::create_directories(runtime.mods_root, ignored);
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    // The clock value keeps names apart; should two still clash, O_EXCL makes the second write
    // fail instead of overwriting the first.
    const fs::path incoming = runtime.mods_root / (".incoming-" + std::to_string(now) + ".nesmod");
    if (!write_incoming(incoming, data, length)) return error = "cannot write the incoming package", 0;
    // A received package never replaces the player's copy of the same version.
    const bool installed = install_archive(runtime, incoming, &id, &version, &error, false);
    // Runs before the result is tested, so the temporary file goes after a failed install too.
    fs::remove(incoming, ignored);
    if (!installed) {
        if (error.empty()) error = "the package could not be installed";
        id.clear();
        version.clear();
        return 0;
    }
    // The package is already on disk at this point, yet a failed scan returns 0 with empty id and
    // version.
    if (!scan(runtime, &error)) {
        if (error.empty()) error = "installed, but the catalog could not be re-read";
        id.clear();
        version.clear();
        return 0;
    }
    runtime.validation = validate(runtime);
    return 1;
}

} // namespace

} // namespace NESZorvat

using namespace NESZorvat;

int nes_mod_runtime_export_package_c(const char* id, const char* version, void** archive, unsigned* length,
                                     char* digest, unsigned digest_size, char* error, unsigned error_size) {
    // Cleared before any work, so a caller that ignores the return value still finds null, 0 and
    // empty texts after a failure.
    if (archive) *archive = nullptr;
    if (length) *length = 0;
    copy_out(digest, digest_size, "");
    copy_out(error, error_size, "");
    std::string message;
    int done = 0;
    // Exceptions must not cross into a C caller; packing allocates, so std::bad_alloc is one that
    // can occur.
    try {
        done = export_package(id, version, archive, length, digest, digest_size, message);
    } catch (...) {
        message = "could not pack the package";
        done = 0;
    }
    if (!done) {
        if (archive) {
            // Null unless export_package() had handed over a block, and free() accepts null, so
            // both cases are covered.
            free(*archive);
            *archive = nullptr;
        }
        if (length) *length = 0;
        copy_out(digest, digest_size, "");
        copy_out(error, error_size, message);
    }
    return done;
}

int nes_mod_runtime_install_blob_c(const void* data, unsigned length, const char* digest, char* id,
                                   unsigned id_size, char* version, unsigned version_size, char* error,
                                   unsigned error_size) {
    copy_out(id, id_size, "");
    copy_out(version, version_size, "");
    copy_out(error, error_size, "");
    // Results are gathered in local strings, so the caller's id and version buffers receive text
    // only after success.
    std::string installed_id, installed_version, message;
    int done = 0;
    try {
        done = install_blob(data, length, digest, installed_id, installed_version, message);
    } catch (...) {
        message = "the package could not be installed";
        done = 0;
    }
    if (!done) {
        copy_out(error, error_size, message);
        return 0;
    }
    copy_out(id, id_size, installed_id);
    copy_out(version, version_size, installed_version);
    return 1;
}
