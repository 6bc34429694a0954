// The menu and its toast drawn straight into a 0xAARRGGBB frame, for ports that present through a plain
// pixel buffer, and pointer presses on that frame turned into menu actions through the same layout. It reads
// the model and changes it only through the model's calls, except for two things it owns: the status ticks,
// which it counts down per drawn frame, and the pointer press. Nothing here allocates: texts live in fixed
// buffers on the stack.
#include "ui/zorvat_runtime_ui/software.h"

#include <cstring>

#include "launcher/window/launcher_theme.h"
#include "ui/zorvat_runtime_ui.h"

namespace zorvat_runtime_ui {
namespace {

// Draws the menu by painting rectangles over the frame, back to front, with text made of small
// squares from a bitmap font. Sizes are multiples of one scale taken from the frame height.
// Rendering and pointer handling both compute the layout anew from the model and the frame size,
// so a press is tested against the same row positions that are drawn, provided both get the same
// size. A pointer press is remembered by target and row and acts on release, and only if the
// release hits the same place.
constexpr const char* kDefaultHint = "UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT";
constexpr const char* kFolderHint = "ENTER OPEN  ESC BACK";
constexpr const char* kButtonLabels[4] = {"Back", "Up", "Down", "Close"};
constexpr size_t kPagePathSize = 256;

// Pointer targets.
enum Target : int32_t { kNothing, kRow, kMinus, kPlus, kBack, kUp, kDown, kClose };

// The pitch is in bytes, not pixels, so the step is made on a byte pointer; rows may carry padding
// at their end. The product is 64 bits wide to avoid overflow on large frames.
uint32_t* row_of(uint32_t* pixels, int pitch, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<int64_t>(pitch) * y);
}

// Channels are cut, not rounded: 0.5 * 255 = 127.5 becomes 127. The theme's alpha is dropped and
// the top byte stays 0; rect sets it when it writes pixels.
uint32_t pixel_colour(const ImVec4& colour) {
    return static_cast<uint32_t>(static_cast<int>(colour.x * 255)) << 16 |
           static_cast<uint32_t>(static_cast<int>(colour.y * 255)) << 8 |
           static_cast<uint32_t>(static_cast<int>(colour.z * 255));
}

struct Colours {
    uint32_t panel, control_hovered, border, accent2, text, text_muted;
};

Colours colours_for(const ZorvatRuntimeUi* ui) {
    const LauncherTheme theme = launcher_theme_for_game(nullptr, ui->config.theme_id);
    return {pixel_colour(theme.panel),  pixel_colour(theme.control_hovered),
            pixel_colour(theme.border), pixel_colour(theme.accent2),
            pixel_colour(theme.text),   pixel_colour(theme.text_muted)};
}

bool inside(const Box& box, int x, int y) {
    // The right and bottom edges lie outside: x = 10 with width 5 covers 10 to 14. Boxes without
    // an area contain no point.
    return box.w > 0 && box.h > 0 && x >= box.x && y >= box.y && x - box.x < box.w && y - box.y < box.h;
}

const char* title_of(const ZorvatRuntimeUi* ui) {
    return ui->config.title ? ui->config.title : "Settings";
}

// The header's second text: the page title inside a folder, else the subtitle.
const char* second_header_text(const ZorvatRuntimeUi* ui, char page[kPagePathSize]) {
    // The result may point into the caller's page buffer, so that buffer has to live as long as
    // the text is used.
    if (ui->in_section && ui->folder_path[0]) {
        zorvat_runtime_ui_page_title(ui, page, kPagePathSize);
        return page;
    }
    return ui->config.subtitle ? ui->config.subtitle : "";
}

bool menu_item_has_buttons(const ZorvatRuntimeUiItem* item) {
    return item->kind == ZORVAT_RUNTIME_UI_TOGGLE || item->kind == ZORVAT_RUNTIME_UI_RANGE ||
           item->kind == ZORVAT_RUNTIME_UI_CHOICE;
}

// The touch layout's minus and plus buttons of a row whose text top is y, for a value this wide.
void value_buttons(const RuntimeLayout& layout, int y, int value_width, Box* minus, Box* plus) {
    const int s = layout.scale;
    // Both buttons are placed from the right edge, so the minus moves with the width of the value.
    // At scale 1 with the edge at 230 and a value 18 wide, plus starts at 208 and minus spans 160
    // to 182, which leaves 182 to 208 for the value and a gap of 4 on both sides.
    const int right = layout.panel_x + layout.panel_w - layout.pad;
    *plus = {right - 22 * s, y - s, 22 * s, 22 * s};
    *minus = {right - 30 * s - value_width - 22 * s, y - s, 22 * s, 22 * s};
}

struct Hit {
    int32_t target;
    uint64_t row;
};

Hit hit_test(ZorvatRuntimeUi* ui, const RuntimeLayout& layout, int x, int y) {
    const Box panel{layout.panel_x, layout.panel_y, layout.panel_w, layout.panel_h};
    if (!inside(panel, x, y)) return {kNothing, 0};
    const int s = layout.scale;
    // The bottom buttons are tested before the rows, so they win where a very low frame makes the
    // two overlap. Adding k to kBack requires the enum, the labels and the layout's boxes to keep
    // the same order.
    if (layout.touch)
        for (int k = 0; k < 4; ++k)
            if (inside(layout.buttons[k], x, y)) return {kBack + k, 0};
    for (int k = 0; k < layout.visible_rows && layout.first_row + k < layout.row_count; ++k) {
        const uint64_t row = layout.first_row + k;
        const int top = layout.list_top + k * layout.row_height;
        // The box starts 3 units above the text, like the highlight in draw_rows, and is one row
        // high, so neighbouring rows meet without a gap.
        const Box box{layout.panel_x + layout.pad / 2, top - 3 * s, layout.panel_w - layout.pad,
                      layout.row_height};
        if (!inside(box, x, y)) continue;
        if (!ui->in_section) return {kRow, row};
        char folder[kZorvatRuntimeUiRowTextSize];
        const ZorvatRuntimeUiItem* item = zorvat_runtime_ui_page_entry(ui, row, folder, sizeof folder);
        // With the skip flag a disabled row gives no target, so the pointer cannot select what the
        // keys pass over. Without the flag it can be selected, and the model refuses to change it.
        if (item && (ui->config.nav_flags & ZORVAT_RUNTIME_UI_NAV_SKIP_DISABLED) &&
            !zorvat_runtime_ui_item_enabled(ui, item))
            return {kNothing, row};
        if (item && layout.touch && menu_item_has_buttons(item)) {
            char value[kZorvatRuntimeUiRowTextSize];
            item_value(ui, item, value);
            Box minus, plus;
            // The value has to be formatted here as well, because its width decides where the
            // minus button was drawn.
            value_buttons(layout, top, text_width(value, s), &minus, &plus);
            if (inside(minus, x, y)) return {kMinus, row};
            if (inside(plus, x, y)) return {kPlus, row};
        }
        // A touch on a row beside its buttons still counts as a press on the row.
        return {kRow, row};
    }
    return {kNothing, 0};
}

void band(uint32_t* pixels, int width, int height, int pitch, const RuntimeLayout& layout, int y,
          uint32_t rgb) {
    rect(pixels, width, height, pitch, layout.panel_x + layout.pad, y, layout.panel_w - 2 * layout.pad,
         layout.scale, rgb, 255);
}

void draw_rows(ZorvatRuntimeUi* ui, uint32_t* pixels, int width, int height, int pitch,
               const RuntimeLayout& layout, const Colours& colour) {
    const int s = layout.scale;
    const int right = layout.panel_x + layout.panel_w - layout.pad;
    const int left = layout.panel_x + layout.pad;
    const uint64_t selected = ui->in_section ? ui->selected : ui->section;
    // Stops at the end of the list or of the visible area, whichever comes first.
    for (int k = 0; k < layout.visible_rows && layout.first_row + k < layout.row_count; ++k) {
        const uint64_t row = layout.first_row + k;
        const int y = layout.list_top + k * layout.row_height;
        const bool chosen = row == selected;
        // The highlight is painted before the row's text, which would otherwise be covered.
        if (chosen)
            rect(pixels, width, height, pitch, layout.panel_x + 4 * s,
                 layout.list_top - 3 * s + k * layout.row_height, layout.panel_w - 8 * s, layout.row_height,
                 colour.control_hovered, 255);
        char name[kZorvatRuntimeUiRowTextSize];
        const ZorvatRuntimeUiItem* item = nullptr;
        if (ui->in_section) {
            item = zorvat_runtime_ui_page_entry(ui, row, name, sizeof name);
        } else {
            std::strncpy(name, ui->sections[row], sizeof name - 1);
            // strncpy does not terminate a name that fills the buffer, so the last byte is set
            // here.
            name[sizeof name - 1] = 0;
        }
        if (!item) { // a section or a folder
            // The name must end 12 units before the edge, which keeps it clear of the arrow drawn
            // in the last 5.
            draw_text(pixels, width, height, pitch, left, y, s, chosen ? colour.text : colour.text_muted,
                      name, right - 12 * s);
            draw_text(pixels, width, height, pitch, right - 5 * s, y, s,
                      chosen ? colour.accent2 : colour.text_muted, ">", width);
            continue;
        }
        const bool enabled = zorvat_runtime_ui_item_enabled(ui, item);
        // A disabled row keeps the muted colour even when selected, so only the highlight shows
        // where the selection is.
        const uint32_t c = enabled && chosen ? colour.text : colour.text_muted;
        char value[kZorvatRuntimeUiRowTextSize];
        item_value(ui, item, value);
        const int value_width = text_width(value, s);
        const char* label = item->label ? item->label : "";
        if (!layout.touch || !menu_item_has_buttons(item)) {
            const int value_x = right - value_width;
            draw_text(pixels, width, height, pitch, value_x, y, s, enabled && chosen ? colour.accent2 : c,
                      value, width);
            // The value is placed first and the label gets what is left, ending 8 units before it.
            // A long label therefore loses its end instead of running into the value.
            draw_text(pixels, width, height, pitch, left, y, s, c, label, value_x - 8 * s);
            continue;
        }
        Box minus, plus;
        value_buttons(layout, y, value_width, &minus, &plus);
        outline(pixels, width, height, pitch, plus.x, plus.y, plus.w, plus.h, s, colour.border);
        outline(pixels, width, height, pitch, minus.x, minus.y, minus.w, minus.h, s, colour.border);
        draw_text(pixels, width, height, pitch, right - 30 * s - value_width + 4 * s, y, s, c, value,
                  right - 26 * s);
        draw_text(pixels, width, height, pitch, left, y, s, c, label, minus.x - 4 * s);
        // Centres a glyph 7 units high in the button's 22, half of the remaining 15 above it. At
        // scale 1 that puts it 7 pixels below the button's top.
        const int glyph_y = y - s + 15 * s / 2;
        draw_text(pixels, width, height, pitch, minus.x + 8 * s, glyph_y, s, c, "-", width);
        draw_text(pixels, width, height, pitch, plus.x + 8 * s, glyph_y, s, c, "+", width);
    }
}

const char* hint_of(const ZorvatRuntimeUi* ui) {
    if (!ui->in_section) return kDefaultHint;
    char folder[kZorvatRuntimeUiRowTextSize];
    // A null entry means either a folder or a missing row. Ruling out the missing row first makes
    // null mean a folder below.
    if (ui->selected >= zorvat_runtime_ui_page_entry_count(ui)) return kDefaultHint;
    const ZorvatRuntimeUiItem* item = zorvat_runtime_ui_page_entry(ui, ui->selected, folder, sizeof folder);
    if (!item) return kFolderHint;
    return item->help && item->help[0] ? item->help : kDefaultHint;
}

} // namespace

