// The controller configuration view (view 2): one bordered box after another for the player's input
// source and dead zone, the port's device options, the N64 pak, the mouse, motion, the 3D camera rows, the
// binding table with Auto Map All, the Zapper switches and the host shortcuts. A port with host controls
// gets only the box of the host's device choice.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/bindings/launcher_binds.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// Space in pixels between a row's label and the widget beside it, shared by the source box and the
// slider rows so that they look alike.
constexpr float kColumnGap = 16;

// The index is the camera row itself: camera_box uses it for camera_texts and passes it to
// launcher_model_begin_camera_capture. Moving a label without moving the row behind it would show
// one action and rebind another.
const char* const kActionLabels[12] = {"Look up",         "Look down",      "Look left",  "Look right",
                                       "Roll left",       "Roll right",     "Zoom in",    "Zoom out",
                                       "Sprites smaller", "Sprites larger", "Reset view", "Toggle Voxel 3D"};
// Parallel to kActionLabels, entry for entry, and only displayed: the view offers no way to change
// these. "-" marks an action with no gamepad default.
const char* const kPadDefaults[12] = {"Right stick up",
                                      "Right stick down",
                                      "Right stick left",
                                      "Right stick right",
                                      "-",
                                      "-",
                                      "-",
                                      "-",
                                      "-",
                                      "-",
                                      "-",
                                      "-"};
// Entry i stands for the bind in mouse_options[1 + i], so the order here is the order of those
// settings.
const char* const kMouseRows[3] = {"Left click", "Right click", "Middle click"};
const char* const kListening = "Listening... (Esc cancels, Backspace unbinds)";

// Gives an empty string instead of null when there is no profile or no id, so callers can hand the
// result straight to strcmp.
const char* system_id(const LauncherModel* m) {
    return m->profile && m->profile->id ? m->profile->id : "";
}
bool on(const LauncherModel* m, const char* id) {
    return lps_streq_ci(system_id(m), id);
}
const char* tr(const char* text) {
    return launcher_i18n_text(text);
}
// Forces the player into 0 to 7, since the view uses the result as an index into per-player
// arrays: -1 gives 0 and 9 gives 7. Calls in launcher_binds_* that take a player count from 1,
// hence the many p + 1.
int config_player(const LauncherModel* m) {
    return m->config_player < 0 ? 0 : m->config_player > 7 ? 7 : m->config_player;
}
void gap(float h) {
    ImGui::Dummy(ImVec2(0, h));
}
// On the same line at `x`, as GetCursorPosX gives it: SameLine's own offset counts from a table cell or a
// group, not from the window.
void same_line_at(float x) {
    // Joins the previous item's line first; the position set next then replaces the x that
    // SameLine chose. In the other order SameLine would overwrite x.
    ImGui::SameLine(0, 0);
    ImGui::SetCursorPosX(x);
}

