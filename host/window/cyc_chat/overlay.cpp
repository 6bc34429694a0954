// The chat overlay: drawn into pixels of its own at a third of 1080p or so, then scaled up in one copy.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/window/cyc_chat.h"

namespace {

constexpr uint32_t kPanelColour = 0x0C0C14; // (12, 12, 20)
constexpr uint32_t kEffectColour = 0xFFD25A;
constexpr uint32_t kEffectBox = 0x241A04; // (36, 26, 4)
constexpr uint32_t kMessageText = 0xF0F0F0;
constexpr uint32_t kWinnerBar = 0x3C8C3C;  // (60, 140, 60)
constexpr uint32_t kOtherBar = 0x2A3A6A;   // (42, 58, 106)
constexpr uint32_t kOptionText = 0xB4B4C8; // (180, 180, 200)
constexpr int kPanelLines = kChatPanelLines;
// Enough for the panel: a line has at most 299 characters, and at the narrowest width of 16 each
// broken piece uses up at least 10 with its space, which makes 30 pieces at most.
constexpr int kMaxPieces = 40;

// The unsigned difference stays right when the tick count wraps: start 0xFFFFFFF0 and now 0x10 are
// 32 ms apart. A duration of 0 is never live.
bool live(uint32_t now, uint32_t start, uint32_t duration) {
    return now - start < duration;
}

// 255 with a second or more left, fading over the last one; 0 when not worth drawing.
int fade_alpha(uint32_t now, uint32_t start, uint32_t duration) {
    if (!live(now, start, duration)) return 0;
    // The sum may wrap, but the difference comes out right because live() has put it between 1 and
    // `duration`.
    const uint32_t remaining = start + duration - now;
    if (remaining >= 1000) return 255;
    // 3 ms left gives 765, which would divide to 0; 4 ms gives 1020 and an alpha of 1.
    if (static_cast<uint64_t>(remaining) * 255 <= 999) return 0;
    return static_cast<int>(remaining * 255 / 1000);
}

// Non-premultiplied "over".
void put(CycChatCanvas& out, int x, int y, uint32_t rgb, int a) {
    // Clipping each pixel here lets callers place text partly or wholly outside the surface.
    if (a <= 0 || x < 0 || y < 0 || x >= out.width || y >= out.height) return;
    uint32_t& pixel = out.pixels[static_cast<size_t>(y) * out.width + x];
    const uint32_t dst_alpha = pixel >> 24;
    // With an opaque source or an empty pixel the old colour has no weight, so the new one goes in
    // as it is.
    if (a >= 255 || dst_alpha == 0) {
        pixel = static_cast<uint32_t>(a) << 24 | (rgb & 0xFFFFFF);
        return;
    }
    // `d` is the share of the old pixel that still shows. Old alpha 200 under a new 100 gives d =
    // 121 and a total of 221; the colours are weighted by 121 and 100 and divided by 221, since
    // they are stored without their alpha.
    const uint32_t d = dst_alpha * (255 - a) / 255;
    const uint32_t total = d + a;
    uint32_t blended = total << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t dc = (pixel >> shift) & 0xFF, sc = (rgb >> shift) & 0xFF;
        blended |= ((dc * d + sc * a) / total) << shift;
    }
    pixel = blended;
}

void fill(CycChatCanvas& out, int x0, int y0, int x1, int y1, uint32_t rgb, int a) { // inclusive corners
    for (int y = std::max(0, y0); y <= std::min(y1, out.height - 1); ++y)
        for (int x = std::max(0, x0); x <= std::min(x1, out.width - 1); ++x)
            put(out, x, y, rgb, a);
}

// The cast keeps bytes above 127 from turning negative as an index. They draw as '?', so a UTF-8
// character of three bytes shows as three of them.
const uint8_t* glyph_rows(char c) {
    const unsigned char code = static_cast<unsigned char>(c);
    return CHAT_FONT[(code >= 32 && code <= 126 ? code : '?') - 32];
}

