// What the online pages share: the table behind its switch, the effective name and the service's error
// codes turned into messages.
#include <cstdio>
#include <cstring>

#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/services/launcher_netplay_handoff.h"

// Hands the online pages their callback table, the name to show for the local player and readable
// text for the service's error codes. np_table yields null while netplay is off, so callers test
// the table first and then the callback they want, since a service may leave some out. An error
// travels one way: the service's code is copied, matched and written into the model as a dialog
// error or a status line, and then the service is told to clear it. The pages draw from those
// model fields.
const ZorvatLauncherCNetplayCallbacks* np_table(const LauncherModel* m) {
    return m && m->netplay_enabled ? m->netplay : nullptr;
}

// Sign-in state 2 is the one that lets the service's name win over the saved one. The result
// points into the model, so a later call can overwrite the text behind an earlier pointer. A null
// model gives an empty string.
const char* np_effective_name(const LauncherModel* m) {
    if (!m) return "";
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (t && t->signin_state && t->signed_in_name && t->signin_state(t->user_data) == 2) {
        // The service's text is copied at once: it may change under the next call.
        np_copy(m->labels.netplay_name, t->signed_in_name(t->user_data));
        // An empty name from the service falls through to the saved name.
        if (m->labels.netplay_name[0]) return m->labels.netplay_name;
    }
    return m->settings.netplay_name;
}

void np_open_name_modal(LauncherModel* m) {
    if (!m) return;
    // The edit field starts from the name in effect, and an error left by an earlier attempt is
    // wiped before the dialog shows.
    np_copy(m->lobby.name_edit, np_effective_name(m));
    m->lobby.name_error[0] = 0;
    m->lobby.name_modal_open = 1;
}

namespace {

constexpr const char* kNameRejected = "That name can't be used. Please pick another one.";

// Codes whose message goes to the status line, in the order they are tested.
struct ErrorText {
    const char* code;
    const char* message;
};
constexpr ErrorText kBeforeRelay[] = {
    {"password_invalid", "That password can't be used. Use a shorter one without control characters."},
    {"need_players", "Need two players before starting."},
    {"missing_endpoints", "Peer connection info missing \xE2\x80\x94 have guests rejoin, then retry Play."},
};
// These codes are looked up last, so a text from launcher_model_relay_error_text for the same code
// takes precedence.
constexpr ErrorText kAfterRelay[] = {
    {"host_slot_fixed", "Host stays in seat 1. Rearrange guests among the other seats."},
    {"not_host", "Only the host can start the match."},
    {"not_all_ready",
     "Lobby server is outdated (ready gate). Retry Play, or redeploy zorvat-net-server main."},
    {"connect_timeout_ice",
     "Online connection timed out. Allow the game through your firewall, then rejoin and retry."},
    {"connect_timeout_lan",
     "LAN connection timed out. Check the address, firewall, and that both players are still in the lobby."},
    {"peer_disconnected", "The other player stopped responding. Rejoin to retry."},
    {"transport_unavailable", "Online transport could not start. This build must include ICE/NAT traversal."},
    {"netplay_start_failed", "Netplay could not start. Check the log and retry."},
    {"disc_mismatch",
     "Disc dump does not match the host (TOC / tracks). Mount the same supported .cue dump."},
    {"version_mismatch", "Game version does not match the lobby."},
    {"game_mismatch", "This lobby is for a different game."},
    {"peer_needs_mods",
     "Cannot start yet: a player is missing mods this lobby uses. Open Mods to see who, or "
     "turn the mod off."},
    {"peer_not_ready", "Cannot start yet: a player has not selected their copy of the game."},
    {"local_not_ready", "Cannot start yet: select your copy of the game first."},
    {"peer_needs_files",
     "Cannot start yet: a player has not selected the files this lobby's mods need (a ROM "
     "of another game)."},
    {"need_mods",
     "This lobby needs mods you do not have. Open Mods to see which, install them, then join again."},
    {"mod_offer_too_large", "Too many mods installed to announce to the lobby. Remove some and try again."},
};

// Matches the whole code, case included. Null means no entry, which lets the caller move on to its
// next source of text.
const char* find(const ErrorText* table, size_t count, const char* code) {
    for (size_t i = 0; i < count; ++i)
        if (strcmp(table[i].code, code) == 0) return table[i].message;
    return nullptr;
}

} // namespace

void np_ingest_last_error(LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t) {
    if (!m || !t || !t->last_error) return;
    const char* given = t->last_error(t->user_data);
    // Without an error the status line keeps its earlier text, and nothing is cleared.
    if (!given || !given[0]) return;
    char code[128];
    // The copy is needed because other service callbacks run below before the code is last used.
    np_copy(code, given);
    LauncherLobbyState& lobby = m->lobby;
    // The code is the service's text: it only ever goes into a message as an argument.
    if (strcmp(code, "name_rejected") == 0) {
        snprintf(lobby.name_error, sizeof lobby.name_error, "%s", launcher_i18n_text(kNameRejected));
        // The saved name is emptied so that np_effective_name does not fall back to the rejected
        // one.
        m->settings.netplay_name[0] = 0;
        lobby.name_modal_open = 1;
        lobby.name_prompted = 1;
    } else if (strcmp(code, "lobby_name_rejected") == 0) {
        snprintf(lobby.host_name_error, sizeof lobby.host_name_error, "%s",
                 launcher_i18n_text("That lobby name can't be used. Please rename the lobby."));
        lobby.host_modal_open = 1;
    } else {
        const char* message = find(kBeforeRelay, sizeof kBeforeRelay / sizeof *kBeforeRelay, code);
        if (!message) {
            // A service without this callback counts as having 0 unconnected guests.
            int unconnected = t->relay_guest_unconnected ? t->relay_guest_unconnected(t->user_data, 0) : 0;
            message = launcher_model_relay_error_text(code, unconnected);
        }
        if (!message) message = find(kAfterRelay, sizeof kAfterRelay / sizeof *kAfterRelay, code);
        if (message) {
            snprintf(lobby.np_status, sizeof lobby.np_status, "%s", launcher_i18n_text(message));
        } else if (strcmp(code, "cooldown") == 0) {
            char said[160];
            // The prefix "Matchmaking: " takes 13 characters and the precision allows 146 more,
            // which makes the 159.
            np_copy(said, t->automatch_message ? t->automatch_message(t->user_data) : nullptr);
            // The status line holds 159 bytes: the service's words are cut to what fits after the prefix.
            if (said[0])
                snprintf(lobby.np_status, sizeof lobby.np_status, "Matchmaking: %.146s", said);
            else
                snprintf(lobby.np_status, sizeof lobby.np_status, "%s",
                         launcher_i18n_text("Cooldown For Declining"));
        } else {
            // An unknown code is shown raw, so it can still be reported.
            snprintf(lobby.np_status, sizeof lobby.np_status, "Lobby error: %s", code);
        }
    }
    // Clearing comes last, once the code has been used. Without it the room page, which ingests
    // errors on each frame, would reopen the dialog or rewrite the status line every time.
    if (t->clear_last_error) t->clear_last_error(t->user_data);
}