int text_width(const char* text, int s) {
    int count = 0;
    for (const char* c = text; c && *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x80) ++count;
    return count * 6 * s;
}

void rect(uint32_t* pixels, int width, int height, int pitch, int x, int y, int w, int h, uint32_t rgb,
          int alpha) {
    // The corners are computed in 64 bits and clipped to the frame, so callers may pass boxes that
    // lie partly or wholly outside it. A negative or zero size ends up empty and draws nothing.
    int64_t x0 = x, y0 = y, x1 = static_cast<int64_t>(x) + w, y1 = static_cast<int64_t>(y) + h;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > width) x1 = width;
    if (y1 > height) y1 = height;
    if (x0 >= x1 || y0 >= y1) return;
    // An opaque fill writes the colour directly and does not read the old pixels.
    if (alpha >= 255) {
        const uint32_t solid = rgb | 0xFF000000u;
        for (int64_t row = y0; row < y1; ++row) {
            uint32_t* line = row_of(pixels, pitch, static_cast<int>(row));
            for (int64_t col = x0; col < x1; ++col)
                line[col] = solid;
        }
        return;
    }
    if (alpha < 0) alpha = 0;
    const uint32_t keep = 255 - static_cast<uint32_t>(alpha);
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    for (int64_t row = y0; row < y1; ++row) {
        uint32_t* line = row_of(pixels, pitch, static_cast<int>(row));
        for (int64_t col = x0; col < x1; ++col) {
            const uint32_t old = line[col];
            // A weighted mean of new and old: 200 over 100 at alpha 128 gives (200 * 128 + 100 *
            // 127) / 255 = 150. The weights add up to 255, so the result stays within a byte and
            // does not spill into the next channel.
            const uint32_t nr = (r * alpha + ((old >> 16) & 0xFF) * keep) / 255;
            const uint32_t ng = (g * alpha + ((old >> 8) & 0xFF) * keep) / 255;
            const uint32_t nb = (b * alpha + (old & 0xFF) * keep) / 255;
            // The frame's alpha byte is set to full whatever the blend was, so the result stays
            // opaque.
            line[col] = 0xFF000000u | nr << 16 | ng << 8 | nb;
        }
    }
}

