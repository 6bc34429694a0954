// The launcher's modal dialogs in their fixed order. Each opens while its request is set; its buttons call
// the model's actions, which clear the request.
#include "launcher/run/launcher_modals.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/run/launcher_run.h"
#include "launcher/services/launcher_udp_port.h"
#include "launcher/services/zorvat_emoji_text.h"
#include "launcher/services/zorvat_moderation.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/zorvat_emoji_input.h"
#include "mods/mod_provider.h"

namespace {

const char* T(const char* text) {
    return launcher_i18n_text(text);
}

void center_next(ImGuiCond cond = ImGuiCond_Appearing) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot of 0.5 puts the window's middle, not its corner, on the viewport's middle. With
    // the default condition this happens only when the dialog appears, so it can be moved
    // afterwards.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), cond,
                            ImVec2(0.5f, 0.5f));
}

// Modals of one level replace each other in ImGui, so a dialog opens only while none is up: one that is up
// stays until it closes, and the others wait their turn, the first in the order below opening next.
bool level_free() {
    // The first stack holds the popups that are open, the second those being drawn around this
    // call. Outside every popup the second is empty, so a single open dialog gives 1 <= 0, which
    // is false, and the level is taken.
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    return g.OpenPopupStack.Size <= g.BeginPopupStack.Size;
}

// Whether a dialog drawn by its own page may be drawn this frame: one of its popups is up, or none is.
bool turn_of(std::initializer_list<const char*> names) {
    // A dialog that is already up must be drawn in each frame to stay up, so its own popup counts
    // as its turn.
    for (const char* name : names)
        if (ImGui::IsPopupOpen(name)) return true;
    return level_free();
}

// Opens the popup while `open` holds and it is its turn, and begins it; false when it is not showing.
bool begin_modal(const char* name, bool open, float width = 0, bool* close_box = nullptr) {
    // The name is title and popup id in one, so two variants of a dialog with different names are
    // separate popups. It has to be called in each frame, also without a request, because the
    // closing happens here. After true the caller must call EndPopup, after false it must not.
    if (!open) {
        if (ImGui::IsPopupOpen(name)) {
            // CloseCurrentPopup acts on the popup being drawn, so one whose request has gone is
            // begun once more just to close it.
            if (ImGui::BeginPopupModal(name)) {
                ImGui::CloseCurrentPopup();
                ImGui::EndPopup();
            }
        }
        return false;
    }
    if (!ImGui::IsPopupOpen(name)) {
        // The request stays set while another dialog holds the level, and this is tried again in
        // the next frame.
        if (!level_free()) return false;
        // Called only on the way from closed to open, not in each frame.
        ImGui::OpenPopup(name);
    }
    center_next();
    if (width > 0) ImGui::SetNextWindowSize(ImVec2(width, 0), ImGuiCond_Appearing);
    return ImGui::BeginPopupModal(name, close_box, ImGuiWindowFlags_AlwaysAutoResize);
}

void wrapped(float wrap, const char* text, const ImVec4* colour = nullptr) {
    // The wrap position counts from the window's left edge, so the cursor is added: at cursor 8, a
    // wrap of 460 breaks lines at 468.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
    if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
    // Unformatted, so a percent sign in a path or a mod's text is shown as it is.
    ImGui::TextUnformatted(T(text));
    if (colour) ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

void custom_content(LauncherModel* m, const LauncherTheme* th) {
    LauncherModalRequests& r = m->modals;
    bool keep = true;
    // The dialog also closes by itself when custom content stops being available, although the
    // request may still be set.
    if (!begin_modal("Import custom content", r.custom_content && launcher_model_custom_content_available(m),
                     520, &keep))
        return;
    // ImGui clears `keep` when the title bar's close box is clicked; the request must follow, or
    // the dialog would open again in the next frame.
    if (!keep) r.custom_content = 0;
    ImGui::TextUnformatted(T("Content name"));
    // Only in the first frame, or the name field would take the focus back from the buttons.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##content_name", r.custom_content_name, sizeof r.custom_content_name);
    wrapped(500, r.custom_content_path, &th->text_muted);
    wrapped(500, "This content will be checked before anything is installed.");
    bool busy = launcher_model_custom_content_busy(m);
    ImGui::BeginDisabled(busy || !r.custom_content_name[0]);
    // The request is cleared only when the model accepts the import. Otherwise the dialog stays,
    // and the name can be changed and tried again.
    if (ImGui::Button(T("Import"), ImVec2(120, 34)) &&
        launcher_model_custom_content_import(m, r.custom_content_type, r.custom_content_path,
                                             r.custom_content_name))
        r.custom_content = 0;
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button(T("Cancel"), ImVec2(120, 34))) r.custom_content = 0;
    if (m->content_message[0]) ImGui::TextColored(th->warn, "%s", m->content_message);
    ImGui::EndPopup();
}

