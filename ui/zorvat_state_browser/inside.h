// The state browser's record and its picture, shared by the calls (browser.cpp) and the drawing (panel.cpp).
#pragma once

#include <cstdint>

#include "ui/zorvat_state_browser.h"

namespace zorvat_state_browser {

// 8 x 8 glyphs for codes 32 to 90, one byte per row, top first; bit 0 is the leftmost pixel.
inline constexpr int kFont8First = 32;
inline constexpr int kFont8Count = 59;
extern const uint8_t FONT8[kFont8Count][8];

inline constexpr int kMaxHints = 6;
extern const int kHintX[kMaxHints];

struct Hint {
    uint32_t kind;
    char label[4];
    char text[16];
    uint32_t action;
};

struct SlotView {
    ZorvatStateBrowserSlot slot;
    uint32_t valid;       // describe_slot said yes
    uint32_t thumb_valid; // load_thumbnail said yes
    uint32_t* thumb;      // thumb_width x thumb_height, or null without thumbnails
};

} // namespace zorvat_state_browser

struct ZorvatStateBrowser {
    void* user_data;
    int (*describe_slot)(void*, uint32_t, ZorvatStateBrowserSlot*);
    int (*load_thumbnail)(void*, uint32_t, uint32_t*, int, int);
    int (*slot_action)(void*, uint32_t, uint32_t, ZorvatStateBrowser*);
    void (*on_close)(void*, uint32_t);
    uint32_t slot_count;
    int32_t thumb_width, thumb_height;
    char title[32];
    char help[96];
    zorvat_state_browser::Hint hints[zorvat_state_browser::kMaxHints];
    uint32_t hint_count;

    uint32_t open;
    uint32_t selected;
    uint32_t dirty;  // the picture must be drawn again
    uint32_t reload; // slot descriptions and thumbnails must be fetched again
    char unavailable[96];
    char status[96];
    char open_key_label[32];

    int32_t pending_step;     // -1, 0, +1 from a press, carried out at the next poll
    uint32_t ignore_open_key; // from opening until the open key is seen released
    uint32_t held_action0, held_action1, held_back, held_open_key; // levels at the previous poll
    int32_t last_direction;
    uint64_t last_step_ms;

    zorvat_state_browser::SlotView* slots;
    uint32_t* picture; // 640 x 480
};

namespace zorvat_state_browser {
// Draws the panel picture, fetching the slots first when `reload` is set.
void rasterize_panel(ZorvatStateBrowser* browser);
} // namespace zorvat_state_browser
