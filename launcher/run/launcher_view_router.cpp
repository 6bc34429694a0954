// The view router: the header, the view buttons, the body of the current view, the footer and the dialogs
// of one launcher frame.
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/run/launcher_modals.h"
#include "launcher/run/launcher_run.h"
#include "launcher/services/zorvat_emoji_text.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_backdrop.h"
#include "launcher/window/launcher_texture.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"
#include "launcher/window/zorvat_emoji_input.h"
#include "mods/mod_provider.h"

namespace {

// Draws a whole launcher frame into one undecorated window that covers the main viewport. draw_ui
// first has follow_lobby bring the current view in line with the netplay session, then header lays
// out the title and the buttons that view calls for, and the body, the footer and the dialogs come
// after. These functions keep no state of their own: the current view, the lobby flags and the
// scroll request live in LauncherModel. The order matters, because header reads the view and the
// body is sized from the height header leaves.
constexpr float kButtonHeight = 34;
constexpr float kButtonGap = 6;
constexpr float kButtonWidth = 110;

ImU32 with_alpha(ImVec4 c, float a) {
    c.w = a;
    return ImGui::ColorConvertFloat4ToU32(c);
}

// The callback's answer wins when there is one; the LAN session number is consulted only when the
// callback table or its in_lobby entry is null.
bool in_lobby(const LauncherModel* m) {
    const ZorvatLauncherCNetplayCallbacks* t = m->netplay;
    if (t && t->in_lobby) return t->in_lobby(t->user_data) != 0;
    return m->lobby.np_lan_session != 0;
}

// Acts only when session and view disagree, so calling it each frame costs nothing in the steady
// state. Entering clears settings_synced alone, while leaving also drops the session, the notice
// and the two lobby dialogs, so that none of them carries over into the next lobby.
void follow_lobby(LauncherModel* m) {
    if (!m->netplay_enabled) return;
    bool lobby = in_lobby(m);
    if (lobby && m->view != kViewLobby) {
        launcher_model_set_view(m, kViewLobby);
        m->lobby.settings_synced = 0;
    } else if (!lobby && m->view == kViewLobby) {
        m->lobby.rom_dismissed = false;
        m->lobby.np_lan_session = 0;
        m->lobby.np_listing = 0;
        m->lobby.notice_shown = 0;
        m->modals.room_info = 0;
        m->modals.lobby_mods = 0;
        m->lobby.settings_synced = 0;
        launcher_model_set_view(m, kViewNetplay);
    }
}

void three_bars(ImVec2 top_left) {
    ImDrawList* d = ImGui::GetWindowDrawList();
    const float xs[3] = {2, 14, 26}, hs[3] = {20, 30, 24};
    for (int i = 0; i < 3; ++i) {
        // Bars share a bottom edge 34 below the top, so the tallest starts at 34 - 30 = 4 and the
        // last ends at x = 26 + 8 = 34, inside the 44 by 34 space header reserves.
        ImVec2 a(top_left.x + xs[i], top_left.y + 34 - hs[i]), b(a.x + 8, top_left.y + 34);
        d->AddRectFilled(a, b, IM_COL32(0x2A, 0x6F, 0xE6, 255));
        d->AddRectFilled(a, ImVec2(b.x, a.y + 4), IM_COL32(0x66, 0xB1, 0xFF, 255));
        d->AddRectFilled(ImVec2(b.x - 4, a.y), b, IM_COL32(0x14, 0x3C, 0x8B, 255));
    }
}

void header(LauncherModel* m, const LauncherTheme* th) {
    const float a = ImGui::GetCursorPosY();
    const float line = ImGui::GetTextLineHeight();
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* version = zorvat_launcher_get_game_version();
    // The height of the text column is worked out before it is drawn, because the picture to its
    // left comes first and is centred against it.
    float block = 1.55f * line + style.ItemSpacing.y + line;
    if (version[0]) block += line + style.ItemSpacing.y;
    const float left = ImGui::GetCursorPosX();
    if (is_ps2_host(m)) {
        ImGui::SetCursorPosY(a + (block - 34) / 2);
        three_bars(ImGui::GetCursorScreenPos());
        ImGui::Dummy(ImVec2(44, 34));
        ImGui::SameLine(0, 12);
    } else if (m->pictures.brand.name && m->pictures.brand.width > 0) {
        float w = 44, h = 33;
        if (m->profile && m->profile->brand && m->profile->brand[0]) {
            h = 32;
            // A profile brand keeps its proportions at height 32: 200 by 50 gives 200 * 32 / 50 =
            // 128 wide, while 300 by 50 gives 192 and is cut to 130. A zero height skips the
            // division.
            w = m->pictures.brand.height > 0
                    ? static_cast<float>(m->pictures.brand.width) * 32 / m->pictures.brand.height
                    : 130;
            if (w > 130) w = 130;
        }
        ImGui::SetCursorPosY(a + (block - h) / 2);
        image_fit(m->pictures.brand, w, h);
        ImGui::SameLine(0, 12);
    }
    ImGui::SetCursorPosY(a);
    ImGui::BeginGroup();
    ImGui::SetWindowFontScale(1.55f);
    ImGui::TextUnformatted(m->title ? m->title : "(null)");
    // The scale stays on the window until changed, so it must go back to 1 before the smaller
    // lines below.
    ImGui::SetWindowFontScale(1);
    if (m->pictures.wordmark.name) {
        ImGui::Dummy(ImVec2(0, 2));
        image_fit(m->pictures.wordmark, 240, 20);
    } else if (m->second_text && m->second_text[0]) {
        ImGui::TextColored(th->text_muted, "%s", m->second_text);
    }
    if (version[0]) {
        ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
        ImGui::TextWrapped("Version %s", version);
        ImGui::PopStyleColor();
    }
    ImGui::EndGroup();
    const float text_left = left;
    // Saved now because the buttons move the cursor to absolute positions; the band is later
    // placed from this value.
    const float after = ImGui::GetCursorPosY();

    // Buttons at the top right.
    const float right = ImGui::GetWindowContentRegionMax().x;
    auto button = [&](const char* label, float x, float w) {
        ImGui::SetCursorPos(ImVec2(x, a + 6));
        return ImGui::Button(launcher_i18n_text(label), ImVec2(w, kButtonHeight));
    };
    const LauncherViewRow* view = launcher_view_row(m->view);
    // A view without a row gets the Back header, so it can still be left, and its Back leads to
    // the dashboard.
    const LauncherViewHeader kind = view ? view->header : kViewHeaderBack;
    // The dashboard's buttons, each opening the view whose row names it.
    auto opens = [&](LauncherView target, float x, float w) {
        if (button(kLauncherViews[target].opener, x, w)) launcher_model_set_view(m, target);
    };
    if (kind == kViewHeaderOpeners) {
        const bool mods = m->mod_provider != nullptr;
        const bool custom = launcher_model_custom_content_available(m);
        const bool assist = m->game && m->game->assist_table;
        const char* credit_text = m->game ? static_cast<const char*>(m->game->credits) : nullptr;
        const bool credits = credit_text && credit_text[0];
        // Each flag counts as 0 or 1, so n is the number of buttons shown. With Settings and Mods
        // and a right edge of 1000, x = 1000 - (6 + 220) = 774 and Mods ends exactly at 1000. The
        // extra 45 covers the custom button's width of 155 instead of 110.
        const int n = 1 + mods + custom + assist + credits;
        float x = right - ((n - 1) * kButtonGap + n * kButtonWidth + (custom ? 45 : 0));
        opens(kViewSettings, x, kButtonWidth);
        x += kButtonWidth + kButtonGap;
        if (mods) {
            bool open = launcher_model_can_open_mods(m);
            ImGui::BeginDisabled(!open);
            opens(kViewMods, x, kButtonWidth);
            ImGui::EndDisabled();
            // Still refers to the Mods button, as EndDisabled adds no item. Without the flag a
            // disabled button would never report the hover.
            if (!open && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                ImGui::SetTooltip("%s", launcher_i18n_text("Please select a valid game disc first."));
            x += kButtonWidth + kButtonGap;
        }
        if (custom) {
            opens(kViewCustomContent, x, 155);
            x += 155 + kButtonGap;
        }
        if (assist) {
            opens(kViewAssistTools, x, kButtonWidth);
            x += kButtonWidth + kButtonGap;
        }
        if (credits) opens(kViewCredits, x, kButtonWidth);
    } else if (kind == kViewHeaderLobby) {
        char summary[256];
        if (!np_lobby_mods_summary(m, summary, sizeof summary) || !summary[0])
            snprintf(summary, sizeof summary, "LOBBY");
        float w = ImGui::CalcTextSize(summary).x;
        ImGui::SetCursorPos(ImVec2(right - w, a + 6 + (kButtonHeight - ImGui::GetTextLineHeight()) / 2));
        ImGui::TextColored(th->accent2, "%s", summary);
    } else {
        if (view && view->player_name && m->netplay_enabled) {
            const char* name = np_effective_name(m);
            char shown[256];
            if (name && name[0])
                emoji_atlas_text(name, shown, sizeof shown);
            else
                snprintf(shown, sizeof shown, "%s", launcher_i18n_text("Set player name"));
            // ImGui hides everything from "##" on, but the whole string forms the ID, so the
            // button's ID changes along with the name.
            std::string label = std::string(shown) + "##player_name";
            // Starts 286 left of the edge and ends at 116, which leaves the 6 gap before the Back
            // button.
            ImGui::SetCursorPos(ImVec2(right - (kButtonWidth + 170 + kButtonGap), a + 6));
            if (ImGui::Button(label.c_str(), ImVec2(170, kButtonHeight))) np_open_name_modal(m);
        }
        if (button("< Back", right - kButtonWidth, kButtonWidth))
            launcher_model_set_view(m, view ? view->back : kViewDashboard);
    }

    // The band under the header, with its glow.
    ImGui::SetCursorPos(ImVec2(text_left, after + 8));
    ImVec2 p = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList* d = ImGui::GetWindowDrawList();
    const float alpha = th->accent2.w;
    // The rectangles shrink inwards and overlap, so their faint alphas add up towards the line.
    // They span only the left half of the width, where the line is brightest.
    const float spread[3] = {6, 4, 2}, glow[3] = {0.05f / 3, 0.1f / 3, 0.05f};
    for (int i = 0; i < 3; ++i)
        d->AddRectFilled(ImVec2(p.x - spread[i], p.y - spread[i]),
                         ImVec2(p.x + width / 2 + spread[i], p.y + 2 + spread[i]),
                         with_alpha(th->accent2, glow[i] * alpha), spread[i]);
    ImU32 l = with_alpha(th->accent2, 0.9f * alpha), r = with_alpha(th->accent2, 0.15f * alpha);
    // Corners run clockwise from the upper left, so l, r, r, l fades from left to right.
    d->AddRectFilledMultiColor(p, ImVec2(p.x + width, p.y + 2), l, r, r, l);
    // Draw list calls take up no layout space; this reserves the height of the line.
    ImGui::Dummy(ImVec2(width, 2));
    ImGui::Dummy(ImVec2(0, 12));
}

} // namespace

void draw_ui(LauncherModel* m, const LauncherTheme* th, float width) {
    launcher_model_custom_content_poll(m);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    draw_crt_background(vp->Pos, vp->Size);
    // A transparent window lets the backdrop show through. Begin has used the colour by the time
    // it is popped.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
    ImGui::Begin("##launcher", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleColor();
    follow_lobby(m);
    header(m, th);
    // Holds back 92 for the footer but never gives the body less than 80: with 150 left, 58
    // becomes 80.
    const float height = ImGui::GetContentRegionAvail().y - 92;
    begin_container("body", ImVec2(ImGui::GetContentRegionAvail().x, height > 80 ? height : 80));
    launcher_view_draw(m, th, width);
    if (m->home_page.disc_note_reveal) {
        // Cleared before use so that one request scrolls once and the user can then scroll freely.
        // This must run before EndChild, because the window position, height and scroll read here
        // are those of the body.
        m->home_page.disc_note_reveal = 0;
        const float top = ImGui::GetWindowPos().y;
        float delta =
            launcher_model_scroll_into_view(m->home_page.disc_note_top, m->home_page.disc_note_bottom, top,
                                            top + ImGui::GetWindowHeight(), 10);
        if (delta != 0) ImGui::SetScrollY(ImGui::GetScrollY() + delta);
    }
    ImGui::EndChild();
    draw_footer(m, th);
    // Dialogs are left out for as long as a launch commit job is active.
    if (!(s_launch_commit && s_launch_commit->job.active)) draw_modals(m, th);
    ImGui::End();
}