// Each set bit becomes a square of `scale` pixels a side, so scale 2 makes a 16 x 16 character.
void glyph(CycChatCanvas& out, int x, int y, char c, uint32_t rgb, int a, int scale = 1) {
    const uint8_t* rows = glyph_rows(c);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (rows[row] >> col & 1)
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        put(out, x + col * scale + dx, y + row * scale + dy, rgb, a);
}

// Text with its shadow, one pixel right and down.
void text(CycChatCanvas& out, int x, int y, const char* s, size_t length, uint32_t rgb, int a) {
    // All shadows go down before any letter; otherwise the shadow of one character could darken
    // the first column of the next.
    for (size_t i = 0; i < length; ++i)
        glyph(out, x + 8 * static_cast<int>(i) + 1, y + 1, s[i], 0, a * 3 / 4);
    for (size_t i = 0; i < length; ++i)
        glyph(out, x + 8 * static_cast<int>(i), y, s[i], rgb, a);
}

// `start` points into the string that was cut, so that string must outlive the piece. cut() leaves
// alpha, name length and colour at placeholders for the caller to fill in.
struct Piece {
    const char* start;
    int length;
    int alpha;
    int name_length; // characters drawn in the sender's colour; -1: the whole piece in `colour`
    uint32_t colour;
};

// Cuts text into pieces of at most `width` characters, breaking at a space in the second half.
int cut(const char* s, int width, Piece* pieces) {
    int count = 0;
    const int length = static_cast<int>(std::strlen(s));
    int at = 0;
    while (at < length && count < kMaxPieces) {
        int piece = length - at;
        if (piece > width) {
            piece = width;
            // Starting at `width` itself accepts a space just past the piece, so a word that ends
            // exactly there stays whole. "hello wonderful world" at width 16 breaks after 15
            // characters, leaving "world". With no space in the second half the piece is cut at
            // the full width.
            for (int o = width; o >= width / 2 + 1; --o)
                if (s[at + o] == ' ') {
                    piece = o;
                    break;
                }
        }
        pieces[count++] = {s + at, piece, 0, -1, 0};
        at += piece;
        // Spaces at the break are dropped, so the next piece starts with a visible character.
        while (at < length && s[at] == ' ')
            ++at;
    }
    return count;
}

// Walks the ring from the newest message back, collecting up to eight lines with older messages
// placed on top, then draws the block upward from a fixed base.
void draw_panel(CycChatCanvas& out, const CycChat& chat, uint32_t now) {
    const int width = out.width < 320 ? 16 : out.width < 980 ? out.width / 20 : 48;
    Piece lines[kPanelLines];
    int collected = 0;
    for (int k = 0; k < chat.msg_count && collected < kPanelLines; ++k) {
        // The double modulo keeps the index in range when the subtraction goes negative: msg_next
        // 0 and k 0 give -1, then slot 47.
        const ChatMessage& m =
            chat.msg[((chat.msg_next - 1 - k) % kChatMessages + kChatMessages) % kChatMessages];
        const int alpha = fade_alpha(now, m.start, m.duration);
        if (alpha == 0) continue;
        // A message that adds lines raises `collected`, so the next one gets another row and the
        // pieces kept so far stay valid. One that yields no pieces leaves its row for reuse.
        char* display = out.panel_texts[collected];
        std::snprintf(display, kChatPanelText, m.name[0] ? "%s: %s" : "%s%s", m.name, m.text);
        Piece pieces[kMaxPieces];
        // When room runs out the start of the older message is kept: with 6 lines collected, a
        // message of 4 pieces gives its first 2.
        const int count = std::min(cut(display, width, pieces), kPanelLines - collected);
        const bool named = m.name[0] != 0;
        for (int i = 0; i < count; ++i) {
            pieces[i].alpha = alpha;
            pieces[i].colour = named ? kMessageText : m.colour & 0xFFFFFF;
            // One more than the name, so the colon takes the sender's colour too.
            if (named && i == 0) pieces[i].name_length = static_cast<int>(std::strlen(m.name)) + 1;
        }
        // Above the lines already collected.
        std::memmove(lines + count, lines, sizeof(Piece) * collected);
        std::memcpy(lines, pieces, sizeof(Piece) * count);
        // For a piece with a name, `colour` paints the name alone; the rest is drawn in
        // kMessageText.
        for (int i = 0; i < count; ++i)
            if (named && i == 0) lines[i].colour = m.colour & 0xFFFFFF;
        collected += count;
    }
    // Leaves 3 percent free at the bottom: a height of 360 puts the base at 350, and eight lines
    // then start at y 268.
    const int base = out.height - out.height * 3 / 100;
    for (int j = 0; j < collected; ++j) {
        const Piece& p = lines[j];
        const int band_top = base - 10 * collected - 3 + 10 * j;
        // Skips the band when its scaled alpha would round down to 0 or 1 at the very end of a
        // fade.
        if (p.alpha * 150 > 255)
            fill(out, 4, band_top, 8 * p.length + 7, band_top + 9, kPanelColour, p.alpha * 150 / 255);
        const int y = base - 10 * collected - 2 + 10 * j;
        if (p.name_length >= 0) {
            // The limit keeps the length of the rest from going negative, which as a size_t would
            // be enormous.
            const int name = std::min(p.name_length, p.length);
            text(out, 6, y, p.start, static_cast<size_t>(name), p.colour, p.alpha);
            text(out, 6 + 8 * name, y, p.start + name, static_cast<size_t>(p.length - name), kMessageText,
                 p.alpha);
        } else {
            text(out, 6, y, p.start, static_cast<size_t>(p.length), p.colour, p.alpha);
        }
    }
}