void outline(uint32_t* pixels, int width, int height, int pitch, int x, int y, int w, int h, int thickness,
             uint32_t rgb) {
    // The four edges lie inside the box, so an outline covers exactly the area of a rect with the
    // same arguments.
    rect(pixels, width, height, pitch, x, y, w, thickness, rgb, 255);
    rect(pixels, width, height, pitch, x, y + h - thickness, w, thickness, rgb, 255);
    rect(pixels, width, height, pitch, x, y, thickness, h, rgb, 255);
    rect(pixels, width, height, pitch, x + w - thickness, y, thickness, h, rgb, 255);
}

int draw_text(uint32_t* pixels, int width, int height, int pitch, int x, int y, int s, uint32_t rgb,
              const char* text, int right_limit) {
    if (!text) return x;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (*c >= 0x80) continue; // the bytes of a UTF-8 sequence leave no gap
        int code = *c;
        // Small letters are drawn with the capital glyphs.
        if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
        const uint64_t glyph = code >= kFont5x7First && code < kFont5x7First + kFont5x7Count
                                   ? kFont5x7[code - kFont5x7First]
                                   : kFont5x7Fallback;
        // A glyph is drawn whole or not at all, and text stops at the first one that would cross
        // the limit. The free column after the glyph is not counted, so a text may end exactly at
        // the limit.
        if (static_cast<int64_t>(x) + 5 * s > right_limit) break;
        for (int r = 0; r < 7; ++r) {
            // A glyph packs seven rows of five bits, the top row in the lowest bits. Within a row
            // 0x10 is the left column, so 0x11 sets the first and the fifth.
            const uint64_t bits = glyph >> (5 * r) & 0x1F;
            for (int column = 0; column < 5; ++column)
                if (bits & (0x10 >> column))
                    rect(pixels, width, height, pitch, x + column * s, y + r * s, s, s, rgb, 255);
        }
        x += 6 * s;
    }
    return x;
}

