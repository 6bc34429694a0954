// The save panel. What it shows follows the profile's save kind: the battery save and game password (1),
// the PS1 card files (2) or the host's card slots (3); the Memory Card Manager's button comes first when the
// port supplies a card service. Block counts are shown only when something read the card: an unread card
// shows "--" and an empty strip rather than a made-up usage.
#include "launcher/pages/cards/save_panel.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/model/launcher_cards.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/home/home_page.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/pages/settings/panel_registry.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_texture.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// Height of the card picture in pixels outside fill mode. With kPlaceholderWidth it also gives the
// shape that draw_memcard_slot scales when it sizes an empty box for another height.
constexpr float kPictureHeight = 108;
constexpr float kPlaceholderWidth = 97.46f; // the card picture's shape when there is no picture
constexpr float kFillMinHeight = 180;       // below this the grid's cells grow with their content
// Width of the content area, measured inside the tab's child, from which card_tabs uses wide_card
// instead of draw_memcard_slot.
constexpr float kWideLayout = 480;
constexpr float kCellWidth = 300;
constexpr float kQuickModsHeight = 250;
constexpr float kDisabledAlpha = 0.4f;
constexpr float kRowButtonWidth = 84, kRowButtonHeight = 30;
// This is 2 x 84 for the buttons alone. The gap between them is not included, so each row
// subtracts its own spacing as well.
constexpr float kRowButtons = 168; // two row buttons
constexpr int kBlocks = 15;

const char* const kCardPatterns[] = {"*.mcd", "*.mcr", "*.mc"};

const char* T(const char* text) {
    return launcher_i18n_text(text);
}

void gap(float h) {
    ImGui::Dummy(ImVec2(0, h));
}

