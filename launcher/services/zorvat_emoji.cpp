/*
 * Finds emoji sequences in UTF-8 text and sends each one to be drawn to the source that can draw
 * it. The scan walks the bytes, asks scan_element for one element at a time and glues elements
 * together across joiners. Rendering looks in the flag sheet first and then turns to FreeType,
 * provided a probe, whose result is kept in two globals, has drawn a test emoji. Those globals
 * have no lock, and a font change has to reset them through zorvat_emoji_forget_probe.
 */
#include "launcher/services/zorvat_emoji.h"

#include <cstdlib>
#include <cstring>

namespace {

// Both ends belong to the range.
struct Range {
    uint32_t first, last;
};

// Code points shown as emoji by default.
constexpr Range kEmojiByDefault[] = {
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},
    {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},
    {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F},
    {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
};

// Code points that are emoji only when U+FE0F follows.
constexpr Range kEmojiWithSelector[] = {
    {0xA9, 0xA9},       {0xAE, 0xAE},     {0x203C, 0x203C},   {0x2049, 0x2049},   {0x2122, 0x2122},
    {0x2139, 0x2139},   {0x2194, 0x2199}, {0x21A9, 0x21AA},   {0x2328, 0x2328},   {0x23CF, 0x23CF},
    {0x23ED, 0x23EF},   {0x23F1, 0x23F2}, {0x23F8, 0x23FA},   {0x24C2, 0x24C2},   {0x25AA, 0x25AB},
    {0x25B6, 0x25B6},   {0x25C0, 0x25C0}, {0x25FB, 0x25FC},   {0x2600, 0x2604},   {0x260E, 0x260E},
    {0x2611, 0x2611},   {0x2618, 0x2618}, {0x261D, 0x261D},   {0x2620, 0x2620},   {0x2622, 0x2623},
    {0x2626, 0x2626},   {0x262A, 0x262A}, {0x262E, 0x262F},   {0x2638, 0x263A},   {0x2640, 0x2640},
    {0x2642, 0x2642},   {0x265F, 0x2660}, {0x2663, 0x2663},   {0x2665, 0x2666},   {0x2668, 0x2668},
    {0x267B, 0x267B},   {0x267E, 0x267E}, {0x2692, 0x2692},   {0x2694, 0x2697},   {0x2699, 0x2699},
    {0x269B, 0x269C},   {0x26A0, 0x26A0}, {0x26A2, 0x26A7},   {0x26B0, 0x26B1},   {0x26C8, 0x26CD},
    {0x26CF, 0x26CF},   {0x26D1, 0x26D1}, {0x26D3, 0x26D3},   {0x26E9, 0x26E9},   {0x26EB, 0x26F1},
    {0x26F4, 0x26F4},   {0x26F7, 0x26F9}, {0x2702, 0x2704},   {0x2708, 0x2709},   {0x270C, 0x270D},
    {0x270F, 0x270F},   {0x2712, 0x2712}, {0x2714, 0x2714},   {0x2716, 0x2716},   {0x271D, 0x271D},
    {0x2721, 0x2721},   {0x2733, 0x2734}, {0x2744, 0x2744},   {0x2747, 0x2747},   {0x2763, 0x2764},
    {0x27A1, 0x27A1},   {0x2934, 0x2935}, {0x2B05, 0x2B07},   {0x3030, 0x3030},   {0x303D, 0x303D},
    {0x3297, 0x3297},   {0x3299, 0x3299}, {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F202, 0x1F202},
    {0x1F237, 0x1F237},
};

template <size_t N>
bool in(const Range (&table)[N], uint32_t cp) {
    for (const Range& range : table)
        if (cp >= range.first && cp <= range.last) return true;
    return false;
}

// U+FE0F asks for the emoji form, U+200D joins elements, U+20E3 turns the character before it into
// a keycap, and U+E007F closes a tag run.
constexpr uint32_t kSelector = 0xFE0F, kJoiner = 0x200D, kKeycap = 0x20E3, kCancelTag = 0xE007F;

// The 26 regional indicators stand for A to Z; two in a row make a flag.
bool regional(uint32_t cp) {
    return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}
bool skin_tone(uint32_t cp) {
    return cp >= 0x1F3FB && cp <= 0x1F3FF;
}
// The cancel tag U+E007F lies just outside, so a loop over tags stops on it.
bool tag(uint32_t cp) {
    return cp >= 0xE0020 && cp <= 0xE007E;
}

// The code point at `at` and its length; U+FFFD of length 0 past the end.
uint32_t peek(const uint8_t* text, size_t length, size_t at, size_t* size) {
    // Length 0 marks the end of the text; a malformed byte gives U+FFFD too, but with length 1.
    // Callers therefore test the size before they trust the code point.
    if (at >= length) {
        *size = 0;
        return 0xFFFD;
    }
    return utf8_decode(text + at, length - at, size);
}

// A skin-tone modifier after `at`, unless the base itself is one.
size_t take_modifier(const uint8_t* text, size_t length, size_t at, uint32_t base) {
    // Skin tones lie within 0x1F300..0x1F64F and so count as emoji by themselves; without the test
    // on the base, two tones in a row would merge into one element.
    size_t size;
    uint32_t cp = peek(text, length, at, &size);
    return size && skin_tone(cp) && !skin_tone(base) ? size : 0;
}

// `g_backend` means something only while `g_probed` is 1.
int g_probed = 0, g_backend = 0;

void probe() {
    if (g_probed) return;
    g_probed = 1;
    ZorvatEmojiBitmap bitmap{};
    // Calls the rasteriser directly, since zorvat_emoji_render would come back to this probe. Only
    // success matters, so the bitmap is freed at once. A failure is remembered as well and is not
    // retried on each call.
    g_backend = zorvat_emoji_render_freetype("\xF0\x9F\x98\x80", 4, 16, &bitmap) != 0;
    zorvat_emoji_free(&bitmap);
}

} // namespace

