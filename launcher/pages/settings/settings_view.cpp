// The Settings view (view 1): the profile's Settings list composed from the panel registry, video on the
// left and audio on the right when both fit side by side, the other right-column panels under audio and the
// hotkeys across the full width; the disc console has tabbed pages instead.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// Chooses between the tabbed page and a one- or two-column layout, and places the panels.
// draw_settings measures the width, records the column decision in the model's page state and
// positions panels from the screen rectangles of those already drawn. That fixes the order: video,
// audio, the panels under audio, then hotkeys. The optional-row tests at the end decide whether a
// top panel keeps the short box or grows with its rows.
constexpr float kShortPanelHeight = 240, kMinControlWidth = 150;

void draw_psx_tabs(LauncherModel* m, const LauncherTheme* th) {
    const int frame = ImGui::GetFrameCount();
    // A bar not drawn the frame before was entered anew.
    const bool entered = frame != m->settings_page.psx_tabs_frame + 1;
    // Stored before BeginTabBar can return early, so a frame in which the bar is not visible still
    // counts as drawn.
    m->settings_page.psx_tabs_frame = frame;
    if (!ImGui::BeginTabBar("Settings tabs")) return;
    // After a draw in frame 99, frame 100 is no new entry but frame 101 without a 100 is. The
    // selection is forced for that one frame only; held longer, it would undo every click on
    // another tab.
    if (ImGui::BeginTabItem(launcher_i18n_text("General"), nullptr,
                            entered ? ImGuiTabItemFlags_SetSelected : 0)) {
        draw_psx_settings_page(m, th, 0);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem(launcher_i18n_text("Display"))) {
        draw_psx_settings_page(m, th, 1);
        ImGui::EndTabItem();
    }
    if (psx_has_pgxp_page(m) && ImGui::BeginTabItem(launcher_i18n_text("PGXP"))) {
        draw_psx_settings_page(m, th, 2);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem(launcher_i18n_text("Hotkeys"))) {
        panel_hotkeys_draw(m, th);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

// A panel in a transparent child of the column's width: 240 pixels high, or as high as what it draws.
void column_panel(const char* name, const LauncherPanel* panel, LauncherModel* m, const LauncherTheme* th,
                  float width, bool fixed) {
    begin_container(name, ImVec2(width, fixed ? kShortPanelHeight : 0),
                    fixed ? 0 : ImGuiChildFlags_AutoResizeY);
    launcher_panel_draw(panel, m, th);
    // EndChild leaves the child as the last item, which lets draw_settings read its rectangle
    // right after this returns.
    ImGuiCompat::EndChild();
}

} // namespace

void draw_settings(LauncherModel* m, const LauncherTheme* th) {
    if (!m || !m->profile) return;
    // This profile leaves before the note and the panel list, so neither affects its page.
    if (m->profile->id && strcmp(m->profile->id, "psx") == 0) {
        draw_psx_tabs(m, th);
        return;
    }
    if (m->settings_note) {
        ImGui::TextDisabled(
            "%s", launcher_i18n_text("Changes are saved when you press Play or close the launcher."));
        ImGui::Spacing();
    }
    const char* const* list = m->profile->settings_panels;
    if (!list) return;

    const float gap = th->space_m;
    const float avail = ImGui::GetContentRegionAvail().x;
    const float half = (avail - gap) * 0.5f;
    // A column must hold this label, a minimum control and three gaps. With 810 available and a
    // gap of 10, half is 400; a label 200 wide needs 200 + 150 + 30 = 380, so two columns fit. The
    // text is translated, so the result can change with the language.
    const float need =
        ImGui::CalcTextSize(launcher_i18n_text("Affine background smoothing")).x + kMinControlWidth + 3 * gap;
    m->settings_page.two_columns = half >= need;
    const float column = m->settings_page.two_columns ? half : avail;

    // The fixed reference for the manual placement below; once panels sit side by side, the cursor
    // no longer tells where the columns began.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const LauncherPanel* video = find_composed(list, "video", m);
    const LauncherPanel* audio = find_composed(list, "audio", m);
    // Starting at the origin gives a missing panel a height of zero in the calculations below.
    float left_bottom = origin.y, right_bottom = origin.y, right_x = origin.x;
    if (video) {
        // The fixed height applies only side by side, where two short panels should end level;
        // stacked panels take their natural height.
        column_panel("set_l", video, m, th, column,
                     m->settings_page.two_columns && !panel_video_optional_rows(m));
        // Must come straight after the panel, since any further item would replace the rectangle.
        left_bottom = ImGui::GetItemRectMax().y;
    }
    if (audio) {
        if (video && m->settings_page.two_columns)
            ImGui::SameLine(0, gap);
        else if (video)
            ImGui::SetCursorScreenPos(ImVec2(origin.x, left_bottom + gap));
        column_panel("set_r", audio, m, th, column,
                     m->settings_page.two_columns && !panel_audio_optional_rows(m));
        // In one column this is the left edge again, so the panels below simply stack under audio.
        right_x = ImGui::GetItemRectMin().x;
        right_bottom = ImGui::GetItemRectMax().y;
    }
    // The other right-column panels, in list order, under the audio panel.
    bool beside = false;
    for (const char* const* id = list; *id; ++id) {
        // Empty ids are passed over, as are the three panels that have their own place in the
        // layout. A null pointer ends the list.
        if (!(*id)[0] || !strcmp(*id, "video") || !strcmp(*id, "audio") || !strcmp(*id, "hotkeys")) continue;
        const LauncherPanel* panel = find_composed(list, *id, m);
        if (!panel || panel->column != 1) continue;
        // Without audio there is no rectangle to hang these on, so they follow in the normal flow
        // without a child.
        if (!audio) {
            launcher_panel_draw(panel, m, th);
            continue;
        }
        char name[48];
        snprintf(name, sizeof name, "set_r_%s", *id);
        ImGui::SetCursorScreenPos(ImVec2(right_x, right_bottom + gap));
        column_panel(name, panel, m, th, column, false);
        right_bottom = ImGui::GetItemRectMax().y;
        beside = true;
    }
    if (beside) {
        // The cursor was moved by hand, so it goes below the taller column. The empty Dummy then
        // submits an item, which ImGui needs to count the moved position in the content size.
        ImGui::SetCursorScreenPos(ImVec2(origin.x, std::max(left_bottom, right_bottom) + gap));
        ImGui::Dummy(ImVec2(0, 0));
    }
    if (const LauncherPanel* hotkeys = find_composed(list, "hotkeys", m)) launcher_panel_draw(hotkeys, m, th);
}

// --- What makes a panel taller than the short box

bool panel_video_optional_rows(const LauncherModel* m) {
    if (!m) return false;
    // A new optional row of the video panel must be tested here too, or the panel keeps its
    // 240-pixel box when that row appears.
    return m->window_size_offered || m->renderer_choice_offered || m->supersampling_offered ||
           m->automatic_quality_offered || m->antialiasing_offered || m->skip_fmv_offered ||
           m->texture_filter_offered || m->screen_kind_offered || m->scanlines_offered ||
           m->fmv_filter_offered || m->interpolation_offered || m->rewind_offered || m->view_mode_count > 0 ||
           m->aspect_bits != 0 || m->shader_offered || m->sharp_fractional_offered ||
           m->affine_filter_offered || m->frame_blend_offered || m->vsync_offered || m->run_ahead_offered ||
           m->display_layout_count > 0 || m->integer_scale_offered || m->hdpack_offered;
}

bool panel_audio_optional_rows(const LauncherModel* m) {
    if (!m) return false;
    // `game` may be null, in which case no device list counts.
    const bool devices = m->game && m->game->audio_list_count > 0;
    return m->music || m->msu1_pack_count > 0 || m->spu_hq_offered || m->language_count > 0 || devices;
}
