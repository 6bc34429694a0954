// The video panel: the display rows of the settings record, each shown only when the port offers its
// feature. A description that offers the larger features gets the full list; one with only a few switches
// gets the compact one, where VSync is a checkbox.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/settings/settings_panels.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

constexpr float kButtonHeight = 30;
constexpr float kExperimentalGap = 8;
constexpr float kHdFolderGap = 14;
constexpr float kBrowseWidth = 78;

const char* tr(const char* text) {
    return launcher_i18n_text(text);
}

// The last item's tooltip after the normal hover delay, also while it is disabled when asked.
void tip(const char* text, bool when_disabled = false) {
    // The text is translated here, so callers pass the untranslated wording. A null text means no
    // tooltip, which lets rows without help call this unconditionally.
    const int flags =
        ImGuiHoveredFlags_ForTooltip | (when_disabled ? ImGuiHoveredFlags_AllowWhenDisabled : 0);
    if (text && ImGuiCompat::IsItemHovered(flags)) ImGui::SetTooltip("%s", tr(text));
}

void checkbox_row(LauncherModel* m, const LauncherTheme* th, const char* label, const char* id, int value,
                  void (*toggle)(LauncherModel*), const char* tooltip = nullptr) {
    // The width given to the label is the frame height, because an ImGui checkbox without visible
    // text is a square of that size.
    row_label_right(label, th, ImGui::GetFrameHeight());
    // `on` only lets ImGui report the click; the stored value is changed by `toggle`, which flips
    // it. The next frame reads the setting again.
    bool on = value != 0;
    if (ImGui::Checkbox(id, &on)) toggle(m);
    tip(tooltip);
}

// A cycle button of the widest label's width; a press advances the cycle. Returns the button's width.
float cycle_row(LauncherModel* m, const LauncherTheme* th, const char* label, const char* id,
                void (*cycle)(LauncherModel*), const char* (*label_of)(const LauncherModel*),
                const char* tooltip = nullptr) {
    const float w = settings_cycle_w(m, label, th, cycle, label_of);
    row_label_right(label, th, w);
    // The ID comes from `id` or, failing that, from the label, and the "###cycle" part below keeps
    // it independent of the value shown. Without that the button would become a new item at each
    // press. Two rows with the same label in one window would need different ids.
    ImGui::PushID(id ? id : label);
    const std::string text = std::string(tr(label_of(m))) + "###cycle";
    if (ImGui::Button(text.c_str(), ImVec2(w, kButtonHeight))) cycle(m);
    // Asks for the tooltip on disabled buttons too, since rewind_rows draws its cycles inside a
    // disabled block.
    tip(tooltip, true);
    ImGui::PopID();
    return w;
}

float widest_label(const SettingsChoice* choices, int count) {
    float widest = 0;
    // Each call takes the widest width so far and returns the new one, so the result is the
    // maximum over the first `count` choices. An empty list gives 0.
    for (int i = 0; i < count; ++i)
        widest = settings_measure_label(choices[i].label, widest);
    return widest;
}

// A combo of the choices fitted to its widest one; returns the chosen value, or `none` when nothing was
// chosen this frame.
int choice_combo(const LauncherTheme* th, const char* label, const char* id, const char* preview,
                 const SettingsChoice* choices, int count, int current, const char* tooltip,
                 bool tooltip_when_disabled, int none = -1000) {
    // The width is fitted to all the choices offered and not to the current one, so the combo
    // keeps its size when the selection changes.
    const float w = settings_fit_w(label, th, widest_label(choices, count), true);
    row_label_right(label, th, w);
    ImGui::SetNextItemWidth(w);
    // `none` must differ from every value in the list. The callers rely on the default and compare
    // with -1000 before they store anything.
    int chosen = none;
    // The list opens with the frame's padding above its first choice, not the panels' wide padding, which
    // would show as an empty first row.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding,
                        ImVec2(ImGui::GetStyle().WindowPadding.x, ImGui::GetStyle().FramePadding.y));
    // The list's window takes its padding when it is opened, so the style is needed around this
    // call only. It is popped before the choices are drawn and in both outcomes, while EndCombo
    // belongs only to a list that is open.
    const bool open = ImGui::BeginCombo(id, preview);
    ImGui::PopStyleVar();
    if (open) {
        // Choosing the entry that is already current also returns its value, so a caller may be
        // asked to store the same value again.
        for (int i = 0; i < count; ++i)
            if (ImGuiCompat::Selectable(tr(choices[i].label), choices[i].value == current))
                chosen = choices[i].value;
        ImGui::EndCombo();
    }
    tip(tooltip, tooltip_when_disabled);
    return chosen;
}