RuntimeLayout runtime_layout(const ZorvatRuntimeUi* ui, int width, int height) {
    RuntimeLayout layout{};
    // Whole-number scaling keeps the font's pixels square: a height of 480 gives 2 and 1080 gives
    // 4. Frames lower than 224 use 1 and may have to cut text.
    const int s = height >= 224 ? height / 224 : 1;
    layout.scale = s;
    layout.pad = 8 * s;
    layout.touch = ui->config.layout_flags & ZORVAT_RUNTIME_UI_LAYOUT_TOUCH ? 1 : 0;
    layout.panel_w = width - 12 * s;
    // The panel stops growing at 244 units and is centred. A 1920 by 1080 frame has scale 4, so
    // the width is 976 and the left edge is at 472.
    if (layout.panel_w > 244 * s) layout.panel_w = 244 * s;
    if (layout.panel_w < 1) layout.panel_w = 1;
    layout.panel_x = (width - layout.panel_w) / 2;
    layout.panel_y = 6 * s;
    layout.panel_h = height - 12 * s;

    char page[kPagePathSize];
    const char* second = second_header_text(ui, page);
    // The 16 units are the padding on both sides and the 4 are the least gap between the two
    // texts. If they do not fit on one line, the second moves down 10 units and the list starts
    // lower by the same amount.
    if (second[0] && 4 * s + text_width(title_of(ui), s) + text_width(second, s) > layout.panel_w - 16 * s)
        layout.title_wrap = 10 * s;
    layout.list_top = 38 * s + layout.title_wrap;
    layout.list_bottom = height - 6 * s - (layout.touch ? 32 * s : 28 * s);
    layout.row_height = layout.touch ? 26 * s : 15 * s;
    // Only whole rows count. At height 480 without touch or a wrapped title, the list runs from 76
    // to 412 with rows of 30, so 11 rows fit. The minimum of one keeps the selected row drawn on
    // very low frames.
    layout.visible_rows = (layout.list_bottom - layout.list_top) / layout.row_height;
    if (layout.visible_rows < 1) layout.visible_rows = 1;
    // The 28 units are two side margins of 8 and three gaps of 4. At the full width of 244 that
    // leaves 54 for each of the four buttons.
    const int bw = (layout.panel_w - 28 * s) / 4;
    for (int k = 0; k < 4; ++k)
        layout.buttons[k] = {layout.panel_x + 8 * s + k * (bw + 4 * s), layout.list_bottom + s, bw, 22 * s};

    uint64_t selected;
    if (ui->in_section) {
        layout.row_count = zorvat_runtime_ui_page_entry_count(ui);
        selected = ui->selected;
    } else {
        layout.row_count = ui->section_count;
        selected = ui->section;
    }
    const uint64_t visible = static_cast<uint64_t>(layout.visible_rows);
    // No scroll position is stored: the list moves just far enough to put the selection on the
    // last visible row. With 11 visible rows, selection 12 starts the list at row 2.
    layout.first_row = selected < visible ? 0 : selected - visible + 1;
    return layout;
}

