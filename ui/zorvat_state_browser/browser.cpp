// The state browser's calls: creation from a checked descriptor, open and close with their reasons, the
// discrete presses, the poll of held inputs, the texts, and the scaled copy of the picture into a frame.
#include <cstdlib>
#include <cstring>

#include "ui/zorvat_state_browser/inside.h"

using namespace zorvat_state_browser;

namespace {

// Keeps one browser record that is either closed or open; while it is closed, presses, polls and
// draws do nothing. The host sends presses and held buttons, which move `selected` or call the
// host's slot_action, and it asks for pixels through the image or render call. Changes only raise
// `dirty` or `reload`: fetching the slots and drawing wait until pixels are wanted. An open
// browser closes through close_with alone, so on_close hears of each closing once.
constexpr uint32_t kBackground = 0xFF0F1118;
constexpr int kMaxThumbSide = 1024;
// The panel prints slot numbers with %02u, so up to this limit they stay two digits wide.
constexpr uint32_t kMaxSlots = 99;

// Null counts as empty text. `size` must be at least 1, as size - 1 would wrap at 0. A four-byte
// hint label keeps three characters: "ENTER" becomes "ENT".
void copy_cut(char* out, size_t size, const char* text) {
    if (!text) text = "";
    size_t length = std::strlen(text);
    if (length > size - 1) length = size - 1;
    std::memcpy(out, text, length);
    out[length] = 0;
}

// Title, help and on_close may be null. At least one slot is required because wrapping backwards
// selects slot_count - 1.
bool desc_ok(const ZorvatStateBrowserDesc* desc) {
    if (!desc || desc->version != 1) return false;
    if (desc->slot_count < 1 || desc->slot_count > kMaxSlots) return false;
    if (desc->thumb_width < 0 || desc->thumb_width > kMaxThumbSide || desc->thumb_height < 0 ||
        desc->thumb_height > kMaxThumbSide)
        return false;
    // Both sides are zero (no thumbnails) or neither is; 160 x 0 is refused.
    if ((desc->thumb_width == 0) != (desc->thumb_height == 0)) return false;
    if (desc->hint_count > kMaxHints || (desc->hint_count && !desc->hints)) return false;
    if (!desc->describe_slot || !desc->slot_action) return false;
    if (desc->thumb_width && !desc->load_thumbnail) return false;
    return true;
}

// `open` is cleared before the callback, so on_close sees a closed browser, and a close call made
// from inside it does nothing.
void close_with(ZorvatStateBrowser* browser, uint32_t reason) {
    browser->open = 0;
    browser->pending_step = 0;
    browser->dirty = 1;
    if (browser->on_close) browser->on_close(browser->user_data, reason);
}

// A nonzero answer from slot_action closes the browser. The callback may have closed it itself, so
// `open` is read again afterwards and on_close is not called twice. The browser must still exist
// when the callback returns.
void act(ZorvatStateBrowser* browser, uint32_t action) {
    if (browser->slot_action(browser->user_data, browser->selected, action, browser) && browser->open)
        close_with(browser, ZORVAT_STATE_BROWSER_CLOSED_BY_ACTION);
}

// `size` must not exceed the 96 bytes of `cut`. An unchanged text leaves `dirty` alone, so a host
// may set the same text every frame without causing a redraw. Going through `cut` also allows
// `text` to point at the stored text itself.
void set_text(ZorvatStateBrowser* browser, char* stored, size_t size, const char* text) {
    char cut[96];
    copy_cut(cut, size, text);
    if (std::strcmp(cut, stored) == 0) return;
    std::memcpy(stored, cut, size);
    browser->dirty = 1;
}

} // namespace