// The count cuts the list from its end, so the choice that depends on variable refresh has to be
// the fourth entry of kVsyncChoices.
int vsync_choice_count(const LauncherModel* m) {
    return m->vrr_offered ? 4 : 3;
}

float vsync_combo_width(const LauncherModel* m, const LauncherTheme* th) {
    return settings_fit_w("VSync", th, widest_label(kVsyncChoices, vsync_choice_count(m)), true);
}

const char* const kVsyncTip =
    "VRR: software-paced presentation for variable-refresh displays.\nOn: the swap waits for the panel — no "
    "tearing.\nOff: swap immediately — lowest display latency, may tear.\nAdaptive: vsync while the game "
    "keeps "
    "up, immediate when it drops below the refresh rate.\n\nThe runtime still paces frames to the console's "
    "own "
    "rate either way, so Off does not run the game fast.";
const char* const kVsyncCheckboxTip =
    "On: the swap waits for the panel — no tearing.\nOff: swap immediately — lowest display latency, may "
    "tear.\n\nThe runtime still paces frames to the console's own rate either way, so Off does not run the "
    "game "
    "fast.";
const char* const kFrameBlendTip =
    "Average each frame with the previous one.\nSteadies alternate-frame flicker transparency\n(thrusters, "
    "explosions) as a CRT would; costs a\nlittle motion ghosting.";

// One of these features is enough for the full list. VSync, integer scaling, run-ahead, frame
// blending and the HD pack are left out because compact_rows can show them as well. A new row that
// exists only in full_rows needs its flag here, or a port offering nothing else would never show
// it.
bool full_layout(const LauncherModel* m) {
    return m->window_size_offered || m->renderer_choice_offered || m->supersampling_offered ||
           m->automatic_quality_offered || m->antialiasing_offered || m->texture_filter_offered ||
           m->screen_kind_offered || m->scanlines_offered || m->fmv_filter_offered ||
           m->interpolation_offered || m->skip_fmv_offered || m->rewind_offered;
}

// The checkbox disappears on an explicit request or when the profile sets display_controls. It
// concerns only the last fallback in filter_rows, not the two cycles tried before it.
bool linear_filter_hidden(const LauncherModel* m) {
    return m->hide_linear_filter || (m->profile && m->profile->display_controls);
}

// Scaling filter, else texture filtering (full layout only), else the linear-filter checkbox.
void filter_rows(LauncherModel* m, const LauncherTheme* th, bool full) {
    // At most one filter row is drawn, and the first match wins. A port that offers both sharp
    // fractional scaling and texture filtering shows only the scaling filter.
    if (m->sharp_fractional_offered)
        cycle_row(m, th, "Scaling filter", nullptr, launcher_model_cycle_scaling_filter,
                  launcher_model_scaling_filter_label);
    else if (full && m->texture_filter_offered)
        cycle_row(m, th, "Texture filtering", nullptr, launcher_model_toggle_texture_filter,
                  launcher_model_texture_filter_label);
    else if (!linear_filter_hidden(m))
        checkbox_row(m, th, "Linear filtering", "##filter", m->settings.linear_filtering,
                     launcher_model_toggle_filter);
}

void screen_layout_row(LauncherModel* m, const LauncherTheme* th) {
    if (m->display_layout_count > 0)
        cycle_row(m, th, "Screen layout", "screen_layout", launcher_model_cycle_display_layout,
                  launcher_model_display_layout_label);
}

