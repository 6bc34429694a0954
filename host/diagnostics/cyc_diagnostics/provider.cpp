// Stands between the launcher and the mod catalog to log what the player chose.
#include "host/diagnostics/cyc_diagnostics.h"
#include "mods/mod_provider.h"

namespace {

// The catalog's provider and the table that logs around it. The table's slots pass the provider's own
// `user` on, so they find the original here.
struct LoggingProvider {
    ZorvatLauncherCModProvider original;
    ZorvatLauncherCModProvider wrapped;
};
LoggingProvider s_logging;

const char* or_empty(const char* text) {
    return text ? text : "";
}

void log_selection() {
    if (!cyc_diagnostics_active() || !s_logging.original.feature_count || !s_logging.original.feature_get)
        return;
    const int count = s_logging.original.feature_count(s_logging.original.user);
    for (int index = 0; index < count; ++index) {
        ZorvatLauncherCModFeature feature{};
        if (s_logging.original.feature_get(s_logging.original.user, index, &feature) && feature.enabled)
            cyc_diagnostics_note("enabled mod package=%s version=%s feature=%s", feature.package_id,
                                 feature.package_version, feature.feature_id);
    }
}

int enable_feature(void* user, const char* package, const char* feature, int enabled) {
    const int result = s_logging.original.feature_enable(user, package, feature, enabled);
    cyc_diagnostics_sync();
    cyc_diagnostics_note("launcher feature package=%s feature=%s enabled=%d result=%d", or_empty(package),
                         or_empty(feature), enabled, result);
    return result;
}

int commit(void* user, const char* image_path) {
    cyc_diagnostics_sync();
    cyc_diagnostics_note("PLAY: committing selected mods and verifying ROM");
    log_selection();

    const int result = s_logging.original.commit(user, image_path);
    const bool failed = result == 0;
    const char* error = failed && s_logging.original.error ? s_logging.original.error(user) : nullptr;
    cyc_diagnostics_note("PLAY commit result=%d%s%s", result, failed ? " error=" : "", or_empty(error));
    return result;
}

} // namespace

const ZorvatLauncherCModProvider* cyc_diagnostics_provider(const ZorvatLauncherCModProvider* provider) {
    if (!provider) return nullptr;
    if (provider == &s_logging.wrapped) return provider; // wrapped again, its slots would call themselves

    s_logging.original = s_logging.wrapped = *provider;
    log_selection();
    if (s_logging.original.feature_enable) s_logging.wrapped.feature_enable = enable_feature;
    if (s_logging.original.commit) s_logging.wrapped.commit = commit;
    return &s_logging.wrapped;
}
