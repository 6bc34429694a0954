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
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "launcher/services/launcher_font_file.h"

#include "launcher/services/zorvat_emoji.h"

namespace {

constexpr const char* kNotoColorEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int kMaxSide = 1024;

struct Font {
    std::string path = kNotoColorEmoji;
    bool tried = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<uint8_t> bytes; // the face reads them for as long as it is open

    void close() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        face = nullptr;
        library = nullptr;
        bytes = {};
    }

    // Opens the font once, from the bytes launcher_font_load checked; false for every call after a failure.
    bool ready() {
        if (tried) return face != nullptr;
        tried = true;
        std::optional<std::vector<uint8_t>> checked = launcher_font_load(
            path.c_str(), LauncherFontUse::kFreeType, {}, "only the flag sheet draws emoji");
        if (!checked) return false;
        bytes = std::move(*checked);
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            close();
            return false;
        }
        if (FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) != 0) {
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

    // The strike comes premultiplied; made straight, it scales as the flags do.
    std::vector<uint8_t> straight(size_t(source_w) * size_t(source_h) * 4);
    for (int y = 0; y < source_h; ++y)
        for (int x = 0; x < source_w; ++x) {
            const uint8_t* p = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch + x * 4; // B, G, R, A
            uint8_t* o = &straight[(size_t(y) * size_t(source_w) + size_t(x)) * 4];
            const int a = p[3];
            for (int k = 0; k < 3; ++k)
                o[k] = uint8_t(a ? std::min(255, p[2 - k] * 255 / a) : 0);
            o[3] = uint8_t(a);
        }
    if (!zorvat_emoji_scale(straight.data(), source_w, source_h, size_t(source_w) * 4, pixel_size, out))
        return 0;
    if (out->width > kMaxSide) {
        zorvat_emoji_free(out);
        return 0;
    }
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
