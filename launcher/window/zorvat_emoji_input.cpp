// Where display text meets the font atlas, and the edit callback of text fields that hold display text: an
// emoji typed or pasted becomes its sprite at once, and the cursor stays after the same characters.
//
// Debian's Dear ImGui keeps characters in 16 bits and reads every character past U+FFFF as U+FFFD, so a
// sprite's code point U+F0000 + i cannot reach its glyph. Text handed to ImGui carries U+E000 + i of the
// Basic Multilingual Plane's private-use area instead, and the atlas holds the glyph there; the model's texts
// and the display form keep U+F0000 + i.
#include "launcher/window/zorvat_emoji_input.h"

#include <cstring>

#include "launcher/services/zorvat_emoji.h"
#include "launcher/services/zorvat_emoji_text.h"
#include "launcher/window/imgui_compat.h"

namespace {

constexpr bool kWideCharacters = IM_UNICODE_CODEPOINT_MAX > 0xFFFF;

bool in_range(uint32_t cp, uint32_t first) {
    return cp >= first && cp < first + kEmojiMaxSprites;
}

// The code point at `at` and its byte length (1 for anything malformed).
uint32_t next(const char* text, size_t length, size_t at, size_t* size) {
    return utf8_decode(reinterpret_cast<const uint8_t*>(text) + at, length - at, size);
}

} // namespace

uint32_t emoji_atlas_code_point(uint32_t code_point) {
    if (kWideCharacters || !in_range(code_point, kEmojiFirstCodePoint)) return code_point;
    return kEmojiAtlasFirstCodePoint + (code_point - kEmojiFirstCodePoint);
}

void emoji_to_atlas(char* text) {
    if (kWideCharacters || !text) return;
    const size_t length = strlen(text);
    size_t used = 0;
    for (size_t at = 0; at < length;) {
        size_t size;
        const uint32_t cp = next(text, length, at, &size);
        if (size == 4 && in_range(cp, kEmojiFirstCodePoint)) {
            used += utf8_encode(emoji_atlas_code_point(cp), text + used);
        } else if (size == 3 && in_range(cp, kEmojiAtlasFirstCodePoint)) {
            used += utf8_encode(0xFFFD, text + used); // the text's own private-use character is no sprite
        } else {
            memmove(text + used, text + at, size);
            used += size;
        }
        at += size;
    }
    text[used] = 0;
}

void emoji_from_atlas(const char* text, char* out, size_t size) {
    if (!out || !size) return;
    out[0] = 0;
    if (!text) return;
    const size_t length = strlen(text);
    size_t used = 0;
    for (size_t at = 0; at < length;) {
        size_t piece;
        const uint32_t cp = next(text, length, at, &piece);
        char wide[4];
        const char* from = text + at;
        size_t from_length = piece;
        if (!kWideCharacters && piece == 3 && in_range(cp, kEmojiAtlasFirstCodePoint)) {
            from_length = utf8_encode(kEmojiFirstCodePoint + (cp - kEmojiAtlasFirstCodePoint), wide);
            from = wide;
        }
        if (used + from_length > size - 1) break;
        memcpy(out + used, from, from_length);
        used += from_length;
        at += piece;
    }
    out[used] = 0;
}

void emoji_atlas_text(const char* text, char* out, size_t size) {
    emoji_display(text, out, size);
    emoji_to_atlas(out);
}

namespace {

// The field's text as ImGui holds it, made plain.
void field_plain(const char* field, char plain[1024]) {
    char display[1024];
    emoji_from_atlas(field, display, sizeof display);
    emoji_restore(display, plain);
}

} // namespace

int emoji_input_callback(ImGuiInputTextCallbackData* data) {
    if (!data || data->EventFlag != kImGuiCompatCallbackEdit) return 0;
    char plain[1024], shown[1024];
    field_plain(data->Buf, plain);
    emoji_atlas_text(plain, shown, sizeof shown);
    size_t length = strlen(shown);
    if (strcmp(shown, data->Buf) == 0 || length >= size_t(data->BufSize)) return 0;

    size_t before = size_t(data->CursorPos);
    if (before > size_t(data->BufTextLen)) before = size_t(data->BufTextLen);
    if (before > 1023) before = 1023;
    char head[1024], head_plain[1024], head_shown[1024];
    memcpy(head, data->Buf, before);
    head[before] = 0;
    field_plain(head, head_plain);
    emoji_atlas_text(head_plain, head_shown, sizeof head_shown);
    int cursor = int(strlen(head_shown));

    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, shown);
    data->CursorPos = data->SelectionStart = data->SelectionEnd = cursor;
    return 0;
}