void muted(const LauncherTheme* th, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

// Returns a pointer into `path`, not a copy, so it is valid only as long as the argument. Both
// separators count: "C:\cards/a.mcd" gives "a.mcd". A path that ends in a separator gives an empty
// string, which the callers naming a card test for before using their fallback text.
const char* last_component(const char* path) {
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}

std::vector<std::string> card_patterns() {
    return {std::begin(kCardPatterns), std::end(kCardPatterns)};
}

// The slot indexes the settings array directly, so the caller must pass a slot that is in range.
bool card_enabled(const LauncherModel* m, int slot) {
    return m->settings.memcard_enabled[slot] != 0;
}

// The used blocks as a count, or -1 when nothing read the card.
int used_blocks(LauncherModel* m, int slot) {
    if (!launcher_model_memcard_blocks_known(m, slot)) return -1;
    // The mask drops every bit above the 15 data blocks: 0x8007 counts as 3, not 4. The cast is
    // needed because std::popcount accepts unsigned types only.
    return std::popcount(unsigned(launcher_model_memcard_blocks_used(m, slot)) & 0x7FFFu);
}

// An unread card gives an empty mask here while used_blocks gives -1, so the strip draws every
// block as free and the text beside it shows "--".
int used_mask(LauncherModel* m, int slot) {
    return launcher_model_memcard_blocks_known(m, slot) ? launcher_model_memcard_blocks_used(m, slot) : 0;
}

void used_text(LauncherModel* m, int slot, char* out, size_t size) {
    const int used = used_blocks(m, slot);
    if (used < 0)
        snprintf(out, size, "-- / 15");
    else
        snprintf(out, size, "%d / 15", used);
}

// Falls back to a numbered name when the path is empty or ends in a separator: slot 0 then reads
// "Memory Card 1", with the words translated.
void card_name(const LauncherModel* m, int slot, char* out, size_t size) {
    const char* name = last_component(m->settings.memcard_path[slot]);
    if (name[0])
        snprintf(out, size, "%s", name);
    else
        snprintf(out, size, "%s %d", T("Memory Card"), slot + 1);
}

// The card picture at the cursor, `height` high; without a picture an empty box of the card's shape.
void card_picture(const LauncherModel* m, float height, float placeholder_width) {
    const LauncherTexture& card = m->pictures.memcard;
    // The size test comes before the division below, and a picture without a texture name is
    // treated like a missing one.
    if (card.width > 0 && card.height > 0 && card.name) {
        // Keeps the picture's proportions: a 200 x 400 texture drawn 108 high becomes 54 wide.
        const float width = height * float(card.width) / float(card.height);
        ImGui::Image(ImTextureID(intptr_t(card.name)), ImVec2(width, height));
    } else {
        ImGui::Dummy(ImVec2(placeholder_width, height));
    }
}

// A card's Enabled switch, its name (in the accent colour while enabled) and its block count, `after_switch`
// and `after_name` pixels apart.
void card_switch_name_and_blocks(LauncherModel* m, const LauncherTheme* th, int slot, bool enabled,
                                 float after_switch, float after_name) {
    // The checkbox writes to this copy; the stored setting changes only through the toggle call.
    // `enabled` keeps the value from before the click, so the name is drawn in the old colour for
    // the rest of this frame.
    bool on = enabled;
    if (ImGui::Checkbox(T("Enabled"), &on)) launcher_model_toggle_memcard(m, slot);
    gap(after_switch);
    char name[512];
    card_name(m, slot, name, sizeof name);
    ImGui::PushStyleColor(ImGuiCol_Text, enabled ? th->accent : th->text_muted);
    ImGui::TextUnformatted(name);
    ImGui::PopStyleColor();
    gap(after_name);
    char used[32];
    used_text(m, slot, used, sizeof used);
    muted(th, used);
}

// Opens two nested children, the container and "mcq" inside it, which is why two EndChild calls
// follow. The inner one has size 0, 0 and so takes the space the container leaves.
void quick_mods_cell(LauncherModel* m, float width, float height) {
    begin_container("mc_quick", ImVec2(width, height));
    ImGuiCompat::BeginChild("mcq", ImVec2(0, 0), ImGuiChildFlags_Borders);
    draw_quick_mods(m);
    ImGuiCompat::EndChild();
    ImGuiCompat::EndChild();
}

// The chosen tab's card in a wide child: the picture, and beside it the switch, name, blocks and buttons.
void wide_card(LauncherModel* m, const LauncherTheme* th, int slot) {
    ImGui::PushID(slot);
    const float top = ImGui::GetCursorPosY();
    card_picture(m, kPictureHeight, kPlaceholderWidth);
    ImGui::SameLine(0, 18);
    // Read once, before the checkbox can toggle the setting. The push and the pop of the alpha
    // below must test the same value; reading the setting again after a click would unbalance
    // ImGui's style stack.
    const bool enabled = card_enabled(m, slot);
    if (!enabled) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, kDisabledAlpha);
    ImGui::BeginGroup();
    card_switch_name_and_blocks(m, th, slot, enabled, 16, 12);
    gap(4);
    memcard_block_strip(th, used_mask(m, slot));
    gap(6);
    memcard_browse_new(m, th, slot, 150);
    ImGui::EndGroup();
    if (!enabled) ImGui::PopStyleVar();
    // Whatever is drawn next starts no higher than the picture's lower edge, even when the group
    // beside it is shorter.
    if (ImGui::GetCursorPosY() < top + kPictureHeight) ImGui::SetCursorPosY(top + kPictureHeight);
    ImGui::PopID();
}