void effect_line(CycChatCanvas& out, int* row, const char* label, int32_t frames_left) {
    // An effect without a label takes no row, so the list has no gaps.
    if (!label[0]) return;
    char line[64];
    // Rounds up at 60 frames a second: 61 frames show as 2s and the last one as 1s.
    std::snprintf(line, sizeof line, "%s %lds", label, static_cast<long>((frames_left + 59) / 60));
    const int n = static_cast<int>(std::strlen(line));
    const int x = out.width - 6 - 8 * n;
    fill(out, x - 3, *row - 2, out.width - 4, *row + 9, kEffectBox, 190);
    text(out, x, *row, line, static_cast<size_t>(n), kEffectColour, 255);
    *row += 13;
}

// Both lists share one row counter, so memory effects continue below the pad effects.
void draw_effects(CycChatCanvas& out, const CycChat& chat) {
    int row = 4;
    for (const ChatPadEffect& e : chat.pad)
        if (e.active) effect_line(out, &row, e.label, e.frames_left);
    for (const ChatRamEffect& e : chat.ram)
        if (e.active) effect_line(out, &row, e.label, e.frames_left);
}

void draw_poll(CycChatCanvas& out, const CycChat& chat, uint32_t now) {
    // Five is the size of the option and vote arrays.
    const int count = std::min(chat.poll.option_count, 5);
    if (count <= 0) return;
    const int alpha = fade_alpha(now, chat.poll.start, chat.poll.duration);
    if (alpha == 0) return;
    // 64 bits, because five 32-bit counts can add up to more than an int32_t holds.
    int64_t total = 0;
    int32_t most = 0;
    for (int k = 0; k < count; ++k) {
        total += chat.poll.votes[k];
        most = std::max(most, chat.poll.votes[k]);
    }
    // 248 pixels hold 30 characters of 8 with a margin of 4 on each side.
    const int left = (out.width - 248) / 2, top = chat.poll.position * out.height / 100;
    fill(out, left, top, left + 247, top + 12 * count + 17, kPanelColour, alpha * 190 / 255);
    char line[80];
    // One byte longer than the source and zeroed, so the copy ends even when the title fills its
    // whole array.
    char title[sizeof chat.poll.title + 1] = {};
    std::memcpy(title, chat.poll.title, sizeof chat.poll.title);
    if (title[0]) {
        if (chat.poll.show_countdown) {
            const uint32_t remaining = chat.poll.start + chat.poll.duration - now;
            std::snprintf(line, sizeof line, "%.22s %us", title, (remaining + 999) / 1000);
        } else {
            std::snprintf(line, sizeof line, "%.29s", title);
        }
        // Holds the line to the 30 characters the box has room for. In a shorter line this lands
        // behind the terminator and changes nothing.
        line[30] = 0;
        text(out, left + 4, top + 3, line, std::strlen(line), kEffectColour, alpha);
    }
    for (int k = 0; k < count; ++k) {
        const bool winner = chat.poll.winner == k;
        // Guards the division. A bar is the option's share of 240 pixels: 3 votes of 4 give 180.
        if (total != 0) {
            const int64_t bar = static_cast<int64_t>(chat.poll.votes[k]) * 240 / total;
            if (bar > 0)
                fill(out, left + 4, top + 14 + 12 * k, left + 3 + static_cast<int>(bar), top + 23 + 12 * k,
                     winner ? kWinnerBar : kOtherBar, alpha * 220 / 255);
        }
        char name[sizeof chat.poll.options[k] + 1] = {};
        std::memcpy(name, chat.poll.options[k], sizeof chat.poll.options[k]);
        std::snprintf(line, sizeof line, "%d %-20.20s %4d", k + 1, name, chat.poll.votes[k]);
        line[30] = 0;
        // While the poll is undecided every leader is white, ties included; `most > 0` keeps all
        // options dim before the first vote. After that only the winner is white.
        const bool white = winner || (chat.poll.winner < 0 && most > 0 && chat.poll.votes[k] == most);
        text(out, left + 4, top + 15 + 12 * k, line, std::strlen(line), white ? 0xFFFFFF : kOptionText,
             alpha);
    }
}

