// Emoji in launcher text. `emoji_display` replaces each emoji sequence by one private-use code point from
// U+F0000, backed by a colour sprite that the font build adds to the UI font as a glyph; `emoji_restore`
// turns such text back into the plain sequences before it leaves the launcher. ImGui's characters are 16 bits
// wide here, so text handed to it goes through `emoji_atlas_text`, which moves each sprite to its glyph's
// code point from U+E000.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct ImGuiInputTextCallbackData;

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
// --- Where display text meets the font atlas (zorvat_emoji_input.cpp)

// ImGui's characters are 16 bits wide here: the sprite U+F0000 + i has its glyph at U+E000 + i.
inline constexpr uint32_t kEmojiAtlasFirstCodePoint = 0xE000;
uint32_t emoji_atlas_code_point(uint32_t code_point);
// The display form of `text` as ImGui draws it: each sprite at its atlas code point; a private-use character
// of the text itself in that range becomes U+FFFD.
void emoji_atlas_text(const char* text, char* out, size_t size);
// In place, display form to atlas form (never longer); and back, cut to `size`.
void emoji_to_atlas(char* text);
void emoji_from_atlas(const char* text, char* out, size_t size);
// The edit callback of a text field that holds atlas text; returns 0.
int emoji_input_callback(ImGuiInputTextCallbackData* data);

// For the font build: a new pixel size renders every sprite again (indices and code points stay). Returns
// whether the size changed.
bool emoji_set_pixel_size(int pixel_size);
// Forgets every sprite; for tests.
void emoji_reset_sprites();
