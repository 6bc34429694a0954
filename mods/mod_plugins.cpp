// The registry of activation plug-ins.
#include "mods/mod_plugins.h"

#include <algorithm>
#include <string_view>

namespace {

// Keeps two registries that only grow: activation callbacks by id, and reset callbacks in a list.
// Both are handed out by const reference, so a holder also sees later registrations.
constexpr size_t kMaxIdLength = 96;
constexpr std::string_view kIdCharacters = "abcdefghijklmnopqrstuvwxyz0123456789-._";

// Made on first use, because plug-ins register from static constructors.
NESZorvat::PluginRegistry& registry() {
    static NESZorvat::PluginRegistry plugins;
    return plugins;
}

std::vector<NesModCallback>& resets() {
    static std::vector<NesModCallback> callbacks;
    return callbacks;
}

bool is_valid_id(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength || id.starts_with('.') || id.ends_with('.')) return false;
    return id.find_first_not_of(kIdCharacters) == std::string_view::npos;
}

} // namespace

bool nes_mod_register_activation_plugin(const char* id, NesModCallback activate) {
    if (!id || !activate || !is_valid_id(id)) return false;
    // An id already taken keeps its callback, so the comparison accepts a repeat with the same
    // callback and refuses a different one.
    return registry().try_emplace(id, activate).first->second == activate;
}

const NESZorvat::PluginRegistry& NESZorvat::registered_plugins() {
    return registry();
}

bool nes_mod_register_reset_callback(NesModCallback reset) {
    if (!reset) return false;
    // The search keeps a callback from running twice in one pass over the list.
    if (std::find(resets().begin(), resets().end(), reset) == resets().end()) resets().push_back(reset);
    return true;
}

const std::vector<NesModCallback>& NESZorvat::reset_callbacks() {
    return resets();
}
