// The netplay dialogs the view router draws every frame: "Host Lobby" that creates a room, "Automatch" and
// "Match found" with the queue join, and "Report Message" from the player menu.
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/services/launcher_udp_port.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"

// The key is what a report sends; the label is only shown, translated. The report dialog stores an
// index into this array and has its bounds, 7 and 6, written out, so a change in length must be
// made there too.
const NetplayReportReason kReasons[7] = {
    {"harassment", "Harassment"},
    {"hate_speech", "Hate speech"},
    {"threats", "Threats"},
    {"sexual_content", "Sexual content"},
    {"spam", "Spam"},
    {"cheating_claim", "Cheating claim"},
    {"other", "Something else"},
};

namespace {

const char* T(const char* text) {
    return launcher_i18n_text(text);
}

int clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

// The wrap position is measured from the window's edge, so the cursor is added to make width count
// from where the text starts. The text is passed as an argument, so a percent sign in it prints as
// it is.
void wrapped_at(float width, const ImVec4& colour, const char* text) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

// Must come right before the window it places. The position applies only when that window appears,
// so a dialog the user has dragged stays where it was put.
void centre_next() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
}

void set_status(LauncherModel* m, const char* text) {
    np_copy(m->lobby.host_create_status, text);
}

// The players a room of this kind seats: 2..8, and no more than the room's maximum.
int clamped_players(const LauncherModel* m, int players, bool lan_only) {
    // The room's maximum is applied last and so wins: 10 players become 8, and then 4 if the room
    // seats 4.
    players = clamp(players, 2, 8);
    const int most = launcher_model_netplay_room_max_players(m, lan_only);
    return players > most ? most : players;
}

// Hands the lobby's current values to the callbacks. create_lobby calls it before the room is
// created, so the room starts with the settings held in the lobby state.
void send_match_settings(LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t) {
    void* ud = t->user_data;
    if (t->set_rollback) t->set_rollback(ud, m->lobby.rollback);
    if (t->set_prediction) t->set_prediction(ud, m->lobby.prediction);
    if (t->set_input_delay) t->set_input_delay(ud, m->lobby.input_delay);
}

