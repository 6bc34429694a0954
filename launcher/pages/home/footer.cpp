// The bottom bar of every view: the view's own switches on the left, and on the right Play with the reason
// it is disabled, or RESUME and QUIT GAME when the launcher was opened from a running game.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/home/home_layout.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// draw_footer places the row, stores its top in the model and then takes one path: the lobby bar,
// the browser bar, or the ordinary row of switches and Play. The helpers position their buttons
// from that stored top, so it has to be set before they run. Direct netplay callbacks are tested
// for null before each call, because a host may leave them out. Play merges mouse, keyboard and
// pad input into a single press_play, and a disabled Play explains itself in a tooltip. What must
// last beyond a frame, such as a pending focus on Play, is kept in home_page.
constexpr float kPlayWidth = 210, kPlayHeight = 46, kSideWidth = 170, kSideGap = 12, kRowTop = 22.25f;

// Lets greyed buttons show their tooltips too, where the reason matters most.
bool hovered_for_tooltip() {
    return ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
}

// Looks at the last item submitted, so it has to follow its button directly. The text is looked up
// for translation here, and callers pass it untranslated.
void tooltip(const char* text) {
    if (!hovered_for_tooltip()) return;
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(launcher_i18n_text(text));
    ImGui::EndTooltip();
}

// The red "Leave Lobby" button.
bool red_button(const char* label, ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.72f, 0.20f, 0.24f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.84f, 0.28f, 0.32f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.58f, 0.14f, 0.18f, 1));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    const bool pressed = ImGui::Button(label, size);
    // Must match the four pushes above, or the red would leak into later widgets.
    ImGui::PopStyleColor(4);
    return pressed;
}

void draw_lobby_footer(LauncherModel* m, const LauncherTheme* th, float right) {
    const ZorvatLauncherCNetplayCallbacks* np = m->netplay;
    // One snapshot is taken for the whole bar, so the buttons and tooltips of a frame agree on who
    // is host.
    LauncherLobbySnapshot snap{};
    np_lobby_snapshot(m, np, &snap);
    const float left = ImGui::GetWindowContentRegionMin().x;
    ImGui::SetCursorPos(ImVec2(left, m->home_page.footer_row_top));
    if (red_button(launcher_i18n_text("Leave Lobby"), ImVec2(150, kPlayHeight))) {
        // Local lobby state and both dialogs are reset along with the leave request, so nothing of
        // the old room is still open when the browser view appears.
        m->lobby.rom_dismissed = false;
        m->lobby.np_lan_session = 0;
        m->modals.room_info = m->modals.lobby_mods = 0;
        m->lobby.np_room_players = 0;
        if (np->leave_lobby) np->leave_lobby(np->user_data, 0);
        m->lobby.np_listing = 0;
        launcher_model_set_view(m, kViewNetplay);
    }
    // Offsets add up from the widths: 150 plus a gap of 10 gives 160, and 130 plus 10 more gives
    // 300 for the mods button.
    ImGui::SetCursorPos(ImVec2(left + 160, m->home_page.footer_row_top));
    if (ImGui::Button(launcher_i18n_text(snap.is_host ? "Settings" : "Room Info"), ImVec2(130, kPlayHeight)))
        m->modals.room_info = 1;
    tooltip(snap.is_host ? "Room address, match settings, and the mod plan"
                         : "Room address and the settings the host chose");
    // Without a mod provider the button is left out, and nothing else moves because it is the last
    // one on the left.
    if (m->mod_provider) {
        ImGui::SetCursorPos(ImVec2(left + 300, m->home_page.footer_row_top));
        if (ImGui::Button(launcher_i18n_text(snap.is_host ? "Mods" : "View Mods"), ImVec2(130, kPlayHeight)))
            m->modals.lobby_mods = 1;
        tooltip(snap.is_host ? "Pick the mods everyone in this lobby will run"
                             : "See the mods the host has enabled for this lobby");
    }
    const char* noun = m->media_noun && m->media_noun[0] ? m->media_noun : "ROM";
    ImGui::SetCursorPos(ImVec2(right - kPlayWidth, m->home_page.footer_row_top));
    if (snap.is_host) {
        // An empty reason means the match can start. The same string greys the button, guards the
        // click and fills the tooltip, so the three cannot disagree.
        const std::string why = lobby_play_blocker(snap);
        if (neon_cta("##lobby_play", launcher_i18n_text("PLAY"), ImVec2(kPlayWidth, kPlayHeight), why.empty(),
                     true) &&
            why.empty())
            np_lobby_start(m, np);
        if (!why.empty()) tooltip(why.c_str());
    } else if (snap.game_missing) {
        // A guest without the game gets a picker in Play's place, since selecting a copy is the
        // step the match waits for.
        char label[96];
        snprintf(label, sizeof label, "%s##lobby_select_rom",
                 lobby_select_label(launcher_i18n_text(noun)).c_str());
        if (neon_cta(label, label, ImVec2(kPlayWidth, kPlayHeight), true, true)) lobby_pick_game_rom(m);
        tooltip("The match cannot start until you select your copy of the game.");
    } else {
        const char* text = launcher_i18n_text("Waiting for the host to start\xE2\x80\xA6");
        // Right-aligned by its measured width and centred on the button height: a 16 pixel line in
        // 46 starts 15 pixels down.
        ImGui::SetCursorPos(
            ImVec2(right - ImGui::CalcTextSize(text).x,
                   m->home_page.footer_row_top + (kPlayHeight - ImGui::GetTextLineHeight()) / 2));
        ImGui::TextColored(th->text_muted, "%s", text);
    }
}

