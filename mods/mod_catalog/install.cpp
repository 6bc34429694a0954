// Installing a package from a ".nesmod" archive. The archive is a download: it is unpacked into a fresh
// staging folder in the mods root, checked there, and moved into place in one rename, so that an install
// ends with the new package or with the mods folder as it was. An installed copy it replaces is moved aside
// first and put back when the move fails.
#include <algorithm>
#include <cctype>
#include <chrono>

#include <cerrno>

#include "mods/mod_catalog.h"
#include "util/file.h"
#include "util/zip.h"

namespace NESZorvat {

namespace {

constexpr size_t kMaxArchiveName = 512;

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
    std::string stamp_;
    std::string error_;
};

bool Install::run(const fs::path& archive, std::string& id, std::string& version) {
    if (archive.extension() != ".nesmod") return fail("NES mod archives must use the .nesmod extension");
    std::vector<uint8_t> bytes;
    std::vector<zorvat::mods::ZipEntry> entries;
    if (!read_file(archive, bytes, &error_) || !zorvat::mods::parse_zip(bytes, entries, &error_))
        return false;
    if (std::none_of(entries.begin(), entries.end(), [](const zorvat::mods::ZipEntry& entry) {
            return entry.name == "manifest.toml" && !entry.directory;
        }))
        return fail("archive has no root manifest.toml");

    // A folder of this name that already exists, or a link, is never unpacked into.
    stamp_ = clock_stamp();
    staging_ = root_ / (".staging-" + stamp_);
    std::error_code code;
    fs::create_directories(root_, code);
    if (code || !fs::create_directory(staging_, code)) {
        if (!code) code = std::make_error_code(std::errc::file_exists);
        staging_.clear(); // not ours to remove
        return fail("cannot publish installed package: " + code.message());
    }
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
        backup = root_ / (".replaced-" + stamp_);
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
