// The assist rows: the port's own global controls (its host shortcuts, or the controls of its Assist Tools
// mode), each with a key and a pad input kept in the settings record; their tables at the end of the
// controller view, the fast-forward speed that goes with them, and the Assist Tools view (view 5).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "launcher/bindings/launcher_binds.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

const char* const kListening = "Listening... (Esc cancels, Backspace unbinds)";

const char* tr(const char* text) {
    return launcher_i18n_text(text);
}
// A null model, profile or id counts as not PS1, so callers may pass whatever they hold.
bool psx(const LauncherModel* m) {
    return m && m->profile && m->profile->id && !strcmp(m->profile->id, "psx");
}
void gap(float h) {
    ImGui::Dummy(ImVec2(0, h));
}

// The model has one capture at a time, shared with the players' own binding rows. assist_capture
// tells an assist row from a player row of the same number, and capture_pad tells the two columns
// apart.
bool key_armed(const LauncherModel* m, int row) {
    return m->capturing && m->assist_capture && !m->capture_pad && m->capture_row == row;
}
bool pad_armed(const LauncherModel* m, int row) {
    return m->capturing && m->assist_capture && m->capture_pad && m->capture_row == row;
}

// ImGui takes the widget's identity from what follows "###" alone, so the button stays the same
// one while its text changes from a binding to a prompt. The ids "key" and "pad" repeat on each
// row, so the caller must have pushed the row number. `armed` is a copy, so the colours pushed are
// popped even when the click changes the capture state.
bool row_button(const LauncherTheme* th, const char* text, const char* id, float width, bool armed) {
    char label[160];
    snprintf(label, sizeof label, "%s###%s", text, id);
    if (armed) {
        ImGui::PushStyleColor(ImGuiCol_Button, th->accent);
        ImGui::PushStyleColor(ImGuiCol_Text, th->accent_text);
    }
    const bool pressed = ImGui::Button(label, ImVec2(width, 0));
    if (armed) ImGui::PopStyleColor(2);
    return pressed;
}

const char* row_label(const LauncherModel* m, int row) {
    const char* label = m->assist_labels ? m->assist_labels[row] : nullptr;
    return tr(label ? label : "");
}

// The 32 in the parameter is not enforced, since the array arrives as a plain pointer; the caller
// must supply that many bytes.
void key_text(const LauncherModel* m, int row, char out[32]) {
    launcher_key_code_text(m->settings.shortcut_keys[row], out);
}

// Drawn only when assist_pad_column_available() said no, which happens on the PS1 for two reasons:
// the seat is set to a gamepad (source 2) that is not found, or it is set to something else.
void hidden_column_line(const LauncherModel* m, const LauncherTheme* th) {
    ImGui::TextColored(th->text_muted, "%s",
                       tr(m->settings.input_source[0] == 2
                              ? "Controller shortcuts hidden: Player 1's gamepad is not connected."
                              : "Controller shortcuts hidden: set Player 1's input source to a gamepad."));
}

// Speeds are kept as whole numbers in units of 1/ff_scale: with a scale of 10, a stored 25 is
// 2.5x. A scale of 1 has no fractions to offer and draws nothing here; draw_assist_tools() has a
// whole-number slider for that case.
void fast_forward_block(const AssistOffer& offer) {
    if (offer.ff_scale <= 1 || !offer.ff_speed) return;
    ImGui::TextUnformatted(tr("FAST FORWARD"));
    ImGui::Separator();
    const float scale = float(offer.ff_scale);
    float speed = float(*offer.ff_speed) / scale;
    ImGui::SetNextItemWidth(220);
    if (ImGui::SliderFloat("##ff_slider", &speed, float(offer.ff_min) / scale, float(offer.ff_max) / scale,
                           "%.1fx"))
        assist_set_fast_forward(offer, speed);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s",
                          tr("Set fast-forward speed in 0.1 steps. Music and sound also speed up. Normal "
                             "play remains at the original speed."));
    ImGui::SameLine();
    // Read from the stored value again, because the slider above may have just changed it; both
    // fields then show the same speed in the same frame.
    double typed = double(*offer.ff_speed) / scale;
    ImGui::SetNextItemWidth(120);
    if (ImGui::InputDouble(tr("Speed"), &typed, 0.1, 1.0, "%.1f")) assist_set_fast_forward(offer, typed);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s",
                          tr("Enter a target speed from 1.0x to 5.0x. Actual speed depends on your PC."));
    for (int n = 2; n <= 5; ++n) {
        char label[8];
        snprintf(label, sizeof label, "%dx", n);
        if (n > 2) ImGui::SameLine();
        if (ImGui::Button(label)) *offer.ff_speed = n * offer.ff_scale;
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("Select this fast-forward speed preset."));
    }
    // The game's table may leave the toggle out, and the mode choice is then not drawn. Any
    // nonzero value is shown as 1, which keeps the index inside the two names.
    if (offer.ff_toggle) {
        int mode = *offer.ff_toggle ? 1 : 0;
        const char* const modes[2] = {tr("Hold"), tr("Toggle")};
        ImGui::SetNextItemWidth(160);
        if (ImGui::Combo(tr("Shortcut mode"), &mode, modes, 2)) *offer.ff_toggle = mode;
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s",
                              tr("Hold: fast-forward while pressed. Toggle: press once to start and again "
                                 "to stop."));
    }
    ImGui::TextWrapped("%s", tr("Target speed: 1.0x to 5.0x in 0.1 steps. Actual speed depends on hardware. "
                                "Fast-forward Toggle always switches on/off independently."));
}

