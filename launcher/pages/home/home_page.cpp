// The home page (view 0): the player panels of the profile beside the game panel, which shows the box art,
// whether the chosen image is the right one, its facts and what the player can do about it. The page keeps
// only layout flags between panels of one frame and changes the model through its operations.
#include "launcher/pages/home/home_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/home/home_layout.h"
#include "launcher/pages/launcher_media_picks.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// Used both as the distance between the columns and in the width of the right one, so the two must
// keep using the same value.
constexpr float kColumnGap = 16;

// The empty item is laid out like any other, so ImGui's item spacing comes on top of `h`.
void gap(float h) {
    ImGui::Dummy(ImVec2(0, h));
}

} // namespace

// Draws a tick or a cross as lines, so no font glyph is needed. `colour` replaces the theme's
// warning colour of the cross; the tick ignores it.
void state_mark(bool ok, const LauncherTheme* theme, const ImVec4* colour) {
    const float h = ImGui::GetTextLineHeight();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Maps fractions of a square one text line high to the screen: with a line of 20, (0.4, 0.76)
    // is 8 right and 15.2 down from the cursor.
    auto at = [&](float x, float y) { return ImVec2(p.x + x * h, p.y + y * h); };
    if (ok) {
        const ImU32 c = ImGui::GetColorU32(theme->good);
        dl->AddLine(at(0.16f, 0.5f), at(0.4f, 0.76f), c, 2);
        dl->AddLine(at(0.4f, 0.76f), at(0.84f, 0.24f), c, 2);
    } else {
        const ImU32 c = ImGui::GetColorU32(colour ? *colour : theme->warn);
        dl->AddLine(at(0.22f, 0.26f), at(0.78f, 0.74f), c, 2);
        dl->AddLine(at(0.22f, 0.74f), at(0.78f, 0.26f), c, 2);
    }
    // Draw list calls do not move the cursor; this item claims the square so that the layout
    // continues after the mark.
    ImGui::Dummy(ImVec2(h, h));
}

// Must be called inside an open table, with at least three columns if a mark is wanted. The label
// is translated here, while the value is shown as given.
void kv_row(const char* label, const char* value, const LauncherTheme* theme, bool with_mark, bool ok,
            const ImVec4* colour) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextColored(theme->text_muted, "%s", launcher_i18n_text(label));
    ImGui::TableSetColumnIndex(1);
    ImGui::TextWrapped("%s", value);
    // TableSetColumnIndex returns false for a column that is not visible, and the mark is then
    // skipped.
    if (with_mark && ImGui::TableSetColumnIndex(2)) state_mark(ok, theme, colour);
}