// `consumed` starts at 1 and changes only on full success, so a caller that skips bad input moves
// on by one byte and can pick up a valid character right behind it. For example E2 9C 85 gives 2,
// then 0x9C, then 0x2705, with 3 bytes consumed.
uint32_t utf8_decode(const uint8_t* text, size_t length, size_t* consumed) {
    *consumed = 1;
    if (!length) return 0xFFFD;
    uint8_t lead = text[0];
    if (lead < 0x80) return lead;
    size_t extra;
    uint32_t value;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07;
    } else {
        // A continuation byte without a lead, or a byte from 0xF8 up.
        return 0xFFFD;
    }
    if (length < extra + 1) return 0xFFFD;
    for (size_t i = 1; i <= extra; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0xFFFD;
        value = value << 6 | (text[i] & 0x3F);
    }
    *consumed = extra + 1;
    return value;
}

size_t utf8_encode(uint32_t cp, char* out) {
    if (cp < 0x80) return out[0] = char(cp), 1;
    if (cp < 0x800) return out[0] = char(0xC0 | (cp >> 6)), out[1] = char(0x80 | (cp & 0x3F)), 2;
    // For U+1F600 n is 4: the lead is F0, and the loop takes six bits at a time from the top,
    // giving 9F 98 80.
    size_t n = cp < 0x10000 ? 3 : 4;
    out[0] = char(n == 3 ? 0xE0 | (cp >> 12) : 0xF0 | (cp >> 18));
    for (size_t i = 1; i < n; ++i)
        out[i] = char(0x80 | ((cp >> (6 * (n - 1 - i))) & 0x3F));
    return n;
}

