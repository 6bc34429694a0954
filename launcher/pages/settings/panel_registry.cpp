/*
 * Decides which launcher panels can be shown and forwards drawing to them, all from one constant
 * table of rows. A caller asks `find_composed` with a profile's list and an id; it confirms the id
 * is listed, finds the row and runs the row's check against the model. The row it returns goes to
 * `launcher_panel_draw`, which calls the row's draw function without running the check again. The
 * checks only read the model and, for the system panel, the shared `s_host_controls`.
 */
#include "launcher/pages/settings/panel_registry.h"

#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/services/launcher_i18n.h"

// The row with the null id must stay last: the search in `launcher_panel_find` has no other end.
// Ids must be unique, since the first match wins.
const LauncherPanel kPanelRegistry[] = {
    {"game", 0, 0, nullptr, panel_game_draw},
    {"controller", 0, 1, nullptr, panel_controller_draw},
    {"identity", 0, 1, avail_identity, panel_identity_draw},
    {"save", 0, 2, avail_save, panel_save_draw},
    {"tpak", 0, 1, avail_tpak, panel_tpak_draw},
    {"video", 1, 0, nullptr, panel_video_draw},
    {"audio", 1, 1, nullptr, panel_audio_draw},
    {"input", 1, 1, avail_input, panel_input_draw},
    {"system", 1, 1, avail_system, panel_system_draw},
    {"solar", 1, 1, avail_solar, panel_solar_draw},
    {"hotkeys", 1, 2, nullptr, panel_hotkeys_draw},
    {"controller_config", 2, 2, nullptr, panel_controller_config_draw},
    {nullptr, 0, 0, nullptr, nullptr},
};
// The compiler sizes the array from its rows, so 13 rows less the terminator give 12, and a new
// row is counted by itself.
const int kPanelRegistryCount = int(sizeof kPanelRegistry / sizeof kPanelRegistry[0]) - 1;

const LauncherPanel* launcher_panels_all() {
    return kPanelRegistry;
}

const LauncherPanel* launcher_panel_find(const char* id) {
    if (!id) return nullptr;
    for (const LauncherPanel* row = kPanelRegistry; row->id; ++row)
        if (strcmp(row->id, id) == 0) return row;
    return nullptr;
}

int launcher_panel_available(const LauncherPanel* panel, const LauncherModel* model) {
    if (!panel) return 0;
    // A row without a check short-circuits to 1, so the null pointer is not called.
    return !panel->avail || panel->avail(model) != 0 ? 1 : 0;
}

const LauncherPanel* find_composed(const char* const* list, const char* id, const LauncherModel* model) {
    if (!list || !id) return nullptr;
    bool listed = false;
    for (const char* const* p = list; *p && !listed; ++p)
        listed = strcmp(*p, id) == 0;
    if (!listed) return nullptr;
    const LauncherPanel* row = launcher_panel_find(id);
    // A listed id that no row has gives a null row, which counts as unavailable, so it ends in
    // null too.
    return launcher_panel_available(row, model) ? row : nullptr;
}

void launcher_panel_draw(const LauncherPanel* panel, LauncherModel* model, const LauncherTheme* theme) {
    if (panel && panel->draw) panel->draw(model, theme);
}

// --- Checks

int32_t avail_identity(const LauncherModel* m) {
    return m && m->game && m->game->identity_offered ? 1 : 0;
}

// By the profile's kind of save: 1 a battery save (when the port names one), 2 memory cards, 3 host card
// slots.
int32_t avail_save(const LauncherModel* m) {
    if (!m || !m->profile) return 0;
    switch (m->profile->card_kind) {
    case 1: return m->native_save_path || m->save_path ? 1 : 0;
    case 2: return 1;
    case 3: return launcher_model_host_card_slot_count(m) > 0 ? 1 : 0;
    default: return 0;
    }
}

int32_t avail_tpak(const LauncherModel* m) {
    if (!m || !m->game || !m->game->tpak_offered) return 0;
    // One port of kind 1 is enough; with no ports the loop does not run and the panel stays away.
    for (int port = 0; port < launcher_model_pak_ports(m); ++port)
        if (launcher_model_n64_pak_kind(m, port) == 1) return 1;
    return 0;
}

int32_t avail_input(const LauncherModel* m) {
    return launcher_model_multitap_available(m) || launcher_model_multitap_analog_available(m) ||
                   launcher_model_virtual_stylus_available(m)
               ? 1
               : 0;
}

int32_t avail_system(const LauncherModel* m) {
    if (!m) return 0;
    // The pointer is tested before its fields, and rows count only when there is both an array and
    // a positive count.
    const bool rom_rows = s_host_controls && s_host_controls->rom_rows && s_host_controls->rom_row_count > 0;
    return m->system_files || m->media_key_required || rom_rows || m->bios_applies ? 1 : 0;
}

int32_t avail_solar(const LauncherModel* m) {
    return m && m->solar_offered ? 1 : 0;
}
