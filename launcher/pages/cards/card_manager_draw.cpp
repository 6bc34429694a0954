/*
 * Rebuilds the whole card window every frame from the state Manager holds. draw opens the modal,
 * lays out the backup folders and the two panes, then runs the dialogs inside the same popup so
 * that they stack above it. Widgets here set the selection and the prompt, guard and details
 * fields, and leave other work to Manager methods; the dialogs, drawn last, read those fields. A
 * dragged or prompted save is named by slot, index and the draft's revision, because an index
 * alone may name another save after a change.
 */
#include "launcher/pages/cards/card_manager_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/launcher_widgets.h"

namespace card_manager_ui {
namespace {

const char* T(const char* text) {
    return launcher_i18n_text(text);
}

// A translated pattern of this file, filled; the compiler checks the arguments against the pattern as
// written.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
__attribute__((format(printf, 1, 2))) std::string F(const char* pattern, ...) {
    // Holds 2047 bytes and a terminator; longer text is cut there. The return copies the buffer
    // into a std::string before it goes out of scope.
    char text[2048];
    va_list args;
    va_start(args, pattern);
    // The pattern is translated before it is filled, so a translation must keep the same
    // conversions in the same order as the source text.
    vsnprintf(text, sizeof text, T(pattern), args);
    va_end(args);
    return text;
}
#pragma GCC diagnostic pop

// ImGui finds a popup by this name, so the same untranslated string has to reach IsPopupOpen,
// OpenPopup and BeginPopupModal.
constexpr const char* kManagerPopup = "Memory Card Manager";
const ImVec4 kValidColour(0.35f, 0.85f, 0.55f, 1.0f);
const ImVec4 kDamagedColour(1.0f, 0.4f, 0.35f, 1.0f);
constexpr ImU32 kUsedBlockColour = 0xFF82A03C; // red 60, green 160, blue 130

// The gate for copying, exporting, importing, deleting and saving. A loaded card with a broken
// structure can still be viewed, have a save selected and show its details.
bool editable(const cardview::View& view) {
    return view.loaded && view.card.structure_ok;
}

// The target is the other pane: slot 0 is displayed as Card 1, so its saves go to Card 2.
const char* copy_label(int slot) {
    return T(slot == 0 ? "Copy to Card 2" : "Copy to Card 1");
}

// The width a button takes for its label: the text without any "##" suffix, plus the frame padding
// on both sides. pane measures its footer with it before the buttons exist, so measuring and
// drawing must use the same sum.
float natural_width(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x;
}

void wrapped(const char* text) {
    // Position 0 wraps at the right edge of the content area. The text goes out unformatted, so a
    // percent sign in a path or title stays as it is.
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
}

// Buttons that run left to right and wrap onto a new line when the next would pass `width`.
struct Flow {
    float width;
    float line = -1; // used width of the current line; below 0 before the first button
    // Must be called right before the item is submitted, since SameLine acts on the next item.
    // With a width of 300 and spacing of 8, buttons of 120, 120 and 100 give 120, then 248 on the
    // same line, then 356, which is too wide, so the third starts a new line at 100. The first
    // button gets no SameLine, which would join it to whatever was drawn before the flow.
    void place(float item) {
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        if (line >= 0 && line + spacing + item <= width) {
            ImGui::SameLine();
            line += spacing + item;
        } else {
            line = item;
        }
    }
};

bool flow_button(Flow& flow, const char* label, bool enabled) {
    // A label wider than the whole flow is held to the flow's width, so the button does not run
    // past the pane.
    const float width = std::min(natural_width(label), flow.width);
    flow.place(width);
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(label, ImVec2(width, 0));
    ImGui::EndDisabled();
    // The second test keeps a disabled button from ever reporting a press, whatever Button
    // returns.
    return pressed && enabled;
}

// "   Refresh": a circular arrow drawn over the label's leading spaces.
bool refresh_button(Flow& flow) {
    // The leading spaces reserve the room the arrow is drawn in, so a translation needs them too.
    const char* label = T("   Refresh");
    const float width = natural_width(label);
    flow.place(width);
    const bool pressed = ImGui::Button(label, ImVec2(width, 0));
    const ImGuiStyle& style = ImGui::GetStyle();
    // The rectangle belongs to the last submitted item, so it is read before another item follows.
    // The drawing below goes straight to the draw list and submits none, which is why the hover
    // test at the end still means the button.
    const ImVec2 top_left = ImGui::GetItemRectMin();
    // The radius follows the font: 4.32 pixels at size 16. The centre lies one radius right of the
    // frame padding, so the circle starts where the label does.
    const float r = 0.27f * ImGui::GetFontSize();
    const ImVec2 c(top_left.x + style.FramePadding.x + r, top_left.y + ImGui::GetFrameHeight() / 2);
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Angles are in radians and run clockwise on screen, since y points down. From -2.1 to 2.5 is
    // about 264 degrees, which leaves the gap on the left side.
    draw->PathArcTo(c, r, -2.1f, 2.5f, 16);
    draw->PathStroke(colour, 0, 1.5f);
    draw->AddTriangleFilled(ImVec2(c.x + r, c.y - r), ImVec2(c.x + r + 2, c.y + 1), ImVec2(c.x - 1, c.y - r),
                            colour);
    if (ImGui::IsItemHovered()) tooltip_text(T("Read the card again. No backup is created."));
    return pressed;
}

} // namespace

void Manager::ask_delete(int slot) {
    const cardview::View& view = cards[slot];
    // Nothing happens without a selected save; the check also comes before the selection is used
    // as an index.
    if (!names_save(view)) return;
    const cardview::Save& save = view.card.saves[static_cast<size_t>(view.selection)];
    // A request only: the popup is opened by delete_dialog, which sets `shown` once it has done
    // so.
    delete_prompt.requested = true;
    delete_prompt.shown = false;
    delete_prompt.entry = {slot, static_cast<uint64_t>(view.selection), view.revision};
    // File name and title are copied, so the prompt keeps showing the save it was asked about even
    // if the selection moves on.
    delete_prompt.file = save.file;
    delete_prompt.title = save.title;
}

// Remembers the pane, not the save: the dialog looks up the pane's current selection each frame.
void Manager::show_details(int slot) {
    details = true;
    details_slot = slot;
}

namespace {

void block_map(const cardview::View& view) {
    // Fits fifteen squares with fourteen gaps of 3 pixels (42 in all) into the width. At 342
    // pixels a square is (342 - 42) / 15 = 20; the result is held between 2 and 22.
    const float q = std::clamp((ImGui::GetContentRegionAvail().x - 42) / 15, 2.0f, 22.0f);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 free_colour = ImGui::GetColorU32(ImGuiCol_FrameBg);
    for (int i = 0; i < cardview::kBlocks; ++i) {
        if (i > 0) ImGui::SameLine(0, 3);
        ImGui::PushID(i);
        // The dummy item takes up the layout space and gives the square a rectangle to paint and
        // to test for hovering.
        ImGui::Dummy(ImVec2(q, q));
        draw->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                            view.card.used[i] ? kUsedBlockColour : free_colour, 3);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip(
                "%s", F("Block %d: %s", i + 1, T(view.card.used[i] ? "Used" : "Free / deleted")).c_str());
        ImGui::PopID();
    }
}

void icon(const cardview::Save& save) {
    // Draw list calls do not move the cursor, so the corner is taken here and the 32 by 32 area is
    // claimed by the Dummy at the end. A save without frames shows just the background square.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + 32, at.y + 32), ImGui::GetColorU32(ImGuiCol_FrameBg), 4);
    if (!save.frames.empty()) {
        const auto& frame =
            save.frames[static_cast<size_t>(icon_frame(ImGui::GetTime(), save.frames.size()))];
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Each frame is 16 by 16 pixels of 4 bytes, row by row: x 3, y 2 lies at byte 4 *
                // (32 + 3) = 140. It is copied out because a byte pointer need not be aligned for
                // a 32-bit read. Pixels with zero alpha are skipped and let the background
                // through; the others become squares of 2 by 2.
                uint32_t pixel;
                memcpy(&pixel, frame.data() + 4 * (16 * y + x), sizeof pixel);
                // The service's pixel order (red in the low byte, alpha in the high) is ImGui's own.
                if (pixel >> 24)
                    draw->AddRectFilled(ImVec2(at.x + 2.0f * x, at.y + 2.0f * y),
                                        ImVec2(at.x + 2.0f * x + 2, at.y + 2.0f * y + 2), pixel);
            }
    }
    ImGui::Dummy(ImVec2(32, 32));
}

} // namespace

