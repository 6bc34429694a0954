// The one table of launcher panels from which the home page, the Settings view and the controller view are
// composed: a profile's lists name the panels each place shows, in order, and a panel shows when its check
// passes.
#pragma once

#include <cstdint>

struct LauncherModel;
struct LauncherTheme;

struct LauncherPanel {
    const char* id;                               // matched exactly against the profile lists
    int32_t group;                                // 0 home page, 1 Settings view, 2 a view of its own
    int32_t column;                               // 0 left, 1 right, 2 full width below
    int32_t (*avail)(const LauncherModel* model); // null: always available
    void (*draw)(LauncherModel* model, const LauncherTheme* theme);
};
// Twelve rows, then one whose id is null.
extern const LauncherPanel kPanelRegistry[];
extern const int kPanelRegistryCount; // the rows before the terminator

// The registry's first row.
const LauncherPanel* launcher_panels_all();
// The row of that id; null for a null id or one no row has.
const LauncherPanel* launcher_panel_find(const char* id);
// 0 for a null row, 1 for a row without a check, else whether the check passes.
int launcher_panel_available(const LauncherPanel* panel, const LauncherModel* model);
// The row of `id` when the null-terminated `panel_ids` names it and it is available, else null.
const LauncherPanel* find_composed(const char* const* panel_ids, const char* id, const LauncherModel* model);
void launcher_panel_draw(const LauncherPanel* panel, LauncherModel* model, const LauncherTheme* theme);

// The checks, each on the model read-only.
int32_t avail_identity(const LauncherModel* model);
int32_t avail_save(const LauncherModel* model);
int32_t avail_tpak(const LauncherModel* model);
int32_t avail_input(const LauncherModel* model);
int32_t avail_system(const LauncherModel* model);
int32_t avail_solar(const LauncherModel* model);

// The panels' draw functions; the pages that own them define them.
void panel_game_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_controller_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_identity_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_save_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_tpak_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_video_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_audio_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_input_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_system_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_solar_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_hotkeys_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_controller_config_draw(LauncherModel* model, const LauncherTheme* theme);