// Texts and hints are copied, so the descriptor may go away afterwards; `user_data` is kept as a
// bare pointer and must stay usable for the callbacks. The new browser is closed, with slot 0
// selected.
ZorvatStateBrowser* zorvat_state_browser_create(const ZorvatStateBrowserDesc* desc) {
    if (!desc_ok(desc)) return nullptr;
    auto* browser = static_cast<ZorvatStateBrowser*>(std::calloc(1, sizeof(ZorvatStateBrowser)));
    if (!browser) return nullptr;
    browser->slots = static_cast<SlotView*>(std::calloc(desc->slot_count, sizeof(SlotView)));
    browser->picture = static_cast<uint32_t*>(std::calloc(
        static_cast<size_t>(kZorvatStateBrowserWidth) * kZorvatStateBrowserHeight, sizeof(uint32_t)));
    // Set before anything can fail, since destroy walks this many slots to free their thumbnails.
    browser->slot_count = desc->slot_count;
    bool ok = browser->slots && browser->picture;
    const uint64_t thumb_pixels =
        static_cast<uint64_t>(desc->thumb_width) * static_cast<uint64_t>(desc->thumb_height);
    for (uint32_t i = 0; ok && thumb_pixels && i < desc->slot_count; ++i) {
        browser->slots[i].thumb = static_cast<uint32_t*>(std::calloc(thumb_pixels, sizeof(uint32_t)));
        ok = browser->slots[i].thumb != nullptr;
    }
    // Destroy copes with a half-built record: calloc left the thumbnails not yet allocated null,
    // and free ignores null.
    if (!ok) {
        zorvat_state_browser_destroy(browser);
        return nullptr;
    }
    browser->user_data = desc->user_data;
    browser->describe_slot = desc->describe_slot;
    browser->load_thumbnail = desc->load_thumbnail;
    browser->slot_action = desc->slot_action;
    browser->on_close = desc->on_close;
    browser->thumb_width = desc->thumb_width;
    browser->thumb_height = desc->thumb_height;
    copy_cut(browser->title, sizeof browser->title, desc->title ? desc->title : "SAVE STATES");
    copy_cut(browser->help, sizeof browser->help, desc->help);
    browser->hint_count = static_cast<uint32_t>(desc->hint_count);
    for (uint32_t j = 0; j < browser->hint_count; ++j) {
        Hint& hint = browser->hints[j];
        hint.kind = desc->hints[j].kind;
        copy_cut(hint.label, sizeof hint.label, desc->hints[j].label);
        copy_cut(hint.text, sizeof hint.text, desc->hints[j].text);
        hint.action = desc->hints[j].action;
    }
    browser->dirty = 1;
    browser->reload = 1;
    return browser;
}

void zorvat_state_browser_destroy(ZorvatStateBrowser* browser) {
    if (!browser) return;
    if (browser->slots)
        for (uint32_t i = 0; i < browser->slot_count; ++i)
            std::free(browser->slots[i].thumb);
    std::free(browser->slots);
    std::free(browser->picture);
    std::free(browser);
}

// The selection survives closing and opening. Slots are fetched anew at the first draw, as saves
// may have changed meanwhile.
void zorvat_state_browser_open(ZorvatStateBrowser* browser) {
    if (!browser || browser->open) return;
    browser->open = 1;
    browser->ignore_open_key = 1;
    browser->dirty = 1;
    browser->reload = 1;
}

void zorvat_state_browser_close(ZorvatStateBrowser* browser) {
    if (browser && browser->open) close_with(browser, ZORVAT_STATE_BROWSER_CLOSED_BY_HOST);
}

int zorvat_state_browser_is_open(const ZorvatStateBrowser* browser) {
    return browser && browser->open ? 1 : 0;
}

uint32_t zorvat_state_browser_selected_slot(const ZorvatStateBrowser* browser) {
    return browser ? browser->selected : 0;
}

// Refused while closed or for a slot out of range; selecting the current slot again succeeds
// without a redraw.
int zorvat_state_browser_select_slot(ZorvatStateBrowser* browser, uint32_t slot) {
    if (!browser || !browser->open || slot >= browser->slot_count) return 0;
    if (browser->selected != slot) browser->dirty = 1;
    browser->selected = slot;
    return 1;
}

