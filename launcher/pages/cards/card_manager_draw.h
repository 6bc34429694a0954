// The Memory Card Manager's drawing: the modal with the two card panes side by side, the backup folders,
// the status line and its four dialogs. Every action goes to card_manager.h.
#pragma once

#include <string>

#include "launcher/pages/cards/card_manager.h"
#include "launcher/window/imgui_compat.h"

namespace card_manager_ui {

// The text shortened to `width` pixels of the current font, ending in "..."; never splits a UTF-8
// character.
std::string fit(const std::string& text, float width);

// Icon frames, in seconds each: two frames alternate slower than three.
constexpr double kTwoFramePeriod = 0.32;
constexpr double kFramePeriod = 0.22;
// Which of `count` icon frames shows at `time` (seconds of ImGui's clock).
int icon_frame(double time, size_t count);

} // namespace card_manager_ui