// The first code point picks the branch, and `end` moves forward only over parts that belong to
// the element.
size_t scan_element(const uint8_t* text, size_t length, size_t at) {
    size_t size;
    uint32_t cp = peek(text, length, at, &size);
    if (!size) return 0;
    size_t end = at + size;
    size_t next_size;
    uint32_t next = peek(text, length, end, &next_size);

    // Digits, # and * are plain text unless the keycap mark follows: "1" U+FE0F U+20E3 is 1 + 3 +
    // 3 = 7 bytes, and a lone "1" gives 0.
    if (cp == '#' || cp == '*' || (cp >= '0' && cp <= '9')) {
        if (next_size && next == kSelector) {
            end += next_size;
            next = peek(text, length, end, &next_size);
        }
        return next_size && next == kKeycap ? end + next_size - at : 0;
    }
    // Pairs form from the left, so four indicators in a row scan as two flags. One without a
    // partner is still an element, of 4 bytes.
    if (regional(cp)) return next_size && regional(next) ? end + next_size - at : end - at;
    if (in(kEmojiByDefault, cp)) {
        if (next_size && next == kSelector) end += next_size;
        end += take_modifier(text, length, end, cp);
        // A tag run counts only with its cancel tag.
        size_t run = end, tag_size;
        uint32_t t = peek(text, length, run, &tag_size);
        if (tag_size && tag(t)) {
            while (tag_size && tag(t)) {
                run += tag_size;
                t = peek(text, length, run, &tag_size);
            }
            if (tag_size && t == kCancelTag) end = run + tag_size;
        }
        return end - at;
    }
    if (in(kEmojiWithSelector, cp)) {
        // Without the selector these stay text: U+2764 alone gives 0, and with U+FE0F it is 3 + 3
        // = 6 bytes.
        if (!next_size || next != kSelector) return 0;
        end += next_size;
        end += take_modifier(text, length, end, cp);
        return end - at;
    }
    return 0;
}

int zorvat_emoji_scan(const char* text, size_t length, size_t start, size_t* offset,
                      size_t* sequence_length) {
    if (!text || !offset || !sequence_length) return 0;
    auto bytes = reinterpret_cast<const uint8_t*>(text);
    for (size_t at = start; at < length;) {
        size_t element = scan_element(bytes, length, at);
        if (!element) {
            size_t step;
            utf8_decode(bytes + at, length - at, &step);
            // The step is at least 1, even on malformed bytes, so the loop ends.
            at += step;
            continue;
        }
        size_t end = at + element;
        // A joiner is taken only together with a valid element behind it; a trailing one stays
        // outside the sequence. Two 4-byte emoji with a joiner between them make 4 + 3 + 4 = 11
        // bytes.
        for (;;) {
            size_t joiner_size;
            uint32_t joiner = peek(bytes, length, end, &joiner_size);
            if (!joiner_size || joiner != kJoiner) break;
            size_t joined = scan_element(bytes, length, end + joiner_size);
            if (!joined) break;
            end += joiner_size + joined;
        }
        *offset = at;
        *sequence_length = end - at;
        return 1;
    }
    return 0;
}

int zorvat_emoji_render(const char* sequence, size_t length, int pixel_size, ZorvatEmojiBitmap* out) {
    if (!out) return 0;
    *out = {};
    if (!sequence || !length || pixel_size <= 0) return 0;
    char first, second;
    // A flag in the sheet is drawn without the probe, so flags work where no emoji font is found.
    // A pair with no cell falls through to the rasteriser.
    if (zorvat_emoji_flags_code(sequence, length, &first, &second) && zorvat_emoji_flags_has(first, second))
        return zorvat_emoji_flags_render(first, second, pixel_size, out);
    probe();
    return g_backend ? zorvat_emoji_render_freetype(sequence, length, pixel_size, out) : 0;
}

// Clearing the struct drops the freed pointer, so a second call on the same bitmap does nothing.
void zorvat_emoji_free(ZorvatEmojiBitmap* bitmap) {
    if (!bitmap) return;
    free(bitmap->pixels);
    *bitmap = {};
}

const char* zorvat_emoji_backend_name() {
    probe();
    return g_backend ? zorvat_emoji_freetype_name() : "none";
}

void zorvat_emoji_forget_probe() {
    g_probed = g_backend = 0;
}

int zorvat_emoji_backend_available() {
    probe();
    return g_backend;
}