void render_toast_argb(const ZorvatRuntimeUi* ui, uint32_t* pixels, int width, int height, int pitch, int s) {
    constexpr int kMaxLines = 8;
    char text[kZorvatRuntimeUiToastTextSize];
    // Splitting writes zeros over the line feeds, so it works on a copy and leaves the model's
    // text whole for the next frame.
    std::memcpy(text, ui->toast_text, sizeof text);
    text[sizeof text - 1] = 0;
    const char* lines[kMaxLines];
    int count = 0;
    const bool titled = ui->toast_title[0] != 0;
    // The title takes one of the eight line slots, so seven are left for the text; further lines
    // are not drawn.
    if (titled) lines[count++] = ui->toast_title;
    // Lines split at line feeds; a line feed with nothing after it adds no empty line.
    for (char* at = text; *at && count < kMaxLines;) {
        lines[count++] = at;
        char* feed = std::strchr(at, '\n');
        if (!feed) break;
        *feed = 0;
        at = feed + 1;
    }
    if (count == 0) return;
    int longest = 0;
    for (int i = 0; i < count; ++i)
        if (text_width(lines[i], s) > longest) longest = text_width(lines[i], s);
    // Four units of padding on both sides of the longest line. When the frame is too narrow the
    // box is cut to it, and the limit below cuts the lines as well.
    int box_w = longest + 8 * s;
    if (box_w > width - 2 * s) box_w = width - 2 * s;
    const int box_x = (width - box_w) / 2, box_y = 4 * s, box_h = 9 * s * count + 6 * s;
    const Colours colour = colours_for(ui);
    rect(pixels, width, height, pitch, box_x, box_y, box_w, box_h, colour.panel,
         static_cast<int>(230 * ui->backdrop_opacity));
    outline(pixels, width, height, pitch, box_x, box_y, box_w, box_h, s < 2 ? 1 : s / 2, colour.accent2);
    const int limit = box_x + box_w - 4 * s;
    for (int i = 0; i < count; ++i) {
        // Lines are 9 units apart from the first at 8: the second is at 17 and the third at 26.
        const int y = i == 0 ? 8 * s : 17 * s + 9 * s * (i - 1);
        draw_text(pixels, width, height, pitch, box_x + 4 * s, y, s,
                  titled && i == 0 ? colour.accent2 : colour.text, lines[i], limit);
    }
}

} // namespace zorvat_runtime_ui