// Draws the tab row, then the chosen card, then the quick mods if they are offered. `tabs` must
// not exceed 2, the size of the local arrays.
void card_tabs(LauncherModel* m, const LauncherTheme* th, int tabs) {
    char labels[2][96];
    const char* list[2];
    bool marks[2];
    for (int i = 0; i < tabs; ++i) {
        // memcard_tab_label returns a temporary string that dies at the end of this statement. The
        // copy in `labels` keeps the text alive until zui_tab_rows has read it through `list`.
        snprintf(labels[i], sizeof labels[i], "%s", memcard_tab_label(m, i).c_str());
        list[i] = labels[i];
        marks[i] = card_enabled(m, i);
    }
    const int current = launcher_model_card_tab(m);
    const int chosen = zui_tab_rows("card_tabs", tabs, current, list, marks, ImGui::GetContentRegionAvail().x,
                                    dash_tabs_look(*th), 4, 0, nullptr, nullptr);
    if (chosen != current) launcher_model_set_card_tab(m, chosen);
    // Asked again after the possible change, so the card drawn in this frame is the one the model
    // now holds as current rather than the one from before the click.
    const int slot = launcher_model_card_tab(m);
    begin_container("mc_tab", ImVec2(ImGui::GetContentRegionAvail().x, 0), ImGuiChildFlags_AutoResizeY);
    ImGuiCompat::BeginChild("mcp", ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    if (ImGui::GetContentRegionAvail().x >= kWideLayout)
        wide_card(m, th, slot);
    else
        draw_memcard_slot(m, th, slot);
    ImGuiCompat::EndChild();
    ImGuiCompat::EndChild();
    if (m->mods_page.quick_mods_offered) {
        gap(8);
        quick_mods_cell(m, ImGui::GetContentRegionAvail().x, kQuickModsHeight);
    }
}

void card_grid(LauncherModel* m, const LauncherTheme* th, bool fill_wanted) {
    const int profile_slots = m->profile->card_slots;
    // A profile count of 1 or 2 is passed on as it is and any other value becomes 2. The model's
    // answer, not the profile's number, decides how many cells are drawn.
    const int slots =
        launcher_model_memcard_slot_count(m, profile_slots == 1 || profile_slots == 2 ? profile_slots : 2);
    const bool quick = m->mods_page.quick_mods_offered != 0;
    // The quick mods take one extra cell after the cards, so in the loop below an index equal to
    // `slots` means that cell and lower ones are card slots.
    const int cells = slots + (quick ? 1 : 0);
    if (cells <= 0) return;
    const float s = th->space_s;
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const MemcardGrid grid = memcard_grid(room.x, s, cells);
    // Filling needs more than 180 pixels of height. At or below that the cells size themselves to
    // their content, even if the home page asked for a fill.
    const bool fill = fill_wanted && room.y > kFillMinHeight;
    const float width = float(grid.cell_width);
    for (int i = 0; i < cells; ++i) {
        // Cells run left to right. With 2 columns and 3 cells, cell 1 continues the line of cell
        // 0, and cell 2 starts a new row after a vertical gap.
        if (i % grid.columns != 0)
            ImGui::SameLine(0, s);
        else if (i > 0)
            gap(s);
        if (i >= slots) {
            quick_mods_cell(m, width, kQuickModsHeight);
            continue;
        }
        char id[16];
        snprintf(id, sizeof id, "mcc%d", i);
        // A filled cell has a fixed height and so must not resize itself; otherwise the height is
        // 0 and the content decides it. The inner child below follows the same choice and also
        // turns scrolling off when filled.
        begin_container(id, ImVec2(width, fill ? room.y : 0), fill ? 0 : ImGuiChildFlags_AutoResizeY);
        snprintf(id, sizeof id, "mcp%d", i);
        ImGuiCompat::BeginChild(id, ImVec2(0, 0),
                                ImGuiChildFlags_Borders | (fill ? 0 : ImGuiChildFlags_AutoResizeY),
                                fill ? ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse : 0);
        draw_memcard_slot(m, th, i, fill);
        ImGuiCompat::EndChild();
        ImGuiCompat::EndChild();
    }
}

// The caller supplies the names of both children, so the stacked and the tabbed layout keep
// separate ImGui identities. The slot's content comes from draw_host_card_slot.
void host_card_body(LauncherModel* m, const LauncherTheme* th, int slot, const char* container,
                    const char* child) {
    begin_container(container, ImVec2(ImGui::GetContentRegionAvail().x, 0), ImGuiChildFlags_AutoResizeY);
    ImGuiCompat::BeginChild(child, ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    draw_host_card_slot(m, th, slot);
    ImGuiCompat::EndChild();
    ImGuiCompat::EndChild();
}

// Reads the slot's description without checks, so `host_cards` must be set and `slot` must lie
// within its slots. A null or empty label becomes a numbered title, such as "Card 2" for slot 1.
void slot_title(const LauncherModel* m, int slot, char* out, size_t size) {
    const HostCardSlotDesc& desc = m->host_cards->slots[slot];
    if (desc.label && desc.label[0])
        snprintf(out, size, "%s", desc.label);
    else
        snprintf(out, size, "%s %d", T("Card"), slot + 1);
}

void host_cards(LauncherModel* m, const LauncherTheme* th) {
    // Capped at two because the label arrays below, like draw_host_card_slot, handle slots 0 and 1
    // only.
    const int count = std::min(launcher_model_host_card_slot_count(m), 2);
    if (count <= 0) return;
    const int tabs = launcher_model_card_tabs(m);
    if (tabs <= 0) {
        for (int slot = 0; slot < count; ++slot) {
            if (slot > 0) gap(th->space_s);
            // The stacked slots use the same two child names, so the pushed slot number is what
            // tells them apart.
            ImGui::PushID(slot);
            host_card_body(m, th, slot, "host_mc_slot", "host_mc");
            ImGui::PopID();
        }
        return;
    }
    char labels[2][192];
    const char* list[2];
    bool marks[2];
    // Without a per-slot switch there is no enabled state worth marking, so zui_tab_rows gets a
    // null pointer in place of `marks`.
    const bool switched = launcher_model_host_card_has_switch(m);
    for (int slot = 0; slot < tabs && slot < 2; ++slot) {
        snprintf(labels[slot], sizeof labels[slot], "%s", host_card_tab_label(m, slot).c_str());
        list[slot] = labels[slot];
        marks[slot] = launcher_model_host_card_enabled(m, slot);
    }
    const int shown = std::min(tabs, 2);
    const int current = launcher_model_card_tab(m);
    const int chosen =
        zui_tab_rows("host_card_tabs", shown, current, list, switched ? marks : nullptr,
                     ImGui::GetContentRegionAvail().x, dash_tabs_look(*th), 4, 0, nullptr, nullptr);
    if (chosen != current) launcher_model_set_card_tab(m, chosen);
    host_card_body(m, th, launcher_model_card_tab(m), "host_mc_tab", "host_mc");
}

void manager_button(LauncherModel* m) {
    // Editing cards is blocked while resume mode is on. The state is read once, used to disable
    // the button and tested again before the manager is opened.
    const bool resume = m->resume_mode != 0;
    ImGui::BeginDisabled(resume);
    const bool pressed = ImGui::Button("Open Memory Card Manager");
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        tooltip_text(T("Close the game before editing memory cards."));
    if (pressed && !resume) {
        card_manager_ui::Manager& cards = card_manager_ui::manager(m);
        // A manager that is already open is left as it is; open_manager runs only from the closed
        // state.
        if (!cards.open) cards.open_manager(m);
    }
    ImGui::Spacing();
}

// The file name cut from its end with "…" until it fits `room`; whole UTF-8 characters only.
std::string fitted_name(const char* name, float room) {
    // A name that fits is returned whole. So is one for which there is no positive room, since no
    // cut could make it fit.
    if (room <= 0 || ImGui::CalcTextSize(name).x <= room) return name;
    const int length = int(strlen(name));
    // Tries the longest cut first, so the first one that fits keeps the most text. `keep` counts
    // bytes, not characters.
    for (int keep = length - 1; keep >= 0; --keep) {
        // A byte of the form 10xxxxxx continues a character, so cutting in front of it would split
        // that character. In "é.srm", whose bytes begin C3 A9, a cut at 1 is skipped because byte
        // 1 is A9; the cut at 2 keeps the whole letter.
        if (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) continue;
        char text[1024];
        snprintf(text, sizeof text, "%.*s\xE2\x80\xA6", keep, name);
        // With nothing left to keep, the ellipsis alone is returned even if it is wider than the
        // room, so the loop ends with a result.
        if (keep == 0 || ImGui::CalcTextSize(text).x <= room) return text;
    }
    return "\xE2\x80\xA6";
}

void password_row(LauncherModel* m, const LauncherTheme* th) {
    // The first text that is neither null nor empty wins: the row's own text, then the password's
    // name, then the translated general word.
    const char* label = m->save_row_text && m->save_row_text[0]   ? m->save_row_text
                        : m->password_name && m->password_name[0] ? m->password_name
                                                                  : T("Password");
    muted(th, label);
    ImGui::SameLine(0, th->space_l);
    const float s = th->space_s;
    if (m->save_panel.password_editing) {
        // The field takes what two buttons and two gaps leave, but at least 80 pixels. With 400
        // available and a spacing of 8 it is 400 - 168 - 16 = 216 wide.
        ImGui::SetNextItemWidth(std::max(80.0f, ImGui::GetContentRegionAvail().x - kRowButtons - 2 * s));
        ImGui::InputText("##pwedit", m->save_panel.password_edit, sizeof m->save_panel.password_edit);
        ImGui::SameLine(0, s);
        if (ImGui::Button(T("Save"), ImVec2(kRowButtonWidth, kRowButtonHeight))) {
            // A refused text leaves the stored password, which the row then shows again.
            launcher_model_password_commit(m, m->save_panel.password_edit);
            m->save_panel.password_editing = false;
        }
        ImGui::SameLine(0, s);
        if (ImGui::Button(T("Cancel"), ImVec2(kRowButtonWidth, kRowButtonHeight)))
            m->save_panel.password_editing = false;
        return;
    }
    if (m->password[0])
        ImGui::TextUnformatted(m->password);
    else
        muted(th, "(Not set)");
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - kRowButtonWidth);
    if (ImGui::Button(T("Edit"), ImVec2(kRowButtonWidth, kRowButtonHeight))) {
        // Editing works on a copy of the stored password. Cancel therefore only has to clear the
        // editing flag, and the next Edit overwrites whatever was left in the buffer.
        snprintf(m->save_panel.password_edit, sizeof m->save_panel.password_edit, "%s", m->password);
        m->save_panel.password_editing = true;
    }
}

void battery_row(LauncherModel* m, const LauncherTheme* th) {
    const char* native = launcher_model_native_save_path(m);
    // A null path becomes an empty string, which later disables Import. The size query is still
    // made with it.
    const std::string path = native ? native : "";
    // A negative size stands for no save file. It selects the "no save yet" text and disables
    // Clear.
    const long size = launcher_native_save_size(path.c_str());
    const float s = th->space_s;
    const float available = ImGui::GetContentRegionAvail().x;
    const float start = ImGui::GetCursorPosX();
    muted(th, T("Save"));
    ImGui::SameLine(start + 76);
    if (size < 0) {
        muted(th, "no save yet");
    } else {
        const float room = available - s - kRowButtons - th->space_m;
        ImGui::TextUnformatted(fitted_name(last_component(path.c_str()), room).c_str());
    }
    // Places the two buttons and the gap between them so that they end at the right edge of the
    // row.
    ImGui::SameLine(start + available - kRowButtons - s);
    ImGui::BeginDisabled(path.empty());
    // Import needs a destination path but no existing save, so it stays available while the row
    // says there is none. The callback asks the model for the destination when a file is chosen
    // instead of keeping the path read for this frame; a null choice does nothing.
    if (ImGui::Button("Import", ImVec2(kRowButtonWidth, kRowButtonHeight)))
        ui_pick_file(m, T("Import SRAM save"), {"*.srm", "*.sav"}, T("Battery save (.srm .sav)"),
                     [m](const char* chosen) {
                         if (chosen)
                             launcher_model_import_sram(m, chosen, launcher_model_native_save_path(m));
                     });
    ImGui::EndDisabled();
    ImGui::SameLine(0, s);
    ImGui::BeginDisabled(size < 0);
    if (ImGui::Button(T("Clear"), ImVec2(kRowButtonWidth, kRowButtonHeight))) launcher_model_clear_sram(m);
    ImGui::EndDisabled();
    if (m->save_import_status[0]) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(m->save_import_status);
        ImGui::PopTextWrapPos();
    }
}

} // namespace

