// Resource checks of a build that cannot verify player-supplied files: a feature that needs none passes,
// every other fails once per file it would need.
#include "mods/mod_catalog.h"

namespace NESZorvat {

bool feature_resources_valid(Runtime&, const Package& package, const Feature& feature, bool,
                             std::vector<Diagnostic>* diagnostics) {
    bool valid = true;
    const auto refuse = [&](std::string code) {
        valid = false;
        if (diagnostics)
            diagnostics->push_back(
                {package.id, feature.id, {}, {}, std::move(code), "resource checks are not in this build"});
    };
    for (const HdPack& pack : package.hd_packs)
        if (pack.feature == feature.id) refuse(pack.source == "mesen" ? "hd-pack:source" : "hd-pack:assets");
    for (const ExternalRom& rom : package.external_roms)
        if (rom.feature == feature.id) refuse("external-rom:" + rom.id);
    return valid;
}

} // namespace NESZorvat
