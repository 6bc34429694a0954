// The settings menu model drawn with Dear ImGui inside a frame its caller opened, in the colours and metrics
// of the launcher theme for the model's theme id, so that the in-game menu looks like that console's
// launcher. Pointer input on the rows goes back into the model through its calls; keys and pads reach the
// model from the window loop.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "ui/cyc_ui_menu.h"

namespace {

// Pixel lengths taken from the theme and then enlarged for the screen. scale multiplies in place,
// so a second call would compound the first; the renderer calls it at most once, on the copy held
// in Frame.
struct Metrics {
    float spacing = 8, inset = 16, padding = 24, control_rounding = 6, window_rounding = 14, row_height = 44;
    void scale(float by) {
        spacing *= by;
        inset *= by;
        padding *= by;
        control_rounding *= by;
        window_rounding *= by;
        row_height *= by;
    }
};

// Takes the colour by value and multiplies its opacity, so the theme's own entry stays as it was
// and an already translucent colour grows fainter still.
ImVec4 alpha(ImVec4 colour, float factor) {
    colour.w *= factor;
    return colour;
}

// Overwrites every default of Metrics, so the numbers there never reach the screen by this path.
// The result is unscaled.
Metrics metrics_of(const LauncherTheme& theme) {
    Metrics m;
    m.spacing = theme.space_s;
    m.inset = theme.space_m;
    m.padding = theme.space_l;
    m.control_rounding = theme.radius_control;
    m.window_rounding = theme.radius_panel;
    m.row_height = theme.row_height;
    return m;
}

// Reads ui without a null test, so callers check the pointer first.
bool touch_of(const ZorvatRuntimeUi* ui) {
    return ui->config.layout_flags & ZORVAT_RUNTIME_UI_LAYOUT_TOUCH;
}

// The value text of an item row as this renderer shows it.
void value_text(const ZorvatRuntimeUi* ui, const ZorvatRuntimeUiItem* item, char* out, size_t size) {
    int32_t value = 0;
    switch (item->kind) {
    case ZORVAT_RUNTIME_UI_ACTION: std::snprintf(out, size, "OPEN"); return;
    case ZORVAT_RUNTIME_UI_TEXT:
        zorvat_runtime_ui_current_text(ui, item, out, size);
        if (!out[0]) std::snprintf(out, size, "(not set)");
        return;
    case ZORVAT_RUNTIME_UI_TOGGLE:
        // The && reads value only after a successful call, so a toggle that can't be read shows
        // "Off", whereas a range in the same state shows "Unavailable".
        std::snprintf(out, size, "%s",
                      zorvat_runtime_ui_current_value(ui, item, &value) && value ? "On" : "Off");
        return;
    case ZORVAT_RUNTIME_UI_RANGE:
        if (!zorvat_runtime_ui_current_value(ui, item, &value)) {
            std::snprintf(out, size, "Unavailable");
        } else if (item->key && std::strcmp(item->key, "input.gyro_sensitivity") == 0) {
            // This setting is an integer in hundredths: 150 is shown as "1.50x".
            std::snprintf(out, size, "%.2fx", value / 100.0);
        } else {
            std::snprintf(out, size, "%d", value);
        }
        return;
    default: {
        char text[kZorvatRuntimeUiRowTextSize];
        zorvat_runtime_ui::item_value(ui, item, text);
        // Two signs of a missing value are folded into one word: the read fails, or the model's
        // own text is "?".
        const bool readable = zorvat_runtime_ui_current_value(ui, item, &value);
        std::snprintf(out, size, "%s", !readable || std::strcmp(text, "?") == 0 ? "Unavailable" : text);
    }
    }
}

// What the drawing helpers share during one frame. The theme and metrics are copies, ui is
// borrowed. c is the desktop scale for lengths written as plain numbers; in touch layout it stays
// 1, because there the scaling sits in m alone and the fixed touch sizes are used as they are.
struct Frame {
    ZorvatRuntimeUi* ui;
    LauncherTheme theme;
    Metrics m;
    float c;
    bool touch;
};

// Whether the row under the pointer takes the selection this frame: only when the pointer moved (its first
// position since the overlay opened counts) or a button went down, so a pointer resting over the menu leaves
// the keys' and pads' selection alone.
bool pointer_selects(ZorvatRuntimeUi* ui) {
    const ImGuiIO& io = ImGui::GetIO();
    // The answer is worked out once per ImGui frame and kept in the model. Without this test a
    // second call in the same frame would compare the pointer with the position just stored and
    // report no movement.
    if (ui->pointer_seen_frame != ImGui::GetFrameCount()) {
        const bool valid = ImGui::IsMousePosValid();
        bool moved = valid && (!ui->pointer_seen_valid || ui->pointer_seen_x != io.MousePos.x ||
                               ui->pointer_seen_y != io.MousePos.y);
        // A press counts even from a pointer at rest, so clicking a row can take the selection
        // back from the keys. An invalid position (no pointer over the window) never selects.
        for (int button = 0; button < IM_ARRAYSIZE(io.MouseClicked); ++button)
            moved = moved || (valid && io.MouseClicked[button]);
        ui->pointer_seen_moved = moved;
        ui->pointer_seen_frame = ImGui::GetFrameCount();
        ui->pointer_seen_valid = valid;
        ui->pointer_seen_x = io.MousePos.x;
        ui->pointer_seen_y = io.MousePos.y;
    }
    return ui->pointer_seen_moved != 0;
}

// One line of the footer's text width, empty without a status; a status wider than the line ends in "...",
// since a second line would move the footer.
void draw_status_line(const ZorvatRuntimeUi* ui, ImVec4 colour, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 end(at.x + width, at.y + ImGui::GetTextLineHeight());
    // The space is reserved before the early return, so the footer is equally tall with and
    // without a status. The text itself goes straight to the draw list and adds nothing to the
    // layout.
    ImGui::Dummy(ImVec2(width, end.y - at.y));
    if (ui->status_ticks == 0 || !ui->status[0]) return;
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), at, end, end.x, end.x, ui->status, nullptr,
                              nullptr);
    ImGui::PopStyleColor();
}

