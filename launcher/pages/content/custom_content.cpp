// The Custom Content view: the port's importer with its import buttons, the import's progress, the review
// questions the importer asks before it installs anything, and the installed packs. Everything it shows is
// the model's (launcher_model/content.cpp) or the importer's own answer of this frame.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/content.h"
#include "launcher/model/launcher_model/internal.h"
#include "launcher/pages/content/content_page.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// Draws the page anew each frame from the model, and starts imports, answers and removals through
// launcher_model calls. An import runs from an import button to content_pick, which either imports
// at once or asks the shared picker for a path; content_picked then checks that path, stores it
// with a proposed name in the model's modal requests, and starts a music import or raises the
// naming prompt. When the importer reports state 4 and a review is available, the review rows edit
// the model's answers in place until Import or Cancel. Picker callbacks run after the drawing call
// has returned, so they carry copied ids and the model pointer, never a reference to a row.
const char* T(const char* text) {
    return launcher_i18n_text(text);
}

// Also true over a disabled item, so that an import button greyed out during a running import
// still explains itself.
bool hovered() {
    return ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
}

// The kind-1 question: the label and a drop-down of the importer's choices.
void choice_row(LauncherModel* m, const ZorvatLauncherCCustomContentDetail& d,
                ZorvatLauncherCCustomContentAnswer& a, int index) {
    // The row is at most 620 px wide and the label column 45 % of that, at most 240. With 1000 px
    // available the label gets 240 and the drop-down 380; with 400 px they get 180 and 220.
    const float width = std::min(ImGui::GetContentRegionAvail().x, 620.0f);
    const float label_width = std::min(0.45f * width, 240.0f);
    const float left = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(d.label[0] ? d.label : d.id);
    ImGui::SameLine(left + label_width);
    // Options the importer fails to return are skipped, so an index in this vector can differ from
    // the importer's own index. Selection therefore goes by value, not by position.
    std::vector<ZorvatLauncherCCustomContentOption> options;
    for (int i = 0; i < d.option_count; ++i) {
        ZorvatLauncherCCustomContentOption o;
        if (launcher_model_custom_content_option_get(m, d.id, i, &o)) options.push_back(o);
    }
    // Takes the option by reference because it returns a pointer into it: a by-value parameter
    // would leave the pointer dangling. The vector is no longer changed from here on, so `current`
    // stays valid through the combo.
    auto shown = [](const ZorvatLauncherCCustomContentOption& o) { return o.label[0] ? o.label : o.value; };
    // Stays empty when the answer matches no option, so the drop-down shows a blank preview rather
    // than a choice the player never made.
    const char* current = "";
    for (const ZorvatLauncherCCustomContentOption& o : options)
        if (!strcmp(o.value, a.value)) current = shown(o);
    char id[32];
    // The text after "##" is only an id to ImGui and isn't drawn. The row index keeps two
    // questions of the same kind apart.
    snprintf(id, sizeof id, "##content_choice%d", index);
    ImGui::SetNextItemWidth(width - label_width);
    if (ImGui::BeginCombo(id, current)) {
        for (size_t i = 0; i < options.size(); ++i) {
            // Two options may share a label, and ImGui derives the item id from it; the pushed
            // index keeps them distinct.
            ImGui::PushID(static_cast<int>(i));
            if (ImGuiCompat::Selectable(shown(options[i]), !strcmp(options[i].value, a.value)))
                lm_copy(a.value, options[i].value);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
}

// The kind-2 question: the path as an editable field and a picker filtered as the importer asks. The answer
// is looked up again by its id when the pick arrives, since the review may have changed meanwhile.
void path_row(LauncherModel* m, const ZorvatLauncherCCustomContentDetail& d,
              ZorvatLauncherCCustomContentAnswer& a, int index) {
    ImGui::TextUnformatted(d.label[0] ? d.label : d.id);
    char id[32];
    snprintf(id, sizeof id, "##content_path%d", index);
    // Leaves 110 px for the Browse button beside the field: 500 px available gives a field of 390,
    // and from 630 px on it stays at 520.
    ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x - 110, 520.0f));
    ImGui::InputText(id, a.path, sizeof a.path);
    ImGui::SameLine();
    snprintf(id, sizeof id, "%s##content_browse%d", T("Browse..."), index);
    if (ImGui::Button(id)) {
        PickRequest r;
        r.kind = PickOpenFile;
        r.title = d.label;
        r.patterns = content_split_patterns(d.patterns);
        r.filter_label = d.file_type;
        r.start_path = a.path;
        // The id is copied into the callback because `a` points into the review's answers, which
        // may be gone or replaced when the pick arrives.
        r.on_pick = [m, answer_id = std::string(a.id)](const char* path) {
            if (lm_empty(path)) return;
            // `>=` leaves room for the terminating zero. A longer path is refused as a whole,
            // since a cut one would name another file; the earlier answer stays.
            if (strlen(path) >= sizeof ZorvatLauncherCCustomContentAnswer::path) {
                lm_copy(m->content_message, "The selected path is too long.");
                return;
            }
            // Array and count are read afresh from the model. If the review has ended or no longer
            // asks this question, nothing matches and the pick is dropped without a message.
            for (int i = 0; m->content_review_answers && i < m->content_review_count; ++i)
                if (answer_id == m->content_review_answers[i].id) {
                    lm_copy(m->content_review_answers[i].path, path);
                    return;
                }
        };
        ui_pick(m, std::move(r));
    }
}

