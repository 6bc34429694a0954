// The netplay commands of the launcher's script driver ("netplay:CMD"): each answers 1 done, 0 not yet (the
// driver asks again next frame) or -1 failed, and the host, room and start steps print a "[dbg]" line on
// standard error for the scripts that check them.
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_udp_port.h"

namespace {

// A whole decimal number within low..high; anything else (empty, a sign, trailing characters) is none.
bool number(const char* text, int low, int high, int* out) {
    // Null or empty text is refused, so "wait-chat=" with nothing after it fails instead of
    // counting as zero.
    if (!text || !text[0]) return false;
    long value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        // Tested after each digit, so value is at most high before the next multiplication and
        // cannot overflow. With high 64, "640" passes at 6 and 64 and stops at 640.
        if (value > high) return false;
    }
    if (value < low) return false;
    *out = int(value);
    return true;
}

// The result points into command itself. An empty argument still matches: "host=" yields a pointer
// to the terminator, not null, and host() then refuses it by its length.
const char* after(const char* command, const char* prefix) {
    const size_t n = strlen(prefix);
    return strncmp(command, prefix, n) == 0 ? command + n : nullptr;
}

// The largest round trip among the other members and how many there are.
void peers(const ZorvatLauncherCNetplayCallbacks* t, int* count, int* largest) {
    *count = *largest = 0;
    // member_count is called unchecked, so the caller tests it first, as "wait-rtt=" does. Without
    // member_get the loop does not run and both results stay 0.
    const int members = t->member_count(t->user_data);
    for (int i = 0; i < members && t->member_get; ++i) {
        NetplayMemberRow row{};
        if (!t->member_get(t->user_data, i, &row) || row.local) continue;
        ++*count;
        if (row.ping_ms > *largest) *largest = row.ping_ms;
    }
}

// -1 stands for a backend that cannot report its delay, which keeps it apart from a real delay of
// 0 in the "[dbg]" lines.
int backend_delay(const ZorvatLauncherCNetplayCallbacks* t) {
    return t->get_input_delay ? t->get_input_delay(t->user_data) : -1;
}

int host(LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t, const char* endpoint) {
    LauncherLobbyState& l = m->lobby;
    void* ud = t->user_data;
    const size_t length = strlen(endpoint);
    if (!t->create_lobby || length == 0 || length > 95 || !launcher_model_netplay_disc_ok(m)) return -1;
    // Tested before any setting reaches the backend, so a port in use fails the command with
    // nothing changed.
    if (!launcher_udp_port_available(launcher_endpoint_port(endpoint))) return -1;
    // Rollback, prediction and delay are handed over before create_lobby, so they are in place
    // when the room comes into being.
    if (t->set_rollback) t->set_rollback(ud, l.rollback);
    if (t->set_prediction) t->set_prediction(ud, l.prediction);
    if (t->set_input_delay) t->set_input_delay(ud, l.input_delay);
    // The wish is brought into 2..8 first and then cut to the room's own maximum, which has the
    // last word: 12 becomes 8, and 4 if the room holds 4.
    int players = l.host_players < 2 ? 2 : l.host_players > 8 ? 8 : l.host_players;
    const int most = launcher_model_netplay_room_max_players(m, 1);
    l.host_players = players > most ? most : players;
    // Zero is success here. On failure the function leaves before the view and the session fields
    // change, though host_players keeps its clamped value.
    if (t->create_lobby(ud, "Native LAN check", endpoint, "", &m->settings, 1, l.host_players) != 0)
        return -1;
    l.np_listing = 0;
    l.np_mode = 1;
    l.np_status[0] = 0;
    launcher_model_set_view(m, kViewNetplay);
    l.np_room_players = l.host_players;
    l.np_lan_session = 1;
    l.host_lan_only = 1;
    np_copy(l.np_lan_endpoint, endpoint);
    fprintf(stderr, "[dbg] netplay-host seated=%d auto=%d\n", t->in_lobby ? t->in_lobby(ud) : 0,
            l.manual_delay ? 0 : 1);
    return 1;
}

// The argument is "ADDRESS" or "ADDRESS,BIND", split at the first comma. Without a comma the bind
// text is empty, and it is passed on as an empty string, not as null.
int join(LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t, const char* text) {
    LauncherLobbyState& l = m->lobby;
    if (!t->join_lobby || !launcher_model_netplay_disc_ok(m)) return -1;
    const char* comma = strchr(text, ',');
    const std::string address = comma ? std::string(text, size_t(comma - text)) : std::string(text);
    const std::string bind = comma ? std::string(comma + 1) : std::string();
    if (address.empty() || address.size() > 95 || bind.size() > 63) return -1;
    const std::string id = "lan:" + address;
    if (t->join_lobby(t->user_data, id.c_str(), "", bind.c_str()) != 0) return -1;
    l.np_listing = 0;
    l.np_mode = 1;
    l.np_status[0] = 0;
    launcher_model_set_view(m, kViewNetplay);
    l.np_lan_session = 1;
    l.host_lan_only = 1;
    // A guest takes the room maximum as the player count, where host() uses its own clamped
    // number.
    l.np_room_players = launcher_model_netplay_room_max_players(m, 1);
    np_copy(l.np_lan_endpoint, address.c_str());
    return 1;
}

