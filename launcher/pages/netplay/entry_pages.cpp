// The entry pages of online play: the mode page, the sign-in page, "Player Name", the identity panel, and
// the pieces the other online pages draw with (mode card, country flag, display size, player menu).
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/pages/netplay/netplay_pages.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/services/zorvat_emoji.h"
#include "launcher/services/zorvat_emoji_text.h"
#include "launcher/services/zorvat_moderation.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"
#include "launcher/window/zorvat_emoji_input.h"

namespace {

// Draws the steps that lead to the lobby view and the small pieces other online pages reuse. The
// mode page leads to LAN directly, and to online play either through go_online or by way of the
// sign-in page; both routes reset np_listing so that the lobby view requests a new list. Sign-in
// is driven by polling: callbacks report a numeric state, where 1 is pending, 2 is signed in and 3
// can carry a message, and the pages choose their text and their next view from it. The name
// window and the player menu write into the model's lobby, the settings and the moderation store.
const char* T(const char* text) {
    return launcher_i18n_text(text);
}

// ImGui takes the wrap position in window coordinates, so the cursor is added to make width count
// from where the text starts. The text is drawn unformatted, so a percent sign in a server message
// is harmless.
void wrapped(float width, const ImVec4& colour, const char* text) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

// Gives 0 when there is no table or no callback, which callers treat like any state other than 1,
// 2 and 3.
int signin_state(const ZorvatLauncherCNetplayCallbacks* t) {
    return t && t->signin_state ? t->signin_state(t->user_data) : 0;
}

// True only if a sign-in can be started and is reported as available. It also proves that t is not
// null, which the mode page relies on when it reads the signed-in name.
bool signin_ready(const ZorvatLauncherCNetplayCallbacks* t) {
    return t && t->begin_signin && t->signin_available && t->signin_available(t->user_data) != 0;
}

std::string signin_message(const ZorvatLauncherCNetplayCallbacks* t) {
    char text[256];
    np_copy(text, t && t->signin_message ? t->signin_message(t->user_data) : nullptr);
    return text;
}

// Callers check for state 2 first; without it the lobby view would send the player straight back
// to sign-in. The status is set here so that the view has something to show on its first frame.
void go_online(LauncherModel* m) {
    m->lobby.np_mode = 2;
    m->lobby.np_listing = 0;
    snprintf(m->lobby.np_status, sizeof m->lobby.np_status, "%s",
             T("Connecting to lobby server\xE2\x80\xA6"));
    launcher_model_set_view(m, kViewNetplay);
}

// Turns "Fox" into "Fox's Lobby". The name window compares against this exact form to tell a
// default lobby name from a chosen one.
std::string lobby_name_of(const char* name) {
    return std::string(name) + "'s Lobby";
}

bool s_was_connected = false; // the blocked list went to this connection
char s_last[10496];           // what it was

} // namespace

// --- Shared pieces

bool np_mode_card(const LauncherTheme* th, const char* id, const char* title, const char* description,
                  float width, bool online) {
    // The whole card is a single invisible button with the drawing laid over it, and the result is
    // true on the frame it is clicked. The online flag changes only the colours.
    ImGui::PushID(id);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const ImVec2 local_top = ImGui::GetCursorPos();
    // Submitted before any drawing, because the fill and the outline depend on whether this item
    // is hovered or focused.
    const bool clicked = ImGui::InvisibleButton("##card", ImVec2(width, 150));
    const bool lit = ImGui::IsItemHovered() || ImGui::IsItemFocused();
    ImDrawList* d = ImGui::GetWindowDrawList();
    const ImVec2 bottom(top.x + width, top.y + 150);
    d->AddRectFilled(top, bottom, ImGui::GetColorU32(lit ? th->panel_hovered : th->panel), 10);
    const ImVec4 outline = lit ? (online ? th->accent : th->focus_ring) : th->border;
    d->AddRect(top, bottom, ImGui::GetColorU32(outline), 10, 0, lit ? 2.0f : 1.0f);
    ImGui::SetCursorScreenPos(ImVec2(top.x + 20, top.y + 18));
    ImGui::TextColored(online ? th->accent2 : th->text, "%s", title);
    ImGui::SetCursorScreenPos(ImVec2(top.x + 20, top.y + 50));
    // The text starts 20 in, so taking 48 off the width ends it 28 before the right edge: on a 420
    // wide card it runs from 20 to 392.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 28 - 20);
    ImGui::TextColored(th->text_muted, "%s", description);
    ImGui::PopTextWrapPos();
    // Puts the cursor 14 below the 150 high card, whatever the description's length. The empty
    // Dummy is needed because ImGui extends the content area by items, not by cursor moves.
    ImGui::SetCursorPos(ImVec2(local_top.x, local_top.y + 164));
    ImGui::Dummy(ImVec2(0, 0));
    ImGui::PopID();
    return clicked;
}