// Handles every question kind other than 1 and 2, so a kind this page doesn't know is still shown
// and can be answered as text.
void text_row(const ZorvatLauncherCCustomContentDetail& d, ZorvatLauncherCCustomContentAnswer& a, int index) {
    ImGui::TextUnformatted(d.label[0] ? d.label : d.id);
    char id[32];
    snprintf(id, sizeof id, "##content_text%d", index);
    ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x, 620.0f));
    ImGui::InputText(id, a.value, sizeof a.value);
}

// Covers states 1 (running), 2 (complete) and 3 (failed). State 4 is left to draw_content_review,
// which shows the same title and detail fields itself; any other state draws nothing.
void status_block(const LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCCustomContentStatus& s = m->content_status;
    if (s.state < 1 || s.state > 3) return;
    // The importer's own title wins. Without one, the busy test comes before the state, so the
    // result texts appear only once the model is no longer busy.
    const char* title = s.title[0]                              ? s.title
                        : launcher_model_custom_content_busy(m) ? T("Importing custom content...")
                        : s.state == 2                          ? T("Import complete.")
                                                                : T("Import failed.");
    ImGui::TextColored(s.state == 3 ? th->warn : s.state == 2 ? th->good : th->accent, "%s", title);
    if (s.state == 1) {
        char caption[16];
        snprintf(caption, sizeof caption, "%d%%", s.progress);
        // A negative progress means that no figure is known: the bar stays empty and reads
        // "Working...". A progress of 45 fills 0.45 of it and reads "45%".
        ImGuiCompat::ProgressBar(s.progress >= 0 ? s.progress / 100.0f : 0.0f,
                                 ImVec2(ImGui::GetContentRegionAvail().x, 22),
                                 s.progress >= 0 ? caption : T("Working..."));
    }
    if (s.detail[0]) ImGui::TextWrapped("%s", s.detail);
}

