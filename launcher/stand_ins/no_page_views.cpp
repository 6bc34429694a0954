// The least the launcher shows until its pages exist: empty bodies.
#include <cstdio>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/home/home_page.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"
#include "mods/mod_provider.h"

// The save panel and the disc console's pages, until those pages exist.
void panel_save_draw(LauncherModel*, const LauncherTheme*) {}
void draw_psx_settings_page(LauncherModel*, const LauncherTheme*, int) {}
void draw_save_row(LauncherModel*, const LauncherTheme*) {}
