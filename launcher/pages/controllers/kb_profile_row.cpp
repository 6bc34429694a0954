// The keyboard-profile row under a keyboard seat's binding table: a combo of the console's saved profiles,
// Load, "Save as...", Rename and Delete with their dialogs, which profile the keys in use match, the result
// of the last operation for three seconds, and "Load from file" for a profile file from anywhere.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <algorithm>
#include <string>

#include "launcher/bindings/kb_profiles.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/launcher_theme.h"

namespace {

// The row's state is the model's (`LauncherKbProfileRow`); its entries hold kKbpEntrySize bytes.
using KbProfileRowState = LauncherKbProfileRow;
// The listing call receives the names array as a whole, so its entry width has to equal the
// service's kKbpEntrySize; with any other width the second and later names would be read from the
// wrong offsets.
static_assert(sizeof(LauncherKbProfileRow::names[0]) == kKbpEntrySize);

// The row's state for the ImGui context in use. A launcher window of a later run has a context, and a clock,
// of its own: nothing of an earlier window's dialogs or notes carries over into it.
KbProfileRowState& row_state(LauncherModel* m) {
    KbProfileRowState& s = m->controllers_page.kb_profiles;
    if (s.context != ImGui::GetCurrentContext()) {
        s = KbProfileRowState();
        // Set after the reset, which wipes this field along with the rest; without it the state
        // would be thrown away again on every call.
        s.context = ImGui::GetCurrentContext();
    }
    return s;
}

constexpr float kRowGap = 18;
constexpr float kComboWidth = 220;
constexpr float kNameFieldWidth = 320;
constexpr float kDialogButton = 120;
constexpr float kLoadFileWidth = 140;
constexpr double kNoteSeconds = 3;

const char* tr(const char* text) {
    return launcher_i18n_text(text);
}

// A translated pattern of this file, filled; the compiler checks the arguments against the pattern as
// written.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
__attribute__((format(printf, 3, 4))) void format(char* out, size_t size, const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    // The translation happens here, so a translated pattern has to keep the same conversions in
    // the same order as the English one: the compiler sees only the English text. A result longer
    // than `size` is cut and still terminated.
    vsnprintf(out, size, tr(pattern), args);
    va_end(args);
}
#pragma GCC diagnostic pop

bool is_default(const char* name) {
    return strcasecmp(name, "Default") == 0;
}

// Copies at most size - 1 bytes and terminates the result, so `size` must be at least 1. With size
// 4, "Alpha" becomes "Alp". Null text gives an empty string, and memmove allows source and
// destination to overlap.
void copy(char* out, size_t size, const char* text) {
    size_t n = text ? strnlen(text, size - 1) : 0;
    if (n) memmove(out, text, n);
    out[n] = 0;
}

// The listed name equal to `name` ignoring case, or null.
const char* listed(const KbProfileRowState& s, const char* name) {
    // The pointer returned leads into `s.names`, so it holds just until the next kb_profile_read
    // refills the array. A caller that needs the name for longer copies it.
    for (int i = 0; i < s.name_count; ++i)
        if (strcasecmp(s.names[i], name) == 0) return s.names[i];
    return nullptr;
}

// Refills the cached list, the name of the matching profile and the selection for one player.
// `player` counts from 0 here while the binding calls take it from 1, hence the + 1. The row calls
// this when something has changed, not on each frame.
void kb_profile_read(KbProfileRowState& s, const LauncherModel* m, int player) {
    s.name_count = launcher_binds_kb_profile_list(m, s.names, 64);
    // A negative result counts as an empty list, and a count above 64 is cut to the capacity
    // passed in, so loops over `name_count` stay inside the array.
    s.name_count = s.name_count < 0 ? 0 : s.name_count > 64 ? 64 : s.name_count;
    launcher_binds_kb_profile_in_use(m, player + 1, s.in_use, sizeof s.in_use);
    // The selection survives a refresh only for the same player and only while the name is still
    // listed; it then takes the list's spelling, which the exact comparison in the combo relies
    // on. Otherwise the profile matching the keys in use is selected, or Default when none
    // matches. After deleting the selected "Racing" with unsaved keys in use, the combo therefore
    // falls back to Default.
    const char* same = player == s.read_player && s.selected[0] ? listed(s, s.selected) : nullptr;
    if (same)
        copy(s.selected, sizeof s.selected, same);
    else
        copy(s.selected, sizeof s.selected, s.in_use[0] ? s.in_use : "Default");
    s.read_player = player;
    // Remembering the stamp lets the row notice a key changed elsewhere, such as in the binding
    // table, and look up the matching profile again.
    s.keys_stamp = launcher_binds_kb_keys_stamp(m, player + 1);
    s.stale = false;
}

// Turns the result code of an operation into the note shown under the row. `name` appears only in
// the success text; each failure has a fixed sentence of its own.
void kb_profile_note(KbProfileRowState& s, int code, const char* success_text, const char* name) {
    s.note_is_error = code != ZUI_KBP_OK;
    s.note_until = ImGui::GetTime() + kNoteSeconds;
    // Marked stale after failures as well: a profile reported as not found has to leave the list
    // on the next draw too.
    s.stale = true;
    switch (code) {
    case ZUI_KBP_OK: format(s.note, sizeof s.note, "%s: %s", tr(success_text), name); break;
    case ZUI_KBP_BAD_NAME: copy(s.note, sizeof s.note, tr("Not a profile name.")); break;
    case ZUI_KBP_RESERVED:
        copy(s.note, sizeof s.note, tr("Default is built in. It cannot be replaced, renamed or deleted."));
        break;
    case ZUI_KBP_EXISTS: copy(s.note, sizeof s.note, tr("A profile of that name exists.")); break;
    case ZUI_KBP_NOT_FOUND:
        copy(s.note, sizeof s.note, tr("That profile is no longer in the folder."));
        break;
    case ZUI_KBP_NO_KEYS: copy(s.note, sizeof s.note, tr("That file holds no keys; keys unchanged.")); break;
    default: copy(s.note, sizeof s.note, tr("The profile could not be read or written.")); break;
    }
}

std::string trimmed(const char* text) {
    std::string name = text;
    size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // The length comes from the first and last positions that are not blank. For "  My pad " these
    // are 2 and 7, so six characters are taken, giving "My pad"; blanks inside the name stay.
    return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

// The name field of the save and rename dialogs: `out_name` is the typed name without surrounding blanks,
// `taken` whether a listed profile has it. In the save dialog (`replace_allowed`) a taken name is usable and
// replaces that profile; in the rename dialog it is not, unless it is the profile being renamed.
bool kb_profile_name_box(KbProfileRowState& s, const LauncherTheme* th, const char* id, std::string* out_name,
                         const char* taken_message, bool replace_allowed, bool* taken) {
    // Focus is requested only on the frame the dialog appears; asking on each frame would keep
    // pulling it back from the buttons.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(kNameFieldWidth);
    ImGui::InputText(id, s.edit, sizeof s.edit);
    *out_name = trimmed(s.edit);
    const int check = zui_kbp_check_name(out_name->c_str());
    // The typed name is looked up ignoring case. In the rename dialog a match with the selected
    // profile itself does not count as taken, so "pad" can be renamed to "Pad".
    const char* other = out_name->empty() ? nullptr : listed(s, out_name->c_str());
    *taken = other && (replace_allowed || strcasecmp(other, s.selected) != 0);
    // A single blank keeps a line of text in place when there is nothing to say, so the buttons
    // below do not jump as the player types.
    const char* message = " ";
    ImVec4 colour = th->text_muted;
    bool usable = false;
    if (out_name->empty()) {
        colour = th->warn;
    } else if (check == 2) {
        message = "Default is built in and cannot be replaced.", colour = th->warn;
    } else if (check == 1) {
        message = "Use letters, digits, spaces and - _ . ( ) +  (32 at most).", colour = th->warn;
    } else if (*taken) {
        message = taken_message, colour = replace_allowed ? th->text_muted : th->warn;
        usable = replace_allowed;
    } else {
        usable = true;
    }
    ImGui::TextColored(colour, "%s", tr(message));
    return usable;
}

void centre_next_window() {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot of 0.5 puts the window's middle, not its corner, at the centre of the viewport. It
    // is applied on each frame, so the dialog stays centred when its size or the viewport changes.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
}

// Opens the modal while its flag is set; false when it is not showing.
bool begin_dialog(const char* title, bool* open) {
    // The flag in the row state is what asks for the dialog; ImGui's own popup state follows it.
    // BeginPopupModal gets the same flag and clears it when the title bar's close button is used,
    // so the popup is not opened again on the next frame.
    if (*open && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    centre_next_window();
    return ImGui::BeginPopupModal(title, open, ImGuiWindowFlags_AlwaysAutoResize);
}

// To be called only after begin_dialog returned true, since EndPopup must pair with a popup that
// was begun. The flag is cleared together with the popup; left set, it would make begin_dialog
// open the dialog again.
void end_dialog(bool* open, bool close) {
    if (close) {
        *open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void save_dialog(LauncherModel* m, const LauncherTheme* th, int p) {
    KbProfileRowState& s = m->controllers_page.kb_profiles;
    if (!begin_dialog("Save keyboard profile", &s.save_open)) return;
    char prompt[160];
    format(prompt, sizeof prompt, "Save Player %d's keys as a profile. Every game lists it.", p + 1);
    ImGui::TextUnformatted(prompt);
    std::string name;
    bool taken = false;
    const bool usable =
        kb_profile_name_box(s, th, "##kb_profile_save_name", &name,
                            "A profile of that name exists. Saving replaces its keys.", true, &taken);
    bool close = ImGui::Button(tr("Cancel"), ImVec2(kDialogButton, 0));
    ImGui::SameLine();
    ImGui::BeginDisabled(!usable);
    if (ImGui::Button(tr(taken ? "Replace" : "Save"), ImVec2(kDialogButton, 0)) && usable) {
        // The listed spelling is copied before the save. Typing "pad" over an existing "Pad"
        // replaces that profile, and the combo then selects "Pad", the name as listed.
        std::string replaced = taken ? listed(s, name.c_str()) : name;
        int code = launcher_binds_kb_profile_save_as(m, p + 1, name.c_str(), taken ? 1 : 0);
        if (code == ZUI_KBP_OK) copy(s.selected, sizeof s.selected, replaced.c_str());
        kb_profile_note(s, code, "Profile saved", s.selected);
        // The dialog closes whether or not the save worked; a failure is reported by the note
        // under the row, and the selection is then left as it was.
        close = true;
    }
    ImGui::EndDisabled();
    end_dialog(&s.save_open, close);
}

void rename_dialog(LauncherModel* m, const LauncherTheme* th) {
    KbProfileRowState& s = m->controllers_page.kb_profiles;
    if (!begin_dialog("Rename keyboard profile", &s.rename_open)) return;
    char prompt[160];
    format(prompt, sizeof prompt, "New name for the profile \"%s\":", s.selected);
    ImGui::TextUnformatted(prompt);
    std::string name;
    bool taken = false;
    const bool usable = kb_profile_name_box(s, th, "##kb_profile_rename_name", &name,
                                            "A profile of that name exists.", false, &taken);
    bool close = ImGui::Button(tr("Cancel"), ImVec2(kDialogButton, 0));
    ImGui::SameLine();
    ImGui::BeginDisabled(!usable);
    if (ImGui::Button(tr("Rename"), ImVec2(kDialogButton, 0)) && usable) {
        int code = launcher_binds_kb_profile_rename(m, s.selected, name.c_str());
        // The selection moves to the new name before the refresh that the note requests. With the
        // old name left in place, that refresh would not find it and would select another profile.
        if (code == ZUI_KBP_OK) copy(s.selected, sizeof s.selected, name.c_str());
        kb_profile_note(s, code, "Profile renamed", s.selected);
        close = true;
    }
    ImGui::EndDisabled();
    end_dialog(&s.rename_open, close);
}

void delete_dialog(LauncherModel* m, const LauncherTheme* th) {
    KbProfileRowState& s = m->controllers_page.kb_profiles;
    if (!begin_dialog("Delete keyboard profile?", &s.delete_open)) return;
    char prompt[160];
    format(prompt, sizeof prompt, "Delete the profile \"%s\"? Every game loses it.", s.selected);
    ImGui::TextUnformatted(prompt);
    ImGui::TextColored(th->text_muted, "%s", tr("The keys in use do not change."));
    bool close = ImGui::Button(tr("Cancel"), ImVec2(kDialogButton, 0));
    ImGui::SameLine();
    if (ImGui::Button(tr("Delete"), ImVec2(kDialogButton, 0))) {
        // The deleted name stays in `selected` long enough for the note to quote it; the refresh
        // on the next draw then picks a replacement.
        kb_profile_note(s, launcher_binds_kb_profile_delete(m, s.selected), "Profile deleted", s.selected);
        close = true;
    }
    end_dialog(&s.delete_open, close);
}

float button_width(const char* label) {
    return ImGui::CalcTextSize(tr(label)).x + 2 * ImGui::GetStyle().FramePadding.x;
}

// On the same line, `gap` after the previous item, when `width` more fits before the content edge; else on
// a new line.
void same_line_if_fits(float width, float gap) {
    // SameLine comes first because it moves the cursor to where the item would start, which is the
    // position to measure. With the cursor at 500, a width of 200 and an edge at 650, the item
    // would end at 700, so NewLine takes it to the next line.
    ImGui::SameLine(0, gap);
    if (ImGui::GetCursorPosX() + width > ImGui::GetWindowContentRegionMax().x) ImGui::NewLine();
}

void tooltip(const char* text) {
    // AllowWhenDisabled is needed because a greyed button otherwise reports no hover, and its
    // tooltip is what explains why it is greyed.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

} // namespace

// Draws nothing for a seat outside 0 to 7 or one without profile support. The cached state is
// refreshed before any widget uses it, and the dialogs come last, so a button pressed above opens
// its dialog in the same frame.
void draw_kb_profile_row(LauncherModel* m, const LauncherTheme* th, int p) {
    if (!m || !th || p < 0 || p > 7 || !launcher_binds_kb_profiles_supported(m, p + 1)) return;
    KbProfileRowState& s = row_state(m);
    if (s.stale || p != s.read_player || launcher_binds_kb_keys_stamp(m, p + 1) != s.keys_stamp)
        kb_profile_read(s, m, p);

    const ImGuiStyle& style = ImGui::GetStyle();
    // The row holds six items, namely the caption, the combo and four buttons, with five spacings
    // between them. The total is measured first so that the row moves to a new line as a whole.
    float row = ImGui::CalcTextSize(tr("Profile")).x + kComboWidth + 5 * style.ItemSpacing.x;
    for (const char* label : {"Load", "Save as...", "Rename", "Delete"})
        row += button_width(label);
    same_line_if_fits(row, kRowGap);

    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(th->text_muted, "%s", tr("Profile"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kComboWidth);
    if (ImGui::BeginCombo("##kb_profile", s.selected)) {
        if (ImGui::IsWindowAppearing()) {
            // Runs on the frame the combo opens, and the invalidation precedes the read so that
            // the read does not settle for an earlier listing.
            zui_kbp_invalidate();
            kb_profile_read(s, m, p);
        }
        for (int i = 0; i < s.name_count; ++i) {
            const bool chosen = strcmp(s.names[i], s.selected) == 0;
            if (ImGuiCompat::Selectable(s.names[i], chosen)) copy(s.selected, sizeof s.selected, s.names[i]);
        }
        ImGui::EndCombo();
    }
    char text[300];
    ImGui::SameLine();
    if (ImGui::Button(tr("Load")))
        kb_profile_note(s, launcher_binds_kb_profile_load(m, p + 1, s.selected), "Profile loaded",
                        s.selected);
    format(text, sizeof text, "Put the keys of \"%s\" on Player %d.", s.selected, p + 1);
    tooltip(text);
    ImGui::SameLine();
    if (ImGui::Button(tr("Save as..."))) {
        // Default cannot be saved over, so the field starts empty for it; any other selection is
        // offered as the name to replace.
        copy(s.edit, sizeof s.edit, is_default(s.selected) ? "" : s.selected);
        s.save_open = true;
    }
    char folder[1024];
    launcher_binds_kb_profiles_dir(m, folder, sizeof folder);
    format(text, sizeof text, "Save Player %d's keys under a name. Every game lists it.\n%s", p + 1, folder);
    tooltip(text);
    // Taken after the combo, so a selection made in this frame already decides whether Rename and
    // Delete are greyed.
    const bool builtin = is_default(s.selected);
    const char* builtin_tip = tr("Default is built in. It cannot be renamed or deleted.");
    ImGui::SameLine();
    ImGui::BeginDisabled(builtin);
    if (ImGui::Button(tr("Rename"))) {
        copy(s.edit, sizeof s.edit, s.selected);
        s.rename_open = true;
    }
    ImGui::EndDisabled();
    if (builtin) tooltip(builtin_tip);
    ImGui::SameLine();
    ImGui::BeginDisabled(builtin);
    if (ImGui::Button(tr("Delete"))) s.delete_open = true;
    ImGui::EndDisabled();
    if (builtin) tooltip(builtin_tip);

    if (s.in_use[0])
        format(text, sizeof text, "Keys in use: %s", s.in_use);
    else
        copy(text, sizeof text, tr("Keys in use: not saved as a profile"));
    same_line_if_fits(ImGui::CalcTextSize(text).x, kRowGap);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(th->text_muted, "%s", text);

    save_dialog(m, th, p);
    rename_dialog(m, th);
    delete_dialog(m, th);
}

void draw_kb_load_file_button(LauncherModel* m, int p) {
    if (!m || p < 0 || p > 7 || !launcher_binds_kb_profiles_supported(m, p + 1)) return;
    // At least as wide as its label, which a wide font would otherwise cut.
    const float width = std::max(kLoadFileWidth, button_width("Load from file"));
    // The button is placed against the right content edge. If the line already reaches past that
    // position, it goes to a new line instead of covering what is there.
    const float at = ImGui::GetWindowContentRegionMax().x - width;
    ImGui::SameLine();
    if (ImGui::GetCursorPosX() > at)
        ImGui::NewLine();
    else
        ImGui::SetCursorPosX(at);
    if (ImGui::Button(tr("Load from file"), ImVec2(width, 0))) {
        ui_pick_file(m, tr("Load keyboard profile"), {"*.ini"}, tr("Keybinds profile (*.ini)"),
                     [m, p](const char* path) {
                         if (!path) return;
                         KbProfileRowState& s = m->controllers_page.kb_profiles;
                         s.file_load_ok = launcher_binds_load_keyboard_file(m, p + 1, path) != 0;
                         s.file_loaded_until = ImGui::GetTime() + kNoteSeconds;
                         // The file may have changed the player's keys, so the profile they match
                         // is looked up again on the next draw.
                         s.stale = true;
                     });
    }
}

void draw_kb_profile_notes(LauncherModel* m, const LauncherTheme* th) {
    if (!m || !th) return;
    const KbProfileRowState& s = row_state(m);
    const double now = ImGui::GetTime();
    // This note and the one for a loaded file have separate deadlines, so both can show at once.
    // Each disappears by itself when the clock passes its deadline; nothing has to clear it.
    if (now < s.note_until) ImGui::TextColored(s.note_is_error ? th->warn : th->accent2, "%s", s.note);
    if (now < s.file_loaded_until) {
        if (s.file_load_ok)
            ImGui::TextColored(th->accent2, "%s", tr("Input Profile Loaded!"));
        else
            ImGui::TextColored(th->warn, "%s", tr("Not a keybinds profile; keys unchanged."));
    }
}