using namespace zorvat_runtime_ui;

void zorvat_runtime_ui_render_argb8888(ZorvatRuntimeUi* ui, uint32_t* pixels, int width, int height,
                                       int pitch) {
    if (!ui || !pixels || width <= 0 || height <= 0 ||
        static_cast<int64_t>(pitch) < static_cast<int64_t>(width) * 4)
        return;
    const bool toast = zorvat_runtime_ui_toast_visible(ui);
    if (!ui->open) {
        // A toast shows without the menu too, at the same scale the menu would use. The early
        // return also means that status ticks are not counted down here while the menu is closed.
        if (toast) render_toast_argb(ui, pixels, width, height, pitch, height / 224 > 1 ? height / 224 : 1);
        return;
    }
    const RuntimeLayout layout = runtime_layout(ui, width, height);
    const Colours colour = colours_for(ui);
    const int s = layout.scale;

    // The dim is the model's float: its default 150/255 over the float 0.5882353 gives exactly 130.
    int backdrop = static_cast<int>(130.0f * ui->backdrop_dim / 0.5882353f);
    if (backdrop > 255) backdrop = 255;
    // Everything is painted over what came before: first the dim over the whole frame, then the
    // panel, its text and last the toast. Changing the order would hide or darken later parts.
    rect(pixels, width, height, pitch, 0, 0, width, height, 0x000000, backdrop);
    rect(pixels, width, height, pitch, layout.panel_x, layout.panel_y, layout.panel_w, layout.panel_h,
         colour.panel, static_cast<int>(238 * ui->backdrop_opacity));
    outline(pixels, width, height, pitch, layout.panel_x, layout.panel_y, layout.panel_w, layout.panel_h, s,
            colour.accent2);

    const int left = layout.panel_x + layout.pad;
    const int right = layout.panel_x + layout.panel_w - layout.pad;
    draw_text(pixels, width, height, pitch, left, layout.panel_y + layout.pad, s, colour.accent2,
              title_of(ui), right);
    char page[kPagePathSize];
    if (const char* second = second_header_text(ui, page); second[0]) {
        int x = right - text_width(second, s);
        // A text wider than the line starts at the left edge, so its beginning stays readable and
        // its end is cut.
        if (x < left) x = left;
        draw_text(pixels, width, height, pitch, x, layout.panel_y + layout.pad + layout.title_wrap, s,
                  colour.text_muted, second, right);
    }
    band(pixels, width, height, pitch, layout, layout.panel_y + 24 * s + layout.title_wrap, colour.border);

    draw_rows(ui, pixels, width, height, pitch, layout, colour);

    band(pixels, width, height, pitch, layout, layout.list_bottom - 4 * s, colour.border);
    if (!layout.touch) {
        draw_text(pixels, width, height, pitch, left, layout.list_bottom + 3 * s, s, colour.text_muted,
                  hint_of(ui), right);
    } else {
        for (int k = 0; k < 4; ++k) {
            const Box& button = layout.buttons[k];
            outline(pixels, width, height, pitch, button.x, button.y, button.w, button.h, s, colour.border);
            // Half of the space left over goes before the label and above it: a button 22 units
            // high and a glyph of 7 leave 7.5 units above at any scale, cut to whole pixels.
            draw_text(pixels, width, height, pitch,
                      button.x + (button.w - text_width(kButtonLabels[k], s)) / 2,
                      button.y + (button.h - 7 * s) / 2, s, colour.text, kButtonLabels[k], width);
        }
    }

    // This renderer counts the status ticks in drawn frames.
    if (ui->status_ticks > 0) {
        const int y = layout.touch ? layout.list_bottom + 24 * s : layout.panel_y + layout.panel_h - 12 * s;
        draw_text(pixels, width, height, pitch, right - text_width(ui->status, s), y, s, colour.accent2,
                  ui->status, right);
        // Ticks go down after drawing, so a message with one tick left still appears in this
        // frame. The same count limits how long a confirmation can be answered.
        --ui->status_ticks;
    }
    if (toast) render_toast_argb(ui, pixels, width, height, pitch, s);
}

