// The lobby's mods: the host's "Lobby Mods" (the mods everyone runs), the guest's view of the host's plan
// with its downloads, and "Mod files needed" for the files the mods take from the player's own games.
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_mod_visibility.h"
#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_page_records.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// Draws the lobby's two mod popups from the state the mod provider and the netplay service report
// in the current frame. In "Lobby Mods" the host switches features of the local provider and the
// service is told of the change, while a guest sees the host's plan and can start downloads. "Mod
// files needed" opens by itself when the local player lacks more files than before. What must
// outlast a frame, such as open flags, the last download message and the set of files already
// announced, lives in the model. Both popups hold back while the file picker is open.
const char* T(const char* text) {
    return launcher_i18n_text(text);
}

// Expects a provider, which draw_lobby_mods_modal has checked. The list is read afresh on each
// frame, so nothing here has to be kept in step with the provider.
void host_list(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    text_wrapped_coloured(th->text, T("Everyone in this lobby runs the mods you pick here."));
    ImGui::BeginChild("##lobby_mod_list", ImVec2(520, 300), true);
    // With either callback missing the count is 0, so the loop below can call feature_get without
    // testing it again.
    const int count = p->feature_count && p->feature_get ? p->feature_count(p->user) : 0;
    int listed = 0, shown = 0;
    for (int i = 0; i < count; ++i) {
        ZorvatLauncherCModFeature f{};
        if (!p->feature_get(p->user, i, &f) || !launcher_mod_feature_listed(p, &f)) continue;
        ++listed;
        ++shown;
        // The checkboxes share one label, so the row index is what tells them apart.
        ImGui::PushID(i);
        // The checkbox edits a copy. If the provider refuses the change, the next frame reads its
        // state again and the tick goes back.
        bool on = f.enabled != 0;
        if (ImGui::Checkbox("##en", &on)) {
            // The order matters: the service hears of a change after the provider has accepted it,
            // and files are asked for just when a feature is switched on, not when it is switched
            // off.
            if (p->feature_enable && p->feature_enable(p->user, f.package_id, f.feature_id, on)) {
                const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
                if (t && t->lobby_mods_changed) t->lobby_mods_changed(t->user_data);
                if (on) prompt_missing_mod_resources(m, f.package_id, f.feature_id, 0);
            } else {
                mod_note_error(m);
            }
        }
        if (f.needs_attention) {
            ImGui::SameLine();
            ImGui::TextColored(th->warn, "!");
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f.status);
        }
        ImGui::SameLine();
        // A feature without a name is shown by its id, and the package below is treated the same
        // way.
        ImGui::TextUnformatted(f.feature_name[0] ? f.feature_name : f.feature_id);
        const char* package = f.package_name[0] ? f.package_name : f.package_id;
        if (package[0] || f.package_version[0]) {
            ImGui::SameLine();
            ImGui::TextColored(th->text_muted, "(%s %s)", package, f.package_version);
        }
        // The record was read before the click, so the options of a feature just enabled appear
        // one frame later.
        if (f.enabled && f.option_count > 0 && p->feature_option_get) {
            ImGui::Indent(24);
            for (int o = 0; o < f.option_count; ++o) {
                ZorvatLauncherCModOption option{};
                if (!p->feature_option_get(p->user, f.package_id, f.feature_id, o, &option)) continue;
                ImGui::PushID(o);
                // The option widgets sit under both the feature's and the option's index, so equal
                // labels in different features do not collide.
                draw_mod_feature_option(m, &f, &option);
                ImGui::PopID();
            }
            ImGui::Unindent(24);
        }
        ImGui::Separator();
        ImGui::PopID();
    }
    if (!shown)
        ImGui::TextColored(th->text_muted, "%s",
                           T(listed || launcher_mod_listed_feature_count(p) > 0
                                 ? "No mods enabled \xE2\x80\x94 vanilla match."
                                 : "No mod features installed."));
    ImGui::EndChild();
}