void bios_dialog(LauncherModel* m, const LauncherTheme* th, bool play) {
    LauncherModalRequests& r = m->modals;
    const char* name = play ? "BIOS not ready to Play" : "Switch BIOS?";
    // The two variants differ in name and request, and go through different model actions: one
    // asks before a switch, the other stops a Play that the selected BIOS is not ready for.
    if (!begin_modal(name, play ? r.bios_play : r.bios_confirm)) return;
    const bool bundled = launcher_model_bundled_bios_offered(m);
    const bool prepare = launcher_model_bios_prepare_available(m);
    std::string text;
    // A preparation offered by the model replaces the rebuild texts, and further down also the
    // rebuild button, with the model's own wording.
    if (prepare) {
        text = launcher_model_bios_prepare_note(m);
    } else if (!play) {
        text = "This retail BIOS is not compiled into the current build yet. Generate & rebuild will emit "
               "its BIOS C "
               "and rebuild the game binary with your current disc and toolchain.";
        if (bundled) text += " OpenBIOS switches never need this \xE2\x80\x94 use Use OpenBIOS instead.";
    } else {
        text = bundled ? "The selected retail BIOS is not compiled into this build. Generate & rebuild with "
                         "it (same "
                         "disc and toolchain), switch to OpenBIOS to Play without rebuilding, or cancel and "
                         "keep the "
                         "current selection."
                       : "The selected retail BIOS is not compiled into this build. Generate & rebuild with "
                         "it (same "
                         "disc and toolchain), or cancel and keep the current selection.";
    }
    wrapped(play ? 440 : 420, text.c_str());
    ImGui::Dummy(ImVec2(0, 8));
    // Before Play it is the BIOS already in the settings, in a switch the one being asked for. An
    // empty path stands for OpenBIOS in both.
    const char* path = play ? m->settings.bios_path : r.requested_bios;
    if (path[0])
        ImGui::TextColored(th->text_muted, "%s %s", T(play ? "Current selection:" : "Selected:"), path);
    else
        ImGui::TextColored(th->text_muted, "%s",
                           T(play ? "Current selection: OpenBIOS" : "Selected: OpenBIOS"));
    if (r.bios_status[0]) ImGui::TextColored(th->warn, "%s", r.bios_status);
    // Shared by the two buttons below, of which only one is drawn, so both lead to the same model
    // action.
    auto accept = [&] {
        if (play)
            launcher_model_bios_play_generate(m);
        else
            launcher_model_bios_confirm_accept(m);
    };
    if (prepare) {
        if (ImGui::Button(launcher_model_bios_prepare_button(m), ImVec2(200, 32))) accept();
    } else {
        // A rebuild needs both callbacks and a disc image; without any one of them the button is
        // shown but disabled.
        const bool can =
            m->bios_prepare_callback && m->rebuild_callback && launcher_model_effective_rom_path(m)[0];
        ImGui::BeginDisabled(!can);
        if (ImGui::Button(T("Generate & rebuild\xE2\x80\xA6"), ImVec2(200, 32))) accept();
        ImGui::EndDisabled();
        // A disabled item normally reports no hover, so the flag is needed for the tooltip that
        // explains the disabled button. The test refers to the button above, the last item drawn.
        if (!can && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            if (m->rebuild_callback)
                ImGui::SetTooltip("%s", T("Select a disc image first"));
            else
                ImGui::SetTooltip("%s\n%s", T("Generate is unavailable (project/SDK not found)."),
                                  T("The launcher tool needs the game's source tree in src/current."));
        }
    }
    if (bundled) {
        ImGui::SameLine();
        if (ImGui::Button(T("Use OpenBIOS"), ImVec2(130, 32))) {
            if (play)
                launcher_model_bios_play_use_openbios(m);
            else {
                // The pending switch is withdrawn first, and only then is OpenBIOS requested
                // through the empty path, so the two requests do not overlap.
                launcher_model_bios_confirm_cancel(m);
                launcher_model_request_bios_path(m, "");
            }
        }
    }
    ImGui::SameLine();
    if (ImGui::Button(T("Cancel"), ImVec2(100, 32))) {
        if (play)
            launcher_model_bios_play_cancel(m);
        else
            launcher_model_bios_confirm_cancel(m);
    }
    ImGui::EndPopup();
}