void installed_list(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCCustomContentImporter* c = m->content_importer;
    ImGui::TextColored(th->accent2, "%s", T("Installed content"));
    const int count = c->entry_count(c->user_data);
    // Counts the entries really drawn. Entries whose query fails are skipped, so a count above
    // zero can still end in the "nothing installed" line.
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        ZorvatLauncherCCustomContentEntry e;
        if (!launcher_model_custom_content_entry_get(m, i, &e)) continue;
        ++shown;
        // Every entry repeats the same button labels; without the index in the id stack ImGui
        // would take all "Remove..." buttons for one item.
        ImGui::PushID(i);
        ImGui::Separator();
        ImGui::TextUnformatted(e.label[0] ? e.label : e.id);
        if (e.tag[0]) {
            ImGui::SameLine();
            ImGui::TextColored(th->text_muted, "(%s)", e.tag);
        }
        if (e.description[0]) ImGui::TextWrapped("%s", e.description);
        if (e.status[0]) text_wrapped_coloured(e.status_error ? th->warn : th->text_muted, e.status);
        if (c->open_folder && e.id[0]) {
            if (ImGui::SmallButton(T("Open folder"))) launcher_model_custom_content_open_folder(m, e.id);
            if (hovered() && e.path[0]) tooltip_text(e.path);
        }
        if (e.warning[0]) {
            ImGui::TextColored(th->warn, "%s%s", e.warning, e.warning_details[0] ? " (?)" : "");
            if (e.warning_details[0] && hovered()) tooltip_text(e.warning_details, true);
        }
        if (e.removable && c->remove) {
            // Repeats the condition of the Open folder button: without that button, SameLine would
            // pull Remove up beside the entry's text.
            if (c->open_folder && e.id[0]) ImGui::SameLine();
            ImGui::BeginDisabled(launcher_model_custom_content_busy(m));
            if (ImGui::SmallButton(T("Remove..."))) {
                // The entry is copied whole, because `e` lives for one pass of this loop while the
                // confirmation stays open over many frames. The popup isn't opened here: its id
                // would include the pushed index and wouldn't match the one remove_modal begins.
                m->content_page.remove_entry = e;
                m->content_page.remove_open = true;
            }
            ImGui::EndDisabled();
        }
        ImGui::PopID();
    }
    if (!shown) ImGui::TextColored(th->text_muted, "%s", T("No custom content installed yet."));
}

