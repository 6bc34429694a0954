// The browser's 640 x 480 picture: header band with title and open key, the slot range, three cards around
// the selection (label, thumbnail or placeholder, save time, detail), the hints in the footer band and the
// bottom line. Drawn only when something changed.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "ui/zorvat_state_browser/inside.h"

namespace zorvat_state_browser {

// Paints the picture in software, back to front: each layer simply covers what lies below, so the
// order of the calls in rasterize_panel decides what is seen. Text, frames and boxes end in put,
// which drops pixels outside the picture. The host's slot callbacks run from here, but only when
// `reload` is set; moving the selection redraws from the stored slots. These are the left edges of
// the footer hints.
const int kHintX[kMaxHints] = {32, 132, 230, 328, 426, 524};

namespace {

constexpr int W = kZorvatStateBrowserWidth, H = kZorvatStateBrowserHeight;

constexpr uint32_t kBackground = 0xFF0F1118;
constexpr uint32_t kBand = 0xFF171B25;
constexpr uint32_t kHighlight = 0xFFFFD24D;
constexpr uint32_t kSoftLine = 0xFFB8BDC8; // the open-key line and the help line
constexpr uint32_t kRange = 0xFF7F8796;
constexpr uint32_t kCard = 0xFF191D27, kCardSelected = 0xFF2B2830;
constexpr uint32_t kCardBorder = 0xFF303746;
constexpr uint32_t kCardLabel = 0xFFE2E5EB;
constexpr uint32_t kCardDate = 0xFFB2B8C2, kCardDateSelected = 0xFFFFFFFF;
constexpr uint32_t kPlaceholder = 0xFF242A35, kPlaceholderFrame = 0xFF3A4352, kPlaceholderText = 0xFF707887;
constexpr uint32_t kHintText = 0xFFE2E5EB, kHintGrey = 0xFF707887;
constexpr uint32_t kStatus = 0xFFE2E5EB;
constexpr uint32_t kCross = 0xFF5FA8FF, kSquare = 0xFFFF7EB6, kCircle = 0xFFFF6B6B, kKeyCap = 0xFFD7DCE6;

// The picture starts 3 rows below the card's top, so its 102 rows leave 3 free at the bottom of
// the 108-row card.
constexpr int kPictureX = 146, kPictureW = 136, kPictureH = 102;

void put(uint32_t* picture, int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < W && y < H) picture[y * W + x] = colour;
}

// Fills the rectangle with corners (x0, y0) and (x1, y1), both inside it.
void fill(uint32_t* picture, int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            put(picture, x, y, colour);
}

// The border grows inwards from the given corners, so a thicker one keeps the outer size.
void frame(uint32_t* picture, int x0, int y0, int x1, int y1, int thickness, uint32_t colour) {
    fill(picture, x0, y0, x1, y0 + thickness - 1, colour);
    fill(picture, x0, y1 - thickness + 1, x1, y1, colour);
    fill(picture, x0, y0, x0 + thickness - 1, y1, colour);
    fill(picture, x1 - thickness + 1, y0, x1, y1, colour);
}

// The font has no small letters, so they are drawn as capitals. Other codes outside it, such as
// '_' (95), become '?', and a UTF-8 character gives one '?' for each of its bytes.
const uint8_t* glyph_for(unsigned char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - ('a' - 'A'));
    if (c < kFont8First || c >= kFont8First + kFont8Count) c = '?';
    return FONT8[c - kFont8First];
}

// Text clipped only at the picture's edges; `size` is the side of one font pixel.
void text(uint32_t* picture, int x, int y, const char* line, uint32_t colour, int size = 1) {
    // Bytes are read as unsigned so that those from 128 up stay positive for the range test. Lines
    // never wrap.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(line); *c; ++c, x += 8 * size) {
        const uint8_t* glyph = glyph_for(*c);
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                if (glyph[row] & (1u << column))
                    fill(picture, x + column * size, y + row * size, x + column * size + size - 1,
                         y + row * size + size - 1, colour);
    }
}

