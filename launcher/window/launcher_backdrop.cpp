/*
 * Draws the launcher's animated backdrops as shapes in ImGui draw lists, working each frame out
 * afresh from the area and the time; the one thing kept between frames is the fixed table of
 * columns. draw_crt_background picks the scene from the theme's background_kind. The column scene
 * sets up a Camera, gathers column and cube faces in Faces, sorts them far to near and fills them
 * in that order, because a draw list has no depth test. Gradients come from recolour, which
 * rewrites vertices just added, so its callers note the vertex count before they fill.
 */
#include "launcher/window/launcher_backdrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "launcher/window/launcher_theme.h"

namespace {

// IM_COL32 only shifts and ors, so a component outside 0..255 would spill into its neighbours;
// callers keep theirs in range. The brightest column top, for example, is 195 * 1.05, about 204.
ImU32 rgba(int r, int g, int b, int a) {
    return IM_COL32(r, g, b, a);
}

// Replaces the alpha rather than scaling it: a caller that wants a tenth of the theme's alpha
// passes color.w * 0.1f itself.
ImU32 with_alpha(ImVec4 color, float alpha) {
    color.w = alpha;
    return ImGui::ColorConvertFloat4ToU32(color);
}

// NaN fails both comparisons and comes back as NaN, so callers must rule out a division of zero by
// zero beforehand.
float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// Gives every vertex added since `first` the colour from `from` to `to` along the axis a -> b (smoothed
// when asked), keeping its alpha so that anti-aliased fringes stay clear.
void recolour(ImDrawList* list, int first, ImVec2 a, ImVec2 b, ImU32 from, ImU32 to, bool smooth) {
    // The two points must differ, since the projection below divides by the squared length of this
    // axis. Both callers test that before calling.
    ImVec2 axis(b.x - a.x, b.y - a.y);
    float length2 = axis.x * axis.x + axis.y * axis.y;
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        ImDrawVert& v = list->VtxBuffer[i];
        float t = clamp01(((v.pos.x - a.x) * axis.x + (v.pos.y - a.y) * axis.y) / length2);
        // Smoothstep: the ends stay at 0 and 1 and the slope there is flat, so 0.25 becomes 0.156
        // and 0.5 stays 0.5.
        if (smooth) t = t * t * (3 - 2 * t);
        // Only the vertex's own alpha survives; the alphas of `from` and `to` are ignored. ImGui's
        // fringe vertices have alpha 0, and giving them a solid one would turn the soft edge into
        // a hard, wider one.
        ImU32 colour = v.col & IM_COL32_A_MASK;
        for (int shift : {IM_COL32_R_SHIFT, IM_COL32_G_SHIFT, IM_COL32_B_SHIFT}) {
            float c0 = float((from >> shift) & 0xFF), c1 = float((to >> shift) & 0xFF);
            colour |= ImU32(int(c0 + (c1 - c0) * t)) << shift;
        }
        v.col = colour;
    }
}

} // namespace

// --- The start-up field

namespace ps2_background_detail {

// An integer hash made of reversible steps, so different inputs give different outputs. It has no
// state, which keeps everything derived from a seed the same in every frame.
uint32_t lowbias32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// Uses the low 16 bits, so the result is one of 65536 steps from 0 to 1 with both ends possible.
float rand(uint32_t x) {
    return float(lowbias32(x) & 0xFFFF) / 65535.0f;
}

// Picks kColumnCount cells of a 12 by 10 grid by sorting all 120 on a hashed key and taking the
// first ones, so kColumnCount must not exceed 120. The table is built on the first call and lives
// as long as the program, so the pointer stays valid.
const Column* columns() {
    static const auto table = [] {
        Cell cells[120];
        for (int i = 0; i < 120; ++i)
            cells[i] = {i, rand(uint32_t(31 * i + 117))};
        // Equal keys fall back to the index, so the order, and with it the choice of cells, does
        // not depend on how std::sort treats ties.
        std::sort(cells, cells + 120, [](const Cell& a, const Cell& b) {
            return a.key != b.key ? a.key < b.key : a.index < b.index;
        });
        std::array<Column, kColumnCount> built{};
        for (int n = 0; n < kColumnCount; ++n) {
            int i = cells[n].index;
            uint32_t seed = uint32_t(47 * i + 809);
            // Cell 17 is column 5 of row 1, so its centre is x = -0.5 * 2.25 = -1.125 and z = -3.5
            // * 1.72 = -6.02. The 1.58 by 1.36 footprint is smaller than the grid step, so columns
            // never touch. add_column_faces and column_top_details write the same footprint out as
            // 0.79 and 0.68 either side of the centre, so the numbers must change together.
            built[n] = {(float(i % 12) - 5.5f) * 2.25f,
                        (float(i / 12) - 4.5f) * 1.72f,
                        1.58f,
                        1.36f,
                        3.3f + 8.6f * rand(seed),
                        seed};
        }
        return built;
    }();
    return table.data();
}

} // namespace ps2_background_detail

