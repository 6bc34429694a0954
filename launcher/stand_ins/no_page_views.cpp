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

// The room's own page waits for the lobby room; its mods dialogs are here already.
void draw_lobby(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (!t) return;
    const bool host = t->is_host && t->is_host(t->user_data);
    draw_lobby_mods_modal(m, th, t, host);
    draw_lobby_mod_files_popup(m, th, t, host);
}
void draw_netplay_host_modal(LauncherModel*, const LauncherTheme*) {}
void draw_netplay_automatch_modal(LauncherModel*, const LauncherTheme*) {}
void draw_netplay_report_modal(LauncherModel*, const LauncherTheme*) {}