// Asks for all slots, not just the three on show, so that later steps need no callback.
void fetch_slots(ZorvatStateBrowser* browser) {
    for (uint32_t i = 0; i < browser->slot_count; ++i) {
        SlotView& view = browser->slots[i];
        // Fields that describe_slot leaves alone read as zero, not as leftovers of the previous
        // fetch.
        view.slot = {};
        view.valid = browser->describe_slot(browser->user_data, i, &view.slot) ? 1 : 0;
        // The host fills these arrays, so the end is set here before they are used as strings.
        view.slot.label[sizeof view.slot.label - 1] = 0;
        view.slot.detail[sizeof view.slot.detail - 1] = 0;
        view.thumb_valid = 0;
        // Without thumbnails the buffer is null, and load_thumbnail may be null as well.
        if (view.thumb)
            view.thumb_valid = browser->load_thumbnail(browser->user_data, i, view.thumb,
                                                       browser->thumb_width, browser->thumb_height)
                                   ? 1
                                   : 0;
    }
    browser->reload = 0;
}

void draw_card(ZorvatStateBrowser* browser, uint32_t* picture, uint32_t i, int y0) {
    const SlotView& view = browser->slots[i];
    const bool chosen = i == browser->selected;
    // `exists` counts only if describe_slot succeeded; otherwise the card is drawn as a new slot.
    const bool saved = view.valid && view.slot.exists;
    fill(picture, 28, y0, 611, y0 + 107, chosen ? kCardSelected : kCard);
    frame(picture, 28, y0, 611, y0 + 107, 1, chosen ? kHighlight : kCardBorder);

    char line[64];
    if (view.valid && view.slot.label[0]) {
        std::snprintf(line, sizeof line, "%s", view.slot.label);
    } else {
        std::snprintf(line, sizeof line, "SLOT %02u", i + 1);
    }
    text(picture, 46, y0 + 18, line, chosen ? kHighlight : kCardLabel);

    if (view.thumb_valid) {
        for (int row = 0; row < kPictureH; ++row) {
            // Takes the nearest source pixel, rounding down. For a 160 x 120 thumbnail, row 51
            // reads source row 60 and column 68 reads source column 80. The row is divided out
            // before the width is applied, and alpha is forced to opaque.
            const uint32_t* source = view.thumb + static_cast<int64_t>(browser->thumb_height) * row /
                                                      kPictureH * browser->thumb_width;
            for (int column = 0; column < kPictureW; ++column)
                put(picture, kPictureX + column, y0 + 3 + row,
                    source[static_cast<int64_t>(browser->thumb_width) * column / kPictureW] | 0xFF000000u);
        }
    } else {
        fill(picture, kPictureX, y0 + 3, kPictureX + kPictureW - 1, y0 + 3 + kPictureH - 1, kPlaceholder);
        frame(picture, kPictureX, y0 + 3, kPictureX + kPictureW - 1, y0 + 3 + kPictureH - 1, 1,
              kPlaceholderFrame);
        if (saved) {
            // Eight characters of 8 pixels from 182 have their middle at 214, the middle of the
            // picture box.
            text(picture, 182, y0 + 46, "NO IMAGE", kPlaceholderText);
        } else {
            text(picture, 197, y0 + 46, "NEW", kPlaceholderText);
        }
    }

    const uint32_t soft = chosen ? kCardDateSelected : kCardDate;
    if (saved) {
        // Stands when the time is below 1 or cannot be converted to local time.
        std::snprintf(line, sizeof line, "SAVED");
        const time_t when = static_cast<time_t>(view.slot.saved_at);
        struct tm local {};
        if (view.slot.saved_at >= 1 && localtime_r(&when, &local)) {
            // strftime leaves the buffer's content undefined when it returns 0, so the word is
            // written again.
            if (std::strftime(line, sizeof line, "%Y-%m-%d %H:%M", &local) == 0)
                std::snprintf(line, sizeof line, "SAVED");
        }
    } else {
        std::snprintf(line, sizeof line, "NEW SLOT");
    }
    text(picture, 306, y0 + 42, line, soft);
    // The detail is shown for a slot without a save too.
    if (view.valid && view.slot.detail[0]) text(picture, 306, y0 + 62, view.slot.detail, soft);
    if (chosen) text(picture, 524, y0 + 82, "SELECT", kHighlight);
}

