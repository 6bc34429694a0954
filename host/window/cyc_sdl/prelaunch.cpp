// Before a window run reads its image: the settings, the Zapper keys of "keybinds.ini", the first-run
// settings file, the remembered image, the mod catalog and the launcher.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_fds.h"
#include "host/game/cyc_session.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_sdl/state.h"
#include "util/file.h"

namespace {

constexpr size_t kModsErrorSize = 600;
constexpr uint32_t kGivenMouse = 1, kGivenCrosshair = 2;

// Only the Zapper's two keys come from "keybinds.ini", and only where "config.ini" is silent. It lies beside
// the default settings, even under --config: beside the program, or in the user's folder of an installed
// copy.
void read_keybinds(CycWindow* w) {
    char path[kCycSetPathSize + 16];
    if (!cyc_settings_beside(cyc_settings_default_path(), "keybinds.ini", path, sizeof path)) return;
    const std::unique_ptr<CycSettings> file = std::make_unique<CycSettings>();
    CycSettings& scratch = *file;
    cyc_settings_default(&scratch);
    if (!cyc_settings_load(&scratch, path, nullptr, nullptr)) {
        if (const char* why = file_read_failure_reason(errno))
            std::fprintf(stderr, "cannot read %s: %s; its Zapper keys are not used\n", path, why);
        return;
    }
    if (!(w->settings.zapper_keys_given & kGivenMouse) && (scratch.zapper_keys_given & kGivenMouse))
        w->settings.zapper_mouse = scratch.zapper_mouse;
    if (!(w->settings.zapper_keys_given & kGivenCrosshair) && (scratch.zapper_keys_given & kGivenCrosshair))
        w->settings.zapper_crosshair = scratch.zapper_crosshair;
}

bool launcher_wanted(CycWindow* w) {
    if (w->force_launcher) return true;
    if (cyc_ui_slots.launcher_skipped(w->launcher_switches, w->settings.skip_launcher)) return false;
    const char* skip = std::getenv("NESZORVAT_NO_LAUNCHER");
    return !skip || skip[0] == '\0' || skip[0] == '0';
}

bool open_mods(CycWindow* w) {
    if (w->mods_root) {
        if (std::strlen(w->mods_root) >= kCycModsRootSize) {
            std::fputs("Mods catalog path is too long\n", stderr);
            return false;
        }
        std::snprintf(w->mods_root_path, sizeof w->mods_root_path, "%s", w->mods_root);
    } else {
        // Beside the program, or with the saves where an installed copy keeps them; even under --config.
        std::snprintf(w->mods_root_path, sizeof w->mods_root_path, "%s/mods",
                      program_folder(UserFolder::kData).c_str());
    }
    char error[kModsErrorSize] = "";
    if (cyc_session_mods_init(w->mods_root_path, error, sizeof error)) return true;
    std::fprintf(stderr, "%s\n", error);
    cyc_sdl_error_box("Mods", error);
    return false;
}

// Without a display SDL falls back to a driver that shows nothing: the launcher or the game would then run,
// unseen, until killed. One chosen through SDL_VIDEODRIVER is what the user asked for.
bool display_usable() {
    if (const char* chosen = SDL_getenv("SDL_VIDEODRIVER"); chosen && *chosen) return true;
    // A driver that fails is reported where the window opens.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool shows = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shows;
}

} // namespace

CycPrelaunchResult cyc_sdl_prelaunch(const char** image_path, const char* disk_bios_path,
                                     int16_t* disk_setting, const char** bios_path) {
    CycWindow* const w = &s_window;
    if (!display_usable()) {
        cyc_diagnostics_error("no display: a window run needs DISPLAY or WAYLAND_DISPLAY; --headless runs "
                              "without one\n");
        return kPrelaunchNoDisplay;
    }
    w->extras = cyc_session_extras();
    if (w->settings_path[0] == '\0')
        std::snprintf(w->settings_path, sizeof w->settings_path, "%s", cyc_settings_default_path());

    const CycBindingProfile* profile = w->extras ? w->extras->controller_profile : nullptr;
    cyc_settings_default(&w->settings);
    if (profile) cyc_bindings_profile(&w->settings.bindings, profile);
    const bool opened = cyc_settings_load(&w->settings, w->settings_path, stderr, &GAME_KEYS);
    if (profile) cyc_settings_profile(&w->settings, profile);
    read_keybinds(w);
    if (!opened) save_settings(w);

    if (!*image_path || !**image_path) {
        if (cyc_ui_cached_rom(w->settings_path, w->remembered_image, sizeof w->remembered_image))
            *image_path = w->remembered_image;
    }
    w->fds = cyc_fds_image_file(*image_path);

    if (!open_mods(w)) return kPrelaunchFailed;

    if (launcher_wanted(w)) {
        w->force_launcher = 0;
        CycDiskHandover disk = {disk_bios_path, {0, 0, 0}};
        const int result = cyc_ui_slots.launcher(&w->settings, w->settings_path, w->extras, image_path,
                                                 w->fds, &disk, cyc_session_mods_provider());
        cyc_diagnostics_note("launcher handoff result=%d", result);
        save_settings(w);
        if (result != 0) return result == 1 ? kPrelaunchClosed : kPrelaunchFailed;
        w->fds = cyc_fds_image_file(*image_path);
    }

    SDL_version linked;
    SDL_GetVersion(&linked);
    cyc_diagnostics_note("settings scale=%d fullscreen=%d integer=%d linear=%d audio=%d volume=%d "
                         "skip_launcher=%d view=%d SDL=%u.%u.%u platform=%s",
                         w->settings.window_scale, w->settings.fullscreen, w->settings.integer_scale,
                         static_cast<int>(cyc_settings_filter(w->settings)), w->settings.audio_enabled,
                         w->settings.volume, w->settings.skip_launcher, w->settings.view_mode, linked.major,
                         linked.minor, linked.patch, SDL_GetPlatform());
    if (w->extras && w->extras->set_view_mode && w->settings.view_mode != 0)
        w->extras->set_view_mode(w->extras->user, w->settings.view_mode);

    *disk_setting = w->settings.disk_switch;
    *bios_path = w->settings.bios[0] ? w->settings.bios : nullptr;
    return kPrelaunchPlay;
}
