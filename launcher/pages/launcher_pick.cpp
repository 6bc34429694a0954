// The file-choosing layer and the built-in browser. The browser lists its folder again on every frame it is
// drawn, so what the player sees is what the disk holds; nothing is cached.
#include "launcher/pages/launcher_pick.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "launcher/model/launcher_model.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_file_dialog.h"
#include "launcher/window/launcher_theme.h"

namespace fs = std::filesystem;

// Takes a PickRequest to a single answer by one of two routes. ui_pick tries the desktop dialog
// through g_pick_dialogs and calls on_pick before it returns; a request for many files, an
// unavailable dialog or a failed one goes to open_builtin_picker instead, which loads the request
// into g_picker. From then on the draw functions show and edit g_picker frame by frame, until one
// of the finish functions resets it and calls the stored callback. g_picker holds one request at a
// time, so opening another replaces it.
bool g_native_picker_failed = false;
// Filled by position, so the entries must keep the member order of PickDialogs. ui_pick calls
// through this table and not the functions by name, so a replaced entry takes effect at the next
// request.
PickDialogs g_pick_dialogs = {launcher_native_file_picker_available, launcher_try_pick_file_in,
                              launcher_try_pick_save_file_in, launcher_try_pick_folder_in};
BuiltinPickerState g_picker;

