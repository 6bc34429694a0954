/*
 * Swaps emoji sequences for private-use code points and back through one shared table.
 * emoji_display scans the text, has sprite_for find or add an entry for each sequence, and writes
 * the entry's code point if render_sprite gave it pixels; emoji_restore indexes the same table to
 * undo this. A position in the table is the code point's offset, so entries are appended and stay
 * put until emoji_reset_sprites. Until emoji_set_pixel_size sets a positive size, emoji stay text
 * and get no entry.
 */
#include "launcher/services/zorvat_emoji_text.h"

#include <cstring>

#include "launcher/services/zorvat_emoji.h"

std::vector<EmojiSprite> g_emoji_sprites;
// Holds positions rather than pointers, because push_back may move the sprites.
std::unordered_map<std::string, size_t> g_emoji_lookup;
int g_emoji_px = 0;
size_t g_emoji_sprite_bytes = 0;
bool g_emoji_atlas_dirty = false;

namespace {

// Clears the old result first, so a failed render leaves an entry without pixels, which
// emoji_display writes as plain text.
void render_sprite(EmojiSprite& sprite) {
    sprite.pixels.clear();
    sprite.rendered = false;
    sprite.width = sprite.height = 0;
    ZorvatEmojiBitmap bitmap{};
    if (!zorvat_emoji_render(sprite.sequence.data(), sprite.sequence.size(), g_emoji_px, &bitmap)) return;
    size_t bytes = size_t(bitmap.width) * size_t(bitmap.height) * 4;
    sprite.width = bitmap.width;
    sprite.height = bitmap.height;
    sprite.pixels.assign(bitmap.pixels, bitmap.pixels + bytes);
    sprite.rendered = true;
    g_emoji_sprite_bytes += bytes;
    g_emoji_atlas_dirty = true;
    zorvat_emoji_free(&bitmap);
}

// The sprite for a sequence, made on first sight; null when none can be made.
const EmojiSprite* sprite_for(const char* sequence, size_t length) {
    std::string key(sequence, length);
    auto found = g_emoji_lookup.find(key);
    if (found != g_emoji_lookup.end()) return &g_emoji_sprites[found->second];
    // Known sequences were answered above, so the limits stop new entries only. The bytes are
    // tested before rendering, so one sprite may carry the total past the limit.
    if (g_emoji_sprites.size() >= kEmojiMaxSprites || g_emoji_sprite_bytes > kEmojiMaxSpriteBytes)
        return nullptr;
    size_t index = g_emoji_sprites.size();
    // Index 5 becomes U+F0005. A sequence that fails to render keeps its entry, so it is not tried
    // again until the pixel size changes.
    g_emoji_sprites.push_back({key, uint32_t(kEmojiFirstCodePoint + index), 0, 0, {}, false, -1});
    render_sprite(g_emoji_sprites.back());
    g_emoji_lookup.emplace(std::move(key), index);
    // The pointer holds only until another sprite is appended.
    return &g_emoji_sprites[index];
}

struct Writer {
    char* out;
    size_t size, used = 0;
    bool full = false;

    // Copies as much as fits before the terminator.
    void copy(const char* bytes, size_t length) {
        if (full) return;
        size_t room = size - 1 - used;
        // With size 8 and 5 bytes used, room is 2: a longer piece is cut to 2 bytes and ends the
        // writing.
        if (length > room) length = room, full = true;
        memcpy(out + used, bytes, length);
        used += length;
    }
    // A code point goes whole or not at all.
    void code_point(uint32_t cp) {
        if (full) return;
        if (size - 1 - used < 4) {
            full = true;
            return;
        }
        used += utf8_encode(cp, out + used);
    }
};

// Bytes to step over at a time. A stray continuation byte, or a lead whose character runs past the
// end, counts as 1, so emoji_restore always advances and never reads beyond the text.
size_t lead_length(const uint8_t* text, size_t left) {
    uint8_t lead = text[0];
    size_t want = lead >= 0xF0 && lead < 0xF8   ? 4
                  : lead >= 0xE0 && lead < 0xF0 ? 3
                  : lead >= 0xC0 && lead < 0xE0 ? 2
                                                : 1;
    return want <= left ? want : 1;
}

} // namespace

void emoji_display(const char* text, char* out, size_t size) {
    if (!out || !size) return;
    // Written before the text is read, so text and out must be different buffers.
    out[0] = 0;
    if (!text || !*text) return;
    size_t length = strlen(text);
    Writer w{out, size};
    size_t at = 0;
    while (at < length && !w.full) {
        size_t offset, sequence;
        if (!zorvat_emoji_scan(text, length, at, &offset, &sequence)) {
            w.copy(text + at, length - at);
            break;
        }
        w.copy(text + at, offset - at);
        const EmojiSprite* sprite = g_emoji_px > 0 ? sprite_for(text + offset, sequence) : nullptr;
        if (sprite && sprite->rendered)
            w.code_point(sprite->code_point);
        else
            w.copy(text + offset, sequence);
        at = offset + sequence;
    }
    out[w.used] = 0;
}

void emoji_restore(const char* text, char* out) {
    if (!out) return;
    out[0] = 0;
    if (!text) return;
    auto bytes = reinterpret_cast<const uint8_t*>(text);
    size_t length = strlen(text), used = 0;
    for (size_t at = 0; at < length;) {
        size_t piece = lead_length(bytes + at, length - at);
        const char* from = text + at;
        size_t from_length = piece;
        if (piece == 4) {
            size_t consumed;
            uint32_t cp = utf8_decode(bytes + at, 4, &consumed);
            if (consumed == 4 && cp >= kEmojiFirstCodePoint &&
                cp < kEmojiFirstCodePoint + g_emoji_sprites.size()) {
                const std::string& sequence = g_emoji_sprites[cp - kEmojiFirstCodePoint].sequence;
                from = sequence.data();
                from_length = sequence.size();
            }
        }
        // A sequence that does not fit whole ends the output here.
        if (used + from_length > 1023) break;
        memcpy(out + used, from, from_length);
        used += from_length;
        at += piece;
    }
    out[used] = 0;
}

bool emoji_set_pixel_size(int pixel_size) {
    if (pixel_size == g_emoji_px) return false;
    // Set before the loop, because render_sprite reads it.
    g_emoji_px = pixel_size;
    g_emoji_sprite_bytes = 0;
    for (EmojiSprite& sprite : g_emoji_sprites) {
        sprite.pixels.clear();
        sprite.rendered = false;
        sprite.atlas_glyph = -1;
        // The byte count restarts at 0, so earlier entries get the space first; the rest keep
        // their code points but show as text.
        if (g_emoji_sprite_bytes > kEmojiMaxSpriteBytes || pixel_size <= 0) continue;
        render_sprite(sprite);
    }
    return true;
}

void emoji_reset_sprites() {
    g_emoji_sprites.clear();
    g_emoji_lookup.clear();
    g_emoji_px = 0;
    g_emoji_sprite_bytes = 0;
    g_emoji_atlas_dirty = false;
}
