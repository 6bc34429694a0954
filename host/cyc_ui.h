// What the window run asks of the in-game menus and overlays. Until they exist, host/stand_ins/no_ui.cpp
// answers: no menu opens and nothing is drawn.
#pragma once

#include <cstdint>

union SDL_Event;

// True while the settings menu, the state browser or the game's overlay is open and owns the input.
bool cyc_ui_menu_open();
// Draws the open overlays at the output's resolution; leaves the renderer's logical size and viewport as
// they were.
void cyc_ui_render();
// The picture for the next snapshot's or slot's thumbnail, 0xAARRGGBB.
void cyc_state_ui_picture(const uint32_t* pixels, int width, int height);