// One box of the view: full width, as tall as its content, bordered.
bool begin_box(const char* id) {
    // Callers ignore the result and call EndChild in every case, as ImGui asks for child windows
    // even when they are clipped. An early return between the two would unbalance the window
    // stack.
    return ImGuiCompat::BeginChild(id, ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
}

// Without a profile the plain keybinds file is assumed, so the tests for a special file (SNES,
// N64, GBA) all fail.
int32_t binding_file(const LauncherModel* m) {
    return m->profile ? m->profile->binding_file : kBindingFileKeybinds;
}
// Gives 1 or 2 and nothing else, because the tables have texts for two keys per row, key_texts and
// key2_texts. A profile that asks for 3 gets 2.
int key_slots(const LauncherModel* m) {
    return m->profile && m->profile->key_slots >= 2 ? 2 : 1;
}
// The file-mode table edits gamepad inputs too on the consoles whose pad stores the launcher writes.
bool edits_pad_bindings(const LauncherModel* m) {
    return m->profile && m->profile->edits_pad_bindings;
}

void muted_label(const LauncherTheme* th, const char* text) {
    // Lowers the text by the frame padding so that it lines up with the framed widget that follows
    // on the same line. The text is translated here, so callers pass the untranslated string.
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(th->text_muted, "%s", tr(text));
}

// A button in the accent colours while its capture is armed.
bool capture_button(const LauncherTheme* th, const char* text, const char* id, float width, bool armed) {
    // ImGui shows the part before "##" but hashes the whole string into the widget's ID. The
    // suffix keeps two buttons of one row apart when they show the same text, such as two that
    // read "(unbound)".
    char label[160];
    snprintf(label, sizeof label, "%s##%s", text, id);
    if (armed) {
        // Two colours are pushed here and two popped after the button. `armed` is a copy, so a
        // click that starts a capture cannot change it between push and pop.
        ImGui::PushStyleColor(ImGuiCol_Button, th->accent);
        ImGui::PushStyleColor(ImGuiCol_Text, th->accent_text);
    }
    const bool pressed = ImGui::Button(label, ImVec2(width, 0));
    if (armed) ImGui::PopStyleColor(2);
    return pressed;
}

// Key, pad and assist captures share `capturing`, `capture_row` and `capture_slot`. The other two
// flags tell them apart; without them a pad capture on row 3 would also light the key button of
// row 3.
bool key_capture_of(const LauncherModel* m, int row, int slot) {
    return m->capturing && !m->capture_pad && !m->assist_capture && m->capture_row == row &&
           m->capture_slot == slot;
}
// The counterpart for gamepad captures: the same row and slot fields, but with `capture_pad` set.
bool pad_capture_of(const LauncherModel* m, int row, int slot) {
    return m->capturing && m->capture_pad && !m->assist_capture && m->capture_row == row &&
           m->capture_slot == slot;
}

// --- Host mode

void host_box(const LauncherModel* m, LauncherModel* mm) {
    begin_box("host_controller");
    ImGui::TextUnformatted(tr("Gameplay controller"));
    ImGui::SetNextItemWidth(320);
    // The label and the list take the non-const model, which is why the box receives the same
    // model twice, once const and once not.
    if (ImGui::BeginCombo("##host_controller_source", host_source_label(mm))) {
        draw_host_sources(mm);
        ImGui::EndCombo();
    }
    if (host_input().kind == 4 && !host_selected_pad_live(m))
        ImGui::TextWrapped(
            "%s", tr("Selected controller is disconnected. Another controller will not replace it."));
    ImGui::TextWrapped(
        "%s", tr("Choose None, Keyboard, or a connected controller by name. Only the selected device "
                 "controls gameplay."));
    if (s_host_controls->note && s_host_controls->note[0]) ImGui::TextWrapped("%s", s_host_controls->note);
    if (on(m, "psp")) {
        // Draw lists work in screen coordinates, so the four button symbols are placed relative to
        // the cursor's screen position and not its window position.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float x = at.x, y = at.y;
        ImDrawList* d = ImGui::GetWindowDrawList();
        d->AddTriangle(ImVec2(x + 10, y + 3), ImVec2(x + 1, y + 20), ImVec2(x + 19, y + 20),
                       IM_COL32(0x6E, 0xE6, 0xD2, 255), 2);
        d->AddCircle(ImVec2(x + 48, y + 12), 9, IM_COL32(0xFF, 0x96, 0xAA, 255), 0, 2);
        d->AddLine(ImVec2(x + 77, y + 4), ImVec2(x + 93, y + 20), IM_COL32(0x8C, 0xBE, 0xFF, 255), 2);
        d->AddLine(ImVec2(x + 77, y + 20), ImVec2(x + 93, y + 4), IM_COL32(0x8C, 0xBE, 0xFF, 255), 2);
        d->AddRect(ImVec2(x + 113, y + 4), ImVec2(x + 129, y + 20), IM_COL32(0xDC, 0xA0, 0xEB, 255), 0, 0, 2);
        // Drawing on the list does not move the layout cursor. This reserves the 140 by 28 area
        // that the shapes cover, so that the next item does not land on top of them.
        ImGui::Dummy(ImVec2(140, 28));
    }
    ImGuiCompat::EndChild();
}

// --- Input source, console profiles and dead zone

void rename_modal(const char* title, const char* prompt, const char* field, char (&buffer)[64], bool* open,
                  LauncherModel* m, int p, void (*rename)(LauncherModel*, int, const char*)) {
    // `*open` is the request, set by a button elsewhere; the popup is opened in the first frame
    // that finds it set. As long as the flag stays true a closed popup would open again here, so
    // each way of closing must also clear it.
    if (*open && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    // The title bar's close button clears `*open` through the pointer. When this returns false the
    // popup is not begun, so EndPopup must not be called.
    if (!ImGui::BeginPopupModal(title, open, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted(tr(prompt));
    ImGui::SetNextItemWidth(320);
    // With this flag the field returns true when Enter is pressed, not on each edit; the buffer
    // still follows the typing.
    const bool enter = ImGui::InputText(field, buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue);
    if (ImGui::Button(tr("Cancel"), ImVec2(120, 0))) {
        *open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!buffer[0]);
    const bool ok = ImGui::Button(tr("OK"), ImVec2(120, 0));
    ImGui::EndDisabled();
    // Enter in the text field does not go through the disabled OK button, so the empty name has to
    // be ruled out here a second time.
    if ((ok || enter) && buffer[0]) {
        // The callback counts players from 1: p = 0 renames player 1.
        rename(m, p + 1, buffer);
        *open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// A button that ends at the content edge: on the same line when there is room, else on the next one.
bool right_button(const char* label, float width, bool disabled) {
    // Measured from the window's left edge like GetCursorPosX, so the two can be compared
    // directly.
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SameLine();
    // With the edge at 600 and a width of 130 the button starts at 470. If the cursor already
    // stands at 500 it would end at 630, so it moves down a line and then to 470.
    if (ImGui::GetCursorPosX() + width > right) ImGui::NewLine();
    // The larger value wins so that in a window narrower than the button it starts at the cursor
    // and not to the left of the content.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - width));
    ImGui::BeginDisabled(disabled);
    const bool pressed = ImGui::Button(tr(label), ImVec2(width, 0));
    ImGui::EndDisabled();
    return pressed;
}

void profile_buttons(LauncherModel* m, const LauncherTheme* th, int p) {
    // Profiles are stored per controller, so the buttons work only when the seat's source is a
    // gamepad (2) and its GUID is known. Otherwise they are drawn greyed out.
    const bool disabled = !(m->settings.input_source[p] == 2 && m->settings.pad_guid[p][0]);
    // Begins with SameLine, so the buttons continue the line of whatever was drawn last.
    // source_box therefore calls profile_buttons directly after the source combo.
    auto button = [&](const char* label) {
        ImGui::SameLine();
        ImGui::BeginDisabled(disabled);
        const bool pressed = ImGui::Button(tr(label));
        ImGui::EndDisabled();
        return pressed;
    };
    auto tooltip = [](const char* text) {
        // Disabled items normally do not count as hovered; the flag lets the tooltip explain a
        // greyed-out button too.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", tr(text));
    };
    const char* const save_tip =
        "Store this controller's mapping, name and deadzone so it comes back next time it is selected";
    if (binding_file(m) == kBindingFileKeybindsSnes) {
        if (button("Save Profile")) launcher_binds_save_snes_gamepad(m, p + 1);
        tooltip(save_tip);
        if (button("Rename")) {
            // The dialog starts from the seat's current label, cut to the buffer's size if it is
            // longer.
            snprintf(m->controllers_page.snes_rename_buf, sizeof m->controllers_page.snes_rename_buf, "%s",
                     m->seat_labels[p]);
            m->controllers_page.snes_rename_open = true;
        }
        if (right_button("Delete Profile", 130, disabled)) launcher_binds_delete_snes_gamepad(m, p + 1);
        tooltip("Forget this controller's saved profile. The mapping in use is not changed.");
        // Called every frame and not just on the click, because the dialog lives over many frames
        // and BeginPopupModal has to run in each of them.
        rename_modal("Rename Controller", "Display name for this controller:", "##snes_rename_pad",
                     m->controllers_page.snes_rename_buf, &m->controllers_page.snes_rename_open, m, p,
                     launcher_binds_rename_snes_gamepad);
    } else if (binding_file(m) == kBindingFileN64) {
        if (button("Save Profile")) {
            launcher_binds_save_n64_gamepad(m, p + 1);
            // An end time on ImGui's clock: a click at 10.0 s keeps the notice below on screen
            // until 12.5 s.
            m->controllers_page.n64_saved_until = ImGui::GetTime() + 2.5;
        }
        tooltip(save_tip);
        if (button("Rename Gamepad")) {
            snprintf(m->controllers_page.n64_rename_buf, sizeof m->controllers_page.n64_rename_buf, "%s",
                     m->seat_labels[p]);
            m->controllers_page.n64_rename_open = true;
        }
        if (right_button("Delete Gamepad", 130, disabled)) launcher_binds_delete_n64_gamepad(m, p + 1);
        tooltip("Forget this controller's saved mapping, name and deadzone.");
        if (ImGui::GetTime() < m->controllers_page.n64_saved_until)
            ImGui::TextColored(th->accent2, "%s", tr("Input Profile Saved!"));
        rename_modal("Rename Gamepad", "Display name for this gamepad:", "##n64_rename_pad",
                     m->controllers_page.n64_rename_buf, &m->controllers_page.n64_rename_open, m, p,
                     launcher_binds_rename_n64_gamepad);
    } else if (!strcmp(system_id(m), "psx")) {
        // There is no save button in this branch; for this system psx_pad_table draws one below
        // its bindings.
        if (button("Rename Gamepad")) {
            snprintf(m->controllers_page.rename_buf, sizeof m->controllers_page.rename_buf, "%s",
                     m->seat_labels[p]);
            m->controllers_page.rename_open = true;
        }
        if (right_button("Delete Gamepad", 130, disabled)) launcher_binds_delete_psx_gamepad(m, p + 1);
        rename_modal("Rename Gamepad", "Display name for this gamepad:", "##rename_pad",
                     m->controllers_page.rename_buf, &m->controllers_page.rename_open, m, p,
                     launcher_binds_rename_psx_gamepad);
    }
}

void source_box(LauncherModel* m, const LauncherTheme* th, int p) {
    begin_box("cfg_src");
    ImGui::TextColored(th->accent2, "%s %d", tr("CONTROLLER - PLAYER"), p + 1);
    // The Type row appears only when a mouse or GunCon source can be chosen. Both rows then start
    // their combos at one shared x, taken from the width of the "Input source" label.
    if (launcher_model_mouse_source_available(m) || launcher_model_guncon_source_available(m)) {
        const float column = ImGui::CalcTextSize(tr("Input source")).x + kColumnGap;
        const float x = ImGui::GetCursorPosX();
        muted_label(th, "Type");
        same_line_at(x + column);
        pad_mode_combo(m, p, 200);
        muted_label(th, "Input source");
        same_line_at(x + column);
    } else {
        muted_label(th, "Input source");
        ImGui::SameLine(0, kColumnGap);
    }
    ImGui::SetNextItemWidth(200);
    const char* preview =
        p == 0 && host_controls_present() ? host_source_label(m) : tr(launcher_model_player_src_label(m, p));
    if (ImGui::BeginCombo("##csrc", preview)) {
        draw_source_selectables(m, p);
        ImGui::EndCombo();
    }
    profile_buttons(m, th, p);
    muted_label(th, "Deadzone");
    ImGui::SameLine(0, kColumnGap);
    int value = m->settings.deadzone[p];
    // The slider normally ends at 50, but a stored value from 51 up widens it to 100 so that
    // AlwaysClamp does not cut it. A stored 60 gives 0 to 100; once it is dragged to 50 or below,
    // the next frame shows 0 to 50 again.
    const int top = value >= 51 ? 100 : 50;
    ImGui::SetNextItemWidth(240);
    // AlwaysClamp also holds values typed after Ctrl+click to the range. `value` is a local copy,
    // and the model changes only through the setter.
    if (ImGui::SliderInt("##dz", &value, 0, top, "%d%%", ImGuiSliderFlags_AlwaysClamp))
        launcher_model_set_deadzone(m, p, std::clamp(value, 0, top));
    ImGuiCompat::EndChild();
}

// --- The port's device options, the pak, the mouse, motion and the camera

void device_option_boxes(LauncherModel* m, int p) {
    const ZorvatLauncherCModProvider* t = m->mod_provider;
    // The provider is a table of optional callbacks. If one that is needed here is missing, the
    // port simply shows no device boxes.
    if (!t || !t->feature_count || !t->feature_get || !t->feature_option_get || !t->feature_set_option)
        return;
    // The feature and option are held by value. The second pass hands their addresses to
    // draw_mod_feature_option, which works because `kept` no longer changes by then.
    struct Kept {
        ZorvatLauncherCModFeature feature;
        ZorvatLauncherCModOption option;
        std::string device;
    };
    std::vector<Kept> kept;
    const int features = t->feature_count(t->user);
    for (int f = 0; f < features; ++f) {
        // One record per feature, whose option is overwritten on each turn of the inner loop.
        // push_back copies it, so every kept option carries its own copy of the feature it belongs
        // to.
        Kept k{};
        if (!t->feature_get(t->user, f, &k.feature) || !k.feature.enabled) continue;
        for (int o = 0; o < k.feature.option_count; ++o) {
            if (!t->feature_option_get(t->user, k.feature.package_id, k.feature.feature_id, o, &k.option))
                continue;
            const LauncherDeviceOption device{k.option.filtered_by_type, k.option.pointer_kind,
                                              k.option.pad_mode};
            if (!launcher_model_device_option_shown(m, p, &device)) continue;
            // The length is bounded by the array, so a device name that fills the whole field
            // without a terminator is still read correctly.
            k.device.assign(k.option.device, strnlen(k.option.device, sizeof k.option.device));
            kept.push_back(k);
        }
    }
    // Collects the device names in the order they first appear: options for A, B, A give two
    // boxes, A with two options and then B with one. The linear search keeps that order, which a
    // sorted set would lose.
    std::vector<std::string> groups;
    for (const Kept& k : kept)
        if (std::find(groups.begin(), groups.end(), k.device) == groups.end()) groups.push_back(k.device);
    for (const std::string& group : groups) {
        // All boxes use the child name "cfg_device"; the group's name on the ID stack makes them
        // distinct.
        ImGui::PushID(group.c_str());
        begin_box("cfg_device");
        // The name is translated first and then put in capitals. Only a to z are changed, so the
        // bytes of accented or non-Latin letters in UTF-8 stay intact.
        std::string heading = tr(group.empty() ? "Device" : group.c_str());
        for (char& c : heading)
            c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
        eyebrow_tracked(heading.c_str());
        // The options stay visible but cannot be changed while the model does not allow the mods
        // page to be opened.
        ImGui::BeginDisabled(!launcher_model_can_open_mods(m));
        for (const Kept& k : kept)
            if (k.device == group) draw_mod_feature_option(m, &k.feature, &k.option);
        ImGui::EndDisabled();
        ImGuiCompat::EndChild();
        ImGui::PopID();
    }
}

void pak_box(LauncherModel* m, const LauncherTheme* th, int p) {
    begin_box("cfg_pak");
    eyebrow_tracked(tr("CONTROLLER PAK"));
    pak_kind_picker(m, p, ImGui::GetContentRegionAvail().x);
    // The transfer controls belong to pak kind 1; for other kinds the box ends with the picker.
    if (launcher_model_n64_pak_kind(m, p) == 1) {
        gap(8);
        pak_body_transfer(m, th, p);
    }
    ImGuiCompat::EndChild();
}

// A muted label and a slider of 200 pixels beside it; true in the frame the player moves it.
bool slider_row(const LauncherTheme* th, const char* label, const char* id, float* value, float lo, float hi,
                const char* format) {
    muted_label(th, label);
    ImGui::SameLine(0, kColumnGap);
    ImGui::SetNextItemWidth(200);
    return ImGui::SliderFloat(id, value, lo, hi, format);
}

void mouse_box(LauncherModel* m, const LauncherTheme* th) {
    begin_box("cfg_mouse");
    eyebrow_tracked(tr("MOUSE"));
    // The slider works on a copy and the model is changed by its setter, in the frames where the
    // slider reports a move. The motion box follows the same pattern.
    float sensitivity = m->settings.mouse_sensitivity;
    if (slider_row(th, "Sensitivity", "##msens", &sensitivity, 0.01f, 0.5f, "%.2f"))
        launcher_model_set_mouse_sensitivity(m, sensitivity);
    // mouse_options holds the X inversion at 0 and the three button binds at 1 to 3; the Y
    // inversion sits apart in mouse_last. Zero or a negative value counts as off.
    bool invert_x = m->settings.mouse_options[0] > 0, invert_y = m->settings.mouse_last > 0;
    // The setter flips the stored value, so the local copy that the checkbox changed is dropped
    // and read again in the next frame.
    if (ImGui::Checkbox(tr("Invert X"), &invert_x)) launcher_model_toggle_mouse_invert_x(m);
    ImGui::SameLine();
    if (ImGui::Checkbox(tr("Invert Y"), &invert_y)) launcher_model_toggle_mouse_invert_y(m);
    const int rows = launcher_model_active_button_count(m, config_player(m));
    for (int i = 0; i < 3; ++i) {
        ImGui::PushID(i);
        muted_label(th, kMouseRows[i]);
        same_line_at(ImGui::GetCursorStartPos().x + 120);
        const int bound = m->settings.mouse_options[1 + i];
        ImGui::SetNextItemWidth(200);
        // A bind outside the current button list reads as None: -1, but also a stored 12 when the
        // port has only 10 buttons. This keeps launcher_model_button_label from being asked for a
        // row that does not exist.
        if (ImGui::BeginCombo("##mbtn", bound < 0 || bound >= rows
                                            ? tr("None")
                                            : tr(launcher_model_button_label(m, bound)))) {
            if (ImGuiCompat::Selectable(tr("None"), bound < 0)) launcher_model_set_mouse_bind(m, i, -1);
            for (int row = 0; row < rows; ++row) {
                // Gives each entry its own ID, so two buttons with the same label can still be
                // chosen separately.
                ImGui::PushID(row);
                if (ImGuiCompat::Selectable(tr(launcher_model_button_label(m, row)), bound == row))
                    launcher_model_set_mouse_bind(m, i, row);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::PopID();
    }
    ImGuiCompat::EndChild();
}

void gyro_meter(const LauncherTheme* th, const GyroReading& r) {
    ImGui::TextUnformatted(tr(r.caption));
    const float w = std::min(ImGui::GetContentRegionAvail().x, 360.0f), h = 26;
    const ImVec2 a = ImGui::GetCursorScreenPos(), b(a.x + w, a.y + h);
    // Takes up the meter's space in the layout; everything visible is painted over it through the
    // draw list.
    ImGui::InvisibleButton("##gyro_meter", ImVec2(w, h));
    ImDrawList* d = ImGui::GetWindowDrawList();
    d->AddRectFilled(a, b, ImGui::GetColorU32(th->control), th->radius_control);
    d->AddRect(a, b, ImGui::GetColorU32(th->border), th->radius_control, 0, 1);
    const float centre = a.x + w / 2;
    for (int k = -2; k <= 2; ++k) {
        // Five ticks, 20% of the width apart. At the full 360 pixels they stand 144 and 72 to the
        // left, at the centre, and 72 and 144 to the right; the centre one is thicker.
        const float x = centre + float(k) * w * 0.2f;
        d->AddLine(ImVec2(x, a.y + 7), ImVec2(x, b.y - 7),
                   ImGui::GetColorU32(k ? th->border : th->text_muted), k ? 1.0f : 2.0f);
    }
    // Maps -1536 to 1536 onto the full width. At 360 pixels an output of 768 puts the needle 90
    // pixels right of the centre, and -1536 puts it on the left edge.
    const float at = centre + w * (r.output / 1536) / 2;
    if (r.output != 0)
        d->AddRectFilled(ImVec2(std::min(centre, at), a.y + 9), ImVec2(std::max(centre, at), b.y - 9),
                         ImGui::GetColorU32(th->accent), 3);
    // r.pad is null when no controller matched, so it is tested before the sensor flag is read.
    const bool has_gyro = r.pad && r.pad->gyro_valid;
    d->AddLine(ImVec2(at, a.y + 3), ImVec2(at, b.y - 3), ImGui::GetColorU32(has_gyro ? th->good : th->warn),
               3);
    ImGui::Text("Output %+.0f / 1536   Sensor %+.2f rad/s", r.output, r.rate);
    ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
    ImGui::TextWrapped("%s", tr("A compatible controller motion sensor is used automatically. Mouse drag "
                                "remains available as a fallback."));
    ImGui::PopStyleColor();
}

void motion_box(LauncherModel* m, const LauncherTheme* th) {
    begin_box("cfg_motion");
    eyebrow_tracked(tr("MOTION"));
    float sensitivity = m->settings.gyro_sensitivity;
    if (slider_row(th, "Gyro sensitivity", "##gyrosens", &sensitivity, 0.25f, 4.0f, "%.2fx"))
        launcher_model_set_gyro_sensitivity(m, sensitivity);
    // The count is capped at kLauncherMaxPads so that the search does not run past the end of
    // g_pads. The reading is taken anew each frame and not kept.
    gyro_meter(th, gyro_reading(m, g_pads, std::min(m->pad_count, kLauncherMaxPads)));
    ImGuiCompat::EndChild();
}

// True as soon as one enabled feature asks for camera controls; this decides whether the camera
// box is offered. A missing provider or callback counts as no.
bool camera_feature(const LauncherModel* m) {
    const ZorvatLauncherCModProvider* t = m->mod_provider;
    if (!t || !t->feature_count || !t->feature_get) return false;
    const int n = t->feature_count(t->user);
    for (int f = 0; f < n; ++f) {
        // Zeroed for each feature, so nothing from the previous one can carry over.
        ZorvatLauncherCModFeature feature{};
        if (t->feature_get(t->user, f, &feature) && feature.enabled && feature.camera_controls) return true;
    }
    return false;
}

void camera_box(LauncherModel* m, const LauncherTheme* th) {
    // Done before the table is drawn, so that the rows are read after the refresh and not before
    // it.
    launcher_binds_refresh_camera(m);
    begin_box("cfg_camera");
    eyebrow_tracked(tr("3D CAMERA"));
    ImGui::TextColored(th->text_muted, "%s",
                       tr("Active while the enabled Voxel mod is running. Right-stick look is the gamepad "
                          "default; keyboard actions use the numpad."));
    if (ImGui::BeginTable("camera_binds", 3, ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn(tr("Action"), ImGuiTableColumnFlags_WidthStretch, 1.2f);
        ImGui::TableSetupColumn(tr("Keyboard"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableSetupColumn(tr("Gamepad default"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        for (int i = 0; i < 12; ++i) {
            ImGui::PushID(i);
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(tr(kActionLabels[i]));
            ImGui::TableSetColumnIndex(1);
            // Camera captures have their own flag and row, apart from `capturing` and
            // `capture_row`. Arming a row here therefore does not light a button in the binding
            // table.
            const bool armed = m->camera_capture && m->camera_row == i;
            // A width of -FLT_MIN stretches the button to the right edge of its table cell.
            if (capture_button(th, armed ? tr("[ press a key... ]") : m->camera_texts[i], "key", -FLT_MIN,
                               armed))
                launcher_model_begin_camera_capture(m, i);
            ImGui::TableSetColumnIndex(2);
            ImGui::TextColored(th->text_muted, "%s", tr(kPadDefaults[i]));
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (ImGui::Button(tr("Reset Camera Bindings"))) launcher_binds_reset_camera(m);
    if (m->camera_capture) ImGui::TextColored(th->warn, "%s", tr(kListening));
    ImGuiCompat::EndChild();
}

// --- The generic binding table and Auto Map All

struct Grid {
    int count, columns;
    // Borrowed from the system profile, not owned. Null means that the cells show the rows in
    // plain order.
    const int32_t* order;
    int order_rows;
    // Turns the j-th cell, counted left to right and top to bottom as an ImGui table fills, into a
    // binding row. The order array is stored column by column: with 3 columns of 4 rows, cell 4 is
    // column 1, row 1, and reads order[1 + 1 * 4], entry 5.
    int row_at(int j) const {
        if (!order) return j;
        return order[j / columns + (j % columns) * order_rows];
    }
};

Grid table_grid(const LauncherModel* m, int count, float cell) {
    const LauncherSystemProfile* pr = m->profile;
    // The profile's layout is used only if it has exactly one place per button. With any other
    // count row_at could read past the array or leave buttons out.
    if (pr && pr->bind_order && pr->bind_order_columns > 0 && pr->bind_order_rows > 0 &&
        pr->bind_order_columns * pr->bind_order_rows == count)
        return {count, pr->bind_order_columns, pr->bind_order, pr->bind_order_rows};
    // As many whole cells as fit, held between 1 and 4: 900 pixels and cells of 260 give 3. The
    // division is skipped when there is no cell width.
    const int fit = cell > 0 ? int(ImGui::GetContentRegionAvail().x / cell) : 1;
    return {count, std::clamp(fit, 1, 4), nullptr, 0};
}

void auto_map(LauncherModel* m, const LauncherTheme* th, int p, const Grid& grid, bool pad_seat,
              bool* progress_shown) {
    // The state lives in the model because a run spans many frames. `i` is negative when idle and
    // otherwise counts the rows already started; assigning a fresh LauncherAutoMap ends the run.
    LauncherAutoMap& a = m->controllers_page.auto_map;
    *progress_shown = false;
    // A run that belongs to another player counts as idle on this page, and pressing the button
    // starts over for the player shown.
    if (a.i < 0 || a.player != p) {
        if (ImGui::Button(tr("Auto Map All"))) {
            a.i = 0;
            a.player = p;
        }
        return;
    }
    const int32_t pad = m->seat_pad_instance[p];
    bool waiting = false;
    // Tested before the next capture is started. Escape also ends the capture in progress, and
    // without this test the run would take that for a finished row and go on to the next.
    if (imgui_compat_key_pressed(ImGuiKey_Escape, true)) {
        a = LauncherAutoMap{};
    } else if (!m->capturing) {
        // The button that was just bound may still be held, and would be taken for the next row
        // too. The run waits until the controller is at rest.
        if (pad_seat && pad >= 0 && !launcher_input_gamepad_at_rest(pad)) {
            waiting = true;
        } else if (a.i < grid.count) {
            // `i` moves on as the capture starts, so it is one past the row in progress: while the
            // first row waits for input, `i` is 1 and the text reads "Auto Map 1/...".
            const int row = grid.row_at(a.i++);
            if (pad_seat) {
                launcher_model_begin_pad_capture(m, row);
                // The run fills the primary slot. As in generic_table, the slot is set after the
                // capture has begun.
                m->capture_slot = 0;
            } else {
                launcher_model_begin_capture(m, row);
            }
        } else {
            a = LauncherAutoMap{};
        }
    }
    if (ImGui::Button(tr("Cancel Auto Map"))) a = LauncherAutoMap{};
    // Reached after Escape, after the last row or after the cancel button. `progress_shown` is
    // still false here, which lets the caller show its own hint.
    if (a.i < 0) return;
    *progress_shown = true;
    ImGui::SameLine();
    if (waiting) {
        ImGui::TextColored(th->warn, "%s", tr("Auto Map - release the controller to continue"));
    } else {
        // `i` can still be 0 when some other capture was already running as Auto Map was pressed.
        // `at` is then -1, and row 0 stands in until the first own capture begins.
        const int at = a.i - 1;
        const int row = at >= 0 && at < grid.count ? grid.row_at(at) : 0;
        ImGui::TextColored(th->accent, "Auto Map %d/%d - press %s%s", a.i, grid.count,
                           tr(launcher_model_button_label(m, row)), pad_seat ? " on the controller" : "");
    }
}

void generic_table(LauncherModel* m, const LauncherTheme* th, int p) {
    // In settings mode the bindings are read from the settings record; otherwise from the texts in
    // key_texts and pad_texts. The same choice decides further down which reset is called.
    const bool settings = controller_settings_mode(m);
    launcher_binds_refresh(m);
    const int slots = settings ? 1 : std::max(1, key_slots(m));
    const bool input_heading = settings || edits_pad_bindings(m);
    // The table shows gamepad buttons only if the seat plays with a gamepad and its pad bindings
    // can be edited here. In any other case it shows keys, even when the source is a gamepad.
    const bool pad_seat = input_heading && m->settings.input_source[p] == 2;
    ImGui::TextColored(th->accent2,
                       input_heading ? "INPUT BINDINGS - PLAYER %d" : "KEYBOARD BINDINGS - PLAYER %d", p + 1);
    const int count = launcher_model_active_button_count(m, p);
    float widest = 0;
    // Measures the translated labels, so the columns fit the current language. The result sets one
    // label width for the whole table.
    for (int row = 0; row < count; ++row)
        widest = std::max(widest, ImGui::CalcTextSize(tr(launcher_model_button_label(m, row))).x);
    const float label_w = std::max(70.0f, widest + 20);
    // The one case with two gamepad slots per row; the other pad tables show a single button. Keys
    // get two when the profile has two slots.
    const bool gba_pad = binding_file(m) == kBindingFileKeybindsGba && !settings && pad_seat;
    const bool two = gba_pad || (!pad_seat && slots >= 2);
    const float button_w = two ? 118 : 160;
    // Label, buttons, a gap of 6 between two buttons, and 16 pixels of space after the cell. A
    // label width of 100 gives 358 with two buttons and 276 with one.
    const float cell = two ? label_w + 118 + 6 + 118 + 16 : label_w + 160 + 16;
    // The same grid goes to auto_map below, so a run visits the rows in the order the player sees
    // them.
    const Grid grid = table_grid(m, count, cell);
    if (ImGui::BeginTable("binds", grid.columns, ImGuiTableFlags_SizingFixedFit)) {
        for (int c = 0; c < grid.columns; ++c)
            ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, cell);
        for (int j = 0; j < count; ++j) {
            const int row = grid.row_at(j);
            ImGui::TableNextColumn();
            ImGui::PushID(row);
            const float x = ImGui::GetCursorPosX();
            muted_label(th, launcher_model_button_label(m, row));
            ImGui::SameLine(0, 0);
            // Starts the buttons at a common x, and at least 6 pixels after the label should it
            // reach further.
            ImGui::SetCursorPosX(std::max(x + label_w, ImGui::GetCursorPosX() + 6));
            for (int s = 0; s < (two ? 2 : 1); ++s) {
                if (s) ImGui::SameLine(0, 6);
                char id[8];
                snprintf(id, sizeof id, "b%d", s);
                if (pad_seat) {
                    const bool armed = pad_capture_of(m, row, s);
                    char text[96];
                    if (settings)
                        settings_pad_label(m->settings.pad_bindings[p][row], text, sizeof text);
                    else
                        snprintf(text, sizeof text, "%s", s ? m->pad2_texts[p][row] : m->pad_texts[p][row]);
                    // An empty text would leave a blank button, so it gets a placeholder.
                    if (!text[0]) snprintf(text, sizeof text, "(unbound)");
                    if (capture_button(th, armed ? tr("[ press a button... ]") : text, id, button_w, armed)) {
                        launcher_model_begin_pad_capture(m, row);
                        // Set after launcher_model_begin_pad_capture, which takes only the row; it
                        // tells the primary button from the alternate one.
                        m->capture_slot = s;
                    }
                    if (gba_pad && ImGui::IsItemHovered())
                        ImGui::SetTooltip("%s binding. Both inputs can be used independently.",
                                          s ? "Alternate" : "Primary");
                } else {
                    const bool armed = key_capture_of(m, row, s);
                    char text[32];
                    if (settings)
                        launcher_key_code_text(m->settings.key_bindings[p][row], text);
                    else
                        snprintf(text, sizeof text, "%s", s ? m->key2_texts[p][row] : m->key_texts[p][row]);
                    // The prompt mentions a click only where mouse buttons count as keys and the
                    // row has a single slot.
                    const char* prompt =
                        !two && m->mouse_buttons_as_keys ? "Press key or click" : "[ press a key... ]";
                    if (capture_button(th, armed ? tr(prompt) : text, id, button_w, armed)) {
                        if (two)
                            launcher_model_begin_capture_slot(m, row, s);
                        else
                            launcher_model_begin_capture(m, row);
                    }
                }
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    bool progress = false;
    auto_map(m, th, p, grid, pad_seat, &progress);
    ImGui::SameLine();
    // Settings mode resets the settings record, where the player counts from 0; file mode resets
    // the stored bindings, where the player counts from 1.
    if (ImGui::Button(tr("Reset to Defaults"))) {
        if (settings)
            launcher_model_reset_player_bindings(m, p);
        else
            launcher_binds_reset_player(m, p + 1);
    }
    // Keyboard profiles are offered only while the table shows keys and the binding store supports
    // them for this player.
    const bool profiles = !pad_seat && launcher_binds_kb_profiles_supported(m, p + 1);
    if (profiles) {
        draw_kb_profile_row(m, th, p);
        draw_kb_load_file_button(m, p);
    }
    // Auto Map shows its own text, so the general hint appears only for a capture started by a
    // click. Captures for the assist rows are left out.
    if (!progress && m->capturing && !m->assist_capture) ImGui::TextColored(th->warn, "%s", tr(kListening));
    if (profiles) draw_kb_profile_notes(m, th);
}

// --- The PS1 and PS2 tables

// The PS1 and PS2 binding tables: the 24 rows in three columns of eight, in the gamepad's bind order, each
// its label and what `cell` draws for the row beside it, `cell_w` wide.
template <typename Cell>
void psx_bind_table(const char* id, LauncherModel* m, const LauncherTheme* th, float label_w, float cell_w,
                    Cell cell) {
    // When the table is not begun, EndTable must not be called and no cell is drawn.
    if (!ImGui::BeginTable(id, 3, ImGuiTableFlags_SizingFixedFit)) return;
    for (int c = 0; c < 3; ++c)
        ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, label_w + cell_w + 16);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 3; ++c) {
            // The order is stored column by column, while the table fills row by row, so the row
            // loop is the outer one. Row 2 of column 1 reads entry 1 * 8 + 2 = 10.
            const int row = kPsxGamepadBindOrder[c * 8 + r];
            ImGui::TableNextColumn();
            // Puts the row on the ID stack, so the cell callback can use the same short button
            // names in every row.
            ImGui::PushID(row);
            const float x = ImGui::GetCursorPosX();
            muted_label(th, launcher_model_button_label(m, row));
            same_line_at(x + label_w);
            cell(row);
            ImGui::PopID();
        }
    ImGui::EndTable();
}

void psx_pad_table(LauncherModel* m, const LauncherTheme* th, int p, float label_w) {
    ImGui::TextColored(th->accent2, "GAMEPAD BINDINGS - PLAYER %d", p + 1);
    // Must run after a capture has begun, since it does nothing without one. If the seat's
    // controller still has something pressed, the capture first waits for the release, so that a
    // held button is not bound by accident.
    auto release_wait = [&] {
        const int32_t pad = m->seat_pad_instance[p];
        if (m->capturing && (pad >= 0 || m->settings.pad_slot[p]) && !launcher_input_gamepad_at_rest(pad))
            m->wait_release = 1;
    };
    psx_bind_table("psx_pad_binds", m, th, label_w, 140, [&](int row) {
        // Passing the current capture slot makes the slot test always true: this table has one
        // button per row, which lights up whatever slot is being captured.
        const bool armed = pad_capture_of(m, row, m->capture_slot);
        const char* text = armed ? tr(m->wait_release ? "[ release button... ]" : "[ press a button... ]")
                           : m->pad_texts[p][row][0] ? m->pad_texts[p][row]
                                                     : "(unbound)";
        if (capture_button(th, text, "pad", 140, armed)) {
            // A click on a single row ends a Map All run. The old wait flag is cleared before
            // release_wait decides whether this capture needs one.
            m->map_all = m->wait_release = 0;
            launcher_model_begin_pad_capture(m, row);
            release_wait();
        }
    });
    if (ImGui::Button(tr("Map All Bindings"))) {
        launcher_model_begin_map_all(m);
        release_wait();
    }
    ImGui::SameLine();
    if (ImGui::Button(tr("Reset to Defaults"))) launcher_binds_reset_player(m, p + 1);
    if (right_button("Save Profile", 120, false)) {
        launcher_binds_save_psx_gamepad(m, p + 1);
        m->controllers_page.profile_saved_until = ImGui::GetTime() + 2.5;
    }
    // Names the row being captured. The table has rows 0 to 23, so a higher row shows "?" and is
    // not looked up.
    if (m->capturing && m->capture_pad && !m->assist_capture) {
        const char* tail = m->map_all ? " \xE2\x80\x94 Map All" : "";
        if (m->wait_release)
            ImGui::TextColored(th->warn, "Release Button (Esc cancels, Backspace unbinds)%s", tail);
        else
            ImGui::TextColored(
                th->warn, "Map an input to %s (Esc cancels, Backspace unbinds)%s",
                m->capture_row <= 23 ? tr(launcher_model_button_label(m, m->capture_row)) : "?", tail);
    }
    if (ImGui::GetTime() < m->controllers_page.profile_saved_until)
        ImGui::TextColored(th->accent2, "%s", tr("Input Profile Saved!"));
}

void psx_key_table(LauncherModel* m, const LauncherTheme* th, int p, float label_w) {
    ImGui::TextColored(th->accent2, "KEYBOARD BINDINGS - PLAYER %d", p + 1);
    ImGui::SameLine();
    ImGui::TextColored(th->text_muted, "%s",
                       tr("  (click to rebind, right-click to clear; yellow = bound more than once)"));
    // Counts every place with this text over both slots of all 24 rows, including the place being
    // asked about. A result of 1 is therefore normal, and 2 or more means that the key is shared.
    auto uses = [&](const char* text) {
        int n = 0;
        for (int r = 0; r < 24; ++r)
            n += !strcmp(m->key_texts[p][r], text) + !strcmp(m->key2_texts[p][r], text);
        return n;
    };
    // The cell holds two buttons of 112 pixels and the gap of 6 between them.
    psx_bind_table("psx_key_binds", m, th, label_w, 224 + 6, [&](int row) {
        for (int s = 0; s < 2; ++s) {
            if (s) ImGui::SameLine(0, 6);
            const char* text = s ? m->key2_texts[p][row] : m->key_texts[p][row];
            const bool armed = key_capture_of(m, row, s);
            // Both an empty text and the literal "(unbound)" mean no key. Without this test all
            // the unbound places would count as sharing one key and turn yellow.
            const bool bound = text[0] && strcmp(text, "(unbound)") != 0;
            const bool twice = bound && uses(text) >= 2;
            const char* shown = armed ? tr("[ press... ]") : bound ? text : s ? "-" : "(unbound)";
            if (!armed && (!bound && s))
                ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
            else if (!armed && twice)
                ImGui::PushStyleColor(ImGuiCol_Text, th->warn);
            // Repeats the conditions of the two pushes above, at most one of which runs, so that
            // the pop matches. An armed button gets its colours inside capture_button instead.
            const bool coloured = !armed && ((!bound && s) || twice);
            char id[8];
            snprintf(id, sizeof id, "k%d", s);
            if (capture_button(th, shown, id, 112, armed)) {
                // Choosing one place by hand ends a Map All run, so the capture does not go on to
                // the next row.
                m->map_all = 0;
                launcher_model_begin_capture_slot(m, row, s);
            }
            if (coloured) ImGui::PopStyleColor();
            // A right-click clears the place, with 0 standing for no key. This is blocked during a
            // capture, because mouse buttons can be bound there and the click may be the input
            // itself.
            if (!m->capturing && bound && ImGui::IsItemHovered() && ImGui::IsMouseReleased(1))
                launcher_binds_set_button_slot(m, p + 1, row, s, 0);
            if (!armed && ImGui::IsItemHovered()) {
                const char* which = s ? "Alternate" : "Primary";
                // A shared key gets the longer tooltip, which lists the other places, so the
                // player can find the clash behind the yellow text.
                if (twice) {
                    char others[160];
                    psx_key_also_bound(m, p, row, s, text, others, sizeof others);
                    ImGui::SetTooltip("%s bind: %s\nAlso bound to: %s\nClick to rebind (key or mouse "
                                      "button), right-click to clear",
                                      which, shown, others);
                } else {
                    ImGui::SetTooltip("%s bind: %s\nClick to rebind (key or mouse button), right-click "
                                      "to clear",
                                      which, shown);
                }
            }
        }
    });
    if (ImGui::Button(tr("Map All Bindings"))) launcher_model_begin_map_all(m);
    ImGui::SameLine();
    if (ImGui::Button(tr("Reset to Defaults"))) launcher_binds_reset_player(m, config_player(m) + 1);
    draw_kb_profile_row(m, th, p);
    draw_kb_load_file_button(m, p);
    // Shown for key captures only; the wording depends on the slot, and rows above 23 have no
    // label to look up.
    if (m->capturing && !m->capture_pad && !m->assist_capture)
        ImGui::TextColored(th->warn, "Map %s to %s (Esc cancels, Backspace unbinds)%s",
                           m->capture_slot == 1 ? "an alternate key / mouse button" : "a key",
                           m->capture_row <= 23 ? tr(launcher_model_button_label(m, m->capture_row)) : "?",
                           m->map_all ? " \xE2\x80\x94 Map All" : "");
    draw_kb_profile_notes(m, th);
}

void psx_tables(LauncherModel* m, const LauncherTheme* th, int p) {
    float widest = 0;
    for (int row = 0; row < 24; ++row)
        widest = std::max(widest, ImGui::CalcTextSize(tr(launcher_model_button_label(m, row))).x);
    // At least 90 pixels, or the widest translated label plus 20. Both tables use it, so switching
    // the source does not shift the columns.
    const float label_w = std::max(90.0f, widest + 20);
    // A gamepad source without a known GUID falls through to the keyboard table, because there is
    // no controller whose bindings could be shown.
    if (m->settings.input_source[p] == 2 && m->settings.pad_guid[p][0])
        psx_pad_table(m, th, p, label_w);
    else
        psx_key_table(m, th, p, label_w);
}

void zapper_box(LauncherModel* m, const LauncherTheme* th) {
    begin_box("cfg_zapper");
    ImGui::TextColored(th->accent, "%s", tr("ZAPPER (LIGHT GUN)"));
    ImGui::TextColored(th->text_muted, "%s", tr("The mouse is the Zapper: move to aim, left-click to fire."));
    gap(4);
    // The checkboxes work on copies and the toggles flip the model's own values, as with the mouse
    // inversion.
    bool mouse = m->zapper_aim_mouse, crosshair = m->zapper_crosshair;
    if (ImGui::Checkbox(tr("Mouse acts as the Zapper"), &mouse)) launcher_model_toggle_zapper_mouse(m);
    if (ImGui::Checkbox(tr("Show crosshair (hides the OS cursor)"), &crosshair))
        launcher_model_toggle_zapper_crosshair(m);
    ImGuiCompat::EndChild();
}

} // namespace

// The other places with the same key text, as row labels joined by ", " (at most 159 characters).
void psx_key_also_bound(const LauncherModel* m, int p, int row, int slot, const char* text, char* out,
                        size_t size) {
    std::string list;
    for (int r = 0; r < 24; ++r) {
        // Leaves out only the place being asked about. For row 3, slot 0, the primary text of row
        // 3 is skipped, but its alternate still counts, so a key bound twice on one row names that
        // row. A row that matches in both slots is listed once.
        const bool first = !strcmp(m->key_texts[p][r], text) && (slot != 0 || r != row);
        const bool second = !strcmp(m->key2_texts[p][r], text) && (slot != 1 || r != row);
        if (!first && !second) continue;
        if (!list.empty()) list += ", ";
        list += tr(launcher_model_button_label(m, r));
    }
    // The limit counts bytes, and `size` bounds the output as well, so a smaller buffer simply
    // gets a shorter list.
    snprintf(out, size, "%.159s", list.c_str());
}

LauncherAutoMap& controller_auto_map(LauncherModel* m) {
    return m->controllers_page.auto_map;
}

GyroReading gyro_reading(const LauncherModel* m, const LauncherGamepadInfo* pads, int count) {
    // The result when nothing matches: no controller, zero rate and output, and a caption that
    // says so. The meter can draw this as it is.
    GyroReading r{nullptr, 0, 0, "No gyro controller detected"};
    // Motion is read only for the first player, and only while that seat's source is a gamepad.
    if (m->settings.input_source[0] != 2 || count <= 0) return r;
    // Stops at the first match. The instance id decides when the seat has one; the GUID is
    // compared only without it, and an empty GUID matches nothing. Of two identical controllers
    // with the same GUID the first in the list is taken.
    for (int i = 0; i < count && !r.pad; ++i) {
        if (m->seat_pad_instance[0] >= 0
                ? pads[i].instance_id == m->seat_pad_instance[0]
                : m->settings.pad_guid[0][0] && !strcmp(pads[i].guid, m->settings.pad_guid[0]))
            r.pad = &pads[i];
    }
    if (!r.pad) return r;
    r.rate = r.pad->gyro_valid ? r.pad->gyro_rate : 0;
    // A positive rate gives a negative output, so the needle moves left. 2 rad/s at a sensitivity
    // of 1.5 gives -384; 10 rad/s would give -1920 and is held at -1536.
    r.output = std::clamp(-128 * r.rate * m->settings.gyro_sensitivity, -1536.0f, 1536.0f);
    // The caption and `pad` point into the caller's array, so the reading must not outlive it.
    r.caption = r.pad->gyro_valid ? r.pad->name : "Selected controller has no gyro sensor";
    return r;
}

void draw_controller_config_view(LauncherModel* m, const LauncherTheme* th) {
    if (!m || !th) return;
    // With host controls the single device box replaces the whole view, and nothing below runs.
    if (host_controls_present()) return host_box(m, m);
    const int p = config_player(m);
    const bool psx = !strcmp(system_id(m), "psx");
    // Done only while the seat's label is empty, so a filled label stops the call from repeating
    // every frame.
    if (psx && m->settings.input_source[p] == 2 && m->settings.pad_guid[p][0] && !m->seat_labels[p][0])
        launcher_binds_hydrate_psx_pad_names(m);
    source_box(m, th, p);
    device_option_boxes(m, p);
    // Ports from the number of pak ports upward have no pak, so their box is left out.
    if (p < launcher_model_pak_ports(m)) pak_box(m, th, p);
    // The mouse box depends on the seat's source being the mouse (1); the motion box below belongs
    // to the first player alone, like the reading it shows.
    if (m->mouse_input_offered && m->settings.input_source[p] == 1) mouse_box(m, th);
    if (m->gyro_offered && p == 0) motion_box(m, th);
    // Camera keys have no store while the bindings live in the settings record: a capture there would look
    // armed and drop the key, so the box is not offered.
    if (p == 0 && !m->bindings_in_settings && camera_feature(m)) camera_box(m, th);
    // Hidden bindings end the view here, so the Zapper and assist boxes are not drawn either.
    if (m->bindings_hidden) return;
    // PS2 shares the PS1 tables only when the launcher can edit its pad bindings; otherwise it
    // uses the generic table, which then shows keys.
    const bool ps2_pads = on(m, "ps2") && edits_pad_bindings(m);
    // A PS2 gamepad player whose bindings cannot be edited here gets no table, as the generic one
    // would show keys that do not belong to that source.
    if (on(m, "ps2") && !ps2_pads && m->settings.input_source[p] == 2) return;
    begin_box("cfg_binds");
    if (on(m, "ps2"))
        ImGui::TextWrapped(
            "%s", tr("Escape opens settings. While rebinding, Escape cancels and Backspace clears the "
                     "binding."));
    if (psx || ps2_pads)
        psx_tables(m, th, p);
    else
        generic_table(m, th, p);
    ImGuiCompat::EndChild();
    if (m->zapper_offered) zapper_box(m, th);
    if (m->assist_count > 0 && m->assist_labels) draw_assist_binds_box(m, th);
}

void panel_controller_config_draw(LauncherModel* m, const LauncherTheme* th) {
    draw_controller_config_view(m, th);
}
