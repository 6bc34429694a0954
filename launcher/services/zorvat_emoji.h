// Colour emoji: finding emoji sequences in UTF-8 text, and turning one sequence into a colour bitmap, from
// the flag sheet for country flags and from the colour-emoji font through FreeType for the rest. Where the
// font is missing only flags become bitmaps; launcher text keeps other emoji as their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ZorvatEmojiBitmap {
    int32_t width;
    int32_t height;
    uint8_t* pixels; // width x height x RGBA, straight alpha, rows top to bottom; malloc'd, null when empty
};

// --- Scanning (zorvat_emoji.cpp)

// Decodes one character leniently: lead bytes with enough continuation bytes give their value (up to
// 0x1FFFFF, overlong forms and surrogates included); anything else is U+FFFD of length 1.
uint32_t utf8_decode(const uint8_t* text, size_t length, size_t* consumed);
// Writes the 1 to 4 bytes of `code_point` (below 0x200000) and returns how many.
size_t utf8_encode(uint32_t code_point, char* out);
// The byte length of the emoji element that starts at `at`, or 0.
size_t scan_element(const uint8_t* text, size_t length, size_t at);
// 1 with the first sequence (elements joined by U+200D) at or after `start`; 0 when there is none.
int zorvat_emoji_scan(const char* text, size_t length, size_t start, size_t* offset, size_t* sequence_length);

// --- Rendering (zorvat_emoji.cpp)

// The flag sheet first, then the rasteriser. Clears `out` first.
int zorvat_emoji_render(const char* sequence, size_t length, int pixel_size, ZorvatEmojiBitmap* out);
void zorvat_emoji_free(ZorvatEmojiBitmap* bitmap);
// Both run the one-time probe: U+1F600 at 16 pixels through the rasteriser.
const char* zorvat_emoji_backend_name();
int zorvat_emoji_backend_available();
// The next call probes again (after the rasteriser's font changed).
void zorvat_emoji_forget_probe();

// --- The rasteriser (zorvat_emoji_freetype.cpp): Debian's Noto Color Emoji through FreeType

// One code point (U+FE0F aside) at `pixel_size` pixels high; 0 for longer sequences or without the font.
int zorvat_emoji_render_freetype(const char* sequence, size_t length, int pixel_size, ZorvatEmojiBitmap* out);
// "freetype" when the font opened, else "none".
const char* zorvat_emoji_freetype_name();
// Another font file (null: the system's), for tests; the back end is probed again.
void zorvat_emoji_freetype_use_font(const char* path);

// --- The flag sheet (zorvat_emoji_flags.cpp): a 26 x 26 grid, rows by the first letter, columns by the
// second

// 1 when the image is a sheet whose sides are multiples of 26; otherwise the earlier sheet stays, and `why`
// (when given) says why the file was refused, in words after its name: empty when there is no file.
int zorvat_emoji_flags_load(const char* path, std::string* why = nullptr);
int zorvat_emoji_flags_available();
// 1 when the sequence is exactly two regional indicators; their letters "A".."Z".
int zorvat_emoji_flags_code(const char* sequence, size_t length, char* first, char* second);
int zorvat_emoji_flags_has(char first, char second);
// The flag at `pixel_height`, its width keeping the cell's proportions; each pixel the alpha-weighted mean of
// the cell pixels it covers.
int zorvat_emoji_flags_render(char first, char second, int pixel_height, ZorvatEmojiBitmap* out);
// Straight-alpha RGBA of `width` x `height`, rows `stride` bytes apart, at `pixel_height`: the width keeps
// the proportions, each pixel is the alpha-weighted mean of the pixels it covers. Shared by both sources.
int zorvat_emoji_scale(const uint8_t* pixels, int width, int height, size_t stride, int pixel_height,
                       ZorvatEmojiBitmap* out);