void Manager::save_table(int slot) {
    cardview::View& view = cards[slot];
    // Leaves one text line below the table, where status may write its "No saves" hint, but never
    // goes under 90 pixels.
    const float height =
        std::max(90.0f, ImGui::GetContentRegionAvail().y - ImGui::GetTextLineHeightWithSpacing());
    const ImGuiTableFlags flags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_ScrollY;
    // EndTable may be called only when BeginTable returned true, hence the early return.
    if (!ImGui::BeginTable("saves", 3, flags, ImVec2(0, height))) return;
    const char* blocks_header = T("Blocks");
    // Keeps the header row in place while the saves scroll.
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn(T("Icon"), ImGuiTableColumnFlags_WidthFixed, 38);
    ImGui::TableSetupColumn(T("Save / PS1 file"), ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn(blocks_header, ImGuiTableColumnFlags_WidthFixed,
                            ImGui::CalcTextSize(blocks_header).x);
    ImGui::TableHeadersRow();
    // At least 36 pixels for the 32-pixel icon, and more when two lines of text, title and file
    // name, need it.
    const float row_height = std::max(36.0f, 2 * ImGui::GetTextLineHeightWithSpacing());
    const bool can_edit = editable(view);
    for (size_t i = 0; i < view.card.saves.size(); ++i) {
        const cardview::Save& save = view.card.saves[i];
        // The rows share the ids "##save" and "save_actions"; the index keeps them apart.
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        icon(save);
        ImGui::TableSetColumnIndex(1);
        // The cell's corner and width are taken before the Selectable moves the cursor, because
        // the two text lines are later drawn over it from here.
        const ImVec2 cell = ImGui::GetCursorScreenPos();
        const float cell_width = ImGui::GetContentRegionAvail().x;
        const bool selected = view.selection == static_cast<int32_t>(i);
        // One Selectable covers the whole row. The drag source, the hover test and the context
        // menu below all refer to the last item, so they have to follow it before any text is
        // submitted.
        if (ImGui::Selectable("##save", selected,
                              ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowOverlap,
                              ImVec2(0, row_height)))
            view.selection = static_cast<int32_t>(i);
        if (can_edit && ImGui::BeginDragDropSource()) {
            // ImGui copies the payload's bytes, so a local is enough, but Drag has to stay a type
            // that can be copied as raw bytes.
            const cardview::Drag drag{slot, i, view.revision};
            ImGui::SetDragDropPayload(cardview::kDragPayload, &drag, sizeof drag);
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 24);
            ImGui::TextUnformatted(save.title.c_str());
            ImGui::PopTextWrapPos();
            ImGui::TextUnformatted(F("Copy %zu block(s)", save.blocks.size()).c_str());
            ImGui::EndDragDropSource();
        }
        // The menu's actions work on the pane's selection, not on the row under the mouse, so the
        // right click has to select the row as well.
        if (ImGui::IsItemHovered() && ImGui::IsMouseReleased(ImGuiMouseButton_Right))
            view.selection = static_cast<int32_t>(i);
        if (ImGui::BeginPopupContextItem("save_actions")) {
            if (ImGui::MenuItem(copy_label(slot), nullptr, false, can_edit)) copy_selected(slot);
            if (ImGui::MenuItem(T("Export"), nullptr, false, can_edit)) noting([&] { request_export(slot); });
            if (ImGui::MenuItem(T("Delete from draft"), nullptr, false, can_edit)) ask_delete(slot);
            // Details changes nothing in the card, so this entry is enabled for a damaged card
            // too.
            if (ImGui::MenuItem(T("Details"))) show_details(slot);
            ImGui::EndPopup();
        }
        // The cursor is put back here after the text is drawn over the row, so the overlay does
        // not alter the row's layout.
        const ImVec2 after = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(cell);
        ImGui::TextUnformatted(fit(save.title, cell_width).c_str());
        ImGui::SetCursorScreenPos(ImVec2(cell.x, cell.y + ImGui::GetTextLineHeightWithSpacing()));
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::TextUnformatted(fit(save.file, cell_width).c_str());
        ImGui::PopStyleColor();
        ImGui::SetCursorScreenPos(after);
        ImGui::TableSetColumnIndex(2);
        ImGui::Text("%d", static_cast<int>(save.blocks.size()));
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// A reason for being unavailable replaces everything else, and a pane with neither a reason nor a
// loaded card shows nothing. A damaged card still gets its problems, block map and table.
void Manager::status(int slot) {
    const cardview::View& view = cards[slot];
    if (!view.reason.empty()) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(F("Unavailable: %s", view.reason.c_str()).c_str());
        ImGui::PopTextWrapPos();
        return;
    }
    if (!view.loaded) return;
    ImGui::TextColored(view.card.valid ? kValidColour : kDamagedColour, "%s",
                       T(view.card.valid ? "Valid card" : "Damaged card"));
    // A gap as wide as one space makes the two texts read as a single line, such as "Valid card |
    // 3 / 15 blocks free".
    ImGui::SameLine(0, ImGui::CalcTextSize(" ").x);
    ImGui::TextUnformatted(F("| %d / 15 blocks free", view.card.free_blocks).c_str());
    if (view.read_only) ImGui::TextDisabled("%s", T("Disk file is read-only: use Save Card As."));
    for (const std::string& problem : view.card.problems)
        wrapped(problem.c_str());
    block_map(view);
    save_table(slot);
    // Shown for a valid card only, so an empty list on a damaged card is not presented as an empty
    // card.
    if (view.card.saves.empty() && view.card.valid)
        ImGui::TextDisabled("%s", T("No saves. Drop a save from the other card here."));
}

namespace {

// Whether no popup is open at the level a popup begun here would take: one of the dialogs at a time, the
// first in their order, and none that replaces another (ImGui closes a popup when another opens at its
// level).
bool level_free() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    // Compares the popups that are open with those begun around this point. Inside the manager
    // with no dialog there is 1 open and 1 begun, so the level is free; with the details open as
    // well it is 2 against 1, so another dialog must wait.
    return g.OpenPopupStack.Size <= g.BeginPopupStack.Size;
}

// A popup whose request went away while it was open (the manager was shut down, a prompt reset) is closed,
// so that ImGui does not keep a modal that nothing draws.
void close_popup(const char* name, ImGuiWindowFlags flags) {
    // CloseCurrentPopup acts on the popup being drawn, so the popup has to be begun once more just
    // to be closed.
    if (ImGui::IsPopupOpen(name) && ImGui::BeginPopupModal(name, nullptr, flags)) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

// Opens the popup `name` while `wanted`, begins it modal; false when it does not show. A popup no longer
// wanted is closed.
bool begin_dialog(const char* name, bool wanted, bool* close_box = nullptr,
                  ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize) {
    if (!wanted) {
        close_popup(name, flags);
        return false;
    }
    // If the level is taken the dialog stays wanted, and a later call opens it once the level is
    // free.
    if (!ImGui::IsPopupOpen(name) && level_free()) ImGui::OpenPopup(name);
    // A true result obliges the caller to call EndPopup. When the title bar's close box is
    // clicked, ImGui clears `close_box`, closes the popup and returns false.
    return ImGui::BeginPopupModal(name, close_box, flags);
}

} // namespace

void Manager::details_dialog() {
    // The size is given only while the popup is closed, so a later resize by the user stays. A 640
    // by 480 display gives 600 by 440; a large one gives 700 by 570.
    if (details && !ImGui::IsPopupOpen("Save details")) {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowSize(ImVec2(std::min(display.x - 40, 700.0f), std::min(display.y - 40, 570.0f)));
    }
    bool keep = true;
    if (!begin_dialog("Save details", details, &keep, 0)) {
        // The close box shows up here, as a false return with `keep` cleared. Without this the
        // dialog would open again on the next frame.
        if (!keep) details = false;
        return;
    }
    // Anything but 1 counts as slot 0, so the index stays within the two panes.
    const int slot = details_slot == 1 ? 1 : 0;
    const cardview::View& view = cards[slot];
    // The selection may go away while the dialog is open; then only the Close button is left.
    if (names_save(view)) {
        const cardview::Save& save = view.card.saves[static_cast<size_t>(view.selection)];
        wrapped(save.title.c_str());
        ImGui::Separator();
        ImGui::TextUnformatted(F("Memory Card: %d", slot + 1).c_str());
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(F("Path: %s", cardview::utf8_bytes(view.path).c_str()).c_str());
        ImGui::PopTextWrapPos();
        ImGui::TextUnformatted(F("PS1 file: %s", save.file.c_str()).c_str());
        ImGui::TextUnformatted(F("Game ID: %s", save.game_id.c_str()).c_str());
        ImGui::TextUnformatted(F("Region: %s", save.region.c_str()).c_str());
        ImGui::TextUnformatted(F("Size: %zu bytes | %zu blocks | %zu icon frames",
                                 static_cast<size_t>(save.size), save.blocks.size(), save.frames.size())
                                   .c_str());
        ImGui::TextUnformatted(
            F("Structure: %s", T(view.card.structure_ok ? "Valid chain and directory"
                                                        : "Card has errors / unsupported features"))
                .c_str());
        ImGui::TextDisabled("%s", T("PS1 cards do not store per-save modification dates."));
        if (ImGui::CollapsingHeader(T("Raw Shift-JIS title (unchanged)"))) wrapped(save.raw_title.c_str());
    }
    if (ImGui::Button(T("Close"))) details = false;
    // Has to come before EndPopup, while this popup is still the current one.
    if (!details) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void Manager::save_dialog() {
    const char* name = "Save Card confirmation";
    // `requested` is the wish and `shown` records that the popup was opened for it. If the popup
    // is closed while the request stands, this opens it again when the level is free.
    if (save_prompt.requested && !ImGui::IsPopupOpen(name) && level_free()) {
        ImGui::OpenPopup(name);
        save_prompt.shown = true;
        // A height of 0 lets the window fit its content; the width is fixed so that the wrapped
        // texts have an edge to wrap at.
        ImGui::SetNextWindowSize(ImVec2(std::min(ImGui::GetIO().DisplaySize.x - 32, 600.0f), 0));
    }
    // `shown` keeps the dialog drawn after the request was cleared elsewhere, so that it can reach
    // its own close below.
    if ((save_prompt.requested || save_prompt.shown) &&
        ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        const int slot = save_prompt.slot == 1 ? 1 : 0;
        ImGui::TextUnformatted(F("Save Memory Card %d?", slot + 1).c_str());
        // An empty target means the card's own file; otherwise it is the path of a Save As.
        const std::filesystem::path& target =
            save_prompt.target.empty() ? cards[slot].path : save_prompt.target;
        wrapped(cardview::utf8_bytes(target).c_str());
        wrapped(T("Write this complete card draft after validation and verified backups? Existing Save As "
                  "targets are never overwritten."));
        if (ImGui::Button(T("Cancel"))) save_prompt.requested = false;
        ImGui::SameLine();
        if (ImGui::Button(T("Save"))) answer_save();
        // Both buttons end here: the popup closes only if the request is gone, so it stays open
        // when answer_save leaves the request standing.
        if (!save_prompt.requested) {
            save_prompt.shown = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    } else if (!save_prompt.requested) {
        save_prompt.shown = false;
        close_popup(name, ImGuiWindowFlags_AlwaysAutoResize);
    }
}

// Follows the same steps as save_dialog, but shows the title and file name that ask_delete copied.
void Manager::delete_dialog() {
    const char* name = "Delete save from draft";
    if (delete_prompt.requested && !ImGui::IsPopupOpen(name) && level_free()) {
        ImGui::OpenPopup(name);
        delete_prompt.shown = true;
    }
    if ((delete_prompt.requested || delete_prompt.shown) &&
        ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(F("Delete from Memory Card %d draft?", delete_prompt.entry.slot + 1).c_str());
        // This window sizes itself to its content and gets no set width, so the wrap position is
        // given outright: 480 pixels at font size 16.
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30);
        ImGui::Text("%s\n%s", delete_prompt.title.c_str(), delete_prompt.file.c_str());
        ImGui::TextUnformatted(T("The disk file stays unchanged until Save Card."));
        ImGui::PopTextWrapPos();
        if (ImGui::Button(T("Cancel"))) delete_prompt.requested = false;
        ImGui::SameLine();
        if (ImGui::Button(T("Delete"))) answer_delete();
        if (!delete_prompt.requested) {
            delete_prompt.shown = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    } else if (!delete_prompt.requested) {
        delete_prompt.shown = false;
        close_popup(name, ImGuiWindowFlags_AlwaysAutoResize);
    }
}

void Manager::guard_dialog() {
    const char* name = "Unsaved card changes";
    // `shown` lets the method run on after the action is cleared, so that a popup still open gets
    // closed.
    if (guard.action == kGuardNone && !guard.shown) return;
    if (guard.action != kGuardNone && !ImGui::IsPopupOpen(name) && level_free()) {
        ImGui::OpenPopup(name);
        guard.shown = true;
        ImGui::SetNextWindowSize(ImVec2(std::min(ImGui::GetIO().DisplaySize.x - 32, 650.0f), 0));
    }
    if (!ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        if (guard.action == kGuardNone) guard.shown = false;
        return;
    }
    if (guard.action != kGuardNone) {
        const int slot = guard.slot == 1 ? 1 : 0;
        const cardview::View& view = cards[slot];
        ImGui::TextUnformatted(F("Memory Card %d has unsaved changes.", slot + 1).c_str());
        wrapped(cardview::utf8_bytes(view.path).c_str());
        wrapped(T("Save the draft before closing or opening another card?"));
        // Closes the popup at once. The other answers leave it open until the action reads
        // kGuardNone, which the else branch sees on a following frame.
        if (ImGui::Button(T("Keep Editing"))) {
            keep_editing();
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button(T("Discard Changes"))) discard_changes();
        ImGui::SameLine();
        // Saving in place needs a loaded card, a sound structure and a writable file. The Save As
        // button is outside the disabled range.
        ImGui::BeginDisabled(!(view.loaded && view.card.structure_ok && view.writable));
        if (ImGui::Button(T("Save and Continue"))) save_and_continue();
        ImGui::EndDisabled();
        if (ImGui::Button(T("Save As and Continue"))) save_as_and_continue();
    } else {
        guard.shown = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void Manager::backup_locations(LauncherModel* model) {
    // While the header is collapsed the service is not asked for the folders.
    if (!ImGui::CollapsingHeader(T("Backup locations (required before Save)"))) return;
    wrapped(T("Choose two folders on distinct local NTFS volumes. Opening cards creates no backups. Existing "
              "backup versions are verified and reused."));
    for (int place = 0; place < 2; ++place) {
        // Both places use the same button label, so the index has to tell their ids apart.
        ImGui::PushID(place);
        // The service's text lasts until its next call: copied before anything else asks.
        const char* answer =
            api && service && api->backup_folder ? api->backup_folder(service, place) : nullptr;
        const std::string folder = answer && answer[0] ? answer : T("Not configured");
        ImGui::PushTextWrapPos(0);
        ImGui::Text("%s: %s", T(place == 0 ? "Primary" : "Secondary"), folder.c_str());
        ImGui::PopTextWrapPos();
        // The answer may come after this loop has ended, so `place` is captured by value; `this`
        // has to live until then. A null or empty answer leaves the folder as it was.
        if (ImGui::Button(T("Choose backup folder")))
            ui_pick_folder(model, T("Memory card backup folder"), [this, place](const char* chosen) {
                if (chosen && chosen[0]) set_backup_folder(place, chosen);
            });
        ImGui::PopID();
    }
}

int icon_frame(double time, size_t count) {
    // Avoids a remainder by zero. The 0 is no usable index then, so a caller has to check for an
    // empty list itself.
    if (count == 0) return 0;
    const double period = count == 2 ? kTwoFramePeriod : kFramePeriod;
    // Counts the whole periods since the clock started and wraps them: three frames at 1.0 s give
    // floor(1.0 / 0.22) = 4, and 4 % 3 shows frame 1. Saves with the same number of frames change
    // in step.
    return static_cast<int>(static_cast<uint64_t>(std::floor(time / period)) % count);
}

std::string fit(const std::string& text, float width) {
    if (ImGui::CalcTextSize(text.c_str()).x <= width) return text;
    std::string shortened = text;
    // Tries the full text with the dots first, then one character less each time. If nothing fits,
    // the bare dots are returned even when they are wider than `width`.
    while (!shortened.empty()) {
        const std::string candidate = shortened + "...";
        if (ImGui::CalcTextSize(candidate.c_str()).x <= width) return candidate;
        // Drop the last character: its lead byte and the continuation bytes after it.
        size_t end = shortened.size() - 1;
        // Bytes of the form 10xxxxxx continue a character. For a text ending in C3 BC this steps
        // from BC back to C3, and the resize removes both.
        while (end > 0 && (static_cast<unsigned char>(shortened[end]) & 0xC0) == 0x80)
            --end;
        shortened.resize(end);
    }
    return "...";
}

void Manager::pane(int slot, ImVec2 size) {
    cardview::View& view = cards[slot];
    const ImGuiStyle& style = ImGui::GetStyle();
    // The two panes use the same child names and labels, so the slot has to be part of their ids.
    ImGui::PushID(slot);
    ImGui::BeginChild("card_pane", size, true, ImGuiWindowFlags_NoScrollbar);
    const float pane_width = ImGui::GetContentRegionAvail().x;

    // The body's height must be known before the footer is drawn, so the footer's rows are counted
    // first. The loop follows the rule of Flow::place and has to change together with it, or the
    // footer would not fit the room left for it.
    const char* footer[] = {T("Export"), T("Import"), copy_label(slot), T("Delete"), T("Details")};
    int rows = 1;
    float line = -1;
    for (const char* label : footer) {
        const float width = natural_width(label);
        if (line >= 0 && line + style.ItemSpacing.x + width <= pane_width) {
            line += style.ItemSpacing.x + width;
        } else {
            if (line >= 0) ++rows;
            line = width;
        }
    }
    // At least 1, because ImGui takes a child height of 0 as "use the rest of the window".
    const float body_height =
        std::max(1.0f, ImGui::GetContentRegionAvail().y - rows * ImGui::GetFrameHeightWithSpacing() -
                           2 * style.WindowPadding.y);
    ImGui::BeginChild("card_body", ImVec2(0, body_height));
    ImGui::TextUnformatted(
        F("Memory Card %d%s", slot + 1, view.dirty ? T("  * Unsaved changes") : "").c_str());
    const float w = ImGui::GetContentRegionAvail().x;
    const std::string name =
        view.path.empty() ? T("No card selected") : cardview::utf8_bytes(view.path.filename());
    ImGui::TextUnformatted(fit(name, w).c_str());
    if (!view.path.empty() && ImGui::IsItemHovered()) tooltip_text(cardview::utf8_bytes(view.path).c_str());

    // Measured inside the body, so the buttons also wrap correctly when a scrollbar narrows it.
    Flow buttons{w};
    if (flow_button(buttons, T("Open Card"), true)) noting([&] { request_open(slot, nullptr); });
    // Does not reread the card here: the request goes to the guard, whose dialog deals with
    // unsaved changes.
    if (refresh_button(buttons)) start_guard(kGuardRefresh, slot, view.path, nullptr);
    // Only fills the prompt; save_dialog asks before anything is written. The empty target stands
    // for the card's own file. Save Card As needs neither changes nor a writable file.
    if (flow_button(buttons, T("Save Card"), view.dirty && editable(view) && view.writable))
        save_prompt = {
            .requested = true, .shown = false, .slot = slot, .revision = view.revision, .target = {}};
    if (flow_button(buttons, T("Save Card As"), editable(view))) noting([&] { request_save(slot); });

    status(slot);
    ImGui::EndChild();
    // The target is the last item, the body child that just ended, so this must directly follow
    // its EndChild.
    if (editable(view) && ImGui::BeginDragDropTarget()) {
        const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(cardview::kDragPayload);
        // The size is checked before the bytes are copied into a Drag. A drop on the pane the drag
        // started from reaches copy_entry too, with the source slot in the payload.
        if (payload && payload->DataSize == static_cast<int>(sizeof(cardview::Drag))) {
            cardview::Drag drag;
            memcpy(&drag, payload->Data, sizeof drag);
            copy_entry(drag, slot);
        }
        ImGui::EndDragDropTarget();
    }

    // Worked out after the body, so a save clicked in the table during this frame already counts.
    const bool chosen = names_save(view) && editable(view);
    Flow actions{pane_width};
    if (flow_button(actions, footer[0], chosen)) noting([&] { request_export(slot); });
    if (flow_button(actions, footer[1], editable(view))) noting([&] { request_import(slot); });
    if (flow_button(actions, footer[2], chosen)) copy_selected(slot);
    if (flow_button(actions, footer[3], chosen)) ask_delete(slot);
    if (flow_button(actions, footer[4], names_save(view))) show_details(slot);
    ImGui::EndChild();
    ImGui::PopID();
}

// Runs between the manager's BeginPopupModal and EndPopup, so the dialogs nest above it. The order
// is the priority: when several are wanted, the first takes the level and the others wait.
void Manager::dialogs() {
    details_dialog();
    save_dialog();
    delete_dialog();
    guard_dialog();
}

void Manager::draw(LauncherModel* model) {
    if (!open) {
        close_popup(kManagerPopup, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings);
        return;
    }
    // Another modal at the top level (the built-in browser answering a file request, a launcher dialog):
    // opening the manager's over it would close it, and it the manager's, every frame. The manager waits
    // until it is gone, and its own dialogs open again after.
    if (!ImGui::IsPopupOpen(kManagerPopup) && !level_free()) return;
    // Scale against a 16-pixel font: size 20 gives 1.25, so the preferred width of 1280 becomes
    // 1600, still limited by the display less 24.
    const float s = ImGui::GetFontSize() / 16;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 d(display.x - 24, display.y - 24);
    if (!ImGui::IsPopupOpen(kManagerPopup)) ImGui::OpenPopup(kManagerPopup);
    // The minimum is limited by the display as well, so it cannot exceed the maximum on a small
    // screen.
    ImGui::SetNextWindowSizeConstraints(ImVec2(std::min(d.x, s * 620), std::min(d.y, s * 330)), d);
    ImGui::SetNextWindowSize(ImVec2(std::min(d.x, s * 1280), std::min(d.y, s * 840)), ImGuiCond_Appearing);
    ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    bool keep = true;
    if (!ImGui::BeginPopupModal(kManagerPopup, &keep,
                                ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings)) {
        // The close box asks the guard instead of clearing `open`. ImGui has closed the popup by
        // now, but while `open` stays true the next frame opens it again, and the guard's dialog
        // can be drawn in it.
        if (!keep) start_guard(kGuardClose, 0, {}, nullptr);
        return;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    wrapped(T("Drag or copy saves between card drafts. Disk files change only when you choose Save Card."));
    backup_locations(model);

    // Keeps one text line and its spacing free below the panes for the notice.
    const float canvas_height =
        std::max(70.0f, ImGui::GetContentRegionAvail().y - ImGui::GetTextLineHeightWithSpacing() -
                            style.ItemSpacing.y);
    ImGui::BeginChild("cards_canvas", ImVec2(0, canvas_height), false, ImGuiWindowFlags_HorizontalScrollbar);
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // Both panes together take at least 560 scaled pixels plus the gap. At scale 1 with spacing of
    // 8, a room of 500 gives 568 and panes of 280, reached by scrolling; a room of 900 gives panes
    // of 446.
    const float t = std::max(s * 560 + style.ItemSpacing.x, room.x);
    // The horizontal scrollbar takes its height from the panes, so that it does not bring on a
    // vertical one.
    const float h = room.y - (t > room.x ? style.ScrollbarSize : 0);
    const ImVec2 pane_size((t - style.ItemSpacing.x) / 2, std::max(60.0f, h));
    pane(0, pane_size);
    ImGui::SameLine(0, style.ItemSpacing.x);
    pane(1, pane_size);
    ImGui::EndChild();

    if (!notice.empty()) {
        ImGui::TextUnformatted(fit(notice, ImGui::GetContentRegionAvail().x).c_str());
        if (ImGui::IsItemHovered()) tooltip_text(notice.c_str(), true);
    }
    dialogs();
    // `open` may have been cleared during this frame, so the popup is closed while it is still the
    // current one.
    if (!open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace card_manager_ui