void draw_banner(CycChatCanvas& out, const CycChat& chat, uint32_t now) {
    char banner[sizeof chat.banner.text + 1] = {};
    std::memcpy(banner, chat.banner.text, sizeof chat.banner.text);
    int length = static_cast<int>(std::strlen(banner));
    if (length == 0) return;
    const int alpha = fade_alpha(now, chat.banner.start, chat.banner.duration);
    if (alpha == 0) return;
    int scale = 1;
    // Picks double size if it fits, then single size, then cuts the text. At a width of 640, up to
    // 39 characters are doubled, 40 to 79 stay single and longer banners are cut to 79.
    if (16 * length < out.width - 7)
        scale = 2;
    else if (8 * length >= out.width - 7)
        length = std::max(0, (out.width - 8) / 8);
    const int x0 = (out.width - 8 * scale * length) / 2;
    // Half the character height, so the text is centred on the line a third of the way down.
    const int y0 = out.height / 3 - (scale == 2 ? 8 : 4);
    static const int offsets[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // The outline of the whole text is drawn first, so it cannot cover a neighbouring letter.
    for (int i = 0; i < length; ++i)
        for (const auto& o : offsets)
            glyph(out, x0 + 8 * scale * i + o[0] * scale, y0 + o[1] * scale, banner[i], 0, alpha, scale);
    for (int i = 0; i < length; ++i)
        glyph(out, x0 + 8 * scale * i, y0, banner[i], chat.banner.colour & 0xFFFFFF, alpha, scale);
}

// A false here skips the whole overlay, so anything a draw function can show must be tested here
// as well. Effects count only with a label, as in effect_line.
bool anything_visible(const CycChat& chat, uint32_t now) {
    if (live(now, chat.banner.start, chat.banner.duration)) return true;
    if (chat.poll.option_count != 0 && live(now, chat.poll.start, chat.poll.duration)) return true;
    for (const ChatPadEffect& e : chat.pad)
        if (e.active && e.label[0]) return true;
    for (const ChatRamEffect& e : chat.ram)
        if (e.active && e.label[0]) return true;
    for (int k = 0; k < std::min(chat.msg_count, kChatMessages); ++k)
        if (live(now, chat.msg[k].start, chat.msg[k].duration)) return true;
    return false;
}

bool surface_ready(CycChatCanvas& out, SDL_Renderer* renderer, int width, int height) {
    // The old texture went with its renderer, so the pointer is dropped without a destroy call
    // that would free it a second time.
    if (renderer != out.renderer) out.texture = nullptr;
    out.renderer = renderer;
    if (out.texture && (out.width != width || out.height != height)) {
        SDL_DestroyTexture(out.texture);
        out.texture = nullptr;
    }
    if (!out.texture) {
        out.texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!out.texture) return false;
        SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeNearest);
        // put() clips and finds its rows by this size, so it has to match the pixel buffer
        // prepared below.
        out.width = width;
        out.height = height;
    }
    const size_t pixels = static_cast<size_t>(width) * height;
    // The buffer only grows; a smaller picture uses the front part of it.
    if (pixels > out.pixel_count) {
        auto* grown = static_cast<uint32_t*>(std::realloc(out.pixels, pixels * sizeof(uint32_t)));
        // A failed realloc leaves the old block allocated, so it is freed here. The count of 0
        // makes the next picture try again.
        if (!grown) {
            std::free(out.pixels);
            out.pixels = nullptr;
            out.pixel_count = 0;
            return false;
        }
        out.pixels = grown;
        out.pixel_count = pixels;
    }
    // Alpha 0 everywhere lets the game show through wherever nothing is drawn, and removes the
    // previous picture.
    std::memset(out.pixels, 0, pixels * sizeof(uint32_t));
    return true;
}

} // namespace