void draw_sections(Frame& f, bool two_panes) {
    ZorvatRuntimeUi* ui = f.ui;
    for (uint64_t s = 0; s < ui->section_count; ++s) {
        // Identifies the entry by its index, so two sections with the same name remain separate
        // widgets.
        ImGui::PushID(static_cast<int>(s));
        const bool marked = s == ui->section;
        if (ImGui::Selectable(ui->sections[s], marked, 0, ImVec2(0, f.m.row_height))) {
            if (two_panes) {
                // With two panes the chosen section's page is already visible beside the list, so
                // selecting is enough. In a single pane the list has to give way to the page,
                // hence the call to enter it.
                ui->section = s;
            } else {
                zorvat_runtime_ui_enter_section(ui, s);
            }
        }
        if (ImGui::IsItemHovered() && !marked && pointer_selects(f.ui)) ui->section = s;
        ImGui::PopID();
    }
}

// Scrolls the selected row into view when the selection or the page changed since the last frame.
void keep_visible(Frame& f, float top, float bottom) {
    ZorvatRuntimeUi* ui = f.ui;
    // This storage belongs to the current child window and outlives the frame, which is how the
    // last row and page are remembered. The default of -1 matches no ordinary row index, so the
    // first marked row drawn gets checked.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID row_key = ImGui::GetID("##selected_row");
    const ImGuiID page_key = ImGui::GetID("##page");
    // Hashes the folder path with the section as seed, so row 0 of one page differs from row 0 of
    // another and a page change triggers the check although the index is the same.
    const ImGuiID page = ImHashStr(ui->folder_path, 0, static_cast<ImGuiID>(ui->section));
    if (storage->GetInt(row_key, -1) == static_cast<int>(ui->selected) &&
        static_cast<ImGuiID>(storage->GetInt(page_key, 0)) == page)
        return;
    // Stored even if no scrolling turns out to be needed. From then on the early return applies,
    // so the user can scroll the selected row out of view with the wheel without being pulled back
    // each frame.
    storage->SetInt(row_key, static_cast<int>(ui->selected));
    storage->SetInt(page_key, static_cast<int>(page));
    const ImVec2 window = ImGui::GetWindowPos();
    const float pad = ImGui::GetStyle().WindowPadding.y;
    // A row above the visible part is aligned to the top edge, one below it to the bottom edge,
    // and one already inside leaves the scroll position alone. Positions are passed relative to
    // the window, hence the subtraction.
    if (top < window.y + pad) {
        ImGui::SetScrollFromPosY(top - window.y, 0.0f);
    } else if (bottom > window.y + ImGui::GetWindowHeight() - pad) {
        ImGui::SetScrollFromPosY(bottom - window.y, 1.0f);
    }
}