// The three actions left of the browser's right button, as buttons or as the lines of the narrow popup.
void browser_actions(LauncherModel* m, bool in_popup) {
    const ZorvatLauncherCNetplayCallbacks* np = m->netplay;
    // One list of actions serves both forms. The popup rows ignore the width, which only the
    // buttons use.
    auto action = [&](const char* label, float width) {
        return in_popup ? ImGuiCompat::Selectable(launcher_i18n_text(label))
                        : ImGui::Button(launcher_i18n_text(label), ImVec2(width, kPlayHeight));
    };
    if (action("Host Lobby", 190)) footer_host_action(m);
    if (!in_popup) ImGui::SameLine(0, 10);
    if (action("Network Settings", 170)) {
        // Read again on every click, so the dialog opens with the address in use now. A missing
        // callback or a null result leaves the field empty, and the copy is limited to 255
        // characters.
        const char* url = np->get_lobby_url ? np->get_lobby_url(np->user_data) : nullptr;
        snprintf(m->lobby.lobby_url, sizeof m->lobby.lobby_url, "%.255s", url ? url : "");
        m->modals.network_settings = 1;
    }
    if (!in_popup) ImGui::SameLine(0, 10);
    if (action("Refresh", 120)) {
        m->lobby.np_status[0] = 0;
        // In mode 1, the one that offers Join Direct, the scope is set before the list is
        // requested so that the request uses it. The other modes go through np_connect_and_list.
        if (m->lobby.np_mode == 1) {
            if (np->set_list_scope) np->set_list_scope(np->user_data, 1);
            if (np->request_lobby_list) np->request_lobby_list(np->user_data);
            m->lobby.np_listing = 1;
        } else {
            np_connect_and_list(m);
        }
        // -1 means no row is selected. A row chosen in the old list could stand for another lobby
        // once the list has been reloaded.
        m->lobby.np_selected_lobby = -1;
    }
    // Belongs to Refresh, the last item submitted.
    tooltip("Reload server lobbies and rescan LAN/Direct IP");
}

