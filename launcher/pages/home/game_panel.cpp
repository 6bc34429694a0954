// The game panel's three layouts: the cartridge and disc layout (box art or gallery, the verdict, the report,
// the facts and every action the media needs), the layout of a game put together from several source images,
// and the layout of a game that comes from an imported system backup; with the disc verdict block, the disc
// chooser and the search of an extracted game folder. Buttons only call model and pick operations.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/home/covers.h"
#include "launcher/pages/home/home_layout.h"
#include "launcher/pages/home/home_page.h"
#include "launcher/pages/launcher_media_picks.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_ui_scale.h"
#include "launcher/window/launcher_widgets.h"

// Read by the view router, which scrolls the disc note into view.

namespace {

// Draws the panel that shows the chosen game media and lets the player change it. draw_game_panel
// picks the layout: a system media title comes first, then source images, then the cartridge and
// disc layout. The last two work out how much height the rows below need and give the art the
// rest, then share draw_media_tail. Buttons open pickers whose callbacks capture the model
// pointer, so the model must outlive a pending dialog. Outcomes return as text and state in the
// model, such as media_notice or disc_verdict, and the layouts show them on a later draw.
constexpr float kPadSmall = 4;
const ImVec4 kRefusalRed(0.945f, 0.322f, 0.322f, 1);
const ImVec4 kUnsupportedRed(0.95f, 0.28f, 0.3f, 1);

// Returned untranslated, because callers need both the raw word and its translation.
const char* noun_of(const LauncherModel* m) {
    return m->media_noun && m->media_noun[0] ? m->media_noun : "ROM";
}

void gap(float h) {
    ImGui::Dummy(ImVec2(0, h));
}

// ImGui takes the wrap position in window coordinates, so the width is added to the cursor: at x =
// 8 a width of 300 wraps at 308. The "%s" keeps percent signs in names and reports literal.
void wrapped(const ImVec4& colour, const char* text, float w) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
    ImGui::TextColored(colour, "%s", text);
    ImGui::PopTextWrapPos();
}

// Never null, so the result can go straight into strcmp.
const char* system_id(const LauncherModel* m) {
    return m->profile && m->profile->id ? m->profile->id : "";
}

bool gallery_profile(const LauncherModel* m) {
    return m->profile && m->profile->artwork_gallery;
}

// True when the desktop picker has failed, when no availability check is set, or when that check
// says no.
bool builtin_line_shows() {
    return g_native_picker_failed || !g_pick_dialogs.available || !g_pick_dialogs.available();
}

// The media buttons are greyed while the launch-time mod job runs.
bool media_busy(const LauncherModel* m) {
    // A resumed game, a running preparation and an active launch job each lock the media.
    // s_launch_commit is null when no commit exists, so it is tested first.
    return m->resume_mode || m->prep_running || (s_launch_commit && s_launch_commit->job.active);
}

// Accepts both separators, whatever the platform: "C:\games\a.iso" gives "a.iso". The result
// points into the argument and lives only as long as it does; a trailing separator gives an empty
// name.
const char* base_name(const char* path) {
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}

// Patterns set on the model win over the profile's. Count and type are written on every path, so
// callers may leave them uninitialised; no patterns gives null, 0 and null.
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

// The disc drawn in place of missing box art on the PS2 host.
void drawn_disc(const LauncherTheme* th, float height, float w) {
    // Bounded by both sides: with w = 300 and height = 200 the diameter is min(240, 200) = 200.
    const float d = std::min(0.8f * w, height);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImVec2 c(p.x + w / 2, p.y + d / 2);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddCircleFilled(c, d / 2, ImGui::GetColorU32(th->panel_hovered), 64);
    dl->AddCircle(c, d / 2, ImGui::GetColorU32(th->border), 64, 1);
    dl->AddCircle(c, 0.2f * d, ImGui::GetColorU32(th->accent_dim), 48, 2);
    dl->AddCircleFilled(c, 0.035f * d, ImGui::GetColorU32(th->panel), 24);
    dl->AddCircle(c, 0.035f * d, ImGui::GetColorU32(th->border), 24, 1);
    // Draw list calls take no layout space, so this reserves it and gives the caller an item whose
    // size it can read.
    ImGui::Dummy(ImVec2(w, d));
}

// The extracted-folder button's name is a plain file name: not empty, no separator or ':', not "." or "..".
void choose_extracted_folder(LauncherModel* m) {
    PickRequest request;
    request.kind = PickFolder;
    request.title = "Select extracted game folder";
    request.start_path = m->rom_path;
    // Runs after this function has returned, hence the capture by value. A null or empty folder is
    // ignored by extracted_folder_search.
    request.on_pick = [m](const char* folder) { extracted_folder_search(m, folder); };
    ui_pick(m, std::move(request));
}

