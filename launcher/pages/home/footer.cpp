// The bottom bar of every view: the view's own switches on the left, and on the right Play with the reason
// it is disabled, or RESUME and QUIT GAME when the launcher was opened from a running game.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/home/home_layout.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/run/launcher_run.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

constexpr float kPlayWidth = 210, kPlayHeight = 46, kSideWidth = 170, kSideGap = 12, kRowTop = 22.25f;

// ImGui 1.86 has no gamepad keys, so the pad's right face button and Start are read from SDL directly.
bool focus_key_pressed() {
    static bool was_down = false;
    bool down = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_Backspace));
    const int pads = SDL_NumJoysticks();
    for (int i = 0; i < pads && !down; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (pad && (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B) ||
                    SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START)))
            down = true;
    }
    const bool pressed = down && !was_down;
    was_down = down;
    return pressed;
}

void draw_left_side(LauncherModel* m, const LauncherTheme* th) {
    if (m->view == 0 && !is_ps2_host(m)) {
        bool skip = m->settings.skip_launcher != 0;
        if (ImGui::Checkbox(launcher_i18n_text("Skip launcher on boot"), &skip))
            launcher_model_request_skip_toggle(m);
        if (launcher_model_record_replay_available(m)) {
            ImGui::SameLine(0, 18);
            bool record = m->settings.record_replay != 0;
            if (ImGui::Checkbox(launcher_i18n_text("Record replay"), &record))
                launcher_model_toggle_record_replay(m);
            if (ImGui::IsItemHovered()) {
                const char* tip = launcher_model_record_replay_tooltip(m);
                ImGui::SetTooltip("%s",
                                  tip && tip[0]
                                      ? tip
                                      : launcher_i18n_text("Record this session's inputs to a replay file."));
            }
        }
    }
    // A refused launch leaves its reason here, where the player pressed Play.
    if (m->mod_status[0]) {
        if (m->view == 0 && !is_ps2_host(m)) ImGui::SameLine(0, 18);
        ImGui::TextColored(th->warn, "%s", m->mod_status);
    }
}

} // namespace

void draw_footer(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float full = ImGui::GetWindowWidth();
    const float x0 = ImGui::GetWindowPos().x;
    ImVec4 edge = th->accent, middle = th->accent;
    edge.w = 0.2f;
    middle.w = 0.7f;
    const ImU32 e = ImGui::GetColorU32(edge), mid = ImGui::GetColorU32(middle);
    dl->AddRectFilledMultiColor(ImVec2(x0, origin.y), ImVec2(x0 + full / 2, origin.y + 1.5f), e, mid, mid, e);
    dl->AddRectFilledMultiColor(ImVec2(x0 + full / 2, origin.y), ImVec2(x0 + full, origin.y + 1.5f), mid, e,
                                e, mid);
    const float row_y = ImGui::GetCursorPosY() + 1.5f + kRowTop;

    ImGui::SetCursorPosY(row_y + (kPlayHeight - ImGui::GetFrameHeight()) / 2);
    draw_left_side(m, th);

    const float right = ImGui::GetWindowContentRegionMax().x;
    const bool focus_play = !ImGui::GetIO().WantTextInput && !ImGui::IsAnyItemActive() &&
                            !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) && focus_key_pressed();
    if (m->resume_mode) {
        ImGui::SetCursorPos(ImVec2(right - kPlayWidth - kSideGap - kSideWidth, row_y));
        if (ImGui::Button(launcher_i18n_text("QUIT GAME"), ImVec2(kSideWidth, kPlayHeight)))
            m->exit_request = 2;
    } else if (m->netplay_enabled && m->view >= 0 && m->view <= 2) {
        ImGui::SetCursorPos(ImVec2(right - kPlayWidth - kSideGap - kSideWidth, row_y));
        if (ImGui::Button(launcher_i18n_text("NETPLAY"), ImVec2(kSideWidth, kPlayHeight)))
            launcher_model_set_view(m, 8);
    }
    if (m->view == 8) return;

    const bool gate = launcher_model_can_launch(m);
    const bool bios_blocks = false; // no BIOS prompt is offered in this build
    const bool announced = launcher_model_launch_announced(m);
    const bool enabled = (gate || bios_blocks) && launcher_model_rom_sources_ready(m) &&
                         launcher_model_system_files_ready(m) && !announced &&
                         launcher_model_missing_controller(m) == 0 && !launcher_model_custom_content_busy(m);
    ImGui::SetCursorPos(ImVec2(right - kPlayWidth, row_y));
    if (focus_play) ImGui::SetKeyboardFocusHere();
    if (announced) {
        if (neon_cta("##play", launcher_i18n_text("Launching..."), ImVec2(kPlayWidth, kPlayHeight), false,
                     true))
            press_play(m);
        ImGui::SetItemDefaultFocus();
        return;
    }
    const bool pressed =
        neon_cta("##play", launcher_i18n_text(play_label(m)), ImVec2(kPlayWidth, kPlayHeight), enabled, true);
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    const bool clicked = hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    if (pressed) press_play(m);
    if (!enabled && hovered) {
        bool wide = false;
        const std::string reason = play_disabled_reason(m, &wide);
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(wide ? ImGui::GetFontSize() * 32 : 0);
        ImGui::TextUnformatted(reason.c_str());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    // The setup modal opens from a click on a disabled Play.
    if (!enabled && clicked && m->setup_wizard_enabled) m->setup_open = 1;
    ImGui::SetItemDefaultFocus();
}
