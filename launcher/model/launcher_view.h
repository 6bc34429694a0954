// The launcher's views by name: one row per view in `kLauncherViews` below, which the
// model, the view router, the header, the footer and the script driver read. `LauncherModel::view` holds a
// `LauncherView` in its int32_t slot. What each view draws is `launcher_view_draw`
// (launcher/pages/launcher_pages.h), in the pages' library, which the model's does not link.
#pragma once

#include <cstdint>

enum LauncherView : int32_t {
    kViewDashboard = 0,
    kViewSettings = 1,
    kViewController = 2,
    kViewNetplay = 3, // the lobby browser
    kViewMods = 4,
    kViewAssistTools = 5,
    kViewCredits = 6,
    kViewLobby = 7,
    kViewNetplayMode = 8,
    kViewSignIn = 9,
    kViewCustomContent = 10,
};
inline constexpr int kLauncherViewCount = 11;

// What the header shows on its right.
enum LauncherViewHeader : int32_t {
    kViewHeaderOpeners = 0, // the buttons that open the views with an `opener`
    kViewHeaderLobby = 1,   // the lobby's mod summary
    kViewHeaderBack = 2,    // "< Back" to `back`
};

// What the footer shows beside Play.
enum LauncherViewFooter : int32_t {
    kViewFooterPlay = 0,            // Play alone
    kViewFooterSwitches = 1,        // the launcher's switches ("Skip launcher on boot", "Record replay")
    kViewFooterRestoreDefaults = 2, // "Restore Defaults"
    kViewFooterBrowser = 3,         // with netplay on, the lobby browser's row instead of Play
    kViewFooterLobby = 4,           // with netplay on, the lobby's row instead of Play
    kViewFooterNoPlay = 5,          // nothing: the view chooses how to go on
};

struct LauncherViewRow {
    LauncherView id;
    const char* name;   // as logs and tests show it
    const char* script; // the script driver's "view:" name; null where no script opens it
    const char* opener; // the header button of the dashboard that opens it; null for none
    LauncherViewHeader header;
    LauncherView back;         // where the header's "< Back" goes
    uint8_t player_name;       // with netplay on, the header offers the player-name button
    uint8_t online;            // an online page: with netplay on, opening it goes online; no auto preparation
    LauncherViewFooter footer; // what the footer shows
    uint8_t netplay_button;    // with netplay on, the footer offers NETPLAY
};

// In `LauncherView` order; adding a view is one name in LauncherView, one row here and its draw function
// in launcher/pages/launcher_views.cpp.
inline constexpr LauncherViewRow kLauncherViews[kLauncherViewCount] = {
    // id, name, script, opener, header, back, player name, online, footer, NETPLAY
    {kViewDashboard, "Dashboard", "dashboard", nullptr, kViewHeaderOpeners, kViewDashboard, 0, 0,
     kViewFooterSwitches, 1},
    {kViewSettings, "Settings", "settings", "Settings", kViewHeaderBack, kViewDashboard, 0, 0,
     kViewFooterRestoreDefaults, 1},
    {kViewController, "Controller", "controller", nullptr, kViewHeaderBack, kViewDashboard, 0, 0,
     kViewFooterPlay, 1},
    {kViewNetplay, "Netplay", "netplay", nullptr, kViewHeaderBack, kViewNetplayMode, 1, 1, kViewFooterBrowser,
     0},
    {kViewMods, "Mods", "mods", "Mods", kViewHeaderBack, kViewDashboard, 0, 0, kViewFooterPlay, 0},
    {kViewAssistTools, "Assist Tools", "assist_tools", "Assist Tools", kViewHeaderBack, kViewDashboard, 0, 0,
     kViewFooterPlay, 0},
    {kViewCredits, "Credits", "credits", "Credits", kViewHeaderBack, kViewDashboard, 0, 0, kViewFooterPlay,
     0},
    {kViewLobby, "Lobby", "lobby", nullptr, kViewHeaderLobby, kViewDashboard, 0, 1, kViewFooterLobby, 0},
    {kViewNetplayMode, "Netplay mode", "netplay_mode", nullptr, kViewHeaderBack, kViewDashboard, 1, 1,
     kViewFooterNoPlay, 0},
    {kViewSignIn, "Sign in", nullptr, nullptr, kViewHeaderBack, kViewNetplayMode, 0, 1, kViewFooterPlay, 0},
    {kViewCustomContent, "Custom Content", "custom_content", "Custom Content", kViewHeaderBack,
     kViewDashboard, 0, 0, kViewFooterPlay, 0},
};

// The row of `view`; null outside the table.
constexpr const LauncherViewRow* launcher_view_row(int view) {
    for (const LauncherViewRow& row : kLauncherViews)
        if (row.id == view) return &row;
    return nullptr;
}
