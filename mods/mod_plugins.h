// The plug-in registry. Mods bring no code: a package's feature names a plug-in by id, and the executable's
// own components offer the code behind those ids here.
#pragma once

#include <functional>
#include <map>
#include <string>

using NesModCallback = void (*)();

// May be called before `main`. An id is 1 to 96 of a-z, 0-9, "-", "." and "_", with no dot at either end.
// Refuses an invalid id, and one that another callback already has.
bool nes_mod_register_activation_plugin(const char* id, NesModCallback activate);

namespace NESZorvat {

using PluginRegistry = std::map<std::string, NesModCallback, std::less<>>;
const PluginRegistry& registered_plugins();

} // namespace NESZorvat
