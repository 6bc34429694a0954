// The installed packages: root/"packages"/ID/VERSION, each with "manifest.toml" at its top. The scan rebuilds
// the catalog from the folders; the rest reads files of a package without leaving it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "mods/mod_catalog.h"
#include "util/file.h"

namespace NESZorvat {

namespace {

// The error of a listing or of a type read, as the scan reports it.
bool scan_failure(const std::error_code& code, std::string* error) {
    if (error) *error = "cannot scan mods directory: " + code.message();
    return false;
}

// The folders directly in `folder`, links to folders included.
bool list_folders(const fs::path& folder, std::vector<fs::path>& out, std::string* error) {
    std::error_code code;
    fs::directory_iterator entries(folder, code);
    if (code) return scan_failure(code, error);
    for (const fs::directory_iterator end; entries != end; entries.increment(code)) {
        if (code) return scan_failure(code, error);
        const bool folder_entry = entries->is_directory(code);
        if (code) return scan_failure(code, error);
        if (folder_entry) out.push_back(entries->path());
    }
    // A failed increment turns the iterator into the end iterator, so the loop simply stops.
    // Without this test a listing broken off halfway would pass as complete.
    if (code) return scan_failure(code, error);
    return true;
}

} // namespace

// The catalog is emptied first and filled as folders are read. A failure returns at once, so a
// single bad manifest fails the whole scan and leaves the catalog partly filled.
bool scan(Runtime& runtime, std::string* error) {
    runtime.catalog.clear();
    runtime.package_digests.clear();

    const fs::path packages = runtime.mods_root / "packages";
    std::error_code code;
    fs::create_directories(packages, code);
    // create_directories may report no error for something that already exists, so the type is
    // tested as well. The second look at `code` keeps an error of that test itself from being
    // overwritten by not_a_directory.
    if (!code && !fs::is_directory(packages, code) && !code)
        code = std::make_error_code(std::errc::not_a_directory);
    if (code) {
        if (error) *error = "cannot create mods directory: " + code.message();
        return false;
    }
    // Has to run before the listing, so that the folders are read as it leaves them.
    settle_killed_installs(runtime.mods_root);

    std::vector<fs::path> package_folders;
    if (!list_folders(packages, package_folders, error)) return false;
    for (const fs::path& package_folder : package_folders) {
        std::vector<fs::path> version_folders;
        if (!list_folders(package_folder, version_folders, error)) return false;
        for (const fs::path& version_folder : version_folders) {
            const fs::path manifest = version_folder / "manifest.toml";
            if (!fs::is_regular_file(manifest, code)) continue; // a missing one is no error either
            Package package;
            if (!read_manifest(manifest, package, error)) return false;
            // The folder packages/foo/1.0 must hold a manifest with id "foo" and version "1.0".
            // This ties each catalog entry to one place on disk.
            if (package.id != package_folder.filename().string() ||
                package.version != version_folder.filename().string()) {
                if (error) *error = "package directory does not match manifest: " + manifest.string();
                return false;
            }
            package.root = version_folder;
            auto& versions = runtime.catalog[package.id];
            // Copied out because the next statement moves `package`, and its version string with
            // it.
            const std::string version = package.version;
            versions.insert_or_assign(version, std::move(package));
        }
    }
    return true;
}

bool read_file(const fs::path& path, std::vector<uint8_t>& out, std::string* error) {
    // A FIFO, a device or a folder in place of a file gives a message at once: it neither hangs the program
    // nor reads as empty.
    const FileDescriptor file = file_open_regular_descriptor(path, O_RDONLY);
    struct stat status;
    if (!file || fstat(file.get(), &status) != 0) {
        if (error && errno == EISDIR)
            *error = "cannot read " + path.string();
        else if (error && file_refused_kind(errno))
            *error = "cannot read " + path.string() + ": " + file_failure_reason(errno);
        else if (error)
            *error = "cannot open " + path.string();
        return false;
    }
    const off_t size = status.st_size;
    // The size is tested before the buffer is allocated, so a huge file costs no memory.
    if (size < 0 || static_cast<uint64_t>(size) > kReadFileLimit) {
        if (error) *error = "archive is too large";
        return false;
    }
    out.assign(size, 0);
    size_t done = 0;
    // A read may return fewer bytes than asked, so it goes on from `done` until the buffer is
    // full. A result of 0 means the file shrank after fstat; that is a failure, since the rest of
    // the buffer holds only zeros. An empty file skips the loop and succeeds.
    while (done < out.size()) {
        const ssize_t got = pread(file.get(), out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (error) *error = "cannot read " + path.string();
            return false;
        }
        done += got;
    }
    return true;
}

// Looks at the text alone, not at the disk. "gfx/../x" is refused for its second component, while
// "..a" is an ordinary name. Empty components, as in "a//b" or "a/", pass here and are skipped by
// package_file_path.
bool package_relative_path(std::string_view text) {
    if (text.empty() || text.find_first_of(":\\") != std::string_view::npos || text.starts_with('/'))
        return false;
    for (size_t start = 0; start <= text.size();) {
        const size_t slash = std::min(text.find('/', start), text.size());
        const std::string_view component = text.substr(start, slash - start);
        if (component == "." || component == "..") return false;
        start = slash + 1;
    }
    return true;
}

bool hd_path_is_link(const fs::path& path, std::error_code& error) {
    const fs::file_status status = fs::symlink_status(path, error);
    // A path whose status cannot be read counts as a link, so callers refuse it instead of going
    // on.
    return error || fs::is_symlink(status);
}

// Walks down from the package root and tests each step, because a link in the middle of a path
// would lead out of the package as well as one at its end. For "gfx/hires.txt" it tests the root,
// then gfx, then the file. `out` is written only on success, and may name a folder, so callers
// check the type themselves.
bool package_file_path(const Package& package, std::string_view relative, fs::path& out, std::string* error,
                       std::string_view label) {
    const auto fail = [&](std::string message) {
        if (error) *error = std::string(label) + message;
        return false;
    };
    if (!package_relative_path(relative)) return fail(" path must be relative to its package");
    std::error_code code;
    fs::path path = package.root;
    // list_folders accepts links to folders, so a version folder that is a link can be in the
    // catalog, but its files are refused here.
    if (hd_path_is_link(path, code) || !fs::exists(fs::symlink_status(path, code)))
        return fail(" root is missing or is a link");
    for (size_t start = 0; start <= relative.size();) {
        const size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string_view component = relative.substr(start, slash - start);
        start = slash + 1;
        if (component.empty()) continue;
        path /= std::string(component);
        if (hd_path_is_link(path, code) || !fs::exists(fs::symlink_status(path, code)))
            return fail(" is missing or is a link: " + std::string(relative));
    }
    out = path;
    return true;
}

// The pointer leads into the package's vector and is valid only while the package stays in place
// and its features are unchanged.
const Feature* find_feature(const Package& package, std::string_view feature_id) {
    const auto found = std::find_if(package.features.begin(), package.features.end(),
                                    [&](const Feature& feature) { return feature.id == feature_id; });
    return found == package.features.end() ? nullptr : &*found;
}

// Options of all features share one list, and an id need be unique only within its feature, so
// both ids are compared.
const Option* find_option(const Package& package, std::string_view feature_id, std::string_view option_id) {
    const auto found =
        std::find_if(package.options.begin(), package.options.end(), [&](const Option& option) {
            return option.feature == feature_id && option.id == option_id;
        });
    return found == package.options.end() ? nullptr : &*found;
}

} // namespace NESZorvat
