// Installing a package from a ".nesmod" archive. The archive is a download: it is unpacked into a fresh
// staging folder in the mods root, checked there, and moved into place in one rename, so that an install
// ends with the new package or with the mods folder as it was. An installed copy it replaces is moved aside
// first and put back when the move fails.
#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>

#include <cerrno>

#include "mods/mod_catalog.h"
#include "util/file.h"
#include "util/zip.h"

namespace NESZorvat {

namespace {

constexpr size_t kMaxArchiveName = 512;
constexpr std::string_view kStagingPrefix = ".staging-";
constexpr std::string_view kReplacedPrefix = ".replaced-";

std::string clock_stamp() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void remove_folder(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

bool single_folder_name(std::string_view version) {
    return version != "." && version != ".." && version.find_first_of("/\\:") == std::string_view::npos &&
           std::none_of(version.begin(), version.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 32; });
}

std::string errno_text() {
    return std::error_code(errno, std::generic_category()).message();
}

bool is_link(const fs::path& path) {
    std::error_code code;
    return fs::is_symlink(fs::symlink_status(path, code));
}

// A lock on the staging folder for as long as its install runs: what a killed install left is the only
// staging folder that another scan can lock.
FileDescriptor lock_folder(const fs::path& folder) {
    FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened || flock(opened.get(), LOCK_EX | LOCK_NB) != 0) return {};
    return opened;
}

// Puts a copy moved aside back in place of its missing package, or removes it once the package is there.
// A copy whose manifest cannot be read, or whose place leads through a link, is left as it is.
void settle_replaced_copy(const fs::path& root, const fs::path& copy) {
    Package package;
    if (!read_manifest(copy / "manifest.toml", package, nullptr) || !single_folder_name(package.version))
        return;
    const fs::path parent = root / "packages" / package.id;
    const fs::path target = parent / package.version;
    if (is_link(root / "packages") || is_link(parent)) return;
    std::error_code code;
    if (fs::exists(fs::symlink_status(target, code))) {
        remove_folder(copy);
        return;
    }
    if (code && code != std::errc::no_such_file_or_directory) return;
    fs::create_directories(parent, code);
    if (!code) file_move_new(copy, target);
}

class Install {
public:
    Install(Runtime& runtime, bool replace) : root_(runtime.mods_root), replace_(replace) {}

    bool run(const fs::path& archive, std::string& id, std::string& version);
    const std::string& error() const { return error_; }

private:
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }
    bool fail_staged(std::string message) {
        remove_folder(staging_);
        return fail(std::move(message));
    }
    bool publish(const Package& package);

    fs::path root_;
    bool replace_;
    fs::path staging_;
    FileDescriptor staging_lock_; // held until the install has ended
    std::string stamp_;
    std::string error_;
};

bool Install::run(const fs::path& archive, std::string& id, std::string& version) {
    if (archive.extension() != ".nesmod") return fail("NES mod archives must use the .nesmod extension");
    settle_killed_installs(root_);
    std::vector<uint8_t> bytes;
    std::vector<zorvat::mods::ZipEntry> entries;
    if (!read_file(archive, bytes, &error_)) return false;
    if (!zorvat::mods::parse_zip(bytes, entries, &error_))
        return fail(archive.filename().string() + ": " + error_);
    if (std::none_of(entries.begin(), entries.end(), [](const zorvat::mods::ZipEntry& entry) {
            return entry.name == "manifest.toml" && !entry.directory;
        }))
        return fail("archive has no root manifest.toml");

    // A folder of this name that already exists, or a link, is never unpacked into.
    stamp_ = clock_stamp();
    staging_ = root_ / (std::string(kStagingPrefix) + stamp_);
    std::error_code code;
    fs::create_directories(root_, code);
    if (code || !fs::create_directory(staging_, code)) {
        if (!code) code = std::make_error_code(std::errc::file_exists);
        staging_.clear(); // not ours to remove
        return fail("cannot publish installed package: " + code.message());
    }
    staging_lock_ = lock_folder(staging_);
    if (!zorvat::mods::extract_zip(bytes, entries, staging_, &error_)) return fail_staged(error_);
    bytes = {};

    Package package;
    if (!read_manifest(staging_ / "manifest.toml", package, &error_)) return fail_staged(error_);
    if (!single_folder_name(package.version))
        return fail_staged("package version cannot be a folder name: " + package.version);
    if (!publish(package)) return false;
    id = package.id;
    version = package.version;
    return true;
}

