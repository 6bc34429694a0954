// The plug-in's registration and the per-frame effects.
#include <cstring>

#include "host/window/cyc_chat.h"
#include "mods/cyc_mod.h"
#include "mods/mod_plugins.h"

// The plug-in's record: the mod services' reset and activation callbacks take no argument.
CycChat cyc_chat = {};

namespace {

// The constructor of this static object registers both callbacks during static initialisation, so
// no explicit call is needed.
struct Registration {
    Registration() {
        nes_mod_register_reset_callback(chat_reset);
        nes_mod_register_activation_plugin("neszorvat.twitch-chat", chat_activate);
    }
} register_twitch_chat;

// The add is done in 32 bits and limited before it is narrowed: 250 plus 10 with a maximum of 255
// gives 255, where a byte would wrap to 4.
uint8_t memory_value(const ChatRamEffect& e, uint8_t current) {
    switch (e.operation) {
    case 0: return static_cast<uint8_t>(e.value);
    case 1: {
        int32_t sum = current + e.value;
        if (sum < e.minimum) sum = e.minimum;
        if (sum > e.maximum) sum = e.maximum;
        return static_cast<uint8_t>(sum);
    }
    case 2: return static_cast<uint8_t>(current | e.value);
    default: return static_cast<uint8_t>(current & e.value);
    }
}

void run_memory_effect(ChatRamEffect& e) {
    // The counter advances even when the condition fails, so the rhythm is fixed: period 3 tries
    // frames 0, 3, 6.
    const int32_t counter = e.frame_counter++;
    const int32_t period = e.period < 1 ? 1 : e.period;
    bool act = counter % period == 0;
    if (act && e.condition_address >= 0) {
        uint8_t held = 0;
        act = cyc_mod_peek_ok(static_cast<uint16_t>(e.condition_address & 0xFFFF), &held) &&
              held == e.condition_value;
    }
    if (act) {
        cyc_mod_poke(e.address, memory_value(e, cyc_mod_peek(e.address)));
    }
    // Counts down whether or not the effect acted; at 1 it has just had its last frame.
    if (--e.frames_left <= 0) e.active = 0;
}

// Both bits are read before either is cleared: pad 1 with bits 0 and 1 becomes 2.
int32_t swap_bits(int32_t pad, int low, int high) {
    const int32_t a = (pad >> low) & 1, b = (pad >> high) & 1;
    pad &= ~((1 << low) | (1 << high));
    return pad | (a << high) | (b << low);
}

int32_t run_pad_effect(ChatPadEffect& e, int32_t pad) {
    const int32_t left = e.frames_left;
    switch (e.kind) {
    case 0: pad |= e.mask; break;
    case 1:
        // Bit 3 of the countdown gives eight frames off, eight on: 15 to 8 leave the pad alone, 7
        // to 0 press.
        if ((left & 8) == 0) pad |= e.mask;
        break;
    case 2: pad &= ~e.mask; break;
    default:
        // Either bit of a pair in the mask swaps the whole pair.
        if (e.mask & 0x03) pad = swap_bits(pad, 0, 1);
        if (e.mask & 0x0C) pad = swap_bits(pad, 2, 3);
        break;
    }
    if (--e.frames_left <= 0) e.active = 0;
    return pad;
}

} // namespace

void chat_reset() {
    cyc_chat.enabled = 0;
    cyc_chat.banner = {};
    cyc_chat.poll = {};
    std::memset(cyc_chat.pad, 0, sizeof cyc_chat.pad);
    std::memset(cyc_chat.ram, 0, sizeof cyc_chat.ram);
    // The slots keep their old bytes; a count of 0 hides them from the overlay.
    cyc_chat.msg_count = 0;
    cyc_chat.msg_next = 0;
}

void chat_activate() {
    cyc_chat.enabled = 1;
}

int32_t cyc_chat_frame(CycChat* chat, int32_t pad) {
    if (!chat->enabled) {
        std::memset(chat->ram, 0, sizeof chat->ram);
        std::memset(chat->pad, 0, sizeof chat->pad);
        return pad;
    }
    for (ChatRamEffect& e : chat->ram)
        if (e.active) run_memory_effect(e);
    // Effects chain in slot order, so a block after a hold of the same button wins.
    for (ChatPadEffect& e : chat->pad)
        if (e.active) pad = run_pad_effect(e, pad);
    return pad;
}

void cyc_chat_register_tcp() {}
