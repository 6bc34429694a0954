// Opening a catalog: the installed package versions under the mods root, the player's selection from
// "state.toml", and a first validation. Packages are downloads, so the scan follows no link and every version
// folder must be named as its manifest says.
#include <cerrno>
#include <system_error>

#include "mods/generic/call_frame.h"
#include "mods/generic/runtime.h"
#include "util/file.h"

namespace ZorvatMod {
namespace {

namespace fs = std::filesystem;

bool valid_target(std::string_view game_id, std::string_view rom_sha256) {
    return !game_id.empty() && zorvat::toml::is_lower_hex(rom_sha256, 64);
}

// The folders in `folder`, passing over anything else; a link among them is `link_message`.
bool list_folders(const fs::path& folder, const char* link_message, std::vector<fs::path>& folders,
                  std::string* error) {
    std::error_code code;
    for (fs::directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code)) {
        const fs::file_status status = fs::symlink_status(entry->path());
        if (fs::is_symlink(status)) return refuse_with(link_message, error);
        if (fs::is_directory(status)) folders.push_back(entry->path());
    }
    if (code) return refuse_with("cannot scan mods directory: " + code.message(), error);
    return true;
}

bool read_version(ZmodRuntime& runtime, const fs::path& package_folder, const fs::path& version_folder,
                  std::string* error) {
    const fs::path manifest = version_folder / "manifest.toml";
    const fs::file_status status = fs::symlink_status(manifest);
    if (fs::is_symlink(status)) return refuse_with("manifest cannot be a link", error);
    if (!fs::is_regular_file(status)) return true; // not a version folder
    ZmodPackage package;
    if (!read_manifest(manifest, package, error)) return false;
    if (package.id != package_folder.filename().string() ||
        package.version != version_folder.filename().string())
        return refuse_with("package directory does not match manifest: " + manifest.string(), error);
    package.directory = version_folder;
    const std::string id = package.id, version = package.version;
    runtime.catalog[id].insert_or_assign(version, std::move(package));
    return true;
}

// False, with the message, when the selection is there but cannot be read; nothing in the file itself can
// make it fail once it is open.
bool read_state_file(ZmodRuntime& runtime, std::string* message) {
    const fs::path path = runtime.root / kStateFile;
    // A folder or a pipe of that name is no selection; the shared reader refuses it at once.
    const auto bytes = file_read_all(path);
    if (!bytes) {
        if (errno == ENOENT) return true; // nothing chosen yet
        *message = "cannot read mod state " + path.string() + ": " + file_failure_reason(errno);
        return false;
    }
    read_state_text({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, runtime);
    return true;
}

} // namespace

bool inside(const fs::path& folder, const fs::path& path) {
    std::error_code code;
    const fs::path base = fs::canonical(folder, code);
    if (code) return false;
    const fs::path target = fs::weakly_canonical(path, code);
    if (code) return false;
    const fs::path relative = target.lexically_relative(base);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

bool scan(ZmodRuntime& runtime, std::string* error) {
    runtime.catalog.clear();
    const fs::path packages = runtime.root / kPackagesFolder;
    std::error_code code;
    fs::create_directories(runtime.root, code);
    if (code) return refuse_with("cannot create mods root: " + code.message(), error);
    if (fs::is_symlink(fs::symlink_status(packages)) || !inside(runtime.root, packages))
        return refuse_with("package catalog must be inside the mods directory", error);
    fs::create_directory(packages, code);
    if (code) return refuse_with("cannot create mods directory: " + code.message(), error);
    remove_killed_stagings(runtime.root);

    std::vector<fs::path> package_folders;
    if (!list_folders(packages, "package directories cannot be links", package_folders, error)) return false;
    for (const fs::path& package_folder : package_folders) {
        std::vector<fs::path> version_folders;
        if (!list_folders(package_folder, "package versions cannot be links", version_folders, error))
            return false;
        for (const fs::path& version_folder : version_folders)
            if (!read_version(runtime, package_folder, version_folder, error)) return false;
    }
    return true;
}

bool mod_runtime_initialize(const fs::path& root, std::string_view game_id, std::string_view rom_sha256,
                            std::string* error) {
    ZmodRuntime& runtime = state();
    // Activation walks the plan that a reset would free.
    if (refuse_while_activating(runtime)) return refuse_with(runtime.last_error, error);
    internal_mod_runtime_deactivate();
    auto plugins = std::move(runtime.registered_plugins);
    auto resets = std::move(runtime.reset_callbacks);
    runtime = ZmodRuntime{};
    runtime.registered_plugins = std::move(plugins);
    runtime.reset_callbacks = std::move(resets);
    runtime.root = root;
    runtime.game_id = game_id;
    runtime.rom_sha256 = rom_sha256;

    std::string message;
    if (!valid_target(game_id, rom_sha256)) {
        message = "Invalid mod target identity";
    } else if (!scan(runtime, &message)) {
    } else if (!read_state_file(runtime, &message)) {
    } else {
        runtime.current_result = validate(runtime);
        runtime.initialized = true;
        runtime.last_error.clear();
        return true;
    }
    runtime.last_error = message;
    return refuse_with(std::move(message), error);
}

} // namespace ZorvatMod

using namespace ZorvatMod;

extern "C" {

int32_t internal_mod_runtime_initialize_c(const char* root, const char* game_id, const char* rom_sha256) {
    state();
    return mod_runtime_initialize(path_from_utf8(root ? root : "mods"), game_id ? game_id : "",
                                  rom_sha256 ? rom_sha256 : "", nullptr);
}

int32_t zmod_initialize(ZmodContext* context, const char* root, const char* game_id, const char* rom_sha256) {
    return call_frame(context, [&] { return internal_mod_runtime_initialize_c(root, game_id, rom_sha256); });
}

} // extern "C"