// Gives, for example, "Card 1 · 3/15", or "Card 1 · --/15" for a card nothing has read. The
// escaped bytes are the UTF-8 form of the middle dot.
std::string memcard_tab_label(LauncherModel* m, int slot) {
    char label[96];
    const int used = used_blocks(m, slot);
    if (used < 0)
        snprintf(label, sizeof label, "%s %d \xC2\xB7 --/15", T("Card"), slot + 1);
    else
        snprintf(label, sizeof label, "%s %d \xC2\xB7 %d/15", T("Card"), slot + 1, used);
    return label;
}

std::string host_card_tab_label(const LauncherModel* m, int slot) {
    char title[128];
    slot_title(m, slot, title, sizeof title);
    const HostCardInfo& info = m->host_card_info[slot];
    const bool gamecube = launcher_console_is_gamecube(m->profile ? m->profile->id : nullptr);
    // The block count is left out for GameCube profiles, for slots without valid information and
    // for totals that are not positive. A null profile is passed on as a null id.
    if (gamecube || !m->host_card_info_valid[slot] || info.total <= 0) return title;
    char label[192];
    snprintf(label, sizeof label, "%s \xC2\xB7 %d/%d", title, info.used, info.total);
    return label;
}

// Works out how cells of 300 pixels flow into a width. For width 700, spacing 12 and 2 cells: fit
// is 712 / 312 = 2, the cells stay 300 wide and there are 2 columns. For width 250, fit is raised
// to 1, the cell shrinks to 250 and there is 1 column.
MemcardGrid memcard_grid(float width, float spacing, int cells) {
    const int w = std::max(0, int(width));
    const int s = std::max(0, int(spacing));
    const int cell = int(kCellWidth);
    MemcardGrid grid;
    // Adding one spacing to the width accounts for n cells having only n - 1 gaps between them.
    grid.fit = std::max(1, (w + s) / (s + cell));
    // A cell shrinks below 300 only when a single column is left, because one cell was asked for
    // or only one fits. It never grows beyond 300.
    grid.cell_width = std::min(cells, grid.fit) == 1 ? std::min(w, cell) : cell;
    // The inner maximum of the divisor prevents a division by zero when both the width and the
    // spacing are 0.
    grid.columns = std::min(cells, std::max(1, (w + s) / std::max(1, s + grid.cell_width)));
    // Keeps at least one column even for 0 cells, so a caller can take an index modulo the result.
    grid.columns = std::max(1, grid.columns);
    return grid;
}

