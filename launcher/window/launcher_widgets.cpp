/*
 * Lets ImGui handle input and layout through invisible buttons and dummies, and paints the visible
 * shapes itself on the window's draw list. The tab row takes its colours from a look packed
 * beforehand, while the button and the heading read the current theme on each call. Selection is
 * not stored here: the caller keeps the returned tab and passes it in again on the next frame. The
 * folder functions form a chain that checks the text as UTF-8, makes the path absolute, confirms
 * that it is a directory and then escapes it into a URL.
 */
#include "launcher/window/launcher_widgets.h"

#include <cstdio>
#include <cstring>
#include <system_error>

#include "launcher/window/launcher_theme.h"

namespace {

constexpr const char kEllipsis[] = "\xE2\x80\xA6"; // …

// Measures the whole text, including anything after "##", unless `end` stops it earlier.
float text_width(const char* begin, const char* end = nullptr) {
    return ImGui::CalcTextSize(begin, end, false).x;
}

// Packing multiplies in the style's current alpha, so colours packed between BeginDisabled and
// EndDisabled come out faded.
ImU32 colour(const ImVec4& c) {
    return ImGui::GetColorU32(c);
}

ImU32 colour_alpha(ImVec4 c, float alpha) {
    c.w = alpha;
    return ImGui::GetColorU32(c);
}

// The width kept left of the label: the dot is 10 wide and the gamepad 16, each followed by a gap
// of 6. Measuring and drawing both use this function, so they have to agree with the offsets used
// there.
int icon_room(const ZuiTabIcon* icons, int i) {
    if (!icons) return 16;
    switch (icons[i].kind) {
    case 1: return 0;
    case 2: return 22;
    default: return 16;
    }
}

// Centred on x and y and 16 wide, from x - 8 to x + 8: a closed outline, a cross on the left and
// two dots on the right.
void gamepad_glyph(ImDrawList* list, float x, float y, ImU32 c) {
    ImVec2 outline[] = {{x - 5, y - 4}, {x + 5, y - 4}, {x + 8, y + 3}, {x + 6, y + 5},
                        {x + 2, y + 2}, {x - 2, y + 2}, {x - 6, y + 5}, {x - 8, y + 3}};
    list->AddPolyline(outline, 8, c, ImDrawFlags_Closed, 1.5f);
    list->AddLine(ImVec2(x - 5.5f, y), ImVec2(x - 1.5f, y), c, 1.3f);
    list->AddLine(ImVec2(x - 3.5f, y - 2), ImVec2(x - 3.5f, y + 2), c, 1.3f);
    list->AddCircleFilled(ImVec2(x + 3, y - 1), 1.1f, c);
    list->AddCircleFilled(ImVec2(x + 5, y + 1), 1.1f, c);
}

// True for a UTF-8 byte of the form 10xxxxxx, which never begins a character.
bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Copies at most size - 1 bytes, never the first bytes of a character alone.
void copy_cut(const char* text, char* out, size_t size) {
    if (!out || !size) return;
    size_t n = strlen(text);
    if (n >= size) {
        n = size - 1;
        // If the first byte left out is a continuation, the cut falls inside a character, so it
        // moves back to that character's lead byte. With size 4, "ab…" has n = 3 on the byte 0x80,
        // steps to 2 and yields "ab".
        while (n > 0 && continuation((unsigned char)text[n]))
            --n;
    }
    memcpy(out, text, n);
    out[n] = 0;
}

bool equal_fold(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) return false;
    // Both strings must end together, so "wii" does not equal "wiiu".
    return !*a && !*b;
}

// The length of the UTF-8 sequence at `p`, 0 when it is not one (overlong forms, surrogates and code points
// above U+10FFFF included).
int utf8_sequence(const unsigned char* p) {
    if (p[0] < 0x80) return 1;
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF are
    // continuations; both give 0.
    int n = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 ? 2 : 0;
    if (!n || p[0] > 0xF4) return 0;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For E2 80 A6 the value grows from 0x2 to 0x80 to 0x2026.
    uint32_t cp = p[0] & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
        // The terminating zero is not a continuation, so a sequence cut short by the end of the
        // text stops here and nothing after it is read.
        if (!continuation(p[i])) return 0;
        cp = cp << 6 | (p[i] & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return n;
}

} // namespace

