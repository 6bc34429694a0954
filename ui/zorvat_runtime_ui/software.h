// The software renderer's inside, for its tests and probes: the layout that drawing and pointer hits share,
// the drawing primitives and the 5 x 7 font.
#pragma once

#include <cstdint>

struct ZorvatRuntimeUi;

namespace zorvat_runtime_ui {

// Row r (0 top .. 6 bottom) of a glyph is bits 5r..5r+4; bit 4 is the leftmost column.
inline constexpr int kFont5x7First = 32;
inline constexpr int kFont5x7Count = 64; // codes 32..95
extern const uint64_t kFont5x7[kFont5x7Count];
extern const uint64_t kFont5x7Fallback; // codes without a glyph of their own

struct Box {
    int x, y, w, h;
};

// The geometry of one menu frame; every metric is a multiple of `scale`.
struct RuntimeLayout {
    int scale;
    int pad;
    int touch;
    int title_wrap; // the header's second text drops a line when the two do not fit side by side
    int list_top;
    int list_bottom;
    int row_height;
    int visible_rows;
    int panel_x, panel_y, panel_w, panel_h;
    Box buttons[4]; // "Back", "Up", "Down", "Close" of the touch layout
    uint64_t row_count;
    uint64_t first_row;
};

RuntimeLayout runtime_layout(const ZorvatRuntimeUi* ui, int width, int height);

// Each clips to the frame and leaves alpha 0xFF in every pixel it touches.
void rect(uint32_t* pixels, int width, int height, int pitch, int x, int y, int w, int h, uint32_t rgb,
          int alpha);
void outline(uint32_t* pixels, int width, int height, int pitch, int x, int y, int w, int h, int thickness,
             uint32_t rgb);
// Whole glyphs only: the first that would pass `right_limit` ends the text. Returns the pen's x.
int draw_text(uint32_t* pixels, int width, int height, int pitch, int x, int y, int s, uint32_t rgb,
              const char* text, int right_limit);
// Width of a text as draw_text advances: 6s per byte below 0x80.
int text_width(const char* text, int s);
void render_toast_argb(const ZorvatRuntimeUi* ui, uint32_t* pixels, int width, int height, int pitch, int s);

} // namespace zorvat_runtime_ui