void frame_blend_row(LauncherModel* m, const LauncherTheme* th) {
    if (m->frame_blend_offered)
        checkbox_row(m, th, "Frame blending", "##frame_blend", m->settings.frame_blend,
                     launcher_model_toggle_frame_blend, kFrameBlendTip);
}

void affine_row(LauncherModel* m, const LauncherTheme* th) {
    if (m->affine_filter_offered)
        checkbox_row(m, th, "Affine background smoothing", "##affine_filter", m->settings.affine_filter,
                     launcher_model_toggle_affine_filter);
}

void renderer_row(LauncherModel* m, const LauncherTheme* th) {
    // Renderer names come from the model and are measured and drawn as they are, without
    // translation.
    float widest = 0;
    const int count = launcher_model_renderer_count(m);
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, ImGui::CalcTextSize(launcher_model_renderer_label_at(m, i)).x);
    const float w = settings_fit_w("Renderer", th, widest, true);
    row_label_right("Renderer", th, w);
    ImGui::SetNextItemWidth(w);
    if (ImGui::BeginCombo("##renderer", launcher_model_renderer_label(m))) {
        for (int i = 0; i < count; ++i) {
            const char* item = launcher_model_renderer_label_at(m, i);
            // An empty name is skipped, but `i` still counts it, so the index stored stays the one
            // the model uses. With entry 1 empty, the second visible choice stores 2.
            if (!item || !item[0]) continue;
            ImGui::PushID(i);
            if (ImGuiCompat::Selectable(item, i == m->settings.renderer_index))
                launcher_model_set_renderer(m, i);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (ImGuiCompat::IsItemHovered(ImGuiHoveredFlags_ForTooltip))
        ImGui::SetTooltip("%s", launcher_model_renderer_label(m));
    // The note is optional. Null and empty text both draw nothing and take up no line.
    if (const char* note = launcher_model_renderer_note(m); note && note[0])
        ImGui::TextColored(th->text_muted, "%s", note);
}

void internal_resolution_row(LauncherModel* m, const LauncherTheme* th) {
    float widest = 0;
    const int count = launcher_model_internal_resolution_count(m);
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, ImGui::CalcTextSize(launcher_model_internal_resolution_label_at(m, i)).x);
    const float w = settings_fit_w("Internal resolution", th, widest, true);
    row_label_right("Internal resolution", th, w);
    ImGui::SetNextItemWidth(w);
    // The current index is asked of the model, as is the label in the closed combo; this row does
    // not read the settings record itself.
    const int current = launcher_model_internal_resolution_index(m);
    if (ImGui::BeginCombo("##internal_resolution", launcher_model_internal_resolution_label(m))) {
        for (int i = 0; i < count; ++i) {
            const char* item = launcher_model_internal_resolution_label_at(m, i);
            if (!item || !item[0]) continue;
            ImGui::PushID(i);
            // The pushed index keeps entries with equal labels apart, and the same index goes to
            // the model, so skipped entries do not shift the numbering.
            if (ImGuiCompat::Selectable(item, i == current)) launcher_model_set_internal_resolution(m, i);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    // The combo is closed by now, so the tooltip belongs to the combo's own box and not to an
    // entry of its list.
    tip("Renders the game at this height, not an upscale.\nCost grows with the square of the scale.\nMatch "
        "display uses your monitor's full resolution.\nApplies when the game starts.\nAuto renders at your "
        "monitor's resolution and steps down\nwhen the game would miss frames, then back up.\nNetplay: your "
        "view only; other players are unaffected.");
    if (const char* note = launcher_model_internal_resolution_note(m); note && note[0]) {
        ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
        ImGui::TextWrapped("%s", note);
        ImGui::PopStyleColor();
    }
}

void fmv_filter_row(LauncherModel* m, const LauncherTheme* th) {
    // The real cycle is shown unless antialiasing is both offered and set to 0. A port that does
    // not offer antialiasing keeps a working filter row, whatever value the record holds for it.
    if (!(m->antialiasing_offered && m->settings.anti_aliasing == 0)) {
        cycle_row(m, th, "FMV filtering", "fmv_filter", launcher_model_cycle_fmv_filter,
                  launcher_model_fmv_filter_label);
        return;
    }
    // Without antialiasing video is shown with hard pixels whatever filter is stored.
    const float w = settings_cycle_w(m, "FMV filtering", th, launcher_model_cycle_fmv_filter,
                                     launcher_model_fmv_filter_label);
    row_label_right("FMV filtering", th, w);
    ImGui::PushID("fmv_filter");
    ImGui::BeginDisabled();
    ImGui::Button(tr("Nearest"), ImVec2(w, kButtonHeight));
    ImGui::EndDisabled();
    tip("Antialiasing is off, so video is presented with hard pixels.", true);
    ImGui::PopID();
}

void scanline_rows(LauncherModel* m, const LauncherTheme* th) {
    row_label("Scanlines", th);
    bool on = m->settings.scanlines != 0;
    if (ImGui::Checkbox("##scanlines", &on)) launcher_model_toggle_scanlines(m);
    tip("Darkens the gaps between display lines for a CRT look.\nApplied at the console's own scanline "
        "pitch; "
        "cleanest when the\nwindow is at least twice the console's line count tall.");
    // Reads the setting after the checkbox, so the strength row follows the switch within the same
    // frame.
    if (!m->settings.scanlines) return;
    row_label("Scanline strength", th);
    ImGui::PushID("scanline_strength");
    // The slider works in whole percent from 1 to 100. Zero is not on it, because turning the
    // effect off is the checkbox's job.
    int pct = launcher_model_scanline_strength_pct(m);
    ImGui::SetNextItemWidth(150);
    if (ImGui::SliderInt("##scanline_strength", &pct, 1, 100, "%d%%"))
        launcher_model_set_scanline_strength_pct(m, pct);
    ImGui::PopID();
}

void interpolation_rows(LauncherModel* m, const LauncherTheme* th) {
    checkbox_row(m, th, "Frame interpolation", "##fi", m->settings.frame_interpolation,
                 launcher_model_toggle_frame_interp);
    // The target matters only while interpolation is on, so its row is hidden otherwise. The
    // stored target is left alone and returns with the switch.
    if (m->settings.frame_interpolation)
        cycle_row(m, th, "Presentation target", nullptr, launcher_model_cycle_interp_fps,
                  launcher_model_interp_fps_label);
}

void vsync_combo_row(LauncherModel* m, const LauncherTheme* th) {
    // When something forces VSync off, the replacement row has been drawn already. Going on would
    // add a second VSync row whose choice has no effect for now.
    if (draw_vsync_overridden_row(m, th)) return;
    const int chosen =
        choice_combo(th, "VSync", "##vsync_mode", tr(launcher_model_vsync_label(m)), kVsyncChoices,
                     vsync_choice_count(m), m->settings.vsync, kVsyncTip, false);
    if (chosen != -1000) launcher_model_set_vsync(m, chosen);
}

void vsync_checkbox_row(LauncherModel* m, const LauncherTheme* th) {
    if (draw_vsync_overridden_row(m, th)) return;
    // The compact list has only two states for a setting with several modes. Each stored mode
    // other than 2 is shown as ticked, so an adaptive or variable-refresh value also reads as on.
    checkbox_row(m, th, "VSync", "##vsync", m->settings.vsync != 2, launcher_model_toggle_vsync,
                 kVsyncCheckboxTip);
}

void rewind_rows(LauncherModel* m, const LauncherTheme* th) {
    checkbox_row(
        m, th, "Rewind", "##rewind_enabled", m->settings.rewind_enabled, launcher_model_toggle_rewind_enabled,
        "Preview earlier moments and continue from one (F8, or Select+R3).\nTurning rewind off clears "
        "the stored history.");
    // Read after the checkbox: unticking it disables the two cycles in the same frame.
    ImGui::BeginDisabled(!m->settings.rewind_enabled);
    cycle_row(
        m, th, "Rewind buffer", nullptr, launcher_model_cycle_rewind_depth, launcher_model_rewind_depth_label,
        "How many local rewind snapshots to keep (50 / 100 / 150 / 200).\nKeeping more history uses more "
        "memory.\nTakes effect on the next launch.");
    cycle_row(
        m, th, "Rewind interval", nullptr, launcher_model_cycle_rewind_interval,
        launcher_model_rewind_interval_label,
        "Frames between rewind snapshots (1 / 4 / 8 / 12 / 15 / 30).\nSmaller intervals give finer control "
        "when choosing a moment.\nTakes effect on the next launch.");
    ImGui::EndDisabled();
}

// The last component of the HD-pack folder, after its last "/" or "\".
const char* last_component(const char* folder) {
    // Keeps moving past each separator, so the last one decides: "packs/nes/hires" gives "hires",
    // and a name without separators comes back whole. The result points into the argument and
    // lives only as long as that text.
    const char* tail = folder;
    for (const char* c = folder; *c; ++c)
        if (*c == '/' || *c == '\\') tail = c + 1;
    return tail;
}

void hd_textures_row(LauncherModel* m, const LauncherTheme* th) {
    bool on = m->settings.hdpack_enabled != 0;
    if (ImGui::Checkbox(tr("HD textures"), &on)) launcher_model_toggle_hdpack(m);
    ImGui::SameLine(0, kHdFolderGap);
    const char* folder = m->settings.hdpack_dir;
    char shown[192];
    // The full list shows just the folder's own name, cut from the left if it does not fit. The
    // whole path is in the tooltip, which is left out when no folder is set.
    elide_left(folder[0] ? last_component(folder) : tr("(none selected)"), ImGui::GetContentRegionAvail().x,
               shown, sizeof shown);
    ImGui::TextColored(th->text_muted, "%s", shown);
    if (folder[0] && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", folder);
}

void hd_pack_compact_row(LauncherModel* m, const LauncherTheme* th) {
    bool on = m->settings.hdpack_enabled != 0;
    if (ImGui::Checkbox(tr("HD texture pack"), &on)) launcher_model_toggle_hdpack(m);
    ImGui::SameLine(0, kHdFolderGap);
    // Measured after SameLine, so both values describe the space to the right of the checkbox.
    // With row_x 180 and 400 available, the button of 78 starts at 502 and ends at the panel's
    // right edge.
    const float row_x = ImGui::GetCursorPosX(), avail = ImGui::GetContentRegionAvail().x;
    const char* folder = m->settings.hdpack_dir;
    char shown[512];
    // The text leaves room for the button and a gap, but gets at least 50 so that something of the
    // path stays visible in a narrow panel.
    elide_left(folder[0] ? folder : tr("(not set)"), std::max(50.0f, avail - kBrowseWidth - th->space_s),
               shown, sizeof shown);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(th->text_muted, "%s", shown);
    ImGui::SameLine();
    ImGui::SetCursorPosX(row_x + avail - kBrowseWidth);
    if (ImGui::Button(tr("Browse"), ImVec2(kBrowseWidth, kButtonHeight)))
        ui_pick_folder(m, tr("Select HD pack folder (contains hires.txt)"), [m](const char* chosen) {
            // A null answer keeps the folder already set. Choosing a folder does not tick the
            // checkbox here; this callback passes on the folder alone.
            if (chosen) launcher_model_set_hdpack_dir(m, chosen);
        });
}

void full_rows(LauncherModel* m, const LauncherTheme* th) {
    // A port with its own list of window sizes gets that instead of the scale, so the two ways of
    // sizing the window never appear together.
    if (m->window_size_offered)
        cycle_row(m, th, "Window size", nullptr, launcher_model_cycle_window_size,
                  launcher_model_window_size_label);
    else
        row_window_scale(m, th);
    if (m->integer_scale_offered)
        checkbox_row(m, th, "Integer scaling", "##intscale", m->settings.integer_scale,
                     launcher_model_toggle_integer_scale);
    if (launcher_model_renderer_offered(m)) renderer_row(m, th);
    // Asks the model itself whether the rows are offered, and draws nothing if not. The same holds
    // for the layout, blending and affine helpers below, which is why they are called without a
    // condition.
    draw_render_pipeline_controls(m, th);
    if (m->automatic_quality_offered) {
        checkbox_row(m, th, "Automatic quality", "##automatic_quality", m->settings.automatic_quality,
                     launcher_model_toggle_automatic_quality);
        ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
        ImGui::TextWrapped(
            "%s", tr("When enabled, resolution and SSAA are targets. The game may lower them to keep "
                     "up. Gameplay Graphics settings show the current quality."));
        ImGui::PopStyleColor();
    }
    // Both settings raise the rendering resolution, so only one is shown, and the internal
    // resolution wins when both are offered.
    if (launcher_model_internal_resolution_offered(m))
        internal_resolution_row(m, th);
    else if (m->supersampling_offered)
        cycle_row(
            m, th, "Supersampling", "supersampling", launcher_model_cycle_supersampling,
            launcher_model_supersampling_label,
            "Internal-resolution SSAA.\nOffline: full software/GL supersampling.\nNetplay (OpenGL): present "
            "quality via GPU FBO;\nCPU VRAM authority stays at 1x for snaps/digests.");
    row_fullscreen(m, th);
    screen_layout_row(m, th);
    draw_aspect_row(m, th);
    filter_rows(m, th, true);
    frame_blend_row(m, th);
    if (m->antialiasing_offered)
        cycle_row(m, th, "Antialiasing", "antialiasing", launcher_model_cycle_aa, launcher_model_aa_label);
    if (m->fmv_filter_offered) fmv_filter_row(m, th);
    affine_row(m, th);
    draw_shader_row(m, th);
    if (m->screen_kind_offered)
        cycle_row(m, th, "Screen model", nullptr, launcher_model_cycle_screen_kind,
                  launcher_model_screen_kind_label);
    if (m->scanlines_offered) scanline_rows(m, th);
    // Where the player can choose a renderer, interpolation is hidden for the one at index 0.
    // Without a choice of renderer the index is ignored and the offer alone decides.
    if (m->interpolation_offered && (!m->renderer_choice_offered || m->settings.renderer_index != 0))
        interpolation_rows(m, th);
    if (m->vsync_offered) vsync_combo_row(m, th);
    if (m->skip_fmv_offered)
        checkbox_row(m, th, "Skip FMVs", "##skipfmv", m->settings.skip_fmv, launcher_model_toggle_skip_fmv);
    if (m->rewind_offered) rewind_rows(m, th);
    if (m->run_ahead_offered) row_run_ahead(m, th);
    if (m->hdpack_offered) hd_textures_row(m, th);
}

// Shows only rows that need none of the features in full_layout. VSync becomes a checkbox here,
// and the HD pack row carries its own Browse button, which the full list does not have.
void compact_rows(LauncherModel* m, const LauncherTheme* th) {
    row_window_scale(m, th);
    draw_render_pipeline_controls(m, th);
    row_fullscreen(m, th);
    screen_layout_row(m, th);
    draw_aspect_row(m, th);
    if (m->integer_scale_offered)
        checkbox_row(m, th, "Integer scaling", "##intscale", m->settings.integer_scale,
                     launcher_model_toggle_integer_scale);
    filter_rows(m, th, false);
    affine_row(m, th);
    frame_blend_row(m, th);
    if (m->run_ahead_offered) row_run_ahead(m, th);
    if (m->vsync_offered) vsync_checkbox_row(m, th);
    draw_shader_row(m, th);
    if (m->hdpack_offered) hd_pack_compact_row(m, th);
}

} // namespace

void panel_video_draw(LauncherModel* m, const LauncherTheme* th) {
    // With no optional rows in a two-column page the panel fills the space it is given and ignores
    // the mouse wheel. In a single column, or with optional rows, it grows with its content, so
    // that no row is cut off where it could not be scrolled to.
    const bool grows = panel_video_optional_rows(m) || !m->settings_page.two_columns;
    ImGuiCompat::BeginChild("disp", ImVec2(0, 0),
                            ImGuiChildFlags_Borders | (grows ? ImGuiChildFlags_AutoResizeY : 0),
                            grows ? 0 : ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    draw_display_controls(m, th);
    ImGuiCompat::EndChild();
}

void draw_display_controls(LauncherModel* m, const LauncherTheme* th) {
    // Tested here and not only in the panel, because this function can be called without it.
    if (!m) return;
    eyebrow_tracked(tr("DISPLAY"));
    // These groups come in addition to the ordinary list, which still follows below. The
    // resolution package is left out when the model offers its own resolution row, and the PGXP
    // package when it has a page of its own, so neither setting appears twice.
    if (g_psx_compact_settings) {
        if (!launcher_model_internal_resolution_offered(m))
            psx_package_group(m, "psx.enhancement.internal-resolution");
        psx_runtime_rows(m, "display", "Picture", nullptr, true);
        if (!psx_has_pgxp_page(m)) psx_package_group(m, "psx.enhancement.pgxp");
    }
    // Such a host gets the fullscreen row alone; neither of the two lists is drawn for it.
    if (is_ps2_host(m)) {
        row_fullscreen(m, th);
        return;
    }
    if (full_layout(m))
        full_rows(m, th);
    else
        compact_rows(m, th);
}

void row_window_scale(LauncherModel* m, const LauncherTheme* th) {
    const int scale = m->settings.window_scale;
    // A stored scale outside the list (the in-game menu goes up to 8) is shown as it is and kept until the
    // player picks one.
    char outside[16];
    snprintf(outside, sizeof outside, "%dx", scale);
    // The list holds 1x to 6x, so scale 3 is entry 2. Values below 2, zero and negatives included,
    // read "1x", which also keeps the index from going below the array. A stored 8 shows "8x" and
    // marks no entry in the list.
    const char* preview = scale < 2 ? "1x" : scale <= 6 ? tr(kScaleChoices[scale - 1].label) : outside;
    // In fullscreen the scale has no effect, so the combo is greyed but keeps showing the stored
    // value. Its tooltip is asked for in the disabled state too, because that is when it explains
    // the most.
    ImGui::BeginDisabled(m->settings.fullscreen != 0);
    const int chosen = choice_combo(th, "Window scale", "##window_scale", preview, kScaleChoices, 6, scale,
                                    "Window scale applies to windowed mode only.", true);
    ImGui::EndDisabled();
    if (chosen != -1000) launcher_model_set_scale(m, chosen);
}

void row_fullscreen(LauncherModel* m, const LauncherTheme* th) {
    const int chosen = choice_combo(th, "Fullscreen", "##fullscreen", tr(launcher_model_fullscreen_label(m)),
                                    kFullscreenChoices, 3, m->settings.fullscreen, nullptr, false);
    if (chosen != -1000) launcher_model_set_fullscreen(m, chosen);
}

void row_run_ahead(LauncherModel* m, const LauncherTheme* th) {
    const int frames = m->settings.run_ahead;
    // The stored depth doubles as an index into the five choices, so it is checked against 0 to 4
    // first. A value outside that range gives an empty preview instead of reading past the array.
    const char* preview = frames >= 0 && frames <= 4 ? kRunAheadChoices[frames].label : "";
    const int chosen = choice_combo(
        th, "Run-ahead", "##run_ahead", tr(preview), kRunAheadChoices, 5, frames,
        "Emulate ahead and show a frame from the future, so\nthe game's own input lag is hidden. Each "
        "frame of depth\ncosts one extra emulated frame -- start at 1.\n\nLocal only: the runtime "
        "turns it off during netplay,\nwhere a peer's input cannot be predicted.",
        false);
    // Called on every draw, with the stored depth when nothing was chosen, so the setter has to
    // cope with being given the same value again and again.
    launcher_model_set_run_ahead(m, chosen != -1000 ? chosen : frames);
}

void draw_aspect_row(LauncherModel* m, const LauncherTheme* th) {
    // With neither view modes nor aspect bits there is nothing to cycle through. One of the two is
    // enough for the row.
    if (m->view_mode_count <= 0 && m->aspect_bits == 0) return;
    const char* label =
        m->aspect_label_text && m->aspect_label_text[0] ? m->aspect_label_text : "Aspect ratio";
    const float w = settings_cycle_w(m, label, th, launcher_model_cycle_aspect, launcher_model_aspect_label);
    const char* experimental = tr("EXPERIMENTAL");
    // The button and the tag are placed as one block at the right. A button of 120 and a tag of 90
    // with a gap of 8 take 218; with the button's width alone the tag would run past the edge.
    const float placed =
        m->aspect_experimental ? w + ImGui::CalcTextSize(experimental).x + kExperimentalGap : w;
    row_label_right(label, th, placed);
    ImGui::PushID("aspect_ratio");
    // Unlike in cycle_row, the label is used without translation. The fixed "###cycle" keeps the
    // button's ID when a press changes the text.
    const std::string text = std::string(launcher_model_aspect_label(m)) + "###cycle";
    if (ImGui::Button(text.c_str(), ImVec2(w, kButtonHeight))) launcher_model_cycle_aspect(m);
    if (m->aspect_experimental) {
        ImGui::SameLine(0, kExperimentalGap);
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(th->warn, "%s", experimental);
    }
    if (m->aspect_tooltip && m->aspect_tooltip[0] && ImGuiCompat::IsItemHovered(ImGuiHoveredFlags_ForTooltip))
        ImGui::SetTooltip("%s", m->aspect_tooltip);
    ImGui::PopID();
}

// Returns true when it has drawn the VSync row itself, which tells the caller to skip its own. The
// stored mode is not changed, so the player's choice comes back once the feature no longer forces
// VSync off.
bool draw_vsync_overridden_row(LauncherModel* m, const LauncherTheme* th) {
    const char* feature = launcher_model_vsync_forced_off_by(m);
    if (!feature) return false;
    const float w = vsync_combo_width(m, th);
    row_label_right("VSync", th, w);
    ImGui::SetNextItemWidth(w);
    ImGui::BeginDisabled();
    // Drawn as a combo only for its looks: inside the disabled block it does not react to clicks.
    // EndCombo is still paired with a true result, as ImGui requires.
    if (ImGui::BeginCombo("##vsync_overridden", tr("Off"))) ImGui::EndCombo();
    ImGui::EndDisabled();
    ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
    ImGui::TextWrapped("%s %s", tr("Off while this mod is on:"), feature);
    ImGui::PopStyleColor();
    return true;
}

void draw_render_pipeline_controls(LauncherModel* m, const LauncherTheme* th) {
    if (!launcher_model_render_pipeline_offered(m)) return;
    // A reference, not a copy: the three switches below write straight into the settings record,
    // without a setter of the model in between.
    ZorvatLauncherCSettings& s = m->settings;
    row_label_right("Render thread", th, ImGui::GetFrameHeight());
    bool on = s.render_pipeline != 0;
    if (ImGui::Checkbox("##render_thread", &on)) s.render_pipeline = on ? 1 : 0;
    tip("Draws on a separate thread so the game keeps running while a frame renders.\nTurn off if you see "
        "stutter "
        "or glitches. Applies at next launch.");
    // Asked after the first checkbox has written its value, so the dependent switches can follow
    // it in the same frame. Disabling them leaves their stored options alone, and they return as
    // they were.
    ImGui::BeginDisabled(!launcher_model_render_pipeline_children_enabled(m));
    row_label_right("Present thread", th, ImGui::GetFrameHeight());
    on = s.render_pipeline_options[0] != 0;
    if (ImGui::Checkbox("##present_thread", &on)) s.render_pipeline_options[0] = on ? 1 : 0;
    tip("Shows finished frames from another thread so waiting for the display never stalls drawing.\nNeeds "
        "Render "
        "thread. Applies at next launch.",
        true);
    // Hides the row but does not clear option 1, which keeps its stored value.
    if (!m->hide_smooth_motion) {
        row_label_right("Smooth motion", th, ImGui::GetFrameHeight());
        on = s.render_pipeline_options[1] != 0;
        if (ImGui::Checkbox("##frame_generation", &on)) s.render_pipeline_options[1] = on ? 1 : 0;
        tip("Adds extra in-between frames up to your display's refresh rate, made from the camera.\nAdds up "
            "to one "
            "frame of delay. Needs Render thread. Applies at next launch.",
            true);
    }
    ImGui::EndDisabled();
}
