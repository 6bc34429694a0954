// The colour-emoji rasteriser over FreeType: the colour bitmaps of Debian's Noto Color Emoji, one strike
// scaled to the asked height. Without the font (or without colour in it) the slot answers "none" and only
// the flag sheet draws emoji.
//
// FreeType maps code points to glyphs but does not shape, so a sequence draws here when it is one code
// point, optionally followed by U+FE0F; joined, keycap, tagged and skin-toned sequences and regional
// indicators without a flag in the sheet stay text.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "launcher/services/zorvat_emoji.h"

namespace {

constexpr const char* kNotoColorEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int kMaxSide = 1024;

struct Font {
    std::string path = kNotoColorEmoji;
    bool tried = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    void close() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        face = nullptr;
        library = nullptr;
    }

    // Opens the font once; false for every call after a failure.
    bool ready() {
        if (tried) return face != nullptr;
        tried = true;
        if (FT_Init_FreeType(&library) != 0) return library = nullptr, false;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            face = nullptr;
            close();
            return false;
        }
        // The font's colour comes as bitmap strikes; pick the largest, the one that scales down best.
        if (!FT_HAS_COLOR(face) || face->num_fixed_sizes < 1) {
            close();
            return false;
        }
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (face->available_sizes[i].height > face->available_sizes[best].height) best = i;
        if (FT_Select_Size(face, best) != 0) {
            close();
            return false;
        }
        return true;
    }
};

Font g_font;

// The one code point of the sequence, U+FE0F aside; 0 when there are more.
uint32_t single_code_point(const char* sequence, size_t length) {
    auto bytes = reinterpret_cast<const uint8_t*>(sequence);
    uint32_t found = 0;
    for (size_t at = 0; at < length;) {
        size_t size;
        uint32_t cp = utf8_decode(bytes + at, length - at, &size);
        at += size;
        if (cp == 0xFE0F) continue;
        if (found) return 0;
        found = cp;
    }
    return found;
}

} // namespace

int zorvat_emoji_render_freetype(const char* sequence, size_t length, int pixel_size,
                                 ZorvatEmojiBitmap* out) {
    if (!out) return 0;
    *out = {};
    if (!sequence || !length || pixel_size <= 0 || pixel_size > kMaxSide || !g_font.ready()) return 0;
    const uint32_t cp = single_code_point(sequence, length);
    const FT_UInt glyph = cp ? FT_Get_Char_Index(g_font.face, cp) : 0;
    if (!glyph || FT_Load_Glyph(g_font.face, glyph, FT_LOAD_COLOR) != 0) return 0;
    FT_GlyphSlot slot = g_font.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return 0;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int source_w = int(bitmap.width), source_h = int(bitmap.rows);
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || source_w < 1 || source_h < 1) return 0;

    // The strike's proportions at the asked height; each output pixel the mean of the premultiplied source
    // pixels it covers, then made straight.
    const int height = pixel_size;
    const int width = int(std::floor(double(source_w) * height / source_h + 0.5));
    if (width < 1 || width > kMaxSide) return 0;
    auto* pixels = static_cast<uint8_t*>(malloc(size_t(width) * size_t(height) * 4));
    if (!pixels) return 0;
    for (int y = 0; y < height; ++y) {
        const int y0 = y * source_h / height, y1 = std::max((y + 1) * source_h / height, y0 + 1);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * source_w / width, x1 = std::max((x + 1) * source_w / width, x0 + 1);
            double sum[4] = {0, 0, 0, 0};
            int count = 0;
            for (int sy = y0; sy < y1 && sy < source_h; ++sy)
                for (int sx = x0; sx < x1 && sx < source_w; ++sx, ++count) {
                    const uint8_t* p = bitmap.buffer + ptrdiff_t(sy) * bitmap.pitch + sx * 4; // B, G, R, A
                    for (int k = 0; k < 4; ++k)
                        sum[k] += p[k];
                }
            uint8_t* o = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
            const double alpha = count ? sum[3] / count : 0;
            if (alpha <= 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            for (int k = 0; k < 3; ++k) { // premultiplied B, G, R to straight R, G, B
                double straight = sum[2 - k] / sum[3] * 255;
                o[k] = uint8_t(std::min(255.0, std::floor(straight + 0.5)));
            }
            o[3] = uint8_t(std::min(255.0, std::floor(alpha + 0.5)));
        }
    }
    out->width = width;
    out->height = height;
    out->pixels = pixels;
    return 1;
}

const char* zorvat_emoji_freetype_name() {
    return g_font.ready() ? "freetype" : "none";
}

void zorvat_emoji_freetype_use_font(const char* path) {
    g_font.close();
    g_font.path = path ? path : kNotoColorEmoji;
    g_font.tried = false;
    zorvat_emoji_forget_probe();
}