// Draws bit i of `mask` as square i, counted from the left.
void memcard_block_strip(const LauncherTheme* th, int mask) {
    // The 56 pixels are the 14 gaps of 4 between 15 squares. A width of 206 gives (206 - 56) / 15
    // = 10 per square, and from 326 on the size stays at 18. Below 71 a square would be under one
    // pixel, so nothing is drawn and no space is taken.
    const float d = std::min(18.0f, (ImGui::GetContentRegionAvail().x - 56) / kBlocks);
    if (d < 1) return;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // GetColorU32 applies the current style alpha, which is how the strip fades when a caller has
    // pushed kDisabledAlpha; the draw list itself ignores the style.
    const ImU32 used = ImGui::GetColorU32(th->accent);
    const ImU32 free = ImGui::GetColorU32(th->control);
    const ImU32 border = ImGui::GetColorU32(th->border);
    for (int i = 0; i < kBlocks; ++i) {
        const ImVec2 a(at.x + float(i) * (d + 4), at.y);
        const ImVec2 b(a.x + d, a.y + d);
        list->AddRectFilled(a, b, (mask >> i) & 1 ? used : free, 3);
        list->AddRect(a, b, border, 3, 0, 1);
    }
    // Draw list calls do not move the cursor, so this reserves the strip's area for the layout: 15
    // squares plus the gaps.
    ImGui::Dummy(ImVec2(kBlocks * d + 56, d));
}