void guest_plan(LauncherLobbyState* lobby, const LauncherTheme* th,
                const ZorvatLauncherCNetplayCallbacks* t) {
    void* ud = t ? t->user_data : nullptr;
    text_wrapped_coloured(
        th->text, T("The host picks this lobby's mods. You will run this set when the match starts."));
    // A null table gives no rows, nothing missing, progress -1 and no downloads. The later uses of
    // t rest on this: they are reached with a row to draw or with missing above 0, and both need a
    // table.
    const int count = t && t->mod_plan_count ? t->mod_plan_count(ud) : 0;
    const int missing = t && t->mod_plan_missing ? t->mod_plan_missing(ud) : 0;
    const int progress = t && t->mod_download_progress ? t->mod_download_progress(ud) : -1;
    const bool downloads = t && t->mod_downloads_offered && t->mod_downloads_offered(ud);
    bool other_dump = false;
    // A reference to the model's array, so a message written by a click stays on screen in later
    // frames and sizeof still gives the full size.
    char(&line)[sizeof lobby->mod_plan_line] = lobby->mod_plan_line;
    ImGui::BeginChild("##lobby_plan_list", ImVec2(520, 260), true);
    int entries = 0;
    for (int i = 0; i < count; ++i) {
        NetplayModPlanRow row{};
        if (!t->mod_plan_get || !t->mod_plan_get(ud, i, &row)) continue;
        // The service filled these arrays, so they are ended here before strstr and the %s formats
        // read them.
        row.package_id[sizeof row.package_id - 1] = row.version[sizeof row.version - 1] = 0;
        row.name[sizeof row.name - 1] = row.note[sizeof row.note - 1] =
            row.host_runs[sizeof row.host_runs - 1] = 0;
        ++entries;
        ImGui::PushID(i);
        const bool present = row.present != 0;
        // The word "image" in the note of an absent mod is what marks a different disc dump. The
        // warning further down depends on that wording.
        if (!present && strstr(row.note, "image")) other_dump = true;
        ImGui::TextColored(present ? th->good : th->warn, "%s", present ? "OK" : "--");
        ImGui::SameLine();
        ImGui::TextUnformatted(row.name);
        // Values 0 to 99 are a running download in percent and -2 is a failed one. Any other
        // value, including the -1 used without the callback, shows the plain download button.
        const int state = t->mod_download_state ? t->mod_download_state(ud, i) : -1;
        // The first match wins: a failed download hides the note, a note hides the plain "not
        // installed", and a mod that is present without a note shows nothing.
        const char* what = state == -2   ? T("download failed")
                           : row.note[0] ? row.note
                           : present     ? ""
                                         : T("not installed");
        ImGui::SameLine();
        ImGui::TextColored(th->text_muted, "%s%s%s%s", row.version, what[0] ? "  \xE2\x80\x94 " : "", what,
                           row.built_in ? "  [built-in]" : "");
        // Right-aligns the 60 pixel wide bar or button, so the controls line up whatever the
        // length of the text before them.
        ImGui::SameLine(ImGui::GetContentRegionMax().x - 60);
        if (state >= 0 && state <= 99) {
            ImGui::ProgressBar(state / 100.0f, ImVec2(60, 0), "");
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("Downloading\xE2\x80\xA6 %d%%", state);
        } else {
            // The button stays visible but disabled when downloads are not offered, so its tooltip
            // can say why. That is also why the hover test below allows disabled items.
            ImGui::BeginDisabled(!downloads || !t->download_mod);
            const bool get = ImGui::SmallButton("\xE2\x86\x93");
            ImGui::EndDisabled();
            if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
                if (!downloads)
                    ImGui::SetTooltip("%s %s cannot be downloaded from the host in this build", row.name,
                                      row.version);
                else if (present)
                    ImGui::SetTooltip(
                        "Get %s %s from the host again (replaces your copy \xE2\x80\x94 use this if the "
                        "mod is not working)",
                        row.name, row.version);
                else
                    ImGui::SetTooltip("Download %s %s from the host", row.name, row.version);
            }
            // A result of -2 means a download is already running, another non-zero value means it
            // did not start, and 0 clears the message left by an earlier click.
            if (get && downloads && t->download_mod) {
                const int result = t->download_mod(ud, i);
                if (result == -2)
                    snprintf(line, sizeof line,
                             "Already downloading \xE2\x80\x94 let it finish, then get %s.", row.name);
                else if (result != 0)
                    snprintf(line, sizeof line, "Could not start the download for %s.", row.name);
                else
                    line[0] = 0;
            }
        }
        // What the host runs, one line after another: data, drawn as it is.
        const char* runs = row.host_runs;
        // Walks the text line by line without changing it. For "A 1.0\nB" the first pass draws 5
        // characters and steps over 6, the second draws 1 and stops at the terminator. A newline
        // at the very end adds no empty row.
        while (*runs) {
            const char* end = strchr(runs, '\n');
            const int length = int(end ? end - runs : strlen(runs));
            ImGui::Indent(24);
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 460);
            // The piece is not terminated at its newline, so the length has to go with it as the
            // precision.
            ImGui::TextColored(th->text_muted, "host runs: %.*s", length, runs);
            ImGui::PopTextWrapPos();
            ImGui::Unindent(24);
            runs += length + (end ? 1 : 0);
        }
        ImGui::PopID();
    }
    // Counts the rows actually read, not the number the service announced.
    if (!entries)
        ImGui::TextColored(th->text_muted, "%s",
                           T("The host has not enabled any mods \xE2\x80\x94 vanilla match."));
    ImGui::EndChild();
    // Drawn below the list's child window, so it stays in view however far the list is scrolled.
    if (line[0]) text_wrapped_coloured(th->warn, line);
    if (missing > 0) {
        char text[160];
        snprintf(text, sizeof text, "%d mod(s) unavailable. The match cannot start until they are.", missing);
        text_wrapped_coloured(th->warn, text);
        // Set by a row above. The advice matters because downloading the mod would not cure a disc
        // mismatch.
        if (other_dump)
            text_wrapped_coloured(
                th->warn,
                T("One or more mods target a different dump of this game than yours. Downloading will "
                  "not help \xE2\x80\x94 the host and you need the same disc image."));
        if (downloads) {
            char all[400];
            snprintf(all, sizeof all,
                     "Download All fetches the %d missing mod(s) one after another; the arrow beside a row "
                     "fetches "
                     "just that one. Downloading runs the host's code on your machine \xE2\x80\x94 only "
                     "accept mods "
                     "from a host you trust.",
                     missing);
            text_wrapped_coloured(th->text_muted, all);
            // Kept in the model so the failure text outlives the frame of the click. The next
            // press of the button sets it again from its own result.
            bool& download_failed = lobby->mod_download_failed;
            // While a transfer runs, Cancel stands in place of the download button, so the whole
            // set cannot be requested a second time.
            if (progress >= 0 && progress <= 99) {
                ImGui::ProgressBar(progress / 100.0f, ImVec2(320, 0));
                ImGui::SameLine();
                // The button is the first operand, so it is drawn even when the service has no
                // cancel callback.
                if (ImGui::Button(T("Cancel"), ImVec2(100, 0)) && t->cancel_mod_downloads)
                    t->cancel_mod_downloads(ud);
            } else if (ImGui::Button(T(missing == 1 ? "Download" : "Download All"), ImVec2(200, 0))) {
                // A missing callback counts as a failed start, the same as a non-zero result.
                download_failed = !t->download_all_mods || t->download_all_mods(ud) != 0;
            }
            if (download_failed)
                text_wrapped_coloured(
                    th->warn, T("The download did not start. Leave and re-join to be offered these mods, or "
                                "install them yourself."));
        } else {
            text_wrapped_coloured(
                th->text_muted,
                T("This build cannot download mods from the host yet. Install them yourself to "
                  "play. You can stay in the lobby \xE2\x80\x94 the match simply will not start "
                  "until every player has them."));
        }
        // Starts empty and is ended again after the call, so a callback that fills the whole
        // buffer can still be printed.
        char failure[256] = "";
        if (t->mod_transfer_error && t->mod_transfer_error(ud, failure, sizeof failure)) {
            failure[sizeof failure - 1] = 0;
            if (failure[0]) ImGui::TextColored(th->warn, "Transfer failed: %s", failure);
        }
    } else if (entries) {
        text_wrapped_coloured(th->good, T("You have every mod this lobby needs."));
    }
}

} // namespace