void rebuild_dialog(LauncherModel* m, const LauncherTheme* th, bool pgo) {
    LauncherModalRequests& r = m->modals;
    // Both rebuild questions share this code but are separate popups with separate requests, so
    // one can wait while the other is up.
    if (!begin_modal(pgo ? "Optimize FMV Playback?" : "Apply FMV Timing Opt?",
                     pgo ? r.pgo_confirm : r.fmv_timing_confirm))
        return;
    if (pgo) {
        wrapped(
            460,
            "This will rebuild an instrumented binary, run the intro FMV in PGO training mode (video window "
            "open \xE2\x80\x94 do not close or interact with it), then rebuild the game with those profiles. "
            "Existing generated C is reused; the setup wizard is not run.");
        wrapped(460,
                "Expect several minutes. Keep this launcher open until training finishes, then the optimized "
                "binary relaunches.",
                &th->warn);
        wrapped(460, "Each peer may run this independently for rollback netplay. Digests must still match.",
                &th->text_muted);
        // No button here closes the popup itself. The model's action clears the request, and
        // begin_modal closes the popup in the next frame.
        if (ImGui::Button(T("Start training"), ImVec2(160, 32))) launcher_model_pgo_confirm_accept(m);
        ImGui::SameLine();
        if (ImGui::Button(T("Cancel"), ImVec2(100, 32))) launcher_model_pgo_confirm_cancel(m);
    } else {
        wrapped(460,
                "This regenerates game C from game.toml (including load_charge_batch for VLC leaves), then "
                "rebuilds. It does not disable load-delay and does not run PGO training.");
        wrapped(460,
                "Expect a few minutes for generate + rebuild. The launcher will relaunch the new binary when "
                "done.",
                &th->warn);
        wrapped(460, "Both peers need the same load_charge_batch setting for matching rollback digests.",
                &th->text_muted);
        if (ImGui::Button(T("Generate & rebuild"), ImVec2(180, 32)))
            launcher_model_fmv_timing_confirm_accept(m);
        ImGui::SameLine();
        if (ImGui::Button(T("Cancel"), ImVec2(100, 32))) launcher_model_fmv_timing_confirm_cancel(m);
    }
    ImGui::EndPopup();
}

