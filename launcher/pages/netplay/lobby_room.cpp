// The lobby room (view 7): the room copied from the service each frame, the seat tables with their drag
// moves, swaps and kicks, the swap prompts and the room's notes, and the local player's seat for the
// controller pages.
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model/media.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"

namespace {

// Draws the lobby room and passes the player's actions on to the netplay service. On each frame
// the page polls the service, reports errors and local readiness, copies the members into a
// LobbySnapshot and draws from that copy, so tables, notes and prompts agree with one another.
// Seat numbers run through both tables: players count from 0 and spectators from a base the
// service gives, and drags, kicks and swaps use these numbers. Clicks and drops do not edit the
// snapshot; they call the service, and the result shows in a later one. The model keeps just what
// must outlast a frame, such as the status line and the time until which swaps are declined.
const char* T(const char* text) {
    return launcher_i18n_text(text);
}

// The height is shared by the row, its handle and the centring of its texts, so these stay in line
// when it changes.
constexpr float kRowHeight = 42;
// Source and target have to use the same type text. It keeps other drags from landing on a seat.
constexpr const char* kSeatPayload = "NETPLAY_MEMBER_SLOT";

// A missing profile or id counts as another console, but the model itself must not be null.
bool is_psx(const LauncherModel* m) {
    return m->profile && m->profile->id && strcmp(m->profile->id, "psx") == 0;
}

// A member row as the service filled it, with its texts ended inside their arrays.
void terminate(NetplayMemberRow& row) {
    row.name[sizeof row.name - 1] = row.account_id[sizeof row.account_id - 1] = 0;
    row.country[sizeof row.country - 1] = 0;
    row.missing_file_list[sizeof row.missing_file_list - 1] = 0;
}

// Appends "separator, text" to a list joined by ", ", cut to the buffer.
template <size_t N>
void append(char (&out)[N], const char* text) {
    // Adding "Bob" to "Ann" gives "Ann, Bob", and the first entry gets no comma. The buffer must
    // already hold a terminated text, which keeps the remaining size at 1 or more; what does not
    // fit is cut.
    const size_t used = strlen(out);
    snprintf(out + used, N - used, "%s%s", used ? ", " : "", text);
}

void wrapped(const ImVec4& colour, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    // The text goes in as an argument, because it can hold a member's name with a percent sign in
    // it.
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

void tooltip_on_item(const std::string& text) {
    // Refers to the item drawn just before the call, so it has to follow that item directly. An
    // empty text shows no tooltip.
    if (text.empty() || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(text.c_str());
    ImGui::EndTooltip();
}

void centre_in_row(float top, float line_height) {
    ImGui::SetCursorPosY(top + (kRowHeight - line_height) * 0.5f);
}

void set_status(LauncherModel* m, const std::string& text) {
    np_copy(m->lobby.np_status, text.c_str());
}

// Takes the number as shown, counted from 1: prefix "P" with 2 gives "P2".
std::string seat_label(const char* prefix, int number) {
    char text[16];
    snprintf(text, sizeof text, "%s%d", prefix, number);
    return text;
}

// The three-line grip of a row; muted when the row can be dragged.
void draw_handle(const LauncherTheme* th, ImVec2 min, bool draggable) {
    ImDrawList* d = ImGui::GetWindowDrawList();
    const ImU32 colour = ImGui::ColorConvertFloat4ToU32(draggable ? th->text_muted : th->border);
    // The three lines lie 4 apart at 17, 21 and 25 below the row's top, so the middle one sits at
    // half of 42.
    const float x = min.x + 7, y = min.y + kRowHeight * 0.5f - 4;
    for (int i = 0; i < 3; ++i)
        d->AddLine(ImVec2(x, y + i * 4.0f), ImVec2(x + 14, y + i * 4.0f), colour, 1.5f);
}

// What a drop of seat `from` onto seat `to` (row `row` of `view`) asks of the service.
void drop_seat(LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t, const LobbySeatView& view, int row,
               const LobbySeatView* views, int view_count, bool host, int from) {
    void* ud = t->user_data;
    // Turns a table row into the room-wide seat number. With a spectator base of 8, row 1 of the
    // spectator table is seat 9.
    const int to = view.base + row;
    const LobbySeatView* source = nullptr;
    // The payload carries just a number, so the table it came from is found by range. A number in
    // neither table leaves the source null.
    for (int i = 0; i < view_count; ++i)
        if (from >= views[i].base && from < views[i].base + views[i].count) source = &views[i];
    // The dragged member may have left since the drag began, so an empty source seat ends the
    // drop. After this test the row index is known to be in range.
    if (!source || !source->present[from - source->base]) return;
    const NetplayMemberRow& mover = source->rows[from - source->base];
    const std::string target = seat_label(view.prefix, row + 1);
    // Used for other members and for the host's own moves in or out of the spectator table.
    auto host_move = [&] {
        if (t->host_move_member(ud, from, to) != 0)
            set_status(m, std::string("Could not move ") + mover.name + " to " + target + ".");
    };
    // Somebody else's row can be moved by the host alone. For anyone else the drop does nothing.
    if (!mover.local) {
        if (from != to && host && t->host_move_member) host_move();
        return;
    }
    if (from == to) return;
    // Without the callback the host is taken to be unable to spectate.
    const bool may_spectate = t->host_may_spectate && t->host_may_spectate(ud) != 0;
    // A host who may spectate moves across the tables by host power, with no swap request even if
    // the seat is taken. Moves within the players table go on to the ordinary steps below.
    if (host && (source->spectators || view.spectators) && may_spectate && t->host_move_member) {
        host_move();
        return;
    }
    // A spectator who swaps with the host would put the host among the spectators, so that swap
    // needs the same permission.
    const bool onto_host = view.present[row] && view.rows[row].host;
    if ((view.spectators || (onto_host && source->spectators)) && !may_spectate) {
        set_status(m, T("This room cannot run the match with the host in the spectator table."));
        return;
    }
    // An open seat is taken directly. An occupied one needs the other player's consent, so it
    // becomes a request whose answer swap_notes shows later.
    if (!view.present[row]) {
        if (!t->move_self || t->move_self(ud, to) != 0)
            set_status(m, std::string("Could not move to ") + target + " (seat refused by the host).");
    } else if (!t->request_swap) {
        set_status(m, target + " is taken.");
    } else if (t->request_swap(ud, to) != 0) {
        set_status(m, std::string("Could not ask ") + view.rows[row].name + " to swap seats.");
    }
}

// The P2 memory-card badge of the players table's second row.
void card_badge(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t,
                const NetplayMemberRow& r, bool host) {
    // The caller has checked that offer_memory_card exists and that this is the second player row,
    // so the callback is used below without a test.
    void* ud = t->user_data;
    // A service without this callback is treated as allowing guest cards.
    const bool allowed = !t->guest_cards_allowed || t->guest_cards_allowed(ud) != 0;
    const bool present = r.can_bring_card && r.has_card;
    // Active takes both sides: the host allows guest cards and the guest has offered one.
    const bool active = allowed && r.card_offered;
    bool clickable = false;
    // The guest can switch an offer while there is a card. The host can switch off an active offer
    // or lift the ban, but with cards allowed and none offered the host's click does nothing,
    // because the offer belongs to the guest.
    if (r.local)
        clickable = present;
    else if (host)
        clickable = (present && (!allowed || r.card_offered)) || (!r.has_card && !allowed);
    ImGui::SameLine(0, 10);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // The invisible button takes the click and hover, and the card is painted by hand over the
    // same 26 by 18 area.
    const bool pressed = ImGui::InvisibleButton("##p2_memcard", ImVec2(26, 18));
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    ImDrawList* d = ImGui::GetWindowDrawList();
    const ImVec2 max(min.x + 26, min.y + 18);
    if (active) {
        ImVec4 fill = th->accent;
        fill.w = hovered ? 0.55f : 0.35f;
        d->AddRectFilled(min, max, ImGui::ColorConvertFloat4ToU32(fill), 3);
    }
    d->AddRect(min, max, ImGui::ColorConvertFloat4ToU32(active ? th->accent : th->border), 3);
    d->AddRectFilled(ImVec2(min.x + 5, min.y + 4), ImVec2(min.x + 21, min.y + 8),
                     ImGui::ColorConvertFloat4ToU32(th->text_muted));
    if (pressed && clickable) {
        // The third argument is the player's choice, 0 to withdraw and 1 to offer. The page's
        // regular report passes -1 there instead.
        if (r.local)
            t->offer_memory_card(ud, np_local_memcard_has_card(m) == 1, r.card_offered ? 0 : 1);
        else if (t->set_guest_cards_allowed)
            t->set_guest_cards_allowed(ud, active ? 0 : 1);
    }
    const std::string name = np_shown(r.name);
    std::string tip;
    char text[512];
    // The first match decides the text, so the branches below can rely on the card not being
    // active. The last one is reached when the launcher on the other side cannot bring a card at
    // all.
    if (active) {
        snprintf(
            text, sizeof text,
            "P2's memory card is in: %s brings their slot-1 card and it becomes\nslot 2 for everyone this "
            "match. The host's slot-2 card is not used.%s",
            name.c_str(), clickable ? "\nClick to turn it off." : "");
        tip = text;
    } else if (allowed && present && r.local) {
        tip =
            "Bring your memory card: your slot-1 card becomes slot 2 for everyone in this match.\nUse it for "
            "games where each player plays from their own card.\nClick to turn it on.";
    } else if (allowed && present) {
        snprintf(text, sizeof text, "%s has a memory card but has not offered it. Only %s can turn\nthat on.",
                 name.c_str(), name.c_str());
        tip = text;
    } else if (allowed && r.can_bring_card && r.local) {
        tip = "No memory card enabled in your slot 1. Enable one on the\ndashboard to bring it to the match.";
    } else if (allowed && r.can_bring_card) {
        tip = name + " has no slot-1 memory card to bring.";
    } else if (r.can_bring_card) {
        tip = std::string(
                  "Guest memory cards are turned off by the host \xE2\x80\x94 the match uses the\nhost's "
                  "slot choices only.") +
              (host ? "\nClick to allow P2's card." : "");
    } else {
        tip = name + "'s launcher cannot bring a memory card (older build).";
    }
    // The badge must still be the last item here, since the tooltip checks hover on it. The
    // painting above adds no item.
    tooltip_on_item(tip);
}

void seat_table(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t,
                const char* id, const LobbySeatView& view, int first, int last, const LobbySeatView* views,
                int view_count, bool host) {
    // When the begin call returns false the table is clipped away, and EndTable must not follow.
    if (!ImGui::BeginTable(id, 6, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH)) return;
    ImGui::TableSetupColumn("##move", ImGuiTableColumnFlags_WidthFixed, 32);
    ImGui::TableSetupColumn(T("Slot"), ImGuiTableColumnFlags_WidthFixed, 40);
    ImGui::TableSetupColumn(T(view.spectators ? "Spectator" : "Player"), ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn(T("Status"), ImGuiTableColumnFlags_WidthFixed, 100);
    ImGui::TableSetupColumn(T("Latency"), ImGuiTableColumnFlags_WidthFixed, 72);
    ImGui::TableSetupColumn(T("Kick"), ImGuiTableColumnFlags_WidthFixed, 56);
    ImGui::TableHeadersRow();
    const float line = ImGui::GetTextLineHeight();
    // The range lets one view fill two tables. Rows 2 and 3 keep their index and so show as P3 and
    // P4 under Console B, and view.count stops a range that is longer than the room.
    for (int row = first; row < last && row < view.count; ++row)
        draw_lobby_seat_row(m, th, t, view, row, views, view_count, host, line);
    ImGui::EndTable();
}

// The room's seat tables, link-lobby texts and spectator notes.
void seat_tables(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t,
                 const LobbySnapshot& s) {
    void* ud = t->user_data;
    const bool host = s.host;
    // The views point into the snapshot and copy nothing, so it must outlive them. Both are handed
    // to each table, because a drop can come from the other one.
    LobbySeatView views[2] = {
        {s.players, s.player_present, s.seats, 0, false, "P"},
        {s.spectators, s.spectator_present, s.spectator_places, s.spectator_base, true, "S"},
    };
    const int view_count = s.spectator_places > 0 ? 2 : 1;
    if (!s.link_lobby) {
        if (s.spectator_places > 0) ImGui::TextColored(th->text_muted, "%s", T("Players"));
        seat_table(m, th, t, "lobby_players", views[0], 0, s.seats, views, view_count, host);
    } else {
        ImGui::TextColored(th->accent, "%s", T("PSX-Link lobby"));
        ImGui::SameLine(0, 0);
        ImGui::TextColored(th->text_muted, "%s", T(" \xE2\x80\x94 two linked consoles, 2 players each"));
        ImGui::TextUnformatted(T("Console A \xE2\x80\x94 Players 1 & 2"));
        seat_table(m, th, t, "lobby_players_a", views[0], 0, 2, views, view_count, host);
        ImGui::TextUnformatted(T("Console B \xE2\x80\x94 Players 3 & 4"));
        seat_table(m, th, t, "lobby_players_b", views[0], 2, 4, views, view_count, host);
        // The text appears when neither P3 nor P4 is present. The seat count is tested before the
        // last index, so a place outside the room is not consulted.
        if (s.seats < 3 || (!s.player_present[2] && (s.seats == 3 || !s.player_present[3])))
            wrapped(th->text_muted,
                    T("Console B is empty \xE2\x80\x94 the match will start as a standard 2-player race."));
    }
    const NetplayMemberRow& p2 = s.players[1];
    // The same conditions that light the badge, plus a card actually being there, so this line and
    // the badge do not contradict each other.
    if (s.player_present[1] && t->offer_memory_card && is_psx(m) && p2.can_bring_card && p2.has_card &&
        p2.card_offered && (!t->guest_cards_allowed || t->guest_cards_allowed(ud))) {
        char text[256];
        snprintf(text, sizeof text,
                 "P2 (%s) brings their memory card \xE2\x80\x94 it is slot 2 for everyone this "
                 "match.",
                 np_shown(p2.name).c_str());
        wrapped(th->text_muted, text);
    }
    if (s.spectator_places > 0) {
        ImGui::Spacing();
        ImGui::TextColored(th->text_muted, "%s", T("Spectators"));
        seat_table(m, th, t, "lobby_spectators", views[1], 0, s.spectator_places, views, view_count, host);
        // Looks for the host among the spectators and stops at the first hit, so the note appears
        // once. The wording depends on whether that host is the local player.
        for (int i = 0; i < s.spectator_places; ++i) {
            if (!s.spectator_present[i] || !s.spectators[i].host) continue;
            wrapped(th->text_muted,
                    T(s.spectators[i].local
                          ? "You are hosting from the spectator table: you keep save states and "
                            "the host controls; your controller is not in the game."
                          : "The host is spectating and still runs the match."));
            break;
        }
    }
}

// Which BIOS the disc console's session will use, when the host is seated.
void bios_note(const LauncherModel* m, const LauncherTheme* th, const LobbySnapshot& s) {
    // Spectators are left out; just the members in player seats count.
    if (!is_psx(m) || s.seats < 1) return;
    bool all_scph = true, host_seated = false, host_openbios = false;
    for (int i = 0; i < s.seats; ++i) {
        if (!s.player_present[i]) continue;
        const NetplayMemberRow& r = s.players[i];
        // Starts true and falls with the first seated member whose BIOS is unknown or who lacks
        // the SCPH dump, the host included.
        all_scph = all_scph && r.bios_known && r.has_scph_bios;
        if (r.host) {
            host_seated = true;
            // A host whose BIOS is not known is shown as running OpenBIOS.
            host_openbios = !r.bios_known || r.runs_openbios;
        }
    }
    // The host's choice decides the wording, so without the host in a player seat there is no
    // note.
    if (!host_seated) return;
    const char* kNote = "\nNote: Save states are not cross compatible with SCPH1001 and OpenBIOS sessions";
    // The host's own choice is tested first. If the host has the SCPH dump and runs it but one
    // guest has not reported a BIOS, the second test fails and the fallback warning is shown.
    if (host_openbios)
        wrapped(th->good, (std::string(T("Host has selected OpenBIOS for this session.")) + kNote).c_str());
    else if (all_scph)
        wrapped(th->good,
                (std::string(T("All users agree on proprietary BIOS SCPH1001.bin for this session.")) + kNote)
                    .c_str());
    else
        wrapped(th->warn, (std::string(T("1 or more users lacks proprietary BIOS, using OpenBIOS for this "
                                         "session instead.")) +
                           kNote)
                              .c_str());
}

// The answer to the local player's own swap request, the decline countdown and the drag hint.
void swap_notes(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t,
                const LobbySnapshot& s) {
    void* ud = t->user_data;
    // The service holds the answer: 1 while waiting, -1 when refused, 2 when there is nothing left
    // to tell. It stays until swap_state_seen is called.
    const int state = t->swap_state ? t->swap_state(ud) : 0;
    if (state == 1) {
        ImGui::TextColored(th->text_muted, "%s",
                           T("Waiting for the other player to accept the seat swap\xE2\x80\xA6"));
    } else if (state == -1) {
        ImGui::TextColored(th->warn, "%s", T("That player kept their seat."));
        ImGui::SameLine();
        // The refusal stays on screen until the player confirms it. The button is the first
        // operand, so it is drawn even if the service cannot be told.
        if (ImGui::SmallButton(T("OK##swapres")) && t->swap_state_seen) t->swap_state_seen(ud);
    } else if (state == 2 && t->swap_state_seen) {
        // This state is acknowledged at once without a text.
        t->swap_state_seen(ud);
    }
    const double now = ImGui::GetTime();
    if (now < m->lobby.swap_decline_until) {
        char text[96];
        // The fraction is cut and one added, so 0.2 seconds left reads as 1 and the countdown does
        // not show 0.
        snprintf(text, sizeof text, "Declining seat requests for another %d s.",
                 int(m->lobby.swap_decline_until - now) + 1);
        ImGui::TextColored(th->text_muted, "%s", text);
    }
    if (s.host && (t->host_move_member || t->kick_member))
        ImGui::TextColored(th->text_muted, "%s",
                           T(s.spectator_places > 0
                                 ? "Drag a row to move a player; drag between the tables to "
                                   "move somebody in or out of play."
                                 : "Drag a row to move a player to another seat."));
    (void)m;
}

// Another player's request to swap seats with the local one.
void incoming_swap(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t,
                   const LobbySnapshot& s) {
    void* ud = t->user_data;
    char name[64] = "";
    // Remains -1 when the service names no seat, and the line about where the other player sits is
    // then left out.
    int seat = -1;
    const bool waiting = t->incoming_swap && t->incoming_swap(ud, name, sizeof name, &seat) != 0;
    name[sizeof name - 1] = 0;
    const double now = ImGui::GetTime();
    // After a refusal, requests are answered with no for a while and without a prompt. Returning
    // here keeps the popup from opening.
    if (waiting && now < m->lobby.swap_decline_until) {
        if (t->answer_swap) t->answer_swap(ud, 0);
        return;
    }
    // Opened once per request; asking ImGui first avoids reopening it on each frame.
    if (waiting && !ImGui::IsPopupOpen("Swap seats?")) ImGui::OpenPopup("Swap seats?");
    // The null pointer leaves out the close button in the title bar, so the player answers with
    // one of the two buttons below.
    if (!ImGui::BeginPopupModal("Swap seats?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    const std::string who = np_shown(name[0] ? name : T("Another player"));
    ImGui::Text("%s wants to swap seats with you.", who.c_str());
    if (seat >= 0) {
        char text[160];
        // Seats below the spectator base are player seats. With a base of 8, seat 2 reads P3 and
        // seat 9 reads S2.
        if (s.spectator_places <= 0 || seat < s.spectator_base)
            snprintf(text, sizeof text, "They are in P%d; you would move there.", seat + 1);
        else
            snprintf(text, sizeof text,
                     "They are watching from S%d; you would move there and they would take your seat.",
                     seat - s.spectator_base + 1);
        ImGui::TextColored(th->text_muted, "%s", text);
    }
    if (ImGui::Button(T("Swap"), ImVec2(120, 0))) {
        if (t->answer_swap) t->answer_swap(ud, 1);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button(T("Keep my seat"), ImVec2(140, 0))) {
        if (t->answer_swap) t->answer_swap(ud, 0);
        // Starts the 30 seconds in which further requests are refused unasked. swap_notes counts
        // them down.
        m->lobby.swap_decline_until = now + 30;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace

// --- The snapshot

bool np_in_room(const LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t) {
    // The service's own answer counts when it can give one. The model's LAN flag is just the
    // fallback.
    if (!m || !t) return false;
    if (t->in_lobby) return t->in_lobby(t->user_data) != 0;
    return m->lobby.np_lan_session != 0;
}

// Rebuilds the whole snapshot from the service, so nothing of the last frame survives. The order
// counts: room size and spectator places come first because they bound where members are stored,
// and the tallies come last because they read the stored rows.
void np_lobby_snapshot(LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t, LobbySnapshot* s) {
    if (!s) return;
    *s = {};
    // Set before the null test, so a caller without a table still gets a room of two empty seats.
    s->seats = 2;
    if (!m || !t) return;
    void* ud = t->user_data;
    s->host = t->is_host && t->is_host(ud) != 0;
    const int count = t->member_count ? t->member_count(ud) : 0;

    int seats = t->room_size ? t->room_size(ud) : 0;
    // A plausible size is remembered in the model and bridges frames in which the service reports
    // none. Before the first such report the model's own limit for the room is used.
    if (seats > 1)
        m->lobby.np_room_players = seats;
    else
        seats = m->lobby.np_room_players > 0
                    ? m->lobby.np_room_players
                    : launcher_model_netplay_room_max_players(m, m->lobby.np_lan_session);
    // Keeps the size between 2 and 8: a reported 12 becomes 8.
    s->seats = seats > 1 ? (seats < 8 ? seats : 8) : 2;

    if (t->spectators_offered && t->spectators_offered(ud)) {
        int places = t->spectator_capacity ? t->spectator_capacity(ud) : 0;
        // Held between 0 and 4, and the bounds check on members below relies on this count.
        s->spectator_places = places < 0 ? 0 : places > 4 ? 4 : places;
        s->spectator_base = t->spectator_base ? t->spectator_base(ud, 0) : 0;
        // Player seats start at 0, so a base of 0 or less would overlap them. The room is then
        // shown without a spectator table.
        if (s->spectator_base <= 0) s->spectator_places = 0;
    }

    for (int i = 0; i < count && t->member_get; ++i) {
        NetplayMemberRow row{};
        if (!t->member_get(ud, i, &row)) continue;
        terminate(row);
        // A member without a seat number takes the position in the list, so the third member lands
        // in P3.
        const int seat = row.seat < 0 ? i : row.seat;
        if (row.spectator) {
            const int place = seat - s->spectator_base;
            // A spectator outside the offered places is left out instead of being written past
            // them.
            if (place < 0 || place >= s->spectator_places) continue;
            s->spectators[place] = row;
            // A row counts as present when it has a name, so an unnamed member is drawn as an open
            // seat.
            s->spectator_present[place] = row.name[0] != 0;
        } else if (seat >= 0 && seat < 8) {
            // Stored even if the seat lies beyond the room's size. The tallies and tables stop at
            // s->seats, so such a member is not counted or drawn.
            s->players[seat] = row;
            s->player_present[seat] = row.name[0] != 0;
        }
    }

    for (int i = 0; i < s->seats; ++i) {
        if (!s->player_present[i]) continue;
        ++s->seated;
        const NetplayMemberRow& r = s->players[i];
        // The host counts as seated but is left out of the readiness tallies, as are the host's
        // files.
        if (r.host) continue;
        // Files are asked about once a member has the mods. The local player is skipped, because
        // the list of local files below covers that case.
        if (r.mod_check && !r.local && r.missing_mods <= 0 && r.missing_files > 0) {
            ++s->need_files;
            const std::string entry =
                std::string(r.name) + " (" + lobby_files_labels(m, r.missing_file_list) + ")";
            append(s->need_files_text, entry.c_str());
        }
        // Missing mods outweigh the ready flag: a member who reports ready with one mod missing
        // still counts as not ready.
        if (!r.ready || (r.mod_check && r.missing_mods > 0)) {
            ++s->not_ready;
            append(s->not_ready_names, r.name);
        }
    }

    for (const LobbyMissingFile& f : lobby_local_missing_files(m, t)) {
        ++s->local_missing;
        append(s->local_missing_text, f.resource.label);
    }
    s->local_not_ready = !launcher_model_can_launch(m);
    // A link lobby needs four seats, two for each console. Either the lobby's kind or the room's
    // ability to link is enough.
    if (s->seats > 3)
        s->link_lobby = (t->lobby_kind && t->lobby_kind(ud) == 1) || (t->link_capable && t->link_capable(ud));
}

// What the footer reads of the room: its Play button and the reason it is off.
void np_lobby_snapshot(LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t,
                       LauncherLobbySnapshot* out) {
    if (!out) return;
    *out = {};
    LobbySnapshot s;
    // Goes through the full snapshot, so the footer's counts come from the same rules as the
    // room's tables.
    np_lobby_snapshot(m, t, &s);
    out->is_host = s.host;
    out->members = s.seated;
    out->game_missing = s.local_not_ready;
    out->local_mods_missing = s.local_missing;
    out->not_ready = s.not_ready;
    out->members_mods_missing = s.need_files;
}

// --- One seat row

void draw_lobby_seat_row(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t,
                         const LobbySeatView& view, int row, const LobbySeatView* views, int view_count,
                         bool host, float line_height) {
    // Fills all six columns, whether or not somebody sits there, so each row has the same shape.
    // The table must have been begun by the caller.
    void* ud = t->user_data;
    const int seat = view.base + row;
    const bool present = view.present[row] != 0;
    const NetplayMemberRow& r = view.rows[row];
    // The widgets below have the same ids in each row. The room-wide seat number keeps them apart,
    // between the two tables as well.
    ImGui::PushID(seat);
    ImGui::TableNextRow(0, kRowHeight);

    ImGui::TableNextColumn();
    // Position and screen point are taken before the selectable moves the cursor. The centring and
    // the handle are placed from them.
    const float top = ImGui::GetCursorPosY();
    const ImVec2 cell = ImGui::GetCursorScreenPos();
    // An invisible surface over the whole row, so a drop counts anywhere on it. Allowing overlap
    // keeps the handle, the badge and the kick button clickable on top.
    ImGui::Selectable("##move", false,
                      ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap,
                      ImVec2(0, kRowHeight));
    // The drop target attaches to the item drawn last, so it has to come right after the
    // selectable.
    if (ImGui::BeginDragDropTarget()) {
        const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kSeatPayload);
        // Only a seat number of our own size is a seat number.
        if (payload && payload->Data && payload->DataSize == 4) {
            int from = 0;
            // The payload is raw bytes, so the number is copied out instead of being read through
            // a cast pointer. drop_seat then checks that it names an occupied seat.
            memcpy(&from, payload->Data, 4);
            drop_seat(m, t, view, row, views, view_count, host, from);
        }
        ImGui::EndDragDropTarget();
    }
    // The player's own row can be dragged if any way to move exists. Another member's row needs
    // the host and a service that can move members.
    const bool draggable =
        present && ((r.local && ((host && t->host_move_member) || t->move_self || t->request_swap)) ||
                    (!r.local && host && t->host_move_member));
    // Goes back to the start of the cell, so the handle lies over the selectable and takes the
    // drag.
    ImGui::SetCursorScreenPos(cell);
    ImGui::InvisibleButton("##handle", ImVec2(28, kRowHeight));
    draw_handle(th, cell, draggable);
    if (draggable) {
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceAllowNullID)) {
            // ImGui copies the payload, so the address of a local variable is enough. Its size is
            // the one the drop target tests for.
            ImGui::SetDragDropPayload(kSeatPayload, &seat, sizeof seat);
            ImGui::Text("%s", seat_label(view.prefix, row + 1).c_str());
            ImGui::SameLine();
            ImGui::TextUnformatted(np_shown(r.name).c_str());
            ImGui::SameLine();
            ImGui::TextColored(th->good, "%s",
                               T(r.host            ? "Host"
                                 : view.spectators ? "Watching"
                                                   : "Connected"));
            ImGui::EndDragDropSource();
        }
    }

    ImGui::TableNextColumn();
    centre_in_row(top, line_height);
    ImGui::TextUnformatted(seat_label(view.prefix, row + 1).c_str());

    ImGui::TableNextColumn();
    centre_in_row(top, line_height);
    // An open seat fills the three middle columns itself and then shares the kick column below.
    if (!present) {
        ImGui::TextColored(th->text_muted, "%s", T(view.spectators ? "Open seat" : "Open slot"));
        ImGui::TableNextColumn();
        centre_in_row(top, line_height);
        ImGui::TextColored(th->text_muted, "%s", T("Waiting"));
        ImGui::TableNextColumn();
        centre_in_row(top, line_height);
        ImGui::TextColored(th->text_muted, "%s", "\xE2\x80\x94");
    } else {
        np_draw_country_flag(th, r.country);
        ImGui::TextUnformatted(np_shown(r.name).c_str());
        if (!r.local) np_player_menu(m, th, r.account_id, r.name, nullptr);
        // The badge belongs to P2 of the players table. A result of -1 from the card query hides
        // it on other consoles.
        if (!view.spectators && row == 1 && t->offer_memory_card && np_local_memcard_has_card(m) != -1)
            card_badge(m, th, t, r, host);

        ImGui::TableNextColumn();
        centre_in_row(top, line_height);
        std::string tip;
        // The first match is shown, most important first. Missing mods stand before missing files,
        // because the files are needed by the mods.
        if (r.host) {
            ImGui::TextColored(th->good, "%s", T("Host"));
        } else if (view.spectators) {
            ImGui::TextColored(th->text_muted, "%s", T("Watching"));
        } else if (r.mod_check && r.missing_mods > 0) {
            ImGui::TextColored(th->warn, "%s", T("Needs mods"));
        } else if (r.mod_check && r.missing_files > 0) {
            ImGui::TextColored(th->warn, "%s", T("Needs files"));
        } else if (r.ready) {
            ImGui::TextColored(th->good, "%s", T("Connected"));
        } else {
            ImGui::TextColored(th->warn, "%s", T("Not ready"));
        }
        const bool mods_missing = r.mod_check && r.missing_mods > 0;
        const bool files_missing = r.mod_check && r.missing_files > 0;
        // The host is excluded from the readiness hints and gets the BIOS line if it is known. A
        // member with missing mods also falls through to that line, as the status text has already
        // named the problem.
        if (view.spectators)
            tip = T("Runs the match in sync. Its controllers do not reach the game.");
        else if (!r.ready && !mods_missing && !files_missing && !r.host)
            tip = T("Has not selected their copy of the game yet.");
        else if (files_missing && !mods_missing && !r.host)
            tip = "Has to select: " + lobby_files_labels(m, r.missing_file_list);
        else if (r.bios_known)
            tip = std::string("BIOS: ") + (r.runs_openbios ? "OpenBIOS" : "SCPH-1001") +
                  (r.has_scph_bios ? "" : " (no SCPH dump)");
        tooltip_on_item(tip);

        ImGui::TableNextColumn();
        centre_in_row(top, line_height);
        // The local player has no latency to show, and a negative value stands for one that is not
        // known.
        if (r.local || r.ping_ms < 0) {
            ImGui::TextColored(th->text_muted, "%s", "\xE2\x80\x94");
        } else {
            ImGui::Text("%d ms", r.ping_ms);
        }
    }

    ImGui::TableNextColumn();
    // The button is 34 high in a row of 42, so 4 remain above and below.
    ImGui::SetCursorPosY(top + (kRowHeight - 34) * 0.5f);
    const char* boot = "\xF0\x9F\xA5\xBE";
    const ImVec2 size(34, 34);
    if (present && !r.host && host && t->kick_member) {
        // Taken before the button moves the cursor, because the symbol is painted over the button
        // from this point.
        const ImVec2 min = ImGui::GetCursorScreenPos();
        if (ImGui::Button("##kick", size)) t->kick_member(ud, seat);
        const ImVec2 glyph = ImGui::CalcTextSize(boot);
        ImGui::GetWindowDrawList()->AddText(
            ImVec2(min.x + (34 - glyph.x) * 0.5f, min.y + (34 - glyph.y) * 0.5f),
            ImGui::ColorConvertFloat4ToU32(th->text), boot);
        tooltip_on_item(T("Kick player"));
    } else {
        const ImVec2 min = ImGui::GetCursorScreenPos();
        // Takes the same space as the button, so the row keeps its shape, and gives the tooltip
        // below an item to hover.
        ImGui::Dummy(size);
        ImDrawList* d = ImGui::GetWindowDrawList();
        d->AddRect(min, ImVec2(min.x + 34, min.y + 34), ImGui::ColorConvertFloat4ToU32(th->border), 6);
        const ImVec2 glyph = ImGui::CalcTextSize(boot);
        ImVec4 dim = th->text_muted;
        dim.w *= 0.45f;
        d->AddText(ImVec2(min.x + (34 - glyph.x) * 0.5f, min.y + (34 - glyph.y) * 0.5f),
                   ImGui::ColorConvertFloat4ToU32(dim), boot);
        // The first matching reason is shown. "Kick unavailable" is left for the host facing an
        // ordinary member when the service has no kick callback.
        const char* why;
        if (!host)
            why = "Only the host can kick";
        else if (present && r.host)
            why = "Cannot kick the host";
        else if (present)
            why = "Kick unavailable";
        else
            why = view.spectators ? "Open seat" : "Open slot";
        tooltip_on_item(T(why));
    }
    ImGui::PopID();
}

// --- The page

void draw_lobby(LauncherModel* m, const LauncherTheme* th) {
    // The table can be null, and then the page draws nothing. The steps after this run in a fixed
    // order: poll, errors, local state, launch, and then the drawing.
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (!t) return;
    void* ud = t->user_data;
    np_display_size_combo(m);
    // Comes before the error, readiness and member reads below, so they see what the poll brought
    // in.
    if (t->poll) t->poll(ud);
    np_ingest_last_error(m, t);
    if (t->offer_memory_card && is_psx(m)) {
        const int card = np_local_memcard_has_card(m);
        // Reports on each frame whether a card is there. The -1 stands where the badge passes the
        // player's choice.
        t->offer_memory_card(ud, card == 1, -1);
    }
    if (t->set_local_ready) {
        const ZorvatLauncherCRoomCartridges* carts = np_room_cartridges(m);
        // Cartridges are an extra condition: with no cartridge callbacks in place the answer is
        // ready. The result then joins the launcher's own test below.
        const bool carts_ready = !carts || !carts->cart_ready || carts->cart_ready(carts->user) != 0;
        t->set_local_ready(ud, launcher_model_can_launch(m) && carts_ready);
    }
    // Tested after the local readiness has been passed on, so the service has this frame's state
    // when it answers.
    if (t->match_ready && t->match_ready(ud)) np_try_launch(m);
    if (m->exit_request) return;
    if (!np_in_room(m, t)) {
        ImGui::TextColored(th->text_muted, "%s", T("Leaving lobby\xE2\x80\xA6"));
        return;
    }

    // Taken once, after the steps that can change the room, and shared by everything drawn below.
    LobbySnapshot s;
    np_lobby_snapshot(m, t, &s);
    const bool host = s.host;
    const bool tabs = np_side_panel_has_tabs(m);
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const bool beside = avail.x >= 920;
    const float side_height = tabs ? 520 : 320;
    // Side by side, a width of 1000 leaves 600 for the seats after the 380 panel and the gap of
    // 20. Stacked with tabs, a height of 700 leaves 168; a height of 600 would leave 68, which is
    // under 120, so 0 is passed and ImGui uses the remaining height.
    const ImVec2 seats_size =
        beside ? ImVec2(avail.x - 380 - 20, 0)
               : ImVec2(0, avail.y - side_height - 12 > 120 ? avail.y - side_height - 12 : 0);
    ImGui::BeginChild("lobby_seats", seats_size);
    ImGui::TextColored(th->accent2, "%s", T("PLAYERS"));
    ImGui::SameLine(0, 0);
    ImGui::TextColored(th->text_muted, "  %d / %d seated", s.seated, s.seats);
    if (m->lobby.np_status[0]) wrapped(th->warn, m->lobby.np_status);
    draw_lobby_unlisted_library(m, th);
    seat_tables(m, th, t, s);
    bios_note(m, th, s);
    swap_notes(m, th, t, s);
    // The child window is ended whatever its begin call returned, as ImGui requires. The same
    // holds for the side panel.
    ImGui::EndChild();
    if (beside)
        ImGui::SameLine(0, 20);
    else
        ImGui::Dummy(ImVec2(0, 12));
    ImGui::BeginChild("lobby_side", ImVec2(beside ? 380 : 0, beside ? 0 : side_height));
    draw_lobby_side_panel(m, th, t);
    ImGui::EndChild();

    // The popups are submitted after both child windows are closed, so they belong to the page and
    // not to a panel.
    incoming_swap(m, th, t, s);
    draw_lobby_room_prompts(m, th, t, s);
    draw_lobby_mods_modal(m, th, t, host);
    draw_lobby_mod_files_popup(m, th, t, host);
}

// --- The local seat and card

int np_guess_local_seat(const LauncherModel* m) {
    const ZorvatLauncherCNetplayCallbacks* t = m ? m->netplay : nullptr;
    if (!t || !t->member_count || !t->member_get) return 0;
    void* ud = t->user_data;
    const int count = t->member_count(ud);
    for (int i = 0; i < count; ++i) {
        NetplayMemberRow row{};
        // A member without a seat number is given the list position, the same rule the snapshot
        // uses.
        if (t->member_get(ud, i, &row) && row.local) return row.seat < 0 ? i : row.seat;
    }
    char wanted[64];
    // The saved name is preferred, and the service's local name is used when that is empty. With
    // neither there is nothing to compare.
    np_copy(wanted, m->settings.netplay_name[0] ? m->settings.netplay_name
                                                : (t->local_name ? t->local_name(ud) : nullptr));
    if (!wanted[0]) return 0;
    for (int i = 0; i < count; ++i) {
        NetplayMemberRow row{};
        if (!t->member_get(ud, i, &row)) continue;
        // The comparison below needs a terminated name, which the service's row does not have to
        // provide.
        terminate(row);
        if (strcmp(row.name, wanted) == 0) return row.seat < 0 ? i : row.seat;
    }
    return 0;
}

// Returns -1 when the console is not the one with these cards, 0 for no usable card in the first
// slot and 1 for a card. Callers compare with 1 or -1, because -1 would also pass as true.
int np_local_memcard_has_card(const LauncherModel* m) {
    if (!m || !is_psx(m)) return -1;
    if (m->settings.memcard_enabled[0] <= 0) return 0;
    // The formatted flag counts once the card file has been examined. An enabled slot without a
    // path, or with a file not examined yet, is reported as having a card.
    if (m->settings.memcard_path[0][0] && m->card_blocks_known[0]) return m->card_formatted[0] ? 1 : 0;
    return 1;
}
