// The activation pass and what running components ask of the committed selection.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"

namespace NESZorvat {

namespace {

// 64 << 20 is 67,108,864 bytes, which fits the 32-bit length that nes_mod_read_package_file hands
// out.
constexpr uint64_t kPackageFileLimit = 64u << 20;

std::set<std::string, std::less<>>& local_only_features() {
    static std::set<std::string, std::less<>> names;
    return names;
}

// A feature may name groups in a list, in a single field or in both. A name given in both appears
// twice, which does no harm to the set and the membership test that use it.
std::vector<std::string> groups_of(const Feature& feature) {
    std::vector<std::string> groups = feature.exclusive_groups;
    if (!feature.exclusive_group.empty()) groups.push_back(feature.exclusive_group);
    return groups;
}

// Gathers the groups of the features behind the committed HD pack plugins, then looks for one that
// `feature` also names. With a pack in group "graphics", a feature in "graphics" and "audio"
// shares a group. A plugin whose package or feature is no longer found adds nothing.
bool shares_group_with_committed_pack(const Runtime& runtime, const Feature& feature) {
    std::set<std::string> pack_groups;
    for (const ResolvedPlugin& plugin : runtime.committed_validation.plugins) {
        if (plugin.plugin_id != kHdPackPlugin) continue;
        const Package* package = selected_package(runtime, plugin.package_id);
        if (const Feature* owner = package ? find_feature(*package, plugin.feature_id) : nullptr)
            for (const std::string& group : groups_of(*owner))
                pack_groups.insert(group);
    }
    for (const std::string& group : groups_of(feature))
        if (pack_groups.contains(group)) return true;
    return false;
}

} // namespace

void mod_runtime_activate_plugins() {
    const Runtime& runtime = state();
    if (!runtime.loaded) return;
    // Cleared before the callbacks run, so that names an activation callback sets through
    // nes_mod_set_local_only survive this pass and those of an earlier pass do not.
    local_only_features().clear();
    // All resets come before the first activation. A reset run later could undo what a plugin had
    // just set up, and a component whose plugin left the selection is reset without being
    // activated again.
    for (NesModCallback reset : reset_callbacks())
        if (reset) reset();
    // A copy: an activation callback may call back into the runtime.
    const std::vector<ResolvedPlugin> plugins = runtime.committed_validation.plugins;
    for (const ResolvedPlugin& plugin : plugins)
        if (plugin.activation) plugin.activation();
}

} // namespace NESZorvat

using namespace NESZorvat;

// An exception ends the pass where it was thrown: plugins activated before it stay active, later
// ones are not run, and the caller learns of it through last_error alone.
void nes_mod_runtime_activate_plugins_c() {
    try {
        mod_runtime_activate_plugins();
    } catch (const std::exception& failure) {
        state().last_error = std::string("cannot activate mod plugins: ") + failure.what();
    }
}

bool nes_mod_feature_present(const char* package_id, const char* feature_id) {
    // Asks whether the selected package has the feature, not whether the feature is on;
    // nes_mod_feature_selected adds that test.
    return state().loaded && find_selected_feature(state(), package_id, feature_id).feature;
}

bool nes_mod_feature_selected(const char* package_id, const char* feature_id) try {
    Runtime& runtime = state();
    const SelectedFeature found = find_selected_feature(runtime, package_id, feature_id);
    return runtime.loaded && found.feature && feature_enabled(runtime, *found.package, *found.feature);
} catch (const std::exception&) {
    return false;
}

int nes_mod_option_value(const char* package_id, const char* feature_id, const char* option_id, char* out,
                         size_t size) try {
    if (!out || size == 0) return 0;
    // From here on a return of 0 leaves an empty string in the buffer, so a caller that ignores
    // the result still reads terminated text.
    out[0] = 0;
    Runtime& runtime = state();
    const SelectedFeature found = find_selected_feature(runtime, package_id, feature_id);
    const Option* option =
        found.feature && option_id ? find_option(*found.package, feature_id, option_id) : nullptr;
    if (!option) return 0;
    const std::string value = option_value(runtime, *found.package, *found.feature, *option);
    // The terminator needs a byte too, and a value is refused rather than cut. With size 5, "true"
    // fits in exactly five bytes, while "false" returns 0.
    if (value.size() >= size) return 0;
    std::memcpy(out, value.c_str(), value.size() + 1);
    return 1;
} catch (const std::exception&) {
    return 0;
}

