// Turns the catalog, the player's selection and the registered plug-ins into what the player must still
// resolve and the plug-ins that activation will run. A commit refuses while anything is left to resolve, so
// the committed plan is always free of diagnostics.
#include <algorithm>
#include <system_error>

#include "mods/generic/runtime.h"

namespace ZorvatMod {
namespace {

namespace fs = std::filesystem;

// Why a chosen path does not serve the resource; nothing when it does. The file system's answers are results
// here, never errors.
const char* resource_problem(const Resource& resource, const std::string& chosen) {
    // An empty path is a finding only for a required resource; an optional one left unset passes
    // with no further check.
    if (chosen.empty()) {
        if (!resource.required) return nullptr;
        return resource_is_directory(resource) ? "Required: select a folder" : "Required: select a file";
    }
    const fs::path path = path_from_utf8(chosen);
    std::error_code error;
    // The overloads taking an error code answer false for a path that cannot be examined, so a
    // missing folder and an unreadable one give the same message. A folder's size and digest are
    // not checked.
    if (resource_is_directory(resource)) return fs::is_directory(path, error) ? nullptr : "Folder not found";
    if (!fs::is_regular_file(path, error)) return "File not found";
    // A size of 0 or below switches this check off. With a declared size, a mismatch ends here and
    // spares hashing the file.
    if (resource.size > 0) {
        const uintmax_t size = fs::file_size(path, error);
        if (error || size != uintmax_t(resource.size)) return "File size does not match";
    }
    std::string digest;
    // The file is read in full only when the manifest gives a digest. A failed read counts as a
    // mismatch, and the digests are compared as text, so letter case matters.
    if (!resource.sha256.empty() && (!sha256_file(path, digest, nullptr) || digest != resource.sha256))
        return "Resource SHA-256 does not match";
    return nullptr;
}

// Serves a single pass: run() walks the enabled features, gathers findings in result_ and plug-ins
// in claims_, then moves both out, which leaves the object spent.
class Validation {
public:
    explicit Validation(ZmodRuntime& runtime) : runtime_(runtime) {}

    ValidationResult run() {
        for (const auto& [id, versions] : runtime_.catalog)
            if (const ZmodPackage* package = selected_package(runtime_, id))
                for (const ZmodFeature& feature : package->features)
                    check_feature(*package, feature);
        // Claim keys order the activation: every "exclusive:" before every "plugin:".
        for (auto& [key, plugin] : claims_)
            result_.plugins.push_back(std::move(plugin));
        result_.ok = result_.diagnostics.empty();
        // result_ is a member, so a plain return would copy it; the move hands over the lists
        // instead.
        return std::move(result_);
    }

private:
    void check_feature(const ZmodPackage& package, const ZmodFeature& feature) {
        ZmodFeatureSelection& chosen = take_selection(runtime_, package, feature.id);
        // A disabled feature leaves before any check, so it adds no finding and claims no plug-in.
        if (!feature_enabled(chosen, feature)) return;
        const auto report = [&](std::string code, std::string message) {
            result_.diagnostics.push_back({.package_id = package.id,
                                           .feature_id = feature.id,
                                           .code = std::move(code),
                                           .message = std::move(message)});
        };

        // Game and ROM digest must match within one target entry. Entries (A, X) and (B, Y) do not
        // cover game A with ROM Y.
        const bool targeted = std::ranges::any_of(package.targets, [&](const ZmodTarget& target) {
            return target.game_id == runtime_.game_id && target.rom_sha256 == runtime_.rom_sha256;
        });
        if (!targeted) {
            report("target:" + runtime_.game_id, "This feature does not support the selected stock ROM.");
            // Stopping here keeps the feature's plug-ins out of claims_, so it cannot also raise a
            // conflict with a feature that does fit the ROM.
            return;
        }

        for (const std::string& requirement : feature.requirements)
            if (!requirement_met(requirement))
                report("requires:" + requirement, "Required feature is not enabled.");

        for (const Resource& resource : package.resources)
            if (resource.feature == feature.id)
                if (const char* problem =
                        resource_problem(resource, resource_path(runtime_, package, feature, resource)))
                    report("resource:" + resource.id, problem);

        // Values come from "state.toml" too, which nobody checked; a plug-in must never see one its option
        // refuses.
        for (const ZmodOption& option : package.options) {
            if (option.feature != feature.id) continue;
            // A value the player never set is not checked here; resolve_plugin fills in the
            // option's default.
            const auto value = chosen.values.find(option.id);
            std::string message;
            if (value != chosen.values.end() && !validate_option_value(option, value->second, &message))
                report("option:" + option.id, message);
        }

        // Reached even after findings above, so plug-in conflicts show up in the same pass. The
        // plug-in list can therefore be filled while ok is false.
        for (const std::string& plugin_id : feature.plugins)
            resolve_plugin(package, feature, plugin_id);
    }

