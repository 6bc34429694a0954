// The network settings file, connecting and listing, the addresses this machine can host on, joining the
// selected lobby and the footer's Host action.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/services/launcher_ini.h"
#include "launcher/services/launcher_udp_port.h"
#include "util/atomic_file.h"
#include "util/file.h"

namespace {

// Translates the text and passes it as an argument of "%s", so a percent sign in a translation is
// not read as a format. Text longer than the status buffer is cut.
void set_status(LauncherModel* m, const char* text) {
    snprintf(m->lobby.np_status, sizeof m->lobby.np_status, "%s", launcher_i18n_text(text));
}

} // namespace

// --- The file

bool np_load_network_settings(LauncherModel* m, const char* path) {
    if (!m || !path) return false;
    // A pipe, a device or a folder at its name is left with a line that says why, not waited on.
    const FileHandle opened = launcher_input_open(path, "[launcher]");
    if (!opened) return false;
    FILE* file = opened.get();
    LauncherLobbyState& lobby = m->lobby;
    char line[320]; // lines of at most 319 characters; a longer one goes on as the next line
    while (fgets(line, sizeof line, file)) {
        // strcspn gives the full length when the character is absent, so a line without a line end
        // stays as it is. The second cut removes the carriage return of a CRLF file.
        line[strcspn(line, "\n")] = 0;
        line[strcspn(line, "\r")] = 0;
        char* equals = strchr(line, '=');
        // The split is at the first '=', so a value may itself contain '='. A line without one is
        // skipped.
        if (!equals) continue;
        *equals = 0;
        const char* key = line;
        const char* value = equals + 1;
        // An empty value leaves what the model already holds instead of clearing it.
        if (!value[0]) continue;
        if (strcmp(key, "lobby_url") == 0) {
            np_copy(lobby.lobby_url, value);
        } else if (strcmp(key, "preferred_ip") == 0) {
            // One key fills both fields: the address shown for hosting and the preference that
            // np_refresh_host_ip looks for among the machine's addresses.
            np_copy(lobby.host_address, value);
            np_copy(lobby.preferred_address, value);
        } else if (strcmp(key, "preferred_port") == 0) {
            np_copy(lobby.host_port, value);
        }
    }
    // True means the file was opened, even if no known key was found in it.
    return true;
}

int np_save_network_settings(LauncherModel* m, const char* path) {
    if (!m || !path) return 0;
    const LauncherLobbyState& lobby = m->lobby;
    // The folders of the default path; failures show when the file is written.
    std::string folder = path;
    // Makes each parent in turn: for "saves/netplay/network settings" first "saves", then
    // "saves/netplay". The part after the last slash is the file and is not made. A folder that
    // already exists only makes mkdir fail, which is ignored.
    for (size_t slash = folder.find('/'); slash != std::string::npos; slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), 0777);
    const char* address = lobby.preferred_address[0] ? lobby.preferred_address : lobby.host_address;
    std::string text = std::string("lobby_url=") + lobby.lobby_url + "\n" + "preferred_ip=" + address + "\n" +
                       "preferred_port=" + lobby.host_port + "\n";
    // Replaced whole, so a failed write leaves the old file and not half of the new one.
    return zorvat_atomic_file_store(path, text.data(), text.size()) ? 1 : 0;
}

// Accepts decimal digits only, from 1 to 65535; a sign, a space or an empty text is refused.
bool np_valid_port(const char* text) {
    if (!text || !text[0]) return false;
    long port = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        port = port * 10 + (*c - '0');
        // Tested after each digit so that a long text cannot overflow: "99999999" stops at its
        // fifth digit, with 99999.
        if (port > 65535) return false;
    }
    return port >= 1;
}

// --- Connecting and listing

void np_connect_and_list(LauncherModel* m) {
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (!t) return;
    void* ud = t->user_data;
    // The name is handed over before any connect call below.
    if (m->settings.netplay_name[0] && t->set_player_name) t->set_player_name(ud, m->settings.netplay_name);
    const bool connected = t->is_connected && t->is_connected(ud);
    if (connected && !t->is_connecting) {
        if (t->request_lobby_list) t->request_lobby_list(ud);
        m->lobby.np_listing = 1;
        return;
    }
    const bool busy = t->is_connecting && t->is_connecting(ud);
    // Connects only when no connection is up or under way, so calling this again while one is
    // pending does not start a second. The list is requested in either case.
    if (!busy && !connected && t->connect) t->connect(ud);
    if (t->request_lobby_list) t->request_lobby_list(ud);
    m->lobby.np_listing = 1;
    if (!connected) set_status(m, "Connecting to lobby server\xE2\x80\xA6");
}