// The colours are packed with the style alpha of the moment, so a look kept for later does not
// follow a change of alpha or theme.
ZuiPlayerTabsLook dash_tabs_look(const LauncherTheme& t) {
    ZuiPlayerTabsLook look;
    look.fill = colour(t.control);
    look.fill_hovered = colour(t.control_hovered);
    look.selected_fill = colour(t.panel);
    look.selected_border = colour(t.border);
    look.label = colour(t.text_muted);
    look.label_selected = colour(t.text);
    look.bar = colour(t.accent);
    look.mark_on = colour(t.good);
    look.mark_off = colour(t.text_muted);
    look.height = 34;
    look.gap = 4;
    look.rounding = t.radius_control;
    return look;
}

// Draws with the selection as it stands on entry after clamping and moving; a tab pressed now
// looks selected once the caller passes the result back. `labels` needs an entry for each tab
// shown, and so do the optional arrays that are given. Tabs beyond kZuiMaxTabs are not shown.
int zui_tab_rows(const char* id, int count, int selected, const char* const* labels, const bool* marks,
                 float width, const ZuiPlayerTabsLook& look, int tabs_per_row, int move,
                 const ZuiTabIcon* icons, const ImU32* colours) {
    if (count < 1) return 0;
    int n = count < kZuiMaxTabs ? count : kZuiMaxTabs;
    int selection = selected < 0 ? 0 : selected > n - 1 ? n - 1 : selected;
    // Wraps round at both ends: with 4 tabs, +1 from tab 3 gives 0 and -1 from tab 0 gives 3. The
    // outer remainder keeps larger negative moves in range too.
    if (move) selection = ((n + selection + move) % n + n) % n;

    float widest = 0;
    for (int i = 0; i < n; ++i) {
        float label = text_width(labels[i]);
        // Both forms leave 16 for the margins; without icons the other 16 is the room of the
        // status dot.
        float need = icons ? float(icon_room(icons, i)) + label + 16 : label + 32;
        if (need > widest) widest = need;
    }
    int columns = tabs_per_row < n ? tabs_per_row : n;
    if (columns < 1) columns = 1;
    float tab_width = width;
    if (columns > 1) {
        tab_width = (width - float(columns - 1) * look.gap) / float(columns);
        // All tabs share one width, so the widest label decides. With width 300, gap 4 and three
        // columns a tab gets 97.3; a label needing 120 forces two columns of 148, and one needing
        // 160 forces a single column of 300.
        if (widest > tab_width) {
            columns = 2;
            tab_width = (width - look.gap) / 2;
            if (widest > tab_width) columns = 1, tab_width = width;
        }
    }

    ImGuiContext& g = *GImGui;
    ImDrawList* list = ImGui::GetWindowDrawList();
    int pressed = -1;
    ImGui::PushID(id);
    for (int i = 0; i < n; ++i) {
        ImGui::PushID(i);
        if (i > 0) {
            if (i % columns != 0) {
                ImGui::SameLine(0, look.gap);
            } else {
                // ImGui has already added the style's item spacing below the previous row; it is
                // taken back so that rows stand as far apart as columns.
                ImGui::SetCursorPosY(ImGui::GetCursorPosY() - g.Style.ItemSpacing.y + look.gap);
            }
        }
        ImVec2 min = ImGui::GetCursorScreenPos();
        if (ImGui::InvisibleButton("##tab", ImVec2(tab_width, look.height))) pressed = i;
        // GetItemID names the last submitted item, so this must directly follow the button.
        // Clearing the flag makes the navigation highlight visible again after mouse use.
        if (move && i == selection) {
            ImGui::SetFocusID(ImGui::GetItemID(), g.CurrentWindow);
            g.NavDisableHighlight = false;
        }
        bool hovered = ImGui::IsItemHovered();
        ImVec2 max(min.x + tab_width, min.y + look.height);
        bool is_selected = i == selection;
        if (is_selected) {
            list->AddRectFilled(min, max, look.selected_fill, look.rounding);
            list->AddRect(min, max, look.selected_border, look.rounding, 0, 1);
            list->AddRectFilled(ImVec2(min.x + look.rounding, max.y - 3),
                                ImVec2(max.x - look.rounding, max.y), look.bar, 1.5f);
        } else {
            list->AddRectFilled(min, max, hovered ? look.fill_hovered : look.fill, look.rounding);
        }
        // Icon and label are centred as one block, so x0 is the left edge of the icon's room.
        float room = float(icon_room(icons, i));
        float label = text_width(labels[i]);
        float x0 = min.x + (tab_width - (room + label)) / 2;
        float cy = min.y + look.height / 2;
        bool marked = marks && marks[i];
        int kind = icons ? icons[i].kind : 0;
        float label_x = x0 + 16;
        if (kind == 1) {
            label_x = x0;
        } else if (kind == 2) {
            gamepad_glyph(list, x0 + 8, cy, marked ? look.mark_on : look.mark_off);
            label_x = x0 + 22;
        } else if (kind == 0) {
            // A colour given by the caller replaces both mark colours, and the mark then shows
            // only as a filled dot against a ring.
            ImU32 dot = colours ? colours[i] : marked ? look.mark_on : look.mark_off;
            if (marked)
                list->AddCircleFilled(ImVec2(x0 + 5, cy), 5, dot);
            else
                list->AddCircle(ImVec2(x0 + 5, cy), 5, dot, 0, 1.5f);
        }
        list->AddText(ImVec2(label_x, min.y + (look.height - ImGui::GetTextLineHeight()) / 2),
                      is_selected ? look.label_selected : look.label, labels[i]);
        ImGui::PopID();
    }
    ImGui::PopID();
    // A press takes precedence over a move made in the same frame.
    return pressed >= 0 ? pressed : selection;
}

