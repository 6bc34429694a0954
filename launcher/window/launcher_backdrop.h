// The full-window backdrops behind the launcher's pages, chosen by the theme's background_kind: the
// gradient with its accent band (0), the same with slow spirals (3), the start-up field of columns under a
// drifting camera (1) and the glass octagons (2); and the scanlines over everything for themes that ask.
#pragma once

#include <cstdint>

#include <imgui.h>

// Reads the theme through g_th; draws on the background draw list, the scanlines on the foreground one.
void draw_crt_background(ImVec2 pos, ImVec2 size);
void draw_ps2_startup_background(ImDrawList* draw_list, ImVec2 pos, ImVec2 size, float time);
void draw_gamecube_background(ImDrawList* draw_list, ImVec2 pos, ImVec2 size, double time);

namespace gamecube_background {
// A convex octagon filled from colour `a` at corner 0 to colour `b` at corner 4.
void glass(ImDrawList* draw_list, const ImVec2 corners[8], ImU32 a, ImU32 b);
} // namespace gamecube_background

namespace ps2_background_detail {

struct Column {
    float x, z;         // centre, world units
    float width, depth; // 1.58 by 1.36
    float height;
    uint32_t seed;
};

struct Face {
    float corners[4][3];
    ImU32 color;
    float depth;      // mean view depth of the corners
    int32_t column;   // the column whose top this is, -1 otherwise
    uint8_t gradient; // the side of a column: shaded from its foot
};

struct Cell {
    int32_t index; // 0..119 of the 12 x 10 grid
    float key;
};

inline constexpr int kColumnCount = 90;
inline constexpr int kMaxFaces = 320;

uint32_t lowbias32(uint32_t x);
float rand(uint32_t x);  // 0..1
const Column* columns(); // kColumnCount, built once

} // namespace ps2_background_detail