namespace {

using ps2_background_detail::Column;
using ps2_background_detail::Face;
using ps2_background_detail::kMaxFaces;

// Looks at the point (0, 2.6, 0) from `eye`. s and c are the sine and cosine of the turn about the
// vertical axis, D is the distance from the eye to that point, and h and g are the level and
// upright parts of the unit direction towards the eye. With g close to 1 the view is almost
// straight down.
struct Camera {
    float s, c, D, g, h;
    float eye[3];
    ImVec2 pos, size;

    // Distance along the viewing direction, not the straight line to the eye; larger is farther.
    // `k` is how far the point lies towards the eye on the level, `e` its height above the point
    // looked at, where the result is D.
    float depth(const float p[3]) const {
        float k = c * p[2] + s * p[0];
        float e = p[1] - 2.6f;
        return D - h * k - g * e;
    }
    ImVec2 project(const float p[3]) const {
        float k = c * p[2] + s * p[0];
        float e = p[1] - 2.6f;
        // Pixels per world unit at this depth. It follows the height alone, so a wider area shows
        // more of the scene instead of stretching it: 1000 pixels high at depth 31 gives about
        // 29.7. The floor of 2 keeps points close to or behind the eye from dividing by zero or
        // flipping over.
        float f = 0.92f * size.y / std::max(D - h * k - g * e, 2.0f);
        return ImVec2(pos.x + 0.5f * size.x + (c * p[0] - s * p[2]) * f,
                      pos.y + 0.5f * size.y - (e * h - k * g) * f);
    }
};

struct Faces {
    Face items[kMaxFaces];
    int count = 0;

    void add(const float corners[4][3], ImU32 color, int column, bool gradient, const Camera& camera) {
        // A face too many is dropped without notice. A column adds at most three faces and the
        // eight cubes add 48, so kMaxFaces has to grow with kColumnCount or the number of cubes.
        if (count >= kMaxFaces) return;
        Face& face = items[count++];
        float depth = 0;
        for (int i = 0; i < 4; ++i) {
            for (int a = 0; a < 3; ++a)
                face.corners[i][a] = corners[i][a];
            depth += camera.depth(corners[i]);
        }
        face.color = color;
        // The mean depth of the corners stands for the whole face when sorting. `column` is the
        // table index for a column's top and -1 for any other face.
        face.depth = depth / 4;
        face.column = column;
        face.gradient = gradient;
    }
};

// Corners in screen order so that the turn from the first over the second to the third is not negative.
void quad(ImDrawList* list, ImVec2 p[4], ImU32 color) {
    float turn = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    // Swapping the second and fourth corners reverses the direction and keeps the first in place:
    // (0,0), (0,1), (1,1), (1,0) has turn -1 and becomes (0,0), (1,0), (1,1), (0,1). ImGui's
    // anti-aliased fringe relies on clockwise points. The caller's array is changed.
    if (turn < 0) std::swap(p[1], p[3]);
    list->AddQuadFilled(p[0], p[1], p[2], p[3], color);
}

// Fills a level rectangle at height `y` at once, without going through Faces, so the surface it
// lies on must already be drawn.
void flat_rect(ImDrawList* list, const Camera& camera, float x0, float z0, float x1, float z1, float y,
               ImU32 color) {
    float corners[4][3] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    ImVec2 p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = camera.project(corners[i]);
    quad(list, p, color);
}

void add_column_faces(Faces& faces, const Column& col, int index, const Camera& camera) {
    using ps2_background_detail::rand;
    float x0 = col.x - 0.79f, x1 = col.x + 0.79f, z0 = col.z - 0.68f, z1 = col.z + 0.68f, y1 = col.height;
    float r = std::sqrt(col.x * col.x + col.z * col.z);
    // Each column has its own brightness of 0.66 to 1.05, dimmed with distance from the middle:
    // unchanged up to 7, down to 0.62 of it from 16 on. At a distance of 11.5 the factor is 1 -
    // 0.38 * 0.5 = 0.81.
    float m = (0.66f + 0.39f * rand(col.seed + 5)) * (1 - 0.38f * clamp01((r - 7) / 9));
    float q = std::max(0.0f, 1 - r / 14);
    ImU32 dark = rgba(int(48 * m), int(53 * m), int(65 * m + 14 * q), 255);
    ImU32 light = rgba(int(69 * m), int(74 * m), int(87 * m + 15 * q), 255);
    ImU32 top = rgba(int(174 * m), int(180 * m), int(195 * m), 255);
    float ex = camera.eye[0], ez = camera.eye[2];
    auto side_x = [&](float x, ImU32 colour) {
        // The two floor corners come first and the two upper ones last, here and in side_z; the
        // draw loop takes its gradient from the midpoints of those two edges.
        float c[4][3] = {{x, 0, z0}, {x, 0, z1}, {x, y1, z1}, {x, y1, z0}};
        faces.add(c, colour, -1, true, camera);
    };
    auto side_z = [&](float z, ImU32 colour) {
        float c[4][3] = {{x0, 0, z}, {x1, 0, z}, {x1, y1, z}, {x0, y1, z}};
        faces.add(c, colour, -1, true, camera);
    };
    // Only a side turned towards the eye is added, so there is at most one per axis, and none when
    // the eye lies between the two planes. The top is always added, as the eye stays far above the
    // tallest column.
    if (x1 < ex)
        side_x(x1, dark);
    else if (x0 > ex)
        side_x(x0, light);
    if (z1 < ez)
        side_z(z1, light);
    else if (z0 > ez)
        side_z(z0, dark);
    float c[4][3] = {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}};
    faces.add(c, top, index, false, camera);
}