namespace {

// The frame's theme, or the default one before any frame set it. The default is built once and never
// changes.
const LauncherTheme& current_theme() {
    static const LauncherTheme fallback = [] {
        LauncherTheme theme{};
        launcher_theme_for_game(&theme, nullptr);
        return theme;
    }();
    // g_th is read on each call, so a theme set later takes effect at once and the fallback is no
    // longer used.
    return g_th ? *g_th : fallback;
}

} // namespace

// `id` identifies the button and `label` is only shown, so the label may change without ImGui
// losing track of a press. The glow and the focus ring are painted outside `size`, so they take no
// layout space and need free room around the button.
bool neon_cta(const char* id, const char* label, ImVec2 size, bool enabled, bool play_icon) {
    const LauncherTheme& t = current_theme();
    float r = t.radius_control;
    ImVec2 min = ImGui::GetCursorScreenPos();
    ImVec2 max(min.x + size.x, min.y + size.y);
    if (!enabled) ImGui::BeginDisabled();
    bool clicked = ImGui::InvisibleButton(id, size);
    bool hovered = enabled && ImGui::IsItemHovered();
    bool focused = enabled && ImGui::IsItemFocused(); // a disabled button cannot be activated: no ring
    ImDrawList* list = ImGui::GetWindowDrawList();

    if (enabled) {
        float k = hovered ? 0.16f : 0.1f;
        // Six stacked rectangles form the glow, largest and faintest first. Without hover the
        // outermost reaches 12 units out at 0.1 / 6 of the accent's alpha and the innermost 2
        // units out at 0.1; overlap makes it denser towards the button.
        for (int n = 6; n >= 1; --n) {
            float grow = 2.0f * float(n);
            list->AddRectFilled(ImVec2(min.x - grow, min.y - grow), ImVec2(max.x + grow, max.y + grow),
                                colour_alpha(t.accent, t.accent.w * float(7 - n) * k / 6), r + grow);
        }
    }
    ImU32 top = colour(enabled ? t.accent : t.panel_hovered);
    ImU32 bottom = colour(enabled ? t.accent_dim : t.panel);
    list->AddRectFilled(min, max, bottom, r);
    list->PushClipRect(min, max, true);
    list->AddRectFilledMultiColor(min, max, top, top, bottom, bottom);
    list->PopClipRect();
    ImU32 outline = enabled ? colour_alpha(t.accent, t.accent.w * (hovered ? 0.9f : 0.5f)) : colour(t.border);
    list->AddRect(min, max, outline, r, 0, 1);
    if (focused)
        list->AddRect(ImVec2(min.x - 2, min.y - 2), ImVec2(max.x + 2, max.y + 2), colour(t.focus_ring), r + 2,
                      0, t.focus_ring_width);

    ImU32 text = colour(enabled ? t.accent_text : t.text_muted);
    // Stops at "##", and the same end is used for measuring and drawing, so a hidden suffix does
    // not shift the centring.
    const char* label_end = ImGui::FindRenderedTextEnd(label);
    float label_width = text_width(label, label_end);
    // The play mark takes 21: a triangle 11 wide and a gap of 10.
    float content = (play_icon ? 21.0f : 0.0f) + label_width;
    float x0 = min.x + (size.x - content) / 2;
    float cy = min.y + size.y / 2;
    float label_x = x0;
    if (play_icon) {
        list->AddTriangleFilled(ImVec2(x0, cy - 6.05f), ImVec2(x0, cy + 6.05f), ImVec2(x0 + 11, cy), text);
        label_x = x0 + 21;
    }
    list->AddText(ImVec2(label_x, cy - ImGui::GetTextLineHeight() / 2), text, label, label_end);
    if (!enabled) ImGui::EndDisabled();
    return clicked && enabled;
}

