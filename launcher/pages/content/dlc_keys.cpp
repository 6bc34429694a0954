// The game panel's DLC row with its picker of files and folders, and the console-keys row that the game
// panel and the system settings draw. The DLC files go to the model's import (launcher_model/content.cpp),
// the key file to the console-key setter (launcher_model/bios.cpp).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model/content.h"
#include "launcher/model/launcher_model/gate_queries.h"
#include "launcher/model/launcher_model/internal.h"
#include "launcher/pages/content/content_page.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"

namespace fs = std::filesystem;

namespace {

// A tooltip begun here rather than inside ImGui, so that its window ends like the page's own.
void tip(const char* text) {
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(text);
    ImGui::EndTooltip();
}

// Returns a pointer into `path`, valid only as long as that string. "/a/b/x.bin" gives "x.bin";
// null, or a path ending in a separator, gives "".
const char* file_name(const char* path) {
    const char* name = path ? path : "";
    for (const char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}

// Records a pick that failed before any import began. The old report is freed and set to null
// because draw_dlc_import prefers it as the tooltip; left in place, it would hide the new reason.
void dlc_pick_ended(LauncherModel* m, const char* why) {
    free(m->dlc_report);
    m->dlc_report = nullptr;
    m->dlc_failed = 1;
    lm_copy(m->dlc_summary_shown, why);
}

// Copies the model's patterns into owned strings, skipping null entries. The copy is what the
// picker and its later callback work with.
std::vector<std::string> dlc_patterns(const LauncherModel* m) {
    std::vector<std::string> patterns;
    for (int i = 0; m->dlc_patterns && i < m->dlc_pattern_count; ++i)
        if (m->dlc_patterns[i]) patterns.push_back(m->dlc_patterns[i]);
    return patterns;
}

} // namespace

void media_help(const char* text) {
    ImGui::SameLine();
    ImGui::TextDisabled("(?)");
    // Tests the "(?)" just drawn, as ImGui's hover query refers to the last item. The text goes
    // through the translation table here, so callers pass it untranslated.
    if (ImGui::IsItemHovered()) tip(launcher_i18n_text(text));
}

const char* dlc_collect_paths(const std::vector<std::string>& chosen,
                              const std::vector<std::string>& patterns, std::vector<std::string>* files) {
    // When a reason is returned after this point, the vector may already hold the files of earlier
    // paths; it is complete only when the result is null.
    files->clear();
    for (const std::string& path : chosen) {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        // A missing path can set the error too, but isn't a failure here: it isn't a directory, so
        // it goes into the list as it is. Other status errors end the whole collection.
        if (error && status.type() != fs::file_type::not_found) return "Folder could not be read";
        if (!fs::is_directory(status)) {
            files->push_back(path);
            continue;
        }
        fs::directory_iterator it(path, error), end;
        // The increment with an error code doesn't throw; on failure it turns the iterator into
        // the end and sets `error`. The check after the loop tells a failed read from a finished
        // one.
        for (; !error && it != end; it.increment(error)) {
            // A separate error code, so that an entry whose type can't be read is merely skipped
            // and doesn't end the loop as a folder error would.
            std::error_code kind;
            if (it->is_regular_file(kind) && picker_matches(it->path(), patterns))
                files->push_back(it->path().string());
        }
        if (error) return "Folder could not be read";
    }
    if (files->empty()) return "No DLC files found";
    // std::unique removes only equal neighbours, so the sort must come first. Picking the folder
    // "/d" together with "/d/a.bin" yields that path twice, and one remains.
    std::sort(files->begin(), files->end());
    files->erase(std::unique(files->begin(), files->end()), files->end());
    return nullptr;
}

// Chain of a DLC pick: the shared picker returns files and folders, dlc_collect_paths turns them
// into a plain file list, and the list goes to the model's import or its failure to
// dlc_pick_ended. The guards are needed besides the disabled button, because the function is
// public and can be called without it.
void request_dlc_picker(LauncherModel* m) {
    if (!m || !m->dlc_import_cb || m->prep_running) return;
    PickRequest r;
    r.kind = PickManyFiles;
    r.allow_folder = true;
    r.title = "DLC";
    r.patterns = dlc_patterns(m);
    r.filter_label = lm_empty(m->dlc_file_type) ? "DLC pack" : m->dlc_file_type;
    r.start_path = m->dlc_path_shown;
    // The patterns are copied into the callback while `r` still holds them; they are applied again
    // there because a picked folder is only searched after the pick.
    r.on_pick_many = [m, patterns = r.patterns](std::vector<std::string> chosen) {
        if (chosen.empty()) return; // cancelled
        std::vector<std::string> files;
        if (const char* why = dlc_collect_paths(chosen, patterns, &files)) {
            dlc_pick_ended(m, why);
            return;
        }
        // Borrowed pointers into `files`, which must not change or go away before the import call
        // has returned.
        std::vector<const char*> paths;
        for (const std::string& f : files)
            paths.push_back(f.c_str());
        launcher_model_import_dlcs(m, paths.data(), static_cast<int>(paths.size()));
    };
    ui_pick(m, std::move(r));
}

void draw_dlc_import(LauncherModel* m, const LauncherTheme* th, float width) {
    if (!m || !m->dlc_import_cb) return;
    ImGui::Dummy(ImVec2(0, 12));
    ImGui::TextColored(th->accent, "DLC");
    media_help(
        "Optional downloadable content. Features included in these packs will be missing without them. "
        "Select one or more DLC files, or a folder containing them.");
    if (m->dlc_installed > 0) {
        if (m->dlc_installed == 1)
            ImGui::TextUnformatted(file_name(m->dlc_path_shown));
        else
            ImGui::Text("%zu files", m->dlc_installed);
        // The hover test must directly follow the text above, since it applies to the last item
        // drawn.
        const char* shown = m->dlc_report ? m->dlc_report : m->dlc_path_shown;
        if (shown[0] && ImGui::IsItemHovered()) tip(shown);
    }
    const bool keys_missing = launcher_model_media_key_missing(m);
    ImGui::BeginDisabled(m->prep_running || keys_missing);
    if (ImGui::Button("Add DLC packs...", ImVec2(width, 34))) request_dlc_picker(m);
    ImGui::EndDisabled();
    // EndDisabled draws no item, so this still tests the button. A disabled item counts as hovered
    // only with this flag, and the hint is needed just when the button is disabled.
    if (keys_missing && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        tip("Select the common key in Settings first.");
    // A failure takes the place of the summary line. Its tooltip is the report if there is one,
    // else dlc_summary_shown, where dlc_pick_ended puts its reason.
    if (m->dlc_failed) {
        ImGui::TextColored(th->warn, "Some files could not be added");
        const char* shown = m->dlc_report ? m->dlc_report : m->dlc_summary_shown;
        if (shown[0] && ImGui::IsItemHovered()) tip(shown);
    } else if (m->dlc_summary_shown[0]) {
        // The port's status line at start, then each job's summary.
        ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
        // The wrap position is measured from the window's left edge, not from the cursor, hence
        // the added cursor position.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
        ImGui::TextUnformatted(m->dlc_summary_shown);
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }
}

// Without a path buffer in the model the row doesn't exist. A required key is drawn openly with
// its state; an optional one sits in a tree node, and a closed node ends the function before
// anything is pushed that would need a pop.
void draw_system_media_keys(LauncherModel* m, const LauncherTheme* th, float) {
    if (!m || !m->media_key_path || !m->media_key_path_size) return;
    const char* title = lm_empty(m->media_key_title) ? "Console keys (optional)" : m->media_key_title;
    const bool required = m->media_key_required;
    // A log of the frame (the script driver's dump) shows the node as the player sees it.
    if (!required && !ImGui::TreeNodeEx(title, ImGuiTreeNodeFlags_NoAutoOpenOnLog)) return;
    ImGui::TextColored(th->accent, "%s", title);
    media_help(lm_empty(m->media_key_help) ? "Select matching keys.bin for an encrypted NAND backup without "
                                             "embedded keys. Extracted folders do not need it."
                                           : m->media_key_help);
    const char* current = m->media_key_path[0] ? file_name(m->media_key_path) : "Not selected";
    ImGui::TextUnformatted(current);
    if (m->media_key_path[0] && ImGui::IsItemHovered()) tip(m->media_key_path);
    if (ImGui::Button(required ? "Select key file..." : "Select keys backup...")) {
        std::vector<std::string> patterns;
        for (int i = 0; m->media_key_patterns && i < m->media_key_pattern_count; ++i)
            if (m->media_key_patterns[i]) patterns.push_back(m->media_key_patterns[i]);
        // Without patterns from the port, the picker falls back to .bin files.
        if (patterns.empty()) patterns.push_back("*.bin");
        ui_pick_file(m, required ? "Wii common key" : "Console keys", patterns,
                     lm_empty(m->media_key_file_type) ? "Console keys backup (keys.bin)"
                                                      : m->media_key_file_type,
                     [m](const char* path) {
                         // A null path, from a pick that chose nothing, leaves the current key
                         // alone. Clearing it is a call with "", as the Clear button makes.
                         if (path) launcher_model_set_system_media_key_path(m, path);
                     });
    }
    if (m->media_key_path[0]) {
        ImGui::SameLine();
        if (ImGui::Button("Clear")) launcher_model_set_system_media_key_path(m, "");
    }
    if (required) {
        ImGui::SameLine();
        // Depends on the model's media_key_present, not on whether a path is set, so a path can be
        // shown beside "Required".
        if (m->media_key_present)
            ImGui::TextColored(th->good, "Ready");
        else
            ImGui::TextColored(th->warn, "Required");
    }
    if (m->media_key_error[0]) {
        ImGui::TextColored(th->warn, "File rejected");
        media_help(m->media_key_error);
    }
    // Only the optional row opened a tree node, so only it may pop one; an unmatched pop would
    // upset ImGui's tree stack.
    if (!required) ImGui::TreePop();
}
