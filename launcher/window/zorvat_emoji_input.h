// Where display text meets the font atlas, and the edit callback of text fields that hold display text.
// ImGui's characters are 16 bits wide here, so text handed to it goes through `emoji_atlas_text`, which moves
// each sprite to its glyph's code point from U+E000.
#pragma once

#include <cstddef>
#include <cstdint>

struct ImGuiInputTextCallbackData;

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
