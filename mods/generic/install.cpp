// Installing a ".zmod" archive. It is unpacked into a staging folder of its own under the mods root, read
// there, and published by one rename, so an installed version is always whole and never replaced.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "mods/generic/call_frame.h"
#include "mods/generic/runtime.h"
#include "util/file.h"
#include "util/zip.h"

namespace ZorvatMod {
namespace {

namespace fs = std::filesystem;

// The whole archive. Only a regular file is opened: a pipe or a device could block or never end.
bool read_archive(const fs::path& path, std::vector<uint8_t>& bytes, std::string* error) {
    std::error_code code;
    if (!fs::is_regular_file(path, code)) return refuse_with("cannot open " + path.string(), error);
    // The path may have changed since the test above, so the open is made not to wait on a pipe,
    // and fstat then judges the very file that was opened.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat facts {};
    if (!file || fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return refuse_with("cannot open " + path.string(), error);
    // The limit is tested before the resize, so a huge file is refused without claiming memory for
    // it.
    if (uint64_t(facts.st_size) > kMaxArchiveSize) return refuse_with("archive is too large", error);
    bytes.resize(size_t(facts.st_size));
    size_t filled = 0;
    while (filled < bytes.size()) {
        // One read may return less than was asked for, hence the loop. A count of 0 here means the
        // file has shrunk since fstat, which fails the install like a read error.
        const ssize_t count =
            TEMP_FAILURE_RETRY(read(file.get(), bytes.data() + filled, bytes.size() - filled));
        if (count <= 0) return refuse_with("cannot read " + path.string(), error);
        filled += size_t(count);
    }
    return true;
}

// Removes a staging folder this install made, everything in it and nothing a link leads to.
void remove_staging(const fs::path& root, const fs::path& staging) {
    std::error_code code;
    // A staging path that is itself a link is left alone. Links inside the folder are deleted as
    // links, since remove_all does not follow them.
    if (fs::is_symlink(fs::symlink_status(staging, code)) || !inside(root, staging)) return;
    fs::remove_all(staging, code);
}

// A lock on the staging folder for as long as its install runs: only what a killed install left can be
// locked by another.
FileDescriptor lock_folder(const fs::path& folder) {
    // The lock belongs to this open descriptor, so the system drops it when the process dies. With
    // LOCK_NB a folder that is in use gives an empty descriptor at once instead of a wait.
    FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened || flock(opened.get(), LOCK_EX | LOCK_NB) != 0) return {};
    return opened;
}

// One install per object. While staging_ is set, every early return in run leaves the clean-up to
// the destructor, whose body runs before the members go, so the lock is still held during the
// removal.
class Install {
public:
    Install(const fs::path& root) : root_(root) {}
    ~Install() {
        if (!staging_.empty()) remove_staging(root_, staging_);
    }

    bool run(const fs::path& archive, std::string& id, std::string& version, std::string* error) {
        if (archive.extension().string() != ".zmod")
            return refuse_with("Zorvat mod archives must use the .zmod extension", error);
        std::vector<uint8_t> bytes;
        if (!read_archive(archive, bytes, error)) return false;
        std::vector<zorvat::mods::ZipEntry> entries;
        std::string message;
        if (!zorvat::mods::parse_zip(bytes, entries, &message)) return refuse_with(message, error);
        // The entry list is enough to refuse a wrong archive before anything is written to disk.
        const bool has_manifest = std::ranges::any_of(entries, [](const zorvat::mods::ZipEntry& entry) {
            return entry.name == "manifest.toml" && !entry.directory;
        });
        if (!has_manifest) return refuse_with("archive has no root manifest.toml", error);

        // This sweep must come before the new folder is made: until that folder is locked, the
        // sweep would take it for a leftover and delete it.
        remove_killed_stagings(root_);
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const fs::path staging =
            root_ / (std::string(kStagingPrefix) + std::to_string(std::chrono::nanoseconds(now).count()));
        std::error_code code;
        // create_directory returns false without an error when the name already exists, so two
        // installs never share a folder.
        if (!inside(root_, staging) || !fs::create_directory(staging, code))
            return refuse_with("cannot create a private staging directory", error);
        // Set only once the folder has been created here, so the destructor cannot remove somebody
        // else's.
        staging_ = staging;
        staging_lock_ = lock_folder(staging_);
        if (!zorvat::mods::extract_zip(bytes, entries, staging_, &message))
            return refuse_with(message, error);
        bytes = {};
        ZmodPackage package;
        if (!read_manifest(staging_ / "manifest.toml", package, error)) return false;

        const fs::path packages = root_ / kPackagesFolder;
        const fs::path destination = packages / package.id / package.version;
        // read_manifest accepted id and version through valid_id, so neither holds a "/" or is
        // "..". What remains is a link in place of a folder, which would carry the rename out of
        // the root.
        if (fs::is_symlink(fs::symlink_status(packages)) ||
            fs::is_symlink(fs::symlink_status(packages / package.id)) || !inside(packages, destination))
            return refuse_with("package destination escapes the catalog", error);
        // symlink_status does not follow links, so even a dangling link counts as an installed
        // version.
        if (fs::exists(fs::symlink_status(destination)))
            return refuse_with(package.id + " " + package.version + " is already installed", error);
        fs::create_directories(destination.parent_path(), code);
        if (code || !file_move_new(staging_, destination)) {
            if (!code) code.assign(errno, std::generic_category());
            return refuse_with("cannot publish installed package: " + code.message(), error);
        }
        // The staging folder is now the installed version under its new name. With the member
        // cleared, the destructor leaves it be.
        staging_.clear();
        id = package.id;
        version = package.version;
        return true;
    }

private:
    fs::path root_;
    fs::path staging_;            // ours to remove while it is set
    FileDescriptor staging_lock_; // held until the install has ended
};

} // namespace

void remove_killed_stagings(const fs::path& root) {
    // The names are collected first, because removing folders while the iterator runs leaves open
    // what it would return next.
    std::vector<fs::path> stagings;
    std::error_code code;
    for (fs::directory_iterator entry(root, code), end; !code && entry != end; entry.increment(code))
        if (entry->symlink_status(code).type() == fs::file_type::directory &&
            entry->path().filename().string().starts_with(kStagingPrefix))
            stagings.push_back(entry->path());
    for (const fs::path& staging : stagings)
        if (const FileDescriptor lock = lock_folder(staging)) remove_staging(root, staging);
}

bool install_archive(ZmodRuntime& runtime, const fs::path& archive, std::string& id, std::string& version,
                     std::string* error) {
    // The temporary object dies at the end of this statement, so a failed install has cleaned up
    // before the caller sees the result.
    return Install(runtime.root).run(archive, id, version, error);
}

} // namespace ZorvatMod

using namespace ZorvatMod;

extern "C" {

int32_t internal_mod_install_archive(const char* archive_path) {
    ZmodRuntime& runtime = state();
    if (!runtime.initialized || !archive_path) return 0;
    const std::filesystem::path archive = path_from_utf8(archive_path);
    std::string id, version;
    if (!install_archive(runtime, archive, id, version, &runtime.last_error)) return 0;
    // The scan comes before the selection is changed. If it fails, the package stays on disk but
    // the version in use is not switched.
    if (!scan(runtime, &runtime.last_error)) return 0;
    runtime.selection[id].version = version;
    runtime.current_result = validate(runtime);
    runtime.last_error.clear();
    return 1;
}

int32_t zmod_install(ZmodContext* context, const char* archive_path) {
    return call_frame(context, [&] { return internal_mod_install_archive(archive_path); });
}

} // extern "C"
