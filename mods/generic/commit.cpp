// The commit before play: the stock image is checked, the plan validated, every open choice fixed, the active
// identity computed over everything that makes up the active mod set (file contents included) and the
// selection stored durably in "state.toml".
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "mods/generic/call_frame.h"
#include "mods/generic/runtime.h"
#include "util/file.h"
#include "util/sha256.h"

namespace ZorvatMod {
namespace {

namespace fs = std::filesystem;

// Turns the current selection into a committed mod set. The commit checks the ROM's hash,
// validates the plan, then feeds package names, file hashes, options and resources into one byte
// string whose SHA-256 is the identity. Building that string also fills in the selection, so the
// state file is written afterwards, and the runtime's committed fields change only once that write
// has succeeded. The limits here bound how much of a package folder is walked.
constexpr size_t kMaxContentEntries = 4096;
constexpr int kMaxContentDepth = 16;
constexpr uint64_t kMaxContentBytes = 256u << 20;
constexpr const char* kContentRefused =
    "Active mod contents are linked, unsupported, unreadable or exceed package limits";

// The files of a folder by their "/"-separated path below it, within the package limits.
bool folder_files(const fs::path& folder, std::map<std::string, fs::path>& files) {
    std::error_code code;
    size_t entries = 0;
    uint64_t total = 0;
    fs::recursive_directory_iterator walk(folder, code);
    for (const fs::recursive_directory_iterator end; !code && walk != end; walk.increment(code)) {
        // Depth counts from 0 for direct children, and folders count as entries too.
        if (++entries > kMaxContentEntries || walk.depth() > kMaxContentDepth) return false;
        const fs::file_status status = walk->symlink_status(code);
        // The status is that of the entry itself, not of a link's target, so a link is refused
        // here instead of being followed out of the folder.
        if (code || fs::is_symlink(status) || !inside(folder, walk->path())) return false;
        if (fs::is_directory(status)) continue;
        if (!fs::is_regular_file(status)) return false;
        const uintmax_t size = walk->file_size(code);
        // total never exceeds the limit, so the subtraction can't wrap. With 200 MiB counted, a
        // file of 100 MiB is over the 56 MiB left and is refused.
        if (code || size > kMaxContentBytes - total) return false; // checked before it could wrap
        total += size;
        // The map sorts by relative path, which makes the identity independent of the order in
        // which the file system lists entries.
        files.try_emplace(walk->path().lexically_relative(folder).generic_string(), walk->path());
    }
    // An error in stepping also ends the loop, so a partial listing must be told apart from a full
    // one here.
    return !code;
}

// The package versions that enter the identity, once every feature of every version in use has its enabled
// state fixed in the selection.
std::vector<const ZmodPackage*> materialise(ZmodRuntime& runtime) {
    std::vector<const ZmodPackage*> active;
    for (const auto& [id, versions] : runtime.catalog) {
        const ZmodPackage* package = selected_package(runtime, id);
        if (!package || package->features.empty()) continue;
        bool any = false;
        // The |= doesn't short-circuit: take_selection has to run for every feature, even after
        // one is found enabled, so that each gets its entry in the selection.
        for (const ZmodFeature& feature : package->features)
            any |= feature_enabled(take_selection(runtime, *package, feature.id), feature);
        if (any) active.push_back(package);
    }
    return active;
}

// Appends tagged, length-prefixed fields in a fixed order. Changing a tag, the order or a field
// changes the identity of every mod set it touches.
bool identity_bytes(ZmodRuntime& runtime, std::vector<uint8_t>& bytes, std::string* error) {
    identity_text(bytes, "vb-active-mods-v1");
    identity_text(bytes, runtime.game_id);
    identity_text(bytes, runtime.rom_sha256);
    for (const ZmodPackage* package : materialise(runtime)) {
        identity_text(bytes, "package");
        identity_text(bytes, package->id);
        identity_text(bytes, package->version);
        if (!identity_content(package->directory, bytes, error)) return false;
        for (const ZmodFeature& feature : package->features) {
            ZmodFeatureSelection& chosen = take_selection(runtime, *package, feature.id);
            if (!chosen.enabled) continue;
            identity_text(bytes, "feature");
            identity_text(bytes, feature.id);
            for (const ZmodOption& option : package->options) {
                if (option.feature != feature.id) continue;
                const auto value = chosen.values.find(option.id);
                identity_text(bytes, "option");
                identity_text(bytes, option.id);
                // An option without a chosen value contributes its default, so leaving it alone
                // and choosing the default explicitly give the same identity.
                identity_text(bytes, value == chosen.values.end() ? option.default_value : value->second);
            }
            for (const Resource& resource : package->resources) {
                if (resource.feature != feature.id) continue;
                identity_text(bytes, "resource");
                identity_text(bytes, resource.id);
                const std::string path = resource_path(runtime, *package, feature, resource);
                if (path.empty()) {
                    // A resource without a path still leaves a mark, and the commit goes on; only
                    // content that can't be read or is refused fails it.
                    identity_text(bytes, "unselected");
                } else if (!identity_content(path_from_utf8(path), bytes, error)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Replaces "state.toml" through "state.toml.tmp": written, forced to the disk, moved over in one rename, and
// the folder's new name forced to the disk too.
bool write_state(const ZmodRuntime& runtime, std::string* error) {
    std::error_code code;
    fs::create_directories(runtime.root, code); // when this fails, so does the write
    const fs::path temporary = runtime.root / kStateTemporary;
    const fs::path target = runtime.root / kStateFile;
    if (fs::is_symlink(fs::symlink_status(temporary, code)) ||
        fs::is_symlink(fs::symlink_status(target, code)))
        return refuse_with("Mod state paths cannot be links", error);
    // O_NOFOLLOW covers a link that appears after the check above, and O_TRUNC discards what an
    // interrupted write may have left.
    FileDescriptor file = file_open_regular_descriptor(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
    if (!file)
        return refuse_with(std::string("cannot write mod state: ") + file_failure_reason(errno), error);
    const std::string text = state_text(runtime.selection);
    // The data must be on the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file. The close is checked too, since it can report a late write error.
    if (!file_write_all(file.get(), text.data(), text.size()) || fsync(file.get()) != 0 || !file.close())
        return refuse_with("cannot finish writing mod state", error);
    // If only the folder sync fails, the target has already been replaced although the commit
    // reports failure.
    if (!file_move_over(temporary, target) || !file_sync_folder(runtime.root))
        return refuse_with(std::string("cannot publish mod state: ") + file_failure_reason(errno), error);
    return true;
}

} // namespace

// Writes the length as 8 bytes, lowest first, then the text. The prefix keeps field borders
// distinct: "ab", "c" and "a", "bc" would otherwise yield the same bytes. "ab" becomes 02, seven
// zero bytes, 61, 62.
void identity_text(std::vector<uint8_t>& bytes, std::string_view text) {
    uint64_t length = text.size();
    for (int i = 0; i < 8; ++i, length >>= 8)
        bytes.push_back(uint8_t(length));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Adds a file as its hash, or a folder as its file count followed by each relative path and hash.
// The location of the path itself isn't included, so moving the same content elsewhere doesn't
// alter the identity. Empty subfolders leave no trace.
bool identity_content(const fs::path& path, std::vector<uint8_t>& bytes, std::string* error) {
    std::error_code code;
    // An empty path gets a default status, which is neither file nor folder and is refused below.
    const fs::file_status status = path.empty() ? fs::file_status() : fs::symlink_status(path, code);
    if (code || fs::is_symlink(status)) return refuse_with(kContentRefused, error);
    std::string hex;
    if (fs::is_regular_file(status)) {
        if (!sha256_file(path, hex, error)) return false;
        identity_text(bytes, "file");
        identity_text(bytes, hex);
        return true;
    }
    if (!fs::is_directory(status)) return refuse_with(kContentRefused, error);
    const fs::path absolute = fs::absolute(path, code).lexically_normal();
    std::map<std::string, fs::path> files;
    // A path that normalises to the file system root is refused before any walk starts.
    if (code || absolute == absolute.root_path() || !folder_files(path, files))
        return refuse_with(kContentRefused, error);
    identity_text(bytes, "directory");
    identity_text(bytes, std::to_string(files.size()));
    for (const auto& [relative, file] : files) {
        if (!sha256_file(file, hex, error)) return false;
        identity_text(bytes, relative);
        identity_text(bytes, hex);
    }
    return true;
}

bool mod_runtime_commit(const fs::path& rom_path, std::string* error) {
    ZmodRuntime& runtime = state();
    std::string message;
    // Records the reason in last_error as well as in the caller's string, which may be null.
    const auto refuse = [&](std::string reason) {
        runtime.last_error = reason;
        return refuse_with(std::move(reason), error);
    };
    // Activation walks the committed plan that a commit would replace.
    if (refuse_while_activating(runtime)) return refuse_with(runtime.last_error, error);
    if (!runtime.initialized || rom_path.empty())
        return refuse("A verified original ROM is required before activating mods.");
    std::string digest;
    if (!sha256_file(rom_path, digest, &message)) return refuse(message);
    if (digest != runtime.rom_sha256)
        return refuse("The selected ROM does not match this mod catalog target.");
    // Validates afresh, since the stored result may predate changes to the selection.
    runtime.current_result = validate(runtime);
    if (!runtime.current_result.ok) return refuse("Resolve the highlighted mod conflicts before Play.");

    std::vector<uint8_t> bytes;
    try {
        // Exceptions from building the identity, such as a failed allocation or an invalid path
        // text, become an ordinary refusal here.
        if (!identity_bytes(runtime, bytes, &message)) return refuse(message);
    } catch (const std::exception&) {
        return refuse("Cannot allocate or inspect active mod identity");
    }
    std::array<uint8_t, 32> identity;
    zmod_sha256_compute(bytes.data(), bytes.size(), identity.data());
    // A failed write returns before the fields below are touched, so an earlier committed plan and
    // its identity stay in force.
    if (!write_state(runtime, &message)) return refuse(message);

    runtime.committed_result = runtime.current_result;
    runtime.committed = true;
    runtime.identity = identity;
    runtime.last_error.clear();
    return true;
}

} // namespace ZorvatMod

using namespace ZorvatMod;

extern "C" {

int32_t internal_mod_runtime_commit_c(const char* rom_path) {
    // Throws when no context is active, before the path is even converted; zmod_commit avoids that
    // by running this inside call_frame.
    state();
    return mod_runtime_commit(path_from_utf8(rom_path ? rom_path : ""), nullptr);
}

int32_t zmod_commit(ZmodContext* context, const char* rom_path) {
    return call_frame(context, [&] { return internal_mod_runtime_commit_c(rom_path); });
}

} // extern "C"