// Draws the picture if the texture has a name and a size, else a cartridge made of rectangles.
// Both are centred in `width` and both end up as one layout item of the drawn size.
void hero_boxart_centered(const LauncherTexture& t, float height, float width) {
    const LauncherTheme* th = g_th;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (t.name && t.width > 0 && t.height > 0) {
        const HomeSize s = boxart_fit(float(t.width), float(t.height), height, width);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - s.w) / 2));
        // Read after the cursor has been moved for centring; the picture, its border and the item
        // below share this corner.
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const ImVec2 q(p.x + s.w, p.y + s.h);
        dl->AddImageRounded(ImTextureID(intptr_t(t.name)), p, q, ImVec2(0, 0), ImVec2(1, 1), IM_COL32_WHITE,
                            4);
        if (th) dl->AddRect(p, q, ImGui::GetColorU32(th->border), 4, 0, 1);
        ImGui::Dummy(ImVec2(s.w, s.h));
        return;
    }
    const HomeSize box = cartridge_box(height, width);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - box.w) / 2));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(box.w, box.h));
    // The space is already taken at this point, so a missing theme leaves an empty box and does
    // not shift the items below.
    if (!th) return;
    dl->AddRectFilled(p, ImVec2(p.x + box.w, p.y + box.h), ImGui::GetColorU32(th->panel_hovered), 6);
    dl->AddRect(p, ImVec2(p.x + box.w, p.y + box.h), ImGui::GetColorU32(th->border), 6);
    // The inner shape is sized from the box width alone, so it keeps its proportions when the box
    // gets slimmer. For a box 265 wide it is about 138 x 143.
    const float bw = 0.52f * box.w, bh = 0.5408f * box.w;
    const ImVec2 b(p.x + (box.w - bw) / 2, p.y + (box.h - bh) / 2);
    dl->AddRectFilled(b, ImVec2(b.x + bw, b.y + bh), ImGui::GetColorU32(th->accent_dim), 0.1f * bw);
    // Three bars, each 0.12 of the shape's width with equal gaps, run from 0.2 to 0.8 and so stand
    // centred. They begin slightly above its upper edge.
    for (float at : {0.2f, 0.44f, 0.68f})
        dl->AddRectFilled(ImVec2(b.x + at * bw, b.y - 0.05f * bh),
                          ImVec2(b.x + (at + 0.12f) * bw, b.y + 0.1f * bh), ImGui::GetColorU32(th->accent));
    // The side and bottom margins are all fractions of the width, which makes them equal; the top
    // margin follows the height.
    dl->AddRectFilled(ImVec2(b.x + 0.16f * bw, b.y + 0.3f * bh),
                      ImVec2(b.x + bw - 0.16f * bw, b.y + bh - 0.16f * bw), ImGui::GetColorU32(th->panel));
}

// Passes on the fill flag that draw_dashboard sets before it draws the game panel, so it depends
// on that call having run first in the frame.
void panel_game_draw(LauncherModel* m, const LauncherTheme* th) {
    draw_game_panel(m, th, m->home_page.game_fill_h);
}