// Steps of the cartridge layout from the preparation label on, which a gallery source continues with too.
void draw_media_tail(LauncherModel* m, const LauncherTheme* th, float w, bool gallery, bool tabbed) {
    // The blocks from here down have their heights reserved in draw_cartridge_layout through
    // HomeArtRoom. A new block or a changed condition needs the same change there, or the art will
    // take the space it needs.
    if (m->host_prepares_image && m->prep_label[0]) wrapped(th->text_muted, m->prep_label, w);

    // The name test also covers null, so a port that sets no extracted image name gets no button.
    if (extracted_name_ok(m->extracted_image_name) && !m->resume_mode && !m->disc_locked) {
        ImGui::BeginDisabled(media_busy(m));
        if (ImGui::Button(launcher_i18n_text("Choose extracted folder..."), ImVec2(w, 30)))
            choose_extracted_folder(m);
        ImGui::EndDisabled();
    }

    // The verdict block already draws the selector in the untabbed cartridge layout. It is added
    // here only for source images, which have no verdict block, or for tabs, so that two combos
    // never appear together.
    if (gallery && (m->rom_sources || tabbed)) draw_disc_selector(m, th, w, tabbed);
    if (m->dlc_import_cb) draw_dlc_import(m, th, w);

    if (m->bios_label && m->bios_label[0] && launcher_model_bios_missing(m)) {
        gap(10);
        char line[192];
        // A label of "BIOS" gives the line "BIOS required".
        snprintf(line, sizeof line, "%s %s", m->bios_label, launcher_i18n_text("required"));
        wrapped(th->warn, line, w);
        if (m->modals.bios_status[0]) wrapped(th->text_muted, m->modals.bios_status, w);
        wrapped(th->text_muted, launcher_i18n_text("Select it in Settings > System."), w);
    }

    if (m->media_notice[0]) wrapped(th->warn, m->media_notice, w);

    if (m->msu1_offered) {
        gap(10);
        // These two colours are popped after EndChild; the child's background and border are drawn
        // with them.
        ImGui::PushStyleColor(ImGuiCol_ChildBg, th->panel_hovered);
        ImGui::PushStyleColor(ImGuiCol_Border, th->warn);
        ImGuiCompat::BeginChild("msu1_patch_block", ImVec2(w, 0),
                                ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY,
                                ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        ImGui::TextColored(th->warn, "%s", launcher_i18n_text("MSU-1 patch available"));
        // Position 0 wraps at the edge of the child window instead of at a fixed width.
        ImGui::PushTextWrapPos(0);
        const char* prompt = m->msu1_patch_prompt && m->msu1_patch_prompt[0]
                                 ? m->msu1_patch_prompt
                                 : "An MSU-1 patch exists for this game. Patch a copy beside your ROM (the "
                                   "original is never modified)?";
        ImGui::TextColored(th->text_muted, "%s", launcher_i18n_text(prompt));
        ImGui::PopTextWrapPos();
        gap(8);
        // A negative width is measured from the right edge, so the button stretches to within one
        // pixel of it.
        if (ImGui::Button(launcher_i18n_text("Patch ROM"), ImVec2(-1, 32)))
            launcher_model_apply_msu1_patch(m);
        gap(kPadSmall);
        if (ImGui::Button(launcher_i18n_text("Skip (Play Unpatched)"), ImVec2(-1, 32)))
            launcher_model_skip_msu1_patch(m);
        ImGuiCompat::EndChild();
        ImGui::PopStyleColor(2);
    }

    const bool password = (m->password_save_path && m->password_save_path[0]) ||
                          (m->password_text_path && m->password_text_path[0]);
    // Password files bring up the save row even when the save panel itself is not wanted, but a
    // save hook of the source images suppresses the row in both cases.
    if (!m->rom_source_save_hook && (m->save_panel_wanted || password)) {
        gap(8);
        ImGui::PushStyleColor(ImGuiCol_Separator, th->border);
        ImGui::Separator();
        ImGui::PopStyleColor();
        gap(6);
        draw_save_row(m, th);
    }
}

void draw_ps2_facts(LauncherModel* m, const LauncherTheme* th, float w) {
    wrapped(th->text, m->title ? m->title : "", w);
    gap(12);
    if (ImGui::BeginTable("ps2_game_facts", 3)) {
        ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, 84);
        ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("status", ImGuiTableColumnFlags_WidthFixed, 1);
        kv_row("Platform", m->system_name ? m->system_name : "PLAYSTATION 2", th, false, false, nullptr);
        if (m->region && m->region[0]) kv_row("Region", m->region, th, false, false, nullptr);
        // The image's file name serves as the Game ID, so the row waits until an image is
        // selected.
        if (m->rom_selected) kv_row("Game ID", m->rom_file_name, th, false, false, nullptr);
        ImGui::EndTable();
    }
    // Needs patterns set on the model; the profile's patterns are not consulted here, unlike in
    // image_patterns.
    if (!m->resume_mode && m->image_patterns && m->image_pattern_count > 0) {
        gap(12);
        ImGui::BeginDisabled(media_busy(m));
        if (ImGui::Button(launcher_i18n_text("Change Game..."), ImVec2(w, 34)))
            request_rom_picker(m, "Select game image", m->image_patterns, m->image_pattern_count,
                               m->image_file_type, false);
        ImGui::EndDisabled();
    }
}