// The rows of the open page. False when a folder was entered and drawing stops for this frame.
bool draw_rows(Frame& f) {
    ZorvatRuntimeUi* ui = f.ui;
    const Metrics& m = f.m;
    const uint64_t count = zorvat_runtime_ui_page_entry_count(ui);
    for (uint64_t r = 0; r < count; ++r) {
        ImGui::PushID(static_cast<int>(r));
        char folder[kZorvatRuntimeUiRowTextSize];
        const ZorvatRuntimeUiItem* item = zorvat_runtime_ui_page_entry(ui, r, folder, sizeof folder);
        // Settled before this row handles the pointer, so a selection made by hovering shows its
        // highlight from the next frame. While the selection is still in the section list, no row
        // is marked.
        const bool marked = ui->in_section && r == ui->selected;
        // A null item means the entry is a folder, whose name was written to the folder buffer.
        if (!item) {
            char label[kZorvatRuntimeUiRowTextSize + 4];
            std::snprintf(label, sizeof label, "%s  >", folder);
            const float top = ImGui::GetCursorScreenPos().y;
            if (ImGui::Selectable(label, marked, 0, ImVec2(0, m.row_height))) {
                // The selection moves first, so it rests on the clicked folder even if entering it
                // fails.
                ui->selected = r;
                if (zorvat_runtime_ui_enter_folder(ui, r)) {
                    // After entering, count and r still describe the page just left, so the loop
                    // must not go on. The ID is popped here because this return skips the pop at
                    // the end of the row.
                    ImGui::PopID();
                    return false;
                }
            }
            if (ImGui::IsItemHovered() && pointer_selects(f.ui)) ui->selected = r;
            if (marked) keep_visible(f, top, top + m.row_height);
            ImGui::PopID();
            continue;
        }
        const bool enabled = zorvat_runtime_ui_item_enabled(ui, item);
        const float width = ImGui::GetContentRegionAvail().x;
        const char* help = item->help && item->help[0] ? item->help : nullptr;
        const char* label = item->label ? item->label : "";
        const float line = ImGui::GetTextLineHeight();
        // The range buttons and the text field sit at the row's right edge; the value text left of them, on
        // the label's line. The label wraps short of the value, the help short of the buttons.
        const bool range = item->kind == ZORVAT_RUNTIME_UI_RANGE && enabled;
        const float bw = f.touch ? std::max(76.0f, 0.9f * m.row_height) : 38 * f.c;
        const float gap = f.touch ? 12.0f : 6 * f.c;
        // Width kept free at the right edge. It must match the button positions computed further
        // down: with spacing 8 and c 1 it is 8 + 2 * 38 + 6 + 8 = 98, and the value text then ends
        // exactly 98 short of the edge.
        const float controls = range ? m.spacing + 2 * bw + gap + m.spacing : m.inset;
        const float text_w = std::max(1.0f, width - m.inset - controls);
        char value[kZorvatRuntimeUiRowTextSize];
        // Stays empty while this row's text is edited, so the value takes no width from the label
        // and isn't drawn behind the input field.
        value[0] = 0;
        const bool editing = item->kind == ZORVAT_RUNTIME_UI_TEXT && ui->editing_text && marked;
        if (!editing) value_text(ui, item, value, sizeof value);
        const float value_w = value[0] ? ImGui::CalcTextSize(value).x + m.spacing : 0.0f;
        // The label keeps at least 30% of the text width however long the value is: with text_w
        // 400 and value_w 350 it wraps at 120 and not at 50.
        const float label_wrap = std::max(0.3f * text_w, text_w - value_w);
        const float label_h = ImGui::CalcTextSize(label, nullptr, false, label_wrap).y;
        // row_height already has room for one line, so only the lines beyond the first add height.
        // A label of two 18-pixel lines makes the row 18 taller; the help below follows the same
        // rule, plus one spacing.
        float height = m.row_height + std::max(0.0f, label_h - line);
        if (help) {
            const float wrapped = ImGui::CalcTextSize(help, nullptr, false, text_w).y;
            height += m.spacing + std::max(0.0f, wrapped - line);
        }
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (!enabled) ImGui::BeginDisabled();
        // The row's Selectable covers its full width and is submitted before the buttons and the
        // field. Without the overlap flag it would keep the hover and clicks meant for them.
        const bool overlap = item->kind == ZORVAT_RUNTIME_UI_RANGE || item->kind == ZORVAT_RUNTIME_UI_TEXT;
        if (ImGui::Selectable("##row", marked, overlap ? ImGuiSelectableFlags_AllowItemOverlap : 0,
                              ImVec2(0, height))) {
            ui->selected = r;
            ui->in_section = 1;
            // The call names no row and works on the model's current one, so selected and
            // in_section are set before it. A click on a range row only selects it, since the
            // direction comes from the - and + buttons.
            if (item->kind != ZORVAT_RUNTIME_UI_RANGE) zorvat_runtime_ui_adjust_current(ui, 1, 1, 0);
        }
        if (ImGui::IsItemHovered() && pointer_selects(f.ui)) ui->selected = r;
        if (marked) keep_visible(f, at.y, at.y + height);
        // The cursor position below the row. The help, buttons and field move the cursor about, so
        // it is put back at the end; otherwise the next row would start beside the last control.
        const ImVec2 after = ImGui::GetCursorScreenPos();
        ImDrawList* draw = ImGui::GetWindowDrawList();
        ImVec4 label_colour = enabled ? f.theme.text : alpha(f.theme.text_muted, 0.65f);
        draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(at.x + m.inset, at.y + m.spacing),
                      ImGui::GetColorU32(label_colour), label, nullptr, label_wrap);
        if (help) {
            ImGui::PushStyleColor(ImGuiCol_Text, f.theme.text_muted);
            ImGui::SetCursorScreenPos(ImVec2(at.x + m.inset, at.y + m.spacing + label_h + 2 * f.c));
            // The wrap position is relative to the window while at.x is a screen coordinate, so
            // the window's x is taken off.
            ImGui::PushTextWrapPos(at.x + m.inset + text_w - ImGui::GetWindowPos().x);
            ImGui::TextUnformatted(help);
            ImGui::PopTextWrapPos();
            ImGui::PopStyleColor();
        }
        float right = at.x + width - m.inset;
        const float control_h =
            f.touch ? std::max(0.72f * m.row_height, ImGui::GetFrameHeight()) : ImGui::GetFrameHeight();
        // Centres the controls in the full, possibly wrapped, row: height 60 with a control of 24
        // starts 18 below the top.
        const float control_y = at.y + (height - control_h) / 2;
        if (range) {
            const float plus_x = at.x + width - m.spacing - bw;
            const float minus_x = plus_x - gap - bw;
            ImGui::SetCursorScreenPos(ImVec2(minus_x, control_y));
            if (ImGui::Button("-", ImVec2(bw, control_h))) {
                // The button may belong to a row that isn't selected, for instance while the keys
                // hold another, so the selection moves before the adjustment.
                ui->selected = r;
                zorvat_runtime_ui_adjust_current(ui, -1, 1, 0);
            }
            ImGui::SetCursorScreenPos(ImVec2(plus_x, control_y));
            if (ImGui::Button("+", ImVec2(bw, control_h))) {
                ui->selected = r;
                zorvat_runtime_ui_adjust_current(ui, 1, 1, 0);
            }
            // Moves the value's right edge to the left of the minus button; rows without buttons
            // keep the inset edge.
            right = minus_x - m.spacing;
        }
        if (editing) {
            const float field = f.touch ? std::clamp(0.42f * width, 240.0f, 520.0f) : 200 * f.c;
            ImGui::SetCursorScreenPos(ImVec2(at.x + width - m.inset - field, control_y));
            ImGui::SetNextItemWidth(field);
            // Focus is requested only until some item is active. Asking again on every frame would
            // keep restarting the focus on the field.
            if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
            // Typing changes ui->text only; the setting is written on Enter. That case is tested
            // first because Enter also deactivates the field, which the next branch treats as
            // leaving without a commit.
            if (ImGui::InputText("##text", ui->text, sizeof ui->text,
                                 ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll)) {
                zorvat_runtime_ui_commit_text(ui, item, ui->text);
                ui->editing_text = 0;
            } else if (imgui_compat_key_pressed(ImGuiKey_Escape, false) || ImGui::IsItemDeactivated()) {
                ui->editing_text = 0;
            }
        } else {
            const float w = ImGui::CalcTextSize(value).x;
            // Right-aligned by starting one text width before the edge, on the same line as the
            // label's first line.
            draw->AddText(ImVec2(right - w, at.y + m.spacing),
                          ImGui::GetColorU32(marked && enabled ? f.theme.accent2 : f.theme.text_muted),
                          value);
        }
        if (!enabled) ImGui::EndDisabled();
        // Undoes the cursor moves made for the controls, so the next row follows the full height
        // of this one.
        ImGui::SetCursorScreenPos(after);
        ImGui::PopID();
    }
    return true;
}

