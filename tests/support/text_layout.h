// Where texts were drawn: every ImDrawList::AddText of the program is recorded (the linker wraps both
// overloads in programs linking ui_test_support) with the rectangle its font gives the text and the clip
// rectangle it was drawn in, so a test can find texts drawn over each other or across their box's edge.
#pragma once

#include <string>
#include <vector>

#include "launcher/window/imgui_compat.h"

namespace test {

struct DrawnText {
    std::string text;
    ImRect rect;                // the text's lines as its font lays them out
    ImRect clip;                // where the draw list let it show
    bool framed = false;        // drawn inside a widget's frame (a field, or a label its button clips)
    const void* root = nullptr; // the top-level window it was drawn in (null outside a window)
    std::string window;         // that window's name
    bool scrolls = false;       // whether its window or one around it scrolls vertically, so rows may leave
                                // through its top and bottom
};

// Starts recording (forgetting what was recorded before) or stops, keeping it.
void record_texts(bool on);
const std::vector<DrawnText>& drawn_texts();

// One line per fault among the recorded texts: a visible text that crosses its clip rectangle (a scrolling
// window's rows may leave through its top and bottom), a text in a frame that runs to less than 2 pixels from
// its right edge, or two visible texts of one top-level window whose rectangles overlap by more than `slack`
// pixels each way. Empty when the layout is sound.
std::vector<std::string> text_layout_faults(const std::vector<DrawnText>& texts, float slack = 0.5f);

} // namespace test