void draw_cartridge_layout(LauncherModel* m, const LauncherTheme* th, float w) {
    const bool gallery = gallery_profile(m);
    const bool ps2 = strcmp(system_id(m), "ps2") == 0;
    const bool tabbed = launcher_model_dashboard_tabbed(m);
    // Taken before the art is drawn, so the cover button can be placed at its top corner.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const char* noun = noun_of(m);
    // A locked disc cannot be changed, so the built-in browser is not offered and no room is
    // reserved for it.
    const bool builtin_line = builtin_line_shows() && !m->disc_locked;
    const ImGuiStyle& style = ImGui::GetStyle();

    HomeArtRoom room;
    room.gallery = gallery;
    room.tabbed = tabbed;
    room.disc_count = launcher_model_disc_count(m);
    if (m->dlc_import_cb) {
        // A base of 88 grows with the optional texts: a path line of 17 and a summary measuring 34
        // give 139.
        room.dlc_height = 88;
        if (m->dlc_path_shown[0]) room.dlc_height += ImGui::GetTextLineHeightWithSpacing();
        if (m->dlc_summary_shown[0])
            room.dlc_height += ImGui::CalcTextSize(m->dlc_summary_shown, nullptr, false, w).y;
    }
    room.save_row = m->save_panel_wanted;
    // The same test as in draw_media_tail, so the reserve and the drawing agree on whether the
    // save row appears.
    room.password = (m->password_save_path && m->password_save_path[0]) ||
                    (m->password_text_path && m->password_text_path[0]);
    room.bios_missing = m->bios_label && m->bios_label[0] && launcher_model_bios_missing(m);
    room.msu1 = m->msu1_offered;
    room.builtin_line = builtin_line;
    // Measured at the width it is drawn with, so a notice that wraps to three lines reserves three
    // lines.
    if (m->media_notice[0])
        room.notice_height = ImGui::CalcTextSize(m->media_notice, nullptr, false, w).y + style.ItemSpacing.y;
    if (m->rom_report[0]) room.report_height = ImGui::CalcTextSize(m->rom_report, nullptr, false, w).y;
    // What the visible height leaves after the padding and the reserved rows. A result of 0 drops
    // the art altogether, so that the buttons keep their place in a low window.
    const float art =
        home_art_height(m->home_page.game_visible_h, style.WindowPadding.y, home_art_reserve(room));
    m->home_page.art_room_h = art;
    m->home_page.art_room_w = w;
    // Cleared first, so a frame that skips the art reports a drawn size of zero rather than an old
    // one.
    m->home_page.art_drawn_w = m->home_page.art_drawn_h = 0;
    if (art > 0) {
        if (!gallery) {
            // Real box art still wins on the PS2 host; the drawn disc only stands in for a missing
            // picture.
            if (ps2 && !m->pictures.boxart.name)
                drawn_disc(th, art, w);
            else
                hero_boxart_centered(m->pictures.boxart, art, w);
        } else {
            const ImVec2 top = ImGui::GetCursorScreenPos();
            draw_artwork_gallery(m, art, w);
            if (m->profile && m->profile->covers) {
                // Drawn before the button, so a message that the button posts in this frame
                // appears from the next one.
                draw_cover_line(m, th, top.y + art, top.x, top.x + w);
                draw_cover_buttons(m, th, origin, w);
            }
        }
        m->home_page.art_drawn_w = ImGui::GetItemRectSize().x;
        m->home_page.art_drawn_h = ImGui::GetItemRectSize().y;
        gap(10);
    }
    // This layout ends here: the verdict, the Browse button and the media tail below are not drawn
    // for it.
    if (ps2) {
        draw_ps2_facts(m, th, w);
        return;
    }

    if (gallery) {
        // With tabs the disc selector is left to draw_media_tail, which draws it in a frame.
        draw_verdict_block(m, th, w, !tabbed, true);
        gap(10);
        if (ImGui::BeginTable("meta", 2)) {
            ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, 76);
            ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
            kv_row("File", m->rom_file_name, th, false, false, nullptr);
            ImGui::EndTable();
        }
    } else {
        // The verdict line, centred.
        char headline[64];
        launcher_model_rom_headline(m, headline, sizeof headline);
        const bool verified = launcher_model_rom_verified(m);
        const float line_h = ImGui::GetTextLineHeight();
        // The mark is counted as a square of the line height, then 6 of gap and the text: 16 + 6 +
        // 78 = 100, so a width of 300 indents the line by 100.
        const float line_w = line_h + 6 + ImGui::CalcTextSize(headline).x;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (w - line_w) / 2));
        state_mark(verified, th, nullptr);
        ImGui::SameLine(0, 6);
        ImGui::TextColored(verified ? th->good : th->warn, "%s", headline);

        if (m->rom_report[0]) {
            gap(4);
            wrapped(th->text_muted, m->rom_report, w);
            if (ImGui::SmallButton(launcher_i18n_text("Copy details"))) {
                // Built only on the click and separately from the rom_report shown above, as the
                // clipboard text has a buffer and a function of its own.
                char report[2048];
                launcher_model_rom_report(m, report, sizeof report);
                ImGui::SetClipboardText(report);
            }
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip("%s",
                                  launcher_i18n_text("Copy this file's checksums and the required ROM"));
        }
        gap(10);
        if (ImGui::BeginTable("meta", 2)) {
            ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, 76);
            ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
            if (m->region && m->region[0]) kv_row("Region", m->region, th, false, false, nullptr);
            kv_row("File", m->rom_file_name, th, false, false, nullptr);
            ImGui::EndTable();
        }
    }

    gap(12);
    // Left without values on purpose of the call below: image_patterns sets both on each of its
    // paths.
    int count;
    const char* type;
    const char* const* patterns = image_patterns(m, &count, &type);
    // The explanation takes the place of the Browse button, so the player sees why it is not
    // there.
    if (m->disc_locked) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
        ImGui::TextDisabled(
            "%s", launcher_i18n_text(
                      "This disc was chosen before the game started. To change it, quit and start again."));
        ImGui::PopTextWrapPos();
    } else {
        // The noun goes in both translated and raw. The disc number is passed only for sets of two
        // or more; 0 stands for a single disc.
        const HomeBrowseTexts texts = home_browse_texts(
            launcher_i18n_text("Browse For"), launcher_i18n_text(noun), noun,
            launcher_model_disc_count(m) >= 2 ? launcher_model_disc_number(m, launcher_model_disc_selected(m))
                                              : 0,
            m->sbi_apply != nullptr);
        ImGui::BeginDisabled(media_busy(m));
        if (ImGui::Button(texts.label.c_str(), ImVec2(w, 34)))
            request_rom_picker(m, texts.title.c_str(), patterns, count, type, false);
        ImGui::EndDisabled();
    }

    if (builtin_line) {
        // Tells a picker that failed to run from one that was not found, since the built-in
        // browser is offered in both cases.
        ImGui::TextColored(th->text_muted, "%s",
                           launcher_i18n_text(g_native_picker_failed
                                                  ? "The desktop file picker could not run."
                                                  : "No desktop file picker (zenity/kdialog) found."));
        char label[64], title[64];
        snprintf(label, sizeof label, "%s %s (built-in)", launcher_i18n_text("Browse For"),
                 launcher_i18n_text(noun));
        snprintf(title, sizeof title, "Select %s", noun);
        ImGui::BeginDisabled(media_busy(m));
        if (ImGui::Button(label, ImVec2(w, 28))) {
            PickRequest r = rom_pick_request(m, title, patterns, count, type, false);
            // Replaces the request's own callback, so the chosen path goes directly to
            // launcher_model_set_rom. A null path changes nothing.
            r.on_pick = [m](const char* path) {
                if (path) launcher_model_set_rom(m, path);
            };
            open_builtin_picker(m, std::move(r));
        }
        ImGui::EndDisabled();
    }

    draw_media_tail(m, th, w, gallery, tabbed);
}

// 1 is a verified image and 2 an unsupported one, the same reading as the note in
// draw_rom_source_layout; other values are neutral.
ImVec4 source_colour(const LauncherTheme* th, int state) {
    return state == 1 ? th->good : state == 2 ? kUnsupportedRed : th->text_muted;
}