// Answers 0 while something can still change, such as a guest who is not ready, and -1 when this
// launcher is not the host, since waiting would not alter that.
int play(LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t) {
    if (!np_in_room(m, t)) return 0;
    LobbySnapshot s;
    np_lobby_snapshot(m, t, &s);
    if (!s.host) return -1;
    if (s.seated < 2 || s.local_not_ready || s.not_ready > 0 || s.need_files > 0 || s.local_missing > 0)
        return 0;
    const bool started = np_lobby_start(m, t);
    // Printed after the start attempt and whether or not it succeeded, so a script has the timing
    // values for a failed start too.
    fprintf(stderr, "[dbg] netplay-start rtt_ms=%d auto=%d delay=%d backend_delay=%d rollback=%d\n",
            np_lobby_max_peer_rtt_ms(t), m->lobby.manual_delay ? 0 : 1, m->lobby.input_delay,
            backend_delay(t), m->lobby.rollback ? 1 : 0);
    return started ? 1 : -1;
}

} // namespace

int np_debug_lan_command(LauncherModel* m, const char* command) {
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (!t || !command) return -1;
    void* ud = t->user_data;
    LauncherLobbyState& l = m->lobby;
    // Polling comes before np_in_room and every command below, so that each answer rests on the
    // state after this frame's poll.
    if (t->poll) t->poll(ud);
    const bool room = np_in_room(m, t);
    int n = 0;
    if (const char* name = after(command, "panel=")) {
        const ZorvatLauncherCRoomCartridges* carts = np_room_cartridges(m);
        if (!carts || !carts->cart_transfer_pak) return -1;
        if (strcmp(name, "cartridges") == 0)
            l.lobby_side_tab = 0;
        else if (strcmp(name, "chat") == 0)
            l.lobby_side_tab = 1;
        else
            return -1;
        return 1;
    }
    if (const char* text = after(command, "chat=")) {
        if (!l.np_lan_session || !t->lobby_chat_send) return -1;
        return t->lobby_chat_send(ud, text) == 0 ? 1 : -1;
    }
    if (const char* text = after(command, "wait-chat=")) {
        if (!number(text, 1, 64, &n) || !t->lobby_chat_count) return -1;
        // At least n messages are enough, so lines that arrive together cannot make the script
        // miss its number.
        return t->lobby_chat_count(ud) >= n ? 1 : 0;
    }
    if (strcmp(command, "leave") == 0) {
        if (!room) return -1;
        l.rom_dismissed = false;
        // The session flag, the open room windows and the player count are reset before the
        // backend leaves, and the view then returns to the netplay page.
        l.np_lan_session = 0;
        m->modals.room_info = 0;
        m->modals.lobby_mods = 0;
        l.np_room_players = 0;
        if (t->leave_lobby) t->leave_lobby(ud, 0);
        launcher_model_set_view(m, kViewNetplay);
        l.np_listing = 0;
        return 1;
    }
    if (const char* endpoint = after(command, "host=")) return host(m, t, endpoint);
    if (const char* text = after(command, "join=")) return join(m, t, text);
    if (const char* text = after(command, "wait-players=")) {
        if (!number(text, 2, 4, &n)) return -1;
        if (!room || !t->member_count) return 0;
        // The match is exact: a room of three answers 0 to "wait-players=2".
        return t->member_count(ud) == n ? 1 : 0;
    }
    if (const char* text = after(command, "wait-rtt=")) {
        if (!number(text, 0, 60000, &n)) return -1;
        if (!room || !t->member_count || t->member_count(ud) <= 0) return 0;
        int count = 0, largest = 0;
        peers(t, &count, &largest);
        // At least one remote member is needed, even for "wait-rtt=0". With two peers at 20 and 45
        // ms, "wait-rtt=40" is done, because the largest value counts.
        if (count < 1 || largest < n) return 0;
        fprintf(stderr, "[dbg] netplay-room peers=%d rtt_ms=%d auto=%d delay=%d backend_delay=%d\n", count,
                largest, l.manual_delay ? 0 : 1, l.input_delay, backend_delay(t));
        return 1;
    }
    if (strcmp(command, "play") == 0) return play(m, t);
    // This command has no finishing answer: it keeps the driver asking for as long as the launcher
    // is still there to be asked.
    if (strcmp(command, "wait-start") == 0) return 0;
    return -1;
}
