// The lobby browser (view 3): the lobbies of the current mode, the players online and the server chat; and
// the chat panel that the lobby room shares.
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/services/zorvat_emoji_text.h"
#include "launcher/services/zorvat_moderation.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/zorvat_emoji_input.h"

// Draws the LAN or online lobby view afresh each frame from a table of callbacks, keeping only
// small state such as the selection, the status text and the chat input in the model's lobby.
// draw_netplay settles sign-in, first-time network setup and the list request, then polls, and
// only after that reads the connection state and lays out lobbies, players and chat. A join stores
// the row index in np_selected_lobby and then calls np_join_selected, which is given nothing but
// the model. Rows and chat lines arrive in fixed buffers that are terminated here, and their names
// and messages pass through np_shown before they are drawn.
bool g_np_network_settings_loaded = false;

namespace {

const char* T(const char* text) {
    return launcher_i18n_text(text);
}

// A text drawn in the middle of a row of the given height.
void centred_text(float row_height, const ImVec4& colour, const char* text) {
    // Half of the space left over goes above the text: a 32 high row with a 16 high line moves it
    // down by 8. A line taller than the row gives a negative pad and stays where it is.
    const float pad = (row_height - ImGui::GetTextLineHeight()) * 0.5f;
    if (pad > 0) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pad);
    ImGui::TextColored(colour, "%s", text);
}