// The save import of the selected source: the file the port looked at, the buttons and what it said.
void draw_source_save_import(LauncherModel* m, const LauncherTheme* th, float w, int selected,
                             bool builtin_line) {
    // A source without a save import draws nothing. The return stands before PushID, so the ID
    // stack stays balanced.
    SaveImportEntry entry{};
    if (!launcher_model_save_import_get(m, selected, &entry)) return;
    // This block repeats the labels "Clear" and "Browse (built-in)" of the image buttons. Without
    // a scope of its own, ImGui would treat the pairs as the same widgets.
    ImGui::PushID("native_save_import");
    // After a chosen or imported save the page brings this block to the top, once nothing runs any more.
    if (m->save_import_scroll && m->save_import_request_source == selected && !launcher_save_jobs_running() &&
        launcher_model_save_import_busy(m) == 0) {
        // Done once and then cleared; otherwise each frame would pull the page back and the player
        // could not scroll.
        ImGui::SetScrollHereY(0.0f);
        m->save_import_scroll = 0;
    }
    ImGui::Separator();
    const char* path = entry.source;
    // State 1 is a warning and explains itself in the note below, state 3 is shown as good, and
    // the rest are neutral.
    const ImVec4 colour = entry.state == 1 ? th->warn : entry.state == 3 ? th->good : th->text_muted;
    ImGui::TextColored(colour, "%s", path[0] ? base_name(path) : launcher_i18n_text("No file selected"));
    if (path[0] && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", path);
    gap(10);
    ImGui::BeginDisabled(m->resume_mode || m->prep_running || launcher_model_save_import_busy(m) != 0);
    // Leaves 78 for the Clear button: 70 wide plus the gap of 8. A width of 300 gives 222, and the
    // minimum of 80 keeps the button usable in a narrow panel.
    if (ImGui::Button(launcher_i18n_text("Choose Save"), ImVec2(std::max(80.0f, w - 78), 34)))
        request_save_import_picker(m, selected, false);
    ImGui::SameLine(0, 8);
    // Nested inside the outer block: it can disable Clear further, but it cannot enable it while
    // an import is busy.
    ImGui::BeginDisabled(!path[0]);
    if (ImGui::Button(launcher_i18n_text("Clear"), ImVec2(70, 34)))
        launcher_model_save_import_preview(m, selected, "");
    ImGui::EndDisabled();
    if (builtin_line && ImGui::Button(launcher_i18n_text("Browse (built-in)"), ImVec2(w, 28)))
        request_save_import_picker(m, selected, true);
    ImGui::EndDisabled();
    if (entry.state == 1 && entry.note[0]) wrapped(th->warn, entry.note, w);
    // The message belongs to the source that the request was made for, so other tabs do not show
    // it. The comparison avoids printing the same sentence twice.
    if (m->save_import_message[0] && m->save_import_request_source == selected &&
        strcmp(m->save_import_message, entry.note) != 0)
        wrapped(th->warn, m->save_import_message, w);
    ImGui::PopID();
}

void draw_rom_source_layout(LauncherModel* m, const LauncherTheme* th, float w) {
    const int count = launcher_model_rom_source_count(m);
    // Also protects the clamp below, whose upper bound n - 1 would fall under its lower bound with
    // an empty list.
    if (count <= 0) {
        wrapped(th->text_muted, launcher_i18n_text("The required game images could not be listed."), w);
        return;
    }
    // The arrays below are fixed at kZuiMaxTabs, so sources beyond that number get no tab.
    const int n = std::min(count, kZuiMaxTabs);
    char labels[kZuiMaxTabs][128];
    const char* label_ptrs[kZuiMaxTabs];
    bool marks[kZuiMaxTabs];
    ImU32 colours[kZuiMaxTabs];
    for (int i = 0; i < n; ++i) {
        ZorvatLauncherCRomSource source{};
        int state = 0;
        // A source that cannot be read still gets a tab, numbered from 1 and coloured as
        // unsupported, so the tab index always equals the source index.
        if (launcher_model_rom_source_get(m, i, &source)) {
            snprintf(labels[i], sizeof labels[i], "%s",
                     source.label[0] ? source.label : launcher_i18n_text("Game image"));
            state = source.state;
        } else {
            snprintf(labels[i], sizeof labels[i], "Game %d", i + 1);
            state = 2;
        }
        // Points into the local labels array, which lives until the tabs have been drawn.
        label_ptrs[i] = labels[i];
        marks[i] = state != 0;
        colours[i] = ImGui::GetColorU32(source_colour(th, state));
    }
    // The stored index may come from a longer list: 4 with only 3 sources becomes 2.
    int selected = std::clamp(m->rom_source_selected, 0, n - 1);
    selected = zui_tab_rows("game_sources", n, selected, label_ptrs, marks, w, dash_tabs_look(*th), 4, 0,
                            nullptr, colours);
    m->rom_source_selected = selected;
    gap(10);

    // Read again after the tabs, as a click on one may just have changed the selection.
    ZorvatLauncherCRomSource source{};
    const bool have = launcher_model_rom_source_get(m, selected, &source);
    LauncherHomePage& page = m->home_page;
    // The art is reloaded only when its path differs from the remembered one. The path is stored
    // before loading, so a picture that fails to load is not tried again on every frame.
    if (have && strncmp(page.source_boxart_path, source.art, sizeof page.source_boxart_path)) {
        launcher_texture_free(&page.source_boxart);
        snprintf(page.source_boxart_path, sizeof page.source_boxart_path, "%s", source.art);
        if (source.art[0]) launcher_texture_load(&page.source_boxart, asset(source.art).c_str());
    }
    // Only the primary source stands for the whole game, so it alone gets the gallery, the covers
    // and the game's own box art.
    const bool gallery_source = have && source.primary;
    const bool builtin_line = builtin_line_shows();
    SaveImportEntry record{};
    // The record itself is not used; the result tells whether the save import block will need room
    // below the art.
    const bool save_import = launcher_model_save_import_get(m, selected, &record);
    // The port's own message comes first, and the state picks the sentence only when there is
    // none. An unreadable source has state 0 here and reads "Choose this game image".
    const char* note = source.message[0]   ? source.message
                       : source.state == 1 ? "Original game image verified"
                       : source.state == 2 ? "This game image is not supported"
                                           : "Choose this game image";
    // Only the built-in sentences are translated; a message from the port is shown as it came.
    note = source.message[0] ? note : launcher_i18n_text(note);
    // The note can wrap, so its real height at width w goes into the art calculation.
    const float note_h = ImGui::CalcTextSize(note, nullptr, false, w).y;
    const float art = home_source_art_height(
        m->home_page.game_visible_h,
        home_source_art_reserve(save_import, m->save_panel_wanted && gallery_source, builtin_line), note_h,
        save_import);
    if (art > 0) {
        if (gallery_source) {
            // A primary source with no art of its own falls back to the game's box art. Other
            // sources show only their own picture.
            const LauncherTexture& t = source.art[0] ? page.source_boxart : m->pictures.boxart;
            if (gallery_profile(m)) {
                const ImVec2 top = ImGui::GetCursorScreenPos();
                draw_artwork_gallery(m, art, w);
                if (m->profile && m->profile->covers) {
                    draw_cover_line(m, th, top.y + art, top.x, top.x + w);
                    draw_cover_buttons(m, th, top, w);
                }
            } else {
                hero_boxart_centered(t, art, w);
            }
        } else {
            hero_boxart_centered(page.source_boxart, art, w);
        }
        gap(10);
    }

    wrapped(source_colour(th, source.state), note, w);
    ImGui::TextColored(th->text_muted, "%s",
                       source.path[0] ? base_name(source.path) : launcher_i18n_text("No file selected"));
    if (source.path[0] && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", source.path);
    gap(10);

    ImGui::BeginDisabled(media_busy(m));
    char label[48];
    snprintf(label, sizeof label, "%s %s", launcher_i18n_text("Browse For"), launcher_i18n_text(noun_of(m)));
    if (ImGui::Button(label, ImVec2(std::max(80.0f, w - 78), 34)))
        request_rom_source_picker(m, selected, false);
    ImGui::SameLine(0, 8);
    // There is nothing to clear without a path. The outer block still disables both buttons while
    // the media is busy.
    ImGui::BeginDisabled(!source.path[0]);
    if (ImGui::Button(launcher_i18n_text("Clear"), ImVec2(70, 34)))
        launcher_model_set_rom_source(m, selected, "");
    ImGui::EndDisabled();
    if (builtin_line) {
        wrapped(th->text_muted,
                launcher_i18n_text("Use the built-in file browser if the desktop picker is unavailable."), w);
        if (ImGui::Button(launcher_i18n_text("Browse (built-in)"), ImVec2(w, 28)))
            request_rom_source_picker(m, selected, true);
    }
    ImGui::EndDisabled();

    // The footer tests the same function before it enables Play, so this sentence is present as
    // long as missing images hold Play back.
    if (!launcher_model_rom_sources_ready(m)) {
        gap(6);
        wrapped(th->warn, launcher_i18n_text("Select every required game image to enable Play."), w);
    }
    if (m->media_notice[0]) wrapped(th->warn, m->media_notice, w);

    draw_source_save_import(m, th, w, selected, builtin_line);

    // Asked again because the buttons above can change or clear the source during this draw. The
    // game-wide blocks follow only under the primary source.
    ZorvatLauncherCRomSource again{};
    if (!launcher_model_rom_source_get(m, selected, &again) || !again.primary) return;
    draw_media_tail(m, th, w, gallery_profile(m), launcher_model_dashboard_tabbed(m));
}

// A picture of the console's home menu, for a system backup without box art.
void drawn_home_menu(float w) {
    // A width of 192 gives a height of 120, the same height the real box art gets in this layout.
    const float width = std::min(192.0f, w), height = width / 1.6f;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (w - width) / 2));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(p, ImVec2(p.x + width, p.y + height), IM_COL32(207, 221, 228, 255), 6);
    const float pad = width * 0.05f, bar = height * 0.16f;
    // Four columns need five gaps and three rows four. At 192 by 120 the gap is 9.6 and the bar
    // 19.2, so a tile is 36 by 20.8.
    const float tile_w = (width - pad * 5) / 4, tile_h = (height - bar - pad * 4) / 3;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            const ImVec2 a(p.x + pad + col * (tile_w + pad), p.y + pad + row * (tile_h + pad));
            const ImVec2 b(a.x + tile_w, a.y + tile_h);
            dl->AddRectFilled(a, b, IM_COL32(239, 246, 249, 255), 3);
            dl->AddRect(a, b, IM_COL32(54, 183, 221, 255), 3);
            const ImVec2 c((a.x + b.x) / 2, (a.y + b.y) / 2);
            const float r = std::min(tile_w, tile_h) * 0.34f;
            // The first tile shows a disc as two rings; the others get a dot whose colour shifts
            // with row and column.
            if (row == 0 && col == 0) {
                dl->AddCircle(c, r, IM_COL32(54, 183, 221, 255), 24, 1.5f);
                dl->AddCircle(c, r * 0.3f, IM_COL32(54, 183, 221, 255), 12, 1);
            } else {
                // The largest values, at row 2 and column 3, are 186, 210 and 232, so no channel
                // passes 255.
                dl->AddCircleFilled(c, r, IM_COL32(126 + 20 * col, 180 + 15 * row, 208 + 8 * col, 255), 24);
            }
        }
    const float bar_top = p.y + height - bar;
    // Rounds only the bottom corners, with the radius of the panel, so the bar follows its
    // outline.
    dl->AddRectFilled(ImVec2(p.x, bar_top), ImVec2(p.x + width, p.y + height), IM_COL32(239, 246, 249, 255),
                      6, ImDrawFlags_RoundCornersBottom);
    dl->AddCircleFilled(ImVec2(p.x + pad + bar / 2, bar_top + bar / 2), bar * 0.32f,
                        IM_COL32(54, 183, 221, 255), 16);
    ImGui::Dummy(ImVec2(width, height));
}

