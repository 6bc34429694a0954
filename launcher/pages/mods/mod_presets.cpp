// The two optional blocks at the top of the Mods page: the provider's presets of the whole mod selection
// (apply, save, rename, update, delete) and the ROM patch that the launcher applies to a copy of the image
// before a launch.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/mods/mod_text.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

using mod_text::T;

// The wrap position gives a long message a bounded width, so it does not stretch the auto-resizing
// dialogs that show it.
void status_line(const LauncherModel* m, const LauncherTheme* th) {
    if (!m->mod_status[0]) return;
    ImGui::PushStyleColor(ImGuiCol_Text, th->warn);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 330);
    ImGui::TextUnformatted(m->mod_status);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

// Called in every frame in which presets can be stored; BeginPopupModal returns false until
// draw_mod_presets has opened the popup under the same translated title.
void save_modal(LauncherModel* m, const LauncherTheme* th) {
    if (!ImGui::BeginPopupModal(T("Save mod preset"), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // Only in the first frame, or the focus would be pulled back to the name again and again. The
    // call aims at the next widget, so it has to precede the text field.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(280);
    const bool entered =
        ImGui::InputText(T("Name"), m->mods_page.presets.name, sizeof m->mods_page.presets.name,
                         ImGuiInputTextFlags_EnterReturnsTrue);
    // The button stands first in the condition so that it is drawn even in the frame in which
    // Enter is pressed. If storing fails, the dialog stays open with the typed name.
    if ((ImGui::Button(T("Save")) || entered) &&
        launcher_model_store_preset(m, nullptr, m->mods_page.presets.name, 1))
        ImGui::CloseCurrentPopup();
    ImGui::SameLine();
    if (ImGui::Button(T("Cancel"))) ImGui::CloseCurrentPopup();
    status_line(m, th);
    ImGui::EndPopup();
}

// The selected ID, the name being edited and the delete confirmation live in the page's preset
// state, so they last from frame to frame. The list itself is read from the provider anew each
// time.
void manage_modal(LauncherModel* m, const LauncherTheme* th) {
    if (!ImGui::BeginPopupModal(T("Manage mod presets"), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    LauncherModPresetDialogs& d = m->mods_page.presets;
    if (ImGui::BeginListBox("##saved_mod_presets", ImVec2(330, 120))) {
        const int count = p->preset_count ? p->preset_count(p->user) : 0;
        ZorvatLauncherCModPreset preset;
        for (int i = 0; i < count; ++i) {
            memset(&preset, 0, sizeof preset);
            // Presets that are not the user's own are left out, so they cannot be renamed,
            // overwritten or deleted from here.
            if (!p->preset_get || !p->preset_get(p->user, i, &preset) || !preset.user_preset) continue;
            preset.preset_id[sizeof preset.preset_id - 1] = preset.name[sizeof preset.name - 1] = 0;
            ImGui::PushID(preset.preset_id);
            // The highlight compares IDs rather than names, so two presets with the same name are
            // not both marked.
            if (ImGuiCompat::Selectable(preset.name, strcmp(preset.preset_id, d.editing_id) == 0)) {
                snprintf(d.editing_id, sizeof d.editing_id, "%s", preset.preset_id);
                snprintf(d.name, sizeof d.name, "%s", preset.name);
                m->mod_status[0] = 0;
                // A confirmation armed for the previously selected preset must not carry over to
                // this one, or a single click would delete it.
                d.confirm_delete = false;
            }
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    if (d.editing_id[0]) {
        ImGui::SetNextItemWidth(280);
        ImGui::InputText(T("Name"), d.name, sizeof d.name);
        // The three uses of launcher_model_store_preset differ in their arguments: saving passes
        // no ID, renaming passes the ID and a name with a final 0, and updating passes the ID
        // without a name and a final 1.
        if (ImGui::Button(T("Rename"))) launcher_model_store_preset(m, d.editing_id, d.name, 0);
        ImGui::SameLine();
        if (ImGui::Button(T("Update from current mods")))
            launcher_model_store_preset(m, d.editing_id, nullptr, 1);
        // Deleting takes two clicks. The first only arms the confirmation, and from the next frame
        // two buttons, to confirm or to keep, replace the delete button.
        if (!d.confirm_delete) {
            if (ImGui::Button(T("Delete preset"))) d.confirm_delete = true;
        } else {
            if (ImGui::Button(T("Confirm delete")) && launcher_model_delete_preset(m, d.editing_id)) {
                // Emptying the ID hides the editing controls, which would otherwise refer to a
                // deleted preset. After a failed deletion the selection and the confirmation stay
                // as they are.
                d.name[0] = d.editing_id[0] = 0;
                d.confirm_delete = false;
            }
            ImGui::SameLine();
            if (ImGui::Button(T("Keep preset"))) d.confirm_delete = false;
        }
    }
    status_line(m, th);
    if (ImGui::Button(T("Done"))) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace

// Draws nothing without a provider, or when there are no presets and none can be stored.
void draw_mod_presets(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!p) return;
    // Saving needs no preset yet: the first one is saved from here too. Only the combo needs presets.
    const bool storing = p->preset_store && p->preset_delete;
    const int count = launcher_model_preset_count(m);
    if (count == 0 && !storing) return;
    bool editable = false;
    if (count > 0) {
        const char* current = p->preset_current(p->user, &m->settings);
        // Copied so that the comparisons below do not depend on memory held by the provider. A
        // null result leaves the preview at "Custom" and no row selected.
        const std::string current_id = current ? current : "";
        std::string preview = T("Custom");
        ZorvatLauncherCModPreset preset;
        for (int i = 0; i < count; ++i) {
            if (!launcher_model_preset_get(m, i, &preset)) continue;
            // One preset of the user's own is enough to offer the manage dialog.
            editable |= preset.user_preset != 0;
            if (current && current_id == preset.preset_id) preview = preset.name;
        }
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Preset");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(280);
        if (ImGui::BeginCombo("##mod_preset", preview.c_str())) {
            for (int i = 0; i < count; ++i) {
                if (!launcher_model_preset_get(m, i, &preset)) continue;
                ImGui::PushID(preset.preset_id);
                const std::string id = preset.preset_id;
                if (ImGuiCompat::Selectable(preset.name, current && current_id == id))
                    launcher_model_apply_preset(m, id.c_str());
                if (ImGui::IsItemHovered() && preset.description[0])
                    ImGui::SetTooltip("%s", preset.description);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    }
    if (storing) {
        if (ImGui::Button(T("Save current mods"))) {
            m->mod_status[0] = 0;
            m->mods_page.presets.name[0] = 0;
            // The popup is found by its title, so this string and the one in save_modal must stay
            // equal, and both calls must run at the same level of the ID stack. The same holds for
            // the manage dialog.
            ImGui::OpenPopup(T("Save mod preset"));
        }
        if (editable) {
            ImGui::SameLine();
            if (ImGui::Button(T("Manage presets"))) {
                m->mod_status[0] = 0;
                // The dialog opens with nothing selected, so a choice left from its last use
                // cannot be renamed or deleted by mistake.
                m->mods_page.presets.name[0] = m->mods_page.presets.editing_id[0] = 0;
                m->mods_page.presets.confirm_delete = false;
                ImGui::OpenPopup(T("Manage mod presets"));
            }
        }
        // Drawn outside the button branches, because ImGui closes a popup that is not submitted in
        // a frame.
        save_modal(m, th);
        manage_modal(m, th);
    }
    ImGui::Spacing();
}

void draw_rom_patch(LauncherModel* m, const LauncherTheme* th) {
    if (!m || !m->rom_patch_offered) return;
    ImGuiCompat::BeginChild("##rom_patch", ImVec2(0, 170), ImGuiChildFlags_Borders);
    eyebrow_tracked("ROM PATCH");
    const float row_x = ImGui::GetCursorPosX(), row_width = ImGui::GetContentRegionAvail().x;
    // The check box edits a local copy. A click asks the model to toggle, and the next frame shows
    // whatever state the model then has.
    bool on = m->rom_patch_enabled != 0;
    if (ImGui::Checkbox(T("Enable ROM patch"), &on)) launcher_model_toggle_rom_patch(m);
    // Browse and Clear keep to the right edge.
    ImGui::SameLine();
    // 95 and 70 are the button widths and 8 the gap between them: a row that starts at 8 and is
    // 500 wide puts Browse at 335. In a narrow row the maximum keeps the buttons from sliding over
    // the check box.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), row_x + row_width - 95 - 70 - 8));
    if (ImGui::Button(T("Browse..."), ImVec2(95, 28)))
        ui_pick_file(m, T("Select ROM patch"), {"*.ips", "*.ips32", "*.bps"}, T("ROM patches"),
                     [m](const char* path) {
                         // A null path means that nothing was chosen, and the current patch stays.
                         if (path) launcher_model_set_rom_patch(m, path);
                     });
    ImGui::SameLine(0, 8);
    // Evaluated once, because Clear can empty the path between the two tests; testing the path
    // again would then call EndDisabled without a matching BeginDisabled.
    const bool none = m->rom_patch_path[0] == 0;
    if (none) ImGui::BeginDisabled();
    if (ImGui::Button(T("Clear"), ImVec2(70, 28))) launcher_model_clear_rom_patch(m);
    if (none) ImGui::EndDisabled();
    char shown[384];
    elide_left(none ? T("No patch selected") : m->rom_patch_path, ImGui::GetContentRegionAvail().x, shown,
               sizeof shown);
    // The path goes through "%s" because it may itself contain percent signs. When it is shortened
    // to fit the row, the tooltip below still gives it in full.
    ImGui::TextColored(th->text_muted, "%s", shown);
    if (!none && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", m->rom_patch_path);
    if (m->rom_patch_note && m->rom_patch_note[0]) ImGui::TextWrapped("%s", m->rom_patch_note);
    if (m->rom_patch_status[0]) ImGui::TextColored(th->accent, "%s", m->rom_patch_status);
    ImGuiCompat::EndChild();
}