// `w` is the width of each button. Both callbacks hold the model pointer and the slot by value, so
// they don't depend on this call's locals, but the model must still exist when the picker answers.
// A null path leaves the card as it was.
void memcard_browse_new(LauncherModel* m, const LauncherTheme* th, int slot, float w) {
    if (ImGui::Button(T("Browse"), ImVec2(w, 32)))
        ui_pick_file(m, T("Select memory card image"), card_patterns(), T("PS1 memory card (.mcd .mcr .mc)"),
                     [m, slot](const char* path) {
                         if (path) launcher_model_set_memcard_path(m, slot, path);
                     });
    ImGui::SameLine(0, th->space_s);
    if (ImGui::Button(T("New"), ImVec2(w, 32)))
        ui_pick_save_file(m, T("Create new memory card"), card_patterns(), T("PS1 memory card (.mcd)"),
                          [m, slot](const char* path) {
                              if (path) launcher_model_new_memcard(m, slot, path);
                          });
}

void draw_memcard_slot(LauncherModel* m, const LauncherTheme* th, int slot, bool fill) {
    if (!m || !th || slot < 0 || slot > 1) return;
    ImGui::PushID(slot);
    float height = kPictureHeight;
    float placeholder = kPlaceholderWidth;
    if (fill) {
        const ImVec2 room = ImGui::GetContentRegionAvail();
        // The height is the smallest of three limits: half the width turned into a height by the
        // empty box's shape, the room left after 110 pixels for the rest, and 200. A room of 300 x
        // 400 gives min(166.2, 290, 200) = 166.2.
        height = std::min({room.x * 0.5f * 1.1081082f, room.y - 110, 200.0f});
        if (height < 92) height = 92;
        // Scales the empty box with the height: 166.2 gives a width of about 150. The exact
        // comparison with 92 works because the line above assigns that very value at the lower
        // limit.
        placeholder = height == 92 ? 83 : height * kPlaceholderWidth / kPictureHeight;
    }
    const float top = ImGui::GetCursorPosY();
    card_picture(m, height, placeholder);
    ImGui::SameLine(0, 14);
    const bool enabled = card_enabled(m, slot);
    ImGui::BeginGroup();
    card_switch_name_and_blocks(m, th, slot, enabled, 10, 6);
    ImGui::EndGroup();
    // Continues 14 pixels below the taller of the picture and the text group. Only the strip is
    // faded after this; the buttons of a disabled card keep full strength.
    ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), top + height) + 14);
    if (!enabled) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, kDisabledAlpha);
    memcard_block_strip(th, used_mask(m, slot));
    if (!enabled) ImGui::PopStyleVar();
    // In fill mode the gap pushes the 32 pixel high buttons to the bottom: with 100 pixels left it
    // is 68. It never falls below 16.
    gap(fill ? std::max(16.0f, ImGui::GetContentRegionAvail().y - 32) : 16);
    // Each button gets half the width less half the spacing: 300 pixels with a spacing of 8 gives
    // 146 + 8 + 146.
    memcard_browse_new(m, th, slot, ImGui::GetContentRegionAvail().x / 2 - th->space_s / 2);
    if (m->card_messages[slot][0]) text_wrapped_coloured(th->warn, m->card_messages[slot]);
    ImGui::PopID();
}