void np_draw_country_flag(const LauncherTheme* th, const char* code) {
    // Tested from left to right, so a one-letter code stops at its terminator. All the early
    // returns also skip the SameLine at the end, and the name that follows then starts at the left
    // edge.
    if (!code || !code[0] || !code[1]) return;
    char a = code[0], b = code[1];
    if (a >= 'a' && a <= 'z') a = char(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
    if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return;
    // strcmp gives nonzero for a different name, so this is true for any available backend other
    // than directwrite. In the other cases the flag is drawn only if that letter pair is known to
    // exist, and else as "[JP]".
    const bool rasteriser =
        zorvat_emoji_backend_available() && strcmp(zorvat_emoji_backend_name(), "directwrite");
    // Only the last byte of each symbol varies: A gives A6 and Z gives BF, so "JP" ends in AF and
    // B5. The range check above keeps other characters out of this sum.
    if (rasteriser || zorvat_emoji_flags_has(a, b)) {
        // Two regional indicator symbols, U+1F1E6 and on: F0 9F 87 A6+.
        const char flag[9] = {'\xF0', '\x9F', '\x87', char(0xA6 + (a - 'A')),
                              '\xF0', '\x9F', '\x87', char(0xA6 + (b - 'A')),
                              0};
        char display[64];
        emoji_display(flag, display, sizeof display);
        ImGui::TextUnformatted(np_shown(display, 64).c_str());
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%c%c", a, b);
    } else {
        ImGui::TextColored(th->text_muted, "[%c%c]", a, b);
    }
    ImGui::SameLine(0, 6);
}

void np_display_size_combo(LauncherModel* m) {
    // With one size or none there is nothing to choose, so nothing is drawn.
    if (!m || m->netplay_list_count <= 1 || !m->netplay_list) return;
    // The model holds the list as an untyped pointer; it must point to netplay_list_count C
    // strings, of which single entries may be null.
    const char* const* names = static_cast<const char* const*>(m->netplay_list);
    int32_t& chosen = m->settings.netplay_list_index;
    // The index comes from the settings and may not fit the present list: a saved 5 with 3 entries
    // becomes 0. As chosen is a reference, the correction and any new choice go straight into the
    // settings.
    if (chosen < 0 || chosen >= m->netplay_list_count) chosen = 0;
    ImGui::SetNextItemWidth(200);
    if (ImGui::BeginCombo(T("Your display##netplay_view"), names[chosen] ? names[chosen] : "")) {
        for (int i = 0; i < m->netplay_list_count; ++i)
            if (ImGuiCompat::Selectable(names[i] ? names[i] : "", i == chosen)) chosen = i;
        ImGui::EndCombo();
    }
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", T("Only changes your view. Other players can use a different size."));
    ImGui::Spacing();
}

void np_player_menu(LauncherModel* m, const LauncherTheme* th, const char* account_id, const char* name,
                    const char* message_id) {
    // Must be called right after the item it belongs to, since the popup opens on a right click on
    // the last item. Outside online mode there is no menu.
    if (!m || m->lobby.np_mode != 2) return;
    if (!ImGui::BeginPopupContextItem("##player_menu", ImGuiPopupFlags_MouseButtonRight)) return;
    ImGui::TextColored(th->text_muted, "%s", np_shown(name && name[0] ? name : "Player").c_str());
    ImGui::Separator();
    // Moderation is stored by account id, so without one there is nothing to act on. This path
    // ends the popup itself before it returns.
    if (!account_id || !account_id[0]) {
        ImGui::TextColored(th->text_muted, "%s", T("Signed-out players cannot be ignored:"));
        ImGui::TextColored(th->text_muted, "%s", T("there is no account to remember."));
        ImGui::EndPopup();
        return;
    }
    // 0 is neither, 1 is ignored, 2 is blocked. Each entry is a toggle: ignore switches between 0
    // and 1, block between 2 and 0, so lifting a block does not bring back an earlier ignore.
    const int level = zorvat_moderation_level(account_id);
    // Disabled for a blocked player, because choosing it would replace level 2 with the weaker
    // level 1.
    ImGui::BeginDisabled(level == 2);
    if (ImGui::MenuItem(T("Ignore Player"), nullptr, level >= 1))
        zorvat_moderation_set(account_id, name, level == 1 ? 0 : 1);
    ImGui::EndDisabled();
    // ImGui does not report hovering on disabled items by default; the flag lets the tooltip
    // explain why the entry is grey.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", level == 2 ? T("Already blocked, which includes this")
                                           : T("Hide their chat. They can still be in your lobby."));
    if (ImGui::MenuItem(T("Block Player"), nullptr, level == 2))
        zorvat_moderation_set(account_id, name, level == 2 ? 0 : 2);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "%s", T("Hide their chat, hide them from the lists, and ask the matchmaker not to pair you."));
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    // Offered only where the caller passed a message id, as the chat does and the players list
    // does not.
    if (t && message_id && message_id[0] && t->report_message) {
        ImGui::Separator();
        if (ImGui::MenuItem(T("Report Message..."))) {
            LauncherLobbyState& l = m->lobby;
            // The id and name are copied because the caller's strings can live in a chat line that
            // is gone after this frame. The note, reason and error of an earlier report are
            // cleared before the window opens.
            np_copy(l.report_message_id, message_id);
            np_copy(l.report_name, name && name[0] ? name : "Player");
            l.report_note[0] = 0;
            l.report_reason = 0;
            l.report_error[0] = 0;
            l.report_open = 1;
        }
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s",
                              T("Send this line to the server's moderation queue. The server records what IT "
                                "relayed, not text from here."));
    }
    ImGui::Separator();
    if (ImGui::MenuItem(T("Moderation list..."))) m->modals.moderation = 1;
    ImGui::EndPopup();
}