    // "package/feature", cut at its first "/"; met when that feature of the version in use is on.
    bool requirement_met(const std::string& requirement) {
        // "core/camera" gives package "core" and feature "camera". Without a "/", find returns
        // npos and npos + 1 wraps to 0, so the whole text stands for both ids.
        const size_t slash = requirement.find('/');
        const ZmodPackage* other = selected_package(runtime_, std::string_view(requirement).substr(0, slash));
        const ZmodFeature* feature = other ? find_feature(*other, requirement.substr(slash + 1)) : nullptr;
        return feature && feature_enabled(take_selection(runtime_, *other, feature->id), *feature);
    }

    void resolve_plugin(const ZmodPackage& package, const ZmodFeature& feature,
                        const std::string& plugin_id) {
        const auto registered = runtime_.registered_plugins.find(plugin_id);
        // A registration with a null callback is treated like a missing one, so every resolved
        // plug-in has something to call.
        if (registered == runtime_.registered_plugins.end() || !registered->second.activate) {
            result_.diagnostics.push_back(
                {.package_id = package.id,
                 .feature_id = feature.id,
                 .code = "plugin:" + plugin_id,
                 .message = "The executable does not provide this trusted plugin."});
            return;
        }
        ZmodResolvedPlugin plugin{.plugin_id = plugin_id,
                                  .package_id = package.id,
                                  .feature_id = feature.id,
                                  .activate = registered->second.activate,
                                  .directory = package.directory};
        const ZmodFeatureSelection& chosen = take_selection(runtime_, package, feature.id);
        for (const ZmodOption& option : package.options) {
            if (option.feature != feature.id) continue;
            const auto value = chosen.values.find(option.id);
            // Each option of the feature gets an entry, chosen or default, so the plug-in's map
            // has no gaps for them.
            plugin.options[option.id] = value == chosen.values.end() ? option.default_value : value->second;
        }
        for (const Resource& resource : package.resources)
            if (resource.feature == feature.id)
                plugin.resources[resource.id] = resource_path(runtime_, package, feature, resource);

        const std::string& group = registered->second.exclusive_group;
        // A group replaces the plug-in's own id in the key: two different plug-ins registered
        // under group "hud" both get "exclusive:hud" and collide, while a plain plug-in collides
        // only with another use of its own id.
        const std::string key = group.empty() ? "plugin:" + plugin_id : "exclusive:" + group;
        // The first claim stays; when the key is taken, try_emplace leaves `plugin` unmoved and it
        // is dropped on return.
        const auto [claim, claimed] = claims_.try_emplace(key, std::move(plugin));
        if (claimed) return;
        const ZmodResolvedPlugin& holder = claim->second;
        const char* message = "Two enabled features claim the same plugin or exclusive resource.";
        // Each conflict is recorded twice with the sides swapped, so both features carry a
        // finding. A third claimant is paired with the first holder only, not with the second.
        result_.diagnostics.push_back(
            {package.id, feature.id, holder.package_id, holder.feature_id, key, message});
        result_.diagnostics.push_back(
            {holder.package_id, holder.feature_id, package.id, feature.id, key, message});
    }

    ZmodRuntime& runtime_;
    ValidationResult result_;
    std::map<std::string, ZmodResolvedPlugin> claims_; // claim key → the first plug-in that claimed it
};

} // namespace

// Each call starts with empty claims and findings, so nothing carries over from an earlier
// validation.
ValidationResult validate(ZmodRuntime& runtime) {
    return Validation(runtime).run();
}

} // namespace ZorvatMod