// Attaches to the last item drawn, so it has to be called directly after the text it explains.
void help_mark(const char* text) {
    ImGui::SameLine();
    ImGui::TextDisabled("(?)");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

void draw_system_media_layout(LauncherModel* m, const LauncherTheme* th, float w) {
    // A port that asks for art always gets a picture, drawn if need be. Otherwise box art appears
    // only with a required key, and only when it is loaded.
    if (m->system_media_art) {
        if (m->pictures.boxart.name)
            hero_boxart_centered(m->pictures.boxart, 120, w);
        else
            drawn_home_menu(w);
        gap(16);
    } else if (m->media_key_required && m->pictures.boxart.name) {
        hero_boxart_centered(m->pictures.boxart, 120, w);
        gap(16);
    }
    // Without a prepare callback no import can run, so the buttons stay visible but grey.
    const bool disabled = m->prep_running || m->resume_mode || !m->prepare_image_cb;
    // The model holds a pointer to a flag, so the value is read afresh on each draw and a null
    // pointer counts as no information.
    const bool info = m->system_media_info && *m->system_media_info != 0;
    if (m->media_key_required) {
        ImGui::TextColored(th->accent, "%s",
                           m->prepare_title && m->prepare_title[0] ? m->prepare_title
                                                                   : launcher_i18n_text("Game WAD"));
        help_mark(m->system_media_help && m->system_media_help[0]
                      ? m->system_media_help
                      : launcher_i18n_text("Select your original game file."));
        // An image still waiting for its key is shown ahead of the last imported path. Only with
        // neither does the line fall back to Ready or Not selected.
        const char* file = m->media_key_waiting_image[0] ? m->media_key_waiting_image : m->wad_import_path;
        if (file[0]) {
            ImGui::TextUnformatted(base_name(file));
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", file);
        } else if (launcher_model_rom_verified(m)) {
            ImGui::TextColored(th->good, "%s", launcher_i18n_text("Ready"));
        } else {
            ImGui::TextColored(th->text_muted, "%s", launcher_i18n_text("Not selected"));
        }
        if (m->media_key_waiting_image[0])
            media_help("Select the common key in Settings to finish importing this WAD.");
        ImGui::BeginDisabled(disabled);
        const char* button = m->prepare_button_label && m->prepare_button_label[0]
                                 ? m->prepare_button_label
                                 : launcher_i18n_text("Import NAND backup...");
        if (ImGui::Button(button, ImVec2(w, 34))) request_system_media(m, false, false);
        ImGui::EndDisabled();
        if (m->dlc_import_cb) draw_dlc_import(m, th, w);
        // The section for original system data appears only once the info flag is set, and only
        // for ports that can import a folder.
        if (m->system_media_folder_import && info) {
            gap(16);
            ImGui::Separator();
            ImGui::TextColored(th->accent, "%s", launcher_i18n_text("Original system data"));
            media_help(
                "Use an original console backup or extracted system folder. Matching console keys must "
                "be beside nand.bin or in its footer. Existing profiles and saves are preserved.");
            // The two flags keep the requests apart: false, true for the system backup here, true,
            // false for the folder, and false, false for the game file above.
            ImGui::BeginDisabled(disabled);
            if (ImGui::Button(launcher_i18n_text("Import system backup..."), ImVec2(w, 34)))
                request_system_media(m, false, true);
            if (ImGui::Button(launcher_i18n_text("Import extracted folder..."), ImVec2(w, 34)))
                request_system_media(m, true, false);
            ImGui::EndDisabled();
            if (m->system_media_status && m->system_media_status[0])
                wrapped(th->text_muted, m->system_media_status, w);
        }
    } else {
        ImGui::TextColored(th->accent, "%s", m->system_media_title);
        wrapped(th->text_muted,
                m->system_media_status && m->system_media_status[0]
                    ? m->system_media_status
                    : launcher_i18n_text("System files have not been imported."),
                w);
        if (m->system_media_help && m->system_media_help[0]) wrapped(th->text_muted, m->system_media_help, w);
        ImGui::BeginDisabled(disabled);
        if (ImGui::Button(launcher_i18n_text("Import NAND backup..."), ImVec2(w, 34)))
            request_system_media(m, false, false);
        // The port's flag is tested first, so without folder import the button is not drawn at
        // all.
        if (m->system_media_folder_import &&
            ImGui::Button(launcher_i18n_text("Import extracted folder..."), ImVec2(w, 34)))
            request_system_media(m, true, false);
        ImGui::EndDisabled();
        draw_system_media_keys(m, th, w);
    }
    // The line stays short, and the full reason is in the tooltip of the mark.
    if (m->media_notice[0]) {
        ImGui::TextColored(th->warn, "%s", launcher_i18n_text("Import failed"));
        help_mark(m->media_notice);
    }
    if (!m->media_key_required && m->prep_label[0]) wrapped(th->text_muted, m->prep_label, w);
    // Open from the start when an image is selected. The flag sets only the initial state, so a
    // player's later choice is kept, and TreePop is called only for an open node.
    if (info && ImGui::TreeNodeEx(launcher_i18n_text("System file details"),
                                  m->rom_selected ? ImGuiTreeNodeFlags_DefaultOpen : 0)) {
        wrapped(th->text_muted, m->rom_path, w);
        ImGui::TreePop();
    }
}

// The icon of the verdict, 1.35 lines high; a mark in its place when the picture is missing.
struct VerdictLook {
    // An untranslated literal; draw_verdict_block looks up the translation.
    const char* text;
    // Borrowed from the model's pictures and not freed here. Its name is 0 when the picture is
    // missing.
    const LauncherTexture* icon;
    ImVec4 colour;
};

VerdictLook verdict_look(const LauncherModel* m, const LauncherTheme* th) {
    // Tested before the verdict, so a value left from an earlier disc is not shown when nothing is
    // selected.
    if (!m->rom_selected) return {"No disc selected", &m->pictures.verdict_none, th->text_muted};
    switch (m->disc_verdict) {
    case 1: return {"Disc verified", &m->pictures.verdict_ok, th->good};
    case 2: return {"Disc verified (warnings)", &m->pictures.verdict_warn, th->warn};
    case 3: return {"Disc verification failed", &m->pictures.verdict_bad, kRefusalRed};
    // Shares its icon with the case of no disc; only the text and the warning colour tell them
    // apart.
    default: return {"Disc not recognized", &m->pictures.verdict_none, th->warn};
    }
}

} // namespace