// Prepares a cleared surface, draws the panel, effects, poll and banner in that order, so later
// ones cover earlier ones, then uploads the result and copies it to the output.
void cyc_chat_draw(const CycChat* chat, CycChatCanvas* canvas, SDL_Renderer* renderer) {
    CycChatCanvas& out = *canvas;
    const uint32_t now = SDL_GetTicks();
    if (!chat->enabled || !renderer || !anything_visible(*chat, now)) return;
    int output_width = 0, output_height = 0;
    if (SDL_GetRendererOutputSize(renderer, &output_width, &output_height) != 0) return;
    // Rounds to the nearest multiple of 360 lines: 1080 gives 3 and a surface of 640 x 360 for
    // 1920 x 1080, while 720 gives 2. Small outputs stay at 1.
    const int scale = std::max(1, (output_height + 180) / 360);
    const int width = output_width / scale, height = output_height / scale;
    if (width < 64 || height < 64 || !surface_ready(out, renderer, width, height)) return;

    draw_panel(out, *chat, now);
    draw_effects(out, *chat);
    if (live(now, chat->poll.start, chat->poll.duration)) draw_poll(out, *chat, now);
    if (live(now, chat->banner.start, chat->banner.duration)) draw_banner(out, *chat, now);

    // Rows are packed without padding, so the pitch is the width times 4 bytes.
    SDL_UpdateTexture(out.texture, nullptr, out.pixels, width * 4);
    int logical_width = 0, logical_height = 0;
    SDL_RenderGetLogicalSize(renderer, &logical_width, &logical_height);
    const SDL_bool integer = SDL_RenderGetIntegerScale(renderer);
    // Logical size, viewport and scale are put aside so that the target rectangle counts in real
    // output pixels.
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    // A whole multiple keeps overlay pixels square; up to scale - 1 pixels at the right and bottom
    // stay uncovered, as with a width of 1000 at scale 3, which covers 999.
    const SDL_Rect target = {0, 0, width * scale, height * scale};
    SDL_RenderCopy(renderer, out.texture, nullptr, &target);
    // Gives the caller back its logical size and integer-scale setting for later drawing.
    SDL_RenderSetLogicalSize(renderer, logical_width, logical_height);
    SDL_RenderSetIntegerScale(renderer, integer);
}