void add_cube(Faces& faces, const float centre[3], float half, float A, float B, float G, int facing_alpha,
              int away_alpha, const Camera& camera) {
    float ca = std::cos(A), sa = std::sin(A), cb = std::cos(B), sb = std::sin(B), cg = std::cos(G),
          sg = std::sin(G);
    // Turns by B in the xy plane, then by A across x and z, then by G in the xy plane again. Each
    // step keeps lengths and right angles, so the cube keeps its shape and a turned unit normal is
    // still a unit normal.
    auto turn = [&](float p, float q, float r, float out[3]) {
        float p1 = p * cb + q * sb;
        float q1 = q * cb - p * sb;
        float u = p1 * sa + r * ca;
        float w = p1 * ca - r * sa;
        out[0] = u * cg - q1 * sg;
        out[1] = u * sg + q1 * cg;
        out[2] = w;
    };
    // Each face: its axis and sign; corners go round it.
    static const int kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            float corners[4][3];
            for (int k = 0; k < 4; ++k) {
                float local[3];
                local[axis] = float(sign) * half;
                // The other two axes follow in cyclic order. For axis 0 and sign 1 the corners are
                // (h,-h,-h), (h,h,-h), (h,h,h) and (h,-h,h), with h for `half`.
                local[(axis + 1) % 3] = float(kCorner[k][0]) * half;
                local[(axis + 2) % 3] = float(kCorner[k][1]) * half;
                float world[3];
                turn(local[0], local[1], local[2], world);
                for (int a = 0; a < 3; ++a)
                    corners[k][a] = centre[a] + world[a];
            }
            float normal_local[3] = {0, 0, 0};
            normal_local[axis] = float(sign);
            float n[3];
            turn(normal_local[0], normal_local[1], normal_local[2], n);
            // Lambert shading with light from above, from the -x and +z side; faces turned away
            // get 0 and keep the base colour.
            float l = std::max(0.0f, n[0] * -0.31f + n[1] * 0.93f + n[2] * 0.17f);
            // Positive when the face looks towards the eye. Faces looking away are still drawn,
            // only fainter, because the cubes are translucent and their far sides show through.
            float toward = n[0] * (camera.eye[0] - centre[0]) + n[1] * (camera.eye[1] - centre[1]) +
                           n[2] * (camera.eye[2] - centre[2]);
            ImU32 colour = rgba(std::min(255, int(61 + 62 * l)), std::min(255, int(71 + 62 * l)),
                                std::min(255, int(97 + 71 * l)), toward > 0 ? facing_alpha : away_alpha);
            faces.add(corners, colour, -1, false, camera);
        }
}