namespace {

const char* T(const char* text) {
    return launcher_i18n_text(text);
}

// The result points into text, so the string must outlive every use of the pointer and must not
// change meanwhile.
const char* or_null(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

// Cuts text to size - 1 bytes and terminates it. The "%s" keeps a percent sign in a path from
// being read as a format.
void put(char* out, size_t size, const std::string& text) {
    snprintf(out, size, "%s", text.c_str());
}

// Lowers ASCII letters only; other bytes, such as those of UTF-8 names, stay as they are and
// compare exactly.
std::string folded(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as no
// file. A link is judged by its target.
bool is_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

fs::path current_folder() {
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return ec ? fs::path() : here;
}

// Where a request without a usable start of its own begins.
fs::path default_start(const LauncherModel* model) {
    // May return a file and not a folder; open_builtin_picker then splits it into a preselected
    // file and its folder.
    if (model && model->rom_path[0] && is_file(model->rom_path)) return model->rom_path;
    const char* app = getenv("ZORVAT_APPIMAGE_PATH");
    if (app) {
        fs::path parent = fs::path(app).parent_path();
        if (!parent.empty() && is_folder(parent)) return parent;
    }
    const char* home = getenv("HOME");
    // HOME is returned without a check, because open_builtin_picker falls back to the working
    // folder when the start is no folder.
    if (home) return home;
    return current_folder();
}

} // namespace

void ui_pick(LauncherModel* model, PickRequest request) {
    // The desktop table has no entry for many files, and the code below answers on_pick only, so
    // such a request must go to the browser.
    if (request.kind == PickManyFiles || !g_pick_dialogs.available()) {
        open_builtin_picker(model, std::move(request));
        return;
    }
    // These pointers borrow from request.patterns, so request may be moved away only after the
    // dialog has returned.
    std::vector<const char*> patterns;
    for (const std::string& p : request.patterns)
        patterns.push_back(p.c_str());
    const char* const* list = patterns.empty() ? nullptr : patterns.data();
    const int count = int(patterns.size());
    const char* title = or_null(request.title);
    const char* label = or_null(request.filter_label);
    // A start that names a folder opens there; one that names a file opens in its folder with its name
    // proposed.
    std::string start_folder, proposed;
    // Both strings are declared outside this block because start and name point into them during
    // the dialog call.
    if (!request.start_path.empty()) {
        if (is_folder(request.start_path)) {
            start_folder = request.start_path;
        } else {
            // A path that does not exist is split here too: "/games/new.sav" opens "/games" and
            // proposes "new.sav". A bare "new.sav" has no parent, so the start is passed as null.
            const fs::path start(request.start_path);
            start_folder = start.parent_path().string();
            proposed = start.filename().string();
        }
    }
    const char* start = or_null(start_folder);
    const char* name = or_null(proposed);
    // Stays -1 when the kind matches none of the branches below, which sends the request to the
    // built-in browser.
    int result = -1;
    char picked[1024] = {}; // the desktop dialog's answer, handed to on_pick
    if (request.kind == PickSaveFile)
        result = g_pick_dialogs.pick_save_file(title, start, name, list, count, label, picked, sizeof picked);
    else if (request.kind == PickFolder)
        result = g_pick_dialogs.pick_folder_in(title, or_null(request.start_path), picked, sizeof picked);
    else if (request.kind == PickOpenFile)
        result = g_pick_dialogs.pick_file(title, start, name, list, count, label, picked, sizeof picked);
    picked[sizeof picked - 1] = 0;
    // 1 is a choice and 0 a cancel, which reaches on_pick as null. Any other result means the
    // dialog gave no answer, so on_pick is not called here and the browser asks again.
    if (result == 1 || result == 0) {
        if (request.on_pick) request.on_pick(result == 1 ? picked : nullptr);
        return;
    }
    // ui_pick does not test this flag itself; whether the next request tries the desktop dialog
    // depends on available() alone.
    g_native_picker_failed = true;
    open_builtin_picker(model, std::move(request));
}

namespace {

PickRequest simple_request(int32_t kind, const char* title, std::vector<std::string> patterns,
                           const char* filter_label, std::function<void(const char*)> on_pick) {
    PickRequest request;
    request.kind = kind;
    // A std::string must not be assigned from null, so a null title or label leaves the field as
    // it was.
    if (title) request.title = title;
    request.patterns = std::move(patterns);
    if (filter_label) request.filter_label = filter_label;
    request.on_pick = std::move(on_pick);
    return request;
}

} // namespace

void ui_pick_file(LauncherModel* model, const char* title, std::vector<std::string> patterns,
                  const char* filter_label, std::function<void(const char*)> on_pick) {
    ui_pick(model,
            simple_request(PickOpenFile, title, std::move(patterns), filter_label, std::move(on_pick)));
}

void ui_pick_save_file(LauncherModel* model, const char* title, std::vector<std::string> patterns,
                       const char* filter_label, std::function<void(const char*)> on_pick) {
    ui_pick(model,
            simple_request(PickSaveFile, title, std::move(patterns), filter_label, std::move(on_pick)));
}

void ui_pick_folder(LauncherModel* model, const char* title, std::function<void(const char*)> on_pick) {
    ui_pick(model, simple_request(PickFolder, title, {}, nullptr, std::move(on_pick)));
}

// --- The built-in browser

void open_builtin_picker(LauncherModel* model, PickRequest&& request) {
    g_picker = BuiltinPickerState(); // a request still open goes without its callables being called
    g_picker.open = true;
    g_picker.kind = request.kind;
    g_picker.inline_view = request.inline_view;
    g_picker.allow_folder = request.allow_folder;
    // Only the patterns and callables are moved out; the title, label and start path of request
    // are still read below.
    g_picker.patterns = std::move(request.patterns);
    g_picker.on_pick = std::move(request.on_pick);
    g_picker.on_pick_many = std::move(request.on_pick_many);
    // Built from g_picker.patterns, since request.patterns has just been moved from.
    std::vector<const char*> patterns;
    for (const std::string& p : g_picker.patterns)
        patterns.push_back(p.c_str());
    g_picker.description = launcher_pattern_description(patterns.empty() ? nullptr : patterns.data(),
                                                        int(patterns.size()), request.filter_label.c_str());
    const char* title = request.title.c_str();
    if (!title[0])
        title = request.kind == PickFolder     ? "Select folder"
                : request.kind == PickSaveFile ? "Save file"
                                               : "Select file";
    put(g_picker.title, sizeof g_picker.title, title);

    fs::path start;
    // A start path that names nothing on disk is dropped in favour of default_start.
    if (!request.start_path.empty() && (is_file(request.start_path) || is_folder(request.start_path)))
        start = request.start_path;
    else
        start = default_start(model);
    // "/games/a.cue" becomes the selection "/games/a.cue" and the folder "/games". A folder
    // request takes only the folder.
    if (is_file(start)) {
        if (request.kind != PickFolder) put(g_picker.selected, sizeof g_picker.selected, start.string());
        start = start.parent_path();
    }
    // Catches a bare file name, whose parent is empty, and a default start that is no folder.
    if (start.empty() || !is_folder(start)) start = current_folder();
    put(g_picker.folder, sizeof g_picker.folder, start.string());
    g_picker.focus_file_field = true;
}

void builtin_picker_finish(const char* path) {
    // The callable is moved out and the path copied before the reset, as path may point into
    // g_picker. The reset comes before the call so that a callback can open another request; the
    // other way round would wipe that request.
    std::function<void(const char*)> call = std::move(g_picker.on_pick);
    std::string answer = path ? path : "";
    g_picker = BuiltinPickerState();
    // Tests path and not answer, so that null (cancel) stays distinct from an empty string.
    if (call) call(path ? answer.c_str() : nullptr);
}

// Taking the list by value lets a caller move g_picker.checked in before the reset clears it. An
// empty list is the answer for a cancel.
void builtin_picker_finish_many(std::vector<std::string> paths) {
    std::function<void(std::vector<std::string>)> call = std::move(g_picker.on_pick_many);
    g_picker = BuiltinPickerState();
    if (call) call(std::move(paths));
}

bool picker_matches(const fs::path& path, const std::vector<std::string>& patterns) {
    if (patterns.empty()) return true;
    const std::string name = folded(path.filename().string());
    for (const std::string& raw : patterns) {
        const std::string p = folded(raw);
        // "*.*" matches every name here, also one without a dot.
        if (p.empty() || p == "*" || p == "*.*") return true;
        if (p[0] == '*') {
            // Only a leading star is a wildcard. For "*.cue", n is 4, and the last four characters
            // of "game.cue" are compared with ".cue". The size test keeps the subtraction from
            // wrapping on names shorter than the ending.
            const size_t n = p.size() - 1;
            if (name.size() >= n && !name.compare(name.size() - n, n, p, 1, n)) return true;
        } else if (name == p) {
            return true;
        }
    }
    return false;
}

// Returns false only when the folder cannot be opened, with entries left empty. A folder that
// denies permission is an empty listing and not an error, because of skip_permission_denied.
bool picker_list(const char* folder, int32_t kind, const std::vector<std::string>& patterns,
                 std::vector<PickerEntry>* entries) {
    entries->clear();
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // A read error part of the way ends the listing; what was collected is still sorted and
        // returned as a success.
        if (ec) break;
        const fs::directory_entry& entry = *it;
        // The listing's own type where it gives one (no system call); a link, or an entry without a type,
        // by the status of what it names.
        std::error_code type_ec;
        const bool link = entry.is_symlink(type_ec);
        fs::file_status status;
        if (link || type_ec) {
            status = fs::status(entry.path(), type_ec);
            // A link whose target cannot be examined is left out of the list.
            if (type_ec) continue;
        } else {
            // Whatever is not a directory is listed as a file, devices included;
            // builtin_picker_press_main checks with is_file before it accepts a single file.
            status = fs::file_status(entry.is_directory(type_ec) ? fs::file_type::directory
                                                                 : fs::file_type::regular);
        }
        const bool folder_entry = fs::is_directory(status);
        if (kind == PickFolder && !folder_entry) continue;
        // Folders skip the patterns, otherwise the player could not walk through them to a
        // matching file.
        if (!folder_entry && !picker_matches(entry.path(), patterns)) continue;
        entries->push_back({entry.path().string(), folder_entry});
    }
    // Names are folded once here and not in each comparison. keys is indexed by the original
    // position, so the entries must not move until the sort is over.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(entries->size());
    for (size_t i = 0; i < entries->size(); ++i)
        keys.emplace_back(folded(fs::path((*entries)[i].path).filename().string()), i);
    std::vector<size_t> order(entries->size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts positions: folders first, then by folded name. With "b.cue", the folder "Zeta" and
    // "A.cue" at 0, 1 and 2, order becomes 1, 2, 0. Names that differ only in ASCII case keep the
    // order of the directory.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const bool fa = (*entries)[a].is_folder, fb = (*entries)[b].is_folder;
        if (fa != fb) return fa;
        return keys[a].first < keys[b].first;
    });
    std::vector<PickerEntry> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(std::move((*entries)[i]));
    *entries = std::move(sorted);
    return true;
}