// Called on every frame, but sends the blocked list only when it has changed or the connection is
// new.
void np_push_blocks(LauncherModel* m) {
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (!t || !t->push_blocked) return;
    // Forgetting the state here makes the next connection receive the list even when nothing in it
    // has changed.
    if (!t->is_connected || !t->is_connected(t->user_data)) {
        s_was_connected = false;
        return;
    }
    // Sized from s_last, so that the full-size copy below fits both buffers exactly.
    char list[sizeof s_last];
    zorvat_moderation_blocked_list(list, sizeof list);
    if (s_was_connected && strcmp(list, s_last) == 0) return;
    t->push_blocked(t->user_data, list);
    memcpy(s_last, list, sizeof s_last);
    s_was_connected = true;
}

// Edits the nickname in the settings directly; there is no separate save step.
void panel_identity_draw(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    begin_container("identity", ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    eyebrow_tracked(T("ONLINE"));
    ImGui::TextUnformatted(T("Player name"));
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##identity_name", T("console default"), m->settings.console_nickname,
                             sizeof m->settings.console_nickname);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s",
                          T("The name other players see online (the console nickname). Leave empty for the "
                            "default."));
    if (m->identity_note && m->identity_note[0]) {
        ImGui::Dummy(ImVec2(0, 4));
        wrapped(ImGui::GetContentRegionAvail().x, th->text_muted, m->identity_note);
    }
    ImGui::EndChild();
}

// --- The mode page

