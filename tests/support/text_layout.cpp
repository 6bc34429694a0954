/*
 * Records the visible texts handed to ImDrawList::AddText and finds those that overlap or cross
 * their box. Calls of the two overloads arrive at the __wrap_ functions, which note the text and
 * pass the call on to the __real_ definitions, so drawing stays as it was. record_texts(true)
 * empties the list and starts it, drawn_texts lends it out, and text_layout_faults judges whatever
 * list it is given. The list and its switch are globals without a lock, so drawing and reading
 * belong on one thread.
 */
#include "tests/support/text_layout.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <imgui_internal.h>

// The library's own definitions, which the wraps pass each call on to (the list is their `this`).
extern "C" void __real__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(
    ImDrawList* list, const ImFont* font, float size, const ImVec2& pos, ImU32 colour, const char* begin,
    const char* end, float wrap_width, const ImVec4* fine_clip);
extern "C" void __real__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_(ImDrawList* list, const ImVec2& pos,
                                                                ImU32 colour, const char* begin,
                                                                const char* end);

namespace test {

namespace {

bool s_recording = false;
std::vector<DrawnText> s_texts;

void record(const ImDrawList* list, const ImFont* font, float size, const ImVec2& pos, const char* begin,
            const char* end, float wrap_width, const ImVec4* fine_clip) {
    // Without a context there is no current font or window to ask for.
    if (!s_recording || !begin || !ImGui::GetCurrentContext()) return;
    if (!end) end = begin + std::strlen(begin);
    // Blank text shows nothing that could collide; all_of is also true for an empty range.
    if (std::all_of(begin, end, [](char c) { return c == ' ' || c == '\n'; })) return;
    // As in AddText itself, a null font or a size of 0 stands for the current one.
    if (!font) font = ImGui::GetFont();
    if (size <= 0) size = ImGui::GetFontSize();
    DrawnText drawn;
    drawn.text.assign(begin, end);
    // FLT_MAX sets no limit to the width, so only wrap_width breaks lines; 0 there means no
    // wrapping.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap_width, begin, end);
    drawn.rect = ImRect(pos, ImVec2(pos.x + extent.x, pos.y + extent.y));
    const ImVec4 clip =
        list->_ClipRectStack.Size ? list->_ClipRectStack.back() : list->_Data->ClipRectFullscreen;
    drawn.clip = ImRect(clip.x, clip.y, clip.z, clip.w);
    // A fine clip rectangle comes with a text that a widget's frame holds: a field's text, or a label its
    // button has to clip.
    drawn.framed = fine_clip != nullptr;
    // ClipWith intersects, so the fine rectangle can narrow the box but not widen it.
    if (drawn.framed) drawn.clip.ClipWith(ImRect(fine_clip->x, fine_clip->y, fine_clip->z, fine_clip->w));
    const ImGuiWindow* window = ImGui::GetCurrentContext()->CurrentWindow;
    drawn.root = window ? window->RootWindow : nullptr;
    drawn.window = window ? window->Name : "";
    drawn.scrolls = false;
    // One scrolling ancestor is enough, since its rows carry the inner windows along.
    for (const ImGuiWindow* w = window; w; w = w->ParentWindow)
        drawn.scrolls = drawn.scrolls || w->ScrollMax.y > 0;
    s_texts.push_back(std::move(drawn));
}

std::string describe(const DrawnText& t) {
    // snprintf stops at 159 characters, so a very long text loses its coordinates at the end.
    char text[160];
    std::snprintf(text, sizeof text, "\"%s\" at %.1f,%.1f-%.1f,%.1f", t.text.c_str(), t.rect.Min.x,
                  t.rect.Min.y, t.rect.Max.x, t.rect.Max.y);
    return text;
}

} // namespace

void record_texts(bool on) {
    s_recording = on;
    if (on) s_texts.clear();
}

// The reference is to the live list: a later record_texts(true) empties what the caller sees, so a
// test that compares two recordings has to copy the first.
const std::vector<DrawnText>& drawn_texts() {
    return s_texts;
}

std::vector<std::string> text_layout_faults(const std::vector<DrawnText>& texts, float slack) {
    std::vector<std::string> faults;
    std::vector<const DrawnText*> shown;
    for (const DrawnText& t : texts) {
        if (!t.clip.Overlaps(t.rect)) continue; // scrolled out of view
        // How far before the clip's right edge a text has to end. With that edge at 100 and a
        // slack of 0.5, a framed text may reach 98, while another may reach 100.5 because its
        // margin is negative.
        const float margin = t.framed ? 2.0f : -slack;
        const bool across_x = t.rect.Min.x < t.clip.Min.x - slack || t.rect.Max.x > t.clip.Max.x - margin;
        const bool across_y = t.rect.Min.y < t.clip.Min.y - slack || t.rect.Max.y > t.clip.Max.y + slack;
        if (across_x || (across_y && !t.scrolls)) {
            char clip[96];
            std::snprintf(clip, sizeof clip, " crosses its box %.1f,%.1f-%.1f,%.1f in %s", t.clip.Min.x,
                          t.clip.Min.y, t.clip.Max.x, t.clip.Max.y, t.window.c_str());
            faults.push_back(describe(t) + clip);
        }
        shown.push_back(&t);
    }
    // j starts after i, so each pair is compared once and no text with itself.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const DrawnText& a = *shown[i];
            const DrawnText& b = *shown[j];
            // Windows may lie over each other, so only texts of one root are compared. Texts drawn
            // outside a window share the null root and are compared among themselves.
            if (a.root != b.root) continue;
            // Only the parts that show can collide, so both rectangles are cut to their clips
            // first.
            ImRect seen_a = a.rect, seen_b = b.rect;
            seen_a.ClipWith(a.clip);
            seen_b.ClipWith(b.clip);
            // The shared length of two spans: 10 to 30 and 25 to 50 give 30 - 25 = 5, and spans
            // that lie apart give a negative number.
            const float w = std::min(seen_a.Max.x, seen_b.Max.x) - std::max(seen_a.Min.x, seen_b.Min.x);
            const float h = std::min(seen_a.Max.y, seen_b.Max.y) - std::max(seen_a.Min.y, seen_b.Min.y);
            if (w > slack && h > slack) faults.push_back(describe(a) + " overlaps " + describe(b));
        }
    return faults;
}

} // namespace test

using test::record;

extern "C" void __wrap__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(
    ImDrawList* list, const ImFont* font, float size, const ImVec2& pos, ImU32 colour, const char* begin,
    const char* end, float wrap_width, const ImVec4* fine_clip) {
    // Text with an alpha of 0 cannot be seen, so it is not recorded, but the call still goes on.
    if ((colour & IM_COL32_A_MASK) != 0) record(list, font, size, pos, begin, end, wrap_width, fine_clip);
    __real__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(list, font, size, pos, colour, begin,
                                                                        end, wrap_width, fine_clip);
}

extern "C" void __wrap__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_(ImDrawList* list, const ImVec2& pos,
                                                                ImU32 colour, const char* begin,
                                                                const char* end) {
    // This overload names no font, so the list's own font and size are recorded, without wrapping.
    if ((colour & IM_COL32_A_MASK) != 0)
        record(list, list->_Data->Font, list->_Data->FontSize, pos, begin, end, 0.0f, nullptr);
    __real__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_(list, pos, colour, begin, end);
}