// The model's flag says whether the window is wanted, and ImGui's popup state follows it. Other
// code opens the window by setting the flag.
void draw_lobby_mods_modal(LauncherModel* m, const LauncherTheme* th,
                           const ZorvatLauncherCNetplayCallbacks* t, bool host) {
    if (!m || !m->mod_provider) return;
    if (m->modals.lobby_mods && !g_picker.open && !ImGui::IsPopupOpen("Lobby Mods"))
        ImGui::OpenPopup("Lobby Mods");
    bool open = m->modals.lobby_mods != 0;
    // EndPopup must not be called when the begin call returns false. A popup that is merely not
    // showing, for instance because the picker is open, keeps its flag and is opened again later.
    if (!ImGui::BeginPopupModal("Lobby Mods", &open, ImGuiWindowFlags_AlwaysAutoResize)) {
        m->modals.lobby_mods = open;
        return;
    }
    // The wrap width of 520 matches the width of the lists drawn inside.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 520);
    if (host)
        host_list(m, th);
    else
        guest_plan(&m->lobby, th, t);
    if (m->mod_status[0]) text_wrapped_coloured(th->warn, m->mod_status);
    ImGui::PopTextWrapPos();
    if (ImGui::Button(T("Close"), ImVec2(120, 0))) open = false;
    // The popup has to be closed between its begin and end calls. The flag is written after the
    // button, so a click on Close counts in the same frame.
    if (!open) ImGui::CloseCurrentPopup();
    m->modals.lobby_mods = open;
    ImGui::EndPopup();
}