// Where the game can link consoles, the lobby type fixes the player count and the count box is
// only a display. Otherwise the host picks a count, within the room's maximum.
void host_kind_and_players(LauncherModel* m, const LauncherTheme* th,
                           const ZorvatLauncherCNetplayCallbacks* t) {
    LauncherLobbyState& l = m->lobby;
    void* ud = t->user_data;
    const bool kinds = t->link_capable && t->link_capable(ud) != 0;
    bool link = false;
    if (kinds) {
        // The kind is read from the callback on each frame and not kept here. A new choice goes
        // through set_lobby_kind, and the texts and player count follow it on the next frame.
        link = t->lobby_kind && t->lobby_kind(ud) == 1;
        const char* names[2] = {"Standard \xE2\x80\x94 1 console, 2 players",
                                "PSX-Link \xE2\x80\x94 2 consoles, 4 players"};
        ImGui::TextColored(th->text_muted, "%s", T("Lobby Type"));
        ImGui::SetNextItemWidth(220);
        if (ImGui::BeginCombo("##host_lobby_kind", T(names[link ? 1 : 0]))) {
            for (int kind = 0; kind < 2; ++kind)
                if (ImGuiCompat::Selectable(T(names[kind]), (kind == 1) == link) && t->set_lobby_kind)
                    t->set_lobby_kind(ud, kind);
            ImGui::EndCombo();
        }
        if (link) {
            ImGui::SameLine();
            ImGui::TextColored(th->text_muted, "%s", T("P1/P2 on console A, P3/P4 on console B"));
        }
        // Rewritten on every frame, so a count left from another kind of room can't survive: 4 for
        // a link, 2 for a standard lobby.
        l.host_players = link ? 4 : 2;
    }
    // Two maxima are needed: the one for the kind of room being made limits the list, and the
    // online one is only for the note below.
    const int most = launcher_model_netplay_room_max_players(m, l.host_lan_only);
    const int online = launcher_model_netplay_room_max_players(m, 0);
    // Clamped again on each frame, so a count chosen under a higher maximum drops as soon as a
    // lower one applies.
    l.host_players = clamped_players(m, l.host_players, l.host_lan_only);
    // With a maximum below 3 the only possible count is 2, so there is nothing to choose.
    const bool disabled = kinds || most < 3;
    ImGui::TextColored(th->text_muted, "%s", T("Max Players"));
    ImGui::SetNextItemWidth(140);
    ImGui::BeginDisabled(disabled);
    char preview[16];
    snprintf(preview, sizeof preview, "%d", l.host_players);
    if (ImGui::BeginCombo("##host_max_players", preview)) {
        for (int n = 2; n <= (most < 8 ? most : 8); ++n) {
            char label[16];
            snprintf(label, sizeof label, "%d", n);
            if (!ImGuiCompat::Selectable(label, n == l.host_players)) continue;
            l.host_players = n;
            if (t->set_room_players) {
                // The answer can change rollback for the new count: 0 turns it off, a positive
                // value turns it on, and a negative one leaves it as it was.
                const int answer = t->set_room_players(ud, n);
                if (answer >= 0) l.rollback = answer != 0;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    char note[96];
    // Shown only when going online would seat more players, for example 2 on LAN against 4 online.
    // The second sentence has no SameLine and so falls on its own line.
    if (l.host_lan_only && !kinds && most < online) {
        ImGui::SameLine();
        snprintf(note, sizeof note, "(LAN / Direct IP rooms are %d-player)", most);
        ImGui::TextColored(th->text_muted, "%s", note);
        snprintf(note, sizeof note, "Host online for up to %d players.", online);
        ImGui::TextColored(th->text_muted, "%s", note);
    } else if (disabled) {
        ImGui::SameLine();
        ImGui::TextColored(
            th->text_muted, "%s",
            T(kinds ? (link ? "(set by lobby type)" : "(one console seats 2)") : "(this game is 2-player)"));
    }
}

// Shows the address and port that the room will advertise. Changes are saved as they are made, not
// when the lobby is created.
void host_address_row(LauncherModel* m, const LauncherTheme* th) {
    LauncherLobbyState& l = m->lobby;
    // EndTable may only be called when BeginTable returned true, hence the early return.
    if (!ImGui::BeginTable("##host_lan_conn", 2)) return;
    ImGui::TableSetupColumn("ip", ImGuiTableColumnFlags_WidthFixed, 300);
    ImGui::TableSetupColumn("port", ImGuiTableColumnFlags_WidthFixed, 120);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextColored(th->text_muted, "%s", T("Advertised IP Address"));
    ImGui::TableNextColumn();
    ImGui::TextColored(th->text_muted, "%s", T("Port"));
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-1);
    // With no address or just one there is nothing to pick, so the text is shown read-only.
    if (l.host_address_count < 2) {
        ImGui::InputText("##host_ip", l.host_address, sizeof l.host_address, ImGuiInputTextFlags_ReadOnly);
    } else {
        auto label_of = [](const NetplayHostAddress& a) {
            return a.label[0] ? std::string(a.address) + " (" + a.label + ")" : std::string(a.address);
        };
        // If the current address is not in the list, the first entry is shown as selected, but
        // host_address itself doesn't change until the user picks one.
        int current = 0;
        for (int i = 0; i < l.host_address_count; ++i)
            if (strcmp(l.host_addresses[i].address, l.host_address) == 0) {
                current = i;
                break;
            }
        if (ImGui::BeginCombo("##host_ip", label_of(l.host_addresses[current]).c_str())) {
            for (int i = 0; i < l.host_address_count; ++i) {
                ImGui::PushID(i);
                if (ImGuiCompat::Selectable(label_of(l.host_addresses[i]).c_str(), i == current)) {
                    np_copy(l.host_address, l.host_addresses[i].address);
                    // The choice is also kept as the preferred address and saved at once, so it is
                    // remembered even if the dialog is cancelled.
                    np_copy(l.preferred_address, l.host_addresses[i].address);
                    np_save_network_settings(m);
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    }
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-1);
    // The decimal filter still lets through signs and dots, so the dialog checks the text with
    // np_valid_port before it enables the create button.
    ImGui::InputText("##host_port", l.host_port, sizeof l.host_port, ImGuiInputTextFlags_CharsDecimal);
    // Saved when the edit ends rather than on each keystroke, so half-typed ports are not written.
    if (ImGui::IsItemDeactivatedAfterEdit()) np_save_network_settings(m);
    ImGui::EndTable();
}

// The endpoint of a new room, after the free-port search of an online room; false with the status set.
bool host_endpoint(LauncherModel* m, char (&endpoint)[96], std::string* port_text) {
    // The endpoint is passed as a reference to an array of 96, so sizeof gives its full size here
    // and not that of a pointer.
    const LauncherLobbyState& l = m->lobby;
    *port_text = l.host_port[0] ? l.host_port : "7777";
    snprintf(endpoint, sizeof endpoint, "%s:%s", l.host_address[0] ? l.host_address : "127.0.0.1",
             port_text->c_str());
    char text[160];
    if (!l.host_lan_only) {
        // An online room may move to another port: the search starts from the one entered, and a
        // negative result means none was found.
        const int free_port = launcher_udp_find_free_port(launcher_endpoint_port(endpoint), 32);
        if (free_port < 0) {
            snprintf(text, sizeof text, "No free UDP port near %s. Try again.", port_text->c_str());
            set_status(m, text);
            return false;
        }
        // Only the endpoint gets the port that was found. port_text keeps the number the user
        // entered, which is what the error texts quote.
        launcher_endpoint_set_port(endpoint, sizeof endpoint, free_port);
    } else if (!launcher_udp_port_available(launcher_endpoint_port(endpoint))) {
        snprintf(text, sizeof text, "Port %s is already in use. Choose a different port for this LAN lobby.",
                 port_text->c_str());
        set_status(m, text);
        return false;
    }
    return true;
}

// Runs from the cheapest check to the creation itself. Every early return leaves the dialog open,
// with its fields intact for another try.
void create_lobby(LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t) {
    LauncherLobbyState& l = m->lobby;
    void* ud = t->user_data;
    // An empty name isn't checked, because it is replaced by "Netplay Lobby" below. A refusal goes
    // to the name's own error line, not to the general status.
    if (l.host_lobby_name[0] && t->name_refused && t->name_refused(ud, l.host_lobby_name)) {
        np_copy(l.host_name_error, T("That lobby name can't be used. Please rename the lobby."));
        return;
    }
    if (!launcher_model_netplay_disc_ok(m)) {
        set_status(m, T("Disc TOC not valid for netplay."));
        return;
    }
    if (!t->create_lobby) return;
    // Only an online room needs the lobby server, so a LAN room is created without this step.
    if (!l.host_lan_only) np_connect_and_list(m);
    char endpoint[96];
    std::string port_text;
    if (!host_endpoint(m, endpoint, &port_text)) return;
    const char* name = l.host_lobby_name[0] ? l.host_lobby_name : "Netplay Lobby";
    // Clamped once more just before use, so the count passed on fits the room even if the limits
    // changed after the list was drawn.
    l.host_players = clamped_players(m, l.host_players, l.host_lan_only);
    send_match_settings(m, t);
    const int result =
        t->create_lobby(ud, name, endpoint, l.host_password, &m->settings, l.host_lan_only, l.host_players);
    if (result != 0) {
        char text[160];
        // A port can be taken between the check in host_endpoint and this call. Result -4
        // therefore gets the same two texts as that check, by kind of room.
        if (result == -4 && l.host_lan_only)
            snprintf(text, sizeof text,
                     "Port %s is already in use. Choose a different port for this LAN lobby.",
                     port_text.c_str());
        else if (result == -4)
            snprintf(text, sizeof text, "No free UDP port near %s. Try again.", port_text.c_str());
        else
            snprintf(text, sizeof text, "%s", T("Could not create lobby."));
        set_status(m, text);
        return;
    }
    // Writes back the port really used. If 7777 was entered and the search settled on 7779, the
    // field and the saved settings now hold 7779.
    snprintf(l.host_port, sizeof l.host_port, "%d", launcher_endpoint_port(endpoint));
    np_copy(l.np_lan_endpoint, endpoint);
    np_copy(l.preferred_address, l.host_address);
    np_save_network_settings(m);
    l.np_room_players = l.host_players;
    m->lobby.host_create_status[0] = 0;
    // A LAN-only room is always a LAN session. An online one becomes a LAN session only if
    // is_connected exists and answers 0; without that callback it counts as online.
    l.np_lan_session = l.host_lan_only ? 1 : (t->is_connected && t->is_connected(ud) == 0 ? 1 : 0);
    l.host_modal_open = 0;
    // Closes the popup being drawn, so this function has to be called between the Host Lobby
    // dialog's begin and end.
    ImGui::CloseCurrentPopup();
}

// The offer of the queue's match, in states 2 and 3.
void match_found(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t) {
    // The popup follows the queue's state: it opens when state 2 or 3 is first seen and closes
    // once the state is neither, whatever caused the change.
    LauncherLobbyState& l = m->lobby;
    void* ud = t->user_data;
    const int state = t->automatch_state ? t->automatch_state(ud) : 0;
    if (state != 2 && state != 3) {
        l.match_found_shown = 0;
        // A popup can only be closed from inside itself, so it is begun once more just to close
        // it.
        if (ImGui::BeginPopupModal("Match found", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        return;
    }
    // The flag makes this open once per offer. Going from state 2 to 3 keeps the same popup, and
    // leaving both states resets the flag for the next offer.
    if (!l.match_found_shown) {
        l.match_found_shown = 1;
        ImGui::OpenPopup("Match found");
    }
    centre_next();
    if (!ImGui::BeginPopupModal("Match found", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    NetplayMatchOffer offer{};
    const bool have = t->match_offer_get && t->match_offer_get(ud, &offer) != 0;
    std::string who = T("the other player");
    int seconds = 0;
    if (have) {
        // The offer is filled by a callback, so its texts are terminated here before any of them
        // is read.
        offer.opponent[sizeof offer.opponent - 1] = offer.handle[sizeof offer.handle - 1] = 0;
        offer.country[sizeof offer.country - 1] = offer.queue_label[sizeof offer.queue_label - 1] = 0;
        np_draw_country_flag(th, offer.country);
        ImGui::TextUnformatted(np_shown(offer.opponent[0] ? offer.opponent : T("Opponent")).c_str());
        if (offer.handle[0]) {
            ImGui::SameLine();
            ImGui::TextColored(th->text_muted, "@%s", np_shown(offer.handle).c_str());
        }
        if (offer.queue_label[0]) ImGui::Text("Queue: %s", np_shown(offer.queue_label).c_str());
        // A negative latency means there is no estimate; 0 is shown as a real value.
        if (offer.latency_ms < 0)
            ImGui::TextColored(th->text_muted, "%s", T("Estimated latency: unknown"));
        else
            ImGui::TextColored(th->text_muted, "Estimated latency: ~%d ms", offer.latency_ms);
        if (offer.opponent[0]) who = offer.opponent;
        seconds = offer.seconds_left;
    } else {
        ImGui::TextUnformatted(T("An opponent is ready."));
    }
    // In state 3 the user has accepted and waits for the opponent, so there are no buttons. State
    // 2 shows the countdown and asks for the answer.
    if (state == 3) {
        ImGui::TextColored(th->accent2, "Waiting for %s to accept...", np_shown(who.c_str()).c_str());
        ImGui::TextColored(th->text_muted, "%s",
                           T("If they decline you go back to the front of the queue, not the back."));
    } else {
        ImGui::TextColored(seconds <= 5 ? th->warn : th->text, "Auto-declines in %ds", seconds);
        // The buttons only send the answer, 1 to accept and 0 to decline. The popup stays until
        // the reported state changes.
        if (ImGui::Button(T("Accept"), ImVec2(140, 34)) && t->answer_offer) t->answer_offer(ud, 1);
        ImGui::SameLine();
        if (ImGui::Button(T("Decline"), ImVec2(140, 34)) && t->answer_offer) t->answer_offer(ud, 0);
        ImGui::TextColored(th->text_muted, "%s",
                           T("Declining or letting this lapse puts you on a short queue cooldown."));
    }
    ImGui::EndPopup();
}

} // namespace

// --- Host Lobby

void draw_netplay_host_modal(LauncherModel* m, const LauncherTheme* th) {
    // host_modal_open is the request to show the dialog, while ImGui keeps its own open state. The
    // lines below bring the two together on each frame, in both directions.
    if (!m) return;
    LauncherLobbyState& l = m->lobby;
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (l.host_modal_open && t && !ImGui::IsPopupOpen("Host Lobby")) ImGui::OpenPopup("Host Lobby");
    centre_next();
    ImGui::SetNextWindowSize(ImVec2(520, 0), ImGuiCond_Appearing);
    if (!ImGui::BeginPopupModal("Host Lobby", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        // Clearing the status while the dialog is closed keeps an old error from showing the next
        // time it opens.
        m->lobby.host_create_status[0] = 0;
        return;
    }
    // Handles the flag being cleared elsewhere, or the callback table going away, while the popup
    // is still open.
    if (!t || !l.host_modal_open) {
        l.host_modal_open = 0;
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    ImGui::TextColored(th->text_muted, "%s", T("Lobby name"));
    ImGui::SetNextItemWidth(430);
    // Any edit drops the refusal, since it was about the previous name. Otherwise the error stays
    // visible under the field.
    if (ImGui::InputText("##host_lobby_name", l.host_lobby_name, sizeof l.host_lobby_name))
        l.host_name_error[0] = 0;
    else if (l.host_name_error[0])
        wrapped_at(430, th->warn, l.host_name_error);
    host_kind_and_players(m, th, t);
    // Spectators are offered only for online rooms, and only when the setting can be both read and
    // changed.
    if (t->spectators_allowed && t->set_spectators_allowed && !l.host_lan_only) {
        bool allowed = t->spectators_allowed(t->user_data) != 0;
        if (ImGui::Checkbox(T("Allow Spectators"), &allowed))
            t->set_spectators_allowed(t->user_data, allowed);
        ImGui::SameLine();
        ImGui::TextColored(th->text_muted, "up to %d, on top of the players", 4);
    }
    host_address_row(m, th);
    ImGui::TextColored(th->text_muted, "%s", T("Password (optional)"));
    ImGui::SetNextItemWidth(430);
    ImGui::InputText("##host_password", l.host_password, sizeof l.host_password,
                     ImGuiInputTextFlags_Password);

    if (ImGui::Button(T("Cancel"), ImVec2(120, 0))) {
        l.host_modal_open = 0;
        m->lobby.host_create_status[0] = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    const bool disc_ok = launcher_model_netplay_disc_ok(m);
    // The address field can also hold one of these two status words in place of an address, and a
    // room can't be created with either.
    const bool address_ok = l.host_address[0] && strcmp(l.host_address, "Unavailable") != 0 &&
                            strcmp(l.host_address, "Detecting...") != 0;
    const bool enabled = np_valid_port(l.host_port) && address_ok && disc_ok;
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(T("Create Lobby"), ImVec2(150, 0));
    ImGui::EndDisabled();
    // Tested after EndDisabled, but it still refers to the button, the last item drawn. The button
    // is disabled in exactly this case, so the hover test has to allow disabled items.
    if (!disc_ok && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", T("Mount the supported .cue dump for netplay."));
    // Called before the status line is drawn, so an error set by create_lobby shows in the same
    // frame.
    if (pressed && enabled) create_lobby(m, t);
    if (m->lobby.host_create_status[0]) wrapped_at(430, th->warn, m->lobby.host_create_status);
    ImGui::EndPopup();
}

// --- Automatch

bool np_automatch_queue(LauncherModel* m, const char* queue) {
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (!t || !t->join_queue) return false;
    // A null queue is sent as an empty id. A non-zero answer is a failure, and the reason from
    // automatch_message is preferred over the general text.
    if (t->join_queue(t->user_data, queue ? queue : "") != 0) {
        char message[160];
        np_copy(message, t->automatch_message ? t->automatch_message(t->user_data) : nullptr);
        np_copy(m->lobby.np_status, message[0] ? message : T("Could not join the automatch queue."));
        return false;
    }
    // Success clears the status, so the error of an earlier attempt doesn't linger.
    m->lobby.np_status[0] = 0;
    return true;
}

// Automatch is supported when the table has its slots, and offered when the lobby server says so.
void np_automatch_state(LauncherModel*, const ZorvatLauncherCNetplayCallbacks* t, LauncherAutomatchState* s) {
    if (!s) return;
    *s = {};
    // Returning here leaves everything zeroed, so supported is false. Offered and state are both
    // required; the time and the number waiting are optional and read as 0.
    if (!t || !t->automatch_offered || !t->automatch_state) return;
    void* ud = t->user_data;
    s->supported = true;
    s->server_offers = t->automatch_offered(ud) != 0;
    s->state = t->automatch_state(ud);
    s->seconds = t->queue_seconds ? t->queue_seconds(ud) : 0;
    s->waiting = t->queue_waiting ? t->queue_waiting(ud) : 0;
    if (s->seconds < 0) s->seconds = 0;
}

// Does nothing without a table or a leave_queue slot, so callers need not check for support first.
void np_automatch_leave(LauncherModel*, const ZorvatLauncherCNetplayCallbacks* t) {
    if (t && t->leave_queue) t->leave_queue(t->user_data);
}

// Draws two separate popups: the queue picker, shown on request, and the match offer, which
// depends only on the queue's state.
void draw_netplay_automatch_modal(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (!t) return;
    LauncherLobbyState& l = m->lobby;
    void* ud = t->user_data;
    if (l.automatch_open && !ImGui::IsPopupOpen("Automatch")) ImGui::OpenPopup("Automatch");
    centre_next();
    if (ImGui::BeginPopupModal("Automatch", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 460);
        ImGui::TextWrapped("%s", T("Pick a queue. The server owns these settings for the whole match -- both "
                                   "players agreed to them by queueing here, so neither side can change them "
                                   "once a pair is found."));
        ImGui::PopTextWrapPos();
        const int count = t->queue_count ? t->queue_count(ud) : 0;
        // A table without queue_count gives a count of 0, so the warning covers that case too.
        if (!t->queue_count || count == 0)
            ImGui::TextColored(th->warn, "%s", T("This server has no automatch queues."));
        for (int i = 0; i < count && t->queue_get; ++i) {
            NetplayQueueRow q{};
            if (!t->queue_get(ud, i, &q)) continue;
            // Termination is forced on all four texts before they are shown or, for the id, sent
            // back.
            q.id[sizeof q.id - 1] = q.label[sizeof q.label - 1] = 0;
            q.description[sizeof q.description - 1] = q.release[sizeof q.release - 1] = 0;
            // Queues may share a label, so the index keeps their buttons apart.
            ImGui::PushID(i);
            if (ImGui::Button(np_shown(q.label[0] ? q.label : q.id).c_str(), ImVec2(280, 34))) {
                // The picker closes whether or not the join worked. On failure the reason is in
                // np_status, outside this dialog.
                np_automatch_queue(m, q.id);
                l.automatch_open = 0;
                ImGui::CloseCurrentPopup();
            }
            if (q.description[0]) ImGui::TextColored(th->text_muted, "%s", np_shown(q.description).c_str());
            if (q.release[0]) ImGui::TextColored(th->text_muted, "Release %s", np_shown(q.release).c_str());
            ImGui::Spacing();
            ImGui::PopID();
        }
        if (ImGui::Button(T("Cancel"), ImVec2(120, 0))) {
            l.automatch_open = 0;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    // Runs on every frame and outside the picker's block, because an offer comes after the picker
    // has closed.
    match_found(m, th, t);
}

// --- Report Message

void draw_netplay_report_modal(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    LauncherLobbyState& l = m->lobby;
    // Opened from the flag, so another part of the interface can request the dialog by filling in
    // the report fields and setting it.
    if (l.report_open && !ImGui::IsPopupOpen("Report Message")) ImGui::OpenPopup("Report Message");
    centre_next();
    ImGui::SetNextWindowSize(ImVec2(520, 0), ImGuiCond_Appearing);
    if (!ImGui::BeginPopupModal("Report Message", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextColored(th->text_muted, "%s", T("Reporting a message from"));
    ImGui::TextUnformatted(np_shown(l.report_name).c_str());
    // Must come before the first use of kReasons below: an index outside 0 to 6 falls back to the
    // first reason.
    if (l.report_reason < 0 || l.report_reason > 6) l.report_reason = 0;
    ImGui::TextColored(th->text_muted, "%s", T("Reason"));
    ImGui::SetNextItemWidth(260);
    if (ImGui::BeginCombo("##report_reason", T(kReasons[l.report_reason].label))) {
        for (int i = 0; i < 7; ++i)
            if (ImGuiCompat::Selectable(T(kReasons[i].label), i == l.report_reason)) l.report_reason = i;
        ImGui::EndCombo();
    }
    ImGui::TextColored(th->text_muted, "%s", T("Anything to add (optional)"));
    ImGui::SetNextItemWidth(460);
    ImGui::InputTextWithHint("##report_note", T("What happened, in a sentence"), l.report_note,
                             sizeof l.report_note);
    wrapped_at(460, th->text_muted,
               T("The server already has the message and records its own copy, along with a little of the "
                 "conversation around it. Nothing is sent from here except the reason and your note."));
    if (l.report_error[0]) ImGui::TextColored(th->warn, "%s", l.report_error);
    if (ImGui::Button(T("Cancel"), ImVec2(120, 0))) {
        l.report_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    // Sending needs both the callback and a message id. Without either the button is greyed out,
    // but the dialog can still be cancelled.
    const bool can_send = t && t->report_message && l.report_message_id[0];
    ImGui::BeginDisabled(!can_send);
    if (ImGui::Button(T("Send Report"), ImVec2(150, 0)) && can_send) {
        char id[40];
        np_copy(id, l.report_message_id);
        // The callback takes a list of ids with a count; this dialog reports a single message, so
        // the list has one entry.
        const char* ids[1] = {id};
        // On failure the dialog stays open with the reason and note kept, so the user can try
        // again.
        if (t->report_message(t->user_data, ids, 1, kReasons[l.report_reason].key, l.report_note) != 0) {
            np_copy(l.report_error, T("Could not send the report. Are you still connected?"));
        } else {
            l.report_open = 0;
            // The confirmation goes to the page's status line, because the dialog closes in this
            // same step.
            np_copy(l.np_status, T("Report sent to the moderation queue."));
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::EndDisabled();
    ImGui::EndPopup();
}
