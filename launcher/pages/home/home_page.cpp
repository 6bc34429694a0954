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
#include "launcher/run/launcher_run.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

constexpr float kPadSmall = 4, kColumnGap = 16, kFrameRounding = 6;

float g_game_visible_h = 0;
bool g_game_fill_h = false;

const char* noun_of(const LauncherModel* m) {
    return m->media_noun && m->media_noun[0] ? m->media_noun : "ROM";
}

void gap(float h) {
    ImGui::Dummy(ImVec2(0, h));
}

} // namespace

void state_mark(bool ok, const LauncherTheme* theme, const ImVec4* colour) {
    const float h = ImGui::GetTextLineHeight();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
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
    ImGui::Dummy(ImVec2(h, h));
}

void kv_row(const char* label, const char* value, const LauncherTheme* theme, bool with_mark, bool ok,
            const ImVec4* colour) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextColored(theme->text_muted, "%s", launcher_i18n_text(label));
    ImGui::TableSetColumnIndex(1);
    ImGui::TextWrapped("%s", value);
    if (with_mark && ImGui::TableSetColumnIndex(2)) state_mark(ok, theme, colour);
}

void hero_boxart_centered(const LauncherTexture& t, float height, float width) {
    const LauncherTheme* th = g_th;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (t.name && t.width > 0 && t.height > 0) {
        const HomeSize s = boxart_fit(float(t.width), float(t.height), height, width);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - s.w) / 2));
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
    if (!th) return;
    dl->AddRectFilled(p, ImVec2(p.x + box.w, p.y + box.h), ImGui::GetColorU32(th->panel_hovered), 6);
    dl->AddRect(p, ImVec2(p.x + box.w, p.y + box.h), ImGui::GetColorU32(th->border), 6);
    const float bw = 0.52f * box.w, bh = 0.5408f * box.w;
    const ImVec2 b(p.x + (box.w - bw) / 2, p.y + (box.h - bh) / 2);
    dl->AddRectFilled(b, ImVec2(b.x + bw, b.y + bh), ImGui::GetColorU32(th->accent_dim), 0.1f * bw);
    for (float at : {0.2f, 0.44f, 0.68f})
        dl->AddRectFilled(ImVec2(b.x + at * bw, b.y - 0.05f * bh),
                          ImVec2(b.x + (at + 0.12f) * bw, b.y + 0.1f * bh), ImGui::GetColorU32(th->accent));
    dl->AddRectFilled(ImVec2(b.x + 0.16f * bw, b.y + 0.3f * bh),
                      ImVec2(b.x + bw - 0.16f * bw, b.y + bh - 0.16f * bw), ImGui::GetColorU32(th->panel));
}