// A window of its own, used both over the open menu and while it is closed. NoInputs lets clicks
// pass through to what lies beneath, and the pivot (0.5, 0) centres it horizontally whatever width
// its text gives it.
void draw_toast(ZorvatRuntimeUi* ui, const LauncherTheme& theme, const Metrics& m) {
    if (!zorvat_runtime_ui_toast_visible(ui)) return;
    const ImGuiViewport* view = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(view->Pos.x + view->Size.x * 0.5f, view->Pos.y + m.padding),
                            ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, alpha(theme.panel, 0.92f * ui->backdrop_opacity));
    ImGui::PushStyleColor(ImGuiCol_Border, alpha(theme.accent2, 0.85f));
    ImGui::PushStyleColor(ImGuiCol_Text, theme.text);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, m.window_rounding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(m.padding, m.inset));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("##cyc_toast", nullptr, flags)) {
        if (ui->toast_title[0]) ImGui::TextColored(theme.accent2, "%s", ui->toast_title);
        if (ui->toast_title[0] && ui->toast_text[0]) ImGui::Separator();
        if (ui->toast_text[0]) ImGui::TextUnformatted(ui->toast_text);
    }
    // End is needed even when Begin returns false, so it stands outside the if.
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(3);
}

} // namespace

// Pure arithmetic on the display size, needing no ImGui context; a null ui gets the desktop
// layout.
RuntimeUiImguiLayout runtime_ui_imgui_layout(const ZorvatRuntimeUi* ui, float w, float h) {
    RuntimeUiImguiLayout layout{};
    const float s = std::min(w, h);
    if (ui && touch_of(ui)) {
        // The scale makes a 44-unit row between 92 and 124 pixels tall. At 1920x1080, 0.085 * 1080
        // = 91.8 is raised to 92, giving about 2.09; the margin is 27, the width 1866 and the
        // section pane about 373.
        layout.scale = std::clamp(0.085f * s, 92.0f, 124.0f) / 44.0f;
        const float margin = std::max(20.0f, 0.025f * s);
        layout.width = std::clamp(w - 2 * margin, 1.0f, w);
        layout.height = std::clamp(h - 2 * margin, 1.0f, h);
        layout.two_panes = layout.width >= 900;
        layout.section_pane = std::clamp(0.2f * layout.width, 280.0f, 520.0f);
    } else {
        // At 1920x1080 c is 1.5 and the panel is min(1848, 1170) = 1170 wide, above the 960 needed
        // for two panes. At 640x720 c is 1, the width is 592 and a single pane is used.
        const float c = std::clamp(s / 720.0f, 1.0f, 3.0f);
        layout.scale = c;
        layout.width = std::min(w - 48 * c, 780 * c);
        layout.height = std::min(h - 48 * c, 680 * c);
        layout.two_panes = layout.width >= 640 * c;
        layout.section_pane = 190 * c;
    }
    return layout;
}