// Changes only the message, never the typed folder. A message set here also keeps the drawing code
// from putting its own "Unable to open this folder." in its place.
void builtin_picker_folder_entered() {
    if (is_folder(g_picker.folder))
        g_picker.message[0] = 0;
    else
        put(g_picker.message, sizeof g_picker.message, "That folder does not exist or cannot be opened.");
}

// True means the request is finished and g_picker already reset, so the caller must stop drawing
// from it. False leaves the browser open with a message.
bool builtin_picker_press_main(bool in_popup) {
    // The path arrives as a std::string, so a buffer of g_picker passed here is copied before the
    // reset clears it.
    auto finish = [&](const std::string& path) {
        if (in_popup) ImGui::CloseCurrentPopup();
        builtin_picker_finish(path.c_str());
        return true;
    };
    auto refuse = [](const std::string& text) {
        put(g_picker.message, sizeof g_picker.message, text);
        return false;
    };
    if (g_picker.kind == PickFolder) {
        if (is_folder(g_picker.folder)) return finish(g_picker.folder);
        return refuse("Open an existing folder first.");
    }
    if (g_picker.kind == PickSaveFile) {
        fs::path target = g_picker.selected;
        if (target.empty() || !target.has_filename()) return refuse("Type a file name to save as.");
        // "slot.sav" in "/saves" becomes "/saves/slot.sav". POSIX paths have no root name and so
        // are joined as well, but joining an absolute path yields that path unchanged.
        if (!target.has_root_name() || !target.has_root_directory())
            target = fs::path(g_picker.folder) / target;
        fs::path parent = target.parent_path();
        if (parent.empty()) parent = g_picker.folder;
        if (!is_folder(parent)) return refuse("That folder does not exist.");
        std::error_code ec;
        const fs::file_status status = fs::status(target, ec);
        // A name that does not exist, or whose status cannot be read, is accepted at once. An
        // existing file takes two presses: the first arms the overwrite and refuses, the second
        // passes this test.
        if (ec || !fs::exists(status) || g_picker.overwrite_armed) return finish(target.string());
        g_picker.overwrite_armed = true;
        return refuse("That file already exists. Press Overwrite to replace it.");
    }
    // Checked at the press because the field can be edited by hand and the file can vanish after
    // it was listed.
    if (is_file(g_picker.selected) && picker_matches(g_picker.selected, g_picker.patterns))
        return finish(g_picker.selected);
    if (g_picker.description.empty()) return refuse("Select an existing file of the right type.");
    return refuse("Select an existing file matching: " + g_picker.description);
}