namespace {

const char* const* image_patterns(const LauncherModel* m, int* count, const char** type) {
    if (m->image_patterns && m->image_pattern_count > 0) {
        *count = m->image_pattern_count;
        *type = m->image_file_type;
        return m->image_patterns;
    }
    if (m->profile && m->profile->patterns && m->profile->pattern_count > 0) {
        *count = m->profile->pattern_count;
        *type = m->profile->file_type;
        return m->profile->patterns;
    }
    *count = 0;
    *type = nullptr;
    return nullptr;
}

void draw_cartridge_layout(LauncherModel* m, const LauncherTheme* th, float w) {
    const char* noun = noun_of(m);
    const bool builtin_line = g_native_picker_failed || !g_pick_dialogs.available();
    const ImGuiStyle& style = ImGui::GetStyle();

    HomeArtRoom room;
    room.disc_count = m->disc_count;
    room.password = m->password_save_path && m->password_save_path[0];
    room.msu1 = m->msu1_offered;
    room.builtin_line = builtin_line;
    if (m->media_notice[0])
        room.notice_height = ImGui::CalcTextSize(m->media_notice, nullptr, false, w).y + style.ItemSpacing.y;
    if (m->rom_report[0]) room.report_height = ImGui::CalcTextSize(m->rom_report, nullptr, false, w).y;
    const float art = home_art_height(g_game_visible_h, style.WindowPadding.y, home_art_reserve(room));
    if (art > 0) {
        hero_boxart_centered(g_boxart, art, w);
        gap(10);
    }

    // The verdict line, centred.
    char headline[64];
    launcher_model_rom_headline(m, headline, sizeof headline);
    const bool verified = launcher_model_rom_verified(m);
    const float line_h = ImGui::GetTextLineHeight();
    const float line_w = line_h + 6 + ImGui::CalcTextSize(headline).x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (w - line_w) / 2));
    state_mark(verified, th, nullptr);
    ImGui::SameLine(0, 6);
    ImGui::TextColored(verified ? th->good : th->warn, "%s", headline);

    if (m->rom_report[0]) {
        gap(4);
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
        ImGui::TextColored(th->text_muted, "%s", m->rom_report);
        ImGui::PopTextWrapPos();
        if (ImGui::SmallButton(launcher_i18n_text("Copy details"))) {
            char report[2048];
            launcher_model_rom_report(m, report, sizeof report);
            ImGui::SetClipboardText(report);
        }
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", launcher_i18n_text("Copy this file's checksums and the required ROM"));
    }
    gap(10);
    if (ImGui::BeginTable("meta", 2)) {
        ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, 76);
        ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
        if (m->region && m->region[0]) kv_row("Region", m->region, th, false, false, nullptr);
        kv_row("File", m->rom_file_name, th, false, false, nullptr);
        ImGui::EndTable();
    }

    gap(12);
    int count;
    const char* type;
    const char* const* patterns = image_patterns(m, &count, &type);
    {
        const int disc = launcher_model_disc_count(m) >= 2
                             ? launcher_model_disc_number(m, launcher_model_disc_selected(m))
                             : 0;
        const char* sbi = m->sbi_apply != nullptr ? " / SBI" : "";
        char label[48], title[64];
        if (disc > 0)
            snprintf(label, sizeof label, "%s %s %d%s", launcher_i18n_text("Browse For"),
                     launcher_i18n_text(noun), disc, sbi);
        else
            snprintf(label, sizeof label, "%s %s%s", launcher_i18n_text("Browse For"),
                     launcher_i18n_text(noun), sbi);
        if (disc > 0)
            snprintf(title, sizeof title, "Select %s %d", noun, disc);
        else
            snprintf(title, sizeof title, "Select %s%s", noun, sbi);
        ImGui::BeginDisabled(m->resume_mode || m->prep_running);
        if (ImGui::Button(label, ImVec2(w, 34))) request_rom_picker(m, title, patterns, count, type, false);
        ImGui::EndDisabled();
    }

    if (builtin_line) {
        ImGui::TextColored(th->text_muted, "%s",
                           launcher_i18n_text(g_native_picker_failed
                                                  ? "The desktop file picker could not run."
                                                  : "No desktop file picker (zenity/kdialog) found."));
        char label[64], title[64];
        snprintf(label, sizeof label, "%s %s (built-in)", launcher_i18n_text("Browse For"),
                 launcher_i18n_text(noun));
        snprintf(title, sizeof title, "Select %s", noun);
        ImGui::BeginDisabled(m->resume_mode || m->prep_running);
        if (ImGui::Button(label, ImVec2(w, 28))) {
            PickRequest r = rom_pick_request(m, title, patterns, count, type, true);
            r.on_pick = [m](const char* path) {
                if (path) launcher_model_set_rom(m, path);
            };
            open_builtin_picker(m, std::move(r));
        }
        ImGui::EndDisabled();
    }

    if (m->host_prepares_image && m->prep_label[0]) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
        ImGui::TextColored(th->text_muted, "%s", m->prep_label);
        ImGui::PopTextWrapPos();
    }

    if (m->media_notice[0]) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
        ImGui::TextColored(th->warn, "%s", m->media_notice);
        ImGui::PopTextWrapPos();
    }

    if (m->msu1_offered) {
        gap(10);
        ImGui::PushStyleColor(ImGuiCol_ChildBg, th->panel_hovered);
        ImGui::PushStyleColor(ImGuiCol_Border, th->warn);
        ImGuiCompat::BeginChild("msu1_patch_block", ImVec2(w, 0),
                                ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY,
                                ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        ImGui::TextColored(th->warn, "%s", launcher_i18n_text("MSU-1 patch available"));
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(
            th->text_muted, "%s",
            launcher_i18n_text("An MSU-1 patch exists for this game. Patch a copy beside your ROM (the "
                               "original is never modified)?"));
        ImGui::PopTextWrapPos();
        gap(8);
        if (ImGui::Button(launcher_i18n_text("Patch ROM"), ImVec2(-1, 32)))
            launcher_model_apply_msu1_patch(m);
        gap(kPadSmall);
        if (ImGui::Button(launcher_i18n_text("Skip (Play Unpatched)"), ImVec2(-1, 32)))
            launcher_model_skip_msu1_patch(m);
        ImGuiCompat::EndChild();
        ImGui::PopStyleColor(2);
    }

    if (room.password) {
        gap(8);
        ImGui::PushStyleColor(ImGuiCol_Separator, th->border);
        ImGui::Separator();
        ImGui::PopStyleColor();
        gap(6);
        draw_save_row(m, th);
    }
}

} // namespace