void column_top_details(ImDrawList* list, const Camera& camera, const Column& col, int index) {
    using ps2_background_detail::rand;
    const Column* all = ps2_background_detail::columns();
    float x0 = col.x - 0.79f, z0 = col.z - 0.68f, x1 = col.x + 0.79f, z1 = col.z + 0.68f;
    for (int j = 0; j < 24; ++j) {
        uint32_t e = col.seed + 173u * uint32_t(j);
        // A speck starts at most 0.92 of the way across and is at most 0.05 wide, so it stays
        // inside the top. Its place comes from the column's seed, so it does not flicker between
        // frames.
        float x = x0 + (0.04f + 0.88f * rand(e + 1)) * 1.58f;
        float z = z0 + (0.04f + 0.88f * rand(e + 2)) * 1.36f;
        float w = (0.018f + 0.032f * rand(e + 3)) * 1.58f;
        float d = (0.018f + 0.032f * rand(e + 4)) * 1.36f;
        flat_rect(list, camera, x, z, x + w, z + d, col.height,
                  j & 1 ? rgba(235, 237, 244, 18) : rgba(9, 12, 20, 22));
    }
    int shadows = 0;
    for (int other = 0; other < ps2_background_detail::kColumnCount && shadows < 4; ++other) {
        if (other == index) continue;
        float k = all[other].height - col.height;
        if (!(k > 0)) continue;
        // The shadow of a column that is `k` higher moves by 0.31 * k in x and -0.17 * k in z,
        // away from the light used for the cubes. A left neighbour in the same row is 2.25 - 1.58
        // = 0.67 away, so its shadow arrives once it is about 2.2 higher.
        float sx0 = all[other].x - 0.79f + 0.31f * k, sx1 = all[other].x + 0.79f + 0.31f * k;
        float sz0 = all[other].z - 0.68f - 0.17f * k, sz1 = all[other].z + 0.68f - 0.17f * k;
        float ox0 = std::max(x0, sx0), ox1 = std::min(x1, sx1), oz0 = std::max(z0, sz0),
              oz1 = std::min(z1, sz1);
        // Shadows that miss this top do not count towards the limit of four; the ones drawn are
        // the first found in table order, not the largest.
        if (ox0 >= ox1 || oz0 >= oz1) continue;
        flat_rect(list, camera, ox0, oz0, ox1, oz1, col.height, rgba(8, 12, 25, 92));
        ++shadows;
    }
}

} // namespace

