// The plug-in registry. Mods bring no code: a package's feature names a plug-in by id, and the executable's
// own components offer the code behind those ids here.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

using NesModCallback = void (*)();

// May be called before `main`. An id is 1 to 96 of a-z, 0-9, "-", "." and "_", with no dot at either end.
// Refuses an invalid id, and one that another callback already has.
bool nes_mod_register_activation_plugin(const char* id, NesModCallback activate);

// Called at every activation pass, in registration order, before the committed plug-ins: each puts its
// component back to its state without mods. Refuses null; a second registration changes nothing.
bool nes_mod_register_reset_callback(NesModCallback reset);

namespace NESZorvat {

using PluginRegistry = std::map<std::string, NesModCallback, std::less<>>;
const PluginRegistry& registered_plugins();
const std::vector<NesModCallback>& reset_callbacks();

} // namespace NESZorvat