void begin_container(const char* id, ImVec2 size, ImGuiChildFlags child_flags,
                     ImGuiWindowFlags window_flags) {
    // The background colour is read while the child begins, so it is popped straight after;
    // children opened inside get the theme's colour again.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGuiCompat::BeginChild(id, size, child_flags, window_flags);
    ImGui::PopStyleColor();
}

void eyebrow_tracked(const char* text) {
    const LauncherTheme& t = current_theme();
    ImVec2 at = ImGui::GetCursorScreenPos();
    float h = ImGui::GetTextLineHeight();
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImU32 c = colour(t.accent2);
    list->AddRectFilled(ImVec2(at.x, at.y + 0.12f * h), ImVec2(at.x + 3, at.y + 0.9f * h), c, 1.5f);
    float x = at.x + 10;
    // Steps one byte at a time, so the text is expected to be ASCII; each letter is followed by
    // 2.2 units of extra space. Null counts as empty and leaves only the bar.
    for (const char* p = text ? text : ""; *p; ++p) {
        list->AddText(ImVec2(x, at.y), c, p, p + 1);
        x += text_width(p, p + 1) + 2.2f;
    }
    // Draw-list text does not move ImGui's cursor, so this reserves the space used, including the
    // 10 units for the bar.
    ImGui::Dummy(ImVec2(x - at.x, h));
    ImGui::Spacing();
}

// Tries ever shorter tails from the left, so the first that fits is the longest. Each try measures
// the text again, which makes long paths in narrow boxes costlier. `out` must not overlap `text`;
// a buffer too small for the result cuts it at the end.
void elide_left(const char* text, float width, char* out, size_t out_size) {
    if (!out || !out_size) return;
    if (!text) text = "";
    if (text_width(text) <= width) {
        copy_cut(text, out, out_size);
        return;
    }
    size_t length = strlen(text);
    std::string candidate;
    for (size_t k = 1; k < length; ++k) {
        if (continuation((unsigned char)text[k])) continue; // never start inside a character
        candidate = kEllipsis;
        candidate += text + k;
        if (text_width(candidate.c_str(), candidate.c_str() + candidate.size()) <= width) {
            copy_cut(candidate.c_str(), out, out_size);
            return;
        }
    }
    // When not even the last character fits, the ellipsis stands alone, whether or not it fits the
    // width itself.
    copy_cut(kEllipsis, out, out_size);
}

void image_fit(const LauncherTexture& texture, float box_width, float box_height) {
    if (texture.name && texture.width > 0 && texture.height > 0) {
        // The smaller ratio keeps the proportions: a 200 by 100 picture in a 100 by 100 box gives
        // 0.5 and is drawn 100 by 50. The item then takes that size, whereas a missing texture
        // reserves the full box.
        float s = std::min(box_width / float(texture.width), box_height / float(texture.height));
        ImGui::Image(ImTextureID(intptr_t(texture.name)),
                     ImVec2(s * float(texture.width), s * float(texture.height)), ImVec2(0, 0), ImVec2(1, 1));
    } else {
        ImGui::Dummy(ImVec2(box_width, box_height));
    }
}