// Fills lines greedily and breaks only between hints, never inside one. Widths are measured with
// ImGui's current font, so the font scale must be set before the call. The result has no trailing
// newline and is empty for a count of 0.
std::string runtime_ui_imgui_hint_lines(const char* const* hints, size_t count, const char* gap,
                                        float width) {
    std::string text, line;
    for (size_t i = 0; i < count; ++i) {
        const std::string joined = line.empty() ? std::string(hints[i]) : line + gap + hints[i];
        // The first hint of a line is accepted untested, so one wider than the line stands alone
        // and doesn't produce an empty line before it.
        if (line.empty() || ImGui::CalcTextSize(joined.c_str()).x <= width) {
            line = joined;
            continue;
        }
        text += line + "\n";
        line = hints[i];
    }
    return text + line;
}

// status_ticks counts sixtieths of a second whatever the frame rate; the part of a tick left over
// is carried in status_fraction. At 144 frames per second each call adds about 0.417, so the third
// call reaches 1.25, takes off one tick and keeps 0.25.
void runtime_ui_imgui_count_down(ZorvatRuntimeUi* ui, float seconds) {
    const float e = 60.0f * seconds;
    // Written as !(e > 0) so that NaN is turned away along with zero and negative times.
    if (!ui || !(e > 0) || ui->status_ticks == 0) return;
    // Checked before subtracting because status_ticks is unsigned and would wrap round below zero.
    // Clearing the fraction lets the next status start with its full time.
    if (e + ui->status_fraction >= static_cast<float>(ui->status_ticks)) {
        ui->status_ticks = 0;
        ui->status_fraction = 0;
        return;
    }
    const float whole = std::floor(e + ui->status_fraction);
    ui->status_ticks -= static_cast<uint32_t>(whole);
    ui->status_fraction = e + ui->status_fraction - whole;
}