void draw_netplay_mode_page(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    np_display_size_combo(m);
    // Moves a pending sign-in forward while this page is open, before its state is read below.
    if (t && t->poll) t->poll(t->user_data);
    ImGui::TextColored(th->accent2, "%s", T("NETPLAY"));
    const float avail = ImGui::GetContentRegionAvail().x;
    wrapped(avail < 760 ? avail : 760, th->text_muted,
            T("How do you want to play? You can change this any time by coming back here."));
    ImGui::Dummy(ImVec2(0, 18));

    // Two cards and the gap of 24 have to fit: at 830 wide each gets 400, which makes 824 in all.
    // Above 900 they stay at 420.
    const float card = avail > 900 ? 420 : (avail - 30) * 0.5f;
    const ImVec2 top = ImGui::GetCursorPos();
    if (np_mode_card(
            th, "lan", T("LAN / Direct IP"),
            T("Play with someone on your network, or connect straight to an address they give you. No "
              "account, no lobby server."),
            card, false)) {
        // A cleared np_listing makes the lobby view ask for the LAN list, even if an online list
        // was shown before.
        m->lobby.np_listing = 0;
        m->lobby.np_mode = 1;
        m->lobby.np_status[0] = 0;
        launcher_model_set_view(m, kViewNetplay);
        return;
    }

    const int state = signin_state(t);
    const bool ready = signin_ready(t);
    const double now = ImGui::GetTime();
    // The clock starts on the first frame of a pending sign-in and is reset by any other state, so
    // each attempt is timed from its own beginning.
    if (state == 1 && ready) {
        if (m->lobby.quiet_signin_since <= 0) m->lobby.quiet_signin_since = now;
    } else {
        m->lobby.quiet_signin_since = 0;
    }
    // For the first 5 seconds the online card is held back while a saved sign-in is checked: one
    // begun at 12.0 is waited for until 17.0. After that the card can be clicked and leads to the
    // sign-in page.
    const bool quiet_over = m->lobby.quiet_signin_since > 0 && now - m->lobby.quiet_signin_since >= 5;
    const char* find =
        "Find players on the lobby server. Sign in with Discord so your name is yours across sessions.";
    const char* unavailable = "Online play requires Discord sign-in. Sign-in is currently unavailable.";
    bool disabled = false;
    const char* description;
    // The order sets the priority: a missing connection callback wins over anything about sign-in.
    // Only this case and the short wait disable the card; the others change just the text.
    if (!t || !t->connect) {
        disabled = true;
        description = "Online play is not available in this build.";
    } else if (!t->signin_state) {
        description = unavailable;
    } else if (state == 1 && ready && !quiet_over) {
        disabled = true;
        description = "Checking your saved sign-in\xE2\x80\xA6";
    } else {
        description = ready ? find : unavailable;
    }
    // The first card left the cursor below itself, so the second is placed from the saved top, 24
    // to its right.
    ImGui::SetCursorPos(ImVec2(top.x + card + 24, top.y));
    ImGui::BeginDisabled(disabled);
    const bool online = np_mode_card(th, "online", T("Online Netplay"), T(description), card, true);
    ImGui::EndDisabled();
    if (online && !disabled) {
        // Someone already signed in skips the sign-in page.
        if (signin_state(t) == 2)
            go_online(m);
        else
            launcher_model_set_view(m, kViewSignIn);
        return;
    }

    ImGui::SetCursorPos(ImVec2(top.x, top.y + 190));
    if (state == 2 && ready) {
        ImGui::TextColored(th->text_muted, "%s", T("Signed in as"));
        ImGui::SameLine(0, 6);
        ImGui::TextColored(
            th->good, "%s",
            np_shown(t->signed_in_name ? t->signed_in_name(t->user_data) : nullptr, 128).c_str());
    } else if (state == 1 && ready) {
        ImGui::TextColored(th->text_muted, "%s",
                           quiet_over ? T("Still checking your saved sign-in. Online play requires sign-in.")
                                      : T("Checking your saved sign-in\xE2\x80\xA6"));
    } else if (state == 3 && ready) {
        const std::string message = signin_message(t);
        std::string line = T("Not signed in");
        if (!message.empty()) line += " \xE2\x80\x94 " + message;
        wrapped(760, th->warn, line.c_str());
    }
}

// --- The sign-in page

