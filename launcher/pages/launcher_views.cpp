// What each view draws, in LauncherView order (launcher/model/launcher_view.h holds the rest of its row).
#include "launcher/model/launcher_view.h"

#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/settings/panel_registry.h"

namespace {

using Draw = void (*)(LauncherModel* model, const LauncherTheme* theme, float width);

// The controller view is the profile's "controller_config" panel.
void draw_controller_view(LauncherModel* m, const LauncherTheme* th, float) {
    // The panel is looked up on every draw, so a changed profile takes effect at once. Without a
    // profile or a matching panel the view stays blank.
    const LauncherPanel* panel =
        m->profile ? find_composed(m->profile->controller_panels, "controller_config", m) : nullptr;
    if (panel) launcher_panel_draw(panel, m, th);
}

// Adapts a page that takes no width to the Draw signature. The page is a template argument, so
// each instance is a plain function whose address can sit in the constexpr table.
template <void (*Page)(LauncherModel*, const LauncherTheme*)>
void without_width(LauncherModel* m, const LauncherTheme* th, float) {
    Page(m, th);
}

struct ViewDraw {
    LauncherView id;
    Draw draw;
};

constexpr ViewDraw kViewDraws[kLauncherViewCount] = {
    {kViewDashboard, draw_dashboard},
    {kViewSettings, without_width<draw_settings>},
    {kViewController, draw_controller_view},
    {kViewNetplay, without_width<draw_netplay>},
    {kViewMods, without_width<draw_mods>},
    {kViewAssistTools, without_width<draw_assist_tools>},
    {kViewCredits, without_width<draw_credits>},
    {kViewLobby, without_width<draw_lobby>},
    {kViewNetplayMode, without_width<draw_netplay_mode_page>},
    {kViewSignIn, without_width<draw_netplay_signin_page>},
    {kViewCustomContent, without_width<draw_custom_content>},
};

// Compares the ids row by row at compile time, so adding or moving a view in only one of the two
// tables stops the build.
constexpr bool in_view_order() {
    for (int i = 0; i < kLauncherViewCount; ++i)
        if (kViewDraws[i].id != kLauncherViews[i].id) return false;
    return true;
}
static_assert(in_view_order());

} // namespace

void launcher_view_draw(LauncherModel* model, const LauncherTheme* theme, float width) {
    // Returning at the match matters: a page may change model->view while it draws, and going on
    // could draw a second page in the same frame. An id without a row draws nothing.
    for (const ViewDraw& view : kViewDraws)
        if (view.id == model->view) return view.draw(model, theme, width);
}