void draw_game_panel(LauncherModel* m, const LauncherTheme* th, bool fill) {
    const ImGuiChildFlags flags =
        fill ? ImGuiChildFlags_Borders : ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY;
    ImGuiCompat::BeginChild("game", ImVec2(0, 0), flags);
    const float w = ImGui::GetContentRegionAvail().x;
    draw_cartridge_layout(m, th, w);
    ImGuiCompat::EndChild();
}

void panel_game_draw(LauncherModel* m, const LauncherTheme* th) {
    draw_game_panel(m, th, g_game_fill_h);
}

void draw_dashboard(LauncherModel* m, const LauncherTheme* th, float width) {
    // The room the view leaves the page, so that the art never pushes the Browse button out of sight.
    g_game_visible_h = ImGui::GetContentRegionAvail().y;
    g_game_fill_h = false;
    if (!m || !m->profile || !m->profile->home_panels) return;
    const char* const* list = m->profile->home_panels;
    const LauncherPanel* game = find_composed(list, "game", m);
    const LauncherPanel* controller = find_composed(list, "controller", m);
    const LauncherPanel* tpak = find_composed(list, "tpak", m);
    const bool tabbed = launcher_model_dashboard_tabbed(m);
    const HomeDashboardMode mode =
        home_dashboard_mode(width, false, tabbed, launcher_model_visible_player_count(m));
    auto draw = [&](const LauncherPanel* p) {
        if (p) launcher_panel_draw(p, m, th);
    };
    if (mode == HomeDashboardMode::Stacked) {
        const LauncherPanel* order[] = {game, controller, tpak};
        bool first = true;
        for (const LauncherPanel* p : order) {
            if (!p) continue;
            if (!first) ImGui::Spacing();
            first = false;
            draw(p);
        }
        return;
    }
    // No save panel in this build's profiles: the game column fills the height.
    g_game_fill_h = true;
    begin_container("dash_l", ImVec2(kHomeLeftWidth, 0));
    draw(game);
    ImGuiCompat::EndChild();
    if (!controller && !tpak) return;
    ImGui::SameLine(0, kColumnGap);
    begin_container("dash_r", ImVec2(home_right_width(width, kColumnGap, false), 0));
    draw(controller);
    if (controller && tpak) gap(kColumnGap);
    draw(tpak);
    ImGuiCompat::EndChild();
    (void)kFrameRounding;
}

void draw_credits(LauncherModel*, const LauncherTheme* th) {
    ImGuiCompat::BeginChild("credits_page", ImVec2(0, 0),
                            ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    eyebrow_tracked(launcher_i18n_text("CREDITS"));
    ImGui::PushTextWrapPos(0);
    // The game description gives no credits text in this build.
    ImGui::TextColored(th->text, "%s", launcher_i18n_text("Credits have not been supplied for this title."));
    ImGui::PopTextWrapPos();
    ImGuiCompat::EndChild();
}