void image_fit_centered(const LauncherTexture& texture, float box_width, float box_height,
                        float available_width) {
    // Repeats the fit of image_fit to know the width in advance; the two must stay the same or the
    // picture is off centre. A picture 100 wide in 300 available moves right by 100, and one wider
    // than the space stays at the left.
    float drawn = box_width;
    if (texture.name && texture.width > 0 && texture.height > 0)
        drawn = std::min(box_width / float(texture.width), box_height / float(texture.height)) *
                float(texture.width);
    if (available_width - drawn > 0)
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (available_width - drawn) / 2);
    image_fit(texture, box_width, box_height);
}

bool launcher_console_is_gamecube(const char* id) {
    return id && (equal_fold(id, "gamecube") || equal_fold(id, "gcn"));
}

bool launcher_console_is_wii(const char* id) {
    return id && (equal_fold(id, "wii") || equal_fold(id, "nintendowii"));
}

bool launcher_directory_url(const char* folder, std::string* url, std::string* error) {
    // Either result pointer may be null; a local string then takes its place, so the code below
    // can write without testing.
    std::string ignored_url, ignored_error;
    if (!url) url = &ignored_url;
    if (!error) error = &ignored_error;
    url->clear();
    error->clear();
    if (!folder || !*folder) {
        *error = "No folder selected.";
        return false;
    }
    // Paths here are bytes; the folder must still be UTF-8 text, as it is shown and handed to the opener.
    for (const unsigned char* p = (const unsigned char*)folder; *p;) {
        int n = utf8_sequence(p);
        if (!n) {
            *error = "Invalid folder path: the text is not UTF-8";
            return false;
        }
        p += n;
    }
    std::error_code code;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(folder), code);
    if (code) {
        *error = code.message();
        return false;
    }
    std::filesystem::file_status status = std::filesystem::status(absolute, code);
    // A missing path is not reported as a system error here; it goes on to the directory test,
    // which gives the plainer message. Others, such as denied access, keep the system's text.
    if (code && code != std::errc::no_such_file_or_directory && code != std::errc::not_a_directory) {
        *error = code.message();
        return false;
    }
    if (!std::filesystem::is_directory(status)) {
        *error = "The selected folder does not exist.";
        return false;
    }
    *url = launcher_directory_path_url(absolute);
    return true;
}

std::string launcher_directory_path_url(const std::filesystem::path& path) {
    std::string original = path.native();
    // Looks at the path before normalization, which may reduce the two leading slashes of a
    // network share to one; they are put back below.
    bool share = original.size() >= 2 && (original[0] == '/' || original[0] == '\\') &&
                 (original[1] == '/' || original[1] == '\\');
    std::string text = launcher_directory_utf8_bytes(path.lexically_normal());
    for (char& c : text)
        if (c == '\\') c = '/';
    if (share) {
        if (text.rfind("//", 0) != 0) text = (text.rfind("/", 0) == 0 ? "/" : "//") + text;
    }
    std::string url = text.rfind("//", 0) == 0 ? "file:" : text.rfind("/", 0) == 0 ? "file://" : "file:///";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = (unsigned char)text[i];
        bool plain = isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        // Only the colon of a drive, as in "C:/", stays as it is; any other becomes %3A.
        if (c == ':' && i == 1 && text.size() > 2 && text[2] == '/') plain = true;
        // isalnum depends on the locale and could accept high bytes, so they are escaped
        // regardless: "é" becomes %C3%A9.
        if (c >= 0x80) plain = false;
        if (plain) {
            url += char(c);
        } else {
            // Three characters and the terminating zero; a space gives "%20".
            char escape[4];
            snprintf(escape, sizeof escape, "%%%02X", c);
            url += escape;
        }
    }
    return url;
}

std::string launcher_directory_utf8_bytes(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    // u8string returns char8_t text, which does not convert to std::string by itself, so the bytes
    // are copied over unchanged.
    return std::string(text.begin(), text.end());
}

void text_wrapped_coloured(const ImVec4& colour, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

void tooltip_text(const char* text, bool wrap) {
    ImGui::BeginTooltip();
    // The wrap position belongs to the current window, so it is pushed and popped between the
    // tooltip's begin and end. At font size 16 the text wraps at 512.
    if (wrap) ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32);
    ImGui::TextUnformatted(text);
    if (wrap) ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}