void draw_netplay_signin_page(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    if (t && t->poll) t->poll(t->user_data);
    const int state = signin_state(t);
    // This is how the page moves on by itself: the poll above picks up the finished sign-in and
    // the view changes on the same frame.
    if (state == 2) {
        go_online(m);
        return;
    }
    ImGui::TextColored(th->accent2, "%s", T("SIGN IN"));
    wrapped(640, th->text,
            T("Signing in with Discord gives you a name that is yours across sessions and devices, on this "
              "server "
              "and any other that uses it."));
    wrapped(640, th->text_muted,
            T("Online play on this server needs an account. LAN and Direct IP do not \xE2\x80\x94 go back "
              "and pick "
              "those to play without signing in."));
    ImGui::Dummy(ImVec2(0, 16));
    // Shared by the first attempt and the retry; without a callback it does nothing.
    auto begin = [&] {
        if (t && t->begin_signin) t->begin_signin(t->user_data);
    };
    if (state == 1) {
        const double now = ImGui::GetTime();
        // Set once per wait. After 10 seconds a retry is offered, and using it starts the count
        // again, so the button disappears for another 10 seconds.
        if (m->lobby.signin_waiting_since <= 0) m->lobby.signin_waiting_since = now;
        ImGui::TextColored(th->accent2, "%s", T("Waiting for Discord\xE2\x80\xA6"));
        wrapped(640, th->text_muted,
                T("Finish signing in on the page that opened in your browser. This screen will move on by "
                  "itself."));
        if (now - m->lobby.signin_waiting_since > 10) {
            ImGui::TextUnformatted(
                T("Still waiting. If the browser never opened, or you closed the page, start again:"));
            if (ImGui::Button(T("Retry Discord Sign In"), ImVec2(240, 36))) {
                m->lobby.signin_waiting_since = now;
                begin();
            }
        }
    } else {
        // Cleared outside the waiting state, so a later attempt does not start with the retry
        // already showing.
        m->lobby.signin_waiting_since = 0;
        if (ImGui::Button(T("Sign in with Discord"), ImVec2(240, 40))) begin();
        if (state == 3) {
            const std::string message = signin_message(t);
            if (!message.empty()) wrapped(640, th->warn, message.c_str());
        }
    }
    ImGui::Dummy(ImVec2(0, 20));
    if (ImGui::Button(T("Back"), ImVec2(120, 34))) launcher_model_set_view(m, kViewNetplayMode);
}

// --- "Player Name"