int nes_mod_get_option_int(const char* package_id, const char* feature_id, const char* option_id,
                           int fallback) try {
    Runtime& runtime = state();
    const SelectedFeature found = find_selected_feature(runtime, package_id, feature_id);
    const Option* option =
        found.feature && option_id ? find_option(*found.package, feature_id, option_id) : nullptr;
    int64_t number = 0;
    // The null test must come first, because a null option may mean that found.package is null as
    // well. The number is parsed in 64 bits and then checked against the 32-bit range, so
    // 2147483648 gives the fallback instead of wrapping to a negative value.
    if (!option || !parse_int(option_value(runtime, *found.package, *found.feature, *option), number) ||
        number < INT32_MIN || number > INT32_MAX)
        return fallback;
    return static_cast<int>(number);
} catch (const std::exception&) {
    return fallback;
}

int nes_mod_feature_requires_restart(const char* package_id, const char* feature_id) try {
    if (!package_id || !feature_id) return 0;
    const Runtime& runtime = state();
    // An explicit lock counts even when the feature is not in the selected package, so it is
    // tested before the lookup.
    if (runtime.locked_features.contains({package_id, feature_id})) return 1;
    const SelectedFeature found = find_selected_feature(runtime, package_id, feature_id);
    if (!runtime.hd_locked || !found.feature) return 0;
    // Once the HD pack is locked, a feature needs a restart if it has a pack of its own, from any
    // source, or if it competes in a group with the committed pack.
    const bool owns_pack = std::any_of(found.package->hd_packs.begin(), found.package->hd_packs.end(),
                                       [&](const HdPack& pack) { return pack.feature == found.feature->id; });
    return owns_pack || shares_group_with_committed_pack(runtime, *found.feature);
} catch (const std::exception&) {
    return 0;
}

void nes_mod_lock_feature(const char* package_id, const char* feature_id) {
    if (package_id && feature_id) state().locked_features.insert({package_id, feature_id});
}

void nes_mod_lock_hd_pack() {
    state().hd_locked = true;
}

const NESModHdPack* nes_mod_hd_pack() {
    const Runtime& runtime = state();
    // The pointer leads into the runtime's own record. The caller must not free it, and its
    // contents change when the record is reset or rewritten.
    return runtime.committed && runtime.hd_descriptor.directory ? &runtime.hd_descriptor : nullptr;
}

int nes_mod_read_package_file(const char* package_id, const char* path, uint8_t** out, uint32_t* length) try {
    // Both outputs are cleared before anything can fail, so a return of 0 leaves a null block and
    // a zero length wherever the caller passed a place for them.
    if (!out) {
        if (length) *length = 0;
        return 0;
    }
    *out = nullptr;
    if (!length) return 0;
    *length = 0;
    Runtime& runtime = state();
    if (!package_id || !path || !runtime.loaded || !runtime.committed) return 0;
    const auto& plugins = runtime.committed_validation.plugins;
    const Package* package = selected_package(runtime, package_id);
    // Being installed and selected is not enough: the package must match the running target and
    // have at least one plugin in the committed selection.
    if (!package || !target_matches(*package, runtime) ||
        std::none_of(plugins.begin(), plugins.end(),
                     [&](const ResolvedPlugin& p) { return p.package_id == package_id; }))
        return 0;
    fs::path resolved;
    std::string error;
    if (!package_file_path(*package, path, resolved, &error, "Package file")) {
        runtime.last_error = std::string(package_id) + ": " + error;
        return 0;
    }
    const std::string cannot_read = std::string(package_id) + ": cannot read " + path;
    struct stat info;
    std::vector<uint8_t> bytes;
    // The size from stat turns away a large file before it is read into memory. The count of bytes
    // read is tested again because the file may have grown in between.
    if (stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) > kPackageFileLimit || !read_file(resolved, bytes, nullptr) ||
        bytes.size() > kPackageFileLimit) {
        runtime.last_error = cannot_read;
        return 0;
    }
    // malloc(0) may return null, which would look like a lack of memory. An empty file therefore
    // gets a one-byte block and succeeds with length 0.
    auto* block = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!block) {
        runtime.last_error = cannot_read;
        return 0;
    }
    std::memcpy(block, bytes.data(), bytes.size());
    *out = block;
    *length = static_cast<uint32_t>(bytes.size());
    return 1;
} catch (const std::exception&) {
    state().last_error = std::string(package_id) + ": cannot read " + path;
    return 0;
}

void nes_mod_runtime_free_blob_c(void* block) {
    // Must stay the counterpart of the malloc in nes_mod_read_package_file; a null block is
    // accepted.
    std::free(block);
}

int nes_mod_runtime_retarget_c(const char*) {
    return 1;
}

void nes_mod_set_local_only(const char* name, int on) {
    if (!name || !*name) return;
    if (on) {
        local_only_features().insert(name);
    } else {
        local_only_features().erase(std::string(name));
    }
}

const char* nes_mod_local_only_reason() {
    const auto& names = local_only_features();
    // Gives the first name in sorted order, or null when the set is empty. The text belongs to the
    // set: it stays valid while other names come and go, but not after this name is erased or the
    // next activation pass clears the set.
    return names.empty() ? nullptr : names.begin()->c_str();
}