// Keeps the name to a single path component, so joining it to the chosen folder stays in that
// folder. "game.iso" passes; "a/b.iso", "C:x" and ".." do not.
bool extracted_name_ok(const char* name) {
    if (!name || !name[0] || !strcmp(name, ".") || !strcmp(name, "..")) return false;
    return !strpbrk(name, "/\\:");
}

// Tries the exact name first and then scans the folder, without its subfolders, ignoring case. A
// single match becomes the ROM. Each failure after the argument check leaves its reason in
// media_notice and keeps the current ROM.
void extracted_folder_search(LauncherModel* m, const char* folder) {
    namespace fs = std::filesystem;
    if (!m || !folder || !folder[0] || !extracted_name_ok(m->extracted_image_name)) return;
    const char* name = m->extracted_image_name;
    std::error_code ec;
    const fs::path direct = fs::path(folder) / name;
    // An exact match settles the search, so other files that differ only in case do not make it
    // ambiguous. The error code overload reports a bad path as false instead of throwing.
    if (fs::is_regular_file(direct, ec)) {
        launcher_model_set_rom(m, direct.c_str());
        return;
    }
    fs::directory_iterator it(folder, ec), end;
    // A folder that cannot be opened is reported as such, not as one that lacks the file.
    if (ec) {
        snprintf(m->media_notice, sizeof m->media_notice, "%s", "The extracted folder could not be read.");
        return;
    }
    std::string found;
    for (; it != end; it.increment(ec)) {
        if (ec) {
            snprintf(m->media_notice, sizeof m->media_notice, "%s",
                     "The extracted folder could not be read.");
            return;
        }
        // Lets "GAME.ISO" match "game.iso" on file systems that tell upper and lower case apart.
        if (strcasecmp(it->path().filename().c_str(), name) != 0) continue;
        // A separate error code, so one entry that cannot be examined is skipped and not mistaken
        // for a failure to read the folder.
        std::error_code fe;
        if (!fs::is_regular_file(it->path(), fe)) continue; // a link counts when it leads to a file
        // Directory order is unspecified, so taking the first of two matches could pick a
        // different file each time. The player is asked to decide instead.
        if (!found.empty()) {
            snprintf(m->media_notice, sizeof m->media_notice,
                     "This folder contains more than one file named %s. Select the intended file directly.",
                     name);
            return;
        }
        found = it->path().string();
    }
    if (found.empty()) {
        snprintf(m->media_notice, sizeof m->media_notice, "The extracted folder does not contain %s.", name);
        return;
    }
    launcher_model_set_rom(m, found.c_str());
}

