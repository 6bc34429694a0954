// The disc console's settings pages and its two picture presets. A preset changes the runtime's options
// through the provider's own setter, one option at a time, and then the launcher's renderer, resolution and
// display settings.
#include "launcher/pages/settings/psx_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/pages/settings/settings_panels.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

// Each row holds the option id, then the Faithful and the Best value, as the exact strings handed
// to the provider and compared with its current value. Rows where both are equal, such as
// "video.bloom" at "0", still matter: either preset resets that option, and any other value there
// makes the current preset "Custom". Row order is the order in which options are set.
const PsxPresetValue kPsxPreset[16] = {
    {kPsxSettingsPackage, nullptr, "video.antialiasing", "false", "true"},
    {kPsxSettingsPackage, nullptr, "video.texture_filtering", "nearest", "bilinear"},
    {kPsxSettingsPackage, nullptr, "video.fmv_filter", "nearest", "bicubic"},
    {kPsxSettingsPackage, nullptr, "video.geometry_correction", "false", "true"},
    {kPsxSettingsPackage, nullptr, "video.perspective_texturing", "false", "true"},
    {kPsxSettingsPackage, nullptr, "video.antialiasing_mode", "off", "fxaa_hq"},
    {kPsxSettingsPackage, nullptr, "video.dithering", "on", "fine"},
    {kPsxSettingsPackage, nullptr, "video.texture_lod", "off", "mipmap"},
    {kPsxSettingsPackage, nullptr, "video.anisotropic_filtering", "1", "16"},
    {kPsxSettingsPackage, nullptr, "video.fmv_chroma_smoothing", "false", "true"},
    {kPsxSettingsPackage, nullptr, "video.accurate_blending", "true", "true"},
    {kPsxSettingsPackage, nullptr, "video.bloom", "0", "0"},
    {kPsxSettingsPackage, nullptr, "video.post_shader", "", ""},
    {kPsxSettingsPackage, nullptr, "video.crt_filter", "raw", "raw"},
    {kPsxSettingsPackage, nullptr, "video.scanlines", "false", "false"},
    {kPsxSettingsPackage, nullptr, "video.supersample", "1", "1"},
};

// Kept out of the table because it is conditional. If the option is a choice, it must list both
// "1x" and "4x" to count as available.
const PsxPresetValue kPsxPresetRuntimeResolution = {kPsxSettingsPackage, nullptr, "video.internal_resolution",
                                                    "1x", "4x"};

namespace {

const char* T(const char* text) {
    return launcher_i18n_text(text);
}

constexpr const char* kPresetTooltip =
    "Faithful: native resolution, 4:3, original geometry, nearest filtering and PS1 dithering.\nBest: high "
    "resolution, corrected geometry/textures and higher-quality filtering. More GPU work; hardware may limit "
    "resolution.\nBoth use 4:3 and keep original game timing and motion. A preset sets only the settings "
    "this "
    "game offers. Audio, bindings, cards and game-specific tuning are retained. Applies next launch; "
    "explicit "
    "command-line and environment overrides still win.";

// The indexes of the values 1 and 1080 in the launcher's own internal-resolution list, when it has both.
bool resolution_pair(const LauncherModel* m, int* native, int* high) {
    // Both values must be in the list or the pair does not exist, and then the outputs are left
    // untouched. The list {1, 720, 1080} gives native 0 and high 2: these are indexes, not
    // resolutions. The first of any duplicates is taken.
    if (!launcher_model_internal_resolution_offered(m)) return false;
    int one = -1, full = -1;
    for (int i = 0; i < launcher_model_internal_resolution_count(m); ++i) {
        if (m->internal_resolution_values[i] == 1 && one < 0) one = i;
        if (m->internal_resolution_values[i] == 1080 && full < 0) full = i;
    }
    if (one < 0 || full < 0) return false;
    // The outputs may be null, which `psx_presets_offered` uses to ask only whether the pair
    // exists.
    if (native) *native = one;
    if (high) *high = full;
    return true;
}

// Calls `feature_choice_get` without testing it, so the caller must have done so, as
// `psx_preset_entry` does. A choice that cannot be fetched is passed over.
bool choice_listed(const ZorvatLauncherCModProvider* p, const ZorvatLauncherCModFeature& f,
                   const ZorvatLauncherCModOption& o, const char* value) {
    for (int i = 0; i < o.choice_count; ++i) {
        ZorvatLauncherCModChoice c{};
        if (p->feature_choice_get(p->user, f.package_id, f.feature_id, o.option_id, i, &c) &&
            strcmp(c.value, value) == 0)
            return true;
    }
    return false;
}

// The heading in ASCII capitals, as the tracked headings show.
std::string capitals(const char* text) {
    std::string out = text;
    // Only a to z change. The bytes of multi-byte UTF-8 characters lie outside that range, so a
    // translated heading stays valid text.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void tuning_header(LauncherModel* m, const char* section, const char* card) {
    // A first pass with drawing off counts the rows, so the header does not appear with nothing
    // under it.
    if (psx_runtime_rows(m, section, card, nullptr, false) <= 0) return;
    if (ImGui::CollapsingHeader("PGXP tuning", ImGuiTreeNodeFlags_DefaultOpen))
        psx_runtime_rows(m, section, card, nullptr, true);
}

void preset_row(LauncherModel* m) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(T("Picture preset"));
    ImGui::SameLine();
    // The name is worked out again each frame and drawn before the buttons, so a click shows in
    // the name from the next frame on.
    ImGui::TextDisabled("%s", T(psx_current_preset(m)));
    const bool offered = psx_presets_offered(m);
    ImGui::BeginDisabled(!offered);
    if (ImGui::Button(T("Faithful"))) psx_apply_preset(m, false);
    ImGui::SameLine();
    if (ImGui::Button(T("Best"))) psx_apply_preset(m, true);
    ImGui::EndDisabled();
    // The item tested is the Best button, the last one drawn. The flag keeps the tooltip working
    // while the buttons are disabled, when an explanation is most useful.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(360);
        ImGui::TextUnformatted(kPresetTooltip);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

} // namespace

