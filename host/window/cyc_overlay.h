// Text drawn straight into a 0xAARRGGBB picture, with a built-in 3 x 5 font, and a framed toast box.
#pragma once

#include <cstdint>

// --- cyc_overlay/text.cpp ---

// The drawable characters; a to z draw as capitals.
extern const char GLYPH_CHARS[];
// Five rows per character of GLYPH_CHARS, top first; bits 2, 1, 0 are the left, middle and right pixel.
extern const uint8_t GLYPHS[48][5];

// Null for NUL, the space and anything not in GLYPH_CHARS.
const uint8_t* cyc_overlay_glyph(int character);

// One line at `scale`, clipped to the picture, opaque in the colour's RGB. Every character, drawable or
// not, advances 4 x scale pixels. Returns the pen's x after the text.
int32_t cyc_overlay_text(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y, int32_t scale,
                         uint32_t colour, const char* text);

// A darkened panel near the top with an amber title and up to seven more lines of `text` (one per
// newline). Either text may be null; with neither nothing is drawn.
void cyc_overlay_toast(uint32_t* pixels, int32_t width, int32_t height, const char* title, const char* text);