// Picks a mode from `width` and then places the panels in one or two columns. A panel that
// find_composed does not return is left out, and the flags in `home_page` tell the panels how much
// height they may use.
void draw_dashboard(LauncherModel* m, const LauncherTheme* th, float width) {
    // The room the view leaves the page, so that the art never pushes the Browse button out of sight.
    m->home_page.game_visible_h = ImGui::GetContentRegionAvail().y;
    // The columns share the room the view gives the page; the window's width decides how they stand.
    const float room = ImGui::GetContentRegionAvail().x;
    // The flags live in the model and outlast the frame, so they are cleared before a mode sets
    // them again.
    m->home_page.game_fill_h = m->home_page.save_fill_h = false;
    if (!m || !m->profile || !m->profile->home_panels) return;
    const char* const* list = m->profile->home_panels;
    const LauncherPanel* game = find_composed(list, "game", m);
    const LauncherPanel* controller = find_composed(list, "controller", m);
    const LauncherPanel* save = find_composed(list, "save", m);
    const LauncherPanel* tpak = find_composed(list, "tpak", m);
    const LauncherPanel* identity = find_composed(list, "identity", m);
    const bool tabbed = launcher_model_dashboard_tabbed(m);
    const HomeDashboardMode mode =
        home_dashboard_mode(width, save != nullptr, tabbed, launcher_model_visible_player_count(m));
    // Each drawn panel after the first of its column gets `spacing` before it.
    bool first = true;
    // `first` is shared by reference and has to be set back to true for each new column drawn
    // through this helper. A spacing of 0 means ImGui's own small spacing, not none.
    auto draw = [&](const LauncherPanel* p, float spacing) {
        if (!p) return;
        if (!first) spacing > 0 ? gap(spacing) : ImGui::Spacing();
        first = false;
        launcher_panel_draw(p, m, th);
    };
    if (mode == HomeDashboardMode::Stacked) {
        for (const LauncherPanel* p : {game, controller, tpak, identity, save})
            draw(p, 0);
        return;
    }
    // Without a save panel the game column takes the full height; otherwise it shrinks to its
    // content through the auto-resize flag.
    m->home_page.game_fill_h = mode == HomeDashboardMode::NoSave;
    begin_container("dash_l", ImVec2(kHomeLeftWidth, 0),
                    m->home_page.game_fill_h ? 0 : ImGuiChildFlags_AutoResizeY);
    if (game) launcher_panel_draw(game, m, th);
    ImGuiCompat::EndChild();
    switch (mode) {
    case HomeDashboardMode::TabbedSave: {
        // Puts the next child to the right of the one just closed; without it the right column
        // would start below.
        ImGui::SameLine(0, kColumnGap);
        begin_container("dash_r", ImVec2(home_right_width(room, kColumnGap, true), 0));
        first = true;
        // A null entry is skipped by `draw`, so hidden player tabs drop the controller panel and
        // the next panel becomes the first.
        for (const LauncherPanel* p : {m->player_tabs_hidden ? nullptr : controller, tpak, identity, save})
            draw(p, kColumnGap);
        ImGuiCompat::EndChild();
        break;
    }
    case HomeDashboardMode::SaveTwoUp:
    case HomeDashboardMode::SaveThreeUp: {
        // Without a controller panel the left column stands alone. Its child is already closed, so
        // returning here leaves no container open.
        if (!controller) return;
        ImGui::SameLine(0, kColumnGap);
        const float right_w = home_right_width(room, kColumnGap, false);
        if (mode == HomeDashboardMode::SaveTwoUp) {
            begin_container("dash_r", ImVec2(right_w, 0));
            for (const LauncherPanel* p : {controller, tpak, identity, save}) {
                if (!p) continue;
                gap(kColumnGap);
                launcher_panel_draw(p, m, th);
            }
            ImGuiCompat::EndChild();
            break;
        }
        // Measured before the right container opens, because both its height and the controller
        // area come from the same value. 700 free gives a column of 700 and a controller area of
        // 384, leaving 316 for the gaps and the other panels.
        const float free_h = ImGui::GetContentRegionAvail().y;
        begin_container("dash_r", ImVec2(right_w, home_right_height(free_h)), 0,
                        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
        begin_container("dash_ctrl", ImVec2(0, home_controller_height(free_h, kColumnGap)));
        launcher_panel_draw(controller, m, th);
        ImGuiCompat::EndChild();
        for (const LauncherPanel* p : {tpak, identity, save}) {
            if (!p) continue;
            gap(kColumnGap);
            // True just while the save panel is drawn, so the panels before it do not see the
            // flag.
            m->home_page.save_fill_h = p == save;
            launcher_panel_draw(p, m, th);
        }
        m->home_page.save_fill_h = false;
        ImGuiCompat::EndChild();
        break;
    }
    // Only NoSave arrives here, since the stacked mode has returned above; the list therefore has
    // no save panel.
    default: {
        if (!controller) return;
        ImGui::SameLine(0, kColumnGap);
        begin_container("dash_r", ImVec2(home_right_width(room, kColumnGap, false), 0));
        first = true;
        for (const LauncherPanel* p : {controller, tpak, identity})
            draw(p, kColumnGap);
        ImGuiCompat::EndChild();
        break;
    }
    }
}

void draw_credits(LauncherModel* m, const LauncherTheme* th) {
    ImGuiCompat::BeginChild("credits_page", ImVec2(0, 0),
                            ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    eyebrow_tracked(launcher_i18n_text("CREDITS"));
    ImGui::PushTextWrapPos(0);
    // The supplied text is shown as it is, and only the placeholder is translated. Printing
    // through "%s" keeps a percent sign in the credits literal.
    const char* text = m && m->credits_text && m->credits_text[0]
                           ? m->credits_text
                           : launcher_i18n_text("Credits have not been supplied for this title.");
    ImGui::TextColored(th->text, "%s", text);
    ImGui::PopTextWrapPos();
    ImGuiCompat::EndChild();
}
