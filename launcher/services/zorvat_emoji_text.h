// Emoji in launcher text. `emoji_display` replaces each emoji sequence by one private-use code point from
// U+F0000, backed by a colour sprite that the font build adds to the UI font as a glyph; `emoji_restore`
// turns such text back into the plain sequences before it leaves the launcher. Text handed to ImGui goes
// through launcher/window/zorvat_emoji_input.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct EmojiSprite {
    std::string sequence;
    uint32_t code_point; // U+F0000 + its index
    int32_t width;
    int32_t height;
    std::vector<uint8_t> pixels; // straight-alpha RGBA
    bool rendered;
    int32_t atlas_glyph; // the font atlas's custom rectangle, -1 until the font build adds it
};

inline constexpr uint32_t kEmojiFirstCodePoint = 0xF0000;
inline constexpr size_t kEmojiMaxSprites = 1024;                    // U+F0000 to U+F03FF
inline constexpr size_t kEmojiMaxSpriteBytes = 8 * 1024 * 1024 - 1; // no new sprite once past this

extern std::vector<EmojiSprite> g_emoji_sprites;
extern std::unordered_map<std::string, size_t> g_emoji_lookup;
extern int g_emoji_px; // the size sprites are rendered at; 0 until the first font build
extern size_t g_emoji_sprite_bytes;
extern bool g_emoji_atlas_dirty;

// Always terminated within `size`; a sprite's code point is never cut.
void emoji_display(const char* text, char* out, size_t size);
// `out` holds 1,024 bytes: at most 1,023 and the terminator.
void emoji_restore(const char* text, char* out);
// For the font build: a new pixel size renders every sprite again (indices and code points stay). Returns
// whether the size changed.
bool emoji_set_pixel_size(int pixel_size);
// Forgets every sprite; for tests.
void emoji_reset_sprites();