void change_dialog(LauncherModel* m, const LauncherTheme* th) {
    LauncherModalRequests& r = m->modals;
    // The notice text is itself the request: a non-empty one shows the save question, which takes
    // precedence over a mod change.
    const bool save = r.save_change_notice[0] != 0;
    if (!begin_modal(save ? "Confirm save change" : "Confirm mod change", save || r.mod_change)) return;
    if (save) {
        wrapped(460, "Your save may change permanently", &th->warn);
        wrapped(460, r.save_change_notice);
    } else {
        wrapped(460, r.mod_change_title, &th->warn);
        wrapped(460, r.mod_change_text);
    }
    bool done = false, confirmed = false;
    // Escape counts as Cancel: it sets `done` without `confirmed`, so neither action below runs.
    if (ImGui::Button(T("Cancel"), ImVec2(120, 32)) || imgui_compat_key_pressed(ImGuiKey_Escape, false))
        done = true;
    ImGui::SameLine();
    // Four colours are pushed for the confirming button, amber with dark text, and the pop after
    // it must take off the same four.
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0xFF / 255.f, 0xCC / 255.f, 0x34 / 255.f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0xFF / 255.f, 0xE0 / 255.f, 0x68 / 255.f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0xE5 / 255.f, 0xAA / 255.f, 0x18 / 255.f, 1));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0x22 / 255.f, 0x1B / 255.f, 0x0B / 255.f, 1));
    // The label names what will happen: Continue for a save, otherwise the direction of the mod
    // change.
    const char* label = save ? "Continue" : r.mod_change_enable ? "Enable" : "Disable";
    if (ImGui::Button(T(label), ImVec2(180, 32))) done = confirmed = true;
    ImGui::PopStyleColor(4);
    if (done) {
        // Copied before the requests are cleared, since the actions below run after that and need
        // the values the player agreed to.
        const bool enable = r.mod_change_enable;
        const ZorvatLauncherCModFeature* feature = r.mod_change_feature;
        r.save_change_notice[0] = 0;
        r.mod_change = 0;
        // Closed in this frame, before the action runs, so the dialog does not hold the level for
        // anything the action asks for.
        ImGui::CloseCurrentPopup();
        if (confirmed && save) {
            // The port's save check again, now told that the player agreed.
            if (m->play_check) m->play_check(launcher_model_native_save_path(m), 1);
            launcher_model_launch_request(m);
        } else if (confirmed && feature) {
            apply_mod_feature(m, feature, enable);
        }
    }
    ImGui::EndPopup();
}

// The built-in browser as its own window; the setup wizard draws an inline request itself.
void builtin_picker(LauncherModel* m, const LauncherTheme* th) {
    // The model's flag mirrors the picker's state and is set anew in each frame; an inline picker
    // does not count as a dialog.
    m->modals.builtin_picker = g_picker.open && !g_picker.inline_view;
    // Only a wanted picker has to wait for its turn. Without one the page's function is still
    // called, with the flag off.
    if (m->modals.builtin_picker && !turn_of({"##builtin_picker_modal"})) return;
    draw_builtin_picker_modal(m, *th);
}

