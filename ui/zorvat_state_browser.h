// A save-state slot panel for ports that present through a plain pixel buffer: its own 640 x 480 picture of
// a "SAVE STATES" panel showing three slot cards at a time, a footer of hints and a status line; it drives
// two slot actions and a close notice through the port's callbacks. It knows nothing of save states: the port
// describes each slot, supplies the thumbnails and carries out the actions. Callbacks run on the caller's
// thread and may call back into the browser.
#pragma once

#include <cstddef>
#include <cstdint>

struct ZorvatStateBrowser;

struct ZorvatStateBrowserSlot {
    uint32_t exists; // the slot holds a save
    uint32_t pad;
    int64_t saved_at; // seconds since the epoch; 0 or less: not given
    char label[32];
    char detail[48];
};
static_assert(sizeof(ZorvatStateBrowserSlot) == 96);
static_assert(offsetof(ZorvatStateBrowserSlot, exists) == 0);
static_assert(offsetof(ZorvatStateBrowserSlot, saved_at) == 8);
static_assert(offsetof(ZorvatStateBrowserSlot, label) == 16);
static_assert(offsetof(ZorvatStateBrowserSlot, detail) == 48);

// Hint kinds; any other kind draws a direction pad.
inline constexpr uint32_t ZORVAT_STATE_BROWSER_HINT_CROSS = 1;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_HINT_SQUARE = 2;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_HINT_CIRCLE = 3;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_HINT_KEY = 4;

struct ZorvatStateBrowserHint {
    uint32_t kind;
    const char* label; // inside a key cap; 3 characters are kept
    const char* text;  // 15 characters are kept
    uint32_t action;   // the press code it stands for; 2 and 3 grey out while the browser is unavailable
};

struct ZorvatStateBrowserDesc {
    uint32_t version;    // 1
    uint32_t slot_count; // 1..99
    int32_t thumb_width; // 0..1024 each; both 0 (no thumbnails) or both set
    int32_t thumb_height;
    const char* title; // null: "SAVE STATES"
    const ZorvatStateBrowserHint* hints;
    uint64_t hint_count; // at most 6
    const char* help;    // bottom line without a status
    void* user_data;
    int (*describe_slot)(void* user_data, uint32_t slot, ZorvatStateBrowserSlot* out); // required
    // Fills width x height pixels, rows top down; required with thumbnails.
    int (*load_thumbnail)(void* user_data, uint32_t slot, uint32_t* pixels, int width, int height);
    // Action 0 or 1 on the slot; non-zero when done, and the browser closes. Required.
    int (*slot_action)(void* user_data, uint32_t slot, uint32_t action, ZorvatStateBrowser* browser);
    // 0 the player closed it, 1 after a slot action, 2 the host closed it.
    void (*on_close)(void* user_data, uint32_t reason);
};

inline constexpr uint32_t ZORVAT_STATE_BROWSER_CLOSED_BY_PLAYER = 0;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_CLOSED_BY_ACTION = 1;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_CLOSED_BY_HOST = 2;

// Press codes.
inline constexpr uint32_t ZORVAT_STATE_BROWSER_PREVIOUS = 0;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_NEXT = 1;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_ACTION0 = 2;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_ACTION1 = 3;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_CLOSE = 4;

// Bits of the held inputs given to the poll.
inline constexpr uint32_t ZORVAT_STATE_BROWSER_HOLD_PREVIOUS = 0x1;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_HOLD_NEXT = 0x2;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_HOLD_ACTION0 = 0x4;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_HOLD_ACTION1 = 0x8;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_HOLD_BACK = 0x10;
inline constexpr uint32_t ZORVAT_STATE_BROWSER_HOLD_OPEN_KEY = 0x20;

inline constexpr int kZorvatStateBrowserWidth = 640;
inline constexpr int kZorvatStateBrowserHeight = 480;
inline constexpr uint64_t kZorvatStateBrowserRepeatMs = 160; // a held direction steps this often

// Null for a bad descriptor or when memory runs out. Created closed with slot 0 selected.
ZorvatStateBrowser* zorvat_state_browser_create(const ZorvatStateBrowserDesc* desc);
void zorvat_state_browser_destroy(ZorvatStateBrowser* browser);
void zorvat_state_browser_open(ZorvatStateBrowser* browser);  // fetches the slots again
void zorvat_state_browser_close(ZorvatStateBrowser* browser); // the host's close
int zorvat_state_browser_is_open(const ZorvatStateBrowser* browser);
uint32_t zorvat_state_browser_selected_slot(const ZorvatStateBrowser* browser);
int zorvat_state_browser_select_slot(ZorvatStateBrowser* browser, uint32_t slot);
// One discrete press (codes above); 0 when closed or for another code.
int zorvat_state_browser_press(ZorvatStateBrowser* browser, uint32_t code);
// The held inputs once per frame, with a millisecond clock.
void zorvat_state_browser_poll(ZorvatStateBrowser* browser, uint32_t buttons, uint64_t now_ms);
void zorvat_state_browser_set_unavailable(ZorvatStateBrowser* browser, const char* text);
void zorvat_state_browser_set_status(ZorvatStateBrowser* browser, const char* text);
void zorvat_state_browser_set_open_key_label(ZorvatStateBrowser* browser, const char* text);
const char* zorvat_state_browser_unavailable(const ZorvatStateBrowser* browser); // null when not set
// The next picture fetches every slot description and thumbnail again.
void zorvat_state_browser_invalidate(ZorvatStateBrowser* browser);
// The 640 x 480 picture of an open browser, redrawn when something changed; null when closed.
const uint32_t* zorvat_state_browser_image(ZorvatStateBrowser* browser, int* width, int* height);
// The picture scaled to the largest 4:3 area of the frame, centred; every other pixel in the background.
void zorvat_state_browser_render_argb8888(ZorvatStateBrowser* browser, uint32_t* pixels, int width,
                                          int height, int pitch);
