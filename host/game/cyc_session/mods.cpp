// Opens the mod catalog for the session and commits the player's selection.
#include <filesystem>
#include <string>

#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_session.h"
#include "mods/mod_runtime.h"
#include "native/game_cyc.h"
#include "state/cyc_replay.h"
#include "util/text.h"

namespace {

constexpr char kGameId[] = "lantern-of-moss-usa";

// The session's mod catalog. The replay's host table and the start-up ask about it with no context, so the
// program has one.
struct SessionMods {
    bool open;              // a catalog is open
    std::string state_path; // its selection file
    uint32_t revision;      // counts the selections applied
};
SessionMods s_mods;

void apply_selection() {
    if (s_mods.open) nes_mod_runtime_activate_plugins_c();
    cyc_replay_mods_applied();
    ++s_mods.revision;
}

} // namespace

bool cyc_session_mods_init(const char* root, char* error, size_t error_size) {
    if (!root) return true;
    const std::string crc = text_format("%08x", cyc_native_rom_crc32);
    if (!nes_mod_runtime_initialize_c(root, kGameId, crc.c_str())) {
        std::snprintf(error, error_size, "cannot read the mod catalog %s: %s", root,
                      nes_mod_runtime_last_error_c());
        return false;
    }
    s_mods.open = true;
    s_mods.state_path = (std::filesystem::path(root) / "state.toml").string();
    cyc_diagnostics_sync();
    cyc_diagnostics_note("mod catalog ready game=%s target_crc32=%s", kGameId, crc.c_str());
    return true;
}

bool cyc_session_mods_enabled() {
    return s_mods.open;
}

const char* cyc_session_mods_state_path() {
    return s_mods.open ? s_mods.state_path.c_str() : nullptr;
}

const ZorvatLauncherCModProvider* cyc_session_mods_provider() {
    return s_mods.open ? nes_mod_runtime_launcher_provider_c() : nullptr;
}

bool cyc_session_mods_start(const char* image_path, bool online, char* error, size_t error_size) {
    cyc_diagnostics_sync();
    cyc_diagnostics_note("starting selected mod plugins");
    if (!s_mods.open) return true;

    const auto commit = online ? nes_mod_runtime_commit_netplay_c : nes_mod_runtime_commit_c;
    if (!commit(image_path)) {
        std::snprintf(error, error_size, "mods: %s", nes_mod_runtime_last_error_c());
        return false;
    }
    apply_selection();
    return true;
}

void cyc_session_mods_reapply() {
    cyc_diagnostics_sync();
    apply_selection();
}

uint32_t cyc_session_mods_revision() {
    return s_mods.revision;
}
