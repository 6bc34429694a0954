// Beside the seats of a room: the lobby chat and, for ports that pass cartridges around the room, the
// cartridge library; the "Lobby Settings" modal with the room's addresses and match settings; and the
// "Game ROM needed" prompt for a player who has not chosen a verified copy of the game.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_model/media.h"
#include "launcher/pages/launcher_media_picks.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/services/zorvat_moderation.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

const char* T(const char* text) {
    return launcher_i18n_text(text);
}

// The text goes through a "%s" format, so a percent sign in it, for example in a ROM file name, is
// printed as it is and not read as a format code.
void wrapped(const ImVec4& colour, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

// A null or empty media_noun falls back to "ROM". The prompt's sentence, its button and the file
// picker's title all take the word from here, so they agree.
const char* noun_of(const LauncherModel* m) {
    return m->media_noun && m->media_noun[0] ? m->media_noun : "ROM";
}

// One tab of the side panel in the look's colours; the chat tab carries a speech bubble.
bool side_tab(const char* id, const char* label, ImVec2 size, bool selected, bool bubble, bool unseen,
              const ZuiPlayerTabsLook& look) {
    // The corner is read before InvisibleButton, which moves the layout cursor. The button handles
    // the click and reserves the space, and the tab is then painted over the same rectangle.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const bool pressed = ImGui::InvisibleButton(id, size);
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 max(min.x + size.x, min.y + size.y);
    ImDrawList* d = ImGui::GetWindowDrawList();
    d->AddRectFilled(min, max,
                     selected  ? look.selected_fill
                     : hovered ? look.fill_hovered
                               : look.fill,
                     look.rounding);
    if (selected) {
        d->AddRect(min, max, look.selected_border, look.rounding);
        d->AddRectFilled(ImVec2(min.x + look.rounding, max.y - 2), ImVec2(max.x - look.rounding, max.y),
                         look.bar);
    }
    const ImVec2 text = ImGui::CalcTextSize(label);
    // Room kept for the bubble: an 8 pixel gap and a 13 pixel body, rounded up. In a 200 pixel tab
    // with a 60 pixel label, the text starts at (200 - 60 - 22) / 2 = 59 and the bubble at 127.
    const float icon = bubble ? 22 : 0;
    const float x = min.x + (size.x - text.x - icon) * 0.5f, y = min.y + (size.y - text.y) * 0.5f;
    d->AddText(ImVec2(x, y), selected ? look.label_selected : look.label, label);
    if (bubble) {
        const ImU32 colour = unseen ? look.mark_on : look.mark_off;
        const ImVec2 a(x + text.x + 8, y + 1), b(a.x + 13, a.y + 9);
        d->AddRectFilled(a, b, colour, 3);
        // The bubble's tail. It starts one pixel inside the body so that no seam shows between the
        // two shapes.
        d->AddTriangleFilled(ImVec2(a.x + 3, b.y - 1), ImVec2(a.x + 8, b.y - 1), ImVec2(a.x + 3, b.y + 4),
                             colour);
    }
    return pressed;
}

void tabs(LauncherModel* m, bool unseen, const ZuiPlayerTabsLook& look) {
    LauncherLobbyState& l = m->lobby;
    const char* labels[2] = {T("Cartridges"), T("Chat")};
    const float width = ImGui::GetContentRegionAvail().x;
    // The wider label decides for both tabs, since they share one size. The second allowance is
    // larger because the chat label has to fit its bubble.
    const float wider =
        std::max(ImGui::CalcTextSize(labels[0]).x + 16, ImGui::CalcTextSize(labels[1]).x + 22);
    // With a width of 300 and a gap of 8, each half is 142, so the tabs share a row while the
    // wider label with its allowance is at most 126. Beyond that they stack, each at full width.
    const bool side_by_side = wider + 16 <= width * 0.5f - look.gap;
    const ImVec2 size(side_by_side ? (width - look.gap) * 0.5f : width, look.height);
    // lobby_side_tab is 0 for the cartridges and 1 for the chat. It is written during drawing, so
    // the panel body drawn after the tabs already follows the click.
    if (side_tab("##tab_cartridges", labels[0], size, l.lobby_side_tab == 0, false, false, look))
        l.lobby_side_tab = 0;
    if (side_by_side)
        ImGui::SameLine(0, look.gap);
    else
        ImGui::Dummy(ImVec2(0, look.gap));
    if (side_tab("##tab_chat", labels[1], size, l.lobby_side_tab == 1, true, unseen, look))
        l.lobby_side_tab = 1;
    ImGui::Spacing();
}

// The callback holds the pointer to the table, not a copy, so the table must still exist when the
// pick is answered. A null path leaves the save as it was.
void pick_save(LauncherModel* m, const ZorvatLauncherCRoomCartridges* c) {
    ui_pick_file(
        m, T(c->cart_transfer_pak ? "Select your Transfer Pak cartridge save" : "Select your battery save"),
        {"*.sav", "*.srm"}, T("Game Boy battery save"), [c](const char* path) {
            if (path && c->cart_set_save_path) c->cart_set_save_path(c->user, path);
        });
}

// The "My game" choice and the chosen cartridge's save.
void my_game(LauncherModel* m, const ZorvatLauncherCRoomCartridges* c) {
    // A table may leave either slot out: then there is nothing to choose.
    if (!c->cart_selected || !c->cart_select) return;
    // The choice is one-based, with 0 for no cartridge, while cart_get counts from zero. A value
    // of 3 therefore means cartridge index 2, hence the - 1 and + 1 below.
    const int selected = c->cart_selected(c->user);
    // Taking the array by reference keeps its size of 96 known to sizeof; a plain pointer would
    // lose it. The path and the verified flag are fetched because cart_get fills them too, and are
    // then dropped.
    auto name_of = [c](int index, char(&name)[96]) {
        char path[4096] = "";
        int verified = 0;
        name[0] = 0;
        if (!c->cart_get || !c->cart_get(c->user, index, name, sizeof name, path, sizeof path, &verified))
            return false;
        name[sizeof name - 1] = 0;
        return true;
    };
    char preview[96] = "";
    // The test for a positive choice comes first, so index -1 is never asked for. A chosen
    // cartridge whose name cannot be read also shows as "No cartridge".
    if (selected <= 0 || !name_of(selected - 1, preview)) np_copy(preview, T("No cartridge"));
    if (ImGui::BeginCombo(T("My game"), preview)) {
        if (ImGuiCompat::Selectable(T("No cartridge"), selected == 0)) c->cart_select(c->user, 0);
        for (int i = 0; i < c->cart_count; ++i) {
            char name[96];
            // An unreadable entry is left out of the list, but the others keep their own index, so
            // what is passed to cart_select stays right.
            if (!name_of(i, name)) continue;
            // ImGui derives an item's identity from its label. The index keeps two cartridges of
            // the same name apart.
            ImGui::PushID(i);
            if (ImGuiCompat::Selectable(name, selected == i + 1)) c->cart_select(c->user, i + 1);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    // From here on the choice read at the top still applies. A cartridge picked in the list above
    // shows its save on the next frame.
    if (selected <= 0) return;
    char path[4096];
    np_copy(path, c->cart_save_path ? c->cart_save_path(c->user) : nullptr);
    if (c->cart_transfer_pak) {
        ImGui::TextUnformatted(T("My Transfer Pak cartridge save"));
        ImGui::TextWrapped("%s", path[0] ? path : T("Select your Game Boy cartridge's battery save"));
    } else {
        const std::string line = std::string(T("My save: ")) + (path[0] ? path : T("Select a battery save"));
        ImGui::TextWrapped("%s", line.c_str());
    }
    if (ImGui::Button(T(c->cart_transfer_pak ? "Select Transfer Pak save" : "Select my save")))
        pick_save(m, c);
}

// The room's addresses, or its lobby server and relay.
void room_addresses(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t) {
    LauncherLobbyState& l = m->lobby;
    void* ud = t->user_data;
    if (l.np_lan_session) {
        std::string address, port;
        np_endpoint_parts(l.np_lan_endpoint, &address, &port);
        // This code runs on each frame the dialog is drawn, so the flag limits the lookup to one
        // try. It is set before the call, so a failed lookup is not repeated either, and
        // "Unavailable" stays while the flag is set.
        if (!l.public_address_fetched) {
            l.public_address_fetched = 1;
            char text[64] = "";
            const bool got = t->public_address && t->public_address(ud, text, sizeof text) != 0;
            text[sizeof text - 1] = 0;
            np_copy(l.public_address, got && text[0] ? text : "Unavailable");
        }
        const float width = ImGui::GetContentRegionAvail().x;
        ImGui::TextColored(th->text_muted, "%s", T("LAN IP Address"));
        // The same offset is used for the label row and the field row, which puts the "Port"
        // heading directly above the port field.
        ImGui::SameLine(width - 96);
        ImGui::TextColored(th->text_muted, "%s", T("Port"));
        np_copyable_readonly_input("##lobby_ip", address.c_str(), width - 104, th);
        ImGui::SameLine(width - 96);
        np_copyable_readonly_input("##lobby_port", port.c_str(), 96, th);
        ImGui::TextColored(th->text_muted, "%s", T("Public IP Address"));
        np_copyable_readonly_input("##lobby_public_ip", l.public_address, width - 104, th);
        ImGui::SameLine();
        const float side = ImGui::GetFrameHeight();
        // The click result is ignored: the button is there to be hovered, and the tooltip holds
        // the help. Its side equals the frame height, to match the input field beside it.
        ImGui::Button("?##public_ip_help", ImVec2(side, side));
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(360);
            ImGui::TextUnformatted(T(
                "Direct IP over the internet needs UDP port forwarding on your router.\n\n1. On your router, "
                "forward the Port shown above (UDP) from the Public IP Address to this PC's LAN IP "
                "Address.\n2. Remote friends Join Direct with your Public IP and that Port.\n3. Players on "
                "your local network can keep using the LAN IP Address.\n\nRouter menus differ (Port "
                "Forwarding, Virtual Server, or NAT). Leave the lobby open while they connect."));
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
        // A LAN session ends here, so the lobby server and relay below are shown just for rooms
        // that are not LAN sessions.
        return;
    }
    char server[256];
    np_copy(server, t->get_lobby_url ? t->get_lobby_url(ud) : nullptr);
    // The server text is chosen in three steps: the URL from the callback, then the one stored in
    // the lobby state, then the plain words "lobby server".
    if (!server[0]) np_copy(server, l.lobby_url[0] ? l.lobby_url : "lobby server");
    ImGui::TextColored(th->text_muted, "%s", T("Lobby Server"));
    np_copyable_readonly_input("##lobby_server", server, ImGui::GetContentRegionAvail().x, th);
    char relay[200] = "";
    // The relay is asked for on each drawn frame, so it can appear while the dialog is open. A
    // zero result leaves the stored relay_text alone, and an empty answer draws no row.
    if (t->relay_info && t->relay_info(ud, relay, sizeof relay) != 0) {
        relay[sizeof relay - 1] = 0;
        np_copy(l.relay_text, relay);
        if (relay[0]) {
            ImGui::TextColored(th->text_muted, "%s", T("Match Relay"));
            ImGui::TextWrapped("%s", l.relay_text);
        }
    }
}

void lobby_settings(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t,
                    bool host) {
    // room_info is the request to show this dialog. While it is set, the popup is opened whenever
    // it is not already open, so each way of closing has to clear the flag as well.
    if (!m->modals.room_info) return;
    if (!ImGui::IsPopupOpen("Lobby Settings")) ImGui::OpenPopup("Lobby Settings");
    // Equal minimum and maximum widths fix the dialog at 520 pixels, while its height follows the
    // content.
    ImGui::SetNextWindowSizeConstraints(ImVec2(520, 0), ImVec2(520, FLT_MAX));
    bool open = true;
    if (ImGui::BeginPopupModal("Lobby Settings", &open, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextColored(th->accent2, "%s", T("ROOM"));
        room_addresses(m, th, t);
        ImGui::Dummy(ImVec2(0, 14));
        draw_lobby_match_settings(m, th, t, host);
        ImGui::Spacing();
        if (ImGui::Button(T("Close"), ImVec2(120, 0))) {
            // Closing the popup alone would not last: with the flag still set, the next frame
            // would open it again.
            m->modals.room_info = 0;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    // The title bar's close button clears open inside BeginPopupModal, which then returns false
    // and skips the body. That is why this test stands outside the block.
    if (!open) m->modals.room_info = 0;
}

void rom_needed(LauncherModel* m, const LauncherTheme* th, const LobbySnapshot& s) {
    const bool ready = !s.local_not_ready;
    // Becoming ready forgets an earlier "Later". If the player stops being ready afterwards, the
    // prompt may appear again.
    if (ready) m->lobby.rom_dismissed = false;
    // Opening a popup in ImGui replaces another one at the same level, so the prompt waits until
    // the picker and any such popup are gone. The check runs each frame, so the prompt comes up
    // once they close.
    if (!ready && !m->lobby.rom_dismissed && !g_picker.open && !ImGui::IsPopupOpen("Game ROM needed") &&
        !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
        ImGui::OpenPopup("Game ROM needed");
    if (!ImGui::BeginPopupModal("Game ROM needed", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // The prompt closes itself when the snapshot reports the player as ready. CloseCurrentPopup
    // acts on the popup being drawn, so it must come between the begin and end calls.
    if (ready) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    const char* title = m->title && m->title[0] ? m->title : T("this game");
    // The window sizes itself to its content, so wrapped text needs a fixed limit to wrap against.
    // TextWrapped keeps a wrap position that is already set, so this one holds for both texts.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 520);
    ImGui::TextWrapped(
        "Every player runs the match from their own copy of %s. Select your %s so the match can "
        "start.",
        title, noun_of(m));
    // The warning about a rejected file needs at least one expected checksum. Without one there is
    // nothing that says what a recognized copy is.
    const bool identifies =
        m->has_expected_crc32 || m->expected_sha256_count > 0 || m->expected_sha1_count > 0;
    const bool rejected = m->rom_selected && (m->rom_verdict == kRomWrong || m->rom_verdict == kRomUnknown);
    if (identifies && rejected && m->rom_file_name[0]) {
        char text[384];
        snprintf(text, sizeof text, "%s is not a recognized copy of %s.", m->rom_file_name, title);
        wrapped(th->warn, text);
    }
    ImGui::PopTextWrapPos();
    char label[96];
    snprintf(label, sizeof label, "Select %s\xE2\x80\xA6", noun_of(m));
    // The prompt is not closed here. If the picker is cancelled it is still there, and a good
    // choice closes it through the ready test above.
    if (ImGui::Button(label, ImVec2(180, 0))) lobby_pick_game_rom(m);
    ImGui::SameLine();
    if (ImGui::Button(T("Later"), ImVec2(120, 0))) {
        // Without this mark the prompt would open again on the next frame, as the player is still
        // not ready.
        m->lobby.rom_dismissed = true;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace

// Splits at the last colon: "host:9000" gives "host" and "9000", "host" alone keeps the port 7777,
// and "host:" gives an empty port. A null endpoint gives an empty address with port 7777.
void np_endpoint_parts(const char* endpoint, std::string* address, std::string* port) {
    *address = endpoint ? endpoint : "";
    *port = "7777";
    const size_t colon = address->rfind(':');
    if (colon == std::string::npos) return;
    *port = address->substr(colon + 1);
    // The address is cut last, because the port is copied out of the same string first.
    address->resize(colon);
}

// Null when there is no model, no game or no cartridge table. The library drawing functions take
// null as a sign to draw nothing.
const ZorvatLauncherCRoomCartridges* np_room_cartridges(const LauncherModel* m) {
    return m && m->game ? m->game->cartridge_library : nullptr;
}

bool np_side_panel_has_tabs(const LauncherModel* m) {
    return launcher_model_cartridge_lobby_switch(m);
}

// --- Chat

bool np_lobby_chat_unseen(LauncherModel* m, const ZorvatLauncherCNetplayCallbacks* t) {
    if (!m || !t || !t->lobby_chat_count || !t->lobby_chat_get) return false;
    LauncherLobbyState& l = m->lobby;
    void* ud = t->user_data;
    const int count = t->lobby_chat_count(ud);
    // A foreign line is one another player wrote: not a notice, not the local player's own and not
    // from an ignored account. Just these can light the bubble.
    bool any = false, foreign = false, foreign_above_zero = false;
    int newest = 0, last_foreign = 0;
    for (int i = 0; i < count; ++i) {
        NetplayChatLine line{};
        if (!t->lobby_chat_get(ud, i, &line)) continue;
        line.sender_account[sizeof line.sender_account - 1] = 0;
        // The newest serial takes in all readable lines, notices and own ones too, because it
        // serves to detect a restarted chat. The first line sets the starting value.
        newest = any ? std::max(newest, int(line.serial)) : line.serial;
        any = true;
        if (line.notice || line.from_local) continue;
        if (line.sender_account[0] && zorvat_moderation_is_ignored(line.sender_account)) continue;
        foreign = true;
        last_foreign = line.serial;
        foreign_above_zero |= line.serial > 0;
    }
    bool unseen;
    // A chat that emptied or started over numbers its lines afresh: what was seen no longer counts.
    if (!any || newest < l.chat_last_serial) {
        // Say serial 12 was seen and the chat restarts at 1. Compared with 12, the new line would
        // count as old; with the mark back at 0, a foreign line numbered 1 counts as unseen.
        l.chat_seen_serial = 0;
        unseen = foreign_above_zero;
    } else {
        // With 5 seen, a foreign line numbered 4 and an own line numbered 7, nothing is unseen, as
        // just the foreign serial is compared.
        unseen = foreign && last_foreign > l.chat_seen_serial;
    }
    // Kept for the next call, which compares against it to notice that the numbering has gone
    // backwards.
    l.chat_last_serial = any ? newest : 0;
    return unseen;
}

void draw_lobby_chat(LauncherModel* m, const LauncherTheme* th, const ZorvatLauncherCNetplayCallbacks* t,
                     bool compact) {
    if (!m || !t) return;
    LauncherLobbyState& l = m->lobby;
    // The panel needs all three callbacks, to send, count and read. If one is absent, the notice
    // below replaces the whole chat.
    if (t->lobby_chat_send && t->lobby_chat_count && t->lobby_chat_get) {
        const ChatPanelIo io{t->user_data, t->lobby_chat_send, t->lobby_chat_count, t->lobby_chat_get};
        // In compact form the heading is empty, since the tab above already names the chat. The
        // panel gets the address of chat_seen_serial, the same mark the unseen check reads.
        draw_chat_panel(m, th, io, "lobby_chat", compact ? "" : "CHAT",
                        "Say hello \xE2\x80\x94 everyone in the room sees this.",
                        "Message the lobby\xE2\x80\xA6", "Chat is not available in this room.",
                        l.lobby_chat_input, &l.chat_seen_serial, &l.lobby_chat_refocus);
        return;
    }
    ImGui::TextColored(th->accent2, "%s", T("CHAT"));
    wrapped(th->text_muted, T("This build does not have lobby chat."));
}

void draw_lobby_side_panel(LauncherModel* m, const LauncherTheme* th,
                           const ZorvatLauncherCNetplayCallbacks* t) {
    if (!np_side_panel_has_tabs(m)) {
        draw_lobby_chat(m, th, t, false);
        return;
    }
    // Worked out before the tabs, which need it for the bubble's colour, and whichever tab is
    // selected, so a message can be signalled while the cartridges are showing.
    const bool unseen = np_lobby_chat_unseen(m, t);
    tabs(m, unseen, dash_tabs_look(*th));
    if (m->lobby.lobby_side_tab == 1)
        draw_lobby_chat(m, th, t, true);
    else
        draw_cartridge_library(m, true);
}

// --- The cartridge library

void draw_lobby_unlisted_library(LauncherModel* m, const LauncherTheme*) {
    const ZorvatLauncherCRoomCartridges* c = np_room_cartridges(m);
    // Transfer Pak tables are left out here. The library is drawn under its own collapsible
    // header, as the second argument is false.
    if (c && !c->cart_transfer_pak) draw_cartridge_library(m, false);
}

void draw_cartridge_library(LauncherModel* m, bool open) {
    const ZorvatLauncherCRoomCartridges* c = np_room_cartridges(m);
    if (!c) return;
    ImGui::PushID("room_cartridges");
    // When open is true the header is not drawn at all and the content always shows. The early
    // return has to undo PushID itself, or the ID stack would be left unbalanced.
    if (!open && !ImGui::CollapsingHeader(T("Cartridges"), ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::PopID();
        return;
    }
    // While the table reports itself busy, the controls down to EndDisabled are greyed out and
    // take no clicks. A table without cart_busy counts as idle.
    const bool busy = c->cart_busy && c->cart_busy(c->user) != 0;
    ImGui::BeginDisabled(busy);
    for (int i = 0; c->cart_get && i < c->cart_count; ++i) {
        char name[96] = "", path[4096] = "";
        int verified = 0;
        // Skipping happens before PushID, so the push and pop in the loop stay paired.
        if (!c->cart_get(c->user, i, name, sizeof name, path, sizeof path, &verified)) continue;
        name[sizeof name - 1] = 0;
        // Each row has a button with the same "Browse" label, so the index is what tells them
        // apart.
        ImGui::PushID(i);
        const std::string row = std::string(name) + ": " + T(verified ? "Verified" : "Select cartridge");
        ImGui::TextUnformatted(row.c_str());
        ImGui::SameLine();
        if (ImGui::SmallButton(T("Browse"))) {
            const std::string title = name;
            // The index is captured by value, so the picked file goes to the row whose button was
            // pressed, even after the loop has moved on.
            ui_pick_file(m, title.c_str(), {"*.gb", "*.gbc"}, T("Game Boy cartridge"),
                         [c, i](const char* picked) {
                             if (picked && c->cart_set_path) c->cart_set_path(c->user, i, picked);
                         });
        }
        ImGui::PopID();
    }
    // A table with its own summary shows that text in place of the choice of game and save.
    if (c->cart_summary) {
        ImGui::TextUnformatted(T("My game and save"));
        char summary[512];
        np_copy(summary, c->cart_summary(c->user));
        ImGui::TextWrapped("%s", summary);
    } else {
        my_game(m, c);
    }
    ImGui::TextWrapped("%s", T("Cartridge saves are updated only when you disconnect."));
    if (c->cart_note && c->cart_note[0]) ImGui::TextWrapped("%s", c->cart_note);
    ImGui::EndDisabled();
    // Drawn after EndDisabled, so the footer is not dimmed while the library is busy.
    if (c->cart_footer) {
        char footer[512];
        np_copy(footer, c->cart_footer(c->user));
        ImGui::TextWrapped("%s", footer);
    }
    ImGui::PopID();
}

void np_copyable_readonly_input(const char* id, const char* text, float width, const LauncherTheme* th) {
    char buffer[256];
    np_copy(buffer, text);
    // Red, green and blue are scaled to 65 percent, so 0.40 becomes 0.26, and the alpha stays. The
    // field looks darker than an editable one.
    ImVec4 frame = th->control;
    frame.x *= 0.65f;
    frame.y *= 0.65f;
    frame.z *= 0.65f;
    ImGui::PushStyleColor(ImGuiCol_Text, th->text_muted);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, frame);
    // Hover and active use the same colour, so the field does not light up like an editable one.
    // It stays an input field so that its text can be selected and copied.
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, frame);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, frame);
    ImGui::SetNextItemWidth(width);
    ImGui::InputText(id, buffer, sizeof buffer, ImGuiInputTextFlags_ReadOnly);
    ImGui::PopStyleColor(4);
}

// --- Room information and the game prompt

void draw_lobby_room_prompts(LauncherModel* m, const LauncherTheme* th,
                             const ZorvatLauncherCNetplayCallbacks* t, const LobbySnapshot& s) {
    // The settings come first: if they are open, the game prompt finds a popup in place and holds
    // back.
    lobby_settings(m, th, t, s.host);
    rom_needed(m, th, s);
}

void lobby_pick_game_rom(LauncherModel* m) {
    if (!m) return;
    char title[96];
    snprintf(title, sizeof title, "Select %s", noun_of(m));
    const char* const* patterns = nullptr;
    int count = 0;
    const char* label = nullptr;
    // The model's own file patterns win over those of the profile. If neither has any, the request
    // goes out with null patterns, a count of 0 and no label.
    if (m->image_pattern_count > 0) {
        patterns = m->image_patterns;
        count = m->image_pattern_count;
        label = m->image_file_type;
    } else if (m->profile && m->profile->pattern_count > 0) {
        patterns = m->profile->patterns;
        count = m->profile->pattern_count;
        label = m->profile->file_type;
    }
    request_rom_picker(m, title, patterns, count, label, false);
}