void draw_icon(uint32_t* picture, const Hint& hint, int x) {
    switch (hint.kind) {
    case ZORVAT_STATE_BROWSER_HINT_CROSS:
        // Two diagonals two pixels thick inside the 12 x 12 square at (x + 3, 427).
        for (int i = 0; i < 12; ++i)
            for (int t = 0; t < 2; ++t) {
                // The test keeps the second pixel of the last row from leaving the square; the
                // second diagonal mirrors the first.
                if (i + t < 12) put(picture, x + 3 + i + t, 427 + i, kCross);
                if (i + t < 12) put(picture, x + 14 - i - t, 427 + i, kCross);
            }
        break;
    case ZORVAT_STATE_BROWSER_HINT_SQUARE: frame(picture, x + 3, 427, x + 15, 439, 2, kSquare); break;
    case ZORVAT_STATE_BROWSER_HINT_CIRCLE:
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx) {
                // Squared distances avoid a root: up to 25 (radius 5) is the hole, up to 64
                // (radius 8) the ring. The hole is painted in the footer band's colour, so it must
                // match whatever lies behind the icon.
                const int d = dx * dx + dy * dy;
                if (d <= 64) put(picture, x + 9 + dx, 433 + dy, d <= 25 ? kBand : kCircle);
            }
        break;
    case ZORVAT_STATE_BROWSER_HINT_KEY:
        frame(picture, x + 1, 425, x + 18, 442, 1, kKeyCap);
        // Half a character is 4 pixels, which centres the label on x + 10: one letter starts at x
        // + 6, two at x + 2.
        text(picture, x + 10 - 4 * static_cast<int>(std::strlen(hint.label)), 430, hint.label, kKeyCap);
        break;
    default:
        // Any other kind gets a plus sign centred on (x + 9, 433).
        fill(picture, x + 2, 431, x + 16, 435, kKeyCap);
        fill(picture, x + 7, 426, x + 11, 440, kKeyCap);
        break;
    }
}

} // namespace

// Fetching comes first because the cards read the stored slots. The background then covers the
// whole old picture, so nothing has to be erased singly.
void rasterize_panel(ZorvatStateBrowser* browser) {
    if (browser->reload) fetch_slots(browser);
    uint32_t* picture = browser->picture;
    for (int i = 0; i < W * H; ++i)
        picture[i] = kBackground;
    fill(picture, 0, 0, W - 1, 45, kBand);
    text(picture, 24, 14, browser->title, kHighlight, 2);

    char line[64];
    // From x 432 there is room for 26 characters; put drops the rest.
    std::snprintf(line, sizeof line, "%s MENU", browser->open_key_label[0] ? browser->open_key_label : "F7");
    text(picture, 432, 18, line, kSoftLine);

    // Three cards with the selection in the middle where it can be.
    const uint32_t visible = browser->slot_count < 3 ? browser->slot_count : 3;
    // Signed, since selection 0 gives -1 here before it is raised to 0. With 10 slots, selection 4
    // shows slots 3 to 5, while selection 9 gives 8, is capped at 7 and prints "08-10 / 10".
    int64_t first = static_cast<int64_t>(browser->selected) - 1;
    if (first > static_cast<int64_t>(browser->slot_count - visible)) first = browser->slot_count - visible;
    if (first < 0) first = 0;
    std::snprintf(line, sizeof line, "%02u-%02u / %02u", static_cast<uint32_t>(first) + 1,
                  static_cast<uint32_t>(first) + visible, browser->slot_count);
    text(picture, 24, 42, line, kRange);
    // Cards are 108 rows high with gaps of 6: their tops are 58, 172 and 286, and the last ends at
    // 393, above the footer band at 410.
    for (uint32_t k = 0; k < visible; ++k)
        draw_card(browser, picture, static_cast<uint32_t>(first) + k, 58 + 114 * static_cast<int>(k));

    fill(picture, 0, 410, W - 1, H - 1, kBand);
    // Creation refuses more than kMaxHints hints, which keeps `j` within kHintX.
    for (uint32_t j = 0; j < browser->hint_count; ++j) {
        const Hint& hint = browser->hints[j];
        draw_icon(picture, hint, kHintX[j]);
        // Only the colour changes; press and poll do not look at `unavailable`.
        const bool grey = browser->unavailable[0] && (hint.action == 2 || hint.action == 3);
        text(picture, kHintX[j] + 24, 428, hint.text, grey ? kHintGrey : kHintText);
    }

    // One line for three texts: `unavailable` hides the status, and either hides the help. From x
    // 32 there is room for 76 characters.
    if (browser->unavailable[0]) {
        text(picture, 32, 454, browser->unavailable, kHighlight);
    } else if (browser->status[0]) {
        text(picture, 32, 454, browser->status, kStatus);
    } else if (browser->help[0]) {
        text(picture, 32, 454, browser->help, kSoftLine);
    }
    // Until something sets `dirty` again, the image and render calls reuse this picture.
    browser->dirty = 0;
}

} // namespace zorvat_state_browser
