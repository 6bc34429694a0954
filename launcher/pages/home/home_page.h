// The home page: the dashboard that places the panels, the game panel and its pieces,
// the box art and the credits view.
#pragma once

#include <string>

#include "launcher/pages/home/home_layout.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_texture.h"

void draw_game_panel(LauncherModel* model, const LauncherTheme* theme, bool fill);
void state_mark(bool ok, const LauncherTheme* theme, const ImVec4* colour);
void kv_row(const char* label, const char* value, const LauncherTheme* theme, bool with_mark, bool ok,
            const ImVec4* colour);
void hero_boxart_centered(const LauncherTexture& texture, float height, float width);
// The chooser of the disc to boot, for a game of two or more discs that was not locked to one.
void draw_disc_selector(LauncherModel* model, const LauncherTheme* theme, float width, bool framed);
// The disc verdict, its checklist and the disc note; also the setup wizard's.
void draw_verdict_block(LauncherModel* model, const LauncherTheme* theme, float width, bool with_selector,
                        bool reveal_note);

// Panels and blocks that other pages provide.
void draw_save_row(LauncherModel* model, const LauncherTheme* theme);
void draw_dlc_import(LauncherModel* model, const LauncherTheme* theme, float width);
void draw_system_media_keys(LauncherModel* model, const LauncherTheme* theme, float width);
// "(?)" on the same line, with the text as its tooltip.
void media_help(const char* text);