void draw_browser_footer(LauncherModel* m, const LauncherTheme* th, float right) {
    const ZorvatLauncherCNetplayCallbacks* np = m->netplay;
    const float left = ImGui::GetWindowContentRegionMin().x;
    ImGui::SetCursorPos(ImVec2(left, m->home_page.footer_row_top));
    if (footer_collapses(ImGui::GetWindowWidth())) {
        if (ImGui::Button(launcher_i18n_text("Actions##np_footer"), ImVec2(160, kPlayHeight)))
            ImGui::OpenPopup("##netplay_footer_menu");
        // Applies to the next window begun. When the popup is closed, BeginPopup discards the
        // size, so it does not reach another window.
        ImGui::SetNextWindowSize(ImVec2(220, 168));
        if (ImGui::BeginPopup("##netplay_footer_menu")) {
            // A child of its own lets the rows scroll when they do not fit the fixed 220 by 168
            // popup.
            ImGui::BeginChild("##np_footer_scroll");
            browser_actions(m, true);
            ImGui::EndChild();
            ImGui::EndPopup();
        }
    } else {
        browser_actions(m, false);
    }
    ImGui::SetCursorPos(ImVec2(right - 190, m->home_page.footer_row_top));
    // Mode 1 has no matchmaking, so the slot holds Join Direct and the queue state is not read.
    if (m->lobby.np_mode == 1) {
        if (ImGui::Button(launcher_i18n_text("Join Direct"), ImVec2(190, kPlayHeight)))
            m->modals.join_direct = 1;
        return;
    }
    LauncherAutomatchState queue{};
    np_automatch_state(m, np, &queue);
    // States 2 and 3 block the button. State 1 leaves it enabled, because the same button then
    // leaves the queue.
    const bool enabled = queue.supported && queue.server_offers && queue.state != 2 && queue.state != 3;
    const std::string label = automatch_label(queue) + "##np_automatch";
    ImGui::BeginDisabled(!enabled);
    if (ImGui::Button(label.c_str(), ImVec2(190, kPlayHeight)) && enabled) {
        if (queue.state == 1)
            np_automatch_leave(m, np);
        else
            np_automatch_queue(m, "");
    }
    ImGui::EndDisabled();
    // Placed after EndDisabled so the tooltip itself is not dimmed, while it still refers to the
    // queue button.
    tooltip(automatch_tooltip(queue).c_str());
    if (queue.state == 1) {
        char waiting[32];
        snprintf(waiting, sizeof waiting, "%d %s", queue.waiting, launcher_i18n_text("waiting"));
        const float tw = ImGui::CalcTextSize(waiting).x;
        // Centred under the 190 pixel button: text 60 wide starts 65 pixels in, 2 pixels below the
        // button.
        ImGui::SetCursorPos(
            ImVec2(right - 190 + (190 - tw) / 2, m->home_page.footer_row_top + kPlayHeight + 2));
        ImGui::TextColored(th->text_muted, "%s", waiting);
    }
}

// ImGui 1.86 has no gamepad keys, so the pad's right face button and Start are read from SDL directly.
bool focus_key_pressed(bool* was_down) {
    // Backspace and the pads share one held state, so pressing a second one while the first is
    // down does not count as a new press.
    bool down = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_Backspace));
    const int pads = SDL_NumJoysticks();
    for (int i = 0; i < pads && !down; ++i) {
        if (!SDL_IsGameController(i)) continue;
        // SDL returns null here for a controller that nobody has opened, so those are passed over.
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (pad && (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B) ||
                    SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START)))
            down = true;
    }
    // Reports only the change from up to down: down with *was_down false gives true, and the next
    // frame of the same hold gives false.
    const bool pressed = down && !*was_down;
    *was_down = down;
    return pressed;
}

