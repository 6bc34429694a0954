// Chat effects: timed changes of player 1's buttons and of the game's memory, and an overlay of chat
// messages, the running effects, a poll and a banner. A built-in plug-in ("neszorvat.twitch-chat") that does
// nothing until a mod feature names it. The records below are what a chat source fills; none is built in,
// so they stay empty. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>

struct ChatRamEffect {
    uint8_t active;    // 0: free
    uint16_t address;  // CPU address to change
    int32_t operation; // 0 set, 1 add within the limits, 2 OR, other AND
    int32_t value;
    int32_t minimum, maximum; // of the add
    int32_t frames_left;
    int32_t period;            // at least 1: acts on every period-th frame
    int32_t frame_counter;     // frames the effect has been active
    int32_t condition_address; // negative: none; else the low 16 bits
    uint8_t condition_value;
    char label[40]; // empty: not listed
};

struct ChatPadEffect {
    uint8_t active;
    int32_t kind; // 0 hold, 1 pulse, 2 block, other mirror
    uint8_t mask;
    int32_t frames_left;
    char label[40];
};

struct ChatMessage {
    char name[32]; // empty for a system line
    char text[256];
    uint32_t colour; // 0x00RRGGBB of the sender
    uint32_t start;  // SDL ticks, ms
    uint32_t duration;
};

struct ChatPoll {
    char title[32];
    char options[5][24];
    int32_t votes[5];
    int32_t option_count; // 0: no poll
    int32_t winner;       // negative while undecided
    int32_t position;     // top, percent of the overlay's height
    uint8_t show_countdown;
    uint32_t start, duration;
};

struct ChatBanner {
    char text[96];
    uint32_t colour;
    uint32_t start, duration;
};

constexpr int kChatRamEffects = 16;
constexpr int kChatPadEffects = 8;
constexpr int kChatMessages = 48;

struct CycChat {
    uint8_t enabled;
    ChatRamEffect ram[kChatRamEffects];
    ChatPadEffect pad[kChatPadEffects];
    ChatMessage msg[kChatMessages];
    int32_t msg_next;  // the slot of the next message
    int32_t msg_count; // 0..48
    ChatPoll poll;
    ChatBanner banner;
};
// The plug-in's record. The mod services' reset and activation callbacks take no argument, so they act on
// this one; the window holds a pointer to it and hands that to the frame and the overlay.
extern CycChat cyc_chat;

// 8 x 8 glyphs of ASCII 32..126, top row first, bit 0 the leftmost pixel.
extern const uint8_t CHAT_FONT[95][8];

// --- cyc_chat/effects.cpp ---

// Before every plug-in activation pass: `cyc_chat` disabled, everything cleared.
void chat_reset();
void chat_activate();
// Once per emulated frame: player 1's buttons for this frame.
int32_t cyc_chat_frame(CycChat* chat, int32_t pad);
// A chat connection is not part of this program.
void cyc_chat_register_tcp();

// --- cyc_chat/overlay.cpp ---

// The overlay's own pixels and their texture, kept from one picture to the next by whoever draws it.
constexpr int kChatPanelLines = 8;  // of messages at the right edge
constexpr int kChatPanelText = 300; // bytes of one message as the panel shows it

struct CycChatCanvas {
    uint32_t* pixels = nullptr;
    size_t pixel_count = 0;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    SDL_Renderer* renderer = nullptr; // the texture went with its renderer when that was replaced
    char panel_texts[kChatPanelLines][kChatPanelText] = {}; // the messages the panel drew last
};

// Over what the renderer holds, at the output's resolution.
void cyc_chat_draw(const CycChat* chat, CycChatCanvas* canvas, SDL_Renderer* renderer);
