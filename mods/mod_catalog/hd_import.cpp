// HD packs that the player downloads: a ZIP archive, which may hold further archives, or an unpacked folder.
// A download is imported into a private copy, root/"imports"/KEY/"pack", where KEY names the download's
// contents, so that the same download is copied once however often it is chosen. Nothing in a download is
// trusted: the walks pass no link and take only ordinary files with portable names, and one budget bounds
// the members and bytes of every archive of one import. An attempt works in a staging folder of its own,
// which it always removes, and publishes the copy in one rename that never replaces anything.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>

#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"
#include "util/file.h"
#include "util/zip.h"

namespace NESZorvat {

namespace {

constexpr uint64_t kMesenMaxFiles = 4096;
// 256 MiB, or 268435456 bytes. It bounds the unpacked total of all archives in one import and,
// separately, the files of each folder walk.
constexpr uint64_t kMesenMaxBytes = 256u << 20;
// Counted for each walk, folders included, unlike the member limit above, which runs across the
// archives of a whole import.
constexpr size_t kMaxWalkEntries = 4096;
// The walk gives direct children depth 0, so a file may lie under at most eight subfolders.
constexpr int kMaxWalkDepth = 8;
// A downloaded ZIP is itself the first level and may hold two more; a chosen folder is level 0 and
// may hold three.
constexpr unsigned kMaxZipDepth = 3;
constexpr std::string_view kHiresName = "hires.txt";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr char kUnsupportedEntries[] =
    "Mesen pack has links, unsupported files or too many directory entries";
constexpr char kBadPatchLine[] = "The Mesen pack must declare one valid IPS patch";
constexpr char kBadPatchFile[] = "The Mesen pack has an invalid or missing IPS patch";
constexpr char kNoProvider[] = "No native artwork provider is available for this ROM revision";

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

std::string lowercase(std::string text) {
    // The unsigned parameter matters: tolower is undefined for negative values, which a plain char
    // can give for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Must run right after the failing call, before something else changes errno.
std::string errno_text() {
    return std::error_code(errno, std::generic_category()).message();
}

std::string clock_stamp() {
    return std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
}

// `folder` joined with a relative folder that may be empty.
fs::path below(const fs::path& folder, const fs::path& relative) {
    // Joining with an empty path would add a trailing separator to the folder.
    return relative.empty() ? folder : folder / relative;
}

// A folder whose files are resolved by the package path rules.
Package package_at(const fs::path& root) {
    Package package;
    package.root = root;
    return package;
}

// Removes the staging folder of one attempt however the attempt ends.
class StagingFolder {
public:
    // A destructor that throws would end the program, so errors are ignored and exceptions
    // swallowed. An empty path means that no folder was ever taken.
    ~StagingFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        try {
            fs::remove_all(path_, ignored);
        } catch (...) {
        }
    }
    // Called only once this attempt has created the folder itself; taking it earlier could delete
    // a folder that belongs to another attempt.
    void take(fs::path path) { path_ = std::move(path); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The import key of a folder: every file's relative path, ":", the digest of its contents and a zero byte.
bool folder_key(const fs::path& folder, const std::vector<fs::path>& files, std::string& key,
                std::string* error) {
    // Relies on the sorted list from mesen_files: the same files in another order would give
    // another key. Names and contents both count, so renaming a file makes it a different
    // download.
    std::string listing;
    for (const fs::path& file : files) {
        std::vector<uint8_t> bytes;
        if (!read_file(folder / file, bytes, error)) return false;
        listing += file.generic_string();
        listing += ':';
        listing += sha1_hex(bytes);
        listing += '\0';
    }
    key = sha1_hex({reinterpret_cast<const uint8_t*>(listing.data()), listing.size()});
    return true;
}

bool copy_pack(const fs::path& root, const std::vector<fs::path>& notices, const fs::path& ready,
               std::string* error) {
    std::error_code code;
    fs::create_directories(ready / "pack", code);
    if (code) return fail(error, "Cannot prepare imported Mesen assets");
    std::vector<fs::path> files;
    // The pack may be a subfolder of the download or an unpacked inner archive, so its files are
    // listed anew, relative to its own root.
    if (!mesen_files(root, files, error)) return false;
    for (const fs::path& file : files) {
        const fs::path target = ready / "pack" / file;
        fs::create_directories(target.parent_path(), code);
        // With copy_options::none an existing target is an error, so nothing is overwritten. The
        // copy is skipped when its folder could not be made, which keeps the first error for the
        // message.
        if (!code) fs::copy_file(root / file, target, fs::copy_options::none, code);
        if (code) return fail(error, "Cannot copy imported Mesen assets: " + code.message());
    }
    fs::create_directories(ready / "notices", code);
    // Notices come from several folders and often share a name; the index keeps them apart, as in
    // "0-LICENSE" and "1-LICENSE". The loop stops at the first error.
    for (size_t index = 0; !code && index < notices.size(); ++index)
        fs::copy_file(notices[index],
                      ready / "notices" / (std::to_string(index) + "-" + notices[index].filename().string()),
                      fs::copy_options::none, code);
    if (code) return fail(error, "Cannot preserve Mesen creator notices: " + code.message());
    return true;
}

// Imports the selected download, or finds the copy made of it before, into `imported`.
bool import_source(Runtime& runtime, const std::string& selected, const HdPack& hd, ImportedHdPack& imported,
                   std::string* error) {
    // Declared outside the try block, so the folder is removed on each way out, whether by return
    // or exception.
    StagingFolder staging;
    try {
        fs::path source(selected);
        // Choosing the pack's "hires.txt" means choosing the folder around it.
        if (source.filename() == kHiresName) source = source.parent_path();
        std::error_code code;
        source = fs::absolute(source, code);
        // Refuses a bare file system root, also when written as "/home/..", which would otherwise
        // be walked as if it were a pack.
        if (code || source.empty() || source.lexically_normal().relative_path().empty())
            return fail(error, "Select one Mesen pack download");

        const fs::path imports = runtime.mods_root / "imports";
        fs::create_directories(imports, code);
        // The status is that of the entry itself, so a link named "imports" is refused even if it
        // leads to a folder.
        if (code || hd_path_is_link(imports, code) || !fs::is_directory(fs::symlink_status(imports, code)))
            return fail(error, "Cannot create private Mesen imports directory");

        // A folder of this name that is there already, or a link, is never worked in.
        const fs::path attempt = imports / (".importing-" + clock_stamp());
        // create_directory reports an existing folder by returning false without an error, so both
        // results are tested.
        if (!fs::create_directory(attempt, code) || code)
            return fail(error, "Cannot create Mesen import staging");
        staging.take(attempt);
        MesenBudget budget;
        std::vector<fs::path> roots, notices;

        std::string key;
        // A folder's key comes from its files and an archive's from its own bytes, so one pack
        // chosen in both forms gets two keys and two copies. In both cases the key is looked up
        // before anything is unpacked.
        if (fs::is_directory(fs::status(source, code))) {
            std::vector<fs::path> files;
            if (!mesen_files(source, files, error) || !folder_key(source, files, key, error)) return false;
            if (cached_mesen(runtime, key, imported, nullptr)) return true;
            if (!discover_mesen(source, attempt, budget, 0, roots, notices, error)) return false;
        } else {
            std::vector<uint8_t> bytes;
            if (!read_file(source, bytes, error)) return false;
            key = sha1_hex(bytes);
            // A null error pointer here: a missing copy is the normal case for a new download and
            // must not leave a message.
            if (cached_mesen(runtime, key, imported, nullptr)) return true;
            if (!extract_mesen_zip(bytes, attempt / "input", budget, error)) return false;
            bytes = {};
            if (!discover_mesen(attempt / "input", attempt, budget, 1, roots, notices, error)) return false;
        }
        // Exactly one pack must remain; the code does not choose between several.
        if (roots.empty()) return fail(error, "No Mesen HD pack found in this download");
        if (roots.size() > 1)
            return fail(error, "Download contains multiple HD packs; select the desired inner pack ZIP");

        // The pack is checked where it was found, before the copy, so an unsuitable one is never
        // published.
        ImportedHdPack found;
        if (!mesen_metadata(roots.front(), found, error) || !verify_mesen_artwork(runtime, hd, found, error))
            return false;
        const fs::path ready = attempt / "ready";
        if (!copy_pack(roots.front(), notices, ready, error)) return false;
        // Only a complete folder gets the final name, so an import cut short leaves nothing under
        // the key that cached_mesen could find.
        if (!file_move_new(ready, imports / key))
            return fail(error, "Cannot publish private Mesen import: " + errno_text());
        // Read back from its final place, because `found` still points to the download or to the
        // staging folder that is about to be removed.
        return cached_mesen(runtime, key, imported, error);
    } catch (const std::exception& failure) {
        return fail(error, std::string("Cannot import selected Mesen download: ") + failure.what());
    }
}

} // namespace

// Lists a folder's ordinary files as relative paths in sorted order. An unsupported entry fails
// the whole walk and is not skipped; on failure the list may be partly filled and must not be
// used.
bool mesen_files(const fs::path& folder, std::vector<fs::path>& files, std::string* error) {
    files.clear();
    std::error_code code;
    if (hd_path_is_link(folder, code)) return fail(error, "Mesen input directory must not be a link");
    size_t entries = 0;
    uint64_t bytes = 0;
    fs::recursive_directory_iterator walk(folder, code);
    // A failed step ends the loop with `code` set, so the test after the loop tells an unfinished
    // walk from a complete one.
    for (const fs::recursive_directory_iterator end; !code && walk != end; walk.increment(code)) {
        const fs::path& path = walk->path();
        std::error_code status_error;
        const fs::file_status status = fs::symlink_status(path, status_error);
        const bool file = fs::is_regular_file(status);
        if (status_error || hd_path_is_link(path, status_error) || (!file && !fs::is_directory(status)) ||
            walk.depth() > kMaxWalkDepth || ++entries > kMaxWalkEntries)
            return fail(error, kUnsupportedEntries);
        fs::path relative = path.lexically_relative(folder);
        if (!safe_archive_name(relative.generic_string()))
            return fail(error, "Mesen pack contains an unsafe asset path");
        if (!file) continue;
        const uintmax_t size = fs::file_size(path, status_error);
        // Compared with what is left, because adding first could overflow. `bytes` never exceeds
        // the limit, so the subtraction cannot wrap: after 268435000 bytes, a file of 456 still
        // fits and one of 457 does not.
        if (status_error || size > kMesenMaxBytes - bytes)
            return fail(error, "Mesen pack exceeds the size limit");
        bytes += size;
        files.push_back(std::move(relative));
    }
    if (code) return fail(error, "Cannot inspect Mesen pack: " + code.message());
    // The order of a directory walk is unspecified. folder_key and the notice numbers need the
    // same order on each run.
    std::sort(files.begin(), files.end()); // paths compare component by component
    return true;
}

// Adds packs and notices to the lists without clearing them, so recursive calls collect into the
// same ones. Finding no pack still returns true; import_source judges the number of roots.
bool discover_mesen(const fs::path& folder, const fs::path& staging, MesenBudget& budget, unsigned depth,
                    std::vector<fs::path>& roots, std::vector<fs::path>& notices, std::string* error) {
    std::vector<fs::path> files;
    if (!mesen_files(folder, files, error)) return false;
    // Marks where this call's finds begin, so that dropping them below keeps the packs of archives
    // searched earlier.
    const size_t first_root = roots.size();
    bool at_top = false;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        if (name == kHiresName) {
            roots.push_back(below(folder, file.parent_path()));
            at_top |= !file.has_parent_path();
            continue;
        }
        const std::string extension = file.extension().string();
        if (extension == ".txt" || extension == ".md" || name == "LICENSE" || name == "COPYING")
            notices.push_back(folder / file);
    }
    if (at_top) {
        // Whatever its subfolders hold, a folder with "hires.txt" at its top is one pack.
        roots.resize(first_root);
        roots.push_back(folder);
        return true;
    }
    if (roots.size() > first_root) return true;
    // Archives inside are opened only where no pack was found.
    for (const fs::path& file : files) {
        if (lowercase(file.extension().string()) != ".zip") continue;
        if (depth >= kMaxZipDepth) return fail(error, "Mesen download has too many nested ZIP levels");
        std::vector<uint8_t> bytes;
        if (!read_file(folder / file, bytes, error)) return false;
        // Named after the running member total, which grows with each archive that has members:
        // after 12 members the next folder is "nested-12". Archives unpacked side by side thus do
        // not share a folder.
        const fs::path nested = staging / ("nested-" + std::to_string(budget.files));
        if (!extract_mesen_zip(bytes, nested, budget, error)) return false;
        bytes = {};
        if (!discover_mesen(nested, staging, budget, depth + 1, roots, notices, error)) return false;
    }
    return true;
}

// Charges the listed members and unpacked sizes to the shared budget before writing anything, so
// an archive over the limit leaves no files behind. Amounts are never given back, which is why
// many small archives add up.
bool extract_mesen_zip(std::span<const uint8_t> bytes, const fs::path& folder, MesenBudget& budget,
                       std::string* error) {
    std::vector<zorvat::mods::ZipEntry> entries;
    if (!zorvat::mods::parse_zip(bytes, entries, error)) return false;
    budget.files += entries.size();
    for (const zorvat::mods::ZipEntry& entry : entries)
        budget.bytes += entry.uncompressed_size;
    if (budget.files > kMesenMaxFiles || budget.bytes > kMesenMaxBytes)
        return fail(error, "Nested Mesen download exceeds the total size/file limit");
    return zorvat::mods::extract_zip(bytes, entries, folder, error);
}

// Reads "hires.txt" line by line for the supported ROMs, the patch and the version mark, and
// passes over other lines. It resets only the fields it fills, and on failure `pack` may be half
// filled, so callers hand in a fresh object.
bool mesen_metadata(const fs::path& root, ImportedHdPack& pack, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!read_file(root / kHiresName, bytes, nullptr)) return fail(error, "The Mesen pack has no hires.txt");
    pack.root = root;
    pack.patch.clear();
    pack.patch_rom_sha1.clear();
    pack.supported_roms.clear();
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const Package holder = package_at(root);
    bool version = false, patched = false;
    for (size_t start = 0; start < text.size();) {
        // For a last line without a newline, find gives npos and the minimum turns that into the
        // end of the text; the next start then lies past the end and stops the loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
        const std::string_view view = line;
        if (view.starts_with("<supportedRom>")) {
            const std::string digest = lowercase(trim(view.substr(14)));
            // A malformed digest is passed over and does not reject the pack, unlike a bad patch
            // line.
            if (is_lower_hex(digest, 40)) pack.supported_roms.push_back(digest);
        } else if (view.starts_with("<patch>")) {
            const std::string_view rest = view.substr(7);
            const size_t comma = rest.find(',');
            // The line must have the form "<patch>file,digest", and a second patch line is
            // refused, since only one patch can be stored.
            if (comma == std::string_view::npos || patched) return fail(error, kBadPatchLine);
            patched = true;
            const std::string patch = trim(rest.substr(0, comma));
            const std::string digest = lowercase(trim(rest.substr(comma + 1)));
            fs::path resolved;
            std::error_code code;
            // The patch name comes from the download, so it must be a relative path that resolves
            // under the pack's root to an ordinary file. symlink_status makes a link fail this
            // test.
            if (!package_relative_path(patch) || !is_lower_hex(digest, 40) ||
                !hd_asset_path(holder, patch, resolved, nullptr) ||
                !fs::is_regular_file(fs::symlink_status(resolved, code)))
                return fail(error, kBadPatchFile);
            pack.patch = patch;
            pack.patch_rom_sha1 = digest;
        } else if (view.starts_with("<ver>")) {
            // Only the presence of the line counts; its value is not read. Without it the folder
            // is not taken for a Mesen pack.
            version = true;
        }
    }
    if (!version) return fail(error, "Selected download is not a Mesen HD pack");
    return true;
}

bool cached_mesen(Runtime& runtime, std::string_view key, ImportedHdPack& pack, std::string* error) {
    // The key becomes part of a path. Exactly 40 lower-case hex digits leave no room for
    // separators or dots. This refusal sets no message.
    if (!is_lower_hex(key, 40)) return false;
    fs::path hires;
    const std::string relative = "imports/" + std::string(key) + "/pack/" + std::string(kHiresName);
    if (!hd_asset_path(package_at(runtime.mods_root), relative, hires, error)) return false;
    // Filled separately, so that the caller's pack stays unchanged when the copy is missing or
    // unreadable.
    ImportedHdPack found;
    if (!mesen_metadata(hires.parent_path(), found, error)) return false;
    found.key = key;
    pack = std::move(found);
    return true;
}

// A pack that names no provider passes at once. Otherwise the provider must be registered for this
// very game and ROM, and the digest of the whole "hires.txt" must match, so even an edited comment
// in it is refused.
bool verify_mesen_artwork(Runtime& runtime, const HdPack& hd, ImportedHdPack& imported, std::string* error) {
    if (hd.artwork_provider.empty()) return true;
    const auto& providers = registered_hd_artwork_providers();
    const auto found = providers.find(hd.artwork_provider);
    if (found == providers.end() || found->second->game_id != runtime.game_id ||
        found->second->rom_crc32 != runtime.target_crc32)
        return fail(error, kNoProvider);
    fs::path hires;
    std::vector<uint8_t> bytes;
    if (!hd_asset_path(package_at(imported.root), kHiresName, hires, error) ||
        !read_file(hires, bytes, error))
        return false;
    if (sha1_hex(bytes) != found->second->hires_sha1)
        return fail(error, "The artwork rules do not match the supported pack revision");
    // Points to the registered record itself, which has to outlive the imported pack.
    imported.artwork_provider = found->second;
    return true;
}

std::map<std::string, const NESModHdArtworkProvider*, std::less<>>& registered_hd_artwork_providers() {
    // Made on first use and never destroyed, so it works for registrations before main and for
    // code that still runs during exit.
    static auto* const providers = new std::map<std::string, const NESModHdArtworkProvider*, std::less<>>;
    return *providers;
}

// Checks the player's download for one HD pack: a cached answer first, then the copy remembered by
// key, and a new import last. Success records the import for later use; exceptions become a failed
// check.
RomCheck verify_hd_source(Runtime& runtime, const Package& package, const HdPack& pack, bool force) try {
    PackageSelection& chosen = package_selection(runtime, package);
    const auto selected = chosen.resource_paths.find(pack.resource_id);
    if (selected == chosen.resource_paths.end() || selected->second.empty())
        return {false, "Choose your original Mesen pack download"};
    const std::string path = selected->second;
    const std::string key = external_rom_key(package.id, pack.feature, pack.resource_id);
    ResourceCache& cached = runtime.resource_cache["hd-source:" + package.version + ":" + key];
    // The path alone decides here, not the file's size or write time. The answer holds until a
    // forced check or until a commit clears resource_cache.
    if (!force && cached.valid && cached.path == path) return {cached.ok, cached.status};

    // A copy made before is taken without reading the download again, even when forced.
    ImportedHdPack imported;
    std::string error;
    const auto remembered = chosen.import_keys.find(pack.resource_id);
    bool ok = (remembered != chosen.import_keys.end() &&
               cached_mesen(runtime, remembered->second, imported, nullptr)) ||
              import_source(runtime, path, pack, imported, &error);
    // Repeated after import_source because a remembered copy has not been through that check.
    // Testing `ok` first keeps the message of an earlier failure.
    ok = ok && verify_mesen_artwork(runtime, pack, imported, &error);
    if (ok && pack.require_patch && imported.patch.empty()) {
        ok = false;
        error = "The selected Mesen pack is missing its required IPS patch";
    }
    if (!ok) {
        // An import recorded under this key by an earlier check must not stay in use once the
        // current selection has failed.
        runtime.imported_hd_packs.erase(key);
        cached = {.path = path, .ok = false, .status = error, .valid = true};
        return {false, error};
    }
    const std::string status =
        imported.artwork_provider ? "Imported artwork for the original game" : "Imported and ready";
    // The key and the status text are taken before the move on the next line, which leaves
    // `imported` without dependable contents.
    chosen.import_keys[pack.resource_id] = imported.key;
    runtime.imported_hd_packs.insert_or_assign(key, std::move(imported));
    cached = {.path = path, .ok = true, .status = status, .valid = true};
    return {true, status};
} catch (const std::exception& failure) {
    return {false, std::string("Cannot import selected Mesen download: ") + failure.what()};
}

} // namespace NESZorvat

using namespace NESZorvat;

// Keeps the pointer without copying the record, so the record and its strings must stay alive for
// as long as the registry is used. Digests must be lower-case hex, 8 and 40 digits long, because
// they are compared as text.
int nes_mod_register_hd_artwork_provider(const NESModHdArtworkProvider* record) try {
    if (!record || !record->id || !record->game_id || !record->rom_crc32 || !record->hires_sha1 ||
        !valid_id(record->id) || !valid_id(record->game_id) || !is_lower_hex(record->rom_crc32, 8) ||
        !is_lower_hex(record->hires_sha1, 40))
        return 0;
    const auto [entry, added] = registered_hd_artwork_providers().try_emplace(record->id, record);
    // Registering the same record twice succeeds; a different record under a taken id is refused
    // and the first one stays.
    return added || entry->second == record ? 1 : 0;
} catch (const std::exception&) {
    return 0;
}
