// One snapshot of keyboard and controllers turned into the two pad bytes, the game buttons and the shortcuts.
// Shortcuts are looked at first and take what they use: a key or a controller button that holds a shortcut
// presses nothing for a player in the same pass.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "host/input/cyc_input.h"
#include "host/input/zorvat_input.h"

namespace {

constexpr int32_t kShortcutThreshold = 16383; // half way on a stick or a trigger
constexpr uint8_t kUp = 0x08, kDown = 0x04, kLeft = 0x02, kRight = 0x01;

int pad_count(const CycInputFrame& frame) {
    return std::clamp(frame.pad_count, 0, kCycMaxPads);
}

// Codes from 512 on (the launcher's mouse buttons among them) are never keys here.
int key_count(const CycInputFrame& frame) {
    return frame.keys ? std::clamp(frame.key_count, 0, kCycKeyCount) : 0;
}

bool key_down(const CycInputFrame& frame, int32_t key) {
    return key > 0 && key < key_count(frame) && frame.keys[key];
}

// The buttons a code stands for; none for an axis.
uint32_t code_buttons(int32_t pad) {
    if (pad >= 1 && pad <= 32) return 1u << (pad - 1);
    if (pad > kCycPadChordBase) return static_cast<uint32_t>(pad - kCycPadChordBase);
    return 0;
}

bool axis_code(int32_t pad) {
    return pad >= kCycPadAxisFirst && pad <= 999;
}

// What the shortcuts took in this pass.
struct Taken {
    bool keys[kCycKeyCount] = {};
    uint32_t buttons[kCycMaxPads] = {};
    int32_t axis[kCycMaxPads] = {};
};

} // namespace

void cyc_input_assign(const CycBindings* bindings, const CycInputFrame* frame, int32_t slots[kCycPlayers]) {
    slots[0] = slots[1] = -1;
    const int pads = pad_count(*frame);
    auto free_pad = [&](int pad) { return slots[0] != pad && slots[1] != pad; };
    for (int player = 0; player < kCycPlayers; ++player) {
        const char* device = bindings->device[player];
        if (bindings->source[player] != kSourceController || !device[0]) continue;
        for (int pad = 0; pad < pads && slots[player] < 0; ++pad)
            if (free_pad(pad) && frame->guid[pad] && std::strcmp(frame->guid[pad], device) == 0)
                slots[player] = pad;
    }
    auto take_first_free = [&](int player) {
        for (int pad = 0; pad < pads && slots[player] < 0; ++pad)
            if (free_pad(pad)) slots[player] = pad;
    };
    if (bindings->source[0] == kSourceKeyboard || (bindings->source[0] == kSourceController && slots[0] < 0))
        take_first_free(0);
    if (bindings->source[1] == kSourceController && slots[1] < 0) take_first_free(1);
}

void cyc_input_eval(const CycBindings* bindings, const CycInputFrame* frame, CycInputState* state) {
    std::memset(state, 0, sizeof *state);
    const int pads = pad_count(*frame);
    zi_device devices[kCycMaxPads] = {};
    for (int pad = 0; pad < pads; ++pad) {
        devices[pad].buttons = frame->buttons[pad];
        std::copy_n(frame->axes[pad], kCycPadAxes, devices[pad].axes);
    }
    Taken taken;

    // Alt+Enter is always the fullscreen shortcut, and its keys press nothing else.
    const bool alt = key_down(*frame, SDL_SCANCODE_LALT) || key_down(*frame, SDL_SCANCODE_RALT);
    if (alt && (key_down(*frame, SDL_SCANCODE_RETURN) || key_down(*frame, SDL_SCANCODE_KP_ENTER))) {
        state->shortcuts[kShortcutFullscreen] = 1;
        for (SDL_Scancode key :
             {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT})
            taken.keys[key] = true;
    }

    for (int shortcut = 0; shortcut < kCycShortcuts; ++shortcut) {
        if (bindings->disabled_shortcuts >> shortcut & 1) continue;
        const CycBinding& binding = bindings->shortcuts[shortcut];
        if (key_down(*frame, binding.key)) {
            state->shortcuts[shortcut] = 1;
            taken.keys[binding.key] = true;
        }
        if (binding.pad <= 0) continue;
        for (int pad = 0; pad < pads; ++pad) {
            if (!zi_binding_held(&devices[pad], binding.pad, kShortcutThreshold)) continue;
            state->shortcuts[shortcut] = 1;
            taken.buttons[pad] |= code_buttons(binding.pad);
            if (axis_code(binding.pad)) taken.axis[pad] = binding.pad;
        }
    }

    cyc_input_assign(bindings, frame, state->slot);

    for (int player = 0; player < kCycPlayers; ++player) {
        const int32_t source = bindings->source[player];
        const int32_t slot = state->slot[player];
        if ((source != kSourceKeyboard && source != kSourceController) ||
            (source == kSourceController && slot < 0))
            continue;
        const int32_t threshold = std::clamp(bindings->deadzone[player], 5, 95) * 32767 / 100;
        auto held = [&](const CycBinding& binding) {
            if (source == kSourceKeyboard && key_down(*frame, binding.key) && !taken.keys[binding.key])
                return true;
            if (slot < 0 || binding.pad <= 0) return false;
            if (code_buttons(binding.pad) & taken.buttons[slot]) return false;
            if (axis_code(binding.pad) && binding.pad == taken.axis[slot]) return false;
            return zi_binding_held(&devices[slot], binding.pad, threshold - 1) != 0;
        };

        uint8_t pad_byte = 0;
        for (int button = 0; button < kCycButtons; ++button)
            if (held(bindings->buttons[player][button])) pad_byte |= 0x80 >> button;
        if (slot >= 0) {
            const int16_t* axes = frame->axes[slot];
            if (axes[SDL_CONTROLLER_AXIS_LEFTY] <= -threshold) pad_byte |= kUp;
            if (axes[SDL_CONTROLLER_AXIS_LEFTY] >= threshold) pad_byte |= kDown;
            if (axes[SDL_CONTROLLER_AXIS_LEFTX] <= -threshold) pad_byte |= kLeft;
            if (axes[SDL_CONTROLLER_AXIS_LEFTX] >= threshold) pad_byte |= kRight;
        }
        // A pad cannot press both ways at once; games misbehave when it does.
        if ((pad_byte & (kUp | kDown)) == (kUp | kDown)) pad_byte &= ~(kUp | kDown);
        if ((pad_byte & (kLeft | kRight)) == (kLeft | kRight)) pad_byte &= ~(kLeft | kRight);
        state->pads[player] = pad_byte;

        for (int game = 0; game < kCycGameButtons; ++game)
            if (held(bindings->game_buttons[player][game])) state->game_buttons[player] |= 1 << game;
    }
}
