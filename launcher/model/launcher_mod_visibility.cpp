/*
 * Decides what is listed from two flags: the provider's wish to conceal and each feature's own
 * concealed mark. Package and count queries walk the provider's features by index, clearing one
 * reused record before each read and skipping reads that fail.
 */
#include "launcher/model/launcher_mod_visibility.h"

#include <cstring>
#include <memory>

namespace {

bool concealing(const ZorvatLauncherCModProvider* provider) {
    return provider && provider->conceal_features != 0;
}

// The field may lack a terminator, so the comparison stops at its capacity; the length test then
// refuses a longer text that merely starts with the field's bytes.
bool same_text(const char* a, size_t capacity, const char* b) {
    return strncmp(a, b, capacity) == 0 && strlen(b) < capacity;
}

} // namespace

int launcher_mod_feature_concealed(const ZorvatLauncherCModProvider* provider,
                                   const ZorvatLauncherCModFeature* feature) {
    return feature && feature->concealed && concealing(provider);
}

int launcher_mod_feature_listed(const ZorvatLauncherCModProvider* provider,
                                const ZorvatLauncherCModFeature* feature) {
    if (!feature) return 0;
    if (same_text(feature->package_id, sizeof feature->package_id, kLauncherReservedModPackage)) return 0;
    // A concealed feature shows only if it is enabled and the provider is not concealing.
    return !feature->concealed || (!concealing(provider) && feature->enabled);
}

int launcher_mod_package_listed(const ZorvatLauncherCModProvider* provider, const char* package) {
    if (!provider || !provider->feature_count || !provider->feature_get || !package || !concealing(provider))
        return 1;
    auto feature = std::make_unique<ZorvatLauncherCModFeature>();
    bool any = false;
    for (int i = 0, n = provider->feature_count(provider->user); i < n; ++i) {
        memset(feature.get(), 0, sizeof *feature);
        if (!provider->feature_get(provider->user, i, feature.get())) continue;
        if (!same_text(feature->package_id, sizeof feature->package_id, package)) continue;
        if (!feature->concealed) return 1;
        any = true;
    }
    // A package is hidden only when it has concealed features and no others; one with no features
    // found stays listed.
    return !any;
}

int launcher_mod_listed_feature_count(const ZorvatLauncherCModProvider* provider) {
    if (!provider || !provider->feature_count || !provider->feature_get) return 0;
    int count = provider->feature_count(provider->user);
    if (count <= 0) return 0;
    auto feature = std::make_unique<ZorvatLauncherCModFeature>();
    int listed = 0;
    for (int i = 0; i < count; ++i) {
        memset(feature.get(), 0, sizeof *feature);
        if (provider->feature_get(provider->user, i, feature.get()) &&
            launcher_mod_feature_listed(provider, feature.get()))
            ++listed;
    }
    return listed;
}