void zorvat_runtime_ui_render_imgui(ZorvatRuntimeUi* ui) {
    if (!ui || !ImGui::GetCurrentContext()) return;
    const LauncherTheme theme = launcher_theme_for_game(nullptr, ui->config.theme_id);
    Metrics m = metrics_of(theme);
    const ImGuiIO& io = ImGui::GetIO();
    const float dw = io.DisplaySize.x, dh = io.DisplaySize.y;
    // Without a display area there is nothing to lay out, and the size clamps further on rely on
    // positive dimensions.
    if (dw <= 0 || dh <= 0) return;
    if (!ui->open) {
        // A closed menu can still show a toast, here with unscaled metrics. This path doesn't
        // reach the status countdown, so a status keeps its remaining time until the menu is drawn
        // again.
        draw_toast(ui, theme, m);
        return;
    }
    // Turns the 0 to 1 dimming into an alpha byte: 0.5 gives 127.5, rounded to 128. The background
    // draw list puts it behind all ImGui windows.
    const int dim = static_cast<int>(std::lround(255.0f * ui->backdrop_dim));
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(dw, dh), IM_COL32(0, 0, 0, dim));

    const RuntimeUiImguiLayout layout = runtime_ui_imgui_layout(ui, dw, dh);
    Frame f{ui, theme, m, 1.0f, touch_of(ui)};
    if (f.touch) {
        if (layout.scale != 1) f.m.scale(layout.scale);
    } else {
        f.c = layout.scale;
        if (f.c != 1) f.m.scale(f.c);
    }
    // A reference to the live style, not a copy. Each size scaled from it is read in the same call
    // that pushes it; read after its push it would already be scaled.
    const ImGuiStyle& base = ImGui::GetStyle();
    ImGui::SetNextWindowPos(ImVec2(dw * 0.5f, dh * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(layout.width, layout.height), ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, f.m.window_rounding);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, f.m.control_rounding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, f.m.control_rounding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(f.m.padding, f.m.padding));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(f.m.spacing, f.m.spacing));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize,
                        f.touch ? std::max(30.0f, 1.5f * f.m.padding) : base.ScrollbarSize * f.c);
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize,
                        f.touch ? std::max(30.0f, 1.5f * f.m.padding) : base.GrabMinSize * f.c);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        f.touch ? base.FramePadding
                                : ImVec2(base.FramePadding.x * f.c, base.FramePadding.y * f.c));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, alpha(theme.background, 0.98f * ui->backdrop_opacity));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, alpha(theme.panel, 0.96f * ui->backdrop_opacity));
    ImGui::PushStyleColor(ImGuiCol_Border, theme.border);
    ImGui::PushStyleColor(ImGuiCol_Text, theme.text);
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, theme.text_muted);
    ImGui::PushStyleColor(ImGuiCol_Header, theme.control_hovered);
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, theme.panel_hovered);
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, theme.accent_dim);
    ImGui::PushStyleColor(ImGuiCol_Button, theme.control);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme.control_hovered);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme.accent_dim);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    // Keys and pads move the model's own selection, so ImGui's navigation stays off to avoid a
    // second, competing one. It is let in only while a text field is being edited.
    if (!ui->editing_text) flags |= ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##cyc_settings", nullptr, flags)) {
        // On touch the target is a font height in pixels, divided by the current size: 1080 gives
        // 38.88, a factor of 2.43 for a 16-pixel font. On the desktop the global font scale is
        // already in effect and is divided out: c 2 with a global 1.5 leaves 1.33.
        const float font_scale =
            f.touch ? std::clamp(std::clamp(0.036f * std::min(dw, dh), 34.0f, 48.0f) / ImGui::GetFontSize(),
                                 1.0f, 4.0f)
                    : std::max(1.0f, io.FontGlobalScale > 0 ? f.c / io.FontGlobalScale : f.c);
        ImGui::SetWindowFontScale(font_scale);
        ImGui::TextColored(theme.accent2, "%s", ui->config.title ? ui->config.title : "Settings");
        if (ui->config.subtitle && ui->config.subtitle[0]) {
            const float w = ImGui::CalcTextSize(ui->config.subtitle).x;
            ImGui::SameLine(ImGui::GetWindowWidth() - f.m.padding - w);
            ImGui::TextDisabled("%s", ui->config.subtitle);
        }
        ImGui::Separator();

        // Footer sizes first, so that the content takes the rest.
        const float avail = ImGui::GetContentRegionAvail().x;
        const float resume_text = ImGui::CalcTextSize("Resume").x + 2 * f.m.padding;
        // The 40% cap wins over the 320 minimum, so a narrow window still has room for the hints:
        // with avail 700 the button is 280 wide.
        const float resume_w = f.touch ? std::min(0.4f * avail, std::max(320.0f, resume_text))
                                       : std::min(0.4f * avail, resume_text);
        const float resume_h =
            f.touch ? std::max(0.82f * f.m.row_height, ImGui::GetFrameHeight()) : ImGui::GetFrameHeight();
        const float text_w = std::max(1.0f, avail - resume_w - f.m.spacing);
        std::string footer = "Tap a section or setting";
        if (!f.touch) {
            char select[128], back[128];
            std::snprintf(select, sizeof select, "%s  Select",
                          ui->config.select_label ? ui->config.select_label : "Select");
            std::snprintf(back, sizeof back, "%s  Back",
                          ui->config.back_label ? ui->config.back_label : "Back");
            const char* const hints[] = {select, back, "D-pad / Arrows  Navigate"};
            footer = runtime_ui_imgui_hint_lines(hints, 3, "    ", text_w);
        }
        // The status line has its place whether or not a status shows: were it to push the footer up while
        // "Saved" shows, Resume would move away from a pointer aimed at it.
        float footer_h = ImGui::CalcTextSize(footer.c_str(), nullptr, false, text_w).y + f.m.spacing +
                         ImGui::GetTextLineHeight();
        // The footer is at least as tall as what stands beside the text, so a large touch button
        // isn't cut off by the window's lower edge.
        footer_h = std::max(footer_h, f.touch ? resume_h : ImGui::GetFrameHeight());
        const float content_h = std::max(1.0f, ImGui::GetContentRegionAvail().y - f.m.padding - footer_h - 2);

        const float threshold_ok = layout.two_panes;
        bool drawn = true;
        if (threshold_ok) {
            const float pane =
                f.touch ? std::clamp(0.2f * layout.width, 280.0f, 520.0f) : layout.section_pane;
            ImGui::BeginChild("##sections", ImVec2(pane, content_h), true);
            draw_sections(f, true);
            ImGui::EndChild();
            ImGui::SameLine();
            ImGui::BeginChild("##items", ImVec2(0, content_h), true);
            // Only folders need a way back here, as the section list stays in view. Leaving
            // happens before the title and rows are read, so both already show the parent page in
            // this frame.
            if (ui->in_section && ui->folder_path[0] && ImGui::SmallButton("< Back"))
                zorvat_runtime_ui_leave_folder(ui);
            char title[256];
            zorvat_runtime_ui_page_title(ui, title, sizeof title);
            ImGui::TextColored(theme.accent2, "%s", title);
            ImGui::Separator();
            drawn = draw_rows(f);
            ImGui::EndChild();
        } else {
            ImGui::BeginChild("##items", ImVec2(0, content_h), true);
            // Tested once per frame: after leaving the section through the button below, this
            // frame still draws the page, and the section list appears on the next.
            if (ui->in_section) {
                if (ImGui::SmallButton("< Back")) {
                    if (ui->folder_path[0]) {
                        zorvat_runtime_ui_leave_folder(ui);
                    } else {
                        zorvat_runtime_ui_leave_section(ui);
                    }
                }
                char title[256];
                zorvat_runtime_ui_page_title(ui, title, sizeof title);
                ImGui::TextColored(theme.accent2, "%s", title);
                ImGui::Separator();
                drawn = draw_rows(f);
            } else {
                draw_sections(f, false);
            }
            ImGui::EndChild();
        }
        (void)drawn;
        ImGui::Separator();
        // Groups hints and status into one item, so that SameLine places Resume level with the top
        // of the block and not beside the status line.
        ImGui::BeginGroup();
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + text_w);
        ImGui::TextDisabled("%s", footer.c_str());
        ImGui::PopTextWrapPos();
        draw_status_line(ui, theme.accent2, text_w);
        ImGui::EndGroup();
        ImGui::SameLine(ImGui::GetWindowWidth() - f.m.padding - resume_w);
        if (ImGui::Button("Resume", ImVec2(resume_w, resume_h))) zorvat_runtime_ui_close(ui);
    }
    ImGui::End();
    // Both counts must equal the pushes above, 11 colours and 8 variables. They are popped outside
    // the if because the pushes happen whether or not Begin returns true.
    ImGui::PopStyleColor(11);
    ImGui::PopStyleVar(8);
    // Runs after the drawing, so a status in its last tick is still shown in this frame.
    runtime_ui_imgui_count_down(ui, io.DeltaTime);
    // Comes after the pops, so the menu's colours and paddings don't leak into the toast, but uses
    // the scaled metrics to match the open menu.
    draw_toast(ui, theme, f.m);
}