// Turns the remove_open flag into a popup. OpenPopup and BeginPopupModal both run here at the same
// id-stack level, which ImGui needs to match them, and the popup is opened only if it isn't
// already, so it isn't restarted each frame.
void remove_modal(LauncherModel* m) {
    if (m->content_page.remove_open && !ImGui::IsPopupOpen("Remove content"))
        ImGui::OpenPopup("Remove content");
    if (!ImGui::BeginPopupModal("Remove content", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    const ZorvatLauncherCCustomContentEntry& e = m->content_page.remove_entry;
    ImGui::Text("Remove %s?", e.label[0] ? e.label : e.id);
    ImGui::TextUnformatted("The installed copy will be deleted.");
    bool close = false;
    if (ImGui::Button("Remove", ImVec2(120, 0))) {
        launcher_model_custom_content_remove(m, &e);
        close = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(120, 0))) close = true;
    // The popup also closes when something else has cleared the flag. The flag and the popup must
    // end together, or the next frame would open it again.
    if (close || !m->content_page.remove_open) {
        m->content_page.remove_open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace

// Null and "" both give an empty list. " *.zip, ,*.rar " gives "*.zip" and "*.rar": the middle
// piece is only a space, finds no first character and is dropped.
std::vector<std::string> content_split_patterns(const char* patterns) {
    std::vector<std::string> out;
    std::string piece;
    auto flush = [&] {
        const size_t first = piece.find_first_not_of(" \t");
        if (first != std::string::npos)
            out.push_back(piece.substr(first, piece.find_last_not_of(" \t") - first + 1));
        piece.clear();
    };
    for (const char* c = patterns ? patterns : ""; *c; ++c)
        if (*c == ',')
            flush();
        else
            piece += *c;
    // The last piece has no comma after it, so it has to be flushed here.
    flush();
    return out;
}

std::string content_proposed_name(const char* path, bool folder) {
    std::string name = path ? path : "";
    // Both separators count on every platform. A path made only of separators becomes empty here
    // and ends up with the fallback name.
    while (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.pop_back();
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "my.pack.zip" becomes "my.pack". A dot in first place is kept,
    // so ".zip" isn't reduced to nothing, and a folder "v1.2" keeps its full name.
    if (!folder && dot != std::string::npos && dot > 0) name.erase(dot);
    if (name.empty()) name = "Custom content";
    if (name.size() > 127) {
        // name[end] is the first byte to be dropped. While it is a UTF-8 continuation byte
        // (10xxxxxx) the cut would split a character, so it moves back to the lead byte. With a
        // three-byte character at 126 to 128, end goes from 127 to 126 and 126 bytes remain.
        size_t end = 127;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            --end;
        name.erase(end);
    }
    return name;
}

// An empty path means a cancelled pick and changes nothing. The length is checked before any modal
// field is written, so a refused path leaves the previous request intact and only sets the
// message.
void content_picked(LauncherModel* m, const std::string& type_id, bool folder, bool music, const char* path) {
    if (!m || lm_empty(path)) return;
    if (strlen(path) >= sizeof m->modals.custom_content_path) {
        lm_copy(m->content_message, "The selected path is too long to import.");
        return;
    }
    LauncherModalRequests& r = m->modals;
    lm_copy(r.custom_content_type, type_id.c_str());
    lm_copy(r.custom_content_path, path);
    lm_copy(r.custom_content_name, content_proposed_name(path, folder).c_str());
    m->content_message[0] = 0;
    if (music) {
        launcher_model_set_view(m, kViewCustomContent);
        launcher_model_custom_content_import(m, r.custom_content_type, r.custom_content_path,
                                             r.custom_content_name);
    } else {
        // Raises the naming prompt, which works on the three fields filled above; while this flag
        // is set, the page's import buttons are disabled.
        r.custom_content = 1;
    }
}

// The type is usually a local of the caller's frame, so what the callback needs from it is copied:
// the id as a string, folder and music as flags.
void content_pick(LauncherModel* m, const ZorvatLauncherCCustomContentType& type) {
    if (!m) return;
    if (type.no_path) {
        launcher_model_set_view(m, kViewCustomContent);
        launcher_model_custom_content_import(m, type.id, "", "");
        return;
    }
    const ZorvatLauncherCMusicProvider* music = m->music;
    // The provider may leave either music type id null; such an id matches no type.
    auto same = [&](const char* id) { return id && !strcmp(id, type.id); };
    const bool is_music = music && (same(music->pack_type_id) || same(music->folder_type_id));
    const bool folder = type.folder != 0;
    PickRequest r;
    r.kind = folder ? PickFolder : PickOpenFile;
    r.title = is_music ? (folder ? "Import music folder" : "Import music pack")
                       : (folder ? "Import custom content folder" : "Import custom content");
    r.patterns = content_split_patterns(type.patterns);
    r.filter_label = type.file_type;
    r.on_pick = [m, id = std::string(type.id), folder, is_music](const char* path) {
        content_picked(m, id, folder, is_music, path);
    };
    ui_pick(m, std::move(r));
}

// Details and answers are parallel arrays, so row i edits answer i. The widgets write straight
// into the model's answers, and there is no separate apply step before the submit.
void draw_content_review(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCCustomContentStatus& s = m->content_status;
    ImGui::TextColored(th->accent2, "%s", s.title[0] ? s.title : T("Review your content"));
    ImGui::TextWrapped("%s", s.detail[0] ? s.detail : T("Check the details below, then choose Import."));
    for (int i = 0; m->content_review_details && i < m->content_review_count; ++i) {
        const ZorvatLauncherCCustomContentDetail& d = m->content_review_details[i];
        ZorvatLauncherCCustomContentAnswer& a = m->content_review_answers[i];
        ImGui::Spacing();
        if (d.kind == 1)
            choice_row(m, d, a, i);
        else if (d.kind == 2)
            path_row(m, d, a, i);
        else
            text_row(d, a, i);
        if (d.description[0]) text_wrapped_coloured(th->text_muted, d.description);
    }
    ImGui::Spacing();
    if (m->content_message[0]) text_wrapped_coloured(th->warn, m->content_message);
    // Import stays disabled until the model reports the review ready. Cancel comes after
    // EndDisabled and so can be pressed at any time.
    ImGui::BeginDisabled(!m->content_review_ready);
    ImGui::PushStyleColor(ImGuiCol_Button, th->accent);
    ImGui::PushStyleColor(ImGuiCol_Text, th->accent_text);
    // The click is kept and acted on only after the colours and the disabled state are popped, so
    // the submit runs with ImGui's stacks balanced.
    const bool submit = ImGui::Button(T("Import"), ImVec2(120, 34));
    ImGui::PopStyleColor(2);
    ImGui::EndDisabled();
    if (submit) launcher_model_custom_content_review_submit(m);
    ImGui::SameLine();
    if (ImGui::Button(T("Cancel"), ImVec2(120, 34))) launcher_model_custom_content_review_cancel(m);
}

void draw_custom_content(LauncherModel* m, const LauncherTheme* th) {
    if (!launcher_model_custom_content_available(m)) return;
    const ZorvatLauncherCCustomContentImporter* c = m->content_importer;
    ImGui::TextColored(th->accent2, "%s", T("Custom Content"));
    if (!lm_empty(c->description)) text_wrapped_coloured(th->text_muted, c->description);
    ImGui::Spacing();

    bool buttons = false;
    // These callbacks are optional in the importer; without any one of them the page offers no
    // import buttons but still lists the installed content.
    if (c->import && c->status && c->type_count && c->type_get) {
        ZorvatLauncherCCustomContentType file{}, folder{};
        bool have_file = false, have_folder = false;
        const int count = c->type_count(c->user_data);
        // Takes the first file type and the first folder type in the importer's order and stops
        // once it has both. Further types get no button here.
        for (int i = 0; i < count && !(have_file && have_folder); ++i) {
            ZorvatLauncherCCustomContentType t;
            if (!launcher_model_custom_content_type_get(m, i, &t) || !t.id[0]) continue;
            if (t.folder && !have_folder) {
                folder = t;
                have_folder = true;
            } else if (!t.folder && !have_file) {
                file = t;
                have_file = true;
            }
        }
        // Blocks a second import while one runs, while the naming prompt is up, or while a picker
        // is open, since these share one set of request fields in the model.
        const bool off = launcher_model_custom_content_busy(m) || m->modals.custom_content || g_picker.open;
        ImGui::BeginDisabled(off);
        if (have_file) {
            if (ImGui::Button(T("Import..."), ImVec2(0, 34))) content_pick(m, file);
            if (hovered() && file.description[0]) tooltip_text(file.description);
            buttons = true;
        }
        if (have_folder) {
            if (buttons) ImGui::SameLine();
            if (ImGui::Button(T("Import folder..."), ImVec2(0, 34))) content_pick(m, folder);
            if (hovered() && folder.description[0]) tooltip_text(folder.description);
            buttons = true;
        }
        ImGui::EndDisabled();
    }
    if (c->open_folder) {
        if (buttons) ImGui::SameLine();
        // An empty id stands for no particular entry, unlike the entry buttons in the list, which
        // pass their own id.
        if (ImGui::Button(T("Open folder"), ImVec2(0, 34))) launcher_model_custom_content_open_folder(m, "");
    }

    ImGui::Spacing();
    status_block(m, th);
    const bool review = m->content_status.state == 4 && launcher_model_custom_content_review_available(m);
    if (review) draw_content_review(m, th);
    // The review draws content_message itself above its buttons, so it is shown here only without
    // a review and never twice.
    if (!review && m->content_message[0]) text_wrapped_coloured(th->warn, m->content_message);
    ImGui::Spacing();
    installed_list(m, th);
    // Comes after the list, so a Remove click opens the confirmation in the same frame.
    remove_modal(m);
}