void draw_ps2_startup_background(ImDrawList* list, ImVec2 pos, ImVec2 size, float t) {
    // Written as !(x > 0) so that a NaN size is turned away along with zero and negative ones.
    if (!list || !(size.x > 0) || !(size.y > 0)) return;
    float a = 0.025f, u = 0;
    if (std::isfinite(t)) {
        a = 0.025f + 0.035f * std::sin(0.045f * t);
        // The opening move takes six seconds, then u stays at 1; a negative time counts as the
        // start.
        u = std::min(1.0f, std::max(0.0f, t / 6));
    } else {
        t = 0; // the rest of the scene holds still too
    }
    Camera camera{};
    camera.s = std::sin(a);
    camera.c = std::cos(a);
    // Eases the eye from 31 down to 30 above the point it looks at; at three seconds u is 0.5 and
    // d is 30.5.
    float d = 31 - u * u * (3 - 2 * u);
    camera.eye[0] = 1.65f * camera.s;
    camera.eye[1] = 2.6f + d;
    camera.eye[2] = 1.65f * camera.c;
    // Worked out again for each frame's d, so that g and h remain the parts of a unit vector, as
    // depth and project need.
    camera.D = std::sqrt(d * d + 1.65f * 1.65f);
    camera.g = d / camera.D;
    camera.h = 1.65f / camera.D;
    camera.pos = pos;
    camera.size = size;

    ImVec2 end(pos.x + size.x, pos.y + size.y);
    // Everything from here to PopClipRect is cut to the area; a return added in between would
    // leave the clip rectangle on the list's stack.
    list->PushClipRect(pos, end, true);
    list->AddRectFilled(pos, end, rgba(22, 22, 24, 255));

    const float glow_centre[3] = {0, 4.0f, 0};
    ImVec2 glow = camera.project(glow_centre);
    // Eight faint discs, with radii from 0.152 to 0.376 of the height, overlap most in the middle,
    // so their small alphas add up to a soft glow.
    for (int n = 8; n >= 1; --n)
        list->AddCircleFilled(glow, (0.12f + 0.032f * float(n)) * size.y, rgba(29, 45, 102, 5), 32);

    const Column* cols = ps2_background_detail::columns();
    // At most 320 faces a frame (about 20 KB): on the heap rather than the stack.
    std::unique_ptr<Faces> storage = std::make_unique<Faces>();
    Faces& faces = *storage;
    for (int i = 0; i < ps2_background_detail::kColumnCount; ++i)
        add_column_faces(faces, cols[i], i, camera);

    static const float kCubes[4][3] = {
        {-8.5f, 11.0f, -4.7f}, {7.6f, 11.3f, -4.0f}, {-7.8f, 11.4f, 6.3f}, {-1.0f, 12.1f, -0.3f}};
    for (int j = 0; j < 4; ++j) {
        float fj = float(j);
        float centre[3] = {kCubes[j][0], kCubes[j][1] + 0.25f * std::sin(1.6f * fj + 0.5f * t), kCubes[j][2]};
        float G = 0.42f * fj + 0.11f * t;
        // The two cubes share a centre and G but turn at different rates in A and B, so the
        // smaller one tumbles inside the larger.
        add_cube(faces, centre, 1.37f, 0.29f * t + 1.4f * fj, 0.2f * t + 1.4f * fj, G, 63, 31, camera);
        add_cube(faces, centre, 0.86f, 0.21f * t + 1.4f * fj, -0.17f * t + 1.4f * fj, G, 104, 56, camera);
    }

    std::vector<int> order(size_t(faces.count));
    for (int i = 0; i < faces.count; ++i)
        order[size_t(i)] = i;
    // Farthest first, so nearer faces cover or tint those behind. The sort is stable: faces of
    // equal depth keep the order they were added in and cannot swap at random.
    std::stable_sort(order.begin(), order.end(),
                     [&faces](int x, int y) { return faces.items[x].depth > faces.items[y].depth; });

    for (int n = 0; n < faces.count; ++n) {
        const Face& face = faces.items[order[size_t(n)]];
        ImVec2 p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = camera.project(face.corners[i]);
        ImVec2 bottom((p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2);
        ImVec2 top((p[2].x + p[3].x) / 2, (p[2].y + p[3].y) / 2);
        // Taken before the fill, so that recolour touches this face's vertices and none drawn
        // earlier.
        int first = list->VtxBuffer.Size;
        ImVec2 ordered[4] = {p[0], p[1], p[2], p[3]};
        quad(list, ordered, face.color);
        if (face.gradient) {
            float dx = top.x - bottom.x, dy = top.y - bottom.y;
            // A side seen edge-on has its bottom and top at the same spot on screen; it keeps its
            // flat colour, as recolour would divide by zero.
            if (dx * dx + dy * dy > 0.001f)
                recolour(list, first, bottom, top, rgba(24, 22, 22, 255), face.color, true);
        }
        // Drawn straight after its own top and before any nearer face, so that what stands in
        // front also hides the specks and shadows.
        if (face.column >= 0) column_top_details(list, camera, cols[face.column], face.column);
    }

    for (int j = 0; j < 7; ++j) {
        float fj = float(j);
        // 0.897 is about a seventh of a full turn, so the lights start evenly spaced around the
        // circle and then drift apart, the outer ones turning faster. They are drawn after the
        // sorted faces, so nothing in the scene hides them.
        float angle = (0.4f + 0.033f * fj) * t + 0.897f * fj;
        float radius = 4 + 0.38f * fj;
        float world[3] = {radius * std::cos(angle), 10.3f + 1.5f * std::sin(1.3f * angle),
                          radius * std::sin(angle)};
        ImVec2 at = camera.project(world);
        bool warm = j == 1 || j == 5;
        list->AddCircleFilled(at, 7, warm ? rgba(188, 80, 66, 10) : rgba(123, 157, 230, 12), 12);
        list->AddCircleFilled(at, 3.2f, warm ? rgba(220, 108, 87, 35) : rgba(161, 190, 244, 45), 10);
        list->AddCircleFilled(at, 1.3f, rgba(225, 228, 242, 130), 8);
    }

    ImU32 dark = rgba(0, 0, 0, 155), clear = rgba(0, 0, 0, 0);
    float vw = 0.18f * size.x, vh = 0.16f * size.y;
    // The colours go upper left, upper right, lower right, lower left. Each of the four strips is
    // dark along the outer edge and clear on the inside, and they overlap in the corners, which
    // end up darkest.
    list->AddRectFilledMultiColor(pos, ImVec2(pos.x + vw, end.y), dark, clear, clear, dark);
    list->AddRectFilledMultiColor(ImVec2(end.x - vw, pos.y), end, clear, dark, dark, clear);
    list->AddRectFilledMultiColor(pos, ImVec2(end.x, pos.y + vh), dark, dark, clear, clear);
    list->AddRectFilledMultiColor(ImVec2(pos.x, end.y - vh), end, clear, clear, dark, dark);
    list->PopClipRect();
}

// --- The glass

void gamecube_background::glass(ImDrawList* list, const ImVec2 corners[8], ImU32 a, ImU32 b) {
    // The fill takes its alpha from `a`; `b` gives only its red, green and blue. The gradient runs
    // from corner 0 to corner 4, so these should lie opposite each other.
    int first = list->VtxBuffer.Size;
    list->AddConvexPolyFilled(corners, 8, a);
    float dx = corners[4].x - corners[0].x, dy = corners[4].y - corners[0].y;
    if (dx * dx + dy * dy > 0) recolour(list, first, corners[0], corners[4], a, b, false);
}

namespace {

// Four corners are listed and the other four are their mirror images through the centre, so corner
// i + 4 is always opposite corner i, as glass expects. The result is a slightly tilted square with
// cut corners, in clockwise order on screen.
void octagon(ImVec2 centre, float size, ImVec2 out[8]) {
    static const float kDirections[4][2] = {
        {-0.7277f, -1.07565f}, {0.9277f, -0.92435f}, {1.019f, -0.805f}, {0.841f, 0.975f}};
    for (int i = 0; i < 8; ++i) {
        float sign = i < 4 ? 1.0f : -1.0f;
        out[i] = ImVec2(centre.x + sign * kDirections[i % 4][0] * size,
                        centre.y + sign * kDirections[i % 4][1] * size);
    }
}

} // namespace

void draw_gamecube_background(ImDrawList* list, ImVec2 pos, ImVec2 size, double t) {
    if (!list || !(size.x > 0) || !(size.y > 0)) return;
    float W = size.x, H = size.y;
    ImVec2 end(pos.x + W, pos.y + H);
    list->AddRectFilledMultiColor(pos, end, rgba(13, 10, 29, 255), rgba(28, 18, 56, 255),
                                  rgba(17, 12, 37, 255), rgba(9, 7, 20, 255));
    ImVec2 C(pos.x + W / 2, pos.y + H / 2);
    // Follows the larger side but never passes 0.42 of the height. For 1280 by 720, 0.7 *
    // max(331.2, 512) is 358.4, and the cap brings it down to 302.4.
    float b = std::min(0.7f * std::max(0.46f * H, 0.4f * W), 0.42f * H);
    for (int i = 1; i <= 16; ++i)
        list->AddCircleFilled(C, (0.3f + 0.064f * float(i)) * b, rgba(84, 64, 166, 4), 64);

    // The sine is taken in double and narrowed afterwards, so the slow bobbing stays smooth after
    // a long run.
    ImVec2 G(C.x, C.y + 0.017f * H * float(std::sin(0.9 * t)));
    ImVec2 shape[8];
    octagon(ImVec2(G.x + 0.053f * b, G.y - 0.069f * b), b, shape);
    gamecube_background::glass(list, shape, rgba(56, 94, 112, 122), rgba(33, 28, 81, 122));
    list->AddPolyline(shape, 8, rgba(114, 141, 176, 154), ImDrawFlags_Closed, 1);

    struct Layer {
        float scale;
        ImU32 a, b;
    };
    const Layer layers[4] = {{1.0f, rgba(89, 126, 126, 190), rgba(36, 27, 100, 190)},
                             {0.975f, rgba(139, 167, 172, 149), rgba(66, 56, 147, 149)},
                             {0.936f, rgba(34, 53, 76, 220), rgba(23, 17, 61, 220)},
                             {0.905f, rgba(77, 113, 110, 185), rgba(33, 23, 82, 185)}};
    // Largest first: each smaller pane covers the middle of the one before, which leaves the
    // earlier ones visible as rims.
    for (const Layer& layer : layers) {
        octagon(G, layer.scale * b, shape);
        gamecube_background::glass(list, shape, layer.a, layer.b);
    }
    octagon(G, b, shape);
    list->AddPolyline(shape, 8, rgba(181, 181, 228, 145), ImDrawFlags_Closed, 1);
    octagon(G, 0.905f * b, shape);
    list->AddPolyline(shape, 8, rgba(149, 161, 201, 92), ImDrawFlags_Closed, 1);
    octagon(G, 0.975f * b, shape);
    // Highlights on the second pane's outline: the upper edge, the short cut at the upper left
    // and, in violet, the lower edge.
    list->AddLine(shape[0], shape[1], rgba(210, 236, 226, 162), 2);
    list->AddLine(shape[7], shape[0], rgba(194, 221, 219, 140), 1.7f);
    list->AddLine(shape[4], shape[5], rgba(133, 114, 224, 147), 2);
}

// --- The chooser

void draw_crt_background(ImVec2 pos, ImVec2 size) {
    // Without a theme nothing is drawn. Kinds 2 and 1 fill the area themselves and return, so the
    // accent band and the scanlines below apply only to the remaining kinds.
    const LauncherTheme* theme = g_th;
    if (!theme) return;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    if (theme->background_kind == 2) {
        draw_gamecube_background(list, pos, size, ImGui::GetTime());
        return;
    }
    if (theme->background_kind == 1) {
        draw_ps2_startup_background(list, pos, size, float(ImGui::GetTime()));
        return;
    }
    float W = size.x, H = size.y;
    ImU32 outer = ImGui::ColorConvertFloat4ToU32(theme->background);
    ImU32 inner = ImGui::ColorConvertFloat4ToU32(theme->background2);
    float middle = pos.y + 0.42f * H;
    list->AddRectFilledMultiColor(pos, ImVec2(pos.x + W, middle), outer, outer, inner, inner);
    list->AddRectFilledMultiColor(ImVec2(pos.x, middle), ImVec2(pos.x + W, pos.y + H), inner, inner, outer,
                                  outer);
    // A tenth of the accent's alpha at the top edge, fading to nothing 90 pixels down. band_end
    // keeps the accent's colour at alpha 0, so the fade does not darken on the way.
    ImU32 band = with_alpha(theme->accent, theme->accent.w * 0.1f);
    ImU32 band_end = with_alpha(theme->accent, 0);
    list->AddRectFilledMultiColor(pos, ImVec2(pos.x + W, pos.y + 90), band, band, band_end, band_end);

    if (theme->background_kind == 3) {
        float R = 0.43f * std::min(W, H);
        ImVec2 centre(pos.x + 0.81f * W, pos.y + 0.47f * H);
        float t = float(ImGui::GetTime());
        // Three spiral strands, each 0.12 radians on from the last, thinner (10, 8, 6 pixels) and
        // fainter. Each is 160 straight pieces running from 0.05 R out to R over 13.4 radians, a
        // little more than two turns, and the phase turns them slowly.
        for (int i = 0; i < 3; ++i) {
            float phase = 0.035f * t + 0.12f * float(i);
            ImU32 colour = with_alpha(theme->accent, theme->accent.w * (0.045f - 0.011f * float(i)));
            ImVec2 from(centre.x + 0.05f * R * std::cos(phase), centre.y + 0.05f * R * std::sin(phase));
            for (int j = 1; j <= 160; ++j) {
                float r = (0.05f + 0.95f * float(j) / 160) * R;
                float angle = phase + 13.4f * float(j) / 160;
                ImVec2 to(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
                list->AddLine(from, to, colour, 10.0f - 2.0f * float(i));
                from = to;
            }
        }
    }

    if (theme->scanlines) {
        // The foreground list is drawn over all windows, so the lines, one every three pixels,
        // cross the launcher's pages as well as the backdrop.
        ImDrawList* front = ImGui::GetForegroundDrawList();
        ImU32 shadow = ImGui::ColorConvertFloat4ToU32(theme->shadow);
        for (float y = pos.y; y < pos.y + H; y += 3)
            front->AddLine(ImVec2(pos.x, y), ImVec2(pos.x + W, y), shadow, 1);
    }
}
