// The key-binding widget: three entries of keys, mouse buttons or wheel directions, each rebound by a click
// that arms the one capture and the next input the launcher's event loop hands it. A capture lives only
// while its widget draws in every frame and the window keeps the keyboard; otherwise it would swallow every
// key and click until Escape.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/mods/mod_text.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"

namespace {

using mod_text::T;

// The owner is the ImGui id of the widget that holds the capture, and zero means nobody does. It
// is separate from `armed`, which marks an entry as waiting for input.
bool capture_live(const LauncherModBindingCapture& c) {
    return c.owner != 0;
}

// The number after `prefix` when the entry is exactly that prefix and decimal digits.
bool numbered(const std::string& entry, const char* prefix, long* number) {
    const size_t n = strlen(prefix);
    // At least one and at most six digits may follow the prefix, so strtol cannot overflow: "key:"
    // and "key:12x" are refused, "key:12" gives 12.
    if (entry.compare(0, n, prefix) != 0 || entry.size() == n || entry.size() > n + 6) return false;
    for (size_t i = n; i < entry.size(); ++i)
        if (entry[i] < '0' || entry[i] > '9') return false;
    *number = strtol(entry.c_str() + n, nullptr, 10);
    return true;
}

} // namespace

// Resets everything except focus_lost, which mod_binding_capture_end_frame sets anew on each call.
void mod_binding_capture_clear(LauncherModBindingCapture* capture) {
    LauncherModBindingCapture& c = *capture;
    c.armed = 0;
    c.wheel_allowed = 0;
    c.result[0] = 0;
    c.owner = 0;
    c.slot = 0;
    c.frame = 0;
}

// Has to run after the widgets have drawn but within the same ImGui frame: a live widget stamps
// c.frame with the current count, so any other number means that it was not drawn.
void mod_binding_capture_end_frame(LauncherModBindingCapture* capture, bool window_focused) {
    capture->focus_lost = window_focused ? 0 : 1;
    const LauncherModBindingCapture& c = *capture;
    if (capture_live(c) && (c.frame != ImGui::GetFrameCount() || !window_focused))
        mod_binding_capture_clear(capture);
}

// Gives exactly three entries: "key:4" becomes "key:4", "none", "none", and anything after a third
// comma is dropped. A null or empty value gives an empty first entry, which the label treats like
// "none".
std::vector<std::string> mod_binding_entries(const char* value) {
    std::vector<std::string> entries;
    const std::string text = value ? value : "";
    size_t from = 0;
    while (entries.size() < 3) {
        const size_t comma = text.find(',', from);
        entries.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    while (entries.size() < 3)
        entries.emplace_back("none");
    return entries;
}

std::string mod_binding_join(const std::vector<std::string>& entries) {
    // Only trailing "none" entries go, because position is the slot: "none", "key:4", "none" is
    // stored as "none,key:4". The first entry stays even when it is "none".
    size_t kept = entries.size();
    while (kept > 1 && entries[kept - 1] == "none")
        --kept;
    std::string joined;
    for (size_t i = 0; i < kept; ++i)
        joined += (i ? "," : "") + entries[i];
    // 127 characters plus the terminator fill the 128-byte value buffer.
    return joined.substr(0, 127);
}

std::string mod_binding_label(const std::string& entry) {
    static const char* const kMouse[] = {"Left mouse", "Middle mouse", "Right mouse", "Mouse X1", "Mouse X2"};
    if (entry.empty() || entry == "none") return T("Add...");
    if (entry == "wheel:up") return T("Wheel up");
    if (entry == "wheel:down") return T("Wheel down");
    long n = 0;
    // Buttons count from 1, so "mouse:3" reads kMouse[2], "Right mouse". A number out of range, or
    // a key SDL has no name for, falls through and shows the raw entry.
    if (numbered(entry, "mouse:", &n) && n >= 1 && n <= 5) return T(kMouse[n - 1]);
    if (numbered(entry, "key:", &n) && n >= 1 && n <= 511) {
        const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(n));
        if (name && name[0]) return name;
    }
    return entry;
}

// Reads the current binding from o->value and writes to `value`, which must hold 128 bytes, only
// when it returns true.
bool draw_mod_binding_option(LauncherModBindingCapture* capture, const ZorvatLauncherCModOption* o,
                             char* value) {
    LauncherModBindingCapture& c = *capture;
    const int frame = ImGui::GetFrameCount();
    // A gap of one frame is normal: stamped in frame 5 and drawn in 6, the capture lives; drawn
    // again only in 7, it has missed a frame and is dropped before its result could be used.
    if (capture_live(c) && (frame - c.frame > 1 || c.focus_lost)) mod_binding_capture_clear(capture);
    const ImGuiID id = ImGui::GetID("##binding");
    std::vector<std::string> entries = mod_binding_entries(o->value);
    bool changed = false;
    if (c.owner == id) {
        c.frame = frame;
        // The event loop has delivered an input. It is taken once and the capture cleared, so the
        // next frame does not apply it again.
        if (c.result[0]) {
            entries[size_t(c.slot) % 3] = c.result;
            mod_binding_capture_clear(capture);
            changed = true;
        }
    }
    const float start = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(o->label);
    ImGui::SameLine();
    ImGui::SetCursorPosX(start + 260);
    for (int i = 0; i < 3; ++i) {
        ImGui::PushID(i);
        if (i) ImGui::SameLine();
        const bool capturing = c.owner == id && c.slot == i && c.armed;
        const std::string text = capturing ? T("Press...") : mod_binding_label(entries[size_t(i)]);
        // The text after "###" alone forms the button's id, so it stays the same button when its
        // label turns into "Press...".
        if (ImGui::Button((text + "###entry").c_str(), ImVec2(120, 0))) {
            // There is one capture for all widgets, so taking the ownership here ends another
            // widget's wait. The old result is emptied first, or it would be applied as this
            // entry's input on the next frame.
            c.result[0] = 0;
            c.slot = i;
            c.owner = id;
            c.frame = frame;
            c.wheel_allowed = o->allow_wheel ? 1 : 0;
            c.armed = 1;
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s\n%s%s", text.c_str(),
                              T("Click to rebind; right-click to clear. Escape cancels."),
                              o->allow_wheel ? T(" Wheel input is allowed.") : "");
            // Not while this entry is capturing, since the right button may then be the input
            // being bound.
            if (!capturing && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
                entries[size_t(i)] = "none";
                changed = true;
            }
        }
        ImGui::PopID();
    }
    ImGui::SameLine();
    // Ends the capture, whichever widget owns it, and returns before the join, so the default
    // replaces any entry changed in this frame.
    if (ImGui::SmallButton(T("Reset"))) {
        mod_binding_capture_clear(capture);
        snprintf(value, 128, "%s", o->default_value);
        return true;
    }
    if (!changed) return false;
    snprintf(value, 128, "%s", mod_binding_join(entries).c_str());
    return true;
}
