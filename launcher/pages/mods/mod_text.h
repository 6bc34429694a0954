// The small text helpers the Mods page's files share: the display text of a fixed text, wrapped text and
// muted text.
#pragma once

#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"

namespace mod_text {

// The display text of a fixed text; a format stays a format.
[[gnu::format_arg(1)]] inline const char* T(const char* text) {
    return launcher_i18n_text(text);
}

inline void wrapped(const char* text) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
}

inline void wrapped(const char* text, const ImVec4& colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    wrapped(text);
    ImGui::PopStyleColor();
}

inline void muted(const LauncherTheme* th, const char* text) {
    ImGui::TextColored(th->text_muted, "%s", text);
}

} // namespace mod_text