void draw_host_card_slot(LauncherModel* m, const LauncherTheme* th, int slot) {
    // Besides the pointers, the slot must be 0 or 1 and below the port's own slot count, since it
    // indexes the description, the information and the settings below.
    if (!m || !th || slot < 0 || slot > 1 || !m->host_cards || slot >= m->host_cards->count) return;
    ImGui::PushID(slot);
    const HostCardSlotDesc& desc = m->host_cards->slots[slot];
    const bool resume = m->resume_mode != 0;
    char title[128];
    slot_title(m, slot, title, sizeof title);
    const HostCardInfo& info = m->host_card_info[slot];
    const bool valid = m->host_card_info_valid[slot] != 0;
    const bool switched = launcher_model_host_card_has_switch(m);
    const bool enabled = launcher_model_host_card_enabled(m, slot);
    if (switched) {
        eyebrow_tracked(title);
    } else {
        ImGui::TextUnformatted(title);
    }
    if (valid && info.total > 0) {
        char blocks[32];
        snprintf(blocks, sizeof blocks, "%d / %d", info.used, info.total);
        ImGui::SameLine(0, 12);
        muted(th, blocks);
    }
    if (switched) {
        ImGui::BeginDisabled(resume);
        bool on = enabled;
        if (ImGui::Checkbox(T("Enabled"), &on)) launcher_model_toggle_host_card(m, slot);
        ImGui::EndDisabled();
    }
    // Fixed from the state before the checkbox, so the push here and the pop near the end agree
    // even in the frame in which the player toggles the card.
    const bool faded = switched && !enabled;
    if (faded) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, kDisabledAlpha);

    const char* path = m->settings.memcard_path[slot];
    char card[512];
    // Three cases: a path with a file name shows that name, a path that ends in a separator shows
    // a numbered name, and an empty path shows the slot's own empty text or "No card".
    if (path[0]) {
        const char* name = last_component(path);
        if (name[0])
            snprintf(card, sizeof card, "%s", name);
        else
            snprintf(card, sizeof card, "%s %d", T("Memory Card"), slot + 1);
    } else {
        snprintf(card, sizeof card, "%s",
                 desc.empty_text && desc.empty_text[0] ? desc.empty_text : T("No card"));
    }
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(card);
    ImGui::PopTextWrapPos();
    if (path[0] && ImGui::IsItemHovered()) tooltip_text(path);

    if (valid) {
        if (info.total > 0) {
            // The clamp keeps the bar full rather than overlong when the reported use exceeds the
            // total: 20 of 16 draws as 1.0. The empty overlay text below replaces the percentage
            // ImGui would otherwise print.
            const float fraction = std::clamp(float(info.used) / float(info.total), 0.0f, 1.0f);
            ImGui::PushStyleColor(ImGuiCol_PlotHistogram, th->accent);
            ImGui::ProgressBar(fraction, ImVec2(-1, 18), "");
            ImGui::PopStyleColor();
        }
        if (info.text[0]) text_wrapped_coloured(info.present ? th->text_muted : th->warn, info.text);
    }

    std::vector<std::string> patterns;
    // A null list gives no patterns and null entries are skipped. The strings are copied into
    // `patterns`, which both pickers below use.
    for (int i = 0; desc.patterns && i < desc.pattern_count; ++i)
        if (desc.patterns[i]) patterns.emplace_back(desc.patterns[i]);
    const std::string picker_title = title;
    const char* label = desc.file_type;
    // This scope covers Browse, New and Eject. Disabled scopes nest, so the inner one around Eject
    // can add a restriction but cannot re-enable the button while a game is suspended.
    ImGui::BeginDisabled(resume);
    if (ImGui::Button(T("Browse")))
        ui_pick_file(m, picker_title.c_str(), patterns, label, [m, slot](const char* chosen) {
            if (chosen) launcher_model_import_card_path(m, slot, chosen);
        });
    // New is offered only when the port supplies a `create` entry. It selects the path with a last
    // argument of 1, where Eject passes 0 with an empty path; Browse goes through the import call
    // instead.
    if (m->host_cards->create) {
        ImGui::SameLine(0, th->space_s);
        if (ImGui::Button(T("New")))
            ui_pick_save_file(m, picker_title.c_str(), patterns, label, [m, slot](const char* chosen) {
                if (chosen) launcher_model_select_card_path(m, slot, chosen, 1);
            });
    }
    // Ejecting stands in for the switch on consoles that have none, and it is disabled when the
    // slot has no path to clear.
    if (!switched) {
        ImGui::SameLine(0, th->space_s);
        ImGui::BeginDisabled(!path[0]);
        if (ImGui::Button(T("Eject"))) launcher_model_select_card_path(m, slot, "", 0);
        ImGui::EndDisabled();
    }
    // The disabled scope was opened inside the fade and must close first: EndDisabled puts back
    // the alpha found at BeginDisabled, so popping the fade before it would bring the faded value
    // back.
    ImGui::EndDisabled();
    if (faded) ImGui::PopStyleVar();

    if (resume) text_wrapped_coloured(th->text, T("Close the game before changing memory cards."));
    if (m->card_messages[slot][0]) text_wrapped_coloured(th->warn, m->card_messages[slot]);
    ImGui::PopID();
}