void draw_left_side(LauncherModel* m, const LauncherTheme* th) {
    const LauncherViewRow* view = launcher_view_row(m->view);
    // An unknown view has no row and therefore no switches.
    const bool switches = view && view->footer == kViewFooterSwitches && !is_ps2_host(m);
    if (switches) {
        // The checkbox edits a local copy and the model is asked to toggle, so the next frame
        // shows whatever the model decided.
        bool skip = m->settings.skip_launcher != 0;
        if (ImGui::Checkbox(launcher_i18n_text("Skip launcher on boot"), &skip))
            launcher_model_request_skip_toggle(m);
        if (launcher_model_record_replay_available(m)) {
            ImGui::SameLine(0, 18);
            bool record = m->settings.record_replay != 0;
            if (ImGui::Checkbox(launcher_i18n_text("Record replay"), &record))
                launcher_model_toggle_record_replay(m);
            if (ImGui::IsItemHovered()) {
                // The model's own tooltip wins; the general sentence covers a null or empty one.
                const char* tip = launcher_model_record_replay_tooltip(m);
                ImGui::SetTooltip("%s",
                                  tip && tip[0]
                                      ? tip
                                      : launcher_i18n_text("Record this session's inputs to a replay file."));
            }
        }
    }
    if (view && view->footer == kViewFooterRestoreDefaults && launcher_model_can_restore_defaults(m)) {
        // Centres a 34 pixel button in the 46 pixel row: (46 - 34) / 2 = 6.
        ImGui::SetCursorPosY(m->home_page.footer_row_top + 6);
        if (ImGui::Button(launcher_i18n_text("Restore Defaults"), ImVec2(150, 34)))
            launcher_model_request_restore_defaults(m);
    }
    // A refused launch leaves its reason here, where the player pressed Play.
    if (m->mod_status[0]) {
        // Stays on the line of the switches if they were drawn; otherwise the message starts the
        // row itself.
        if (switches) ImGui::SameLine(0, 18);
        ImGui::TextColored(th->warn, "%s", m->mod_status);
    }
}

// Set when the home view opens; the first frame that draws Play enabled there gives it the focus.

} // namespace

