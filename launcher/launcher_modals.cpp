/*
 * Draws the setup wizard and then the four netplay dialogs in a fixed order, passing the same
 * model and theme to each one.
 */
#include "launcher/launcher_modals.h"

#include "launcher/imgui_compat.h"
#include "launcher/launcher_model.h"
#include "launcher/launcher_pages.h"
#include "launcher/launcher_run.h"
#include "launcher/launcher_theme.h"

void draw_modals(LauncherModel* m, const LauncherTheme* theme) {
    draw_setup_wizard_modal(m, theme);
    draw_netplay_player_modal(m, theme);
    draw_netplay_host_modal(m, theme);
    draw_netplay_automatch_modal(m, theme);
    draw_netplay_report_modal(m, theme);
}