void draw_disc_selector(LauncherModel* m, const LauncherTheme* th, float w, bool framed) {
    // A locked disc or a game with fewer than two discs has nothing to choose, so callers need no
    // test of their own.
    if (!m || m->disc_locked || launcher_model_disc_count(m) < 2) return;
    const int selected = launcher_model_disc_selected(m);
    auto combo = [&](float width) {
        ImGui::SetNextItemWidth(width);
        // A negative index means no disc is selected and gives an empty preview.
        const char* preview = selected >= 0 ? launcher_model_disc_label(m, selected) : "";
        if (ImGui::BeginCombo("##disc_selection", preview)) {
            for (int i = 0; i < launcher_model_disc_count(m); ++i) {
                // Labels may repeat between discs; the index keeps their widget IDs apart.
                ImGui::PushID(i);
                if (ImGuiCompat::Selectable(launcher_model_disc_label(m, i), i == selected))
                    launcher_model_select_disc(m, i);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    };
    if (framed) {
        gap(10);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        // Frame height plus 8 above and 8 below: 20 gives 36.
        const float h = ImGui::GetFrameHeight() + 16;
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const float rounding = ImGui::GetStyle().ChildRounding;
        // Drawn before the label and the combo, because later calls to the draw list land on top.
        dl->AddRectFilled(p, ImVec2(p.x + w, p.y + h), ImGui::GetColorU32(th->panel_hovered), rounding);
        dl->AddRect(p, ImVec2(p.x + w, p.y + h), ImGui::GetColorU32(th->border), rounding);
        const ImVec2 start = ImGui::GetCursorPos();
        const char* label = launcher_i18n_text("Disc to boot");
        // The extra frame padding lines the label up with the text inside the combo box.
        ImGui::SetCursorPos(ImVec2(start.x + 12, start.y + 8 + ImGui::GetStyle().FramePadding.y));
        ImGui::TextColored(th->text_muted, "%s", label);
        // Margins of 12 on both sides of the label: a label of 80 puts the combo at 104, and a
        // width of 300 leaves it 184 with 12 free on the right.
        const float after = 12 + ImGui::CalcTextSize(label).x + 12;
        ImGui::SetCursorPos(ImVec2(start.x + after, start.y + 8));
        combo(std::max(1.0f, w - after - 12));
        ImGui::SetCursorPos(ImVec2(start.x, start.y + h));
        // Moving the cursor alone does not enlarge the window's content, so an empty item is
        // submitted below the frame.
        ImGui::Dummy(ImVec2(w, 0));
    } else {
        ImGui::TextColored(th->text_muted, "%s", launcher_i18n_text("Disc Selection"));
        gap(4);
        combo(w);
        gap(10);
    }
}

// Draws the verdict line, the checklist and the disc note, in that order. with_selector adds the
// plain disc combo under the verdict, and reveal_note allows a request to scroll to the note.
void draw_verdict_block(LauncherModel* m, const LauncherTheme* th, float w, bool with_selector,
                        bool reveal_note) {
    if (!m) return;
    const VerdictLook look = verdict_look(m, th);
    const char* text = launcher_i18n_text(look.text);
    const float icon_h = 1.35f * ImGui::GetTextLineHeight();
    const LauncherTexture& icon = *look.icon;
    // Keeps the picture's proportions: a 20 pixel line gives a height of 27, and a 64 by 32 icon
    // becomes 54 wide. The height test avoids dividing by zero, and a missing icon gets a square.
    const float icon_w =
        icon.name && icon.height > 0 ? icon_h * float(icon.width) / float(icon.height) : icon_h;
    const float text_w = ImGui::CalcTextSize(text).x;
    const float x0 = ImGui::GetCursorPosX();
    const float y0 = ImGui::GetCursorPosY();
    ImGui::SetCursorPosX(x0 + std::max(0.0f, (w - (icon_w + 6 + text_w)) / 2));
    if (icon.name) {
        ImGui::Image(ImTextureID(intptr_t(icon.name)), ImVec2(icon_w, icon_h));
    } else if (m->rom_selected) {
        // The mark is one line high and is centred in the taller icon box. The cursor then goes
        // back and a dummy fills the whole box, so the text lands where it would beside a real
        // icon.
        const ImVec2 at = ImGui::GetCursorPos();
        ImGui::SetCursorPos(ImVec2(at.x + (icon_h - ImGui::GetTextLineHeight()) / 2,
                                   at.y + (icon_h - ImGui::GetTextLineHeight()) / 2));
        state_mark(m->disc_verdict == 1, th, nullptr);
        ImGui::SetCursorPos(at);
        ImGui::Dummy(ImVec2(icon_w, icon_h));
    } else {
        ImGui::Dummy(ImVec2(icon_w, icon_h));
    }
    ImGui::SameLine(0, 6);
    // Centres the text on the icon: (27 - 20) / 2 = 3.5 pixels down.
    ImGui::SetCursorPosY(y0 + (icon_h - ImGui::GetTextLineHeight()) / 2);
    ImGui::TextColored(look.colour, "%s", text);
    // The text row is shorter than the icon, so the next row is pushed below whichever reaches
    // further down.
    ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), y0 + icon_h + ImGui::GetStyle().ItemSpacing.y));
    gap(8);
    if (with_selector) draw_disc_selector(m, th, w, false);

    const char* dash = "\xE2\x80\x94";
    const bool selected = m->rom_selected != 0;
    const bool disc = selected; // a disc is chosen once its image is
    if (ImGui::BeginTable("verdict_checklist", 3)) {
        // Widens with the translated label: text of 90 gives 108, while short labels keep the
        // minimum of 96.
        const float k = std::max(96.0f, ImGui::CalcTextSize(launcher_i18n_text("ISO header")).x + 18);
        ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, k);
        ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("m", ImGuiTableColumnFlags_WidthFixed, 28);
        const bool region_known = m->disc_region[0] != 0;
        // Profiles with a region check compare the image by region alone, so they show two rows
        // and no serial.
        if (m->profile && m->profile->disc_region_check) {
            kv_row("Region", disc && region_known ? m->disc_region : dash, th, selected, region_known,
                   nullptr);
            kv_row("Disc image", disc ? (m->disc_region_ok ? "Matches" : "Mismatch") : dash, th, selected,
                   m->disc_region_ok, nullptr);
        } else if (disc) {
            // A serial that the model refuses is drawn in red; null leaves the colour to kv_row.
            kv_row("Serial", m->disc_serial[0] ? m->disc_serial : dash, th, true,
                   launcher_model_disc_serial_ok(m),
                   launcher_model_disc_serial_refused(m) ? &kRefusalRed : nullptr);
            kv_row("Region", region_known ? m->disc_region : dash, th, true, region_known, nullptr);
            kv_row("ISO header", m->disc_region_ok ? "OK" : "Mismatch", th, true, m->disc_region_ok, nullptr);
        } else {
            // With no disc chosen the same three rows stay, filled with dashes, so the table does
            // not jump when one is selected.
            kv_row("Serial", dash, th, false, false, nullptr);
            kv_row("Region", dash, th, false, false, nullptr);
            kv_row("ISO header", dash, th, false, false, nullptr);
        }
        // An extra row, present only when the setup has refused this disc.
        if (launcher_model_disc_refused_by_setup(m))
            kv_row("Disc image", "Not the image this build was made from", th, true, false, &kRefusalRed);
        if (!selected)
            kv_row("SBI File", dash, th, false, false, nullptr);
        else if (m->disc_sbi_state == 2)
            kv_row("SBI File", "OK", th, true, true, nullptr);
        else if (m->disc_sbi_state == 1)
            kv_row("SBI File", "Missing", th, true, false, nullptr);
        else
            kv_row("SBI File", "N/A", th, m->disc_sbi_state != 0, false, nullptr);
        if (m->netplay_enabled && selected) {
            // The row needs a track count or a layout note. With a note but no count it shows a
            // dash, and with neither it is left out.
            char tracks[16];
            snprintf(tracks, sizeof tracks, "%d", m->disc_track_count);
            if (m->disc_track_count > 0)
                kv_row("Tracks", tracks, th, true, m->disc_tracks_ok, nullptr);
            else if (m->disc_layout_note[0])
                kv_row("Tracks", dash, th, true, m->disc_tracks_ok, nullptr);
        }
        ImGui::EndTable();
    }

    char note[256];
    bool serious = false;
    launcher_model_disc_note(m, note, sizeof note, &serious);
    // The model is asked only when the caller allows a reveal.
    const bool reveal = reveal_note && launcher_model_disc_note_reveal(m);
    if (note[0]) {
        gap(4);
        // Taken before the text is drawn, as a wrapped note's lower edge is known only afterwards.
        // Both edges are screen coordinates for the view that does the scrolling.
        const float top = ImGui::GetCursorScreenPos().y;
        wrapped(serious ? kRefusalRed : th->warn, note, w);
        if (reveal) {
            m->home_page.disc_note_top = top;
            m->home_page.disc_note_bottom = ImGui::GetItemRectMax().y;
            m->home_page.disc_note_reveal = 1;
        }
    }
}

// With fill the child takes all the space that is left; otherwise its height follows its content.
void draw_game_panel(LauncherModel* m, const LauncherTheme* th, bool fill) {
    const ImGuiChildFlags flags =
        fill ? ImGuiChildFlags_Borders : ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY;
    ImGuiCompat::BeginChild("game", ImVec2(0, 0), flags);
    // Measured inside the child, so borders and padding are already taken off the width the
    // layouts receive.
    const float w = ImGui::GetContentRegionAvail().x;
    if (m->system_media_title)
        draw_system_media_layout(m, th, w);
    else if (m->rom_sources)
        draw_rom_source_layout(m, th, w);
    else
        draw_cartridge_layout(m, th, w);
    // ImGui requires this call after each BeginChild, whatever that returned, so the layouts above
    // return into this function instead of leaving the panel themselves.
    ImGuiCompat::EndChild();
}