bool Install::publish(const Package& package) {
    const fs::path parent = root_ / "packages" / package.id;
    const fs::path target = parent / package.version;
    // A link here would take the package out of the mods root.
    if (is_link(root_ / "packages") || is_link(parent))
        return fail_staged("cannot publish installed package: " +
                           std::make_error_code(std::errc::too_many_symbolic_link_levels).message());

    std::error_code code;
    fs::path backup;
    if (fs::exists(fs::symlink_status(target, code))) {
        if (!replace_) return fail_staged(package.id + " " + package.version + " is already installed");
        backup = root_ / (std::string(kReplacedPrefix) + stamp_);
        if (!file_move_new(target, backup))
            return fail_staged("cannot replace the installed package: " + errno_text());
    }

    fs::create_directories(parent, code);
    std::string reason = code.message();
    if (!code) {
        if (file_move_new(staging_, target)) {
            if (!backup.empty()) remove_folder(backup);
            return true;
        }
        reason = errno_text();
    }
    std::string message = "cannot publish installed package: " + reason;
    remove_folder(staging_);
    if (!backup.empty() && !file_move_new(backup, target))
        message += "; the previous copy is in " + backup.string();
    return fail(std::move(message));
}

bool valid_component(std::string_view component) {
    if (component.empty() || component == "." || component == ".." || component == ".git" ||
        component.back() == '.' || component.back() == ' ')
        return false;
    for (const char c : component)
        if (static_cast<unsigned char>(c) < 32 ||
            std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
            return false;
    std::string stem(component.substr(0, component.find('.')));
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return false;
    return !(stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' &&
             stem[3] <= '9');
}

} // namespace

void settle_killed_installs(const fs::path& root) {
    // The leftovers of one install share its stamp.
    std::map<std::string, std::pair<bool, bool>> stamps; // staging, replaced copy
    std::error_code code;
    for (fs::directory_iterator entry(root, code), end; !code && entry != end; entry.increment(code)) {
        if (entry->symlink_status(code).type() != fs::file_type::directory) continue;
        const std::string name = entry->path().filename().string();
        if (name.starts_with(kStagingPrefix))
            stamps[name.substr(kStagingPrefix.size())].first = true;
        else if (name.starts_with(kReplacedPrefix))
            stamps[name.substr(kReplacedPrefix.size())].second = true;
    }
    for (const auto& [stamp, found] : stamps) {
        const auto [staging_found, copy_found] = found;
        const fs::path staging = root / (std::string(kStagingPrefix) + stamp);
        const FileDescriptor lock = staging_found ? lock_folder(staging) : FileDescriptor();
        if (staging_found && !lock) continue; // its install runs
        if (copy_found) settle_replaced_copy(root, root / (std::string(kReplacedPrefix) + stamp));
        if (staging_found) remove_folder(staging);
    }
}

bool install_archive(Runtime& runtime, const fs::path& archive, std::string* id, std::string* version,
                     std::string* error, bool replace) {
    Install install(runtime, replace);
    std::string installed_id, installed_version;
    bool installed = false;
    try {
        installed = install.run(archive, installed_id, installed_version);
    } catch (const std::exception& failure) {
        // Only memory can run out here; every file-system call reports through an error code.
        if (error) *error = std::string("cannot publish installed package: ") + failure.what();
        return false;
    }
    if (!installed) {
        if (error) *error = install.error();
        return false;
    }
    if (id) *id = installed_id;
    if (version) *version = installed_version;
    return true;
}

bool safe_archive_name(std::string_view name) {
    if (name.empty() || name.size() > kMaxArchiveName || name.front() == '/' || name.front() == '\\')
        return false;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return false;
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (!valid_component(name.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

} // namespace NESZorvat