// An assist row's controller cell: its binding, or `listening` while its capture is armed; a click arms it.
void pad_cell(LauncherModel* m, const LauncherTheme* th, int row, const char* listening, float width) {
    // Room for the longest text: "select + " is 9 characters and the label at most 95, plus the
    // terminator.
    char pad[128];
    assist_pad_text(m, row, pad, sizeof pad);
    const bool b = pad_armed(m, row);
    // `b` was read before the click, so the prompt replaces the binding from the next frame on.
    // try_capture() then takes the input and ends the capture.
    if (row_button(th, b ? tr(listening) : pad, "pad", width, b))
        launcher_model_begin_assist_capture(m, row, 1);
}

} // namespace

// Turns the game's optional table into values the drawing code can use unchecked. The note is
// never null, so its first character can be tested directly; the two pointers may be null and must
// be tested before use.
AssistOffer assist_offer(const LauncherModel* m) {
    // What remains without a table: both pointers are null, which hides both sets of speed
    // controls.
    AssistOffer offer{m && m->assist_tools_mode, "", 2, 2, 1, nullptr, nullptr};
    const auto* table =
        m && m->game ? static_cast<const ZorvatLauncherCAssistTools*>(m->game->assist_table) : nullptr;
    if (!table) return offer;
    offer.note = m->assist_note ? m->assist_note : "";
    offer.ff_min = table->fast_forward_min > 0 ? table->fast_forward_min : 2;
    // The maximum is raised to the minimum, since std::clamp needs an ordered range: a table with
    // 10 and 0 gives 10 to 10. The scale is held to at least 1 because the speed code divides by
    // it.
    offer.ff_max = std::max(table->fast_forward_max, offer.ff_min);
    offer.ff_scale = std::clamp(table->fast_forward_scale, 1, 1000);
    offer.ff_speed = table->fast_forward_speed;
    offer.ff_toggle = table->fast_forward_toggle;
    return offer;
}

// Takes a speed as a multiplier and stores it in the table's units. With a scale of 10 and a range
// of 10 to 50, 2.34 is stored as 23 and 7.2 is first held to 5.0 and stored as 50.
void assist_set_fast_forward(const AssistOffer& offer, double speed) {
    // A NaN would pass through the clamp unchanged, and lround has no defined result for it.
    if (!offer.ff_speed || !std::isfinite(speed)) return;
    const double scale = offer.ff_scale;
    // Rounding matters here: the slider's 2.3 is a float just under 2.3, and cutting off the
    // fraction would store 22 instead of 23.
    const double clamped = std::clamp(speed, offer.ff_min / scale, offer.ff_max / scale);
    *offer.ff_speed = int32_t(std::lround(clamped * scale));
}

// Codes 1 to 999 are one button or axis direction; a chord is 1000 plus a bit mask of its buttons.
// On the PS1, code 10 (button 9) reads "select + l1", while 1513, with bits 0 and 9 set, names its
// own two buttons and gets no prefix.
void assist_pad_text(const LauncherModel* m, int row, char* out, size_t size) {
    const int32_t code = m->settings.shortcut_pads[row];
    char text[96];
    settings_pad_label(code, text, sizeof text);
    // A single PS1 shortcut button fires with Select held.
    if (psx(m) && code >= 1 && code <= 999)
        snprintf(out, size, "select + %s", text);
    else
        snprintf(out, size, "%s", text);
}

