// What the selection resolves to: whether it can be played, why not, and the trusted plug-ins to switch on, a
// required feature's before those of the features that need it.
#include <algorithm>
#include <map>

#include "mods/mod_catalog.h"

namespace NESZorvat {

namespace {

// Checks the enabled features and gathers the plug-ins they ask for. validate() first walks the
// requirements depth first and switches on what is needed, then tests each enabled feature for
// resources, target, exclusive groups and plug-ins, and last sorts the plug-ins by requirement.
// The second pass must follow the first, so that features switched on as requirements are tested
// too. Problems are collected as diagnostics instead of ending the run at the first one. The
// selection in the runtime changes on the way.
constexpr size_t kMaxRequirementDepth = 64;

// An empty related key, passed as {}, leaves the related ids empty: the problem concerns the owner
// alone.
Diagnostic diagnostic(const FeatureKey& owner, const FeatureKey& related, std::string code,
                      std::string message) {
    return {owner.first, owner.second, related.first, related.second, std::move(code), std::move(message)};
}

// Both sides of a clash hear of it.
void report_pair(Validation& validation, const FeatureKey& owner, const FeatureKey& earlier,
                 const std::string& code, const std::string& message) {
    validation.ok = false;
    validation.diagnostics.push_back(diagnostic(owner, earlier, code, message));
    validation.diagnostics.push_back(diagnostic(earlier, owner, code, message));
}

std::vector<std::string> exclusive_groups_of(const Feature& feature) {
    std::vector<std::string> groups = feature.exclusive_groups;
    if (!feature.exclusive_group.empty()) groups.push_back(feature.exclusive_group);
    std::sort(groups.begin(), groups.end());
    // A group named both in the list and in the single field must count once, or the feature would
    // clash with itself in validate().
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return groups;
}

void check_plugins(Runtime& runtime, const Package& package, const Feature& feature, const FeatureKey& key,
                   std::map<std::string, ResolvedPlugin>& claimed, Validation& validation) {
    for (const PluginRef& plugin : feature.plugins) {
        if (!plugin.when_option.empty()) {
            const Option* option = find_option(package, feature.id, plugin.when_option);
            // A conditional plug-in counts only while its option holds when_value; an option that
            // cannot be found is treated like a mismatch.
            if (!option || option_value(runtime, package, feature, *option) != plugin.when_value) continue;
        }
        const std::string code = "plugin:" + plugin.id;
        const auto registered = registered_plugins().find(plugin.id);
        // An id registered with a null callback counts as not provided.
        if (registered == registered_plugins().end() || !registered->second) {
            validation.ok = false;
            validation.diagnostics.push_back(
                diagnostic(key, {}, code, "The executable does not provide this trusted plugin."));
            continue;
        }
        // The map is shared by all features of one validate() run. The first claimant keeps the
        // plug-in, and later ones are reported against it.
        const auto [earlier, first] = claimed.try_emplace(
            plugin.id, ResolvedPlugin{plugin.id, key.first, key.second, registered->second});
        if (!first)
            report_pair(validation, key, {earlier->second.package_id, earlier->second.feature_id}, code,
                        "Two enabled features claim the same trusted plugin.");
    }
}

} // namespace

bool target_matches(const Package& package, const Runtime& runtime) {
    // Game id and checksum must match within the same target; a package without targets matches
    // nothing.
    return std::any_of(package.targets.begin(), package.targets.end(), [&](const Target& target) {
        return target.game_id == runtime.game_id && target.rom_crc32 == runtime.target_crc32;
    });
}

// Appends a feature only after everything it requires: if A needs B and B needs C, the order
// becomes C, B, A. Diagnostics name the root as owner and the failing node as related, so the
// message belongs to the feature the walk started from.
bool requirement_order(Runtime& runtime, const FeatureKey& node, const FeatureKey& root,
                       std::set<FeatureKey>& visiting, std::set<FeatureKey>& done,
                       std::vector<FeatureKey>& order, std::vector<Diagnostic>& diagnostics) {
    // The done set is shared between roots, so a requirement of several features is walked and
    // listed once.
    if (done.contains(node)) return true;
    const auto report = [&](std::string_view reason) {
        diagnostics.push_back(diagnostic(root, node, "dependency",
                                         std::string(reason) + ": " + node.first + "/" + node.second));
        return false;
    };
    const Package* package = selected_package(runtime, node.first);
    const Feature* feature = package ? find_feature(*package, node.second) : nullptr;
    if (!feature || !target_matches(*package, runtime))
        return report("Required mod is missing or does not support this game");
    // The visiting set holds the path from the root down to this node's parent, so finding the
    // node there closes a circle: A needs B, B needs A.
    if (visiting.contains(node)) return report("Mod dependency cycle");
    // Bounds the recursion: a path of 64 features passes, the 65th is refused.
    if (visiting.size() >= kMaxRequirementDepth) return report("Mod dependency chain is too deep");

    visiting.insert(node);
    for (const std::string& requirement : feature->requirements) {
        const std::vector<std::string> parts = reference_parts(requirement, 2);
        // A failed node is never done, so every later root that reaches it reports it again.
        if (parts.empty() ||
            !requirement_order(runtime, {parts[0], parts[1]}, root, visiting, done, order, diagnostics)) {
            // The caller reuses this set for the next root, where a leftover node would look like
            // a cycle.
            visiting.erase(node);
            return false;
        }
    }
    visiting.erase(node);
    done.insert(node);
    order.push_back(node);
    return true;
}

Validation validate(Runtime& runtime) {
    Validation validation;
    std::vector<FeatureKey> order;
    std::set<FeatureKey> visiting, done;

    if (catalog_has_requirements(runtime)) {
        bool resolved = true, any_requirements = false;
        for (const Package* package : catalog_packages(runtime)) {
            for (const Feature& feature : package->features) {
                if (!feature_enabled(runtime, *package, feature)) continue;
                any_requirements |= !feature.requirements.empty();
                const FeatureKey key{package->id, feature.id};
                // Unlike &&, &= still makes the call after an earlier failure, so every enabled
                // feature gets its walk.
                resolved &=
                    requirement_order(runtime, key, key, visiting, done, order, validation.diagnostics);
            }
        }
        validation.ok = resolved;
        // Requirements are switched on only when every walk succeeded, so a failure does not
        // enable just some of them.
        if (resolved) {
            for (const FeatureKey& key : order) {
                // The pointer is not null here: requirement_order() lists only features whose
                // package it has found.
                FeatureSelection& chosen =
                    package_selection(runtime, *selected_package(runtime, key.first)).features[key.second];
                chosen.enabled = true;
                // Without this, feature_enabled() would put the default back in the next pass.
                chosen.is_explicit = true;
            }
        }
        // The walk lists enabled features even if none has requirements; an empty order skips the
        // sorting at the end.
        if (!any_requirements) order.clear();
    }

    std::map<std::string, FeatureKey> group_owners;
    std::map<std::string, ResolvedPlugin> claimed;
    for (const Package* package : catalog_packages(runtime)) {
        for (const Feature& feature : package->features) {
            if (!feature_enabled(runtime, *package, feature)) continue;
            const FeatureKey key{package->id, feature.id};
            if (!feature_resources_valid(runtime, *package, feature, false, &validation.diagnostics)) {
                validation.ok = false;
                // A feature dropped here or at the target check claims no group or plug-in, so it
                // cannot clash with others.
                continue;
            }
            if (!target_matches(*package, runtime)) {
                validation.ok = false;
                validation.diagnostics.push_back(
                    diagnostic(key, {}, "target:" + runtime.game_id,
                               "This feature does not support the selected stock ROM."));
                continue;
            }
            for (const std::string& group : exclusive_groups_of(feature)) {
                // The first feature stays the owner: with A, B and C in one group, B and C are
                // each reported against A, but not against each other.
                const auto [owner, first] = group_owners.try_emplace(group, key);
                if (!first)
                    report_pair(validation, key, owner->second, "exclusive-group:" + group,
                                "Only one feature in this exclusive group may be enabled.");
            }
            check_plugins(runtime, *package, feature, key, claimed, validation);
        }
    }
    // The map yields the plug-ins sorted by id, which is the final order when no requirements are
    // involved.
    for (auto& [id, plugin] : claimed)
        validation.plugins.push_back(std::move(plugin));

    if (validation.ok && !order.empty()) {
        order.clear();
        visiting.clear();
        // With the old done set, each walk below would return at once and leave the order empty.
        done.clear();
        std::vector<Diagnostic> none; // every pair resolved above
        for (const ResolvedPlugin& plugin : validation.plugins) {
            const FeatureKey key{plugin.package_id, plugin.feature_id};
            requirement_order(runtime, key, key, visiting, done, order, none);
        }
        std::map<FeatureKey, size_t> rank;
        for (const FeatureKey& key : order)
            rank.try_emplace(key, rank.size());
        // If plug-in a belongs to X, b to Y, and X needs Y, the walk gives Y rank 0 and X rank 1,
        // so b moves ahead of a. Being stable, the sort keeps id order among plug-ins of one
        // feature.
        std::stable_sort(validation.plugins.begin(), validation.plugins.end(),
                         [&](const ResolvedPlugin& a, const ResolvedPlugin& b) {
                             return rank[{a.package_id, a.feature_id}] < rank[{b.package_id, b.feature_id}];
                         });
    }
    return validation;
}

} // namespace NESZorvat