// Actions and closing happen within this call, but a step waits for the next poll. Two steps
// pressed before one poll move the selection once, in the direction of the later press.
int zorvat_state_browser_press(ZorvatStateBrowser* browser, uint32_t code) {
    if (!browser || !browser->open || code > ZORVAT_STATE_BROWSER_CLOSE) return 0;
    switch (code) {
    case ZORVAT_STATE_BROWSER_PREVIOUS: browser->pending_step = -1; break;
    case ZORVAT_STATE_BROWSER_NEXT: browser->pending_step = 1; break;
    case ZORVAT_STATE_BROWSER_ACTION0: act(browser, 0); break;
    case ZORVAT_STATE_BROWSER_ACTION1: act(browser, 1); break;
    default: close_with(browser, ZORVAT_STATE_BROWSER_CLOSED_BY_PLAYER); break;
    }
    return 1;
}

// Expects the levels of all buttons at each call and finds fresh presses by comparing them with
// the levels of the previous poll.
void zorvat_state_browser_poll(ZorvatStateBrowser* browser, uint32_t buttons, uint64_t now_ms) {
    if (!browser || !browser->open) return;
    bool previous = buttons & ZORVAT_STATE_BROWSER_HOLD_PREVIOUS;
    bool next = buttons & ZORVAT_STATE_BROWSER_HOLD_NEXT;
    // A pressed step counts as its direction being held for this one poll, so it also obeys the
    // repeat limit below.
    if (browser->pending_step < 0) previous = true;
    if (browser->pending_step > 0) next = true;
    browser->pending_step = 0;

    // The key that opened the browser is still down at first; only a fresh press of it closes.
    const uint32_t open_key = buttons & ZORVAT_STATE_BROWSER_HOLD_OPEN_KEY ? 1 : 0;
    bool back = false;
    // Opened with the key down: the first poll ignores it, a poll with the key up ends the
    // ignoring, and the next one with it down closes.
    if (browser->ignore_open_key) {
        if (!open_key) browser->ignore_open_key = 0;
    } else if (open_key && !browser->held_open_key) {
        back = true;
    }
    browser->held_open_key = open_key;

    const uint32_t action0 = buttons & ZORVAT_STATE_BROWSER_HOLD_ACTION0 ? 1 : 0;
    const uint32_t action1 = buttons & ZORVAT_STATE_BROWSER_HOLD_ACTION1 ? 1 : 0;
    const uint32_t back_held = buttons & ZORVAT_STATE_BROWSER_HOLD_BACK ? 1 : 0;
    // Either action can close the browser, hence the check of `open` before each step. If an
    // action and back arrive together, the action runs first and its reason is the one reported.
    if (action0 && !browser->held_action0 && browser->open) act(browser, 0);
    if (action1 && !browser->held_action1 && browser->open) act(browser, 1);
    if (back_held && !browser->held_back) back = true;
    if (back && browser->open) close_with(browser, ZORVAT_STATE_BROWSER_CLOSED_BY_PLAYER);
    // Stored even when the browser has just closed: if it is reopened with the key still down,
    // that key is no fresh press.
    browser->held_action0 = action0;
    browser->held_action1 = action1;
    browser->held_back = back_held;
    if (!browser->open) return;

    // Next wins when both directions are held.
    const int32_t direction = next ? 1 : previous ? -1 : 0;
    if (direction == 0) {
        browser->last_direction = 0;
        return;
    }
    // A held direction steps at once, then every 160 ms.
    if (direction == browser->last_direction && now_ms - browser->last_step_ms < kZorvatStateBrowserRepeatMs)
        return;
    if (direction > 0) {
        // With 5 slots, next from 4 gives 0 and previous from 0 gives 4.
        browser->selected = browser->selected + 1 >= browser->slot_count ? 0 : browser->selected + 1;
    } else {
        browser->selected = browser->selected == 0 ? browser->slot_count - 1 : browser->selected - 1;
    }
    browser->dirty = 1;
    browser->last_direction = direction;
    // The wait runs from the poll that stepped, not from a fixed beat: after a step at 1000 ms, a
    // poll at 1175 steps and the following step comes at 1335 or later.
    browser->last_step_ms = now_ms;
}