void draw_footer(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    const bool home = m->view == kViewDashboard;
    // Only the step into the home view raises the request, and leaving drops it, so a Play that
    // was never enabled cannot claim the focus later. The comparison needs last frame's value,
    // which is why footer_was_home is updated after it.
    if (home && !m->home_page.footer_was_home) m->home_page.focus_play_on_home = true;
    if (!home) m->home_page.focus_play_on_home = false;
    m->home_page.footer_was_home = home;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float full = ImGui::GetWindowWidth();
    const float x0 = ImGui::GetWindowPos().x;
    ImVec4 edge = th->accent, middle = th->accent;
    edge.w = 0.2f;
    middle.w = 0.7f;
    const ImU32 e = ImGui::GetColorU32(edge), mid = ImGui::GetColorU32(middle);
    // Two mirrored halves fade the line from 0.2 alpha at the window edges to 0.7 in the middle.
    // Colours run clockwise from the upper left corner.
    dl->AddRectFilledMultiColor(ImVec2(x0, origin.y), ImVec2(x0 + full / 2, origin.y + 1.5f), e, mid, mid, e);
    dl->AddRectFilledMultiColor(ImVec2(x0 + full / 2, origin.y), ImVec2(x0 + full, origin.y + 1.5f), mid, e,
                                e, mid);
    // The 1.5 pixel line plus 22.25 of space: a cursor at 600 puts the row at 623.75.
    const float row_y = ImGui::GetCursorPosY() + 1.5f + kRowTop;
    m->home_page.footer_row_top = row_y;

    const float right = ImGui::GetWindowContentRegionMax().x;
    const LauncherViewRow* view = launcher_view_row(m->view);
    // A view without a row gets the Play footer.
    const LauncherViewFooter footer = view ? view->footer : kViewFooterPlay;
    // Requires the callbacks as well, which lets the lobby and browser bars use m->netplay without
    // testing it. If netplay is off, those views fall back to the ordinary row.
    const bool netplay_footer =
        (footer == kViewFooterLobby || footer == kViewFooterBrowser) && m->netplay_enabled && m->netplay;
    if (!netplay_footer) {
        ImGui::SetCursorPosY(row_y + (kPlayHeight - ImGui::GetFrameHeight()) / 2);
        draw_left_side(m, th);
    }
    if (netplay_footer) {
        if (footer == kViewFooterLobby)
            draw_lobby_footer(m, th, right);
        else
            draw_browser_footer(m, th, right);
        return;
    }
    // The key test comes last, so its stored state is not touched while text is being typed, an
    // item is active or a popup is open.
    const bool focus_play = !ImGui::GetIO().WantTextInput && !ImGui::IsAnyItemActive() &&
                            !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) &&
                            focus_key_pressed(&m->home_page.focus_key_was_down);
    // QUIT GAME and NETPLAY share one slot left of Play, so a running game takes it first. With
    // right = 1000 it starts at 1000 - 210 - 12 - 170 = 608.
    if (m->resume_mode) {
        ImGui::SetCursorPos(ImVec2(right - kPlayWidth - kSideGap - kSideWidth, row_y));
        if (ImGui::Button(launcher_i18n_text("QUIT GAME"), ImVec2(kSideWidth, kPlayHeight)))
            m->exit_request = 2;
    } else if (m->netplay_enabled && view && view->netplay_button) {
        ImGui::SetCursorPos(ImVec2(right - kPlayWidth - kSideGap - kSideWidth, row_y));
        if (ImGui::Button(launcher_i18n_text("NETPLAY"), ImVec2(kSideWidth, kPlayHeight)))
            launcher_model_set_view(m, kViewNetplayMode);
    }
    // Returns only now because a view without Play may still have the button beside it.
    if (footer == kViewFooterNoPlay) return;

    const bool gate = launcher_model_can_launch(m);
    const bool bios_blocks = launcher_model_bios_blocks_play(m);
    const bool announced = launcher_model_launch_announced(m);
    // A BIOS that blocks play does not grey the button: the press still reaches press_play. The
    // other conditions all have to hold, and an announced launch disables Play at once.
    const bool enabled = (gate || bios_blocks) && launcher_model_rom_sources_ready(m) &&
                         launcher_model_system_files_ready(m) && !announced &&
                         launcher_model_missing_controller(m) == 0 && !launcher_model_custom_content_busy(m);
    ImGui::SetCursorPos(ImVec2(right - kPlayWidth, row_y));
    // A disabled Play is not given the keyboard focus (a focus it still has from before shows no ring).
    if (enabled && focus_play) ImGui::SetKeyboardFocusHere();
    // Returning here skips all input handling, so a launch under way cannot be started a second
    // time from this bar.
    if (announced) {
        neon_cta("##play", launcher_i18n_text("Launching..."), ImVec2(kPlayWidth, kPlayHeight), false, true);
        return;
    }
    const bool text_or_popup =
        ImGui::GetIO().WantTextInput || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    const bool return_key = enabled && !text_or_popup && !ImGui::IsAnyItemActive() &&
                            (imgui_compat_key_pressed(ImGuiKey_Enter, false) ||
                             imgui_compat_key_pressed(ImGuiKey_KeyPadEnter, false));
    const bool pressed =
        neon_cta("##play", launcher_i18n_text(play_label(m)), ImVec2(kPlayWidth, kPlayHeight), enabled, true);
    // Return presses an enabled Play while no text field, popup or other control has the keyboard; a
    // focused Play takes it through its own activation, so the focus is asked for once Play is drawn.
    const bool return_plays = return_key && imgui_compat_focus_is_free();
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    // A disabled button reports no press, so the click is recognised from the mouse release over
    // it.
    const bool clicked = hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    // The request stays set until Play is enabled with no text field or popup in use, and it is
    // spent on the item just drawn.
    if (enabled && m->home_page.focus_play_on_home && !text_or_popup) {
        imgui_compat_focus_last_item();
        m->home_page.focus_play_on_home = false;
    }
    // Both routes meet in one condition, so a frame with both calls press_play once.
    if (pressed || return_plays) press_play(m);
    if (!enabled && hovered) {
        bool wide = false;
        const std::string reason = play_disabled_reason(m, &wide);
        ImGui::BeginTooltip();
        // Long reasons wrap at 32 font sizes, which is 512 pixels for a 16 pixel font.
        ImGui::PushTextWrapPos(wide ? ImGui::GetFontSize() * 32 : 0);
        ImGui::TextUnformatted(reason.c_str());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    // The setup modal opens from a click on a disabled Play.
    if (!enabled && clicked && m->setup_wizard_enabled) m->setup_open = 1;
    // Still refers to Play, as an enabled Play has no reason tooltip submitted after it.
    if (enabled) ImGui::SetItemDefaultFocus();
}