void draw_netplay_player_modal(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    LauncherLobbyState& l = m->lobby;
    // name_modal_open is the request and the ImGui popup is the window itself. The popup is opened
    // only if it is not open yet, and its position must be set before BeginPopupModal to take
    // effect.
    if (l.name_modal_open && !ImGui::IsPopupOpen("Player Name")) {
        ImGui::OpenPopup("Player Name");
        ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing,
                                ImVec2(0.5f, 0.5f));
    }
    if (!ImGui::BeginPopupModal("Player Name", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    const ZorvatLauncherCNetplayCallbacks* t = np_table(m);
    // The account section appears only if sign-in is available. Without it the state stays 0, and
    // saving takes the local path below.
    const bool block = t && t->signin_state && t->signin_available && t->signin_available(t->user_data);
    const int state = block ? t->signin_state(t->user_data) : 0;
    const bool signed_in = block && state == 2;
    const char* label = "Player name";
    if (block) {
        if (state == 2) {
            char name[128];
            np_copy(name, t->signed_in_name ? t->signed_in_name(t->user_data) : nullptr);
            ImGui::TextColored(th->text_muted, "%s", T("Signed in as"));
            ImGui::TextUnformatted(np_shown(name[0] ? name : T("Signed in")).c_str());
            char handle[128];
            np_copy(handle, t->signed_in_handle ? t->signed_in_handle(t->user_data) : nullptr);
            if (handle[0]) ImGui::TextColored(th->text_muted, "@%s", np_shown(handle).c_str());
            // The state was read before this button, so the section changes to its signed-out form
            // on the next frame.
            if (ImGui::Button(T("Sign out"), ImVec2(120, 0))) {
                if (t->sign_out) t->sign_out(t->user_data);
                l.name_error[0] = 0;
            }
            ImGui::Separator();
            label = "Display name (other players see this)";
        } else if (state == 1) {
            ImGui::TextColored(th->accent2, "%s", T("Waiting for Discord\xE2\x80\xA6"));
            wrapped(360, th->text,
                    T("Finish signing in on the page that opened in your browser, then come back here."));
            ImGui::Separator();
        } else {
            wrapped(
                360, th->text,
                T("Sign in with Discord so your name is yours across sessions. Online play requires sign-in; "
                  "LAN does not."));
            if (ImGui::Button(T("Sign in with Discord"), ImVec2(200, 0))) {
                // Zero means the sign-in was started. Otherwise the server's message is shown, or
                // a general one if it gave none.
                const int result = t->begin_signin ? t->begin_signin(t->user_data) : 1;
                if (result != 0) {
                    const std::string message = signin_message(t);
                    np_copy(l.name_error,
                            message.empty() ? T("Could not start the sign-in.") : message.c_str());
                } else {
                    l.name_error[0] = 0;
                }
            }
            if (state == 3) {
                const std::string message = signin_message(t);
                if (!message.empty()) wrapped(360, th->warn, message.c_str());
            }
            ImGui::Separator();
        }
    }
    ImGui::TextColored(th->text_muted, "%s", T(label));
    ImGui::SetNextItemWidth(320);
    const bool enter = ImGui::InputText("##player_name", l.name_edit, sizeof l.name_edit,
                                        ImGuiInputTextFlags_EnterReturnsTrue);
    // Asks about the last item, so it must directly follow the text input. Typing removes an old
    // refusal at once.
    if (ImGui::IsItemEdited())
        l.name_error[0] = 0;
    else if (l.name_error[0])
        wrapped(320, th->warn, l.name_error);

    bool close = false;
    if (ImGui::Button(T("Cancel"), ImVec2(120, 0))) {
        // Puts back the name in use. If there is none, the player cannot stay in the lobby view
        // without one, so this leads to the dashboard and lets the next visit ask again.
        np_copy(l.name_edit, np_effective_name(m));
        l.name_error[0] = 0;
        if (!l.name_edit[0]) {
            l.name_prompted = 0;
            launcher_model_set_view(m, kViewDashboard);
        }
        close = true;
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!l.name_edit[0]);
    const bool save = ImGui::Button(T("Save"), ImVec2(120, 0));
    ImGui::EndDisabled();
    // Enter in the text input does not pass through the disabled Save button, so the empty name is
    // tested again here. A Cancel on the same frame wins.
    if ((save || enter) && l.name_edit[0] && !close) {
        const char* text = l.name_edit;
        const char* refused = "That name can't be used. Please pick another one.";
        // A refused name keeps the window open with the text in place. Signed-in players must pass
        // a second test for display names.
        if (t && t->name_refused && t->name_refused(t->user_data, text)) {
            np_copy(l.name_error, T(refused));
        } else if (signed_in) {
            if (t->display_name_refused && t->display_name_refused(t->user_data, text)) {
                np_copy(l.name_error, T(refused));
            } else {
                // While signed in, the name goes only to the callback; the local name in the
                // settings is left alone.
                if (t->set_player_name) t->set_player_name(t->user_data, text);
                close = true;
            }
        } else {
            // Worked out before the name is overwritten. A lobby still called "Fox's Lobby", or
            // not named yet, follows the change from "Fox" to "Wren" and becomes "Wren's Lobby"; a
            // lobby name the player chose stays.
            const std::string old_default = lobby_name_of(m->settings.netplay_name);
            const bool follows = !l.host_lobby_name[0] || old_default == l.host_lobby_name;
            np_copy(m->settings.netplay_name, text);
            if (follows) np_copy(l.host_lobby_name, lobby_name_of(np_effective_name(m)).c_str());
            if (t && t->set_player_name) t->set_player_name(t->user_data, m->settings.netplay_name);
            close = true;
        }
    }
    if (close) {
        // Without clearing this, the check at the top would open the window again on the next
        // frame.
        l.name_modal_open = 0;
        l.name_error[0] = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

std::string np_shown(const char* text, size_t size) {
    // Builds the drawable form of a text in a buffer of size bytes; null is treated as an empty
    // text.
    std::string out(size, '\0');
    emoji_atlas_text(text ? text : "", out.data(), size);
    // Cut at the first zero byte. Otherwise the string would keep its full length, and anything a
    // caller appends, such as a lobby tag, would land behind the zeros and not be seen.
    out.resize(strlen(out.c_str()));
    return out;
}