void zorvat_state_browser_set_unavailable(ZorvatStateBrowser* browser, const char* text) {
    if (browser) set_text(browser, browser->unavailable, sizeof browser->unavailable, text);
}

void zorvat_state_browser_set_status(ZorvatStateBrowser* browser, const char* text) {
    if (browser) set_text(browser, browser->status, sizeof browser->status, text);
}

void zorvat_state_browser_set_open_key_label(ZorvatStateBrowser* browser, const char* text) {
    if (browser) set_text(browser, browser->open_key_label, sizeof browser->open_key_label, text);
}

// The pointer leads into the browser's own buffer, so a later set_unavailable changes the text
// behind it and destroy ends it.
const char* zorvat_state_browser_unavailable(const ZorvatStateBrowser* browser) {
    return browser && browser->unavailable[0] ? browser->unavailable : nullptr;
}

void zorvat_state_browser_invalidate(ZorvatStateBrowser* browser) {
    if (!browser) return;
    browser->dirty = 1;
    browser->reload = 1;
}

// The sizes are written in every case, 0 x 0 when there is no picture. The pixels belong to the
// browser, and a later redraw reuses the same memory.
const uint32_t* zorvat_state_browser_image(ZorvatStateBrowser* browser, int* width, int* height) {
    const bool shown = browser && browser->open;
    if (width) *width = shown ? kZorvatStateBrowserWidth : 0;
    if (height) *height = shown ? kZorvatStateBrowserHeight : 0;
    if (!shown) return nullptr;
    if (browser->dirty) rasterize_panel(browser);
    return browser->picture;
}

// `pitch` is in bytes and must cover a full row of four-byte pixels. When a check fails, the frame
// is left untouched.
void zorvat_state_browser_render_argb8888(ZorvatStateBrowser* browser, uint32_t* pixels, int width,
                                          int height, int pitch) {
    if (!pixels || width < 1 || height < 1 || static_cast<int64_t>(pitch) < static_cast<int64_t>(width) * 4 ||
        !browser || !browser->open)
        return;
    if (browser->dirty) rasterize_panel(browser);
    // The largest 4:3 area that fits, centred.
    int64_t area_w = width,
            area_h = static_cast<int64_t>(width) * kZorvatStateBrowserHeight / kZorvatStateBrowserWidth;
    int64_t left = 0, top = (height - area_h) / 2;
    // A 1920 x 1080 frame would need 1440 rows for its full width, so the height decides instead:
    // area 1440 x 1080, left 240. An 800 x 1000 frame keeps its width: area 800 x 600, top 200.
    if (area_h > height) {
        area_h = height;
        area_w = static_cast<int64_t>(height) * kZorvatStateBrowserWidth / kZorvatStateBrowserHeight;
        left = (width - area_w) / 2;
        top = 0;
    }
    // A frame one pixel wide gives an area height of 0, by which the row scaling would divide.
    if (area_h <= 0 || area_w <= 0) return;
    for (int64_t r = 0; r < height; ++r) {
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + r * pitch);
        if (r < top || r >= top + area_h) {
            for (int64_t c = 0; c < width; ++c)
                row[c] = kBackground;
            continue;
        }
        // The division comes before the multiplication by the width, so the offset is always a
        // whole picture row: with area_h 1080, row 540 reads picture row 240.
        const uint32_t* source =
            browser->picture + (r - top) * kZorvatStateBrowserHeight / area_h * kZorvatStateBrowserWidth;
        for (int64_t c = 0; c < left; ++c)
            row[c] = kBackground;
        for (int64_t c = left; c < left + area_w; ++c)
            row[c] = source[(c - left) * kZorvatStateBrowserWidth / area_w];
        for (int64_t c = left + area_w; c < width; ++c)
            row[c] = kBackground;
    }
}