// Only the PS1 ever hides the column: there Player 1 must be set to a gamepad and that pad must be
// in the connected list.
bool assist_pad_column_available(const LauncherModel* m) {
    if (!m || !m->profile || !psx(m)) return true;
    if (m->settings.input_source[0] != 2) return false;
    for (int i = 0; i < m->pad_count && i < kLauncherMaxPads; ++i) {
        // The seat's live instance is tried first, a negative one meaning none. The saved GUID is
        // the fallback; it names a kind of pad, so another pad of the same model also matches.
        if (m->seat_pad_instance[0] >= 0 && g_pads[i].instance_id == m->seat_pad_instance[0]) return true;
        if (m->settings.pad_guid[0][0] && !strcmp(m->settings.pad_guid[0], g_pads[i].guid)) return true;
    }
    return false;
}

// Uses the same 1 to 999 test as assist_pad_text(), so the hint appears exactly when some row
// shows the "select + " prefix. It is drawn once, at the first such row.
void draw_assist_pad_chord_hint(LauncherModel* m, const LauncherTheme* th) {
    if (!m || m->assist_count <= 0 || !psx(m)) return;
    for (int row = 0; row < m->assist_count; ++row) {
        const int32_t code = m->settings.shortcut_pads[row];
        if (code >= 1 && code <= 999) {
            ImGui::TextColored(
                th->text_muted, "%s",
                tr("Single-button shortcuts fire with Select held; capture two buttons together "
                   "for a chord without Select."));
            return;
        }
    }
}