void draw_builtin_rom_picker_contents(LauncherModel*, const LauncherTheme& theme, bool in_popup) {
    // Refers to the global itself, so after a finish function has run p is the reset state, or a
    // new request opened by the callback. Each such path therefore returns at once.
    BuiltinPickerState& p = g_picker;
    ImGui::TextColored(theme.accent, "%s", T(p.title));
    if (p.kind != PickManyFiles)
        ImGui::TextColored(theme.text_muted, "%s",
                           T("Built-in browser (no desktop file-picker service required)"));
    if (!p.description.empty()) ImGui::TextColored(theme.text_muted, "Showing: %s", p.description.c_str());
    ImGui::Dummy(ImVec2(0, 6));

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(T("Folder"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(500);
    // With this flag InputText returns true only on Enter, so the folder check waits until the
    // player confirms the path.
    if (ImGui::InputText("##builtin_picker_directory", p.folder, sizeof p.folder,
                         ImGuiInputTextFlags_EnterReturnsTrue))
        builtin_picker_folder_entered();
    if (ImGui::Button(T("Up"), ImVec2(82, 30))) {
        fs::path here = p.folder;
        // Without this step, Up from "/games/" would give "/games", the same folder again. The
        // root has no relative part, so it is not stripped, and it is its own parent.
        if (!here.has_filename() && here.has_relative_path())
            here = here.parent_path(); // "games/" is "games"
        const fs::path parent = here.parent_path();
        if (!parent.empty()) put(p.folder, sizeof p.folder, parent.string());
        p.selected[0] = p.message[0] = 0;
    }
    ImGui::SameLine();
    if (ImGui::Button(T("Home"), ImVec2(82, 30))) {
        if (const char* home = getenv("HOME")) {
            put(p.folder, sizeof p.folder, home);
            p.selected[0] = p.message[0] = 0;
        }
    }

    std::vector<PickerEntry> entries;
    // Keeps a message that is already shown, so a more exact one is not replaced on the next
    // frame.
    if (!picker_list(p.folder, p.kind, p.patterns, &entries) && !p.message[0])
        put(p.message, sizeof p.message, "Unable to open this folder.");

    // The click is only noted while the list is drawn; the folder and selection change after
    // EndChild, so all rows of this frame see the same state.
    std::string open_folder;
    ImGui::BeginChild("##builtin_picker_entries", ImVec2(0, 300), true);
    for (const PickerEntry& e : entries) {
        const std::string name = fs::path(e.path).filename().string();
        // ImGui hides what follows "##" but uses it for the widget's identity, so the full path
        // keeps rows with equal visible names apart.
        const std::string label = (e.is_folder ? "[Folder] " + name : name) + "##" + e.path;
        if (e.is_folder) {
            if (ImGui::Selectable(label.c_str(), false, ImGuiSelectableFlags_AllowDoubleClick))
                open_folder = e.path;
        } else if (p.kind == PickManyFiles) {
            // Ticks are kept as full paths, and changing folder does not clear them, so one answer
            // can gather files from several folders, in the order they were ticked.
            auto at = std::find(p.checked.begin(), p.checked.end(), e.path);
            bool ticked = at != p.checked.end();
            if (ImGui::Checkbox(label.c_str(), &ticked)) {
                if (ticked)
                    p.checked.push_back(e.path);
                else
                    p.checked.erase(at);
            }
        } else if (ImGui::Selectable(label.c_str(), e.path == p.selected)) {
            put(p.selected, sizeof p.selected, e.path);
            p.message[0] = 0;
        }
    }
    ImGui::EndChild();
    if (!open_folder.empty()) {
        put(p.folder, sizeof p.folder, open_folder);
        p.selected[0] = p.message[0] = 0;
    }

    if (p.kind == PickManyFiles) {
        ImGui::Text("%zu selected", p.checked.size());
        // A press with nothing ticked is ignored, because an empty list would reach the callback
        // as a cancel.
        if (ImGui::Button(T("Add selected"), ImVec2(160, 34)) && !p.checked.empty()) {
            if (in_popup) ImGui::CloseCurrentPopup();
            builtin_picker_finish_many(std::move(p.checked));
            return;
        }
        if (p.allow_folder) {
            ImGui::SameLine();
            if (ImGui::Button(T("Use this folder"), ImVec2(160, 34))) {
                if (in_popup) ImGui::CloseCurrentPopup();
                // Answers with the folder as the only element and drops any ticks, so a request
                // that sets allow_folder must expect a folder in its list.
                builtin_picker_finish_many({p.folder});
                return;
            }
        }
        ImGui::SameLine();
        if (ImGui::Button(T("Cancel"), ImVec2(110, 34))) {
            if (in_popup) ImGui::CloseCurrentPopup();
            builtin_picker_finish_many({});
            return;
        }
        if (p.message[0]) ImGui::TextColored(theme.warn, "%s", p.message);
        return;
    }

    if (p.kind != PickFolder) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(T(p.kind == PickSaveFile ? "Save as" : "File"));
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-FLT_MIN);
        // Focus is requested once per opened request; asking on every frame would take the
        // keyboard from the folder field. The call applies to the next widget, so it must stand
        // right before the InputText.
        if (p.focus_file_field) {
            ImGui::SetKeyboardFocusHere();
            p.focus_file_field = false;
        }
        if (ImGui::InputText("##builtin_picker_selected", p.selected, sizeof p.selected))
            p.overwrite_armed = false;
    }
    if (p.message[0]) ImGui::TextColored(theme.warn, "%s", p.message);
    ImGui::Dummy(ImVec2(0, 6));
    const char* main = p.kind == PickFolder     ? "Use this folder"
                       : p.kind == PickSaveFile ? (p.overwrite_armed ? "Overwrite" : "Save here")
                                                : "Use selected file";
    // The press is handled only on a click. When it is refused, drawing goes on to Cancel, and the
    // message appears on the next frame since its line was drawn above.
    if (ImGui::Button(T(main), ImVec2(180, 34)) && builtin_picker_press_main(in_popup)) return;
    ImGui::SameLine();
    if (ImGui::Button(T("Cancel"), ImVec2(110, 34))) {
        if (in_popup) ImGui::CloseCurrentPopup();
        builtin_picker_finish(nullptr);
    }
}