// --- The pages

void draw_psx_settings_page(LauncherModel* m, const LauncherTheme* th, int page) {
    // `page` indexes both `kPages` and `kCards`, so anything outside 0 to 2 has to stop here.
    if (!m || page < 0 || page > 2) return;
    if (page == 1) {
        preset_row(m);
        ImGui::Spacing();
    }
    const float avail = ImGui::GetContentRegionAvail().x;
    // A width of 1000 gives two columns, 1500 three and 839 one.
    const int columns = avail >= 1500 ? 3 : avail >= 840 ? 2 : 1;
    const std::vector<std::string> headings = psx_page_headings(m, kPages[page]);
    const char* const* cards = kCards[page];
    // A global that stays true just while the table is drawn. Do not return between here and the
    // reset after the table, or the flag stays on for whatever is drawn afterwards.
    g_psx_compact_settings = true;
    if (ImGui::BeginTable("psx_settings_groups", columns, ImGuiTableFlags_SizingStretchSame, ImVec2(0, 0))) {
        ImGui::TableNextColumn();
        psx_settings_card(m, th, cards[0]);
        // With a single column this step is skipped and the second card simply follows the first
        // in the same cell.
        if (columns > 1) ImGui::TableNextColumn();
        psx_settings_card(m, th, cards[1]);
        // The PGXP page has no third card. For the others, one column moves on to a new row and
        // three move to the third cell.
        if (cards[2]) {
            // With two columns the third card sits below the second.
            if (columns % 2 == 1) ImGui::TableNextColumn();
            psx_settings_card(m, th, cards[2]);
        }
        // Each heading takes the next cell, and the table wraps to a new row by itself. With two
        // columns the first heading starts a new row on the left; with three columns and only two
        // cards it fills the third cell.
        for (const std::string& heading : headings) {
            ImGui::TableNextColumn();
            ImGui::PushID(kPages[page]);
            ImGuiCompat::BeginChild(heading.c_str(), ImVec2(0, 0),
                                    ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
            eyebrow_tracked(capitals(T(heading.c_str())).c_str());
            // A heading is given and the card is null, so rows are chosen by their group alone.
            // The untranslated heading must be passed, because it is compared with the provider's
            // group text.
            psx_runtime_rows(m, kPages[page], nullptr, heading.c_str(), true);
            ImGuiCompat::EndChild();
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    g_psx_compact_settings = false;
}

void psx_settings_card(LauncherModel* m, const LauncherTheme* th, const char* card) {
    if (!m || !card) return;
    // The card's name serves both as the child window's id and as the key for the choice below, so
    // it must match one of the strings there exactly; another name leaves an empty frame.
    ImGuiCompat::BeginChild(card, ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    if (!strcmp(card, "Display")) {
        draw_display_controls(m, th);
        // Has rows only when the runtime has no "pgxp" feature: `option_class` then puts the
        // "video.pgxp_" options on "Display". When the feature exists, the same options appear on
        // the PGXP card instead.
        tuning_header(m, "display", "Display");
    } else if (!strcmp(card, "Image")) {
        eyebrow_tracked(T("IMAGE QUALITY"));
        psx_package_group(m, "psx.enhancement.image-filtering");
        psx_runtime_rows(m, "display", "Image", nullptr, true);
    } else if (!strcmp(card, "Effects")) {
        eyebrow_tracked(T("EFFECTS AND PRESENTATION"));
        psx_runtime_rows(m, "display", "Effects", nullptr, true);
        psx_package_group(m, "psx.enhancement.crt-filter");
    } else if (!strcmp(card, "PGXP")) {
        eyebrow_tracked(T("PGXP"));
        psx_runtime_rows(m, "pgxp", "PGXP", nullptr, true);
        // These rows come from the "display" feature although they sit on the PGXP page, so the
        // section here differs from the one in the call above.
        tuning_header(m, "display", "PGXP tuning");
    } else if (!strcmp(card, "PGXP CPU")) {
        eyebrow_tracked(T("PGXP CPU AND CULLING"));
        psx_package_group(m, "psx.enhancement.pgxp");
    } else if (!strcmp(card, "System")) {
        draw_system_controls(m, th);
        psx_runtime_rows(m, "general", "System", nullptr, true);
        psx_package_group(m, "psx.feature.rewind");
    } else if (!strcmp(card, "Audio")) {
        draw_audio_controls(m, th);
        psx_runtime_rows(m, "general", "Audio", nullptr, true);
        psx_package_group(m, "psx.enhancement.enhanced-audio");
    } else if (!strcmp(card, "Input")) {
        draw_input_controls(m, th);
        psx_runtime_rows(m, "general", "Input", nullptr, true);
    }
    // Dear ImGui needs EndChild whatever BeginChild returned, so no branch above may return early.
    ImGuiCompat::EndChild();
}

std::vector<std::string> psx_page_headings(LauncherModel* m, const char* page) {
    std::vector<std::string> headings;
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    ZorvatLauncherCModFeature f{};
    // `psx_feature` fills `f` here as well as testing for the page; a page the runtime does not
    // publish gives an empty list.
    if (!p || !p->feature_option_get || !psx_feature(m, page, &f)) return headings;
    for (int i = 0; i < f.option_count; ++i) {
        ZorvatLauncherCModOption o{};
        if (!p->feature_option_get(p->user, f.package_id, f.feature_id, i, &o) || o.hidden) continue;
        // The same test as `own_group` in the runtime rows. The two must agree: an option that one
        // takes for the feature's own and the other does not would be missing from the page or
        // leave a heading without rows.
        if (!o.group[0] || !strcmp(o.group, f.group) || !strcmp(o.group, f.feature_name)) continue;
        // Groups met as A, B, A give the headings A, B. The comparison is by text, as the list
        // holds strings.
        if (std::find(headings.begin(), headings.end(), o.group) == headings.end())
            headings.push_back(o.group);
    }
    return headings;
}

// --- Presets

bool psx_preset_entry(const LauncherModel* m, const PsxPresetValue& entry, ZorvatLauncherCModFeature* feature,
                      ZorvatLauncherCModOption* option) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!p || !p->feature_count || !p->feature_get || !p->feature_option_get) return false;
    const int count = p->feature_count(p->user);
    for (int i = 0; i < count; ++i) {
        ZorvatLauncherCModFeature f{};
        // A feature of the right package that lacks the option does not end the search; the outer
        // loop goes on to the next feature.
        if (!p->feature_get(p->user, i, &f) || strcmp(f.package_id, entry.package_id) != 0 ||
            (entry.feature_id && strcmp(f.feature_id, entry.feature_id) != 0) || f.option_count <= 0)
            continue;
        for (int k = 0; k < f.option_count; ++k) {
            ZorvatLauncherCModOption o{};
            if (!p->feature_option_get(p->user, f.package_id, f.feature_id, k, &o) ||
                strcmp(o.option_id, entry.option_id) != 0)
                continue;
            // The first option of that id decides.
            bool available = !o.read_only;
            // Kind 1 is a choice, whose two preset values must both be listed, so that either
            // button can be applied. For other kinds the values are not checked here.
            if (available && o.kind == 1)
                available = p->feature_choice_get && o.choice_count > 0 &&
                            choice_listed(p, f, o, entry.faithful) && choice_listed(p, f, o, entry.best);
            if (available) {
                // The outputs are written only for an available option; otherwise they keep what
                // they held.
                if (feature) *feature = f;
                if (option) *option = o;
            }
            return available;
        }
    }
    return false;
}

void psx_preset_each(const LauncherModel* m, const PsxPresetAction& action) {
    ZorvatLauncherCModFeature f{};
    ZorvatLauncherCModOption o{};
    // Unavailable entries are passed over without calling the action. A false answer leaves the
    // whole function, so the resolution entry after the loop is skipped too. `f` and `o` are
    // reused, so an action must copy what it wants to keep.
    for (const PsxPresetValue& entry : kPsxPreset)
        if (psx_preset_entry(m, entry, &f, &o) && !action(entry, f, o)) return;
    if (!launcher_model_internal_resolution_offered(m) &&
        psx_preset_entry(m, kPsxPresetRuntimeResolution, &f, &o))
        action(kPsxPresetRuntimeResolution, f, o);
}

int psx_preset_available(const LauncherModel* m) {
    int count = 0;
    psx_preset_each(
        m, [&](const PsxPresetValue&, const ZorvatLauncherCModFeature&, const ZorvatLauncherCModOption&) {
            ++count;
            return true;
        });
    return count;
}

bool psx_presets_offered(const LauncherModel* m) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    // Without the setter nothing could be applied, so the presets are withheld even if the options
    // can be read.
    if (!p || !p->feature_option_get || !p->feature_set_option) return false;
    if (!launcher_model_can_open_mods(m) || !m->renderer_choice_offered) return false;
    // Either a resolution pair or one available option is enough for a preset to have something to
    // change beyond the fixed launcher settings.
    return resolution_pair(m, nullptr, nullptr) || psx_preset_available(m) > 0;
}

const char* psx_current_preset(const LauncherModel* m) {
    if (!psx_presets_offered(m)) return "Custom";
    // Both start true and each available entry can only clear them. With antialiasing "false" and
    // texture filtering "bilinear", the first clears `best`, the second clears `faithful`, and the
    // result is "Custom".
    bool faithful = true, best = true;
    psx_preset_each(m, [&](const PsxPresetValue& entry, const ZorvatLauncherCModFeature&,
                           const ZorvatLauncherCModOption& o) {
        faithful = faithful && strcmp(o.value, entry.faithful) == 0;
        best = best && strcmp(o.value, entry.best) == 0;
        return true;
    });
    int native = -1, high = -1;
    // If the launcher offers a resolution list without both 1 and 1080, resolution plays no part:
    // there is no pair, and the runtime entry is left out as well.
    if (resolution_pair(m, &native, &high)) {
        const int index = launcher_model_internal_resolution_index(m);
        faithful = faithful && index == native;
        best = best && index == high;
    }
    const ZorvatLauncherCSettings& s = m->settings;
    // These are the values `psx_apply_preset` writes for either preset. A change there must be
    // made here too, or a preset just applied would read as "Custom".
    if (s.renderer_index != 1 || s.display_aspect != 0 || s.widescreen_fixed || s.frame_interpolation ||
        s.render_pipeline_options[1])
        return "Custom";
    // Faithful is tested first, so it wins if everything that could be compared matches both
    // presets.
    return faithful ? "Faithful" : best ? "Best" : "Custom";
}

void psx_apply_preset(LauncherModel* m, bool best) {
    if (!psx_presets_offered(m)) return;
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    bool failed = false;
    // Runtime options come first because they are the step that can fail; the launcher's settings
    // follow only once all of them are accepted.
    psx_preset_each(m, [&](const PsxPresetValue& entry, const ZorvatLauncherCModFeature& f,
                           const ZorvatLauncherCModOption&) {
        if (p->feature_set_option(p->user, f.package_id, f.feature_id, entry.option_id,
                                  best ? entry.best : entry.faithful))
            return true;
        // What was set stays set; nothing of the launcher's own changes.
        mod_note_error(m);
        failed = true;
        return false;
    });
    if (failed) return;
    int native = -1, high = -1;
    // Only one of the two resolutions is ever set: when this pair exists, the launcher has its own
    // list and the walk above has left out the runtime's entry.
    if (resolution_pair(m, &native, &high)) launcher_model_set_internal_resolution(m, best ? high : native);
    launcher_model_set_renderer(m, 1);
    ZorvatLauncherCSettings& s = m->settings;
    // Written after the renderer is set, so these zeros stand whatever that call does to the
    // settings. They are the same for both presets.
    s.display_aspect = 0;
    s.widescreen_fixed = 0;
    s.frame_interpolation = 0;
    s.render_pipeline_options[1] = 0;
    // Comes last, when options and settings have their final values, and is not reached after a
    // failed option.
    mod_refresh_bios(m);
}
