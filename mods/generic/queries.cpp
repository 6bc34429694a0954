// What a host lists and changes of the catalog, and what a running plug-in reads of its own feature. Edits
// that can change the outcome validate again at once, so the diagnostics a host shows are always current.
#include <algorithm>
#include <cstring>
#include <system_error>

#include "mods/generic/call_frame.h"
#include "mods/generic/runtime.h"
#include "util/zip.h"

namespace ZorvatMod {
namespace {

namespace fs = std::filesystem;

// The feature at `index` in the order a host lists them: packages by id, each with its version in use, its
// features in manifest order.
std::pair<const ZmodPackage*, const ZmodFeature*> feature_at(const ZmodRuntime& runtime, uint64_t index) {
    // The index shrinks by each package passed over: with packages of 2 and 3 features, index 3
    // becomes 1 and gives the second feature of the second package. Past the end, both pointers
    // are null.
    for (const auto& [id, versions] : runtime.catalog) {
        const ZmodPackage* package = selected_package(runtime, id);
        if (!package) continue;
        if (index < package->features.size()) return {package, &package->features[index]};
        index -= package->features.size();
    }
    return {nullptr, nullptr};
}

bool copy_out(const std::string& text, char* buffer, uint32_t capacity) {
    // The closing zero needs room as well, so four characters take a capacity of 5. A text that
    // does not fit is never cut short, and the buffer stays as it was.
    if (text.size() >= capacity) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// A value of the activating plug-in's map; an empty one only where `empty_counts`.
int32_t plugin_value(const std::map<std::string, std::string> ZmodResolvedPlugin::*values, const char* id,
                     char* buffer, uint32_t capacity, bool empty_counts) {
    // The pointer to member picks the options or the resources, so both getters share these rules.
    // There are values only while current_plugin is set, and 0 also stands for a buffer that is
    // too small.
    const ZmodRuntime& runtime = state();
    if (!runtime.current_plugin || !id || !buffer || capacity == 0) return 0;
    const auto& map = runtime.current_plugin->*values;
    const auto found = map.find(id);
    if (found == map.end() || (!empty_counts && found->second.empty())) return 0;
    return copy_out(found->second, buffer, capacity);
}

const ZmodOption* find_option(const ZmodPackage& package, std::string_view feature_id,
                              std::string_view option_id) {
    // Both parts are compared, as two features may each have an option of the same id.
    const auto found = std::ranges::find_if(package.options, [&](const ZmodOption& option) {
        return option.feature == feature_id && option.id == option_id;
    });
    return found == package.options.end() ? nullptr : &*found;
}

} // namespace

// The version in use: the one selected, if it is still installed, or else the last one in the
// map's order. The fallback does not touch the selection, so a chosen version counts again once it
// is back.
const ZmodPackage* selected_package(const ZmodRuntime& runtime, std::string_view package_id) {
    const auto versions = runtime.catalog.find(std::string(package_id));
    if (versions == runtime.catalog.end() || versions->second.empty()) return nullptr;
    if (const auto chosen = runtime.selection.find(versions->first); chosen != runtime.selection.end()) {
        const auto installed = versions->second.find(chosen->second.version);
        if (!chosen->second.version.empty() && installed != versions->second.end()) return &installed->second;
    }
    return &versions->second.rbegin()->second;
}

// Creates whatever is missing, so even a lookup through it can add an entry. The first touch also
// records the version in use, and a version that sorts later does not take over by merely being
// installed.
ZmodFeatureSelection& take_selection(ZmodRuntime& runtime, const ZmodPackage& package,
                                     const std::string& feature_id) {
    ZmodPackageSelection& chosen = runtime.selection[package.id];
    if (chosen.version.empty()) chosen.version = package.version;
    return chosen.features[feature_id];
}

bool feature_enabled(ZmodFeatureSelection& chosen, const ZmodFeature& feature) {
    // Until a host has decided, the manifest's default is copied in again on each call, so it
    // follows the version in use. After an explicit choice the default no longer matters.
    if (!chosen.enabled_explicit) chosen.enabled = feature.default_enabled;
    return chosen.enabled;
}

std::string resource_path(ZmodRuntime& runtime, const ZmodPackage& package, const ZmodFeature& feature,
                          const Resource& resource) {
    // An empty result means that no path has been set.
    const ZmodFeatureSelection& chosen = take_selection(runtime, package, feature.id);
    const auto found = chosen.resources.find(resource.id);
    return found == chosen.resources.end() ? std::string() : found->second;
}

} // namespace ZorvatMod

using namespace ZorvatMod;

extern "C" {

uint64_t zmod_feature_count(ZmodContext* context) {
    return call_frame(context, [&] {
        uint64_t count = 0;
        // Skips the same packages as feature_at, so the valid indexes run from 0 to this count
        // less one.
        for (const auto& [id, versions] : context->catalog)
            if (const ZmodPackage* package = selected_package(*context, id))
                count += package->features.size();
        return count;
    });
}

int32_t zmod_feature_at(ZmodContext* context, uint64_t index, ZmodFeatureInfo* out) {
    return call_frame(context, [&] {
        const auto [package, feature] = feature_at(*context, index);
        if (!out || !feature) return 0;
        // Asking also records: the package and the feature get a selection entry here if they had
        // none.
        const bool enabled = feature_enabled(take_selection(*context, *package, feature->id), *feature);
        *out = {.package_id = package->id.c_str(),
                .feature_id = feature->id.c_str(),
                .name = feature->name.c_str(),
                .description = feature->description.c_str(),
                .enabled = enabled};
        return 1;
    });
}

int32_t internal_mod_enable(const char* package_id, const char* feature_id, int32_t enabled) {
    ZmodRuntime& runtime = state();
    if (!package_id || !feature_id) return 0;
    const ZmodPackage* package = selected_package(runtime, package_id);
    if (!package || !find_feature(*package, feature_id)) {
        runtime.last_error = "Unknown package feature.";
        return 0;
    }
    ZmodFeatureSelection& chosen = take_selection(runtime, *package, feature_id);
    // Also set when switching off, or else feature_enabled would bring the manifest's default
    // back.
    chosen.enabled_explicit = true;
    chosen.enabled = enabled != 0;
    // The edit stands and 1 is returned whatever validation finds. Its outcome is left in
    // current_result for the host to show.
    runtime.current_result = validate(runtime);
    runtime.last_error.clear();
    return 1;
}

int32_t zmod_enable(ZmodContext* context, const char* package_id, const char* feature_id, int32_t enabled) {
    return call_frame(context, [&] { return internal_mod_enable(package_id, feature_id, enabled); });
}

int32_t internal_mod_set_option(const char* package_id, const char* feature_id, const char* option_id,
                                const char* value) {
    ZmodRuntime& runtime = state();
    if (!package_id || !feature_id || !option_id || !value) return 0;
    const ZmodPackage* package = selected_package(runtime, package_id);
    const ZmodOption* option = package ? find_option(*package, feature_id, option_id) : nullptr;
    if (!option) {
        runtime.last_error = "Unknown feature option.";
        return 0;
    }
    // Tested before take_selection, so a refused value changes nothing. The message in last_error
    // starts with the option's label.
    if (!validate_option_value(*option, value, &runtime.last_error)) return 0;
    take_selection(runtime, *package, feature_id).values[option_id] = value;
    runtime.current_result = validate(runtime);
    runtime.last_error.clear();
    return 1;
}

int32_t zmod_option_set(ZmodContext* context, const char* package_id, const char* feature_id,
                        const char* option_id, const char* value) {
    return call_frame(context,
                      [&] { return internal_mod_set_option(package_id, feature_id, option_id, value); });
}

// No validation: the path is looked at, and its diagnostics appear, at the next one.
int32_t zmod_resource_set(ZmodContext* context, const char* package_id, const char* feature_id,
                          const char* resource_id, const char* path) {
    return call_frame(context, [&] {
        if (!package_id || !feature_id || !resource_id || !path) return 0;
        const ZmodPackage* package = selected_package(*context, package_id);
        if (!package) return 0;
        // The resource must belong to the feature named, since its id is unique only there.
        const bool known = std::ranges::any_of(package->resources, [&](const Resource& resource) {
            return resource.feature == feature_id && resource.id == resource_id;
        });
        if (!known) {
            context->last_error = "Unknown feature resource";
            return 0;
        }
        // The path is stored as it comes. An empty one is accepted and later reads as no resource,
        // because internal_mod_resource does not count empty values.
        take_selection(*context, *package, feature_id).resources[resource_id] = path;
        context->last_error.clear();
        return 1;
    });
}

int32_t internal_mod_option(const char* option_id, char* buffer, uint32_t capacity) {
    // An empty option value is an answer of its own, so it is copied out and reported with 1.
    return plugin_value(&ZmodResolvedPlugin::options, option_id, buffer, capacity, true);
}

int32_t internal_mod_resource(const char* resource_id, char* buffer, uint32_t capacity) {
    // An empty path means that there is no resource, so the plug-in gets 0 as if the id were
    // absent.
    return plugin_value(&ZmodResolvedPlugin::resources, resource_id, buffer, capacity, false);
}

// A file of the plug-in's own package: the name must be a safe member name and, links resolved, still lead to
// a regular file inside the package's folder.
int32_t internal_mod_asset(const char* name, char* buffer, uint32_t capacity) {
    const ZmodRuntime& runtime = state();
    if (!runtime.current_plugin || !name || !buffer || capacity == 0) return 0;
    if (!safe_archive_name(name)) return 0;
    const fs::path relative_name = path_from_utf8(name);
    std::error_code error;
    // The root is resolved too. If only the file were, a link above the package folder would make
    // its own files seem to lie outside.
    const fs::path root = fs::canonical(runtime.current_plugin->directory, error);
    if (error) return 0;
    // canonical fails on a path that does not exist, so a missing file ends here.
    const fs::path candidate = fs::canonical(root / relative_name, error);
    if (error || !fs::is_regular_file(candidate, error)) return 0;
    // With the root /m/p, the file /m/p/a/b gives "a/b" and passes, while a link leading to /m/q/x
    // gives "../q/x" and is refused.
    const fs::path relative = candidate.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") return 0;
    // The plug-in receives the resolved path, so opening it does not go through the links again.
    return copy_out(candidate.string(), buffer, capacity);
}

int32_t zmod_option_get(ZmodContext* context, const char* option_id, char* buffer, uint32_t capacity) {
    return call_frame(context, [&] { return internal_mod_option(option_id, buffer, capacity); });
}

int32_t zmod_resource_get(ZmodContext* context, const char* resource_id, char* buffer, uint32_t capacity) {
    return call_frame(context, [&] { return internal_mod_resource(resource_id, buffer, capacity); });
}

int32_t zmod_asset_get(ZmodContext* context, const char* name, char* buffer, uint32_t capacity) {
    return call_frame(context, [&] { return internal_mod_asset(name, buffer, capacity); });
}

} // extern "C"
