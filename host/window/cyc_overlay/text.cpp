/*
 * Draws small text and a framed message box by writing pixels straight into the caller's picture.
 * A character is looked up by its position in GLYPH_CHARS, which is also its row in GLYPHS, and
 * each set bit becomes a filled square clipped to the picture. The toast splits its text into
 * lines, sizes a box from their number and the longest one, tints and borders it, then draws each
 * line through cyc_overlay_text. No state is kept between calls, so a toast has to be drawn again
 * on every new picture.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/window/cyc_overlay.h"

const char GLYPH_CHARS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.:/()=+!?,'";

const uint8_t GLYPHS[48][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, // 0-4
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, // 5-9
    {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, // A-E
    {7, 4, 6, 4, 4}, {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, // F-J
    {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7}, {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, // K-O
    {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5}, {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, // P-T
    {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5}, {5, 5, 2, 2, 2}, // U-Y
    {7, 1, 2, 4, 7}, {0, 0, 7, 0, 0}, {0, 0, 0, 0, 2}, {0, 2, 0, 2, 0}, {1, 1, 2, 4, 4}, // Z - . : /
    {1, 2, 2, 2, 1}, {4, 2, 2, 2, 4}, {0, 7, 0, 7, 0}, {0, 2, 7, 2, 0}, {2, 2, 2, 0, 2}, // ( ) = + !
    {7, 1, 3, 0, 2}, {0, 0, 0, 2, 4}, {2, 2, 0, 0, 0},                                   // ? , '
};
// The string's terminator is not counted. A new character needs its five rows at the same index in
// GLYPHS.
static_assert(sizeof GLYPH_CHARS - 1 == std::size(GLYPHS));

namespace {

constexpr uint32_t kTitleColour = 0xFFFFD25A; // also the border
constexpr uint32_t kLineColour = 0xFFE6E6E6;
constexpr int kMaxLines = 8;
constexpr size_t kMaxDrawn = 95; // characters of one line
constexpr int32_t kBoxTop = 6, kTextTop = 10, kLineHeight = 8;

// 27/255 of the picture under (24, 24, 32) at 228/255.
uint32_t tinted(uint32_t pixel) {
    // 5472 is 24 x 228 and 7296 is 32 x 228, the panel colour's share worked out beforehand. White
    // becomes (48, 48, 55) and black (21, 21, 28), so the panel stays dark on any picture.
    const uint32_t red = (27 * (pixel >> 16 & 0xFF) + 5472) / 255;
    const uint32_t green = (27 * (pixel >> 8 & 0xFF) + 5472) / 255;
    const uint32_t blue = (27 * (pixel & 0xFF) + 7296) / 255;
    return 0xFF000000 | red << 16 | green << 8 | blue;
}

} // namespace

const uint8_t* cyc_overlay_glyph(int character) {
    if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
    // strchr also finds the terminator, so 0 has to be refused here or it would give an index past
    // the end of GLYPHS.
    if (character <= 0 || character == ' ') return nullptr;
    const char* found = std::strchr(GLYPH_CHARS, character);
    return found ? GLYPHS[found - GLYPH_CHARS] : nullptr;
}

int32_t cyc_overlay_text(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y, int32_t scale,
                         uint32_t colour, const char* text) {
    if (!text) return x;
    const uint32_t opaque = 0xFF000000 | (colour & 0xFFFFFF);
    for (; *text; ++text, x += 4 * scale) {
        const uint8_t* glyph = cyc_overlay_glyph(static_cast<unsigned char>(*text));
        // The pen advances even with null pixels, so such a call measures a text: 10 characters at
        // scale 2 from x 5 return 85.
        if (!glyph || !pixels) continue;
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (!(glyph[row] >> (2 - column) & 1)) continue;
                const int32_t left = std::max(x + column * scale, 0), top = std::max(y + row * scale, 0);
                const int32_t right = std::min(x + (column + 1) * scale, width);
                const int32_t bottom = std::min(y + (row + 1) * scale, height);
                // For a square wholly left of the picture, right is below left; the max makes that
                // range empty instead of reversed.
                for (int32_t py = top; py < bottom; ++py)
                    std::fill(pixels + py * width + left, pixels + py * width + std::max(left, right),
                              opaque);
            }
        }
    }
    return x;
}

void cyc_overlay_toast(uint32_t* pixels, int32_t width, int32_t height, const char* title, const char* text) {
    struct Line {
        std::string_view text;
        bool title;
    };
    std::vector<Line> lines;
    if (title && *title) lines.push_back({title, true});
    // An empty line between two newlines is kept, but a newline at the end adds none: "A\n\nB\n"
    // gives three lines. The title counts towards kMaxLines.
    for (std::string_view rest = text ? text : ""; !rest.empty() && lines.size() < kMaxLines;) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        lines.push_back({rest.substr(0, end), false});
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    if (lines.empty() || !pixels) return;

    const int32_t n = static_cast<int32_t>(lines.size());
    // Measured from the top of the picture, not from kBoxTop, so it is the row just below the box.
    // Three lines give 35: the box covers rows 6 to 34 and the last text line starts at row 26.
    const int32_t box_height = kLineHeight * n + 11;
    size_t longest = 0;
    for (const Line& line : lines)
        longest = std::max(longest, line.text.size());
    // Ten characters give 47 columns: 4 before the text, 39 of glyphs and 4 after it. At width 320
    // the box starts at 136 and the text at 140. A box too wide for that leaves 2 columns free on
    // each side.
    int32_t box_width = static_cast<int32_t>(4 * longest + 7);
    int32_t x0 = 2, text_x = 6;
    if (box_width < width - 3) {
        x0 = (width - box_width) / 2;
        text_x = x0 + 4;
    } else {
        box_width = width - 4;
    }
    const int32_t x1 = std::min(x0 + box_width, width);

    // Row kBoxTop has to exist, and the narrowed box needs at least one column.
    if (height >= 7 && width >= 5) {
        const int32_t bottom = std::min(box_height, height); // rows below it
        for (int32_t row = kBoxTop; row < bottom; ++row)
            for (int32_t column = x0; column < x1; ++column)
                pixels[row * width + column] = tinted(pixels[row * width + column]);
        std::fill(pixels + kBoxTop * width + x0, pixels + kBoxTop * width + x1, kTitleColour);
        // A box reaching below the picture is left open at the bottom.
        if (box_height <= height)
            std::fill(pixels + (box_height - 1) * width + x0, pixels + (box_height - 1) * width + x1,
                      kTitleColour);
    }
    for (int32_t k = 0; k < n; ++k) {
        // Copied because a string_view has no terminator of its own, which cyc_overlay_text needs
        // to stop at the end of the line.
        const std::string drawn(lines[k].text.substr(0, kMaxDrawn));
        cyc_overlay_text(pixels, width, height, text_x, kTextTop + kLineHeight * k, 1,
                         lines[k].title ? kTitleColour : kLineColour, drawn.c_str());
    }
}