int zorvat_runtime_ui_handle_pointer(ZorvatRuntimeUi* ui, int width, int height, int x, int y, int down) {
    if (!ui) return 0;
    // A negative down cancels a press without acting. The result tells the caller whether the menu
    // is open and takes the pointer.
    if (down < 0 || !ui->open) {
        ui->pointer_pressed = 0;
        return ui->open;
    }
    if (width <= 0 || height <= 0) {
        ui->pointer_pressed = 0;
        return 1;
    }
    const RuntimeLayout layout = runtime_layout(ui, width, height);
    const Hit hit = hit_test(ui, layout, x, y);
    if (down > 0) {
        // The first contact fixes the target, and later calls with the pointer still down do not
        // change it. Sliding onto another button before letting go therefore triggers neither.
        if (!ui->pointer_pressed) {
            ui->pointer_pressed = 1;
            ui->pointer_target = hit.target;
            ui->pointer_row = hit.row;
        }
        return 1;
    }
    // Rows are compared only for targets that belong to one; for the bottom buttons and empty
    // space the row has no meaning.
    const bool by_row = hit.target == kRow || hit.target == kMinus || hit.target == kPlus;
    const bool same =
        ui->pointer_pressed && ui->pointer_target == hit.target && (!by_row || ui->pointer_row == hit.row);
    // Cleared before the action runs, so one press cannot act twice.
    ui->pointer_pressed = 0;
    if (!same) return 1;
    switch (hit.target) {
    case kBack:
    case kUp:
    case kDown:
        // This needs the back, up and down inputs to have consecutive numbers in the same order as
        // the targets. They take the same route as keys, so back leaves a folder, a page or the
        // menu step by step.
        zorvat_runtime_ui_handle_input(
            ui, static_cast<uint32_t>(hit.target - kBack + ZORVAT_RUNTIME_UI_INPUT_BACK), 1, 0);
        break;
    case kClose: zorvat_runtime_ui_close(ui); break;
    case kMinus:
    case kPlus:
        // The model changes the selected entry, so the touched row must be selected before the
        // call.
        ui->selected = hit.row;
        zorvat_runtime_ui_adjust_current(ui, hit.target == kMinus ? -1 : 1, 0, 0);
        break;
    case kRow:
        if (!ui->in_section) {
            zorvat_runtime_ui_enter_section(ui, hit.row);
            break;
        }
        // The row is selected whatever its kind. After that folders open and toggles and actions
        // respond at once, while the remaining kinds stop at the selection.
        ui->selected = hit.row;
        {
            char folder[kZorvatRuntimeUiRowTextSize];
            const ZorvatRuntimeUiItem* item =
                zorvat_runtime_ui_page_entry(ui, hit.row, folder, sizeof folder);
            if (!item) {
                if (ui->folder_depth <= 7) zorvat_runtime_ui_enter_folder(ui, hit.row);
            } else if (item->kind == ZORVAT_RUNTIME_UI_TOGGLE || item->kind == ZORVAT_RUNTIME_UI_ACTION) {
                zorvat_runtime_ui_adjust_current(ui, 1, 1, 0);
            }
        }
        break;
    default: break;
    }
    return 1;
}
