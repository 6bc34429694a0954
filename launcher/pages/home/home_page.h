// The home page: the dashboard that places the panels, the game panel and its pieces,
// the box art and the credits view.
#pragma once

#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_texture.h"

void draw_game_panel(LauncherModel* model, const LauncherTheme* theme, bool fill);
void state_mark(bool ok, const LauncherTheme* theme, const ImVec4* colour);
void kv_row(const char* label, const char* value, const LauncherTheme* theme, bool with_mark, bool ok,
            const ImVec4* colour);
void hero_boxart_centered(const LauncherTexture& texture, float height, float width);

// Panels and blocks that other pages provide.
bool panel_tpak_available(const LauncherModel* model);
void draw_save_row(LauncherModel* model, const LauncherTheme* theme);
