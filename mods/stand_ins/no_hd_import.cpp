// HD packs that the player imports from a download: this build cannot import them, so none is ever ready.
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