void skip_dialog(LauncherModel* m) {
    // The request is set by the checkbox on the home page and is answered by one of the model's
    // two skip actions.
    if (!begin_modal("Skip the launcher on boot?", m->modals.skip_confirm)) return;
    ImGui::TextUnformatted(
        T("The launcher will no longer appear - the game boots straight in. Run with \"--launcher\" "
          "to bring it back."));
    // Escape cancels, as it cancels the mod change, and closes the dialog in this frame: the checkbox that
    // asks is one of the home page's keyboard stops, and Escape then Return plays there.
    const bool cancel =
        ImGui::Button(T("Cancel"), ImVec2(120, 0)) || imgui_compat_key_pressed(ImGuiKey_Escape, false);
    ImGui::SameLine();
    if (ImGui::Button(T("Skip on Boot"), ImVec2(140, 0))) launcher_model_skip_confirm(m);
    if (cancel) {
        launcher_model_skip_cancel(m);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void network_settings(LauncherModel* m, const LauncherTheme* th) {
    LauncherModalRequests& r = m->modals;
    // The field edits the model's URL in place, so every keystroke changes it at once and Cancel
    // has to put the old one back.
    char* url = m->lobby.lobby_url;
    const size_t url_size = sizeof m->lobby.lobby_url;
    const ZorvatLauncherCNetplayCallbacks* np = m->netplay;
    if (!begin_modal("Network Settings", r.network_settings, 520)) return;
    ImGui::TextColored(th->text_muted, "%s", T("Lobby server URL"));
    ImGui::SetNextItemWidth(440);
    bool enter = ImGui::InputText("##lobby_url", url, url_size, ImGuiInputTextFlags_EnterReturnsTrue);
    if (ImGui::Button(T("Cancel"), ImVec2(120, 0))) {
        // The netplay table still holds the URL in force, because it is handed a new one only on
        // saving. Without a getter or a value the field becomes empty.
        const char* kept = np && np->get_lobby_url ? np->get_lobby_url(np->user_data) : nullptr;
        snprintf(url, url_size, "%s", kept ? kept : "");
        r.network_settings = 0;
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!url[0]);
    bool save = ImGui::Button(T("Save"), ImVec2(120, 0));
    ImGui::EndDisabled();
    // The disabled button covers only the click; Enter in the field gets here as well, so an empty
    // URL is refused again.
    if ((save || enter) && url[0]) {
        // The table gets the new URL first, then the settings are saved, and only then is the
        // connection made, so that it can use the new server.
        if (np && np->set_lobby_url) np->set_lobby_url(np->user_data, url);
        np_save_network_settings(m);
        np_connect_and_list(m);
        r.network_settings = 0;
    }
    ImGui::EndPopup();
}

// Joins through the table with a reserved local UDP port; 0 joined, else the error is set. The LAN state and
// the room's player limit follow a successful join (`limit` above 1 is the lobby's own).
int join(LauncherModel* m, const char* address, const char* password, bool direct, int limit) {
    LauncherModalRequests& r = m->modals;
    char bind[64];
    // The local port is reserved before anything is sent; if none is free, the lobby is never
    // contacted.
    if (launcher_udp_prepare_guest_bind(bind, sizeof bind) != 0) {
        snprintf(r.join_error, sizeof r.join_error, "%s", T("No free UDP port near 7778. Try again."));
        return -1;
    }
    const ZorvatLauncherCNetplayCallbacks* np = m->netplay;
    // Without a table or a join callback the result is -1, which gives the general message below.
    int result = np && np->join_lobby ? np->join_lobby(np->user_data, address, password, bind) : -1;
    const char* error = nullptr;
    // -2 is a wrong password and -3 means nobody answered there; any other non-zero value gets the
    // general text. `direct` only chooses the wording.
    if (result == -2)
        error = "Incorrect password.";
    else if (result == -3)
        error = direct ? "No response from that IP:port. Check the host is in the LAN waiting room, UDP is "
                         "forwarded, "
                         "and the firewall allows the game port."
                       : "No LAN/Direct IP lobby at that address.";
    else if (result != 0)
        error = direct ? "Could not join (lobby full, already started, or game/version mismatch)."
                       : "Could not join lobby.";
    // `error` is set exactly when the result is not 0, so the value returned here is never taken
    // for success.
    if (error) {
        snprintf(r.join_error, sizeof r.join_error, "%s", T(error));
        return result;
    }
    LauncherLobbyState& lobby = m->lobby;
    // The prefix of four characters marks a LAN address and is cut off for the stored endpoint:
    // "lan:host:7000" is kept as "host:7000". Any other address leaves the endpoint empty.
    lobby.np_lan_session = strncmp(address, "lan:", 4) == 0;
    snprintf(lobby.np_lan_endpoint, sizeof lobby.np_lan_endpoint, "%s",
             lobby.np_lan_session ? address + 4 : "");
    // A row with 4 players gives 4. The 0 from the direct join, like a 1, falls back to the
    // model's limit for this kind of session.
    lobby.np_room_players =
        limit > 1 ? limit : launcher_model_netplay_room_max_players(m, lobby.np_lan_session);
    r.join_error[0] = 0;
    return 0;
}

void join_lobby(LauncherModel* m, const LauncherTheme* th) {
    LauncherModalRequests& r = m->modals;
    if (!begin_modal("Join Lobby", r.join_lobby)) return;
    ImGui::TextUnformatted(T("Password"));
    ImGui::SetNextItemWidth(320);
    ImGui::InputText("##join_password", r.join_password, sizeof r.join_password,
                     ImGuiInputTextFlags_Password);
    // Filled in by a failed join and shown from the next frame on, while the dialog stays open for
    // another try.
    if (r.join_error[0]) ImGui::TextColored(th->warn, "%s", r.join_error);
    if (ImGui::Button(T("Cancel"), ImVec2(120, 0))) r.join_lobby = 0;
    ImGui::SameLine();
    const ZorvatLauncherCNetplayCallbacks* np = m->netplay;
    // Without netplay a click does nothing and the dialog stays.
    if (ImGui::Button(T("Join"), ImVec2(120, 0)) && m->netplay_enabled && np) {
        NetplayLobbyRow row{};
        // The row is read again at the click, because the lobby list may have changed since the
        // dialog opened.
        if (!np->lobby_get || !np->lobby_get(np->user_data, m->lobby.np_selected_lobby, &row)) {
            snprintf(r.join_error, sizeof r.join_error, "%s", T("Selected lobby is no longer available."));
        } else {
            char address[96];
            // The precision limits the read to the size of the id field, so an id that fills it
            // without a terminator is not read past its end.
            snprintf(address, sizeof address, "%.*s", int(sizeof row.id), row.id);
            // Only a join that succeeded clears the request; after a wrong password the dialog
            // stays with the error.
            if (join(m, address, r.join_password, false, row.max_players) == 0) r.join_lobby = 0;
        }
    }
    ImGui::EndPopup();
}

void join_direct(LauncherModel* m, const LauncherTheme* th) {
    LauncherModalRequests& r = m->modals;
    if (!begin_modal("Join Direct", r.join_direct)) return;
    wrapped(
        480,
        "Join a LAN/Direct IP lobby by IP (or pick a LAN row from the lobby list after Refresh \xE2\x80\x94 "
        "hosts "
        "announce via UDP broadcast). The host must create with LAN/Direct IP Only checked and keep the "
        "waiting room open. Use their LAN IP on the same network, or their Public IP with UDP port-forwarded "
        "to the host PC. Online (Vesk) lobbies: join from the server list instead.");
    ImGui::TextUnformatted(T("Host IP"));
    ImGui::SetNextItemWidth(280);
    ImGui::InputText("##direct_ip", r.direct_ip, sizeof r.direct_ip);
    ImGui::TextUnformatted(T("Port"));
    ImGui::SetNextItemWidth(160);
    // This filter also lets signs and points through, so the port is checked once more before the
    // button is enabled.
    ImGui::InputText("##direct_port", r.direct_port, sizeof r.direct_port, ImGuiInputTextFlags_CharsDecimal);
    ImGui::TextUnformatted(T("Password (optional)"));
    ImGui::SetNextItemWidth(280);
    ImGui::InputText("##direct_password", r.direct_password, sizeof r.direct_password,
                     ImGuiInputTextFlags_Password);
    if (r.join_error[0]) ImGui::TextColored(th->warn, "%s", r.join_error);
    if (ImGui::Button(T("Cancel"), ImVec2(120, 0))) r.join_direct = 0;
    ImGui::SameLine();
    // An address and a valid port are required; the password may stay empty.
    ImGui::BeginDisabled(!r.direct_ip[0] || !r.direct_port[0] || !np_valid_port(r.direct_port));
    if (ImGui::Button(T("Join Direct"), ImVec2(140, 0))) {
        char address[96];
        // The prefix is what `join` recognises as a LAN session, and it removes it again for the
        // stored endpoint.
        snprintf(address, sizeof address, "lan:%s:%s", r.direct_ip, r.direct_port);
        // The 0 says that the player limit is unknown, since no lobby row was read here; `join`
        // then asks the model.
        if (join(m, address, r.direct_password, true, 0) == 0) r.join_direct = 0;
    }
    ImGui::EndDisabled();
    ImGui::EndPopup();
}

void moderation(LauncherModel* m, const LauncherTheme* th) {
    if (!begin_modal("Ignored & Blocked", m->modals.moderation, 520)) return;
    // Read anew in each frame, so entries added or removed elsewhere show up while the dialog is
    // open.
    const int count = zorvat_moderation_count();
    if (count == 0) {
        ImGui::TextUnformatted(T("Nobody is ignored or blocked."));
        ImGui::TextColored(th->text_muted, "%s", T("Right-click a player's name to add one."));
    } else {
        wrapped(500,
                "Names are only labels -- the list follows the account, so renaming does not escape it.");
        // EndTable may be called only when this returned true, hence its place inside the block.
        if (ImGui::BeginTable("##moderation", 3)) {
            ImGui::TableSetupColumn(T("Player"), ImGuiTableColumnFlags_WidthStretch);
            ImGui::TableSetupColumn(T("State"), ImGuiTableColumnFlags_WidthFixed, 90);
            ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 90);
            for (int i = 0; i < count; ++i) {
                char account[40], name[64], shown[256];
                int level = 0;
                // Skipped before the row is begun, so an entry that cannot be read leaves no empty
                // line.
                if (!zorvat_moderation_get(i, account, sizeof account, name, sizeof name, &level)) continue;
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                // The stored name is converted for display only; the removal below passes the
                // original one.
                if (name[0])
                    emoji_atlas_text(name, shown, sizeof shown);
                else
                    snprintf(shown, sizeof shown, "%s", T("(unknown)"));
                ImGui::TextUnformatted(shown);
                ImGui::TableNextColumn();
                // Levels from 2 up are shown as blocked, lower ones as ignored.
                if (level >= 2)
                    ImGui::TextColored(th->warn, "%s", T("Blocked"));
                else
                    ImGui::TextColored(th->text_muted, "%s", T("Ignored"));
                ImGui::TableNextColumn();
                // Every row's button has the same label, so the index is needed to keep their
                // ImGui ids apart.
                ImGui::PushID(i);
                bool removed = ImGui::Button(T("Remove"), ImVec2(84, 0));
                ImGui::PopID();
                if (removed) {
                    // Level 0 takes the account off the list, whether it was ignored or blocked.
                    zorvat_moderation_set(account, name, 0);
                    // After a removal the count and the indices of this pass no longer hold, so
                    // the rest is left to the next frame. The break leaves only the loop, and the
                    // table is still ended.
                    break;
                }
            }
            ImGui::EndTable();
        }
    }
    if (ImGui::Button(T("Close"), ImVec2(120, 0))) m->modals.moderation = 0;
    ImGui::EndPopup();
}

void restore_dialog(LauncherModel* m) {
    // This request lies in the model itself, not among the modal requests; both buttons go through
    // the model, and the popup closes in the next frame.
    if (!begin_modal("Restore default settings?", m->restore_confirm)) return;
    ImGui::TextUnformatted(
        T("This resets display, audio, controller, and launcher choices. Your selected ROM, SRAM, "
          "and save states are not changed."));
    if (ImGui::Button(T("Cancel"), ImVec2(120, 0))) launcher_model_cancel_restore_defaults(m);
    ImGui::SameLine();
    if (ImGui::Button(T("Restore Defaults"), ImVec2(150, 0))) launcher_model_restore_defaults(m);
    ImGui::EndPopup();
}

void save_import(LauncherModel* m) {
    LauncherModalRequests& r = m->modals;
    if (!begin_modal("Import save?", r.save_import, 430)) return;
    ZorvatLauncherCRomSource source{};
    SaveImportEntry entry;
    const int index = m->save_import_request_source;
    // The source or its preview can go away while the question is up. The request is then canceled
    // and the popup closed at once, with EndPopup called before the early return.
    if (!launcher_model_rom_source_get(m, index, &source) ||
        !launcher_model_save_import_get(m, index, &entry)) {
        launcher_model_save_import_cancel(m);
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    const int chosen = m->save_import_request_choice; // 0: none yet
    // With a single save there is nothing to pick, so the list is left out and only the question
    // is shown.
    if (entry.choice_count > 1) {
        for (int i = 0; i < entry.choice_count; ++i) {
            const SaveImportChoice& c = entry.choices[i];
            char label[160];
            if (c.label[0])
                snprintf(label, sizeof label, "%s##save%d", c.label, c.id);
            else
                snprintf(label, sizeof label, "Save %d##save%d", c.id, c.id);
            ImGui::BeginDisabled(!c.enabled);
            // The choice is stored in the model. `chosen` was read before the loop, so the text
            // and the button below follow in the next frame.
            if (ImGui::RadioButton(label, chosen == c.id))
                launcher_model_save_import_select_file(m, index, c.id);
            ImGui::EndDisabled();
            if (c.note[0]) wrapped(400, c.note);
        }
    }
    const char* game = source.label[0] ? source.label : "this game";
    if (chosen)
        ImGui::TextWrapped("Use this save for %s?", game);
    else
        ImGui::TextWrapped("Choose a saved file for %s.", game);
    wrapped(400, "Other saved progress is preserved.");
    bool close = ImGui::Button(T("Cancel"), ImVec2(120, 0));
    ImGui::SameLine();
    // With 0, no save is chosen yet, and the import cannot be confirmed.
    ImGui::BeginDisabled(!chosen);
    if (ImGui::Button(T("Import Save"), ImVec2(150, 0))) {
        // The model may refuse if the preview no longer matches. The reason goes to the save
        // message, outside this dialog, since it closes either way.
        if (!launcher_model_save_import_confirm(m, index))
            snprintf(m->save_import_message, sizeof m->save_import_message, "%s",
                     T("The save preview changed. Choose the source file again."));
        close = true;
    }
    ImGui::EndDisabled();
    // Cancel and Import Save both end here, and the popup is closed in the same frame.
    if (close) {
        launcher_model_save_import_cancel(m);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace

// Has to run in each frame, requests or not, because begin_modal also closes dialogs here. The
// order decides who opens first: if the BIOS switch and the skip question are both requested, the
// first opens at 3, the level is then taken at 9, and the skip question waits. The names given to
// turn_of must be those under which the pages open their popups, or a page's dialog would stop
// being drawn once it is up.
void draw_modals(LauncherModel* m, const LauncherTheme* th) {
    custom_content(m, th);                                                                 // 1
    if (turn_of({"First-run setup", "###Setup progress"})) draw_setup_wizard_modal(m, th); // 2
    bios_dialog(m, th, false);                                                             // 3
    bios_dialog(m, th, true);                                                              // 4
    rebuild_dialog(m, th, true);                                                           // 5
    rebuild_dialog(m, th, false);                                                          // 6
    change_dialog(m, th);                                                                  // 7
    builtin_picker(m, th);                                                                 // 8
    skip_dialog(m);                                                                        // 9
    if (turn_of({"Player Name"})) draw_netplay_player_modal(m, th);                        // 10
    network_settings(m, th);                                                               // 11
    if (turn_of({"Host Lobby"})) draw_netplay_host_modal(m, th);                           // 12
    join_lobby(m, th);                                                                     // 13
    join_direct(m, th);                                                                    // 14
    if (turn_of({"Automatch"})) draw_netplay_automatch_modal(m, th);                       // 15
    moderation(m, th);                                                                     // 16
    if (turn_of({"Report Message"})) draw_netplay_report_modal(m, th);                     // 17
    restore_dialog(m);                                                                     // 18
    save_import(m);                                                                        // 19
}
