// The audio panel: sound on or off, sample rate, volume, output device, the enhanced SPU, MSU-1 music with
// its soundtracks and folder, the launcher language, and the audio-buffer option of a low-latency mod.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/model/launcher_mod_visibility.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/content.h"
#include "launcher/pages/content/content_page.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/pages/settings/settings_panels.h"
#include "launcher/pages/settings/settings_view.h"
#include "launcher/port/launcher_content_capi.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"
#include "mods/mod_provider.h"

namespace {

// The volume row is 32 + 6 + 74 + 6 + 32 = 150 wide, the same as the audio buffer slider further
// down, so a change here takes the two out of line.
constexpr float kButtonHeight = 30, kStepWidth = 32, kVolumeSlot = 74, kVolumeGap = 6, kBrowseWidth = 78;
constexpr float kFolderGap = 14, kHelpWrap = 360;

const char* tr(const char* text) {
    return launcher_i18n_text(text);
}

// Refers to the item drawn just before the call, so it has to follow its widget directly.
void tip(const char* text) {
    if (ImGuiCompat::IsItemHovered(ImGuiHoveredFlags_ForTooltip)) ImGui::SetTooltip("%s", tr(text));
}

void volume_row(LauncherModel* m, const LauncherTheme* th) {
    row_label_right("Volume", th, kStepWidth + kVolumeGap + kVolumeSlot + kVolumeGap + kStepWidth);
    ImGui::PushID("vol");
    const bool minus = ImGui::Button("-", ImVec2(kStepWidth, kButtonHeight));
    ImGui::SameLine(0, kVolumeGap);
    char text[32];
    // The percent sign is passed as an argument, which prints it as it is instead of starting a
    // format.
    snprintf(text, sizeof text, "%d%s", m->settings.volume, "%");
    // Both the centred text and the "+" button are placed from this saved position, so the button
    // stays put as the text grows from "5%" to "100%". A text 30 wide starts 22 into the 74 wide
    // slot.
    const ImVec2 slot = ImGui::GetCursorPos();
    const float text_w = ImGui::CalcTextSize(text).x;
    // On the line's text base, as the label and the buttons' signs are drawn: no lower.
    ImGui::SetCursorPos(ImVec2(slot.x + (kVolumeSlot - text_w) * 0.5f, slot.y));
    ImGui::TextUnformatted(text);
    // TextUnformatted has moved to the next line; this returns to the current one before the
    // cursor is set by hand.
    ImGui::SameLine(0, 0);
    ImGui::SetCursorPos(ImVec2(slot.x + kVolumeSlot + kVolumeGap, slot.y));
    const bool plus = ImGui::Button("+", ImVec2(kStepWidth, kButtonHeight));
    tip("Adjust the game's output volume.");
    ImGui::PopID();
    // Both in one frame: "+" wins.
    if (plus)
        launcher_model_volume_delta(m, 5);
    else if (minus)
        launcher_model_volume_delta(m, -5);
}

// Reads m->game without a check; draw_audio_controls calls it only with a game that lists at least
// one device.
void device_row(LauncherModel* m, const LauncherTheme* th) {
    row_label("Output device", th);
    ImGui::SetNextItemWidth(-FLT_MIN);
    const char* stored = m->settings.audio_device;
    if (ImGui::BeginCombo("##audiodev", launcher_model_audio_device_label(m))) {
        // An empty stored name is the system default, and choosing it passes null instead of a
        // name.
        if (ImGuiCompat::Selectable(tr("(system default)"), !stored[0]))
            launcher_model_set_audio_device(m, nullptr);
        for (int i = 0; i < m->game->audio_list_count; ++i) {
            const char* name = m->game->audio_list ? m->game->audio_list[i] : nullptr;
            if (!name || !name[0]) continue;
            // The index serves as the ID, so two devices with the same name remain separate
            // entries for ImGui.
            ImGui::PushID(i);
            if (ImGuiCompat::Selectable(name, strcmp(name, stored) == 0))
                launcher_model_set_audio_device(m, name);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
}

// The port's soundtrack packs: {id, label} pairs of 16 bytes.
struct Pack {
    const char* id;
    const char* label;
};

// Entry i begins at byte 16 * i, so entry 2 is at 32. This holds while two pointers fill 16 bytes,
// as in a 64-bit build. The index is not checked here; callers keep it below msu1_pack_count.
Pack pack_at(const LauncherModel* m, int i) {
    Pack pack{};
    memcpy(&pack, static_cast<const uint8_t*>(m->msu1_packs) + 16 * i, sizeof pack);
    return pack;
}

// The lambda holds the bare model pointer, so the model has to exist for as long as the picker may
// call back. A null choice leaves the setting as it was.
void pick_msu_file(LauncherModel* m) {
    ui_pick_file(m, tr("Select MSU-1 music file"), {"*.msu"}, tr("MSU-1 music"), [m](const char* chosen) {
        if (chosen) launcher_model_set_msu1_dir(m, chosen);
    });
}

// With packs set, Browse asks for an .msu file, otherwise for a folder; both answers go to
// launcher_model_set_msu1_dir.
void msu_folder_row(LauncherModel* m, const LauncherTheme* th, bool packs) {
    const float row_x = ImGui::GetCursorPosX(), avail = ImGui::GetContentRegionAvail().x;
    const char* dir = m->settings.msu1_dir;
    char shown[512];
    // The path gets what the button and one gap leave over: of 400, with a gap of 8, that is 314.
    // The floor of 50 keeps the width positive in a narrow column.
    elide_left(dir[0] ? dir : tr("(not set)"), std::max(50.0f, avail - kBrowseWidth - th->space_s), shown,
               sizeof shown);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(th->text_muted, "%s", shown);
    ImGui::SameLine();
    // Counted from the x where the row began, because the row may start in mid-line, after the
    // MSU-1 switch.
    ImGui::SetCursorPosX(row_x + avail - kBrowseWidth);
    ImGui::PushID("msu_folder");
    if (ImGui::Button(tr("Browse"), ImVec2(kBrowseWidth, kButtonHeight))) {
        if (packs)
            pick_msu_file(m);
        else
            ui_pick_folder(m, tr("Select MSU-1 music folder"), [m](const char* chosen) {
                if (chosen) launcher_model_set_msu1_dir(m, chosen);
            });
    }
    ImGui::PopID();
}

// Calls count, current and select unchecked; msu1_rows enters here only when they and get are all
// present.
void soundtrack_rows(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCMusicProvider* music = m->music;
    const char* current_text = music->current(music->user_data);
    // Copied, so that the comparisons below do not depend on the provider's buffer while its other
    // callbacks run.
    const std::string current = current_text ? current_text : "";
    ImGui::TextColored(th->text_muted, "%s", tr("Soundtrack"));
    const int count = std::max(0, music->count(music->user_data));
    std::string preview = tr("Installed pack music");
    if (!current.empty()) {
        // Stays when no listed choice has the stored id, so a removed soundtrack is shown as
        // missing and not mistaken for the default, whose id is empty.
        preview = tr("Previously selected soundtrack (not installed)");
        for (int i = 0; i < count; ++i) {
            ZorvatLauncherCMusicChoice choice{};
            if (launcher_model_music_choice_get(m, i, &choice) && current == choice.id) {
                preview = choice.label;
                break;
            }
        }
    }
    // No other soundtrack can be selected while custom content is being worked on.
    ImGui::BeginDisabled(launcher_model_custom_content_busy(m));
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::BeginCombo("##managed_soundtrack", preview.c_str())) {
        if (ImGuiCompat::Selectable(tr("Installed pack music"), current.empty()))
            music->select(music->user_data, "");
        for (int i = 0; i < count; ++i) {
            ZorvatLauncherCMusicChoice choice{};
            if (!launcher_model_music_choice_get(m, i, &choice)) continue;
            ImGui::PushID(i);
            if (ImGuiCompat::Selectable(choice.label, current == choice.id))
                music->select(music->user_data, choice.id);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    if (music->note && music->note[0]) ImGui::TextWrapped("%s", music->note);
    // The import buttons of the importer's music types.
    const ZorvatLauncherCCustomContentImporter* importer = m->content_importer;
    const int types = importer && importer->type_count ? importer->type_count(importer->user_data) : 0;
    for (int i = 0; i < types; ++i) {
        ZorvatLauncherCCustomContentType type{};
        if (!launcher_model_custom_content_type_get(m, i, &type)) continue;
        // Folder types are compared with the provider's folder id and the others with its pack id.
        // Without a match there is no button here, so importer types that are not music are passed
        // over.
        const char* wanted = type.folder ? music->folder_type_id : music->pack_type_id;
        if (!wanted || strcmp(type.id, wanted) != 0) continue;
        ImGui::PushID(i);
        // Also locked while a picker is open, so a second one cannot be requested on top of it.
        ImGui::BeginDisabled(g_picker.open || launcher_model_custom_content_busy(m));
        if (ImGui::Button(type.folder ? "Import music folder..." : "Import music pack..."))
            content_pick(m, type);
        ImGui::EndDisabled();
        ImGui::PopID();
    }
}

void msu1_rows(LauncherModel* m, const LauncherTheme* th) {
    bool on = m->settings.msu1_enabled != 0;
    // The checkbox changes only the local copy; the setting itself changes through the toggle
    // function.
    if (ImGui::Checkbox(tr("Enable MSU-1 music"), &on)) launcher_model_toggle_msu1(m);
    const ZorvatLauncherCMusicProvider* music = m->music;
    if (!music && m->msu1_help && m->msu1_help[0]) {
        ImGui::SameLine(0, kVolumeGap);
        ImGui::TextColored(th->accent, "(?)");
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(kHelpWrap);
            ImGui::TextUnformatted(m->msu1_help);
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
    }
    // With this switch on, both the folder row and the pack list below are left out, and only the
    // provider's soundtracks can follow the checkbox.
    const bool lists_only = m->msu1_pack_switch != 0;
    const int packs = m->msu1_packs ? m->msu1_pack_count : 0;
    // Without packs the folder is the one choice, beside the switch.
    if (!lists_only && packs <= 0) {
        ImGui::SameLine(0, kFolderGap);
        msu_folder_row(m, th, false);
    }
    if (music && music->count && music->get && music->current && music->select) soundtrack_rows(m, th);
    if (lists_only || packs <= 0) return;
    const char* stored = m->settings.msu1_pack;
    // Remains the preview when the stored id is empty and also when it matches no pack.
    const char* preview = tr("Custom...");
    for (int i = 0; i < packs; ++i) {
        const Pack pack = pack_at(m, i);
        if (pack.id && pack.id[0] && strcmp(pack.id, stored) == 0)
            preview = pack.label ? pack.label : pack.id;
    }
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::BeginCombo("##msu_soundtrack", preview)) {
        for (int i = 0; i < packs; ++i) {
            const Pack pack = pack_at(m, i);
            const bool usable = pack.id && pack.id[0];
            ImGui::PushID(i);
            // An entry without an id cannot be stored, so it is shown greyed out, with its label
            // or with no text.
            ImGui::BeginDisabled(!usable);
            const char* label = pack.label ? pack.label : usable ? pack.id : "";
            if (ImGuiCompat::Selectable(label, usable && !strcmp(pack.id, stored)))
                launcher_model_set_msu1_pack(m, pack.id);
            ImGui::EndDisabled();
            ImGui::PopID();
        }
        if (ImGuiCompat::Selectable(tr("Custom..."), !stored[0])) {
            // The pack id is cleared before the file picker opens, so closing the picker without a
            // choice leaves "Custom..." selected with the earlier folder.
            launcher_model_set_msu1_pack(m, "");
            pick_msu_file(m);
        }
        ImGui::EndCombo();
    }
    if (!stored[0]) msu_folder_row(m, th, true);
}

// The first listed low-latency feature's options: its buffer target as the audio-buffer slider.
void audio_buffer_block(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    if (!p || !p->feature_count || !p->feature_get || !p->feature_option_get || !p->feature_set_option)
        return;
    auto feature = std::make_unique<ZorvatLauncherCModFeature>();
    bool found = false;
    for (int i = 0, n = p->feature_count(p->user); i < n && !found; ++i) {
        // Cleared on each round, so that fields the provider does not fill cannot carry over from
        // the feature before.
        memset(feature.get(), 0, sizeof *feature);
        if (!p->feature_get(p->user, i, feature.get())) continue;
        // The ids come from the provider in fixed arrays; ending them here keeps strcmp inside
        // their bounds.
        feature->feature_id[sizeof feature->feature_id - 1] = 0;
        feature->package_id[sizeof feature->package_id - 1] = 0;
        // The loop tests found before it fetches again, so the matching feature is still in the
        // buffer afterwards.
        found = !strcmp(feature->feature_id, "low-latency-audio") &&
                !strcmp(feature->package_id, "psx.audio.low-latency") &&
                launcher_mod_feature_listed(p, feature.get());
    }
    if (!found) return;
    ImGui::PushID("audio_buffer_settings");
    // A feature that is switched off keeps its rows visible but greyed out, as it does when the
    // Mods page cannot be opened.
    ImGui::BeginDisabled(!launcher_model_can_open_mods(m) || !feature->enabled);
    for (int i = 0; i < feature->option_count; ++i) {
        auto option = std::make_unique<ZorvatLauncherCModOption>();
        if (!p->feature_option_get(p->user, feature->package_id, feature->feature_id, i, option.get()))
            continue;
        option->option_id[sizeof option->option_id - 1] = 0;
        option->value[sizeof option->value - 1] = 0;
        ImGui::PushID(i);
        // The slider call below passes no range, so the row appears only for an option that
        // declares exactly 20 to 180 in steps of 5. A target_ms with other limits gets no row.
        if (!strcmp(option->option_id, "target_ms") && option->min == 20 && option->max == 180 &&
            option->step == 5) {
            row_label_right("Audio Buffer", th, 150);
            ImGui::SetNextItemWidth(150);
            // Text that does not begin with a number gives 0.
            int ms = int(strtol(option->value, nullptr, 10));
            ImGui::BeginDisabled(option->read_only != 0);
            if (draw_audio_buffer_slider("##buffer", &ms)) {
                char text[16];
                // Options travel as decimal text, so a slider at 60 is stored as "60". If the
                // provider refuses it, its reason goes to mod_status through mod_note_error.
                snprintf(text, sizeof text, "%d", ms);
                if (!p->feature_set_option(p->user, feature->package_id, feature->feature_id,
                                           option->option_id, text))
                    mod_note_error(m);
            }
            ImGui::EndDisabled();
        } else if (!strcmp(option->option_id, "diagnostics")) {
            draw_mod_feature_option(m, feature.get(), option.get());
        }
        ImGui::PopID();
    }
    ImGui::TextDisabled("%s", tr("Applies at next game start."));
    ImGui::EndDisabled();
    ImGui::PopID();
}

} // namespace

// With two columns and no optional rows the panel has a fixed height and no scrolling. Otherwise
// it grows with its content, so that the added rows are not cut off.
void panel_audio_draw(LauncherModel* m, const LauncherTheme* th) {
    const bool grows = panel_audio_optional_rows(m) || !m->settings_page.two_columns;
    ImGuiCompat::BeginChild("audio", ImVec2(0, 0),
                            ImGuiChildFlags_Borders | (grows ? ImGuiChildFlags_AutoResizeY : 0),
                            grows ? 0 : ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    draw_audio_controls(m, th);
    ImGuiCompat::EndChild();
}

// Draws the rows without a frame of its own; panel_audio_draw puts the child window around them.
// Most rows depend on what the port offers, while the volume row is there for every model.
void draw_audio_controls(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    eyebrow_tracked(tr("AUDIO"));
    if (s_host_controls && s_host_controls->sound_switch) {
        row_label_right("Enable sound", th, ImGui::GetFrameHeight());
        bool on = m->settings.audio_enabled != 0;
        if (ImGui::Checkbox("##host_sound_enabled", &on)) m->settings.audio_enabled = on ? 1 : 0;
    }
    // A rate of 0 or less hides the row, as does a profile that sets audio_panel_switch.
    if (m->settings.audio_rate > 0 && !(m->profile && m->profile->audio_panel_switch)) {
        const float w =
            settings_cycle_w(m, "Sample rate", th, launcher_model_cycle_freq, launcher_model_freq_label);
        row_label_right("Sample rate", th, w);
        // ImGui builds the ID from what follows "###", so the button keeps its identity when a
        // click changes the visible rate. The language button below relies on the same rule.
        const std::string text = std::string(launcher_model_freq_label(m)) + "###sample_rate";
        if (ImGui::Button(text.c_str(), ImVec2(w, kButtonHeight))) launcher_model_cycle_freq(m);
        tip("Choose the host audio output sample rate. Game and music speed stay unchanged.");
    }
    volume_row(m, th);
    // The null check on the game has to stay, since device_row goes straight to its list.
    if (m->game && m->game->audio_list_count > 0) device_row(m, th);
    if (m->spu_hq_offered) {
        row_label_right("High-quality SPU", th, ImGui::GetFrameHeight());
        bool on = m->settings.spu_hq != 0;
        if (ImGui::Checkbox("##spuhq", &on)) launcher_model_toggle_spu_hq(m);
        tip("Enhance supported SPU voices after verification. CD/XA movie audio immediately uses the full "
            "original mix; other unsupported mixes fall back after verification. No extra delay is added.");
    }
    if (m->msu1_available) msu1_rows(m, th);
    if (m->language_count > 0) {
        ImGui::Dummy(ImVec2(0, 6));
        eyebrow_tracked(tr("LOCALIZATION"));
        const float w =
            settings_cycle_w(m, "Language", th, launcher_model_cycle_language, launcher_model_language_label);
        row_label_right("Language", th, w);
        const std::string text = std::string(launcher_model_language_label(m)) + "###language";
        if (ImGui::Button(text.c_str(), ImVec2(w, kButtonHeight))) launcher_model_cycle_language(m);
    }
    // Drawn last, and it adds nothing unless the mod provider lists the low-latency audio feature.
    audio_buffer_block(m, th);
}