void np_refresh_host_ip(LauncherModel* m) {
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (!t) return;
    LauncherLobbyState& lobby = m->lobby;
    lobby.host_address_count = 0;
    auto append = [&](const char* address, const char* label) {
        // An address already listed is dropped, and the label of its first appearance stays.
        for (int i = 0; i < lobby.host_address_count; ++i)
            if (strcmp(lobby.host_addresses[i].address, address) == 0) return;
        // No bound is tested here: the loop below checks for fewer than 8 entries before it calls,
        // and the fallback calls only with an empty list.
        NetplayHostAddress& entry = lobby.host_addresses[lobby.host_address_count++];
        entry = {};
        snprintf(entry.address, sizeof entry.address, "%.63s", address);
        snprintf(entry.label, sizeof entry.label, "%.63s", label);
    };
    if (t->host_address)
        for (int i = 0; i < 8; ++i) {
            NetplayHostAddress record{};
            // The first index the service refuses ends the list; an empty address is merely passed
            // over.
            if (!t->host_address(t->user_data, i, &record)) break;
            record.address[sizeof record.address - 1] = 0;
            record.label[sizeof record.label - 1] = 0;
            if (record.address[0] && lobby.host_address_count < 8) append(record.address, record.label);
        }
    // Asked only when the indexed list gave nothing.
    if (lobby.host_address_count == 0 && t->local_address) {
        char local[64] = "";
        if (t->local_address(t->user_data, local, sizeof local)) {
            local[sizeof local - 1] = 0;
            if (local[0]) append(local, "Local network");
        }
    }
    if (lobby.host_address_count == 0) {
        // The preferred address is left alone here, so a later refresh can still find it.
        np_copy(lobby.host_address, "Unavailable");
        return;
    }
    const char* wanted = lobby.preferred_address[0] ? lobby.preferred_address : lobby.host_address;
    // Index 0 stands when the wanted address is not in the list.
    int chosen = 0;
    for (int i = 0; i < lobby.host_address_count; ++i)
        if (strcmp(lobby.host_addresses[i].address, wanted) == 0) {
            chosen = i;
            break;
        }
    np_copy(lobby.host_address, lobby.host_addresses[chosen].address);
    np_copy(lobby.preferred_address, lobby.host_addresses[chosen].address);
}

// --- Joining and hosting

void np_join_selected(LauncherModel* m) {
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (!t) return;
    LauncherLobbyState& lobby = m->lobby;
    if (lobby.np_selected_lobby < 0) {
        set_status(m, "Select a lobby from the server list.");
        return;
    }
    NetplayLobbyRow row{};
    if (!t->lobby_get || !t->lobby_get(t->user_data, lobby.np_selected_lobby, &row)) {
        set_status(m, "Selected lobby is no longer available.");
        return;
    }
    row.id[sizeof row.id - 1] = 0;
    // Nothing is joined here for a locked room: the password dialog opens with an empty field.
    if (row.password_required) {
        m->modals.join_password[0] = 0;
        m->modals.join_lobby = 1;
        return;
    }
    if (!t->join_lobby) return;
    char bind[64];
    // The local UDP endpoint must be ready before the join, which takes it as an argument.
    if (launcher_udp_prepare_guest_bind(bind, sizeof bind) != 0) {
        set_status(m, "No free UDP port near 7778. Try again.");
        return;
    }
    const int result = t->join_lobby(t->user_data, row.id, "", bind);
    if (result == -3) {
        set_status(
            m, "No LAN/Direct IP lobby at that address. If the host is online, join from the server list.");
        return;
    }
    if (result != 0) {
        set_status(m, "Could not join lobby.");
        return;
    }
    // Room state is written only after the join succeeded, so a failure leaves it unchanged. An id
    // starting with "lan:" marks a LAN or direct room, and the text after those four characters is
    // its endpoint.
    lobby.np_lan_session = strncmp(row.id, "lan:", 4) == 0;
    np_copy(lobby.np_lan_endpoint, lobby.np_lan_session ? row.id + 4 : "");
    // A row with a maximum of 0 or 1 gives no usable room size, so the model's value for this kind
    // of session is used.
    lobby.np_room_players = row.max_players > 1
                                ? row.max_players
                                : launcher_model_netplay_room_max_players(m, lobby.np_lan_session);
}

void footer_host_action(LauncherModel* m) {
    if (!m) return;
    LauncherLobbyState& lobby = m->lobby;
    if (!launcher_model_netplay_disc_ok(m)) {
        set_status(m, "Mount the supported .cue dump before hosting.");
        return;
    }
    const char* name = np_effective_name(m);
    // Without a name the name dialog opens instead, and the host dialog stays closed.
    if (!name[0]) {
        np_copy(lobby.name_edit, name);
        lobby.name_error[0] = 0;
        lobby.name_modal_open = 1;
        return;
    }
    lobby.host_lan_only = lobby.np_mode == 1;
    if (!lobby.host_lan_only) np_connect_and_list(m);
    np_refresh_host_ip(m);
    // A lobby name already present is kept; the password below is cleared at each opening.
    if (!lobby.host_lobby_name[0])
        snprintf(lobby.host_lobby_name, sizeof lobby.host_lobby_name, "%s's Lobby", np_effective_name(m));
    lobby.host_password[0] = 0;
    lobby.host_modal_open = 1;
}