// Reads the lobbies again on every frame, so a row index is valid only against the list as it
// stands now. The caller sets the list scope first, because the count and the rows are read here
// without any scope of their own.
void lobby_table(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t) {
    LauncherLobbyState& l = m->lobby;
    void* ud = t->user_data;
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(14, 3));
    if (ImGui::BeginTable("netplay_lobby_table", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH)) {
        ImGui::TableSetupColumn(T("Lobby"), ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn(T("Players"), ImGuiTableColumnFlags_WidthFixed, 64);
        ImGui::TableSetupColumn(T("Spectators"), ImGuiTableColumnFlags_WidthFixed, 82);
        ImGui::TableSetupColumn(T("Latency"), ImGuiTableColumnFlags_WidthFixed, 64);
        ImGui::TableSetupColumn(T("Join"), ImGuiTableColumnFlags_WidthFixed, 80);
        ImGui::TableHeadersRow();
        // A missing lobby_count callback counts as an empty list and shows the same message row.
        const int count = t->lobby_count ? t->lobby_count(ud) : 0;
        if (count < 1) {
            ImGui::TableNextRow(0, 32);
            ImGui::TableNextColumn();
            centred_text(32, th->text_muted, T("No lobbies yet - host one."));
        }
        for (int i = 0; i < count; ++i) {
            NetplayLobbyRow row{};
            // A row that cannot be read is skipped before PushID and TableNextRow, so it leaves
            // neither a blank row nor an unbalanced ID stack.
            if (!t->lobby_get || !t->lobby_get(ud, i, &row)) continue;
            // The callback fills fixed arrays; forcing the last byte to zero bounds every later
            // read of them as C strings.
            row.id[sizeof row.id - 1] = row.name[sizeof row.name - 1] = row.country[sizeof row.country - 1] =
                0;
            // The row index keeps the identical "##lobby_row" and "##join_row" widget names apart.
            ImGui::PushID(i);
            ImGui::TableNextRow(0, 32);
            ImGui::TableNextColumn();
            // The top of the row is kept because the selectable moves the cursor, and both the
            // name and the Join button are placed relative to it.
            const float top = ImGui::GetCursorPosY();
            // The selectable spans all columns, so a click anywhere in the row selects it.
            // AllowItemOverlap is what lets the Join button, drawn later on top of it, still
            // receive its own clicks.
            if (ImGui::Selectable("##lobby_row", l.np_selected_lobby == i,
                                  ImGuiSelectableFlags_SpanAllColumns |
                                      ImGuiSelectableFlags_AllowItemOverlap |
                                      ImGuiSelectableFlags_AllowDoubleClick,
                                  ImVec2(0, 32))) {
                // The index is stored before np_join_selected runs, since that call takes only the
                // model. The old status is cleared first too, so that whatever the join writes
                // there remains.
                l.np_selected_lobby = i;
                l.np_status[0] = 0;
                if (ImGui::IsMouseDoubleClicked(0)) np_join_selected(m);
            }
            ImGui::SameLine(0, 0);
            ImGui::SetCursorPosY(top + (32 - ImGui::GetTextLineHeight()) * 0.5f);
            np_draw_country_flag(th, row.country);
            // The tags are appended after np_shown has applied its 192 byte limit, so a long lobby
            // name cannot push "[locked]" out of the text.
            std::string name = np_shown(row.name[0] ? row.name : T("Unnamed lobby"), 192);
            if (row.kind == 1) name += "  [PSX-Link]";
            if (row.password_required) name += "  [locked]";
            ImGui::TextUnformatted(name.c_str());
            ImGui::TableNextColumn();
            char text[64];
            snprintf(text, sizeof text, "%d/%d", row.players, row.max_players);
            centred_text(32, th->text, text);
            ImGui::TableNextColumn();
            // Both the permission and a positive capacity are needed; a lobby that allows
            // spectators but has room for 0 shows "No".
            if (row.spectators_allowed && row.spectator_capacity > 0) {
                snprintf(text, sizeof text, "%d/%d", row.spectators, row.spectator_capacity);
                centred_text(32, th->text, text);
            } else {
                centred_text(32, th->text_muted, T("No"));
            }
            ImGui::TableNextColumn();
            // A negative latency means there is no figure to print. Otherwise 42 shows as "42 ms",
            // or as a muted "~42 ms" when it is only an estimate.
            if (row.latency_ms < 0) {
                centred_text(32, th->text_muted, "\xE2\x80\x94");
            } else {
                snprintf(text, sizeof text, row.latency_estimated ? "~%d ms" : "%d ms", row.latency_ms);
                centred_text(32, row.latency_estimated ? th->text_muted : th->text, text);
            }
            ImGui::TableNextColumn();
            const bool allowed = launcher_model_netplay_disc_ok(m);
            // The button is 64 by 24: it is centred across the cell, and 4 below the row top
            // centres it in the 32 high row.
            ImGui::SetCursorPos(
                ImVec2(ImGui::GetCursorPosX() + (ImGui::GetContentRegionAvail().x - 64) * 0.5f, top + 4));
            ImGui::BeginDisabled(!allowed);
            if (ImGui::Button(T("Join##join_row"), ImVec2(64, 24))) {
                l.np_selected_lobby = i;
                l.np_status[0] = 0;
                np_join_selected(m);
            }
            ImGui::EndDisabled();
            if (!allowed && ImGui::IsItemClicked())
                np_copy(l.np_status, T("Mount the supported .cue dump before joining."));
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

// Calls online_count and online_get without checking them, so the caller must have done so;
// draw_netplay does this when it decides whether the column is shown.
void players_online(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t) {
    void* ud = t->user_data;
    const int count = t->online_count(ud);
    ImGui::TextColored(th->accent2, "%s", T("PLAYERS ONLINE"));
    ImGui::SameLine();
    // This number comes straight from online_count, before the loop below leaves out blocked
    // players.
    ImGui::TextColored(th->text_muted, "%d", count);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", T("Players on the lobby server for this game."));
    if (count < 1) {
        ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
        ImGui::TextWrapped("%s", T("Nobody else is online for this game."));
        ImGui::PopStyleColor();
        return;
    }
    // EndTable may only be called when BeginTable returned true, hence the plain return.
    if (!ImGui::BeginTable("netplay_online_table", 2, ImGuiTableFlags_RowBg)) return;
    ImGui::TableSetupColumn(T("Player"), ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn(T("Where"), ImGuiTableColumnFlags_WidthFixed, 72);
    for (int i = 0; i < count; ++i) {
        NetplayOnlinePlayer p{};
        if (!t->online_get(ud, i, &p)) continue;
        p.name[sizeof p.name - 1] = p.account_id[sizeof p.account_id - 1] = 0;
        p.country[sizeof p.country - 1] = p.lobby_name[sizeof p.lobby_name - 1] = 0;
        // Blocked players are left out entirely, while ignored ones stay in the list with a tag.
        // The local player is never filtered, and a player without an account id has nothing to
        // look up.
        if (!p.local && p.account_id[0] && zorvat_moderation_is_blocked(p.account_id)) continue;
        ImGui::PushID(i);
        ImGui::TableNextRow(0, 26);
        ImGui::TableNextColumn();
        np_draw_country_flag(th, p.country);
        const std::string name = np_shown(p.name[0] ? p.name : T("Player"));
        if (p.local) {
            ImGui::TextColored(th->accent2, "%s", name.c_str());
            ImGui::SameLine();
            ImGui::TextColored(th->text_muted, "%s", T("(you)"));
        } else {
            ImGui::TextUnformatted(name.c_str());
            // The menu attaches to the last item drawn, so this must come directly after the name
            // and before the "(ignored)" tag. The null message id leaves out the report entry, as
            // there is no chat line to report.
            np_player_menu(m, th, p.account_id, p.name, nullptr);
            if (p.account_id[0] && zorvat_moderation_is_ignored(p.account_id)) {
                ImGui::SameLine();
                ImGui::TextColored(th->text_muted, "%s", T("(ignored)"));
            }
        }
        ImGui::TableNextColumn();
        if (p.in_lobby) {
            ImGui::TextColored(p.hosting ? th->good : th->text, "%s", T(p.hosting ? "Hosting" : "In lobby"));
            if (p.lobby_name[0] && ImGui::IsItemHovered())
                ImGui::SetTooltip("%s", np_shown(p.lobby_name).c_str());
        } else {
            ImGui::TextColored(th->text_muted, "%s", T("Browsing"));
        }
        ImGui::PopID();
    }
    ImGui::EndTable();
}

} // namespace

// --- The chat panel

void draw_chat_panel(LauncherModel* m, const LauncherTheme* th, const ChatPanelIo& io, const char* id,
                     const char* title, const char* hint, const char* placeholder, const char* unavailable,
                     char (&input)[256], int32_t* last_serial, uint8_t* refocus) {
    // The log is drawn first and the input row under it. input belongs to the caller and keeps its
    // text between frames; last_serial and refocus are optional, and passing null turns off
    // scrolling to new lines and returning the focus after Enter.
    if (!m) return;
    // Panels share the inner names "##chat_log" and "##chat_edit", so each caller needs its own
    // id.
    ImGui::PushID(id);
    if (title && title[0]) {
        ImGui::TextColored(th->accent2, "%s", T(title));
        ImGui::Spacing();
    }
    // The log takes what the input row and a gap of 10 leave over: with 200 available and a 20
    // high frame it gets 170. The floor of 80 keeps it readable in a small window, even if the
    // panel then runs past the space it was given.
    float height = ImGui::GetContentRegionAvail().y - 10 - ImGui::GetFrameHeight();
    if (height < 80) height = 80;
    ImGui::BeginChild("##chat_log", ImVec2(0, height), true);
    ImGui::PushTextWrapPos(0);
    const int count = io.count ? io.count(io.user_data) : 0;
    if (count <= 0) {
        ImGui::TextColored(th->text_muted, "%s", T(hint));
    } else {
        int serial = last_serial ? *last_serial : 0;
        bool read = false;
        for (int i = 0; i < count; ++i) {
            NetplayChatLine line{};
            if (!io.get || !io.get(io.user_data, i, &line)) continue;
            line.sender[sizeof line.sender - 1] = line.message_id[sizeof line.message_id - 1] = 0;
            line.sender_account[sizeof line.sender_account - 1] = line.text[sizeof line.text - 1] = 0;
            // Recorded before the filters below, so notices and lines from ignored senders also
            // count as read. Otherwise a hidden last line would leave the stored serial out of
            // step with the log.
            serial = line.serial;
            read = true;
            const std::string text = np_shown(line.text, 640);
            // Notices have no sender to draw, so they skip the ignore check and the player menu.
            if (line.notice) {
                ImGui::TextColored(th->text_muted, "%s", text.c_str());
                continue;
            }
            // The player's own lines and lines without an account id are always shown.
            if (!line.from_local && line.sender_account[0] &&
                zorvat_moderation_is_ignored(line.sender_account))
                continue;
            ImGui::PushID(i);
            ImGui::TextColored(line.from_local ? th->good : th->accent, "%s",
                               np_shown(line.sender[0] ? line.sender : "?").c_str());
            // Attached to the sender's name, with the message id that lets the menu offer a
            // report.
            if (!line.from_local) np_player_menu(m, th, line.sender_account, line.sender, line.message_id);
            ImGui::SameLine(0, 6);
            ImGui::TextUnformatted(text.c_str());
            ImGui::PopID();
        }
        // Scrolls only when the last line read differs from the one seen before, so a player
        // reading back is left in place until something new arrives. The read flag keeps a frame
        // in which every get failed from counting as a change.
        if (read && last_serial && serial != *last_serial) {
            ImGui::SetScrollHereY(1.0f);
            *last_serial = serial;
        }
    }
    ImGui::PopTextWrapPos();
    ImGui::EndChild();

    // The focus call applies to the next widget, so it has to stand before the input. Pressing
    // Enter ends editing in ImGui; the flag set below brings the cursor back on the next frame.
    if (refocus && *refocus) {
        ImGui::SetKeyboardFocusHere();
        *refocus = 0;
    }
    // The 80 held back are the gap of 8 and the Send button's 72.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 80);
    const bool enter = ImGui::InputTextWithHint(
        "##chat_edit", T(placeholder), input, sizeof input,
        ImGuiInputTextFlags_EnterReturnsTrue | kImGuiCompatCallbackEdit, emoji_input_callback);
    if (enter && refocus) *refocus = 1;
    ImGui::SameLine(0, 8);
    const bool send = ImGui::Button(T("Send"), ImVec2(72, 0));
    if (enter || send) {
        // Trims spaces and tabs at both ends without touching the input: "  hi " gives a start at
        // "h" and a length of 2. A message of blanks only has length 0 and is not sent.
        const char* start = input;
        while (*start == ' ' || *start == '\t')
            ++start;
        size_t length = strlen(start);
        while (length && (start[length - 1] == ' ' || start[length - 1] == '\t'))
            --length;
        if (length) {
            // The conversion works on copies, so the input still holds what was typed if sending
            // fails. The later buffers are larger because the converted text may need more bytes
            // than the input did.
            char display[256];
            snprintf(display, sizeof display, "%.*s", int(length), start);
            char from_atlas[1024], text[1024];
            emoji_from_atlas(display, from_atlas, sizeof from_atlas);
            emoji_restore(from_atlas, text);
            // Zero means sent, and only then is the input emptied. Any other result, including a
            // missing send callback, keeps the text for another try and puts the reason in the
            // lobby status.
            const int result = io.send ? io.send(io.user_data, text) : 1;
            if (result == 0)
                input[0] = 0;
            else
                np_copy(m->lobby.np_status, T(unavailable));
        }
    }
    ImGui::PopID();
}

// --- The browser

void draw_netplay(LauncherModel* m, const LauncherTheme* th) {
    // The order here matters: anything that can leave the page comes before the layout, and the
    // poll comes before the reads that depend on it.
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (!t) return;
    LauncherLobbyState& l = m->lobby;
    void* ud = t->user_data;
    const bool lan = l.np_mode == 1;
    // Checked on every frame, so losing the sign-in while browsing also leads back to the sign-in
    // page. A missing signin_state callback counts as not signed in; LAN, mode 1, is not affected.
    if (l.np_mode == 2 && (!t->signin_state || t->signin_state(ud) != 2)) {
        launcher_model_set_view(m, kViewSignIn);
        return;
    }
    np_display_size_combo(m);
    // Runs once, on the first visit that gets this far. It stands before the list request so that
    // a saved lobby address is set before anything connects. The flag is raised first, so a load
    // that fails is not repeated on each frame.
    if (!g_np_network_settings_loaded) {
        g_np_network_settings_loaded = true;
        if (np_load_network_settings(m) && l.lobby_url[0] && t->set_lobby_url)
            t->set_lobby_url(ud, l.lobby_url);
        if (t->browser_open_a) t->browser_open_a(ud, 1);
        if (t->browser_open_b) t->browser_open_b(ud, 1);
        np_refresh_host_ip(m);
    }
    // name_prompted stops the window from reopening on every frame. Cancelling it without a name
    // clears the flag again, so the next visit asks once more.
    if (!np_effective_name(m)[0] && !l.name_modal_open && !l.name_prompted) {
        l.name_prompted = 1;
        np_open_name_modal(m);
    }
    // Other pages set np_listing to 0 to ask for a fresh list. The selection is dropped along with
    // it, because an index from the old list could point at another lobby.
    if (!l.np_listing) {
        if (lan) {
            if (t->set_list_scope) t->set_list_scope(ud, 1);
            if (t->request_lobby_list) t->request_lobby_list(ud);
            l.np_listing = 1;
            l.np_status[0] = 0;
        } else {
            np_connect_and_list(m);
        }
        l.np_selected_lobby = -1;
    }
    if (t->poll) t->poll(ud);
    np_ingest_last_error(m, t);
    if (t->match_ready && t->match_ready(ud)) np_try_launch(m);
    // Once an exit is requested, the rest of the page is not drawn.
    if (m->exit_request) return;

    const bool connected = t->is_connected && t->is_connected(ud);
    const bool connecting = t->is_connecting && t->is_connecting(ud);
    if (connected && strncmp(l.np_status, "Connecting", 10) == 0) l.np_status[0] = 0;
    if (!connected && !connecting && l.np_listing && strncmp(l.np_status, "Connecting", 10) == 0)
        np_copy(l.np_status, T("Could not reach lobby server."));

    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // The players column takes 300 plus a gap of 20, so at the minimum width of 880 the list still
    // has 560.
    const bool players = !lan && t->online_count && t->online_get && avail.x >= 880;
    const bool chat = !lan && t->server_chat_send && t->server_chat_count && t->server_chat_get && connected;
    const float spacing = ImGui::GetStyle().ItemInnerSpacing.y * 2;
    // The gap is at least 10: an inner spacing of 4 gives 8, so 10 is used and the Dummy above the
    // chat adds the missing 2.
    const float gap = spacing > 10 ? spacing : 10;
    float list_height = 0;
    // With 600 available and a gap of 10, the list gets 358 and the chat its 230. At 430 or less
    // the height stays 0, which ImGui takes as all the remaining space.
    if (chat && avail.y > 430) list_height = avail.y - 230 - gap - 2;
    const float list_width = players ? avail.x - 300 - 20 : 0;

    ImGui::BeginChild("netplay_lobbies", ImVec2(list_width, list_height));
    ImGui::TextColored(th->accent2, "%s", T("LOBBIES"));
    if (l.np_status[0]) ImGui::TextColored(th->warn, "%s", l.np_status);
    np_push_blocks(m);
    // Set on each frame before the table is read: 1 for LAN, 2 for the online list.
    if (t->set_list_scope) t->set_list_scope(ud, lan ? 1 : 2);
    lobby_table(m, th, t);
    ImGui::EndChild();
    if (players) {
        ImGui::SameLine(0, 20);
        ImGui::BeginChild("netplay_online", ImVec2(300, list_height));
        players_online(m, th, t);
        ImGui::EndChild();
    }
    if (chat) {
        ImGui::Dummy(ImVec2(0, gap - spacing));
        ImGui::BeginChild("netplay_server_chat", ImVec2(0, 230));
        // Filled by position: user data, send, count, get.
        ChatPanelIo io{ud, t->server_chat_send, t->server_chat_count, t->server_chat_get};
        draw_chat_panel(
            m, th, io, "server_chat", "SERVER CHAT",
            "Everyone online for this game sees this \xE2\x80\x94 no history, only what is said while "
            "you are here.",
            "Message everyone playing this game\xE2\x80\xA6", "Server chat is not available right now.",
            l.server_chat_input, &l.server_chat_serial, &l.server_chat_refocus);
        ImGui::EndChild();
    }
}
