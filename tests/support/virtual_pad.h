// A virtual game controller for tests that drive the launcher with a pad.
#pragma once

#include <SDL.h>

// Attaches a game controller with 21 buttons and 6 axes; SDL's device index for it, or -1 (SDL_GetError
// says why).
inline int attach_virtual_pad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 21;
    desc.button_mask = (1u << 21) - 1;
    desc.axis_mask = (1u << 6) - 1;
    desc.name = "Virtual Pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}