void draw_assist_binds_box(LauncherModel* m, const LauncherTheme* th) {
    ImGuiCompat::BeginChild("cfg_assist_binds", ImVec2(0, 0),
                            ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    // This compact table has no way to show a locked key, so locked rows go to the shared editor.
    // The child window must still be closed before leaving.
    if (m->assist_keys_locked || m->assist_locked_mask) {
        draw_assist_binding_editor(m, th, "controller_shortcuts");
        ImGuiCompat::EndChild();
        return;
    }
    const AssistOffer offer = assist_offer(m);
    ImGui::TextColored(th->accent2, "%s", tr(offer.tools_mode ? "ASSIST SHORTCUTS" : "HOST SHORTCUTS"));
    ImGui::SameLine();
    ImGui::TextColored(
        th->text_muted, "%s",
        tr(offer.tools_mode ? "(global; requires Assist Tools)" : "(keyboard and controller)"));
    fast_forward_block(offer);
    // Asked once, so that the column count, the headers, the cells and the line below the table
    // agree within the frame.
    const bool pads = assist_pad_column_available(m);
    if (ImGui::BeginTable("controller_assist_binds", pads ? 3 : 2, ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn(tr("Action"), ImGuiTableColumnFlags_WidthStretch, 1.1f);
        ImGui::TableSetupColumn(tr("Keyboard"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        if (pads) ImGui::TableSetupColumn(tr("Controller"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        for (int row = 0; row < m->assist_count; ++row) {
            ImGui::PushID(row);
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(row_label(m, row));
            ImGui::TableSetColumnIndex(1);
            char key[32];
            key_text(m, row, key);
            const bool k = key_armed(m, row);
            // A width of -FLT_MIN stretches the button to the right edge of its cell. The last
            // argument picks the column to capture: 0 for the key, 1 for the pad.
            if (row_button(th, k ? tr("[ key... ]") : key, "key", -FLT_MIN, k))
                launcher_model_begin_assist_capture(m, row, 0);
            if (pads) {
                ImGui::TableSetColumnIndex(2);
                pad_cell(m, th, row, "[ button... ]", -FLT_MIN);
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (pads)
        draw_assist_pad_chord_hint(m, th);
    else
        hidden_column_line(m, th);
    if (m->capturing && m->assist_capture) ImGui::TextColored(th->warn, "%s", tr(kListening));
    ImGuiCompat::EndChild();
}

// Shared by the controller view and the Assist Tools view, each with its own table id. The caller
// opens and closes the surrounding child window.
void draw_assist_binding_editor(LauncherModel* m, const LauncherTheme* th, const char* table_id) {
    const AssistOffer offer = assist_offer(m);
    ImGui::TextColored(th->accent2, "%s",
                       tr(offer.tools_mode        ? "ASSIST CONTROLS"
                          : m->assist_keys_locked ? "CONTROLLER SHORTCUTS"
                                                  : "HOST SHORTCUTS"));
    const char* note = offer.tools_mode ? "Global controls; they only operate while Assist Tools is enabled."
                       : offer.note[0]  ? offer.note
                                        : "Press a controller button or chord.";
    ImGui::TextColored(th->text_muted, "%s", tr(note));
    const bool keys = !m->assist_keys_locked;
    const bool pads = assist_pad_column_available(m);
    // The two flags count as 0 or 1, so the table has one to three columns. The setup calls and
    // the cells below must follow the same flags in the same order.
    const int columns = 1 + keys + pads;
    if (ImGui::BeginTable(table_id, columns, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn(tr("Action"), ImGuiTableColumnFlags_WidthFixed, 150);
        if (keys) ImGui::TableSetupColumn(tr("Keyboard"), ImGuiTableColumnFlags_WidthFixed, 180);
        if (pads) ImGui::TableSetupColumn(tr("Controller"), ImGuiTableColumnFlags_WidthFixed, 180);
        ImGui::TableHeadersRow();
        for (int row = 0; row < m->assist_count; ++row) {
            ImGui::PushID(row);
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(row_label(m, row));
            if (keys) {
                ImGui::TableNextColumn();
                // One bit per row: a mask of 4 locks the key of row 2 alone, and its pad cell
                // stays editable.
                if (m->assist_locked_mask & (1u << row)) {
                    ImGui::AlignTextToFramePadding();
                    ImGui::TextColored(th->text_muted, "%s", tr("See Hotkeys"));
                } else {
                    char key[32];
                    key_text(m, row, key);
                    const bool k = key_armed(m, row);
                    if (row_button(th, k ? tr("[ press a key... ]") : key, "key", 170, k))
                        launcher_model_begin_assist_capture(m, row, 0);
                }
            }
            if (pads) {
                ImGui::TableNextColumn();
                pad_cell(m, th, row, "[ press a button... ]", 170);
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (pads)
        draw_assist_pad_chord_hint(m, th);
    else
        hidden_column_line(m, th);
    if (ImGui::Button(tr(offer.tools_mode ? "Reset Assist Controls" : "Reset Host Shortcuts"))) {
        // The reset must come first, because the loop hands the restored keys on from the settings
        // record. Each key goes through the same call as a captured one; with the keys locked,
        // that step is skipped.
        launcher_model_reset_assist_bindings(m);
        if (!m->assist_keys_locked)
            for (int row = 0; row < m->assist_count; ++row)
                launcher_binds_set_assist_key(m, row, m->settings.shortcut_keys[row]);
    }
    if (m->capturing && m->assist_capture) ImGui::TextColored(th->warn, "%s", tr(kListening));
}

void draw_assist_tools(LauncherModel* m, const LauncherTheme* th) {
    if (!m || !th) return;
    const AssistOffer offer = assist_offer(m);
    ImGuiCompat::BeginChild("assist_tools_page", ImVec2(0, 0),
                            ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    eyebrow_tracked(tr("ASSIST TOOLS / CHEATS"));
    bool enabled = m->settings.assist_tools != 0;
    // The setting is written only when the box is clicked, so merely drawing the page leaves it as
    // it was.
    if (ImGui::Checkbox(tr("Enable Assist Tools / Cheats"), &enabled))
        m->settings.assist_tools = enabled ? 1 : 0;
    gap(6);
    // TextWrapped takes no colour of its own, so the muted one is pushed around it.
    ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
    ImGui::TextWrapped("%s", offer.note[0]
                                 ? tr(offer.note)
                                 : tr("This optional host mode enables game-specific convenience "
                                      "features. The game window should disclose when it is active."));
    ImGui::PopStyleColor();
    // The counterpart of fast_forward_block(): at a scale of 1 the stored number is the multiplier
    // itself, so 3 is 3x. A range of a single value leaves nothing to choose and hides the slider.
    if (offer.ff_scale < 2 && offer.ff_min < offer.ff_max && offer.ff_speed) {
        gap(8);
        ImGui::TextColored(th->accent2, "%s", tr("FAST-FORWARD SPEED"));
        ImGui::TextColored(th->text_muted, "%s",
                           tr("Target emulation speed while Fast-forward is held or latched."));
        // The slider works on a copy, so the game's value changes only on an edit, and then always
        // lands within the range.
        int speed = *offer.ff_speed;
        ImGui::SetNextItemWidth(360);
        if (ImGui::SliderInt("##assist_fast_forward_speed", &speed, offer.ff_min, offer.ff_max, "%dx",
                             ImGuiSliderFlags_AlwaysClamp))
            *offer.ff_speed = std::clamp(speed, offer.ff_min, offer.ff_max);
    }
    if (m->bindings_in_settings) {
        gap(8);
        // The rows take their names from assist_labels, so without rows or labels no editor is
        // drawn.
        if (m->assist_count > 0 && m->assist_labels) draw_assist_binding_editor(m, th, "assist_binds");
    }
    ImGuiCompat::EndChild();
}