// Has to run on each frame, also without an open request, since the first branch is what closes a
// leftover popup.
void draw_builtin_picker_modal(LauncherModel* model, const LauncherTheme& theme) {
    if (!g_picker.open || g_picker.inline_view) {
        // A request ended from elsewhere leaves no modal behind to hold the pages' input.
        if (ImGui::IsPopupOpen("##builtin_picker_modal") &&
            ImGui::BeginPopupModal("##builtin_picker_modal")) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        return;
    }
    // Opened only when not yet open. This also brings the popup back when a callback has opened a
    // new request while the old popup was closing.
    if (!ImGui::IsPopupOpen("##builtin_picker_modal")) ImGui::OpenPopup("##builtin_picker_modal");
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot of 0.5, 0.5 puts the window's centre, not its corner, on the centre of the
    // viewport.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    // A height of 0 lets the window fit its contents; only the width is fixed.
    ImGui::SetNextWindowSize(ImVec2(720, 0), ImGuiCond_Always);
    if (ImGui::BeginPopupModal("##builtin_picker_modal", nullptr,
                               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize)) {
        // May finish the request and reset g_picker, yet control comes back here, so EndPopup
        // still pairs with its Begin.
        draw_builtin_rom_picker_contents(model, theme, true);
        ImGui::EndPopup();
    }
}