// Uses the list of missing files in two ways: a key built from it decides when to open, and the
// list itself fills the window.
void draw_lobby_mod_files_popup(LauncherModel* m, const LauncherTheme* th,
                                const ZorvatLauncherCNetplayCallbacks* t, bool host) {
    // Only for a player who is ready otherwise, and not over "Lobby Mods".
    if (!m || m->modals.lobby_mods || !launcher_model_can_launch(m)) return;
    const std::vector<LobbyMissingFile> files = lobby_local_missing_files(m, t);
    // One file adds "package/feature/resource;" to the key, so the key changes whenever the set or
    // the order of the missing files does.
    std::string key;
    for (const LobbyMissingFile& f : files)
        key += f.package_id + "/" + f.feature_id + "/" + f.resource.id + ";";
    LauncherLobbyFilesPopup& popup = launcher_lobby_files_popup(m);
    if (key != popup.seen) {
        // A longer key opens the window. Going from "a/b/c;" to that plus "a/b/d;" grows from 6 to
        // 12 characters and opens it, while selecting one of the files shrinks the key and just
        // updates what was seen.
        if (key.size() > popup.seen.size() || (popup.seen.empty() && !key.empty())) popup.open = true;
        popup.seen = key;
    }
    // Once nothing is missing the window goes away without a click.
    if (files.empty()) popup.open = false;
    // During file picking the wish to be open is kept, so the window comes back for the files that
    // remain.
    if (!popup.open || g_picker.open) return;
    if (!ImGui::IsPopupOpen("Mod files needed")) ImGui::OpenPopup("Mod files needed");
    bool open = true;
    if (!ImGui::BeginPopupModal("Mod files needed", &open, ImGuiWindowFlags_AlwaysAutoResize)) {
        popup.open = open;
        return;
    }
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 520);
    text_wrapped_coloured(
        th->text,
        T(host ? "Mods enabled for this lobby use files from your own copy of other games. Select them "
                 "before you start the match."
               : "The host enabled mods that use files from your own copy of other games. Select them "
                 "so the match can start."));
    for (const LobbyMissingFile& f : files) {
        // The buttons repeat the same labels from file to file, so the full id path keeps them
        // distinct.
        const std::string id = f.package_id + "/" + f.feature_id + "/" + f.resource.id;
        ImGui::PushID(id.c_str());
        ImGui::Separator();
        ImGui::TextUnformatted(f.resource.label);
        ImGui::SameLine();
        ImGui::TextColored(th->text_muted, "(%s)", f.mod_name.c_str());
        if (f.resource.description[0]) text_wrapped_coloured(th->text_muted, f.resource.description);
        ImGui::TextColored(th->warn, "%s", f.resource.status[0] ? f.resource.status : T("Not selected"));
        if (ImGui::Button(T(f.resource.path[0] ? "Change file" : "Select file")))
            pick_mod_feature_resource(m, f.package_id.c_str(), f.feature_id.c_str(), &f.resource, nullptr);
        ImGui::PopID();
    }
    ImGui::Separator();
    ImGui::PopTextWrapPos();
    // Later drops the open flag but leaves the seen key alone, so the window stays away until the
    // key grows again.
    if (ImGui::Button(T("Later"), ImVec2(120, 0))) open = false;
    if (!open) ImGui::CloseCurrentPopup();
    popup.open = open;
    ImGui::EndPopup();
}