void draw_save_row(LauncherModel* m, const LauncherTheme* th) {
    if (!m || !th) return;
    // Either of the two password paths is enough to show the password row. The battery row then
    // follows only if the save panel is wanted; without a password it is always drawn.
    const bool password = (m->password_save_path && m->password_save_path[0]) ||
                          (m->password_text_path && m->password_text_path[0]);
    if (password) {
        password_row(m, th);
        if (!m->save_panel_wanted) return;
        gap(4);
    }
    battery_row(m, th);
}

void panel_save_draw(LauncherModel* m, const LauncherTheme* th) {
    if (!m || !th || !m->profile) return;
    // The fill request lasts for one draw: it is read and cleared before any branch, so one that
    // the card grid does not use cannot carry over to a later frame.
    const bool fill = m->home_page.save_fill_h;
    m->home_page.save_fill_h = false;
    const int kind = m->profile->card_kind;
    // Host cards return before the manager button, so that button appears only for the other save
    // kinds.
    if (kind == 3) {
        host_cards(m, th);
        return;
    }
    // The version must be exactly 1; a service reporting any other gets no button.
    if (m->card_service && m->card_service->version == 1) manager_button(m);
    if (kind == 2) {
        const int tabs = launcher_model_card_tabs(m);
        if (tabs > 0)
            card_tabs(m, th, tabs);
        else
            card_grid(m, th, fill);
        return;
    }
    ImGuiCompat::BeginChild("save", ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    eyebrow_tracked(T("SAVES"));
    draw_save_row(m, th);
    ImGuiCompat::EndChild();
}
