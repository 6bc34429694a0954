// HD packs that the player imports from a download: this build cannot import them, so none is ever ready.
#include <algorithm>

#include "mods/mod_catalog.h"

namespace NESZorvat {

RomCheck verify_hd_source(Runtime& runtime, const Package& package, const HdPack& pack, bool) {
    const PackageSelection& chosen = package_selection(runtime, package);
    const auto path = chosen.resource_paths.find(pack.resource_id);
    if (path == chosen.resource_paths.end() || path->second.empty())
        return {false, "Choose your original Mesen pack download"};
    return {false, "HD pack imports are not in this build"};
}

} // namespace NESZorvat

namespace NESZorvat {

// Only a renderer registers the HD pack plug-in; without one no committed feature names it.
bool snapshot_hd_pack(Runtime& runtime, const fs::path&, std::string* error) {
    const auto& plugins = runtime.validation.plugins;
    if (std::none_of(plugins.begin(), plugins.end(),
                     [](const ResolvedPlugin& plugin) { return plugin.plugin_id == kHdPackPlugin; }))
        return true;
    if (error) *error = "HD packs are not in this build";
    return false;
}

} // namespace NESZorvat
