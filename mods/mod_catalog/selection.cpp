// What every part of the runtime asks of the catalog and the selection. Asking about a package or feature
// records an entry for it, so that the next "state.toml" pins what the player saw.
#include <algorithm>

#include "mods/mod_catalog.h"

namespace NESZorvat {

// Picks the version of each installed package that is in use and answers from it whether a feature
// is on and what an option holds. Lookups go from the catalog, by package id and then version,
// with the selection only steering the choice. Functions that take a const Runtime leave the
// selection alone; those that take a mutable one insert missing entries as they look them up. The
// listing functions return pointers into the catalog, which hold only while the catalog keeps
// those objects.
const Package* selected_package(const Runtime& runtime, std::string_view package_id) {
    const auto installed = runtime.catalog.find(package_id);
    if (installed == runtime.catalog.end() || installed->second.empty()) return nullptr;
    const auto& versions = installed->second;
    if (const auto chosen = runtime.selection.find(package_id); chosen != runtime.selection.end()) {
        const auto version = versions.find(chosen->second.version);
        // A recorded version that is empty or no longer installed is passed over, and the last
        // installed one is used instead.
        if (!chosen->second.version.empty() && version != versions.end()) return &version->second;
    }
    // Versions compare as text: "1.9" is in use beside "1.10".
    return &versions.rbegin()->second;
}

std::vector<const Package*> catalog_packages(const Runtime& runtime) {
    std::vector<const Package*> packages;
    for (const auto& [id, versions] : runtime.catalog)
        if (const Package* package = selected_package(runtime, id)) packages.push_back(package);
    return packages;
}

std::vector<const Package*> selected_packages(const Runtime& runtime) {
    return catalog_packages(runtime);
}

std::vector<std::pair<const Package*, const Feature*>> selected_features(const Runtime& runtime) {
    std::vector<std::pair<const Package*, const Feature*>> features;
    for (const Package* package : selected_packages(runtime))
        for (const Feature& feature : package->features)
            features.emplace_back(package, &feature);
    return features;
}

bool catalog_has_requirements(const Runtime& runtime) {
    // Disabled features count as well; validate() uses the answer to skip its requirement pass.
    for (const Package* package : catalog_packages(runtime))
        for (const Feature& feature : package->features)
            if (!feature.requirements.empty()) return true;
    return false;
}

SelectedFeature find_selected_feature(const Runtime& runtime, const char* package_id,
                                      const char* feature_id) {
    // A string_view must not be built from a null pointer, so this comes before the lookups.
    if (!package_id || !feature_id) return {};
    const Package* package = selected_package(runtime, package_id);
    const Feature* feature = package ? find_feature(*package, feature_id) : nullptr;
    // Both pointers are set or neither is, so a caller need test only one.
    return feature ? SelectedFeature{package, feature} : SelectedFeature{};
}

PackageSelection& package_selection(Runtime& runtime, const Package& package) {
    PackageSelection& selection = runtime.selection[package.id];
    // Only an empty version is filled in; one already recorded stays, even if it differs from
    // package.version.
    if (selection.version.empty()) selection.version = package.version;
    return selection;
}

bool feature_enabled(Runtime& runtime, const Package& package, const Feature& feature) {
    FeatureSelection& selection = package_selection(runtime, package).features[feature.id];
    // Until a choice is explicit, the package's default is copied in again at each call and
    // overwrites what the entry held.
    if (!selection.is_explicit) selection.enabled = feature.default_enabled;
    return selection.enabled;
}

std::string option_value(Runtime& runtime, const Package& package, const Feature& feature,
                         const Option& option) {
    const FeatureSelection& selection = package_selection(runtime, package).features[feature.id];
    const auto value = selection.values.find(option.id);
    return value == selection.values.end() ? option.default_value : value->second;
}

bool validate_option_value(const Option& option, std::string_view value, std::string* error) {
    const auto fail = [&](std::string_view reason) {
        if (error) *error = option.label + std::string(reason);
        return false;
    };
    switch (option.type) {
    case kOptionBoolean:
        if (value != "true" && value != "false") return fail(" must be true or false");
        return true;
    case kOptionChoice:
        if (std::none_of(option.choices.begin(), option.choices.end(),
                         [&](const OptionChoice& choice) { return choice.value == value; }))
            return fail(" has an unknown choice");
        return true;
    case kOptionInteger: {
        int64_t number = 0;
        // Refusing a step of zero or less here also keeps the remainder below from dividing by
        // zero.
        if (!parse_int(value, number) || number < option.min || number > option.max || option.step <= 0)
            return fail(" is outside its allowed range");
        // In unsigned arithmetic the distance from the minimum fits even when the range spans all 64 bits.
        const uint64_t distance = static_cast<uint64_t>(number) - static_cast<uint64_t>(option.min);
        // Steps count from the minimum, not from zero: with min 1 and step 5, 11 passes (10 % 5 is
        // 0) but 10 does not (9 % 5 is 4).
        if (distance % static_cast<uint64_t>(option.step) != 0) return fail(" is outside its allowed range");
        return true;
    }
    }
    // An option type without a case above ends here, whatever the value.
    return fail(" is outside its allowed range");
}

} // namespace NESZorvat
